#include "http/wininet_engine.h"

#include "http_test_support.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kAgent =
    "Mozilla/5.0 (Windows NT 6.1) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/30.0.1599.101 Safari/537.36";
constexpr const char* kAcceptLine =
    "Accept: image/gif, image/bmp, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*\r\n";

class WorkerThreadBytes : public ::testing::Test {
protected:
    std::string agentLine() const { return std::string("User-Agent: ") + kAgent + "\r\n"; }

    RawEchoServer echo;
};

TEST_F(WorkerThreadBytes, PlainGetAddsTheDefaultLinesBehindTheCallersText) {
    const std::string url = echo.url("/page?id=1");
    std::string rawHeaders;
    std::string cookies = "untouched";
    const std::string body =
        requestOnWorkerThread(url, 0, {}, "\r\n\r\n\r\nReferer: " + url, {}, {}, 0, &rawHeaders, &cookies);
    EXPECT_EQ(echo.lastRequest(), echo.head("GET /page?id=1 HTTP/1.1") + agentLine() + "Referer: " + url +
                                      "\r\n" + kAcceptLine + "Accept-Language: zh-cn\r\n\r\n");
    EXPECT_EQ(body, echo.lastRequest());
    EXPECT_TRUE(rawHeaders.starts_with("HTTP/1.1 200 OK\r\n"));
    EXPECT_EQ(cookies, "");
}

TEST_F(WorkerThreadBytes, CallersLinesKeepTheDefaultsOut) {
    requestOnWorkerThread(echo.url("/"), 0, {}, "Accept-Language: en\r\nReferer: -1");
    EXPECT_EQ(echo.lastRequest(), echo.head("GET / HTTP/1.1") + agentLine() + "Accept-Language: en\r\n\r\n");

    requestOnWorkerThread(echo.url("/"), 0, {}, "User-Agent:  Own Agent/2 \r\nAccept: */*");
    EXPECT_EQ(echo.lastRequest(), echo.head("GET / HTTP/1.1") +
                                      "User-Agent:  Own Agent/2 \r\nAccept: */*\r\n" +
                                      "Referer: " + echo.url("/") + "\r\nAccept-Language: zh-cn\r\n\r\n");
}

