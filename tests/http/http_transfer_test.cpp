#include "http/http_transfer.h"

#include "http_test_support.h"

#include "platform/event_pump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace {

TransferRequest getOf(const std::string& url) {
    TransferRequest request;
    request.url = url;
    return request;
}

TEST(HttpTransferBytes, SendsOnlyTheLinesItWasGivenInTheirOrder) {
    RawEchoServer echo;
    TransferRequest request = getOf(echo.url("/path?q=1"));
    request.headerLines = {"X-One: 1", "X-One: 2", "X-Empty:", "Referer: http://a/"};
    const TransferReply reply = performAlone(request);
    ASSERT_TRUE(reply.complete());
    EXPECT_EQ(echo.lastRequest(), echo.head("GET /path?q=1 HTTP/1.1") +
                                      "X-One: 1\r\nX-One: 2\r\nX-Empty:\r\nReferer: http://a/\r\n\r\n");
    EXPECT_EQ(reply.body, echo.lastRequest());
    EXPECT_EQ(reply.status, 200);
    EXPECT_TRUE(reply.rawHeaders.starts_with("HTTP/1.1 200 OK\r\n"));
    EXPECT_TRUE(reply.rawHeaders.ends_with("\r\n\r\n"));
}

TEST(HttpTransferBytes, PostBodyGetsItsOwnLengthAndNoContentTypeOrExpect) {
    RawEchoServer echo;
    TransferRequest request = getOf(echo.url("/form"));
    request.method = "POST";
    request.userAgent = "Agent/1";
    request.headerLines = {"Content-Length: 99"};
    request.body = "a=1";
    ASSERT_TRUE(performAlone(request).complete());
    EXPECT_EQ(echo.lastRequest(),
              echo.head("POST /form HTTP/1.1") + "User-Agent: Agent/1\r\nContent-Length: 3\r\n\r\na=1");

    request.body = std::string(2 * 1024 * 1024, 'b');
    ASSERT_TRUE(performAlone(request).complete());
    EXPECT_EQ(echo.lastRequest().find("Expect"), std::string::npos);
    EXPECT_TRUE(echo.lastRequest().ends_with(request.body));
}

TEST(HttpTransferBytes, PostWithoutBodyHasNoLengthLine) {
    RawEchoServer echo;
    TransferRequest request = getOf(echo.url("/"));
    request.method = "POST";
    ASSERT_TRUE(performAlone(request).complete());
    EXPECT_EQ(echo.lastRequest(), echo.head("POST / HTTP/1.1") + "\r\n");
}

TEST(HttpTransferBytes, LineBreaksInUrlOrHeaderLineAreRefusedBeforeAnythingIsSent) {
    RawEchoServer echo;
    TransferRequest request = getOf(echo.url("/a\r\nX-Injected: 1"));
    EXPECT_EQ(performAlone(request).failure, TransferFailure::BadUrl);
    request = getOf(echo.url("/"));
    request.headerLines = {"X-Value: a\nX-Injected: 1"};
    EXPECT_EQ(performAlone(request).failure, TransferFailure::BadHeader);
    request.headerLines = {"X-Value: a\rb"};
    EXPECT_EQ(performAlone(request).failure, TransferFailure::BadHeader);
    request.headerLines.clear();
    request.userAgent = "Agent\r\nX-Injected: 1";
    EXPECT_EQ(performAlone(request).failure, TransferFailure::BadUrl);
    EXPECT_TRUE(echo.requests().empty());
}

TEST(HttpTransferBytes, OneCookieLineCarriesStoredAndGivenCookies) {
    RawEchoServer echo({"Set-Cookie: kept=1; Path=/"});
    HttpTransfer transfer(true);
    TransferRequest request = getOf(echo.url("/"));
    request.headerLines = {"Cookie: a=1", "X-After: 1", "Cookie: b=2"};
    ASSERT_TRUE(transfer.perform(request).complete());
    EXPECT_EQ(echo.lastRequest(), echo.head("GET / HTTP/1.1") + "Cookie: a=1; b=2\r\nX-After: 1\r\n\r\n");
    ASSERT_TRUE(transfer.perform(request).complete());
    EXPECT_EQ(echo.lastRequest(),
              echo.head("GET / HTTP/1.1") + "Cookie: kept=1; a=1; b=2\r\nX-After: 1\r\n\r\n");
}

