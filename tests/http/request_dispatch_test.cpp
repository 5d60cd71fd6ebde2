#include "http/http_session.h"

#include "http_test_support.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kAgent =
    "Mozilla/5.0 (Windows NT 6.1) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/30.0.1599.101 Safari/537.36";
constexpr const char* kWorkerAccept = "Accept: image/gif, image/bmp, image/x-xbitmap";
constexpr const char* kWinHttpEncoding = "Accept-Encoding: gbk, GB2312";
constexpr const char* kObjectType = "Content-Type: application/x-www-form-urlencoded";

class DispatchBytes : public ::testing::Test {
protected:
    RawEchoServer echo;
    HttpSession session;
};

TEST_F(DispatchBytes, AccessMethodChoosesTheEngine) {
    struct Case {
        AccessMethod method;
        const char* shows;
        const char* lacks;
    };
    const Case cases[] = {{0, kWorkerAccept, kWinHttpEncoding}, {-1, kWorkerAccept, kWinHttpEncoding},
                          {3, kWorkerAccept, kWinHttpEncoding}, {99, kWorkerAccept, kObjectType},
                          {1, kObjectType, kWorkerAccept},      {2, kWinHttpEncoding, kWorkerAccept}};
    for (const Case& c : cases) {
        const std::string reply = session.request(c.method, echo.url("/which"));
        EXPECT_NE(reply.find(c.shows), std::string::npos) << c.method << "\n" << reply;
        EXPECT_EQ(reply.find(c.lacks), std::string::npos) << c.method << "\n" << reply;
    }
}

TEST_F(DispatchBytes, WorkerEngineGetsTheFrontEndsHeaderText) {
    const std::string url = echo.url("/page?id=2");
    session.request(0, url + "#part");
    const std::string tail =
        std::string("\r\nAccept: image/gif, image/bmp, image/x-xbitmap, image/jpeg, image/pjpeg, "
                    "application/x-shockwave-flash, application/vnd.ms-excel, "
                    "application/vnd.ms-powerpoint, application/msword, */*\r\n"
                    "Accept-Language: zh-cn\r\n\r\n");
    EXPECT_EQ(echo.lastRequest(),
              echo.head("GET /page?id=2 HTTP/1.1") + "User-Agent: " + kAgent + "\r\nReferer: " + url + tail);

    session.request(0, url, {.contentType = "text/x", .userAgent = "Agent/3"});
    EXPECT_EQ(echo.lastRequest(), echo.head("GET /page?id=2 HTTP/1.1") +
                                      "Content-Type: text/x\r\nUser-Agent: Agent/3\r\nReferer: " + url +
                                      tail);
}

TEST_F(DispatchBytes, BodiesMakeAPostAndBytesWin) {
    session.request(0, echo.url("/form"), {.postText = "a=1"});
    EXPECT_TRUE(echo.lastRequest().starts_with("POST /form HTTP/1.1\r\n"));
    EXPECT_TRUE(echo.lastRequest().ends_with("\r\n\r\na=1"));
    for (AccessMethod method : {0, 1, 2}) {
        session.request(method, echo.url("/form"), {.postText = "a=1", .postBytes = "bytes"});
        EXPECT_TRUE(echo.lastRequest().ends_with("Content-Length: 5\r\n\r\nbytes")) << method;
    }
}

TEST_F(DispatchBytes, ForwardedForBlockIsSentByEveryEngine) {
    for (AccessMethod method : {0, 1, 2}) {
        const std::string reply =
            session.request(method, echo.url("/"), {.referer = "http://from.test/", .fakeClientIp = true});
        const std::size_t forwarded = reply.find("\r\nX-Forward-For: ");
        EXPECT_NE(forwarded, std::string::npos) << method << reply;
        EXPECT_NE(reply.find("\r\nX-Forwarded-For: "), std::string::npos) << method;
        EXPECT_NE(reply.find("\r\nREMOTE_ADDR: "), std::string::npos) << method;
        EXPECT_NE(reply.find("\r\nReferer: http://from.test/\r\n"), std::string::npos) << method;
    }
}

TEST_F(DispatchBytes, EmptyUrlsAndLineBreaksSendNothing) {
    for (AccessMethod method : {0, 1, 2}) {
        EXPECT_EQ(session.request(method, ""), "") << method;
        EXPECT_EQ(session.request(method, "#top"), "") << method;
        EXPECT_EQ(session.request(method, echo.url("/"), {.referer = "http://a/\r\nX-Injected: 1"}), "")
            << method;
        EXPECT_EQ(session.request(method, echo.url("/"), {.cookie = "a=1\r\nX-Injected: 1"}), "") << method;
        EXPECT_EQ(session.request(method, echo.url("/"), {.contentType = "a\r\nX-Injected: 1"}), "")
            << method;
        EXPECT_EQ(session.request(method, echo.url("/"), {.userAgent = "a\nX-Injected: 1"}), "") << method;
        EXPECT_EQ(session.request(method, echo.url("/"), {.extraHeaders = "X-A: a\nX-Injected: 1"}), "")
            << method;
    }
    EXPECT_TRUE(echo.requests().empty());
}

TEST_F(DispatchBytes, OutsideServiceCallsGoThroughTheWorkerEngine) {
    const std::string reply = HttpSession().requestViaApi(
        echo.url("/api"), {.postText = "{}", .headerText = "Content-Type: application/json"});
    EXPECT_TRUE(reply.starts_with("POST /api HTTP/1.1\r\n"));
    EXPECT_NE(reply.find("\r\nContent-Type: application/json\r\n"), std::string::npos);
    EXPECT_NE(reply.find(kWorkerAccept), std::string::npos);
}

