#include "http/winhttp_engine.h"

#include "http_test_support.h"

#include "platform/gbk_literal.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kDefaultLines =
    "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)\r\n"
    "Accept: text/html, application/xhtml+xml, */*\r\n"
    "Accept-Encoding: gbk, GB2312\r\n"
    "Accept-Language: zh-cn\r\n";

class WinHttpBytes : public ::testing::Test {
protected:
    std::string send(WinHttpApiCall call) {
        body = requestWithWinHttpApi(call);
        statusText = call.statusText;
        return echo.lastRequest();
    }
    WinHttpApiCall callTo(const std::string& path) const {
        WinHttpApiCall call;
        call.url = echo.url(path);
        return call;
    }
    RawEchoServer echo;
    std::string body;
    std::string statusText;
};

TEST_F(WinHttpBytes, GetAsTheFrontEndSendsIt) {
    WinHttpApiCall call = callTo("/p?q=1");
    call.headerText = "\r\n\r\n\r\nReferer: " + call.url;
    EXPECT_EQ(send(call), echo.head("GET /p?q=1 HTTP/1.1") + "Referer: " + call.url + "\r\n" + kDefaultLines +
                              "Cache-Control: no-cache\r\n\r\n");
    EXPECT_EQ(body, echo.lastRequest());
    EXPECT_EQ(statusText, "200 OK");
}

TEST_F(WinHttpBytes, PostGetsTheFormTypeAndAnEmptyPostStaysEmpty) {
    WinHttpApiCall call = callTo("/form");
    call.method = 1;
    call.headerText = "Referer: -1";
    call.postText = "a=1";
    EXPECT_EQ(send(call), echo.head("POST /form HTTP/1.1") + kDefaultLines +
                              "Content-Type: application/x-www-form-urlencoded\r\nCache-Control: no-cache\r\n"
                              "Content-Length: 3\r\n\r\na=1");
    call.postText.clear();
    EXPECT_EQ(send(call),
              echo.head("POST /form HTTP/1.1") + kDefaultLines +
                  "Content-Type: application/x-www-form-urlencoded\r\nCache-Control: no-cache\r\n\r\n");
}

TEST_F(WinHttpBytes, MethodTable) {
    const std::pair<int, const char*> methods[] = {{0, "GET"},     {2, "HEAD"},   {3, "PUT"},
                                                   {4, "OPTIONS"}, {5, "DELETE"}, {9, "GET"}};
    for (const auto& [number, name] : methods) {
        WinHttpApiCall call = callTo("/m");
        call.method = number;
        call.addDefaultHeaders = false;
        call.headerText = "Referer: -1";
        EXPECT_TRUE(send(call).starts_with(std::string(name) + " /m HTTP/1.1\r\n")) << number;
    }
    WinHttpApiCall call = callTo("/m");
    call.postText = "ignored";
    call.bodyBytes = "bytes";
    EXPECT_TRUE(send(call).ends_with("Content-Length: 5\r\n\r\nbytes"));
    EXPECT_TRUE(echo.lastRequest().starts_with("GET /m"));
}

TEST_F(WinHttpBytes, CallersLinesNamesAndConnectionLine) {
    WinHttpApiCall call = callTo("/");
    call.headerText =
        "x-requested-with: XMLHttpRequest\r\nAccept: */*\r\nConnection: keep-alive\r\nReferer: -1";
    std::string sent = send(call);
    EXPECT_NE(sent.find("\r\nX-Requested-With: XMLHttpRequest\r\nAccept: */*\r\n"), std::string::npos)
        << sent;
    EXPECT_EQ(sent.find("Connection"), std::string::npos) << sent;
    EXPECT_NE(sent.find("Accept-Language: zh-cn\r\n"), std::string::npos);
    EXPECT_EQ(sent.find("application/xhtml"), std::string::npos);

    call.headerText = "Connection: close";
    EXPECT_NE(send(call).find("Connection: close\r\n"), std::string::npos);
}

TEST_F(WinHttpBytes, CookieTextGoesLastWithOrWithoutItsName) {
    WinHttpApiCall call = callTo("/");
    call.headerText = "Referer: -1";
    call.addDefaultHeaders = false;
    call.cookie = "a=1";
    EXPECT_EQ(send(call), echo.head("GET / HTTP/1.1") + "Cookie: a=1\r\n\r\n");
    call.cookie = "Cookie: b=2";
    EXPECT_EQ(send(call), echo.head("GET / HTTP/1.1") + "Cookie: b=2\r\n\r\n");
}

TEST_F(WinHttpBytes, QueryRightBehindTheHostIsSent) {
    WinHttpApiCall call;
    call.url = "http://127.0.0.1:" + std::to_string(echo.port()) + "?x=1";
    call.headerText = "Referer: -1";
    EXPECT_TRUE(send(call).starts_with("GET /?x=1 HTTP/1.1\r\n"));
}

TEST_F(WinHttpBytes, NothingOutlivesACall) {
    send(callTo("/1"));
    send(callTo("/2"));
    EXPECT_EQ(echo.connectionCount(), 2);
}

