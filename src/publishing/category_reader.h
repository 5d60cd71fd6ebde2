#pragma once

#include "sites/category_read_control.h"
#include "sites/site_record.h"

#include <atomic>
#include <string>

class CategoryReadView;

// Reads the categories of the site shown in the editor from its administration into the category tree: a
// login of its own (two attempts), then up to three fetches of the category list page until one gives a
// category. The tree is replaced only by a page that gives categories, keeping the ticks of the ids it had
// ticked; a failed reading leaves it as it was. Runs on the user-interface thread, whose events are processed
// while it waits, so a second press of the button asks it to stop: it then ends at its next step with the
// tree untouched.
class CategoryReader final : public CategoryReadControl {
public:
    // A failed login leaves its reply at loginFailurePath.
    CategoryReader(CategoryReadView& view, std::string loginFailurePath)
        : view_(view), loginFailurePath_(std::move(loginFailurePath)) {}

    // Quiet leaves out the one-second "读取完成"; the page of a third fetch without categories is shown in
    // both modes.
    bool readCategoryList(bool quiet) override;

private:
    bool logIn(SiteRecord& site);
    bool readCategories(SiteRecord& site);
    // One fetch and parse; attempt counts from 1.
    bool readCategoryPage(SiteRecord& site, int attempt);
    bool stopRequested() const { return stopFlag_.load() != 0; }

    CategoryReadView& view_;
    std::string loginFailurePath_;
    std::atomic<int> stopFlag_{0};
};
