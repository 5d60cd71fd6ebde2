/*
 * Drives the article step from start to finish against a stub CMS and checks what arrived there,
 * what was logged and what is left on disk. A test writes its files into one temporary article
 * folder, sets the form's options, adds one or more sites on that folder and calls runToTheEnd,
 * which must come last because the sites and options have to be in place by then. The results are
 * then read back from the stub's requests and stored contents, the log lines and the site records.
 * Log text is GBK, so expected lines are built in GBK, while titles and fields are compared as
 * UTF-8.
 */
#include "publishing/run_fixture.h"

#include "foundation/text/text_primitives.h"
#include "foundation/text/web_encodings.h"
#include "publishing/article_step.h"
#include "publishing/publish_time.h"
#include "settings/settings_store.h"

#include <QTimer>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

namespace fs = std::filesystem;

// Sites that publish the files of one article folder through the real step, with no pause between articles.
class ArticleStepTest : public RunTest {
protected:
    // The tests run with chooseMode(true) unless they choose otherwise; the test of the
    // synchronized run switches to false.
    ArticleStepTest() {
        fs::create_directories(articles());
        useStep(updateOneArticle);
        chooseMode(true);
    }

    fs::path articles() const { return folder.path() / "articles"; }

    // Binary mode and a view with its own length keep "\r\n" and NUL bytes as given. The stream is
    // a temporary, so the file is closed and complete when this returns.
    void writeArticle(std::u8string_view name, std::string_view bytes) {
        std::ofstream(articles() / fs::path(name), std::ios::binary) << bytes;
    }

    // Empties the records and the list box together so that the two keep matching. A test with
    // several runs calls it so that the sites of an earlier run do not take part again.
    void clearSites() {
        globals.siteList.clear();
        controller->parts().siteListBox().setItems({});
    }

    // Articles prefix + "a", "b", ... with the same text.
    void writeArticles(std::u8string_view prefix, int count) {
        // Names stay within the alphabet up to a count of 26; prefix "a" with 12 gives "aa.txt" to
        // "al.txt".
        for (int i = 0; i < count; ++i)
            writeArticle(std::u8string(prefix) + static_cast<char8_t>(u8'a' + i) + u8".txt", "text");
    }

    // quota 0: every article of the folder.
    int addPublisher(CmsSiteSetup setup = {}, int quota = 0,
                     const std::function<void(SiteRecord&)>& configure = {}) {
        // The test's own configure runs last, so it can override the folder, filter and category
        // set here. Category 1 is the one expected when a file name brings none.
        return addSite(setup, quota, [&](SiteRecord& site) {
            site.articleFolder = articles().string();
            site.fileFilter = "*.txt";
            site.categoryIds = "1";
            if (configure)
                configure(site);
        });
    }

    // The titles the stub stored for the site, as UTF-8.
    std::vector<std::string> postedTitles(int siteIndex) const {
        std::vector<std::string> titles;
        for (const CmsContent& content : cms.contents(stubOf(siteIndex)))
            titles.push_back(content.title);
        return titles;
    }

    // Counts attempts, including those the stub refused, whereas postedTitles holds just what was
    // stored. Comparing the two tells a failed post from one that was never sent.
    std::vector<CmsRequest> posts(int siteIndex) const {
        return cms.requestsTo(stubOf(siteIndex), "/admin/content/addcontent");
    }

    // A field of the site's n-th post form, decoded from the site's encoding to UTF-8.
    std::string postedField(int siteIndex, std::size_t n, const std::string& name) const {
        // at() throws when there is no n-th post, so a missing request fails the test instead of
        // reading past the end. The body is split before decoding, because a decoded value may
        // itself contain "&".
        const std::string body = posts(siteIndex).at(n).body;
        for (const std::string& pair : splitText(body, "&"))
            if (pair.rfind(name + "=", 0) == 0) {
                // Skips the name and its "=". The match above is tied to the start of the pair, so
                // "title" does not pick up "seo_title".
                const std::string value = urlDecode(pair.substr(name.size() + 1));
                return site(siteIndex).encoding == 0 ? value : transcode(value, Charset::Gbk, Charset::Utf8);
            }
        // Tells a field that was not sent from one sent empty, such as the create_time of an
        // immediate post.
        return "<none>";
    }

