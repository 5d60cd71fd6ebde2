#include "http/http_session.h"

#include "http_test_support.h"

#include "platform/code_page.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr const char* kAgent =
    "Mozilla/5.0 (Windows NT 6.1) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/30.0.1599.101 Safari/537.36";

// The four numbers of a dotted address written without leading zeros, or nothing when it is not one.
std::vector<int> addressParts(const std::string& address) {
    std::vector<int> parts;
    std::size_t from = 0;
    while (from <= address.size()) {
        const std::size_t dot = std::min(address.find('.', from), address.size());
        const std::string part = address.substr(from, dot - from);
        if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string::npos ||
            (part.size() > 1 && part[0] == '0'))
            return {};
        parts.push_back(std::stoi(part));
        from = dot + 1;
    }
    return parts.size() == 4 ? parts : std::vector<int>();
}

TEST(HttpSessionObject, ForwardedForBlockNamesOneAddressThreeTimes) {
    const HttpSession session;
    for (int round = 0; round < 20; ++round) {
        const std::string text = session.makeForwardedForHeaders();
        const std::size_t end = text.find("\r\n");
        ASSERT_TRUE(text.starts_with("X-Forward-For: ")) << text;
        const std::string address = text.substr(15, end - 15);
        EXPECT_EQ(text, "X-Forward-For: " + address + "\r\nX-Forwarded-For: " + address +
                            "\r\nREMOTE_ADDR: " + address);
        const std::vector<int> parts = addressParts(address);
        ASSERT_EQ(parts.size(), 4u) << address;
        for (int part : parts)
            EXPECT_LE(part, 255) << address;
    }
}

TEST(HttpSessionObject, DecodeResponse) {
    for (CharsetMode mode : {-2, -1, 0, 1, 2, 3, 6, 9})
        EXPECT_EQ(decodeResponse("", mode), "") << mode;
    EXPECT_EQ(decodeResponse(utf8Bytes(u8"中文"), kCharsetUtf8), hexBytes("D6 D0 CE C4"));
    EXPECT_EQ(decodeResponse(hexBytes("D6 D0 CE C4"), 1), hexBytes("D6 D0 CE C4"));

    struct Case {
        std::string bytes;
        CharsetMode mode;
        std::string text;
    };
    const Case cases[] = {
        {hexBytes("EF BB BF") + utf8Bytes(u8"中文"), kCharsetDetect, hexBytes("D6 D0 CE C4")},
        {utf8Bytes(u8"中文"), kCharsetDetect, hexBytes("D6 D0 CE C4")},
        {hexBytes("D6 D0 CE C4"), kCharsetDetect, hexBytes("D6 D0 CE C4")},
        {hexBytes("A4 A4 A4 E5"), 5, hexBytes("D6 D0 CE C4")},
        {utf8Bytes(u8"中文"), -1, utf8Bytes(u8"中文")},
        {utf8Bytes(u8"中文"), 9, utf8Bytes(u8"中文")},
        {std::string("before\0after", 12), 1, "before"},
        {sampleGzip(), 1, kPackedText},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeResponse(c.bytes, c.mode), c.text) << c.mode << " " << toHex(c.bytes);
}

class RequestObjectBytes : public ::testing::Test {
protected:
    RawEchoServer echo;
    RawEchoServer cookieEcho{
        {"Set-Cookie: a=1; Path=/", "Set-Cookie: b=2", "X-Other: x;y", "Set-Cookie:c=3; Path=/"}};
    HttpSession session;
};

TEST_F(RequestObjectBytes, GetWithoutOptionsSetsRefererFormTypeAndAgent) {
    const std::string url = echo.url("/page");
    const std::string reply = session.requestText(url);
    EXPECT_EQ(echo.lastRequest(), echo.head("GET /page HTTP/1.1") + "Referer: " + url +
                                      "\r\nContent-Type: application/x-www-form-urlencoded\r\nUser-Agent: " +
                                      kAgent + "\r\n\r\n");
    EXPECT_EQ(reply, echo.lastRequest());
    EXPECT_EQ(session.status(), 200);
    EXPECT_EQ(session.statusText(), "OK");
}