TEST(HttpTransferBytes, SpaceInUrlIsSentEscaped) {
    RawEchoServer echo;
    ASSERT_TRUE(performAlone(getOf(echo.url("/a b?c d"))).complete());
    EXPECT_TRUE(echo.lastRequest().starts_with("GET /a%20b?c%20d HTTP/1.1\r\n"));
}

TEST(HttpTransferConnections, HandleReusesItsConnectionAndALoneTransferDoesNot) {
    RawEchoServer echo;
    HttpTransfer transfer;
    ASSERT_TRUE(transfer.perform(getOf(echo.url("/1"))).complete());
    ASSERT_TRUE(transfer.perform(getOf(echo.url("/2"))).complete());
    EXPECT_EQ(echo.connectionCount(), 1);
    ASSERT_TRUE(performAlone(getOf(echo.url("/3"))).complete());
    ASSERT_TRUE(performAlone(getOf(echo.url("/4"))).complete());
    EXPECT_EQ(echo.connectionCount(), 3);
}

class HttpTransferSite : public SiteTest {};

TEST_F(HttpTransferSite, GzipBodiesComeBackPacked) {
    for (const char* path : {"/gzip", "/gzip-plain"}) {
        const TransferReply reply = performAlone(getOf(site.url(path)));
        ASSERT_TRUE(reply.complete()) << path;
        EXPECT_EQ(reply.body, sampleGzip()) << path;
    }
}

TEST_F(HttpTransferSite, OnlyHttpAndHttpsAreFetchedAlsoOnRedirects) {
    EXPECT_EQ(performAlone(getOf("ftp://127.0.0.1:" + std::to_string(site.port()) + "/")).failure,
              TransferFailure::BadUrl);
    EXPECT_EQ(performAlone(getOf("file:///etc/hostname")).failure, TransferFailure::BadUrl);
    const TransferReply redirected = performAlone(getOf(site.url("/redirect-file")));
    EXPECT_FALSE(redirected.complete());
    EXPECT_TRUE(redirected.body.empty());
}

TEST_F(HttpTransferSite, RedirectsAreFollowedOnlyWhenAsked) {
    TransferRequest request = getOf(site.url("/redirect"));
    TransferReply reply = performAlone(request, true);
    ASSERT_TRUE(reply.complete());
    EXPECT_EQ(reply.body, "cookie=hop=1");
    EXPECT_TRUE(reply.rawHeaders.starts_with("HTTP/1.1 200 OK\r\n"));
    EXPECT_EQ(reply.finalUrl, site.url("/show-cookie"));

    request.followRedirects = false;
    reply = performAlone(request);
    EXPECT_EQ(reply.status, 302);
    EXPECT_EQ(reply.body, "moved");
    EXPECT_NE(reply.rawHeaders.find("Location: /show-cookie\r\n"), std::string::npos);

    request.followRedirects = true;
    request.url = site.url("/redirect-loop");
    reply = performAlone(request);
    EXPECT_FALSE(reply.complete());
    EXPECT_TRUE(reply.rawHeaders.empty());
}

TEST_F(HttpTransferSite, RedirectedPostBecomesAGet) {
    TransferRequest request = getOf(site.url("/redirect"));
    request.method = "POST";
    request.body = "a=1";
    EXPECT_EQ(performAlone(request, true).body, "cookie=hop=1");
}

TEST_F(HttpTransferSite, CallerCookiesAndCredentialsGoToTheFirstHostOnly) {
    struct Store {
        const char* name;
        bool ownCookies;
        bool processCookies;
    };
    for (const Store store :
         {Store{"none", false, false}, Store{"own", true, false}, Store{"process", false, true}}) {
        for (const std::string& target : {hostA, hostB}) {
            const bool sameHost = target == hostA;
            TransferRequest request = getOf(named(hostA, "/redirect-to/" + target + "/show-cookie"));
            request.headerLines = {"Cookie: a=1"};
            request.processCookies = store.processCookies;
            request.serverUser = "u";
            request.serverPassword = "p";
            HttpTransfer transfer(store.ownCookies);
            EXPECT_EQ(transfer.perform(request).body, sameHost ? "cookie=a=1" : "cookie=")
                << store.name << target;
            request.url = named(hostA, "/redirect-to/" + target + "/show-authorization");
            EXPECT_EQ(transfer.perform(request).body,
                      sameHost ? "authorization=Basic dTpw" : "authorization=")
                << store.name << target;
        }
    }
}