    // Declaring this overload hides the base class's functions of the same name, so the using
    // declaration brings them back.
    const SiteRecord& site(int index) const { return *globals.siteList.at(index); }
    using RunTest::site;

    // count is the running number of the site's posts, not a total: the third article of a site is
    // logged with 3.
    std::string postedLine(int count, int category, std::u8string_view title) const {
        return GBK("已成功更新 ") + std::to_string(count) + GBK(" 篇文章[栏目:") + std::to_string(category) +
               "]" + gbkOf(title);
    }

    // Log lines hold paths in GBK, so the path, taken as UTF-8, is converted before it is
    // compared.
    std::string articlePath(std::u8string_view name) const {
        return transcode((articles() / fs::path(name)).string(), Charset::Utf8, Charset::Gbk);
    }

    void tick(QAbstractButton* box) { box->setChecked(true); }
};

// The expected order is not the order of writing. The name starting with "[" comes first, then the
// others by code point: 三 is U+4E09 and 二 is U+4E8C. As nothing is deleted, both sites post all
// three files.
TEST_F(ArticleStepTest, PostsEveryArticleOnceInReadOrderWithTitleAndCategoryFromTheFileName) {
    writeArticle(u8"[#7#]第一篇.txt", "one");
    writeArticle(u8"第二篇.txt", "two");
    writeArticle(u8"第三篇.txt", "three");
    tick(form().选择框按读入顺序发布);
    CmsSiteSetup gbkSetup;
    gbkSetup.encoding = CmsEncoding::Gbk;
    const int utf8Site = addPublisher();
    // Must agree with the stub's encoding above; postedField also uses it to choose how to decode.
    const int gbkSite = addPublisher(gbkSetup, 0, [](SiteRecord& record) { record.encoding = 1; });

    runToTheEnd();

    for (const int index : {utf8Site, gbkSite}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(postedTitles(index), (std::vector<std::string>{utf8Bytes(u8"第一篇"), utf8Bytes(u8"第三篇"),
                                                                 utf8Bytes(u8"第二篇")}));
        // "[#7#]" in the file name becomes the category and is dropped from the title; the names
        // without it fall back to category 1.
        EXPECT_EQ(postedField(index, 0, "cid"), "7");
        EXPECT_EQ(postedField(index, 1, "cid"), "1");
        EXPECT_EQ(postedField(index, 2, "content"), "two");
        EXPECT_TRUE(logged(postedLine(1, 7, u8"第一篇"), index));
        EXPECT_TRUE(logged(postedLine(3, 1, u8"第二篇"), index));
        EXPECT_TRUE(logged(GBK("文章使用完了"), index));
        EXPECT_TRUE(logged(stoppedWith(3), index));
    }
    // Without deletion the files stay for the next run.
    EXPECT_TRUE(fs::exists(articles() / fs::path(u8"第二篇.txt")));
    // Each site's addresses in a file of its own, one line per post.
    std::vector<std::string> addressFiles;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.path() / fs::path(u8"文章地址")))
        addressFiles.push_back(readFileBytes(transcode(entry.path().string(), Charset::Utf8, Charset::Gbk))
                                   .value_or(std::string()));
    ASSERT_EQ(addressFiles.size(), 2u);
    for (const std::string& lines : addressFiles)
        EXPECT_EQ(splitText(lines, "\r\n").size(), 3u) << lines;
}

TEST_F(ArticleStepTest, AFolderWithoutArticlesEndsTheSiteAtOnce) {
    const int index = addPublisher();

    runToTheEnd();

    EXPECT_TRUE(posts(index).empty());
    // The "used up" line belongs to a folder that had articles; an empty one just stops with a
    // count of 0.
    EXPECT_FALSE(logged(GBK("文章使用完了"), index));
    EXPECT_TRUE(logged(stoppedWith(0), index));
}

TEST_F(ArticleStepTest, TwoSitesSharingAFolderNeverPostTheSameFileAndDeleteWhatThePostTook) {
    writeArticles(u8"a", 12);
    const auto deleting = [](SiteRecord& record) { record.deleteAfterPost = true; };
    CmsSiteSetup failingOnce;
    // The first site's first post is refused, so its file must become available again to either
    // site.
    failingOnce.faults.failedPosts = 1;
    const int first = addPublisher(failingOnce, 0, deleting);
    const int second = addPublisher({}, 0, deleting);

    runToTheEnd();

    // The multiset keeps duplicates and the set below drops them. Both having 12 entries means
    // that no file was posted twice and none was lost.
    std::multiset<std::string> titles;
    for (const int index : {first, second})
        for (const std::string& title : postedTitles(index))
            titles.insert(title);
    // The failed post gave its file back: one of the two sites posted it later.
    EXPECT_EQ(titles.size(), 12u);
    EXPECT_EQ(std::set<std::string>(titles.begin(), titles.end()).size(), 12u);
    EXPECT_TRUE(fs::is_empty(articles()));
}