TEST_F(RequestObjectBytes, UrlWithoutSchemeLosesItsFragmentButTheRefererKeepsIt) {
    const std::string bare = "127.0.0.1:" + std::to_string(echo.port()) + "/page#part";
    session.requestText("  " + bare + " ");
    EXPECT_TRUE(
        echo.lastRequest().starts_with(echo.head("GET /page HTTP/1.1") + "Referer: http://" + bare + "\r\n"))
        << echo.lastRequest();
}

TEST_F(RequestObjectBytes, ExtraLinesFollowTheHeaderLineRule) {
    session.requestText(echo.url("/"),
                        {.referer = "-1",
                         .userAgent = "Agent/1",
                         .extraHeaders = "content-type: text/plain\r\nX-A: b: c\r\nX-B:novalue\r\n"
                                         "X-C: \r\n: x\r\nX-D: d"});
    // Header names are matched in any case, so the lower-case line takes the place of the default type.
    EXPECT_EQ(echo.lastRequest(),
              echo.head("GET / HTTP/1.1") +
                  "content-type: text/plain\r\nUser-Agent: Agent/1\r\nX-A: b\r\nX-D: d\r\n\r\n");
}

TEST_F(RequestObjectBytes, CookieStoreIsSentUnlessTheCookieIsMinusOne) {
    session.setCookieStore("stored=1");
    session.requestText(echo.url("/"), {.referer = "-1"});
    EXPECT_NE(echo.lastRequest().find("\r\nCookie: stored=1\r\n"), std::string::npos) << echo.lastRequest();
    session.requestText(echo.url("/"), {.referer = "-1", .cookie = "given=2"});
    EXPECT_NE(echo.lastRequest().find("\r\nCookie: given=2\r\n"), std::string::npos);
    session.clearCookieStore();
    session.recreate();
    session.setCookieStore("stored=1");
    session.requestText(echo.url("/"), {.referer = "-1", .cookie = "-1"});
    EXPECT_EQ(echo.lastRequest().find("Cookie"), std::string::npos) << echo.lastRequest();
}

TEST_F(RequestObjectBytes, ReplyCookieReaders) {
    session.requestText(cookieEcho.url("/"));
    EXPECT_EQ(session.getSetCookieLines(),
              "Set-Cookie: a=1; Path=/\r\nSet-Cookie: b=2\r\nSet-Cookie:c=3; Path=/\r\n");
    EXPECT_EQ(session.getResponseCookies(), "a=1; Path=/; b=2; Set-Cookie:c=3; Path=/; ");
    EXPECT_EQ(session.getLastResponseCookies(), session.getResponseCookies());
    EXPECT_EQ(session.getResponseCookie("a"), "1");
    // A line without ";" runs on to the next ";" wherever it lies.
    EXPECT_EQ(session.getResponseCookie("b"), "2\r\nX-Other: x");
    EXPECT_EQ(session.getResponseCookie("c"), "3");
    EXPECT_EQ(session.getResponseCookie("d"), "");
}

TEST_F(RequestObjectBytes, KeepCookiesReplacesTheStore) {
    session.setCookieStore("old=1");
    session.requestText(cookieEcho.url("/"), {.keepCookies = true});
    EXPECT_EQ(session.setCookieStore(session.getLastResponseCookies()), session.getResponseCookies());
    session.reset();
    session.setCookieStore(session.getLastResponseCookies());
    session.requestText(echo.url("/"), {.referer = "-1"});
    EXPECT_NE(echo.lastRequest().find("\r\nCookie: a=1; Path=/; b=2; Set-Cookie:c=3; Path=/;\r\n"),
              std::string::npos)
        << echo.lastRequest();
}