TEST_F(WinHttpBytes, RefusedRequestsReportTheirStepAndSendNothing) {
    const std::pair<WinHttpApiCall, std::string> cases[] = {
        {[] {
             WinHttpApiCall call;
             call.url = "ftp://127.0.0.1/";
             return call;
         }(),
         GBK("701 解析URL地址失败!")},
        {[] {
             WinHttpApiCall call;
             call.url = "127.0.0.1/no-scheme";
             return call;
         }(),
         GBK("701 解析URL地址失败!")},
        {[] {
             WinHttpApiCall call;
             call.url = "http:///path";
             return call;
         }(),
         GBK("703 创建WinHttp连接失败!")},
        {[this] {
             WinHttpApiCall call = callTo("/");
             call.headerText = "X-Value: a\nX-Injected: 1";
             return call;
         }(),
         GBK("710 设置协议头失败!")},
        {[this] {
             WinHttpApiCall call = callTo("/");
             call.cookie = "a=1\r\nX-Injected: 1";
             return call;
         }(),
         GBK("710 设置协议头失败!")},
    };
    for (auto [call, expected] : cases) {
        call.rawHeaders = "untouched";
        EXPECT_EQ(requestWithWinHttpApi(call), "");
        EXPECT_EQ(call.statusText, expected) << call.url;
        EXPECT_EQ(call.rawHeaders, "untouched");
    }
    EXPECT_TRUE(echo.requests().empty());
}

class WinHttpSite : public SiteTest {
protected:
    std::string statusOf(const std::string& url, int timeoutSeconds = 0) {
        WinHttpApiCall call;
        call.url = url;
        call.timeoutSeconds = timeoutSeconds;
        call.location = "untouched";
        EXPECT_EQ(requestWithWinHttpApi(call), "") << url;
        EXPECT_EQ(call.location, "untouched");
        return call.statusText;
    }
};

TEST_F(WinHttpSite, FailuresAfterTheRequestAreNumberedToo) {
    EXPECT_EQ(statusOf("http://127.0.0.1:" + std::to_string(closedPort()) + "/"), GBK("711 发送请求失败!"));
    EXPECT_EQ(statusOf(site.url("/slow-head/30000"), 1), GBK("712 服务器未响应!"));
    EXPECT_EQ(statusOf(site.url("/stall"), 1), GBK("713 读取数据失败!"));
    EXPECT_EQ(statusOf(site.url("/cut")), GBK("713 读取数据失败!"));
}

TEST_F(WinHttpSite, ReplyCookiesAreCollectedAndMerged) {
    WinHttpApiCall call;
    call.url = site.url("/login");
    call.method = 1;
    call.postText = "u=1";
    EXPECT_EQ(requestWithWinHttpApi(call), "login ok");
    EXPECT_EQ(call.collectedCookies, "session=abc123; user=admin");

    call.cookie = "old=1; user=guest";
    requestWithWinHttpApi(call);
    EXPECT_EQ(call.collectedCookies, "session=abc123; user=admin; old=1");
    call.mergeReplyCookies = false;
    requestWithWinHttpApi(call);
    EXPECT_EQ(call.collectedCookies, "session=abc123; user=admin");
}

TEST_F(WinHttpSite, RedirectLocationAndStatus) {
    WinHttpApiCall call;
    call.url = site.url("/redirect");
    call.noRedirect = true;
    EXPECT_EQ(requestWithWinHttpApi(call), "moved");
    EXPECT_EQ(call.location, "/show-cookie");
    EXPECT_EQ(call.statusText, "302 Found");
    EXPECT_EQ(call.collectedCookies, "hop=1");

    call.noRedirect = false;
    EXPECT_EQ(requestWithWinHttpApi(call), "cookie=");
    EXPECT_EQ(call.statusText, "200 OK");
    // With a cookie text the cookies a redirect sets go along to its target.
    call.cookie = "a=1";
    EXPECT_EQ(requestWithWinHttpApi(call), "cookie=hop=1; a=1");
}

TEST_F(WinHttpSite, CallerCookiesStayWithTheHostTheyWereGivenFor) {
    for (const std::string& target : {hostA, hostB}) {
        const std::string expected = target == hostA ? "cookie=a=1" : "cookie=";
        WinHttpApiCall call;
        call.url = named(hostA, "/redirect-to/" + target + "/show-cookie");
        call.cookie = "a=1";
        EXPECT_EQ(requestWithWinHttpApi(call), expected) << target;
        call.cookie.clear();
        call.headerText = "Cookie: a=1";
        EXPECT_EQ(requestWithWinHttpApi(call), expected) << target;
    }
}

TEST_F(WinHttpSite, AReplyThatTricklesFailsAsAStallDoes) {
    // A byte every 200 ms keeps the one-second idle limit from ever passing.
    WinHttpApiCall call;
    call.url = site.url("/trickle/200");
    call.timeoutSeconds = 1;
    EXPECT_EQ(requestWithWinHttpApi(call), "");
    EXPECT_EQ(call.statusText, GBK("713 读取数据失败!"));
}

TEST_F(WinHttpSite, ErrorPagesAndHttpsOnItsPort) {
    WinHttpApiCall call;
    call.url = site.url("/missing");
    EXPECT_EQ(requestWithWinHttpApi(call), "not here");
    EXPECT_EQ(call.statusText, "404 Not Found");
    call.url = secureSite.url("/bytes/3");
    EXPECT_EQ(requestWithWinHttpApi(call), "xxx");
}

TEST_F(WinHttpSite, WaitingProcessesWindowEvents) {
    const CountingEventPump pump;
    WinHttpApiCall call;
    call.url = site.url("/slow-head/300");
    EXPECT_EQ(requestWithWinHttpApi(call), "slow reply");
    EXPECT_GE(CountingEventPump::count(), 5);
}

} // namespace
