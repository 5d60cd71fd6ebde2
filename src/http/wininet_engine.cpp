#include "http/wininet_engine.h"

#include "foundation/text/text_primitives.h"
#include "http/header_text.h"
#include "http/http_transfer.h"
#include "http/url_text.h"

namespace {

constexpr std::string_view kDefaultAccept =
    "Accept: image/gif, image/bmp, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*\r\n";
constexpr int kDefaultTimeoutMs = 60000;

// The agent named by a "User-Agent:" in the header text (the rest of that line, trimmed), else the default.
std::string agentOf(std::string_view headerText) {
    constexpr std::string_view marker = "User-Agent:";
    const int at = findText(headerText, marker, 1, true);
    if (at == -1)
        return std::string(kDefaultUserAgent);
    const std::string_view rest = headerText.substr(static_cast<std::size_t>(at - 1) + marker.size());
    return trimSpaces(rest.substr(0, rest.find("\r\n")));
}

// The header text as the engine sends it: the default Accept, Referer and Accept-Language lines where the
// text names none, then the form lines of a POST and the cookie line.
std::string completeHeaderText(const WorkerRequestList& list) {
    std::string text = list.headerText;
    if (!text.empty())
        text += "\r\n";
    if (!occursInAnyCase(text, "Accept"))
        text += kDefaultAccept;
    applyRefererRule(text, list.url);
    if (!occursInAnyCase(text, "Accept-Language"))
        text += "Accept-Language: zh-cn\r\n";
    if (list.method == "POST" && !list.body.empty()) {
        if (!occursInAnyCase(text, "Content-Type"))
            text += "Content-Type: application/x-www-form-urlencoded\r\n";
        if (!occursInAnyCase(text, "Content-Length"))
            text += "Content-Length: " + std::to_string(list.body.size()) + "\r\n";
    }
    if (!list.cookie.empty())
        text += "Cookie: " + list.cookie + "\r\n\r\n";
    return text;
}

std::vector<std::string> headerLinesOf(std::string_view headerText) {
    std::vector<std::string> lines = splitText(headerText, "\r\n");
    std::erase_if(lines, [](const std::string& line) { return line.empty(); });
    return lines;
}

std::string requestUrlOf(const std::string& url) {
    const int port = urlPortOf(url);
    return (isSecureUrl(url) ? "https://" : "http://") + urlHostOf(url) +
           (port > 0 ? ":" + std::to_string(port) : "") + urlPathOf(url);
}

TransferRequest transferRequestOf(const WorkerRequestList& list) {
    TransferRequest request;
    request.method = list.method;
    request.url = requestUrlOf(list.url);
    request.userAgent = agentOf(list.headerText);
    request.headerLines = headerLinesOf(completeHeaderText(list));
    request.body = list.method == "POST" ? list.body : std::string();
    request.followRedirects = !list.noRedirect;
    request.processCookies = trimSpaces(list.cookie).empty();
    request.proxy = list.proxy;
    request.timeouts = {list.timeoutMs, list.timeoutMs, list.timeoutMs, 0};
    return request;
}

} // namespace

int workerTimeoutMs(int timeoutSeconds) {
    if (timeoutSeconds < 1)
        return kDefaultTimeoutMs;
    return secondsToMilliseconds(timeoutSeconds);
}

void runWinInetRequest(WorkerRequestList& list) {
    list.responseBody.clear();
    list.collectedCookies.clear();
    list.rawHeaders.clear();
    // Only these two methods are ever sent; the cookie and URL become header values and must stay one line.
    if ((list.method != "GET" && list.method != "POST") || holdsLineBreak(list.cookie) ||
        holdsLineBreak(list.url))
        return;
    TransferReply reply = performPooled(transferRequestOf(list));
    if (!reply.complete())
        return;
    list.responseBody = std::move(reply.body);
    list.rawHeaders = std::move(reply.rawHeaders);
    list.collectedCookies = collectSetCookies(list.rawHeaders);
}

std::string requestOnWorkerThread(std::string_view url, int method, const std::string& proxy,
                                  const std::string& headerText, const std::string& body,
                                  const std::string& cookie, int timeoutSeconds, std::string* rawHeaders,
                                  std::string* cookies, bool noRedirect) {
    if (trimSpaces(url).empty())
        return {};
    WorkerRequestList list;
    list.url = startsWithHttpScheme(url) ? std::string(url) : "http://" + std::string(url);
    list.method = method == 1 ? "POST" : "GET";
    list.proxy = proxy;
    list.headerText = headerText;
    list.body = body;
    list.cookie = cookie;
    list.noRedirect = noRedirect;
    list.timeoutMs = workerTimeoutMs(timeoutSeconds);

    runWinInetRequest(list);
    if (rawHeaders)
        *rawHeaders = list.rawHeaders.substr(0, list.rawHeaders.find('\0'));
    if (cookies)
        *cookies = list.collectedCookies;
    return std::move(list.responseBody);
}
