/*
 * Checks how the addresses of published articles are recorded on disk and how an article is found
 * again in a site's administration. The file name functions are tested alone, AddressLogs writes
 * into a temporary folder that is read back byte for byte, and the lookups run against a stub CMS
 * under both access methods. The tested code takes GBK text while the disk names and the stub's
 * titles are UTF-8, so gbkOf and utf8Of convert where the two meet. A lookup test adds a site and
 * its contents and logs in before it searches; the last one sends a lookup's result through
 * AddressLogs.
 */
#include "publishing/published_addresses.h"

#include "http/http_transfer.h"
#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/gbk_characters.h"
#include "platform/gbk_literal.h"
#include "publishing/admin_login.h"
#include "publishing/failure_record.h"
#include "stubs/stub_cms.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

namespace {

namespace fs = std::filesystem;

std::string gbkOf(std::u8string_view utf8) {
    return transcode(utf8Bytes(utf8), Charset::Utf8, Charset::Gbk);
}

std::string utf8Of(const std::string& gbk) {
    return transcode(gbk, Charset::Gbk, Charset::Utf8);
}

// Sets just the two fields that tell address files apart; the remaining fields keep the defaults
// of makeSiteRecord.
SiteRecord siteNamed(const std::string& domain, const std::string& user) {
    SiteRecord site = makeSiteRecord();
    site.domain = domain;
    site.user = user;
    return site;
}

// ---- file names ----

TEST(AddressFileNames, SanitizeReplacesReservedCharactersAndDropsBreaks) {
    struct Case {
        const char* what;
        std::string text;
        std::string expected;
    };
    // Bytes are judged as GBK characters, not one by one: in 815C the 5C is the second half of a
    // character and must stay, while the lone 5C at the end is a real backslash and becomes its
    // full-width form. The NUL is added as a separate char because a string literal passed to
    // std::string would end at it.
    const Case cases[] = {
        {"reserved characters", R"(a\b/c:d*e?f|g<h>i)", gbkOf(u8"a＼b／c：d＊e？f｜g＜h＞i")},
        {"quotes, breaks, tabs and NUL dropped", std::string("\"t\"\r\n1\r2\n3\t4") + '\0' + "5", "t12345"},
        {"a domain with its folder", "www.a.com/cms(admin) ", gbkOf(u8"www.a.com／cms(admin) ")},
        {"trail bytes 5C and 7C belong to their characters", hexBytes("815C 817C 5C"),
         hexBytes("815C 817C") + gbkOf(u8"＼")},
        {"not trimmed", "  x  ", "  x  "},
    };
    // Compared as hex so that a mismatch in GBK bytes stays readable in the test output.
    for (const Case& c : cases)
        EXPECT_EQ(toHex(sanitizeFileName(c.text)), toHex(c.expected)) << c.what;
}

// The limit of 255 applies to the name as the file system gets it, not to its GBK length. With
// ".html", 83 Chinese characters make 249 + 5 = 254 bytes of UTF-8, and an 84th would make 257, so
// 166 GBK bytes of the stem remain.
TEST(AddressFileNames, FitCutsAtCharacterBoundariesToTheNameLimit) {
    TemporaryFolder folder;
    const std::string chinese = gbkOf(u8"新闻");
    struct Case {
        const char* what;
        std::string stem;
        std::string extension;
    };
    const Case cases[] = {
        {"ASCII", std::string(400, 'a'), ".txt"},
        {"Chinese, three UTF-8 bytes a character",
         [&] {
             std::string s;
             for (int i = 0; i < 200; ++i)
                 s += chinese;
             return s;
         }(),
         ".html"},
        {"mixed widths with the euro byte",
         [] {
             std::string s;
             // Three characters take 1 + 1 + 2 bytes in GBK but 3 + 1 + 3 in UTF-8, so a cut
             // worked out from the GBK length alone would miss the limit.
             for (int i = 0; i < 150; ++i)
                 s += i % 3 == 0 ? std::string("\x80") : i % 3 == 1 ? std::string("b") : hexBytes("D6D0");
             return s;
         }(),
         ".txt"},
        {"a Chinese extension", std::string(300, 'x'), gbkOf(u8"（２）.txt")},
    };
    for (const Case& c : cases) {
        const std::string name = fitFileName(c.stem, c.extension);
        // Assumes the extension survived whole, which the comparison below confirms. A name
        // shorter than its extension would wrap this unsigned difference to a huge value and stop
        // at the assertion, before the stem is indexed with it.
        const std::size_t stemBytes = name.size() - c.extension.size();
        ASSERT_LT(stemBytes, c.stem.size()) << c.what;
        EXPECT_EQ(name, c.stem.substr(0, stemBytes) + c.extension) << c.what;
        EXPECT_LE(nativePath(name).size(), 255u) << c.what;
        // One character more would not fit, and the cut never splits a character.
        std::size_t at = 0;
        // Walks from the start because a GBK byte seen on its own does not tell whether it begins
        // or ends a character. Had the cut split a two-byte character, the walk would end one byte
        // past stemBytes.
        while (at < stemBytes)
            at += characterLength(c.stem, at);
        EXPECT_EQ(at, stemBytes) << c.what;
        const std::string longer = c.stem.substr(0, at + characterLength(c.stem, at)) + c.extension;
        EXPECT_GT(nativePath(longer).size(), 255u) << c.what;
        // Creating the file shows that the file system takes the name, beyond the length
        // arithmetic.
        EXPECT_TRUE(std::ofstream(folder.path() / nativePath(name)).good()) << c.what;
    }
    // A name within the limit comes back as stem plus extension, unchanged.
    EXPECT_EQ(fitFileName("short", ".txt"), "short.txt");
}

// ---- address files ----

class AddressLogsTest : public ::testing::Test {
protected:
    std::string programFolder() const { return folder.path().string(); }
    // The program knows the folder by its GBK name, but on disk it carries the UTF-8 form.
    fs::path addressFolder() const { return folder.path() / utf8Of(GBK("文章地址")); }
    // The address files by name (UTF-8) with their bytes, oldest first: a numbered name is longer.
    std::vector<std::pair<std::string, std::string>> files() const {
        std::vector<std::pair<std::string, std::string>> found;
        // The folder may not exist yet; that counts as no files instead of making the iterator
        // throw.
        if (!fs::is_directory(addressFolder()))
            return found;
        for (const auto& file : fs::directory_iterator(addressFolder())) {
            std::ifstream in(file.path(), std::ios::binary);
            found.emplace_back(file.path().filename().string(),
                               std::string(std::istreambuf_iterator<char>(in), {}));
        }
        // Directory order is unspecified, so the names are sorted, by length first. Plain string
        // order would put "x (2).txt" before "x.txt", since a space sorts before a dot.
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
            return std::pair(a.first.size(), a.first) < std::pair(b.first.size(), b.first);
        });
        return found;
    }

    TemporaryFolder folder;
    RunLock lock{true};
};

