#include "publishing/category_page.h"

#include "foundation/html/html_query.h"
#include "foundation/text/text_primitives.h"
#include "platform/event_pump.h"
#include "platform/gbk_literal.h"

#include <cmath>
#include <utility>

namespace {

constexpr int kIndentPerLevel = 25;
constexpr int kGreyImage = 1;
constexpr int kBoxlessState = 2;

// "<", "!" and "-" are never the second byte of a GBK character, so the markers are found byte-wise.
std::string withoutComments(std::string_view page) {
    std::string kept;
    kept.reserve(page.size());
    std::size_t from = 0;
    while (from < page.size()) {
        const std::size_t open = page.find("<!--", from);
        kept.append(page.substr(from, open - from));
        if (open == std::string_view::npos)
            break;
        const std::size_t close = page.find("-->", open + 4);
        from = close == std::string_view::npos ? page.size() : close + 3;
    }
    return kept;
}

// The text after the first start marker up to the end marker after it, or to its end without one; the
// markers are looked for at character starts only.
std::string_view between(std::string_view text, std::string_view start, std::string_view end) {
    const int at = findText(text, start);
    if (at < 1)
        return {};
    const std::size_t from = static_cast<std::size_t>(at - 1) + start.size();
    const int stop = findText(text, end, static_cast<int>(from) + 1);
    return text.substr(from, stop < 1 ? std::string_view::npos : static_cast<std::size_t>(stop - 1) - from);
}

std::string_view openingTag(std::string_view element) {
    return element.substr(0, element.find('>') + 1);
}

int levelOf(std::string_view nameCell, HtmlQuery& query) {
    const std::string span = query.findElements(nameCell, "span", {}, 1, true);
    const int indent = readInteger(between(span, "width:", "px"));
    const int level = static_cast<int>(std::trunc(static_cast<double>(indent) / kIndentPerLevel + 1));
    return std::max(level, 1);
}

// Cells counted from 1; a cell the row lacks is empty.
CategoryRow readRow(std::string_view row, HtmlQuery& cells) {
    cells.findAnyElements(row, "td");
    const std::string idCell = cells.elementText(2, true);
    const std::string nameCell = cells.elementText(3, true);
    CategoryRow category;
    category.id = readInteger(between(idCell, "<td>", "</td>"));
    category.name = HtmlQuery::attribute(openingTag(nameCell), "title");
    category.level = levelOf(nameCell, cells);
    category.articleModel = findText(cells.elementText(6, true), GBK("文章模型")) > 0;
    return category;
}

ElementFilter categoryTableFilter() {
    ElementFilter filter;
    filter.attributeNames = {"class"};
    filter.attributeValues = {"layuitable"};
    return filter;
}

} // namespace

std::vector<CategoryRow> readCategoryRows(std::string_view page) {
    HtmlQuery rows;
    const std::string table =
        rows.findElements(withoutComments(page), "tbody", categoryTableFilter(), 1, true);
    const int rowCount = table.empty() ? 0 : rows.findAnyElements(table, "tr");
    std::vector<CategoryRow> categories;
    categories.reserve(static_cast<std::size_t>(rowCount));
    HtmlQuery cells;
    for (int row = 1; row <= rowCount; ++row) {
        pumpEvents();
        CategoryRow category = readRow(rows.elementText(row, true), cells);
        if (category.id >= 1)
            categories.push_back(std::move(category));
    }
    return categories;
}

std::vector<TreeViewItem> categoryTreeItems(const std::vector<CategoryRow>& rows,
                                            const std::set<std::int32_t>& tickedIds) {
    std::vector<TreeViewItem> items;
    items.reserve(rows.size());
    // The earlier rows that a later row can still hang below: levels rise strictly from bottom to top, so
    // the nearest earlier row of a lower level is the top once the deeper ones are gone.
    std::vector<std::pair<int, int>> openRows;
    for (const CategoryRow& row : rows) {
        while (!openRows.empty() && openRows.back().first >= row.level)
            openRows.pop_back();
        const bool hasParent = !openRows.empty() && openRows.back().first == row.level - 1;
        const int image = row.articleModel ? 0 : kGreyImage;
        const int checkState = !row.articleModel ? kBoxlessState : (tickedIds.contains(row.id) ? 1 : 0);
        items.push_back({hasParent ? openRows.back().second : -1,
                         row.name + "[" + std::to_string(row.id) + "]", image, image, row.id, false, true,
                         checkState});
        openRows.emplace_back(row.level, static_cast<int>(items.size()) - 1);
    }
    return items;
}