TEST_F(ArticleStepTest, CustomTitlesReplaceTheFileNameAndComeBackWhenThePostFailsOrTheArticleIsSkipped) {
    writeArticle(u8"1.txt", "body one");
    writeArticle(u8"2.txt", "");
    writeArticle(u8"3.txt", "body three");
    writeArticle(u8"4.txt", "body four");
    tick(form().选择框按读入顺序发布);
    CmsSiteSetup failingOnce;
    failingOnce.faults.failedPosts = 1;
    // Taken in order and removed when used, the four titles pair up with the four files. What
    // remains in customTitleData therefore shows which titles were given back.
    const int index = addPublisher(failingOnce, 0, [](SiteRecord& record) {
        record.customTitles = true;
        record.customTitlesInOrder = true;
        record.customTitlesDeleteUsed = true;
        record.customTitleData = "[#5#]A\r\nB\r\nC\r\nD";
    });

    runToTheEnd();

    // 1 fails with A, 2 is empty with B, 3 posts C and 4 posts D; the custom title keeps the file's category.
    EXPECT_EQ(postedTitles(index), (std::vector<std::string>{"C", "D"}));
    // Index 0 is the refused request for file 1, since posts also holds failures. The "[#5#]" of a
    // custom title stays in the title and does not set the category, which the log gives as 1.
    EXPECT_EQ(postedField(index, 0, "title"), "[#5#]A");
    EXPECT_TRUE(logged(GBK("更新失败[栏目:1][#5#]A"), index));
    EXPECT_TRUE(logged(GBK("文章内容为空：") + articlePath(u8"2.txt"), index));
    // Both returned titles stand in their original order, although they came back at different
    // times.
    EXPECT_EQ(site(index).customTitleData, "[#5#]A\r\nB");
}

TEST_F(ArticleStepTest, UsedUpCustomTitlesEndTheSite) {
    writeArticle(u8"1.txt", "body");
    // No title text is set, so the first request for a title already finds none. The site ends
    // rather than falling back to the file name.
    const int index = addPublisher({}, 0, [](SiteRecord& record) { record.customTitles = true; });

    runToTheEnd();

    EXPECT_TRUE(posts(index).empty());
    EXPECT_TRUE(logged(GBK("自定义标题使用完了"), index));
}

TEST_F(ArticleStepTest, RetriesThreeTimesAHundredMillisecondsApartAndCountOneFailure) {
    writeArticle(u8"1.txt", "body");
    tick(form().选择框失败时重复尝试);
    CmsSiteSetup failing;
    // Exactly as many failures as attempts: a fourth attempt would succeed and show up in the
    // counts below.
    failing.faults.failedPosts = 3;
    const int index = addPublisher(failing);
    const auto start = std::chrono::steady_clock::now();

    runToTheEnd();

    // 300 ms is three waits of 100 ms, one more than the two gaps between three posts. The steady
    // clock is not moved by changes to the system time.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_EQ(posts(index).size(), 3u);
    // Three refused attempts at one article count as a single failure, which matters for the login
    // after ten failures.
    EXPECT_EQ(site(index).failuresInRow, 1);
    EXPECT_TRUE(logged(GBK("更新失败[栏目:1]1"), index));
    // Before each retry the content list was asked whether the post had arrived after all.
    EXPECT_EQ(cms.requestsTo(stubOf(index), "/admin/content/index/cid/1").size(), 2u);

    // Without "失败时重复尝试" one attempt is all.
    form().选择框失败时重复尝试->setChecked(false);
    // Otherwise the first site would run again too. The article is still in the folder, as its
    // post failed and deletion is off.
    clearSites();
    const int once = addPublisher(failing);
    runToTheEnd();
    EXPECT_EQ(posts(once).size(), 1u);
    EXPECT_TRUE(postedTitles(once).empty());
}