// Two listings whose domain and user join to the same text share one file, named after the listing
// that wrote first. The addresses are interleaved so that the other site's file is opened between
// two writes to the shared one.
TEST_F(AddressLogsTest, OneFilePerKeyWrittenThroughAtOnce) {
    AddressLogs logs(programFolder(), lock);
    const SiteRecord first = siteNamed("www.a.com/cms", gbkOf(u8"编辑"));
    // Domain and user join to the same key as another listing of the same site.
    const SiteRecord sameKey = siteNamed("www.a.com/cm", "s" + gbkOf(u8"编辑"));
    const SiteRecord other = siteNamed("b.org", "admin");
    logs.appendArticleAddress(first, "http://www.a.com/cms/1.html");
    logs.appendArticleAddress(other, "http://b.org/9.html");
    logs.appendArticleAddress(sameKey, "http://www.a.com/cms/2.html");

    // Before the run ends: a run killed now keeps every address.
    const auto written = files();
    // The b.org file was opened second but comes first here, because its name is shorter.
    ASSERT_EQ(written.size(), 2u);
    // Hyphens stand in the time as well, since a colon is among the characters replaced in file
    // names.
    const std::regex dated(R"( \d{4}-\d{2}-\d{2} \d{2}-\d{2}-\d{2}\.txt)");
    EXPECT_TRUE(std::regex_match(written[0].first.substr(std::string("b.org(admin)").size()), dated))
        << written[0].first;
    EXPECT_EQ(written[0].second, "http://b.org/9.html\r\n");
    const std::string firstPrefix = utf8Bytes(u8"www.a.com／cms(编辑)");
    // Must hold before the next line strips the prefix by its length. The slash of the domain
    // shows up as its full-width form, so it does not start a subfolder.
    ASSERT_EQ(written[1].first.substr(0, firstPrefix.size()), firstPrefix);
    EXPECT_TRUE(std::regex_match(written[1].first.substr(firstPrefix.size()), dated)) << written[1].first;
    EXPECT_EQ(written[1].second, "http://www.a.com/cms/1.html\r\nhttp://www.a.com/cms/2.html\r\n");
}

