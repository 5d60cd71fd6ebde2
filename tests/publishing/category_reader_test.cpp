/*
 * Runs the category reader against a stub CMS over real HTTP, with a recording view in place of
 * the main window. Each test shows a site in the view, calls read() and then compares three
 * things: what the reader did to the view, how many logins and page requests the stub counted, and
 * what the failure record holds. The whole suite runs once for each of two access methods. The
 * reading waits in an event loop of the calling thread, which lets a timer press the button again
 * in the middle of it.
 */
#include "publishing/category_reader.h"

#include "foundation/files/file_bytes.h"
#include "http/http_transfer.h"
#include "platform/code_page.h"
#include "platform/gbk_literal.h"
#include "platform/tree_content.h"
#include "publishing/failure_record.h"
#include "sites/category_read_view.h"
#include "stubs/stub_cms.h"
#include "support/test_support.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace {

// Source literals are UTF-8 while the reader's texts and captions are GBK, so expected Chinese
// texts pass through here before they are compared.
std::string gbkOf(std::u8string_view utf8) {
    return transcode(utf8Bytes(utf8), Charset::Utf8, Charset::Gbk);
}

// The main window as the reader sees it, keeping what the reader did to it.
class RecordingView final : public CategoryReadView {
public:
    // Until a caption is set, the view answers with the resting text, as a window does whose
    // button was not pressed yet.
    std::string caption() const override { return captions.empty() ? GBK("读取栏目列表") : captions.back(); }
    void setCaption(const std::string& caption) override { captions.push_back(caption); }
    SessionSiteFields loginFields() const override { return fields; }
    // Read before every request.
    AccessMethod accessMethod() const override {
        // The hook gives a test a point between two requests, for example to let the login pass
        // and spoil only the pages after it.
        if (beforeRequest)
            beforeRequest();
        return method;
    }
    void lockEditor(bool locked) override { locks.push_back(locked); }
    // Only state 1 counts as a tick. State 2, which the tests expect on categories set up with
    // false as their last value, is left out like state 0.
    std::set<std::int32_t> tickedCategoryIds() const override {
        std::set<std::int32_t> ids;
        for (const TreeViewItem& item : tree)
            if (item.checkState == 1)
                ids.insert(item.value);
        return ids;
    }
    int currentCategory() const override { return current; }
    void showCategories(const std::string& content, int currentItem) override {
        tree = decodeTreeContent(content);
        current = currentItem;
        // The count tells a tree that was left alone from one that was shown again with the same
        // content.
        ++treesShown;
    }
    void showPageSource(const std::string& page) override { pageSources.push_back(page); }
    void showLoginFailure(const std::string& siteName) override { loginFailures.push_back(siteName); }

    SessionSiteFields fields;
    std::function<void()> beforeRequest;
    // A fresh view starts with the worker thread, so a test that assigns RecordingView{} must set
    // the method from GetParam() again, or both runs of the suite would test the same one.
    AccessMethod method = kAccessWorkerThread;
    std::vector<std::string> captions;
    std::vector<bool> locks;
    std::vector<TreeViewItem> tree;
    int current = -1;
    int treesShown = 0;
    std::vector<std::string> pageSources;
    std::vector<std::string> loginFailures;
};

std::vector<std::string> texts(const std::vector<TreeViewItem>& items) {
    std::vector<std::string> found;
    for (const TreeViewItem& item : items)
        found.push_back(item.text);
    return found;
}

// Builds a tree entry in the field order of TreeViewItem. The id goes into value, where
// tickedCategoryIds() looks for it, and parent is an index into the flat list, with -1 for the top
// level.
TreeViewItem item(const std::string& text, int id, int checkState, int parent = -1) {
    return {parent, text, 0, 0, id, false, false, checkState};
}

// The fixture's parameter is the access method, copied into the view before the test body runs.
class CategoryReaderTest : public ::testing::TestWithParam<AccessMethod> {
protected:
    CategoryReaderTest() {
        cms.start();
        view.method = GetParam();
    }