TEST_F(ArticleStepTest, ARetryAfterAPostThatArrivedCountsItAsPostedAndNeverPostsAgain) {
    writeArticle(u8"1.txt", "body");
    tick(form().选择框失败时重复尝试);
    CmsSiteSetup dropping;
    // The stub stores the post but drops the connection, so the step sees a failure although the
    // title is there. The check before the retry finds it, and the article is then treated as
    // posted: logged, counted and deleted.
    dropping.faults.droppedAfterPost = 1;
    const int index = addPublisher(dropping, 0, [](SiteRecord& record) { record.deleteAfterPost = true; });

    runToTheEnd();

    EXPECT_EQ(posts(index).size(), 1u);
    EXPECT_EQ(postedTitles(index), (std::vector<std::string>{"1"}));
    EXPECT_TRUE(logged(postedLine(1, 1, u8"1"), index));
    EXPECT_FALSE(fs::exists(articles() / "1.txt"));
}

TEST_F(ArticleStepTest, TenFailuresInARowLogInAgain) {
    writeArticles(u8"f", 12);
    CmsSiteSetup failing;
    // With -1 the stub keeps refusing, so all 12 articles fail.
    failing.faults.failedPosts = -1;
    const int index = addPublisher(failing);

    runToTheEnd();

    const std::vector<std::string> messages = messagesOf(index);
    EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                            [](const std::string& m) { return m.rfind(GBK("更新失败"), 0) == 0; }),
              12);
    EXPECT_TRUE(logged(GBK("开始登录(第 2 次尝试)"), index));
    EXPECT_FALSE(logged(GBK("开始登录(第 3 次尝试)"), index));
    // The tenth failure leads to the second login and the count starts again, leaving failures 11
    // and 12. That is also why a third login must not appear.
    EXPECT_EQ(site(index).failuresInRow, 2);
}

TEST_F(ArticleStepTest, AFailureWritesItsPageTheLastPageAndTheSiteOfTheLastFailure) {
    writeArticle(u8"失败.txt", "body");
    CmsSiteSetup failing;
    failing.faults.failedPosts = 1;
    const int index = addPublisher(failing);

    runToTheEnd();

    const fs::path records = folder.path() / fs::path(u8"更新失败记录");
    std::vector<fs::path> pages;
    for (const fs::directory_entry& entry : fs::directory_iterator(records))
        pages.push_back(entry.path());
    ASSERT_EQ(pages.size(), 1u);
    // Searches for the ending instead of comparing the whole name, as the name may carry more in
    // front.
    EXPECT_NE(pages[0].filename().u8string().find(u8"失败.html"), std::u8string::npos);
    const std::optional<std::string> page =
        readFileBytes(transcode(pages[0].string(), Charset::Utf8, Charset::Gbk));
    const std::optional<std::string> last = readFileBytes(
        transcode((folder.path() / fs::path(u8"更新失败.htm")).string(), Charset::Utf8, Charset::Gbk));
    ASSERT_TRUE(page && last);
    EXPECT_EQ(*page, *last);
    // The page is kept in GBK even though this site was not set up as a GBK one.
    EXPECT_NE(page->find(gbkOf(u8"添加内容失败")), std::string::npos);
    // The selected section is shared state of the store, so the lock has to cover both the
    // selection and the read that depends on it.
    const auto hold = globals.settingsStore.holdLock();
    globals.settingsStore.selectSection(GBK("失败信息"));
    EXPECT_EQ(globals.settingsStore.readText(GBK("更新失败的域名用户")), site(index).domain + "(admin)");
}

TEST_F(ArticleStepTest, QuotaOfTheSiteOrTheGlobalOneEndsTheSite) {
    writeArticles(u8"q", 4);
    const int own = addPublisher({}, 2);

    runToTheEnd();
    EXPECT_EQ(posts(own).size(), 2u);

    // The site's own quota is still 2, so one more post shows that the global limit of 1 decides.
    // The stub keeps its requests between runs, hence 2 + 1 = 3 in total.
    tick(form().选择框全局更新数量);
    form().编辑框全局更新数量->setText("1");
    runToTheEnd();
    EXPECT_EQ(posts(own).size(), 3u);
}