TEST_F(HttpTransferSite, CertificatesAreVerified) {
    StubServer untrustedSite(testCertificates().untrusted.certificate.get(),
                             testCertificates().untrusted.key.get());
    addSiteRoutes(untrustedSite);
    untrustedSite.start();
    EXPECT_EQ(performAlone(getOf(secureSite.url("/bytes/5"))).body, "xxxxx");
    const TransferReply refused = performAlone(getOf(untrustedSite.url("/bytes/5")));
    EXPECT_EQ(refused.failure, TransferFailure::NotSent);
    EXPECT_TRUE(refused.body.empty());
}

TEST_F(HttpTransferSite, FailuresAfterTheRequestWasSentGiveNoBody) {
    TransferRequest request = getOf(site.url("/stall"));
    request.timeouts = {5000, 5000, 500, 0};
    const auto start = std::chrono::steady_clock::now();
    TransferReply reply = performAlone(request);
    EXPECT_EQ(reply.failure, TransferFailure::BodyBroken);
    EXPECT_TRUE(reply.body.empty());
    EXPECT_TRUE(reply.rawHeaders.empty());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));

    request.url = site.url("/cut");
    EXPECT_EQ(performAlone(request).failure, TransferFailure::BodyBroken);

    request.url = site.url("/slow-head/30000");
    reply = performAlone(request);
    EXPECT_EQ(reply.failure, TransferFailure::NoResponse);

    request.url = "http://127.0.0.1:" + std::to_string(closedPort()) + "/";
    EXPECT_EQ(performAlone(request).failure, TransferFailure::NotSent);
}

TEST_F(HttpTransferSite, TotalLimitEndsATransferThatKeepsTrickling) {
    TransferRequest request = getOf(site.url("/slow-head/30000"));
    request.timeouts = {5000, 0, 0, 300};
    EXPECT_EQ(performAlone(request).failure, TransferFailure::NoResponse);
}

TEST_F(HttpTransferSite, TheEnginesLimitsAddedEndABodyThatTrickles) {
    TransferRequest request = getOf(site.url("/trickle/50"));
    request.timeouts = {200, 200, 200, 0};
    const TransferReply reply = performAlone(request);
    EXPECT_EQ(reply.failure, TransferFailure::BodyBroken);
    EXPECT_TRUE(reply.body.empty());
}

TEST_F(HttpTransferSite, BodiesPastTheCapFailWhileTheyArrive) {
    const TransferReply whole = performAlone(getOf(site.url("/chunked/" + std::to_string(kGunzipLimit))));
    ASSERT_TRUE(whole.complete());
    EXPECT_EQ(whole.body.size(), kGunzipLimit);
    // The last body never ends: only a check made while receiving stops it.
    for (const std::size_t size : {kGunzipLimit + 1, std::size_t{1} << 50}) {
        const TransferReply reply = performAlone(getOf(site.url("/chunked/" + std::to_string(size))));
        EXPECT_EQ(reply.failure, TransferFailure::BodyBroken) << size;
        EXPECT_TRUE(reply.body.empty()) << size;
    }
}

TEST_F(HttpTransferSite, ErrorStatusesAreRepliesLikeAnyOther) {
    const TransferReply missing = performAlone(getOf(site.url("/missing")));
    ASSERT_TRUE(missing.complete());
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.body, "not here");
    EXPECT_EQ(performAlone(getOf(site.url("/broken"))).body, "server fault");
}

TEST_F(HttpTransferSite, HandleCookiesStayWithTheirHandle) {
    TransferRequest login = getOf(site.url("/login"));
    login.method = "POST";
    login.body = "user=admin";
    const TransferRequest admin = getOf(site.url("/admin"));

    HttpTransfer loggedIn(true);
    ASSERT_TRUE(loggedIn.perform(login).complete());
    EXPECT_EQ(loggedIn.perform(admin).body, "welcome admin");
    HttpTransfer other(true);
    EXPECT_EQ(other.perform(admin).body, "login required");
    HttpTransfer withoutCookies;
    ASSERT_TRUE(withoutCookies.perform(login).complete());
    EXPECT_EQ(withoutCookies.perform(admin).body, "login required");
}