    // A site of its own under a host of its own (one engine keeps cookies per host), shown in the editor.
    int showSite(CmsSiteSetup setup = {}) {
        // The counter is static, so host names do not repeat between the tests of one process
        // either, and no test starts with the login cookies of an earlier one.
        static std::atomic<int> made{0};
        setup.host = "cat" + std::to_string(++made) + ".test";
        // Each entry has the form host:port:address and leads a made-up host to the local stub.
        // The list grows and is handed over whole, so sites shown earlier in the same test still
        // resolve.
        hosts.push_back(setup.host + ":" + std::to_string(cms.port()) + ":127.0.0.1");
        setTestHostResolution(hosts);
        const int site = cms.addSite(setup);
        // The stub's setup is in UTF-8 but the editor's fields are in GBK, so user and password
        // are converted here. The encoding field is 1 for a GBK site and 0 for a UTF-8 one.
        view.fields = {"http://" + cms.domain(site) + "/", transcode(setup.user, Charset::Utf8, Charset::Gbk),
                       transcode(setup.password, Charset::Utf8, Charset::Gbk),
                       setup.encoding == CmsEncoding::Gbk ? 1 : 0, false};
        return site;
    }

    int pageRequests(int site) const {
        return static_cast<int>(cms.requestsTo(site, "/admin/category/index").size());
    }
    bool read(bool quiet = false) { return reader.readCategoryList(quiet); }
    // A missing record reads as "(none)", so a failed search in it prints something readable.
    std::string failureRecord() const { return readFileBytes(failurePath).value_or("(none)"); }

    TemporaryFolder folder;
    // Needs folder above it, and reader below needs both view and failurePath: members are
    // initialised in the order they are declared.
    std::string failurePath = loginFailureRecordPath(folder.path().string());
    StubCms cms;
    std::vector<std::string> hosts;
    RecordingView view;
    // Tests renew the view by assigning to it, which keeps the same object, so this reader goes on
    // working with it.
    CategoryReader reader{view, failurePath};
};

TEST_P(CategoryReaderTest, ReadsTheCategoriesOfTheShownSiteIntoTheTree) {
    for (const CmsEncoding encoding : {CmsEncoding::Utf8, CmsEncoding::Gbk}) {
        SCOPED_TRACE(static_cast<int>(encoding));
        view = RecordingView{};
        view.method = GetParam();
        CmsSiteSetup setup;
        setup.encoding = encoding;
        setup.user = utf8Bytes(u8"管理员");
        // The values are id, name, level and whether it is an article category. local has level 2
        // and follows 新闻, so its parent is index 0; pages is no article category and gets state 2.
        setup.categories = {
            {12, utf8Bytes(u8"新闻"), 1, true}, {13, "local", 2, true}, {3, "pages", 1, false}};
        const int site = showSite(setup);

        EXPECT_TRUE(read());

        EXPECT_EQ(texts(view.tree), (std::vector<std::string>{gbkOf(u8"新闻[12]"), "local[13]", "pages[3]"}));
        EXPECT_EQ(view.tree[1].parent, 0);
        EXPECT_EQ(view.tree[2].checkState, 2);
        EXPECT_EQ(view.captions, (std::vector<std::string>{GBK("正在读取栏目列表.."), GBK("读取完成"),
                                                           GBK("读取栏目列表")}));
        EXPECT_EQ(view.locks, (std::vector<bool>{true, false}));
        EXPECT_EQ(cms.loginCount(site), 1);
        EXPECT_EQ(pageRequests(site), 1);
    }
}

TEST_P(CategoryReaderTest, ReadingAgainKeepsTicksOfCategoriesStillThereAndTheCurrentPosition) {
    CmsSiteSetup setup;
    setup.categories = {{1, "a", 1, true}, {2, "b", 1, false}, {5, "e", 1, true}, {6, "f", 1, true}};
    showSite(setup);
    // 1 is still there, 2 is no longer an article category, 4 is gone.
    view.tree = {item("a[1]", 1, 1), item("b[2]", 2, 1), item("d[4]", 4, 1), item("e[5]", 5, 0)};
    // The current item is a position, not a category: 3 is e[5] before the reading and f[6] after
    // it.
    view.current = 3;

    EXPECT_TRUE(read(true));

    EXPECT_EQ(texts(view.tree), (std::vector<std::string>{"a[1]", "b[2]", "e[5]", "f[6]"}));
    std::vector<int> states;
    for (const TreeViewItem& read : view.tree)
        states.push_back(read.checkState);
    // 1 keeps its tick, 2 loses it to state 2, 5 was there without a tick and stays so, and 6 is
    // new and starts unticked.
    EXPECT_EQ(states, (std::vector<int>{1, 2, 0, 0}));
    EXPECT_EQ(view.current, 3);
    // Quiet: no "读取完成".
    EXPECT_EQ(view.captions, (std::vector<std::string>{GBK("正在读取栏目列表.."), GBK("读取栏目列表")}));
}