TEST_F(RequestObjectBytes, TimeOutsFollowTheSecondsGiven) {
    const auto timeouts = [this] {
        const RequestTimeouts set = session.getRequestObject()->timeouts();
        return std::vector<int>{set.resolveMs, set.connectMs, set.sendMs, set.receiveMs};
    };
    session.requestText(echo.url("/"), {.timeoutSeconds = 2.5f});
    EXPECT_EQ(timeouts(), (std::vector<int>{1250, 1250, 2500, 2500}));
    session.requestText(echo.url("/"), {.timeoutSeconds = -1});
    EXPECT_EQ(timeouts(), (std::vector<int>{1250, 1250, 2500, 2500}));
    for (float seconds : {0.0f, 0.9f}) {
        session.requestText(echo.url("/"), {.timeoutSeconds = seconds});
        EXPECT_EQ(timeouts(), (std::vector<int>{10000, 10000, 60000, 120000})) << seconds;
    }
    session.requestBytes(echo.url("/"), {.timeoutSeconds = 3});
    EXPECT_EQ(timeouts(), (std::vector<int>{3000, 3000, 3000, 3000}));
    session.setTimeouts(500, 0, -1, 700);
    EXPECT_EQ(timeouts(), (std::vector<int>{500, 500, 500, 700}));
}

TEST_F(RequestObjectBytes, ProxyRule) {
    RawEchoServer proxy({}, true);
    const std::string proxyAddress = "127.0.0.1:" + std::to_string(proxy.port());
    const std::string target = "http://site-z.test/page";
    session.requestText(target, {.proxy = proxyAddress + ",user"});
    EXPECT_TRUE(proxy.lastRequest().starts_with("GET " + target + " HTTP/1.1\r\n")) << proxy.lastRequest();
    EXPECT_EQ(proxy.lastRequest().find("Proxy-Authorization"), std::string::npos);

    session.requestText(target, {.proxy = proxyAddress + ",user,secret"});
    EXPECT_NE(proxy.lastRequest().find("Proxy-Authorization: Basic dXNlcjpzZWNyZXQ=\r\n"), std::string::npos);
    // "-1" keeps the object's proxy, and so does requestBytes without a proxy.
    session.requestText(target + "2", {.proxy = "-1"});
    EXPECT_TRUE(proxy.lastRequest().starts_with("GET " + target + "2 HTTP/1.1\r\n"));
    session.requestBytes(target + "3");
    EXPECT_TRUE(proxy.lastRequest().starts_with("GET " + target + "3 HTTP/1.1\r\n"));
    // An empty proxy is the default setting: a direct connection.
    session.requestText(echo.url("/direct"));
    EXPECT_TRUE(echo.lastRequest().starts_with("GET /direct HTTP/1.1\r\n"));
    EXPECT_TRUE(proxy.lastRequest().starts_with("GET " + target + "3 HTTP/1.1\r\n"));
}

TEST_F(RequestObjectBytes, DesktopProxyStandsForTheBrowsersOne) {
    RawEchoServer proxy;
    {
        const ScopedEnvironment httpProxy("http_proxy", "http://127.0.0.1:" + std::to_string(proxy.port()));
        session.requestText("http://site-z.test/via", {.proxy = "IE"});
        EXPECT_TRUE(proxy.lastRequest().starts_with("GET http://site-z.test/via HTTP/1.1\r\n"));
    }
    const ScopedEnvironment noHttpProxy("http_proxy", "");
    const ScopedEnvironment noHttpsProxy("https_proxy", "");
    const ScopedEnvironment noUpperHttpsProxy("HTTPS_PROXY", "");
    session.requestText(echo.url("/direct"), {.proxy = "IE"});
    EXPECT_TRUE(echo.lastRequest().starts_with("GET /direct HTTP/1.1\r\n"));
}

class RequestObjectSite : public SiteTest {
protected:
    HttpSession session;
};

TEST_F(RequestObjectSite, LoginStaysWithTheObjectAndItsCopies) {
    HttpSession copy = session;
    EXPECT_EQ(copy.requestText(site.url("/login"), {.postText = "u=1"}), "login ok");
    EXPECT_EQ(session.requestText(site.url("/admin")), "welcome admin");
    EXPECT_EQ(copy.getRequestObject(), session.getRequestObject());
    EXPECT_EQ(HttpSession().requestText(site.url("/admin")), "login required");

    copy.reset();
    EXPECT_NE(copy.getRequestObject(), session.getRequestObject());
    EXPECT_EQ(copy.requestText(site.url("/admin")), "login required");
    EXPECT_EQ(session.requestText(site.url("/admin")), "welcome admin");
}