TEST_F(ArticleStepTest, PublishTimesAdvanceFromTheSecondPostWhenTheFirstGoesOutAtOnce) {
    writeArticles(u8"t", 3);
    const int index = addPublisher({}, 0, [](SiteRecord& record) {
        // Type 2 counts in minutes, so a value of 5 puts 300 seconds between scheduled posts.
        record.scheduleType = 2;
        record.scheduleValue = 5;
        record.firstPostImmediate = true;
    });

    runToTheEnd();

    ASSERT_EQ(posts(index).size(), 3u);
    EXPECT_EQ(postedField(index, 0, "create_time"), "");
    // Only the distance between the two times is checked, since the test does not fix the starting
    // time.
    const DateTime second = parseDate(postedField(index, 1, "create_time"));
    const DateTime third = parseDate(postedField(index, 2, "create_time"));
    EXPECT_EQ(addSeconds(second, 300), third);
}

TEST_F(ArticleStepTest, TheFormOfAPostHoldsEveryFieldInOrderEachValuePercentEncoded) {
    writeArticle(u8"新闻 & 1+1.txt", "<p>a=b & c</p>");
    CmsSiteSetup gbkSetup;
    gbkSetup.encoding = CmsEncoding::Gbk;
    const int index = addPublisher(gbkSetup, 0, [](SiteRecord& record) {
        record.encoding = 1;
        // Makes the keywords repeat the title, which is why the same encoded text appears twice in
        // the form; recommended adds the closing "istop=1".
        record.keywordMode = static_cast<std::int32_t>(WordSourceMode::UseTitle);
        record.recommended = true;
    });

    runToTheEnd();

    ASSERT_EQ(posts(index).size(), 1u);
    // The title's GBK bytes, percent-encoded: 新 is D0 C2 and 闻 is CE C5. A space becomes %20, and
    // "&" and "+" are escaped so that they cannot split the field or be read as a space.
    const std::string title = "%D0%C2%CE%C5%20%26%201%2B1";
    EXPECT_EQ(posts(index)[0].body,
              "cid=1&mid=33&title=" + title +
                  "&pic=&file=&sort=0&ftitle=&author=admin&seo_title=&seo_keywords=" + title +
                  "&seo_desc=&tag=&etitle=&top=0&area=&addcid=&tpl_show=&jumpurl=&create_"
                  "time=&content=%3Cp%3Ea%3Db%20%26%20c%3C%2Fp%3E&desc=&istop=1");
}

TEST_F(ArticleStepTest, KeywordsGoIntoTheBodyBeforeThePost) {
    writeArticle(u8"1.txt", "plain words of the article");
    const int index = addPublisher({}, 0, [](SiteRecord& record) {
        record.bodyInsert = true;
        record.bodyInsertData = "INSERTED";
        // Equal bounds fix the number of insertions at one. The position is left open, so the test
        // just searches the content.
        record.bodyInsertMin = record.bodyInsertMax = 1;
    });

    runToTheEnd();

    ASSERT_EQ(posts(index).size(), 1u);
    EXPECT_NE(postedField(index, 0, "content").find("INSERTED"), std::string::npos);
}

TEST_F(ArticleStepTest, ASynchronizedRunMakesNoPauseBetweenArticles) {
    writeArticle(u8"1.txt", "one");
    writeArticle(u8"2.txt", "two");
    // Selects the synchronized run, where the interval of 30 set on both sites is not waited for.
    // Each site still posts both files, because neither deletes them.
    chooseMode(false);
    const auto slow = [](SiteRecord& record) { record.intervalMin = record.intervalMax = 30; };
    const int first = addPublisher({}, 0, slow);
    const int second = addPublisher({}, 0, slow);

    runToTheEnd();

    EXPECT_EQ(posts(first).size(), 2u);
    EXPECT_EQ(posts(second).size(), 2u);
}

TEST_F(ArticleStepTest, AStopDuringThePauseEndsItAtOnceAndTheSiteWithIt) {
    writeArticle(u8"1.txt", "one");
    writeArticle(u8"2.txt", "two");
    const int index =
        addPublisher({}, 0, [](SiteRecord& record) { record.intervalMin = record.intervalMax = 30; });
    // Queued before the run and fired by the event loop while it is going on. The start button
    // also stops a run, and 1500 ms is meant to fall after the first post and within the pause.
    QTimer::singleShot(1500, form().按钮开始更新, [this] { form().按钮开始更新->click(); });
    const auto start = std::chrono::steady_clock::now();

    runToTheEnd();

    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(posts(index).size(), 1u);
    EXPECT_TRUE(logged(stoppedWith(1), index));
}