TEST_F(HttpTransferSite, ProcessCookiesAreKeptByHostForEveryHandle) {
    TransferRequest setA = getOf(named(hostA, "/set-host-cookie"));
    setA.processCookies = true;
    ASSERT_TRUE(performPooled(setA).complete());
    TransferRequest showA = getOf(named(hostA, "/show-cookie"));
    showA.processCookies = true;
    EXPECT_EQ(performAlone(showA).body, "cookie=site=" + hostA);
    TransferRequest showB = getOf(named(hostB, "/show-cookie"));
    showB.processCookies = true;
    EXPECT_EQ(performPooled(showB).body, "cookie=");
    showA.processCookies = false;
    EXPECT_EQ(performPooled(showA).body, "cookie=");
}

TEST_F(HttpTransferSite, DirectMeansDirectWhateverTheEnvironmentSays) {
    RawEchoServer proxy;
    ScopedEnvironment httpProxy("http_proxy", proxy.url());
    ScopedEnvironment allProxy("ALL_PROXY", proxy.url());
    EXPECT_EQ(performAlone(getOf(site.url("/bytes/3"))).body, "xxx");
    EXPECT_TRUE(proxy.requests().empty());
}

TEST_F(HttpTransferSite, NamedProxyCarriesTheRequestWithItsCredentials) {
    RawEchoServer proxy;
    ScopedEnvironment noProxy("no_proxy", "*");
    TransferRequest request = getOf(named(hostA, "/x"));
    request.proxy = "127.0.0.1:" + std::to_string(proxy.port());
    request.proxyUser = "user";
    request.proxyPassword = "secret";
    ASSERT_TRUE(performAlone(request).complete());
    const std::string seen = proxy.lastRequest();
    EXPECT_TRUE(seen.starts_with("GET " + named(hostA, "/x") + " HTTP/1.1\r\n")) << seen;
    EXPECT_NE(seen.find("Proxy-Authorization: Basic dXNlcjpzZWNyZXQ=\r\n"), std::string::npos) << seen;
    EXPECT_EQ(seen.find("Proxy-Connection"), std::string::npos) << seen;
}

TEST_F(HttpTransferSite, WaitingProcessesWindowEvents) {
    const CountingEventPump pump;
    ASSERT_TRUE(performAlone(getOf(site.url("/slow-head/300"))).complete());
    EXPECT_GE(CountingEventPump::count(), 5);
}

// An event handler that, on its first run, makes a request of its own and notes whether the waiting
// transfer's server finished writing meanwhile.
std::string nestedUrl;
std::atomic<bool> outerWritten{false};
std::atomic<bool> outerWrittenDuringNested{false};

void requestingPump() {
    static bool done = false;
    if (done)
        return;
    done = true;
    EXPECT_EQ(performAlone(getOf(nestedUrl)).body, "slow reply");
    outerWrittenDuringNested = outerWritten.load();
}

TEST_F(HttpTransferSite, ARequestStartedWhileWaitingKeepsTheWaitingOneGoing) {
    // More than the socket buffers hold: the server only gets it all out while the client reads.
    constexpr std::size_t kChunks = 32;
    const std::string chunk(1 << 20, 'c');
    StubServer streaming;
    streaming.routes().Get("/stream", [&](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("application/octet-stream",
                                              [&](std::size_t offset, httplib::DataSink& sink) {
                                                  if (offset < kChunks * chunk.size()) {
                                                      sink.write(chunk.data(), chunk.size());
                                                  } else {
                                                      outerWritten = true;
                                                      sink.done();
                                                  }
                                                  return true;
                                              });
    });
    streaming.start();
    nestedUrl = site.url("/slow-head/1500");
    installEventPump(requestingPump);
    const TransferReply outer = performAlone(getOf(streaming.url("/stream")));
    installEventPump(nullptr);
    EXPECT_TRUE(outer.complete());
    EXPECT_EQ(outer.body.size(), kChunks * chunk.size());
    EXPECT_TRUE(outerWrittenDuringNested);
}

} // namespace