TEST_F(RequestObjectSite, ResetEmptiesTheStoreAndKeepsTheLastReplyCookies) {
    session.requestText(site.url("/login"), {.postText = "u=1"});
    const std::string lastCookies = session.getLastResponseCookies();
    EXPECT_EQ(lastCookies, "session=abc123; Path=/; HttpOnly; user=admin; Path=/; Max-Age=3600; ");
    session.setCookieStore("a=1");
    session.reset();
    EXPECT_EQ(session.getLastResponseCookies(), lastCookies);
    EXPECT_EQ(session.setCookieStore(session.clearCookieStore()), "");
    EXPECT_EQ(session.requestText(site.url("/admin")), "login required");
}

TEST_F(RequestObjectSite, ReplyDecodingByCharsetMode) {
    HttpRequestOptions options;
    EXPECT_EQ(session.requestText(site.url("/charset/header-utf8"), options),
              hexBytes("D6 D0 CE C4 D2 B3 C3 E6"));
    EXPECT_EQ(options.charsetMode, kCharsetUtf8);
    options.charsetMode = 1;
    EXPECT_EQ(session.requestText(site.url("/charset/header-utf8"), options), sampleUtf8());
    EXPECT_EQ(options.charsetMode, 1);
    options.charsetMode = -1;
    EXPECT_EQ(session.requestText(site.url("/zero"), options), "before");
    EXPECT_EQ(session.requestText(site.url("/gzip"), options), hexBytes("1F 8B 08"));
    options.charsetMode = 1;
    EXPECT_EQ(session.requestText(site.url("/zero"), options), "before");
    EXPECT_EQ(session.requestText(site.url("/gzip"), options), kPackedText);
    options.charsetMode = -2;
    EXPECT_EQ(session.requestText(site.url("/charset/header-utf8"), options), sampleGbk());
    EXPECT_EQ(session.requestText(site.url("/missing"), options), "not here");
}

TEST_F(RequestObjectSite, RequestBytesReportsUtf8AndUnpacksGzip) {
    session.requestText(site.url("/login"), {.postText = "u=1"});
    HttpRequestOptions options;
    EXPECT_EQ(session.requestBytes(site.url("/charset/header-utf8"), options), sampleUtf8());
    EXPECT_EQ(options.charsetMode, kCharsetUtf8);
    options.charsetMode = kCharsetDetect;
    EXPECT_EQ(session.requestBytes(site.url("/charset/meta-utf8"), options),
              metaCharsetPage("utf-8", sampleUtf8()));
    EXPECT_EQ(options.charsetMode, kCharsetDetect);
    for (const char* path : {"/gzip", "/gzip-plain"}) {
        EXPECT_EQ(session.requestBytes(site.url(path)), kPackedText) << path;
        const GzipUnpackingOff packed;
        EXPECT_EQ(session.requestBytes(site.url(path)), sampleGzip()) << path;
    }
    EXPECT_EQ(session.getLastResponseCookies(),
              "session=abc123; Path=/; HttpOnly; user=admin; Path=/; Max-Age=3600; ");
}

TEST_F(RequestObjectSite, ProbesAndTheRedirectsTheyLeaveSwitchedOff) {
    EXPECT_EQ(session.requestText(site.url("/redirect")), "cookie=hop=1");
    EXPECT_EQ(session.probeLocation(site.url("/redirect")), "/show-cookie");
    EXPECT_EQ(session.requestText(site.url("/redirect")), "moved");
    EXPECT_EQ(session.probeStatus(site.url("/missing")), 404);
    EXPECT_EQ(session.probeStatus(site.url("/broken"), true, 0, "a=1"), 500);
    EXPECT_EQ(session.probeCharset(site.url("/charset/header-utf8")), kCharsetUtf8);
    EXPECT_EQ(session.probeCharset(site.url("/charset/header-gbk")), kCharsetDetect);
    EXPECT_EQ(session.getRedirectLocation(site.url("/redirect")), "/show-cookie");
    const std::string bare = site.url("/redirect").substr(7);
    EXPECT_EQ(session.getRedirectLocation(bare), "");
    EXPECT_EQ(session.probeLocation(bare), "/show-cookie");
}