TEST_F(AddressLogsTest, ANewRunNeverEmptiesTheFileOfAnEarlierOne) {
    const SiteRecord site = siteNamed("a.com", "admin");
    for (const char* address : {"http://a.com/1.html", "http://a.com/2.html", "http://a.com/3.html"}) {
        // A new object per address plays the part of a separate run; they share the folder and the
        // lock but no open file.
        AddressLogs run(programFolder(), lock);
        run.appendArticleAddress(site, address);
        run.closeAddressLogs();
    }
    const auto written = files();
    ASSERT_EQ(written.size(), 3u);
    for (int run = 0; run < 3; ++run)
        EXPECT_EQ(written[run].second, "http://a.com/" + std::to_string(run + 1) + ".html\r\n");
    // Runs within the same second number their files.
    const std::string stem = written[0].first.substr(0, written[0].first.size() - 4);
    if (written[1].first.starts_with(stem + " ")) {
        EXPECT_EQ(written[1].first, stem + " (2).txt");
    }
}

TEST_F(AddressLogsTest, AFailedOpenIsTriedAgainAtTheNextAddress) {
    // A plain file occupying the folder's name makes the first open fail.
    std::ofstream(addressFolder()) << "a file where the folder belongs";
    AddressLogs logs(programFolder(), lock);
    const SiteRecord site = siteNamed("a.com", "admin");
    logs.appendArticleAddress(site, "http://a.com/lost.html");
    fs::remove(addressFolder());
    // The failure must not be remembered for the site: this address opens the file and the next
    // one goes on in it. The lost address is not written later.
    logs.appendArticleAddress(site, "http://a.com/2.html");
    logs.appendArticleAddress(site, "http://a.com/3.html");
    const auto written = files();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].second, "http://a.com/2.html\r\nhttp://a.com/3.html\r\n");
}

// After a failed write the site's first file keeps its whole lines only, and the next address
// opens a second file instead of continuing behind a possibly broken line.
TEST_F(AddressLogsTest, AFailedWriteGoesOnInAFileOfItsOwn) {
    AddressLogs logs(programFolder(), lock);
    const SiteRecord site = siteNamed("a.com", "admin");
    logs.appendArticleAddress(site, "http://a.com/1.html");
    {
        // The first line takes 21 bytes, so 24 leaves room for just three bytes of the 39-byte
        // line that follows. The write can therefore break off in the middle of a line, and the
        // first file must still end after its complete one.
        const FileSizeLimit limit(24);
        ASSERT_TRUE(limit.isSet());
        logs.appendArticleAddress(site, "http://a.com/lost-on-a-full-disk.html");
    }
    logs.appendArticleAddress(site, "http://a.com/3.html");
    const auto written = files();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].second, "http://a.com/1.html\r\n");
    EXPECT_EQ(written[1].second, "http://a.com/3.html\r\n");
}

// The 150 characters need 450 bytes in UTF-8, well beyond 255, so the user has to be shortened
// while the extension stays.
TEST_F(AddressLogsTest, AUserTooLongForAFileNameStillGetsItsFile) {
    std::string user;
    for (int i = 0; i < 150; ++i)
        user += gbkOf(u8"长");
    AddressLogs logs(programFolder(), lock);
    logs.appendArticleAddress(siteNamed("a.com", user), "http://a.com/1.html");
    const auto written = files();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_LE(written[0].first.size(), 255u);
    EXPECT_TRUE(written[0].first.ends_with(".txt"));
    EXPECT_EQ(written[0].second, "http://a.com/1.html\r\n");
}

// Eight threads append to two sites, so four of them compete for each file.
TEST_F(AddressLogsTest, SiteWorkersAppendWholeLines) {
    AddressLogs logs(programFolder(), lock);
    constexpr int kThreads = 8;
    constexpr int kEach = 50;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&logs, t] {
            const SiteRecord site = siteNamed(t % 2 == 0 ? "even.com" : "odd.com", "admin");
            for (int i = 0; i < kEach; ++i)
                logs.appendArticleAddress(site, "http://x/" + std::to_string(t) + "/" + std::to_string(i));
        });
    for (std::thread& worker : workers)
        worker.join();
    logs.closeAddressLogs();
    const auto written = files();
    ASSERT_EQ(written.size(), 2u);
    // Matching lines are counted and their lengths added up. If two threads mixed their text, some
    // bytes would fall outside the matches and the sum would be smaller than the file. Each file
    // should hold 4 threads x 50 = 200 lines.
    for (const auto& [name, bytes] : written) {
        const std::regex line(R"(http://x/\d/\d+\r\n)");
        std::size_t lines = 0;
        std::size_t lineBytes = 0;
        for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), line); it != std::sregex_iterator();
             ++it) {
            ++lines;
            lineBytes += it->length();
        }
        EXPECT_EQ(lines, std::size_t{kThreads / 2 * kEach}) << name;
        EXPECT_EQ(lineBytes, bytes.size()) << name;
    }
}

