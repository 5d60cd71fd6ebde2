#pragma once

#include "platform/controls.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// One category of the admin category list page, as its table row gives it.
struct CategoryRow {
    std::int32_t id = 0;
    std::string name; // as written in the page: entities stay as they are
    int level = 1;    // 1 at the top, from the indentation of the name
    bool articleModel = true;
};

// The rows of the page's category table (the first tbody of class "layuitable"), in page order; rows whose
// id is not a positive number are left out. A table inside an HTML comment is no table.
std::vector<CategoryRow> readCategoryRows(std::string_view page);

// The category tree's items for the rows, expanded so that every category is in view to be ticked: each row
// under the nearest earlier row one level up, at the top when a shallower row comes first; a category of
// another model grey and without a box, an article category ticked when its id is one of tickedIds.
std::vector<TreeViewItem> categoryTreeItems(const std::vector<CategoryRow>& rows,
                                            const std::set<std::int32_t>& tickedIds);