TEST_P(CategoryReaderTest, FailedLoginLeavesTheTreeAndKeepsTheReply) {
    CmsSiteSetup setup;
    setup.faults.refusedLogins = -1;
    const int site = showSite(setup);
    view.tree = {item("a[1]", 1, 1)};
    const std::vector<TreeViewItem> before = view.tree;

    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet);
        // Only the captions start anew in each round. Locks, login failures and the login count
        // add up over both readings, and the checks after the loop expect the sums.
        view.captions.clear();
        EXPECT_FALSE(read(quiet));
        EXPECT_EQ(view.tree, before);
        EXPECT_EQ(view.captions, (std::vector<std::string>{GBK("正在读取栏目列表.."), GBK("读取栏目列表")}));
    }
    EXPECT_EQ(view.treesShown, 0);
    EXPECT_TRUE(view.pageSources.empty());
    // Only the reading that is not quiet shows the reply.
    EXPECT_EQ(view.loginFailures, (std::vector<std::string>{cms.domain(site) + "(admin)"}));
    // Two readings with two login attempts each. A refused login ends the reading before the
    // category page is asked for.
    EXPECT_EQ(cms.loginCount(site), 4);
    EXPECT_EQ(pageRequests(site), 0);
    EXPECT_NE(failureRecord().find(gbkOf(u8"用户名或密码错误")), std::string::npos);
    EXPECT_EQ(view.locks, (std::vector<bool>{true, false, true, false}));
}

TEST_P(CategoryReaderTest, SecondLoginAttemptFollowsARefusedOne) {
    CmsSiteSetup setup;
    // One refusal is used up by the first attempt, so the second goes through. loginCount() counts
    // both.
    setup.faults.refusedLogins = 1;
    const int site = showSite(setup);
    EXPECT_TRUE(read(true));
    EXPECT_EQ(cms.loginCount(site), 2);
    EXPECT_EQ(view.tree.size(), 3u);
}

TEST_P(CategoryReaderTest, PageWithoutCategoriesIsFetchedAgainWithTheSameLogin) {
    CmsSiteSetup setup;
    // The first two pages are replaced and the third is real, which gives three page requests, two
    // retry captions and a single login.
    setup.faults.replacedCategoryPages = 2;
    setup.faults.categoryPageText = "<html><body>busy</body></html>";
    const int site = showSite(setup);
    view.tree = {item("a[1]", 1, 1)};

    EXPECT_TRUE(read());

    // The earlier ticks reach the page that gave categories: a failed fetch never emptied the tree.
    EXPECT_EQ(texts(view.tree), (std::vector<std::string>{"news[1]", "local[2]", "pages[3]"}));
    EXPECT_EQ(view.tree[0].checkState, 1);
    EXPECT_EQ(view.captions,
              (std::vector<std::string>{GBK("正在读取栏目列表.."), GBK("重试(1)读取栏目列表"),
                                        GBK("重试(2)读取栏目列表"), GBK("读取完成"), GBK("读取栏目列表")}));
    EXPECT_EQ(cms.loginCount(site), 1);
    EXPECT_EQ(pageRequests(site), 3);
    EXPECT_TRUE(view.pageSources.empty());
}