// ---- looking articles up ----

std::string freshHost() {
    // The count runs on through the whole process, so sites get distinct hosts unless a test
    // passes one itself.
    static std::atomic<int> made{0};
    return "addresses" + std::to_string(++made) + ".test";
}

// Runs each lookup test once per access method; GetParam() is handed to the login and to the
// lookups alike.
class ArticleLookupTest : public ::testing::TestWithParam<AccessMethod> {
protected:
    // The stub has to be running before addSite, which puts its port into the host entries.
    void SetUp() override { cms.start(); }

    // A site of its own host name, or on the host of an earlier site below another folder.
    int addSite(CmsSiteSetup setup, const std::string& host = freshHost()) {
        setup.host = host;
        // Points the invented host at the local stub without any DNS. The list goes in whole each
        // time, with the hosts of the sites added before.
        hosts.push_back(host + ":" + std::to_string(cms.port()) + ":127.0.0.1");
        setTestHostResolution(hosts);
        // Copied before the setup is moved away. loggedIn reads this vector by site number, so its
        // order must match the numbers that cms.addSite returns.
        setups.push_back(setup);
        return cms.addSite(std::move(setup));
    }
    // Gives back a record with a live session for category 1. Faults must be set after this call,
    // because the login itself needs proper replies.
    SiteRecord loggedIn(int site) {
        SiteRecord record = makeSiteRecord();
        record.domain = cms.domain(site);
        record.encoding = setups.at(site).encoding == CmsEncoding::Gbk ? 1 : 0;
        record.user = "admin";
        record.password = "secret";
        record.articleCategoryId = 1;
        EXPECT_TRUE(adminLogin(record, GetParam(), loginFailureRecordPath(folder.path().string())));
        return record;
    }
    std::string addressOf(int site, int id) const {
        return "http://" + cms.domain(site) + "/index.php?s=index/show/index&id=" + std::to_string(id);
    }

    TemporaryFolder folder;
    StubCms cms;
    std::vector<CmsSiteSetup> setups;
    std::vector<std::string> hosts;
};

// The search wants the title somewhere inside an item's title, with the same letter case, and
// takes the first hit in the list. The posted check wants the whole title, so a shorter one or one
// with a trailing space does not count.
TEST_P(ArticleLookupTest, FindsTheFirstItemHoldingTheTitle) {
    for (const CmsEncoding encoding : {CmsEncoding::Utf8, CmsEncoding::Gbk}) {
        CmsSiteSetup setup;
        setup.encoding = encoding;
        const int site = addSite(setup);
        cms.addContent(site, 2, utf8Bytes(u8"深圳新闻 in another category"));
        cms.addContent(site, 1, utf8Bytes(u8"深圳NEWS"));
        // Wins although the next item matches exactly, because it comes earlier and contains the
        // title; the "NEWS" item before it differs in case.
        const int first = cms.addContent(site, 1, utf8Bytes(u8"今日深圳news速递"));
        cms.addContent(site, 1, utf8Bytes(u8"深圳news"));
        SiteRecord record = loggedIn(site);

        EXPECT_EQ(findArticleAddress(record, GetParam(), gbkOf(u8"深圳news")), addressOf(site, first));
        // This title exists only in category 2, while the record looks in category 1.
        EXPECT_EQ(findArticleAddress(record, GetParam(), gbkOf(u8"深圳新闻")), std::nullopt);
        // Every title contains the empty text, so an empty search must be turned away, not
        // matched.
        EXPECT_EQ(findArticleAddress(record, GetParam(), ""), std::nullopt);
        EXPECT_TRUE(isArticlePosted(record, GetParam(), gbkOf(u8"深圳news")));
        EXPECT_FALSE(isArticlePosted(record, GetParam(), gbkOf(u8"深圳")));
        EXPECT_FALSE(isArticlePosted(record, GetParam(), gbkOf(u8"深圳news ")));
    }
}

