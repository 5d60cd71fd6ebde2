#pragma once

#include "publishing/batch_site_job.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class BatchJobView;

// The ids from start to end, both included: upwards when the end is above the start, downwards otherwise.
struct IdRange {
    std::int32_t start = 0;
    std::int32_t end = 0;

    std::int64_t size() const;
    std::int32_t at(std::int64_t index) const;
};

// The leading integers of the two texts (0 for a text without one).
IdRange idRangeOf(std::string_view startText, std::string_view endText);

// The article deletion form: the ids, each followed by ",".
std::string contentDeletionForm(const IdRange& range, std::int64_t first, std::int64_t count);

// Deletes the categories of one id range on each logged-in site, one request per id. The range is the one
// confirmed before the job started, for every site.
class CategoryDeletionJob final : public BatchSiteJob {
public:
    // After the question naming the range; none when it is cancelled.
    static std::unique_ptr<CategoryDeletionJob> confirmed(BatchJobView& view);

    CategoryDeletionJob(BatchJobView& view, IdRange range) : view_(view), range_(range) {}

    std::string loginSuffix() const override;
    std::string summaryCaption() const override;
    void workOnSite(SiteRecord& site, const std::atomic<int>& stopFlag, std::string& summary) override;

private:
    BatchJobView& view_;
    IdRange range_;
};

// Deletes the articles of one id range on each logged-in site, up to 100 ids per request. Only the batches
// whose request got a reply count as deleted. The range is the one confirmed before the job started.
class ArticleDeletionJob final : public BatchSiteJob {
public:
    static constexpr std::int64_t kBatchSize = 100;

    // After the question naming the range; none when it is cancelled.
    static std::unique_ptr<ArticleDeletionJob> confirmed(BatchJobView& view);

    ArticleDeletionJob(BatchJobView& view, IdRange range) : view_(view), range_(range) {}

    std::string loginSuffix() const override;
    std::string summaryCaption() const override;
    void workOnSite(SiteRecord& site, const std::atomic<int>& stopFlag, std::string& summary) override;
    void finishSummary(std::string& summary) override;

private:
    BatchJobView& view_;
    IdRange range_;
};
