/*
 * Checks deletion by id range: two box texts become a range that runs up or down, and a job turns
 * it into requests, one per category or one per hundred articles. Most tests let
 * `BatchJobSites::run` do the login and the summary, then read the requests and what remains from
 * the stub CMS. Where a fault or a stop must hit a deletion and not the login, the test logs in
 * itself and calls `workOnSite` directly. The confirmation tests cover the step before that, where
 * the range is read from the view and fixed in the job.
 */
#include "publishing/batch_deletion.h"

#include "platform/gbk_literal.h"
#include "publishing/admin_login.h"
#include "publishing/batch_job_support.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Lists the whole range, so it suits only small ones. The counter is 64 bits wide like the size,
// which can exceed what a 32-bit number holds.
std::vector<std::int32_t> idsOf(const IdRange& range) {
    std::vector<std::int32_t> ids;
    for (std::int64_t i = 0; i < range.size(); ++i)
        ids.push_back(range.at(i));
    return ids;
}

// "ids=" and each id followed by ",".
std::string idList(std::int32_t from, std::int32_t to) {
    // Expected bodies come from the same function the job uses, so these lists check how ids are
    // split into batches. The format itself is pinned by the literal strings in the
    // ContentDeletionForm test.
    return contentDeletionForm({from, to}, 0, IdRange{from, to}.size());
}