// Host and title are the same for both sites and only the folder differs, so a lookup that dropped
// the folder would end up in the root site's list.
TEST_P(ArticleLookupTest, ASiteBelowAFolderIsLookedUpInItsOwnAdministration) {
    const std::string host = freshHost();
    const int root = addSite({}, host);
    CmsSiteSetup below;
    below.folder = "/cms/sub";
    const int site = addSite(below, host);
    cms.addContent(root, 1, "same title");
    const int own = cms.addContent(site, 1, "same title");
    SiteRecord record = loggedIn(site);

    EXPECT_EQ(findArticleAddress(record, GetParam(), "same title"), addressOf(site, own));
    const auto lookups = cms.requestsTo(site, "/admin/content/index/");
    ASSERT_EQ(lookups.size(), 1u);
    // One request for page 1 with an empty key: the title is not sent to the site but compared
    // with the list that comes back.
    EXPECT_EQ(lookups[0].target, "/cms/sub/index.php?s=/admin/content/index/cid/1&page=1&key=");
    EXPECT_TRUE(cms.requestsTo(root, "/admin/content/index/").empty());
}

// The search compares with the titles as they stand in the reply, so a slash is found as "\/" and
// escaped Chinese text is missed. The posted check takes the escapes into account and still
// demands the whole title.
TEST_P(ArticleLookupTest, EscapedTitlesCountAsPostedButAreNotFoundAsWritten) {
    CmsSiteSetup setup;
    setup.escapedContentTitles = true;
    const int site = addSite(setup);
    const int id = cms.addContent(site, 1, utf8Bytes(u8"他说\"好\" a/b"));
    SiteRecord record = loggedIn(site);

    EXPECT_EQ(findArticleAddress(record, GetParam(), gbkOf(u8"他说")), std::nullopt);
    EXPECT_EQ(findArticleAddress(record, GetParam(), "a\\/b"), addressOf(site, id));
    EXPECT_TRUE(isArticlePosted(record, GetParam(), gbkOf(u8"他说\"好\" a/b")));
    EXPECT_FALSE(isArticlePosted(record, GetParam(), gbkOf(u8"他说")));
}

TEST_P(ArticleLookupTest, AListThatCannotBeReadFindsNothing) {
    struct Case {
        const char* what;
        CmsFaults faults;
    };
    CmsFaults garbage;
    garbage.garbageReplies = -1;
    CmsFaults serverError;
    serverError.serverErrors = -1;
    CmsFaults dropped;
    dropped.droppedReplies = -1;
    const Case cases[] = {{"garbage", garbage}, {"server error", serverError}, {"dropped", dropped}};
    for (const Case& c : cases) {
        // A new site per case keeps the faults of one case away from the next.
        const int site = addSite({});
        cms.addContent(site, 1, "posted");
        SiteRecord record = loggedIn(site);
        // Set only now so that the login above still succeeds and just the list fails.
        cms.setFaults(site, c.faults);
        EXPECT_EQ(findArticleAddress(record, GetParam(), "posted"), std::nullopt) << c.what;
        EXPECT_FALSE(isArticlePosted(record, GetParam(), "posted")) << c.what;
    }
    // Logged out, the list is the login page.
    const int site = addSite({});
    cms.addContent(site, 1, "posted");
    SiteRecord record = makeSiteRecord();
    record.domain = cms.domain(site);
    record.articleCategoryId = 1;
    EXPECT_FALSE(isArticlePosted(record, GetParam(), "posted"));
}

TEST_P(ArticleLookupTest, TheFoundAddressGoesIntoTheSitesFile) {
    const int site = addSite({});
    const int id = cms.addContent(site, 1, "posted");
    SiteRecord record = loggedIn(site);
    RunLock lock(false);
    AddressLogs logs(folder.path().string(), lock);
    lookupArticleUrl(record, GetParam(), "posted", logs);
    // A title that is not found must add nothing, not even an empty line.
    lookupArticleUrl(record, GetParam(), "never posted", logs);
    logs.closeAddressLogs();

    const fs::path addresses = folder.path() / utf8Of(GBK("文章地址"));
    ASSERT_TRUE(fs::is_directory(addresses));
    // Opens the first entry of the folder, which is enough because both lookups belong to the same
    // site.
    std::ifstream file(fs::directory_iterator(addresses)->path(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), addressOf(site, id) + "\r\n");
}

// The names become part of the test names and must differ. Any value other than 0 is called
// RequestObject, so a third method needs a name of its own here.
INSTANTIATE_TEST_SUITE_P(BothAccessMethods, ArticleLookupTest, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "WorkerThread" : "RequestObject"; });

} // namespace
