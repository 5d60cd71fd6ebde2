#include "publishing/admin_login.h"
#include "sites/session_site.h"

#include "foundation/files/file_bytes.h"
#include "http/http_transfer.h"
#include "platform/code_page.h"
#include "platform/gbk_literal.h"
#include "publishing/cms_admin.h"
#include "publishing/failure_record.h"
#include "stubs/stub_cms.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

std::string gbkOf(std::u8string_view utf8) {
    return transcode(utf8Bytes(utf8), Charset::Utf8, Charset::Gbk);
}

SiteRecord siteOf(const StubCms& cms, int site, const CmsSiteSetup& setup) {
    SiteRecord record = makeSiteRecord();
    record.domain = cms.domain(site);
    record.encoding = setup.encoding == CmsEncoding::Gbk ? 1 : 0;
    record.user = transcode(setup.user, Charset::Utf8, Charset::Gbk);
    record.password = transcode(setup.password, Charset::Utf8, Charset::Gbk);
    return record;
}

// Each test logs in under host names of its own, so the process-wide cookies of the worker-thread engine
// that one test leaves never reach another.
std::string freshHost() {
    static std::atomic<int> made{0};
    return "cms" + std::to_string(++made) + ".test";
}

class AdminLoginTest : public ::testing::TestWithParam<AccessMethod> {
protected:
    // A site of its own, reached by a host name of its own.
    int addSite(CmsSiteSetup setup = {}) {
        setup.host = freshHost();
        hosts.push_back(setup.host + ":" + std::to_string(cms.port()) + ":127.0.0.1");
        setTestHostResolution(hosts);
        setups.push_back(setup);
        return cms.addSite(std::move(setup));
    }
    SiteRecord record(int site) { return siteOf(cms, site, setups.at(site)); }
    bool login(SiteRecord& site) { return adminLogin(site, GetParam(), failurePath); }
    std::string failureRecord() const { return readFileBytes(failurePath).value_or("(none)"); }
    // The category page, fetched with the session's cookie.
    std::string categoryPage(SiteRecord& site) {
        HttpRequestOptions options;
        options.charsetMode = kCharsetUtf8;
        return site.session.get().request(GetParam(), cmsAddress(site, CmsAction::CategoryList), options);
    }

    void SetUp() override { cms.start(); }

    TemporaryFolder folder;
    std::string failurePath = loginFailureRecordPath(folder.path().string());
    StubCms cms;
    std::vector<CmsSiteSetup> setups;
    std::vector<std::string> hosts;
};