TEST_F(WorkerThreadBytes, PostSendsItsFormLinesAndACookieTextLast) {
    requestOnWorkerThread(echo.url("/post"), 1, {}, "Referer: -1", "a=1&b=2", "sid=9");
    EXPECT_EQ(echo.lastRequest(),
              echo.head("POST /post HTTP/1.1") + agentLine() + kAcceptLine +
                  "Accept-Language: zh-cn\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                  "Cookie: sid=9\r\nContent-Length: 7\r\n\r\na=1&b=2");

    requestOnWorkerThread(echo.url("/post"), 1, {}, "Referer: -1");
    EXPECT_EQ(echo.lastRequest(), echo.head("POST /post HTTP/1.1") + agentLine() + kAcceptLine +
                                      "Accept-Language: zh-cn\r\n\r\n");
}

TEST_F(WorkerThreadBytes, UrlWithoutSchemeOrPathStillReachesItsHost) {
    const std::string authority = "127.0.0.1:" + std::to_string(echo.port());
    requestOnWorkerThread(authority + "/noscheme", 0, {}, "Referer: -1");
    EXPECT_TRUE(echo.lastRequest().starts_with("GET /noscheme HTTP/1.1\r\n"));
    requestOnWorkerThread("http://" + authority + "?q=1", 0, {}, "Referer: -1");
    EXPECT_TRUE(echo.lastRequest().starts_with(echo.head("GET /?q=1 HTTP/1.1")));
}

TEST_F(WorkerThreadBytes, BlankUrlSendsNothing) {
    std::string rawHeaders = "untouched";
    EXPECT_EQ(requestOnWorkerThread("  ", 0, {}, {}, {}, {}, 0, &rawHeaders), "");
    EXPECT_EQ(rawHeaders, "untouched");
    EXPECT_TRUE(echo.requests().empty());
}

TEST_F(WorkerThreadBytes, LineBreaksInTheCookieOrUrlSendNothing) {
    std::string rawHeaders = "untouched";
    EXPECT_EQ(requestOnWorkerThread(echo.url("/"), 0, {}, {}, {}, "a=1\r\nX-Injected: 1", 0, &rawHeaders),
              "");
    EXPECT_EQ(rawHeaders, "");
    EXPECT_EQ(requestOnWorkerThread(echo.url("/\nX-Injected: 1")), "");
    EXPECT_EQ(requestOnWorkerThread(echo.url("/"), 0, {}, "X-Value: a\nX-Injected: 1"), "");
    EXPECT_TRUE(echo.requests().empty());
}

TEST_F(WorkerThreadBytes, ConnectionsArePooledAcrossRequests) {
    for (int i = 0; i < 3; ++i)
        requestOnWorkerThread(echo.url("/"));
    EXPECT_EQ(echo.requests().size(), 3u);
    EXPECT_EQ(echo.connectionCount(), 1);
}

TEST_F(WorkerThreadBytes, ProxyCarriesTheRequest) {
    const std::string target = "http://site-z.test/page";
    requestOnWorkerThread(target, 0, "127.0.0.1:" + std::to_string(echo.port()), "Referer: -1");
    EXPECT_TRUE(echo.lastRequest().starts_with("GET " + target + " HTTP/1.1\r\n")) << echo.lastRequest();
}

class WorkerThreadSite : public SiteTest {};

TEST_F(WorkerThreadSite, CookiesAreKeptForTheProcessByHost) {
    std::string cookies;
    EXPECT_EQ(requestOnWorkerThread(named(hostA, "/login"), 1, {}, {}, "u=1", {}, 0, nullptr, &cookies),
              "login ok");
    EXPECT_EQ(cookies, "session=abc123;user=admin;");
    EXPECT_EQ(requestOnWorkerThread(named(hostA, "/admin")), "welcome admin");
    EXPECT_EQ(requestOnWorkerThread(named(hostB, "/admin")), "login required");
    // A cookie text replaces the kept cookies for that request.
    EXPECT_EQ(requestOnWorkerThread(named(hostA, "/show-cookie"), 0, {}, {}, {}, "mine=1"), "cookie=mine=1");
}

TEST_F(WorkerThreadSite, RepliesWithACookieTextLeaveTheStoreAlone) {
    requestOnWorkerThread(named(hostB, "/set-host-cookie"), 0, {}, {}, {}, "given=1");
    EXPECT_EQ(requestOnWorkerThread(named(hostB, "/show-cookie")), "cookie=");
}

TEST_F(WorkerThreadSite, RedirectsAreFollowedUnlessRefused) {
    std::string rawHeaders;
    EXPECT_EQ(requestOnWorkerThread(site.url("/redirect"), 0, {}, {}, {}, {}, 0, &rawHeaders, nullptr, true),
              "moved");
    EXPECT_TRUE(rawHeaders.starts_with("HTTP/1.1 302 Found\r\n"));
    EXPECT_NE(rawHeaders.find("Location: /show-cookie\r\n"), std::string::npos);
    EXPECT_EQ(requestOnWorkerThread(site.url("/redirect"), 0, {}, {}, {}, "a=1"), "cookie=a=1");
}

TEST_F(WorkerThreadSite, CallerCookiesStayWithTheHostTheyWereGivenFor) {
    for (const std::string& target : {hostA, hostB}) {
        const std::string url = named(hostA, "/redirect-to/" + target + "/show-cookie");
        const std::string expected = target == hostA ? "cookie=a=1" : "cookie=";
        EXPECT_EQ(requestOnWorkerThread(url, 0, {}, {}, {}, "a=1"), expected) << target;
        EXPECT_EQ(requestOnWorkerThread(url, 0, {}, "Cookie: a=1"), expected) << target;
    }
}

TEST_F(WorkerThreadSite, AReplyThatTricklesEndsWithinTheTimeOuts) {
    // A byte every 200 ms keeps the one-second idle limit from ever passing.
    EXPECT_EQ(requestOnWorkerThread(site.url("/trickle/200"), 0, {}, {}, {}, {}, 1), "");
}

TEST_F(WorkerThreadSite, HttpsGoesToThePortTheUrlNames) {
    std::string upperScheme = secureSite.url("/bytes/4");
    upperScheme.replace(0, 5, "HTTPS");
    EXPECT_EQ(requestOnWorkerThread(upperScheme), "xxxx");
}

TEST_F(WorkerThreadSite, ErrorPagesComeBackAndBrokenRepliesDoNot) {
    EXPECT_EQ(requestOnWorkerThread(site.url("/missing")), "not here");
    EXPECT_EQ(requestOnWorkerThread(site.url("/broken")), "server fault");
    EXPECT_EQ(requestOnWorkerThread(site.url("/zero")), std::string("before\0after", 12));

    std::string rawHeaders = "untouched";
    std::string cookies = "untouched";
    EXPECT_EQ(requestOnWorkerThread(site.url("/stall"), 0, {}, {}, {}, {}, 1, &rawHeaders, &cookies), "");
    EXPECT_EQ(rawHeaders, "");
    EXPECT_EQ(cookies, "");
    EXPECT_EQ(requestOnWorkerThread(site.url("/cut")), "");
    EXPECT_EQ(requestOnWorkerThread(site.url("/slow-head/30000"), 0, {}, {}, {}, {}, 1), "");
    EXPECT_EQ(requestOnWorkerThread("http://127.0.0.1:" + std::to_string(closedPort()) + "/"), "");
}

TEST_F(WorkerThreadSite, CallerKeepsProcessingEventsWhileItWaits) {
    const CountingEventPump pump;
    EXPECT_EQ(requestOnWorkerThread(site.url("/slow-head/300")), "slow reply");
    EXPECT_GE(CountingEventPump::count(), 5);
}

TEST(WorkerTimeout, BelowOneSecondIsTheDefault) {
    EXPECT_EQ(workerTimeoutMs(0), 60000);
    EXPECT_EQ(workerTimeoutMs(-1), 60000);
    EXPECT_EQ(workerTimeoutMs(3), 3000);
}

} // namespace