// Both ends belong to the range, and the direction follows the order of the boxes: 5 to 3 gives 5,
// 4, 3. Text without a number counts as 0, so "abc" to "3" starts at 0.
TEST(IdRange, RunsUpOrDownFromTheLeadingNumbersOfTheBoxes) {
    struct Case {
        std::string start, end;
        std::vector<std::int32_t> ids;
    } cases[] = {
        {"3", "6", {3, 4, 5, 6}},   {"5", "3", {5, 4, 3}},       {"7", "7", {7}},
        {"abc", "3", {0, 1, 2, 3}}, {"-2", "1", {-2, -1, 0, 1}}, {"2x", " 4 ", {2, 3, 4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(idsOf(idRangeOf(c.start, c.end)), c.ids) << c.start << " " << c.end;

    // Numbers too large for 32 bits are held at the nearest limit. The widest range then has 2^32
    // ids, one more than an unsigned 32-bit size could hold, and its last index must still reach
    // INT_MIN without overflow.
    const IdRange widest = idRangeOf("99999999999", "-99999999999");
    EXPECT_EQ(widest.size(), std::int64_t{1} << 32);
    EXPECT_EQ(widest.at(0), INT_MAX);
    EXPECT_EQ(widest.at(widest.size() - 1), INT_MIN);
}

TEST(ContentDeletionForm, ListsTheIdsOfTheBatchEachEndingWithAComma) {
    EXPECT_EQ(idList(7, 7), "ids=7,");
    // The second argument is the offset into the range and the third the number of ids: counting
    // down from 10, offset 2 is 8, and three ids give 8, 7, 6.
    EXPECT_EQ(contentDeletionForm({10, 1}, 2, 3), "ids=8,7,6,");
}

class BatchDeletionTest : public ::testing::Test {
protected:
    void setRange(const std::string& startBox, const std::string& endBox, const std::string& start,
                  const std::string& end) {
        view.texts[startBox] = start;
        view.texts[endBox] = end;
    }
    void setArticleRange(const std::string& start, const std::string& end) {
        setRange(GBK("编辑框起始ID"), GBK("编辑框终止ID"), start, end);
    }
    // The category boxes have names of their own, ending in 1, so a test can set both ranges side
    // by side.
    void setCategoryRange(const std::string& start, const std::string& end) {
        setRange(GBK("编辑框起始ID1"), GBK("编辑框终止ID1"), start, end);
    }
    std::vector<std::string> deletions(int site) const {
        return sites.bodies(site, "/admin/content/delcontent");
    }

    BatchJobSites sites;
    RecordingJobView view;
};

TEST_F(BatchDeletionTest, CategoriesAreDeletedOneRequestPerIdInRangeOrder) {
    const int site = sites.addSite();
    // The range runs downwards, so the requests go from 5 to 1. Ids 5 and 4 don't exist in the
    // stub and count as failed, but the job carries on and deletes 3, 2 and 1.
    CategoryDeletionJob job(view, {5, 1});

    const std::string summary = sites.run(job, {site});

    const std::string path = "/index.php?s=/admin/category/delcategory/ids/";
    EXPECT_EQ(sites.targets(site, "/admin/category/delcategory"),
              (std::vector<std::string>{path + "5", path + "4", path + "3", path + "2", path + "1"}));
    // The id travels in the address; the body is the same for each request.
    EXPECT_EQ(sites.bodies(site, "/admin/category/delcategory"), std::vector<std::string>(5, "aa=1"));
    // The stub holds categories 1 to 3 only.
    EXPECT_TRUE(sites.cms.categories(site).empty());
    EXPECT_EQ(summary, sites.domain(site) + GBK(" 成功 3 个；失败 2 个") + "\r\n");
    EXPECT_EQ(view.captions.back(),
              std::make_pair(GBK("按钮删除栏目"), sites.domain(site) + "\r\n" + GBK("成功 3 个；失败 2 个")));
    EXPECT_EQ(job.loginSuffix(), "\r\n" + GBK("登录中..."));
    EXPECT_EQ(job.summaryCaption(), GBK("全部删除完成！"));
}

TEST_F(BatchDeletionTest, ArticlesGoInBatchesOfAHundredInRangeOrder) {
    // The cases cover a short last batch (250 is 100, 100 and 50), the same range downwards,
    // exactly one full batch with no empty one after it, and a single id.
    struct Case {
        IdRange range;
        std::vector<std::string> batches;
    } cases[] = {
        {{1, 250}, {idList(1, 100), idList(101, 200), idList(201, 250)}},
        {{250, 1}, {idList(250, 151), idList(150, 51), idList(50, 1)}},
        {{1, 100}, {idList(1, 100)}},
        {{7, 7}, {"ids=7,"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range.start);
        // A new site for each case keeps the requests of earlier cases out of `deletions`.
        const int site = sites.addSite();
        ArticleDeletionJob job(view, c.range);
        const std::string summary = sites.run(job, {site});
        EXPECT_EQ(deletions(site), c.batches);
        // The note on the batch size is added once by `finishSummary` at the end of the run, after
        // the line of the site.
        EXPECT_EQ(summary, sites.domain(site) + GBK(" 已删除 ") + std::to_string(c.batches.size()) +
                               GBK(" 批") + "\r\n\r\n\r\n" + GBK("(每批 100 篇)"));
    }
}

TEST_F(BatchDeletionTest, ArticleDeletionRemovesTheSitesArticlesAndShowsEachBatch) {
    const int site = sites.addSite();
    const int kept = sites.cms.addContent(site, 1, "kept");
    for (int i = 0; i < 3; ++i)
        sites.cms.addContent(site, 1, "gone");
    // The range starts right after the article to keep and spans 150 ids, so it takes two batches
    // though only three of the ids exist. Ids without an article don't hinder the deletion.
    ArticleDeletionJob job(view, {kept + 1, kept + 150});

    sites.run(job, {site});

    ASSERT_EQ(sites.cms.contents(site).size(), 1u);
    EXPECT_EQ(sites.cms.contents(site)[0].id, kept);
    EXPECT_EQ(view.captions.back(),
              std::make_pair(GBK("按钮删除文章"), sites.domain(site) + "\r\n" + GBK(" 已删除第 2 批文章")));
    EXPECT_EQ(job.loginSuffix(), GBK(" 登录中..."));
}

TEST_F(BatchDeletionTest, ABatchThatGotNoReplyIsNotCountedAsDeleted) {
    const int site = sites.addSite();
    SiteRecord record = sites.sessionSite(site);
    // The login comes before the fault is set; otherwise the dropped reply would be spent on the
    // login and not on the first batch.
    ASSERT_TRUE(adminLogin(record, kAccessWorkerThread, {}));
    CmsFaults faults;
    faults.droppedReplies = 1;
    sites.cms.setFaults(site, faults);
    ArticleDeletionJob job(view, {1, 300});

    std::string summary;
    job.workOnSite(record, sites.stopFlag, summary);

    // All three batches are sent once: the one without a reply is neither repeated nor counted,
    // and it doesn't end the job. The summary lacks the closing note because `finishSummary` isn't
    // called here.
    EXPECT_EQ(deletions(site).size(), 3u);
    EXPECT_EQ(summary, record.domain + GBK(" 已删除 2 批") + "\r\n");
}

TEST_F(BatchDeletionTest, TheQuestionShowsTheRangeUsedAndThatRangeServesEverySite) {
    setArticleRange("abc", "150");
    // No answer is scripted, so the question is declined and no job is made. The question shows
    // the numbers as they will be used, 0 for "abc" and -2 for "-2x", not the typed text.
    EXPECT_EQ(ArticleDeletionJob::confirmed(view), nullptr);
    setCategoryRange(" 9", "-2x");
    EXPECT_EQ(CategoryDeletionJob::confirmed(view), nullptr);
    EXPECT_EQ(sites.prompts.questions,
              (std::vector<std::string>{GBK("确定要删除 ID 从 0 到 150 的文章吗？"),
                                        GBK("确定要删除 ID 从 9 到 -2 的栏目吗？")}));

    const int first = sites.addSite(), second = sites.addSite();
    sites.prompts.answers = {true};
    const std::unique_ptr<ArticleDeletionJob> job = ArticleDeletionJob::confirmed(view);
    ASSERT_NE(job, nullptr);
    // Changes the boxes as soon as the first batch is shown. Both sites must still get 0 to 150,
    // which is 151 ids: a full batch of 0 to 99 and the remaining 51.
    view.afterCaption = [this] { setArticleRange("1", "2"); };
    sites.run(*job, {first, second});
    for (const int site : {first, second})
        EXPECT_EQ(deletions(site), (std::vector<std::string>{idList(0, 99), idList(100, 150)})) << site;
}

TEST_F(BatchDeletionTest, AStopEndsTheSiteRightAfterTheRequestAndStartsNoOtherSite) {
    const int a = sites.addSite(), b = sites.addSite();
    // The stop arrives while the first request is under way.
    view.beforeRequest = [this] { sites.stopFlag = 1; };
    for (const bool articles : {true, false}) {
        SCOPED_TRACE(articles);
        std::unique_ptr<BatchSiteJob> job;
        if (articles)
            job = std::make_unique<ArticleDeletionJob>(view, IdRange{1, 500});
        else
            job = std::make_unique<CategoryDeletionJob>(view, IdRange{1, 500});
        view.captions.clear();
        // The earlier pass left the flag set, and `workOnSite` doesn't go through `run`, which
        // would clear it.
        sites.stopFlag = 0;
        std::string summary;
        SiteRecord record = sites.sessionSite(a);
        ASSERT_TRUE(adminLogin(record, kAccessWorkerThread, {}));
        job->workOnSite(record, sites.stopFlag, summary);
        EXPECT_EQ(summary, articles ? record.domain + GBK(" 已删除 1 批") + "\r\n"
                                    : record.domain + GBK(" 成功 1 个；失败 0 个") + "\r\n");
    }
    EXPECT_EQ(deletions(a).size(), 1u);
    EXPECT_EQ(sites.cms.requestsTo(a, "/admin/category/delcategory").size(), 1u);
    // Article deletion shows no batch after a stop; category deletion counts the request it sent.
    EXPECT_EQ(view.captions.size(), 1u);

    // Here `run` clears the flag itself; the first deletion on a sets it again, and the check
    // before the next login keeps b free of requests.
    ArticleDeletionJob job(view, {1, 500});
    sites.run(job, {a, b});
    EXPECT_TRUE(sites.cms.requestsTo(b, "").empty());
}

} // namespace