TEST_F(RequestObjectSite, CallerCookiesStayWithTheirHostAndStoredOnesFollowTheirDomain) {
    session.requestText(named(hostB, "/set-host-cookie"));
    for (const std::string& target : {hostA, hostB}) {
        const std::string url = named(hostA, "/redirect-to/" + target + "/show-cookie");
        const std::string expected = target == hostA ? "cookie=a=1" : "cookie=site=" + hostB;
        EXPECT_EQ(session.requestText(url, {.cookie = "a=1"}), expected) << target;
        EXPECT_EQ(session.requestText(url, {.extraHeaders = "Cookie: a=1"}), expected) << target;
    }
}

TEST_F(RequestObjectSite, NoOptionSwitchesCertificateChecksOff) {
    StubServer untrustedSite(testCertificates().untrusted.certificate.get(),
                             testCertificates().untrusted.key.get());
    addSiteRoutes(untrustedSite);
    untrustedSite.start();
    EXPECT_EQ(session.requestText(secureSite.url("/bytes/2")), "xx");
    const auto object = session.getRequestObject();
    object->setOption(kOptionSslErrorIgnoreFlags, std::int32_t{0x3300});
    ASSERT_TRUE(object->open("GET", untrustedSite.url("/bytes/2"), false));
    EXPECT_FALSE(object->send({}));
    EXPECT_EQ(object->responseBody(), "");
    EXPECT_EQ(session.requestText(untrustedSite.url("/bytes/2")), "");
}

TEST_F(RequestObjectSite, WaitsAreBoundedAndProcessWindowEvents) {
    EXPECT_EQ(session.requestText(site.url("/slow-head/30000"), {.timeoutSeconds = 1}), "");
    EXPECT_EQ(session.requestText(site.url("/stall"), {.timeoutSeconds = 1}), "");
    EXPECT_EQ(session.requestText(site.url("/slow-head/30000"), {.timeoutSeconds = 1, .synchronous = true}),
              "");
    const CountingEventPump pump;
    EXPECT_EQ(session.requestText(site.url("/slow-head/300")), "slow reply");
    EXPECT_GE(CountingEventPump::count(), 5);
}

TEST_F(RequestObjectSite, ThinOperationsOnTheObject) {
    EXPECT_TRUE(session.open("GET", site.url("/missing")));
    session.setRequestHeader("Referer", "example.test/from");
    session.send();
    EXPECT_EQ(session.status(), 404);
    EXPECT_EQ(session.statusText(), "Not Found");
    EXPECT_EQ(session.responseBody(), "not here");
    EXPECT_EQ(session.responseText(), "not here");
    EXPECT_EQ(session.getResponseHeader("content-type"), "text/plain");
    EXPECT_NE(session.getAllResponseHeaders().find("Content-Length: 8\r\n"), std::string::npos);
    EXPECT_EQ(std::get<std::string>(session.option(kOptionUrl)), site.url("/missing"));
    EXPECT_EQ(std::get<std::int32_t>(session.option(kOptionSslErrorIgnoreFlags)), 0);
    EXPECT_EQ(std::get<std::int32_t>(session.option(42, std::int32_t{7})), 7);

    EXPECT_TRUE(session.open("GET", site.url("/bytes/1"), true));
    session.send();
    EXPECT_EQ(session.status(), 0);
    session.waitForResponse(30);
    EXPECT_EQ(session.responseBody(), "x");
    session.abort();
    EXPECT_EQ(session.responseBody(), "");
    EXPECT_FALSE(session.getRequestObject()->open("GET", "ftp://127.0.0.1/", false));
}

} // namespace
