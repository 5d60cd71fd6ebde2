/*
 * Deletes a confirmed range of category or article ids from each logged-in site. Both jobs start
 * in confirmedRange, which turns two text boxes into an IdRange and asks the user; the range then
 * stays fixed in the job, and each site walks it from index 0 through IdRange::at. Categories are
 * judged one by one by the reply's text, articles by whether a batch got a reply at all. A stop
 * ends either loop early, yet the site's line is still added to the summary.
 */
#include "publishing/batch_deletion.h"

#include "foundation/text/text_primitives.h"
#include "platform/event_pump.h"
#include "platform/gbk_literal.h"
#include "platform/prompts.h"
#include "publishing/batch_job_view.h"
#include "publishing/cms_admin.h"

#include <algorithm>
#include <optional>

namespace {

// The question shows the numbers the job will use, not the texts of the boxes.
std::optional<IdRange> confirmedRange(BatchJobView& view, const std::string& startBox,
                                      const std::string& endBox, const std::string& what) {
    const IdRange range = idRangeOf(view.text(startBox), view.text(endBox));
    const std::string question = GBK("确定要删除 ID 从 ") + std::to_string(range.start) + GBK(" 到 ") +
                                 std::to_string(range.end) + GBK(" 的") + what + GBK("吗？");
    // A refusal gives an empty optional, which the confirmed factories turn into a null job.
    if (!prompts().askOkCancel(question, {}))
        return std::nullopt;
    return range;
}

std::string deletedSummaryCaption() {
    return GBK("全部删除完成！");
}

} // namespace

std::int64_t IdRange::size() const {
    // The sum is made in 64 bits because the full 32-bit range holds 2^32 ids. 5 to 8 and 8 to 5
    // both give 4, and equal ends give 1, so a range is never empty.
    return std::int64_t{end} >= start ? std::int64_t{end} - start + 1 : std::int64_t{start} - end + 1;
}

std::int32_t IdRange::at(std::int64_t index) const {
    // The index must lie between 0 and size() - 1 for the result to fit 32 bits. In the range 8 to
    // 5, index 1 gives 7.
    return static_cast<std::int32_t>(end >= start ? start + index : start - index);
}

IdRange idRangeOf(std::string_view startText, std::string_view endText) {
    return {readInteger(startText), readInteger(endText)};
}

std::string contentDeletionForm(const IdRange& range, std::int64_t first, std::int64_t count) {
    std::string form = "ids=";
    // The caller keeps first + count within range.size(). For the range 10 to 13, first 1 and
    // count 2 give "ids=11,12,".
    for (std::int64_t index = first; index < first + count; ++index)
        form += std::to_string(range.at(index)) + ",";
    return form;
}

std::unique_ptr<CategoryDeletionJob> CategoryDeletionJob::confirmed(BatchJobView& view) {
    const std::optional<IdRange> range =
        confirmedRange(view, GBK("编辑框起始ID1"), GBK("编辑框终止ID1"), GBK("栏目"));
    return range ? std::make_unique<CategoryDeletionJob>(view, *range) : nullptr;
}

std::string CategoryDeletionJob::loginSuffix() const {
    return "\r\n" + GBK("登录中...");
}

std::string CategoryDeletionJob::summaryCaption() const {
    return deletedSummaryCaption();
}

void CategoryDeletionJob::workOnSite(SiteRecord& site, const std::atomic<int>& stopFlag,
                                     std::string& summary) {
    int ok = 0;
    int failed = 0;
    for (std::int64_t index = 0; index < range_.size(); ++index) {
        pumpEvents();
        if (stopFlag != 0)
            break;
        // The id travels as the last argument, not in the form body, which is the same for every
        // id.
        const std::string reply =
            postCmsForm(site, view_.accessMethod(), CmsAction::DeleteCategory, "aa=1", range_.at(index));
        // A reply without the success text counts as failed, and the loop goes on with the next
        // id.
        if (reply.find(cmsSuccessText(CmsAction::DeleteCategory)) != std::string::npos)
            ++ok;
        else
            ++failed;
        view_.setCaption(GBK("按钮删除栏目"), site.domain + "\r\n" + GBK("成功 ") + std::to_string(ok) +
                                                  GBK(" 个；失败 ") + std::to_string(failed) + GBK(" 个"));
    }
    summary += site.domain + GBK(" 成功 ") + std::to_string(ok) + GBK(" 个；失败 ") + std::to_string(failed) +
               GBK(" 个") + "\r\n";
}

std::unique_ptr<ArticleDeletionJob> ArticleDeletionJob::confirmed(BatchJobView& view) {
    // These box names differ from those of the category job just by the missing 1 at the end;
    // mixing them up would delete by the wrong range.
    const std::optional<IdRange> range =
        confirmedRange(view, GBK("编辑框起始ID"), GBK("编辑框终止ID"), GBK("文章"));
    return range ? std::make_unique<ArticleDeletionJob>(view, *range) : nullptr;
}

std::string ArticleDeletionJob::loginSuffix() const {
    return GBK(" 登录中...");
}

std::string ArticleDeletionJob::summaryCaption() const {
    return deletedSummaryCaption();
}

void ArticleDeletionJob::workOnSite(SiteRecord& site, const std::atomic<int>& stopFlag,
                                    std::string& summary) {
    int batches = 0;
    for (std::int64_t first = 0; first < range_.size() && stopFlag == 0; first += kBatchSize) {
        // The last batch takes what is left: 250 ids go out as 100, 100 and 50.
        const std::int64_t count = std::min(kBatchSize, range_.size() - first);
        // An empty reply is a request that never reached the site (refused, timed out, cut off).
        const std::string reply = postCmsForm(site, view_.accessMethod(), CmsAction::DeleteContent,
                                              contentDeletionForm(range_, first, count));
        if (!reply.empty())
            ++batches;
        // The batch just answered is already counted, so a stop during the request loses nothing
        // from the summary; it merely skips the caption.
        if (stopFlag != 0)
            break;
        view_.setCaption(GBK("按钮删除文章"),
                         site.domain + "\r\n" + GBK(" 已删除第 ") + std::to_string(batches) + GBK(" 批文章"));
        // A stop requested while these events run is caught by the loop's condition before another
        // batch is sent.
        pumpEvents();
    }
    summary += site.domain + GBK(" 已删除 ") + std::to_string(batches) + GBK(" 批") + "\r\n";
}

void ArticleDeletionJob::finishSummary(std::string& summary) {
    // The summary lines count batches, so this note gives the unit. Its 100 is plain text and must
    // be changed together with kBatchSize.
    summary += "\r\n\r\n" + GBK("(每批 100 篇)");
}
