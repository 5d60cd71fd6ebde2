#include "http/http_session.h"

#include "foundation/text/text_primitives.h"
#include "http/http_transfer.h"
#include "http/winhttp_engine.h"
#include "http/wininet_engine.h"

#include <cmath>

namespace {

constexpr int kDefaultApiTimeoutSeconds = 120;

// Extra lines, then the Content-Type and User-Agent pieces, each piece present even when empty.
std::string headerTextOf(const HttpRequestOptions& options) {
    std::string text = options.extraHeaders + "\r\n";
    if (!options.contentType.empty())
        text += "Content-Type: " + options.contentType;
    text += "\r\n";
    if (!options.userAgent.empty())
        text += "User-Agent: " + options.userAgent;
    return text;
}

int apiTimeoutSeconds(float timeoutSeconds) {
    if (std::fabs(timeoutSeconds) <= 1e-7)
        return kDefaultApiTimeoutSeconds;
    return static_cast<int>(timeoutSeconds);
}

// The code of a head's status line ("HTTP/1.1 404 Not Found"), 0 without one.
int statusOfHead(const std::string& rawHeaders) {
    if (rawHeaders.rfind("HTTP/", 0) != 0)
        return 0;
    const std::size_t space = rawHeaders.find(' ');
    return space == std::string::npos ? 0 : readInteger(std::string_view(rawHeaders).substr(space + 1, 3));
}

} // namespace

std::string HttpSession::request(AccessMethod accessMethod, const std::string& url,
                                 HttpRequestOptions& options) {
    if (accessMethod == kAccessRequestObject)
        return requestText(url, options);
    // These values become header lines of their own.
    if (holdsLineBreak(options.contentType) || holdsLineBreak(options.userAgent))
        return {};
    ApiRequestOptions api;
    api.postText = options.postText;
    api.charsetMode = options.charsetMode;
    api.timeoutSeconds = options.timeoutSeconds;
    api.proxy = options.proxy.value_or("");
    api.postBytes = options.postBytes;
    api.referer = options.referer;
    api.cookie = options.cookie;
    api.headerText = headerTextOf(options);
    api.fakeClientIp = options.fakeClientIp;
    api.useWinHttpApi = accessMethod == kAccessWinHttpApi;
    const std::string reply = requestViaApi(url, api);
    options.charsetMode = api.charsetMode;
    return reply;
}

std::string HttpSession::request(AccessMethod accessMethod, const std::string& url,
                                 HttpRequestOptions&& options) {
    return request(accessMethod, url, options);
}

std::string HttpSession::requestViaApi(const std::string& url, ApiRequestOptions& options) {
    options.status = 0;
    const std::string target = url.substr(0, url.find('#'));
    std::string headerText = options.headerText;
    if (options.fakeClientIp) {
        if (!headerText.empty())
            headerText += "\r\n";
        headerText += makeForwardedForHeaders();
    }
    const std::string referer = options.referer.empty() ? trimSpaces(target) : options.referer;
    if (holdsLineBreak(referer))
        return {};
    headerText += "\r\nReferer: " + referer;
    const int timeoutSeconds = apiTimeoutSeconds(options.timeoutSeconds);
    const bool post = !options.postText.empty() || !options.postBytes.empty();

    std::string body;
    std::string rawHeaders;
    if (options.useWinHttpApi) {
        WinHttpApiCall call;
        call.url = target;
        call.method = post ? 1 : 0;
        call.postText = options.postText;
        call.cookie = options.cookie;
        call.headerText = headerText;
        call.proxy = options.proxy;
        call.timeoutSeconds = timeoutSeconds;
        call.bodyBytes = options.postBytes;
        body = requestWithWinHttpApi(call);
        rawHeaders = call.rawHeaders;
    } else {
        body = requestOnWorkerThread(target, post ? 1 : 0, options.proxy, headerText,
                                     options.postBytes.empty() ? options.postText : options.postBytes,
                                     options.cookie, timeoutSeconds, &rawHeaders);
    }
    options.status = statusOfHead(rawHeaders);
    if (options.charsetMode == kCharsetDetect && headersNameUtf8(rawHeaders))
        options.charsetMode = kCharsetUtf8;
    return decodeResponse(body, options.charsetMode);
}

std::string HttpSession::requestViaApi(const std::string& url, ApiRequestOptions&& options) {
    return requestViaApi(url, options);
}