TEST_P(AdminLoginTest, AcceptedLoginKeepsTheCookieForLaterRequests) {
    struct Case {
        const char* what;
        CmsEncoding encoding;
        std::string folder;
        std::u8string user;
    };
    const Case cases[] = {
        {"UTF-8 site", CmsEncoding::Utf8, "", u8"admin"},
        {"GBK site with a Chinese user", CmsEncoding::Gbk, "", u8"管理员"},
        {"UTF-8 site below a folder", CmsEncoding::Utf8, "/cms/sub", u8"编辑"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CmsSiteSetup setup;
        setup.encoding = c.encoding;
        setup.folder = c.folder;
        setup.user = utf8Bytes(c.user);
        SiteRecord site = record(addSite(setup));
        const int index = static_cast<int>(setups.size()) - 1;

        EXPECT_EQ(categoryPage(site).find("layuitable"), std::string::npos)
            << "no cookie yet: the login page";
        ASSERT_TRUE(login(site));
        EXPECT_NE(categoryPage(site).find("layuitable"), std::string::npos);
        EXPECT_EQ(cms.loginCount(index), 1);
        EXPECT_EQ(failureRecord(), "(none)");

        const CmsRequest sent = cms.requestsTo(index, "dologin").at(0);
        EXPECT_EQ(sent.target, c.folder + "/index.php?s=/admin/index/dologin");
        EXPECT_EQ(sent.contentType, "application/x-www-form-urlencoded");
    }
}

TEST_P(AdminLoginTest, FormSendsEveryValueCharacterAsItself) {
    struct Case {
        CmsEncoding encoding;
        const char* chinese; // 中 in the site's encoding, percent-encoded
    };
    for (const Case& c : {Case{CmsEncoding::Utf8, "%E4%B8%AD"}, Case{CmsEncoding::Gbk, "%D6%D0"}}) {
        CmsSiteSetup setup;
        setup.encoding = c.encoding;
        setup.user = utf8Bytes(u8"a.b_c-d");
        setup.password = utf8Bytes(u8"p&q=r%26 s+中");
        const int index = addSite(setup);
        SiteRecord site = record(index);

        EXPECT_TRUE(login(site));
        EXPECT_EQ(cms.requestsTo(index, "dologin").at(0).body,
                  std::string("username=a.b_c-d&password=p%26q%3Dr%2526%20s%2B") + c.chinese);
    }
}

TEST_P(AdminLoginTest, SpelledOutSuccessCountsOnceDecoded) {
    for (const LoginSpelling spelling : {LoginSpelling::JsonEscaped, LoginSpelling::CharacterReferences}) {
        CmsSiteSetup setup;
        setup.faults.loginSpelling = spelling;
        SiteRecord site = record(addSite(setup));
        EXPECT_TRUE(login(site));
        EXPECT_NE(categoryPage(site).find("layuitable"), std::string::npos);
    }
}

TEST_P(AdminLoginTest, RefusalReplacesTheFailureRecordAndSuccessLeavesIt) {
    replaceFileAtomically(failurePath, "older failure");
    CmsSiteSetup setup;
    setup.encoding = CmsEncoding::Gbk;
    setup.faults.refusedLogins = 1;
    SiteRecord site = record(addSite(setup));

    EXPECT_FALSE(login(site));
    EXPECT_NE(failureRecord().find(gbkOf(u8"用户名或密码错误")), std::string::npos) << failureRecord();
    EXPECT_EQ(categoryPage(site).find("layuitable"), std::string::npos);

    const std::string refusal = failureRecord();
    EXPECT_TRUE(login(site));
    EXPECT_EQ(failureRecord(), refusal);
}

TEST_P(AdminLoginTest, WrongPasswordAndBrokenRepliesFail) {
    struct Case {
        const char* what;
        CmsFaults faults;
        std::string password = "secret";
    };
    CmsFaults dropped, garbage, serverError;
    dropped.droppedReplies = -1;
    garbage.garbageReplies = -1;
    garbage.garbageBytes = 10 << 20;
    serverError.serverErrors = -1;
    const Case cases[] = {
        {"wrong password", {}, "secreT"},
        {"dropped connection", dropped},
        {"10 MiB of garbage", garbage},
        {"500", serverError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CmsSiteSetup setup;
        setup.faults = c.faults;
        SiteRecord site = record(addSite(setup));
        site.password = c.password;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(login(site));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_NE(failureRecord(), "(none)");
    }
}

TEST_P(AdminLoginTest, SlowReplyWithinTheTimeOutsStillLogsIn) {
    CmsSiteSetup setup;
    setup.faults.delay = std::chrono::milliseconds(1500);
    SiteRecord site = record(addSite(setup));
    EXPECT_TRUE(login(site));
}

TEST_P(AdminLoginTest, NothingListeningGivesAnEmptyFailureRecord) {
    replaceFileAtomically(failurePath, "older failure");
    SiteRecord site = makeSiteRecord();
    site.domain = "127.0.0.1:1";
    site.user = "admin";
    EXPECT_FALSE(login(site));
    EXPECT_EQ(failureRecord(), "");
}

INSTANTIATE_TEST_SUITE_P(BothAccessMethods, AdminLoginTest, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "WorkerThread" : "RequestObject"; });

TEST(FailureRecord, ConcurrentWritersLeaveOneWholeRecord) {
    TemporaryFolder folder;
    const std::string path = (folder.path() / "record.htm").string();
    std::atomic<bool> done{false};
    std::atomic<int> mixed{0};
    std::thread reader([&] {
        while (!done) {
            const std::string bytes = readFileBytes(path).value_or("");
            if (!bytes.empty() && bytes.find_first_not_of(bytes[0]) != std::string::npos)
                ++mixed;
        }
    });
    std::vector<std::thread> writers;
    for (char fill = 'a'; fill < 'a' + 8; ++fill)
        writers.emplace_back([&path, fill] {
            for (int round = 0; round < 20; ++round)
                EXPECT_TRUE(replaceFailureRecord(path, std::string(200000, fill)));
        });
    for (std::thread& writer : writers)
        writer.join();
    done = true;
    reader.join();

    EXPECT_EQ(mixed, 0);
    EXPECT_EQ(readFileBytes(path).value_or("").size(), 200000u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1)
        << "no temporary left";
}

TEST(SessionSite, TakesTheFiveLoginFieldsAndNormalisesTheDomain) {
    const SiteRecord site = buildSessionSite({" https://www.example.com/cms/ ", "u", "p", 1, true});
    EXPECT_EQ(site.domain, "www.example.com/cms");
    EXPECT_EQ(site.user, "u");
    EXPECT_EQ(site.password, "p");
    EXPECT_EQ(site.encoding, 1);
    EXPECT_TRUE(site.https);
    EXPECT_EQ(cmsAddress(site, CmsAction::ContentList, 12),
              "https://www.example.com/cms/index.php?s=/admin/content/index/cid/12&page=1&key=");
    EXPECT_EQ(cmsAddress(site, CmsAction::DeleteCategory, 7),
              "https://www.example.com/cms/index.php?s=/admin/category/delcategory/ids/7");
}

} // namespace