TEST_F(ArticleStepTest, ABinaryFileIsPostedAsItReads) {
    std::string bytes(4096, '\x01');
    // A fixed seed gives the same bytes on each run, and unsigned overflow wraps by definition.
    unsigned state = 7;
    for (char& byte : bytes) {
        state = state * 1103515245 + 12345;
        // The remainder is 0 to 254, so adding 1 yields 1 to 255 and never NUL, which would end
        // the text early. With 32-bit arithmetic the first byte is 58.
        byte = static_cast<char>(((state >> 16) % 255) + 1);
    }
    writeArticle(u8"binary.txt", bytes);
    CmsSiteSetup gbkSetup;
    gbkSetup.encoding = CmsEncoding::Gbk;
    const int index = addPublisher(gbkSetup, 0, [](SiteRecord& record) { record.encoding = 1; });

    runToTheEnd();

    EXPECT_EQ(posts(index).size(), 1u);
    EXPECT_TRUE(logged(postedLine(1, 1, u8"binary"), index));
}

// What reaches the CMS from files that are odd in one way each.
TEST_F(ArticleStepTest, OddArticleFilesArePostedOrSkippedAndLogged) {
    struct Case {
        std::u8string name;
        std::string bytes;
        bool firstLineTitle;
        bool deleteCss;
        // The posted content as UTF-8, or nothing when the article is skipped.
        std::optional<std::string> content;
        std::string title;
    };
    // In "one-line" the sole line is used up as the title, leaving no body. The NUL cases pass a
    // length of 3, as a plain literal would be cut at the NUL. In "utf16" the bytes FF FE mark
    // little-endian order, so 4F 00 4B 00 reads as "OK".
    const Case cases[] = {
        {u8"empty", "", false, false, std::nullopt, ""},
        {u8"blank", "\r\n \r\n", false, false, std::nullopt, ""},
        {u8"one-line", "Only a title\r\n", true, false, std::nullopt, ""},
        {u8"style-only", "<style>p{}</style>", false, true, std::nullopt, ""},
        // Without a body element the first style element is in front twice: once as the text's style block.
        {u8"css-title", "<style>p{}</style>\r\nThe title\r\nThe text", true, false,
         "<style>p{}</style><style>p{}</style>The text", "The title"},
        {u8"spacing", "<html><body>1 + 1 = 2</body></html>", false, false, "1 + 1 = 2", "spacing"},
        {u8"between", "<style>a</style>kept<style>b</style>", false, true, "kept", "between"},
        // The text of a file ends at its first NUL byte.
        {u8"nul", std::string("a\0b", 3), false, false, "a", "nul"},
        {u8"nul-first", std::string("\0ab", 3), false, false, std::nullopt, ""},
        {u8"gzip", gzipBytes("packed"), false, false, "packed", "gzip"},
        {u8"utf16", hexBytes("FFFE 4F 00 4B 00"), false, false, "OK", "utf16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
        // Each case needs a fresh site and folder: a skipped article stays on disk and would
        // otherwise be picked up by the next case.
        clearSites();
        fs::remove_all(articles());
        fs::create_directories(articles());
        writeArticle(c.name + u8".txt", c.bytes);
        // Set in both directions, because the box keeps its state from the case before.
        form().选择框删除CSS代码->setChecked(c.deleteCss);
        const int index = addPublisher({}, 0, [&c](SiteRecord& record) {
            record.firstLineTitle = c.firstLineTitle;
            // Deletion is on so that the skipped cases can show that an article which was not
            // posted keeps its file.
            record.deleteAfterPost = true;
        });

        runToTheEnd();

        if (!c.content) {
            EXPECT_TRUE(posts(index).empty());
            EXPECT_TRUE(logged(GBK("文章内容为空：") + articlePath(c.name + u8".txt"), index));
            EXPECT_TRUE(fs::exists(articles() / fs::path(c.name + u8".txt")));
            continue;
        }
        // A failed ASSERT leaves the whole test, so the remaining cases do not run; it guards the
        // field lookups below.
        ASSERT_EQ(posts(index).size(), 1u);
        EXPECT_EQ(postedField(index, 0, "content"), *c.content);
        EXPECT_EQ(postedField(index, 0, "title"), c.title);
    }
}

} // namespace
