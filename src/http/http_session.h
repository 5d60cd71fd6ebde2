#pragma once

#include "http/request_object.h"
#include "http/response_decoding.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// Which engine carries a request: the selected index of the access-method combo box.
using AccessMethod = std::int32_t;

constexpr AccessMethod kAccessWorkerThread = 0; // also every value other than 1 and 2
constexpr AccessMethod kAccessRequestObject = 1;
constexpr AccessMethod kAccessWinHttpApi = 2;

// The optional parameters of a request; a left-out one behaves like its zero value.
struct HttpRequestOptions {
    std::string postText{};                   // not empty: a POST
    CharsetMode charsetMode = kCharsetDetect; // in and out
    float timeoutSeconds = 0;
    // "-1" keeps the request object's proxy, "IE" takes the desktop's; a server may be followed by
    // ",user,password". Left out and empty act alike, except for requestBytes, where left out keeps the
    // object's proxy as well.
    std::optional<std::string> proxy{};
    bool synchronous = false;
    std::string postBytes{}; // not empty: a POST with these bytes as the body
    std::string referer{};   // empty: the URL; "-1": none
    std::string cookie{};    // request object: empty sends the cookie store, "-1" none
    bool keepCookies = false;
    std::string contentType{};
    std::string userAgent{};
    std::string extraHeaders{}; // "Name: value" lines separated by CR LF
    bool fakeClientIp = false;
};

// The parameters of requestViaApi, the front end of the two engines outside the request object.
struct ApiRequestOptions {
    std::string postText{};
    CharsetMode charsetMode = kCharsetDetect; // in and out
    float timeoutSeconds = 0;
    std::string proxy{};
    std::string postBytes{};
    std::string referer{};
    std::string cookie{};
    std::string headerText{};
    bool fakeClientIp = false;
    bool useWinHttpApi = false;
    int status = 0; // out: the status code of the last reply, 0 when none came
};

// The object through which every request goes. It owns a request object that keeps its cookies from one
// request to the next, a cookie store and the cookies of its last request-object reply. Copies share the
// request object. A session is used by one thread at a time; no operation throws, and a failed request gives
// an empty reply.
class HttpSession {
public:
    HttpSession();

    // Probe: the Location header of a synchronous GET without redirects.
    std::string getRedirectLocation(const std::string& url);
    void recreate();
    void create();
    bool open(const std::string& method, const std::string& url, bool asynchronous = false);
    std::shared_ptr<HttpRequestObject> getRequestObject() const;
    int status() const;
    std::string statusText() const;
    std::string responseText() const;
    std::string responseBody() const;
    // Writes the value when one is given, then reads the option.
    RequestOptionValue option(int number, const RequestOptionValue& value = {});
    void setProxy(int setting = kProxyNamed, const std::string& proxy = {},
                  const std::string& bypassList = {});
    void setCredentials(const std::string& user, const std::string& password,
                        int flags = kCredentialsForServer);
    void setRequestHeader(const std::string& name, const std::string& value);
    std::string getResponseHeader(const std::string& name) const;
    std::string getAllResponseHeaders() const;
    void send(const std::string& text = {}, const std::string& bytes = {});
    void waitForResponse(int seconds);
    void abort();
    // Any of the last three that is 0 or below takes the first.
    void setTimeouts(int resolveMs, int connectMs = 0, int sendMs = 0, int receiveMs = 0);
    std::string getResponseCookie(const std::string& name) const;
    std::string getSetCookieLines() const;
    std::string request(AccessMethod accessMethod, const std::string& url, HttpRequestOptions& options);
    std::string request(AccessMethod accessMethod, const std::string& url, HttpRequestOptions&& options = {});
    std::string requestText(const std::string& url, HttpRequestOptions& options);
    std::string requestText(const std::string& url, HttpRequestOptions&& options = {});
    std::string getLastResponseCookies() const;
    std::string setCookieStore(const std::string& text);
    // timeoutSeconds is taken in whole seconds; charsetMode only reports UTF-8 (0 becomes 2); nothing is
    // decoded, but gzip data is unpacked.
    std::string requestBytes(const std::string& url, HttpRequestOptions& options);
    std::string requestBytes(const std::string& url, HttpRequestOptions&& options = {});
    std::string makeForwardedForHeaders() const;
    std::string clearCookieStore();
    std::string requestViaApi(const std::string& url, ApiRequestOptions& options);
    std::string requestViaApi(const std::string& url, ApiRequestOptions&& options = {});
    std::string probeLocation(const std::string& url, bool synchronous = false,
                              const std::string& referer = {}, const std::optional<std::string>& cookie = {},
                              const std::string& proxy = {}, const std::string& userAgent = {},
                              const std::string& postText = {}, const std::string& extraHeaders = {});
    CharsetMode probeCharset(const std::string& url, bool synchronous = false,
                             const std::string& referer = {}, const std::optional<std::string>& cookie = {});
    void reset();
    int probeStatus(const std::string& url, bool synchronous = false, int waitSeconds = 0,
                    const std::optional<std::string>& cookie = {},
                    const std::optional<std::string>& proxy = {});
    std::string getResponseCookies() const;

private:
    static std::string normalizeUrl(const std::string& url);
    void setHeaderLines(const std::string& headerText);
    void applyProxyRule(const std::string& proxy);
    void prepareObjectRequest(const std::string& url, const HttpRequestOptions& options);
    void sendAndWait(const HttpRequestOptions& options, int waitSeconds);
    void openProbe(const std::string& method, const std::string& url, bool synchronous);
    void setProbeHeaders(const std::string& agent, const std::string& url, const std::string& referer,
                         const std::optional<std::string>& cookie);

    std::shared_ptr<HttpRequestObject> requestObject;
    std::string cookieStore{};
    std::string lastResponseCookies{};
};