TEST_F(DispatchBytes, OutsideServiceCallsTellTheReplysStatus) {
    for (const bool winHttp : {false, true}) {
        ApiRequestOptions options{.postText = "a=1", .useWinHttpApi = winHttp};
        HttpSession().requestViaApi(echo.url("/api"), options);
        EXPECT_EQ(options.status, 200) << winHttp;
        options.referer = "http://a/\r\nX-Injected: 1";
        HttpSession().requestViaApi(echo.url("/api"), options);
        EXPECT_EQ(options.status, 0) << "nothing was sent, so no status is left over";
    }
}

TEST_F(DispatchBytes, NothingSecretIsWrittenOut) {
    const std::string proxy = "127.0.0.1:" + std::to_string(echo.port()) + ",user,proxysecret";
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    for (AccessMethod method : {0, 1, 2})
        session.request(
            method, "http://site-z.test/login",
            {.postText = "password=formsecret", .proxy = proxy, .cookie = "session=cookiesecret"});
    const std::string written =
        ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(written, "");
    EXPECT_NE(echo.lastRequest().find("formsecret"), std::string::npos);
}

class DispatchSite : public SiteTest {
protected:
    HttpRequestOptions login() const {
        return {.postText = "u=1",
                .charsetMode = 1,
                .referer = "http://from.test/",
                .extraHeaders = "X-Requested-With: XMLHttpRequest"};
    }

    HttpSession session;
};

TEST_F(DispatchSite, EachEngineKeepsItsCookiesWhereItShould) {
    // Worker engine: for the whole process by host; a reset does not drop them.
    EXPECT_EQ(session.request(0, named(hostA, "/login"), login()), "login ok");
    EXPECT_EQ(session.request(0, named(hostA, "/admin")), "welcome admin");
    session.reset();
    EXPECT_EQ(session.request(0, named(hostA, "/admin")), "welcome admin");
    EXPECT_EQ(HttpSession().request(0, named(hostA, "/admin")), "welcome admin");
    EXPECT_EQ(session.request(0, named(hostB, "/admin")), "login required");
    EXPECT_EQ(session.request(1, named(hostA, "/admin")), "login required");

    // Request object: in the object; a reset drops them.
    EXPECT_EQ(session.request(1, named(hostB, "/login"), login()), "login ok");
    EXPECT_EQ(session.request(1, named(hostB, "/admin")), "welcome admin");
    EXPECT_EQ(session.request(0, named(hostB, "/admin")), "login required");
    session.reset();
    EXPECT_EQ(session.request(1, named(hostB, "/admin")), "login required");

    // WinHTTP engine: nothing outlives a call.
    EXPECT_EQ(session.request(2, site.url("/login"), login()), "login ok");
    EXPECT_EQ(session.request(2, site.url("/admin")), "login required");
}

TEST_F(DispatchSite, CharsetDetectionFromTheReplyHeaders) {
    struct Case {
        const char* path;
        CharsetMode given;
        CharsetMode after;
        std::string text;
    };
    const Case cases[] = {
        {"/charset/header-utf8", 0, 2, sampleGbk()},
        {"/charset/header-quoted", 0, 2, sampleGbk()},
        {"/charset/header-apostrophes", 0, 2, sampleGbk()},
        {"/charset/header-utf8-no-hyphen", 0, 0, sampleGbk()},
        {"/charset/header-spaced", 0, 0, sampleGbk()},
        {"/charset/header-gbk", 0, 0, sampleGbk()},
        {"/charset/header-utf8", 1, 1, sampleUtf8()},
        {"/charset/header-utf8", 2, 2, sampleGbk()},
        {"/charset/meta-utf8", 0, 0, metaCharsetPage("utf-8", sampleGbk())},
        {"/charset/meta-gbk", 0, 0, metaCharsetPage("gbk", sampleGbk())},
        {"/charset/meta-utf8", 1, 1, metaCharsetPage("utf-8", sampleUtf8())},
    };
    for (AccessMethod method : {0, 1, 2}) {
        for (const Case& c : cases) {
            HttpRequestOptions options{.charsetMode = c.given};
            EXPECT_EQ(session.request(method, site.url(c.path), options), c.text) << method << c.path;
            EXPECT_EQ(options.charsetMode, c.after) << method << c.path;
        }
    }
}

TEST_F(DispatchSite, RepliesAreUnpackedAndEndAtAZeroByte) {
    for (AccessMethod method : {0, 1, 2}) {
        for (CharsetMode mode : {-1, 1})
            EXPECT_EQ(session.request(method, site.url("/zero"), {.charsetMode = mode}), "before")
                << method << " " << mode;
        for (const char* path : {"/gzip", "/gzip-plain"})
            EXPECT_EQ(session.request(method, site.url(path)), kPackedText) << method << path;
        EXPECT_EQ(session.request(method, site.url("/broken")), "server fault") << method;
    }
}

TEST_F(DispatchSite, BrokenRepliesAreEmptyInEveryEngine) {
    for (AccessMethod method : {0, 1, 2}) {
        EXPECT_EQ(session.request(method, site.url("/stall"), {.timeoutSeconds = 1}), "") << method;
        EXPECT_EQ(session.request(method, site.url("/cut")), "") << method;
        EXPECT_EQ(session.request(method, "http://127.0.0.1:" + std::to_string(closedPort()) + "/"), "")
            << method;
    }
}

} // namespace
