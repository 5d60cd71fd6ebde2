#pragma once

#include "publishing/batch_site_job.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class BatchJobView;

// One category to create: the decimal id of its parent ("0": top level) and up to 12 fields separated by
// "|": name, subtitle, picture, cover, list and show templates, description, content, SEO title, keywords
// and description, alias.
struct CategoryLine {
    std::string parentId;
    std::string line;

    bool operator==(const CategoryLine&) const = default;
};

// A typed number as the parent id text: its leading integer, "0" for a text without one.
std::string parentIdText(std::string_view typed);

// Every line of the text, empty ones included, under the one parent.
std::vector<CategoryLine> categoryLinesOfText(std::string_view text, const std::string& parentId);

// The lines of each file in turn under the parent its file name gives ("12.txt": 12), the files read with the
// text reader's encoding detection and split at CR LF or LF alone.
std::vector<CategoryLine> categoryLinesOfFiles(const std::vector<std::string>& paths);

// The options of the creation form read from the batch tools window before each request.
struct CategoryFormOptions {
    int navigation = 0; // 0 not shown, 1 main, 2 footer, 3 both
    // Region site, region name in category titles, in content titles, category and content URLs as the main
    // site's.
    std::array<bool, 5> regions{};
};

// The body of the category creation request; each field is percent-encoded in the site's encoding.
std::string categoryCreationForm(const CategoryLine& category, bool utf8Site,
                                 const CategoryFormOptions& options);

// Creates the job's categories on each logged-in site: the whole list on every site, or in the mode of
// different categories per site a random count of lines per site, taken in turn from the list across the
// sites. The lines that failed are listed per site after the summary.
class CategoryCreationJob final : public BatchSiteJob {
public:
    // The list typed into the text dialog; none when the dialog is cancelled.
    static std::unique_ptr<CategoryCreationJob> fromTypedList(BatchJobView& view);
    // The lines of the files chosen in a multiple-file dialog; none when no file is chosen.
    static std::unique_ptr<CategoryCreationJob> fromFiles(BatchJobView& view);

    CategoryCreationJob(BatchJobView& view, std::vector<CategoryLine> lines)
        : view_(view), lines_(std::move(lines)) {}

    std::string loginSuffix() const override;
    std::string summaryCaption() const override;
    void workOnSite(SiteRecord& site, const std::atomic<int>& stopFlag, std::string& summary) override;
    void afterSummary() override;

private:
    // The next line for the site, or none when its share is taken; count is the site's lines so far.
    const CategoryLine* nextLine(std::size_t number, int count, int target);
    bool createCategory(SiteRecord& site, const CategoryLine& category);
    CategoryFormOptions formOptions() const;
    int siteTarget() const;

    BatchJobView& view_;
    std::vector<CategoryLine> lines_;
    // Where the sites of one job stand in the list when each gets different categories.
    std::size_t cursor_ = 0;
    std::string failureDetails_;
};
