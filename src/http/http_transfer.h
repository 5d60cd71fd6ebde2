#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The one HTTP client under all three request engines: HTTP/1.1 only, no header the engine did not ask for,
// no automatic decompression, http and https only (redirects included), server certificates always verified.

// Why a transfer brought back no complete reply.
enum class TransferFailure {
    None,
    BadUrl,     // not an http or https URL the client accepts, or a CR or LF in it
    BadHeader,  // a CR or LF inside a header line
    NotSent,    // name not resolved, connection refused, certificate refused, time-out before the request was
                // out
    NoResponse, // the request was sent, but no complete response head came back
    BodyBroken, // the response head came, the body did not arrive whole (time-out, connection reset), or
                // the head or the body passed kGunzipLimit, or a redirect chain passed its limit
};

// Limits in milliseconds; 0 means no limit of that kind. Sending and receiving limit the time without any
// progress, the total limit the whole exchange, redirects included; without a total limit the other three
// added are the limit of the whole exchange, unless one of them is no limit.
struct TransferTimeouts {
    int connectMs = 60000;
    int sendMs = 60000;
    int receiveMs = 60000;
    int totalMs = 0;
};

struct TransferRequest {
    std::string method = "GET";
    std::string url{};
    // "Name: value" lines, sent in their order after Host (and the agent, when one is given). A line with an
    // empty value is sent with an empty value; Content-Length always comes from the body.
    std::vector<std::string> headerLines{};
    std::string userAgent{}; // empty: no User-Agent line unless headerLines hold one
    std::string body{};      // empty: no body and no Content-Length line
    // Cookie and Authorization lines, Cookie lines merged with a store's cookies and the server credentials
    // go to the scheme, host and port of the URL only, not to another one a redirect leads to.
    bool followRedirects = true;
    // On a handle without cookies of its own: send and keep the cookies of the one store of the whole
    // process, matched by host, path and expiry as a browser does; otherwise cookies are neither sent nor
    // kept.
    bool processCookies = false;
    // False: a new connection, closed after the transfer.
    bool reuseConnection = true;
    std::string proxy{};   // empty: a direct connection, whatever the environment says
    std::string noProxy{}; // hosts that bypass the proxy, separated by commas
    std::string proxyUser{};
    std::string proxyPassword{};
    std::string serverUser{};
    std::string serverPassword{};
    bool authenticateOnChallenge = false; // false: basic credentials sent with the first request
    TransferTimeouts timeouts;
};

struct TransferReply {
    TransferFailure failure = TransferFailure::NotSent;
    int status = 0;
    // The status line and header lines of the last response, each ending in its line break, then the empty
    // line.
    std::string rawHeaders{};
    std::string body{};
    std::string finalUrl{};

    bool complete() const { return failure == TransferFailure::None; }
};

// One client handle with its own connection cache: kept-alive connections are reused by its later transfers.
// A handle made with cookies of its own keeps the cookies replies set and sends them with all its later
// transfers. Handles are used by one thread at a time. Waiting on the user-interface thread processes its
// window events; a transfer that an event handler starts meanwhile keeps the waiting transfers of its thread
// going.
class HttpTransfer {
public:
    explicit HttpTransfer(bool ownCookies = false);
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    TransferReply perform(const TransferRequest& request);

private:
    struct Handles;
    std::unique_ptr<Handles> handles;
    bool ownCookies;
};

// Runs the transfer on a handle of the process-wide pool, so connections are reused across requests and
// threads the way the operating system's own HTTP service pools them.
TransferReply performPooled(const TransferRequest& request);

// Runs the transfer on a handle of its own that is closed afterwards: nothing outlives the call (cookies of
// its own only last along the redirects of this transfer).
TransferReply performAlone(const TransferRequest& request, bool ownCookies = false);

// Whole seconds as milliseconds, held at the largest int.
int secondsToMilliseconds(long long seconds);

// True when the text holds a CR or an LF: such a text never becomes part of a request head.
bool holdsLineBreak(std::string_view text);

// Tests only: trust this certificate authority (PEM) as well, and resolve "host:port:address" entries
// locally.
void setTestCertificateAuthority(std::string pem);
void setTestHostResolution(std::vector<std::string> entries);