TEST_P(CategoryReaderTest, BadPagesLeaveTheTreeAsItWasAndShowTheLastPage) {
    // Has an id and a title and stands inside an HTML comment in its case below, so that case
    // fails if the reader takes rows out of comments.
    const std::string row = "<tr><td></td><td>5</td><td title=\"x\">x</td></tr>";
    const auto replacedBy = [](const std::string& page) {
        CmsFaults faults;
        faults.replacedCategoryPages = -1;
        faults.categoryPageText = page;
        return faults;
    };
    // Takes a pointer to one of the counters in CmsFaults, so a single helper can set any of them
    // to -1, meaning every request.
    const auto every = [](int CmsFaults::*count) {
        CmsFaults faults;
        faults.*count = -1;
        return faults;
    };
    // Needs the size as well as the count: 10u << 20 is 10,485,760 bytes for each reply.
    CmsFaults garbage = every(&CmsFaults::garbageReplies);
    garbage.garbageBytes = 10u << 20;
    const struct {
        const char* what;
        CmsFaults faults;
    } cases[] = {
        {"no rows", replacedBy(cmsCategoryPage({}))},
        {"rows without the cells",
         replacedBy("<tbody class=\"layuitable\"><tr><td>1</td></tr><tr></tr></tbody>")},
        {"commented-out table", replacedBy("<!-- <tbody class=\"layuitable\">" + row + "</tbody> -->")},
        {"error page", every(&CmsFaults::serverErrors)},
        {"dropped replies", every(&CmsFaults::droppedReplies)},
        {"10 MB of garbage", garbage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        view = RecordingView{};
        view.method = GetParam();
        view.tree = {item("a[1]", 1, 1)};
        const int site = showSite();
        // The faults start once the site is logged in.
        view.beforeRequest = [&] {
            // Before the login the count is 0 and the site answers normally; with the faults on
            // from the start, the login itself could fail and no page would be tested. The hook
            // runs again before each retry and sets the same faults.
            if (cms.loginCount(site) > 0)
                cms.setFaults(site, c.faults);
        };

        EXPECT_FALSE(read());

        EXPECT_EQ(view.tree, (std::vector<TreeViewItem>{item("a[1]", 1, 1)}));
        EXPECT_EQ(view.treesShown, 0);
        // Four pages were fetched, the first and three retries, but only the last one is shown.
        EXPECT_EQ(view.pageSources.size(), 1u);
        EXPECT_EQ(view.captions.back(), GBK("读取栏目列表"));
        // The entry before the last is the third retry, which also shows that a failed reading
        // does not announce "读取完成".
        EXPECT_EQ(view.captions.at(view.captions.size() - 2), GBK("重试(3)读取栏目列表"));
        EXPECT_EQ(view.locks, (std::vector<bool>{true, false}));
        EXPECT_EQ(cms.loginCount(site), 1);
    }
}

TEST_P(CategoryReaderTest, ReadsTenThousandCategories) {
    CmsSiteSetup setup;
    // The setup starts with categories of its own, which would otherwise come before the ten
    // thousand.
    setup.categories.clear();
    for (int id = 1; id <= 10000; ++id)
        setup.categories.push_back({id, "c" + std::to_string(id), 1 + id % 3, id % 7 != 0});
    showSite(setup);

    EXPECT_TRUE(read(true));

    ASSERT_EQ(view.tree.size(), 10000u);
    EXPECT_EQ(view.tree.back().text, "c10000[10000]");
    // Levels run 2, 3, 1 and repeat. Id 10000 has level 1 + 10000 % 3 = 2, and the nearest level 1
    // before it is id 9999, at index 9998.
    EXPECT_EQ(view.tree.back().parent, 9998);
}

// The button pressed again while the page is on its way: the reading ends without touching the tree.
TEST_P(CategoryReaderTest, PressDuringTheReadingStopsIt) {
    CmsSiteSetup setup;
    const int site = showSite(setup);
    CmsFaults slow;
    slow.delay = std::chrono::milliseconds(300);
    view.tree = {item("a[1]", 1, 1)};
    // Starts as true, so the check below also proves that the timer ran and its read() returned
    // false.
    bool secondPress = true;
    // The timer can only fire once the first read() waits for its reply, so this call enters the
    // same reader while the first is still running. It asks for the stop and returns at once with
    // false; the outer call then ends with false too.
    QTimer::singleShot(100, [&] { secondPress = read(); });
    // The press comes during the login: the reading stops before the page.
    cms.setFaults(site, slow);

    EXPECT_FALSE(read());

    EXPECT_FALSE(secondPress);
    EXPECT_EQ(view.tree, (std::vector<TreeViewItem>{item("a[1]", 1, 1)}));
    EXPECT_EQ(view.captions,
              (std::vector<std::string>{GBK("正在读取栏目列表.."), GBK("正在停止.."), GBK("读取栏目列表")}));
    EXPECT_EQ(pageRequests(site), 0);
    EXPECT_TRUE(view.loginFailures.empty());

    // The next press reads again.
    cms.setFaults(site, {});
    // A third call on the same reader shows that the stop request does not outlast the reading it
    // was meant for.
    EXPECT_TRUE(read(true));
    EXPECT_EQ(view.tree.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(AccessMethods, CategoryReaderTest,
                         ::testing::Values(kAccessWorkerThread, kAccessRequestObject),
                         [](const ::testing::TestParamInfo<AccessMethod>& info) {
                             // The names become part of the test names, where only letters, digits
                             // and underscores are allowed, and they must differ from each other.
                             return info.param == kAccessWorkerThread ? "WorkerThread" : "RequestObject";
                         });

} // namespace
