#include "http/winhttp_engine.h"

#include "foundation/text/text_primitives.h"
#include "http/header_text.h"
#include "http/http_transfer.h"
#include "http/url_text.h"
#include "platform/event_pump.h"
#include "platform/gbk_literal.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

constexpr int kDefaultTimeoutMs = 30000;

struct DefaultHeader {
    std::string_view searched;
    std::string_view line;
    bool postOnly;
};

constexpr std::array<DefaultHeader, 6> kDefaultHeaders = {{
    {"User-Agent: ", "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)",
     false},
    {"Accept: ", "Accept: text/html, application/xhtml+xml, */*", false},
    {"Accept-Encoding: ", "Accept-Encoding: gbk, GB2312", false},
    {"Accept-Language: ", "Accept-Language: zh-cn", false},
    {"Content-Type:", "Content-Type: application/x-www-form-urlencoded", true},
    {"Cache-Control: ", "Cache-Control: no-cache", false},
}};

constexpr std::array<std::string_view, 8> kMethods = {"GET",     "POST",   "HEAD",  "PUT",
                                                      "OPTIONS", "DELETE", "TRACE", "CONNECT"};

std::string_view methodName(int method) {
    return method >= 0 && method < static_cast<int>(kMethods.size())
               ? kMethods[static_cast<std::size_t>(method)]
               : kMethods[0];
}

struct CrackedUrl {
    bool secure = false;
    std::string host;
    int port = 0;
    std::string path;
};

std::optional<int> portNumber(std::string_view text, bool secure) {
    if (text.empty())
        return secure ? 443 : 80;
    if (text.size() > 5 || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    const int port = std::stoi(std::string(text));
    return port <= 65535 ? std::optional<int>(port) : std::nullopt;
}

// The parts of an http or https URL: "/", "?" or "#" ends the host, and a query right behind the host is sent
// behind the path "/".
std::optional<CrackedUrl> crackUrl(std::string_view url) {
    if (holdsLineBreak(url))
        return std::nullopt;
    CrackedUrl cracked;
    if (!startsWithHttpScheme(url))
        return std::nullopt;
    cracked.secure = isSecureUrl(url);
    const std::size_t begin = cracked.secure ? 8 : 7;
    const std::size_t end = std::min(url.find_first_of("/?#", begin), url.size());
    std::string_view authority = url.substr(begin, end - begin);
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    const std::size_t bracket = authority.rfind(']');
    const std::size_t colon = authority.rfind(':');
    const bool hasPort =
        colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket);
    cracked.host = std::string(authority.substr(0, hasPort ? colon : authority.size()));
    const std::optional<int> port = portNumber(hasPort ? authority.substr(colon + 1) : "", cracked.secure);
    if (!port)
        return std::nullopt;
    cracked.port = *port;
    const std::string_view rest = url.substr(end);
    cracked.path = rest.empty() ? "/" : rest.front() == '/' ? std::string(rest) : "/" + std::string(rest);
    return cracked;
}

std::string requestUrlOf(const CrackedUrl& cracked) {
    return std::string(cracked.secure ? "https://" : "http://") + cracked.host + ":" +
           std::to_string(cracked.port) + cracked.path;
}

std::string cookieLineOf(const std::string& cookie) {
    return occursInAnyCase(cookie, "Cookie:") ? cookie : "Cookie: " + cookie;
}

std::string headerTextOf(const WinHttpApiCall& call) {
    std::string text = call.headerText;
    if (!text.empty())
        text += "\r\n";
    applyRefererRule(text, call.url);
    if (call.addDefaultHeaders) {
        for (const DefaultHeader& header : kDefaultHeaders) {
            if ((!header.postOnly || call.method == 1) && !occursInAnyCase(text, header.searched)) {
                text += header.line;
                text += "\r\n";
            }
        }
    }
    if (call.normalizeNames)
        text = normalizeHeaderNames(text);
    if (findText(text, "Connection") != -1 && headerValueOf(text, "Connection") == "keep-alive")
        text = replaceText(text, "Connection: keep-alive\r\n", "");
    if (!occursInAnyCase(text, "Cookie:") && !call.cookie.empty())
        text += "\r\n" + cookieLineOf(call.cookie) + "\r\n";
    return text;
}

TransferRequest transferRequestOf(const WinHttpApiCall& call, const CrackedUrl& cracked) {
    TransferRequest request;
    request.method = std::string(methodName(call.method));
    request.url = requestUrlOf(cracked);
    request.headerLines = splitText(headerTextOf(call), "\r\n");
    std::erase_if(request.headerLines, [](const std::string& line) { return line.empty(); });
    request.body = call.bodyBytes.empty() ? call.postText : call.bodyBytes;
    request.followRedirects = !call.noRedirect;
    request.reuseConnection = false;
    request.proxy = call.proxy;
    if (!call.serverUser.empty() && !call.serverPassword.empty()) {
        request.serverUser = call.serverUser;
        request.serverPassword = call.serverPassword;
    }
    if (!call.proxyUser.empty() && !call.proxyPassword.empty()) {
        request.proxyUser = call.proxyUser;
        request.proxyPassword = call.proxyPassword;
    }
    const int timeoutMs = call.timeoutSeconds >= 1
                              ? static_cast<int>(std::min<long long>(
                                    static_cast<long long>(call.timeoutSeconds) * 1000, INT_MAX))
                              : kDefaultTimeoutMs;
    request.timeouts = {timeoutMs, timeoutMs, timeoutMs, 0};
    return request;
}

std::string failureText(TransferFailure failure) {
    switch (failure) {
    case TransferFailure::BadUrl:
        return GBK("703 创建WinHttp连接失败!");
    case TransferFailure::BadHeader:
        return GBK("710 设置协议头失败!");
    case TransferFailure::NotSent:
        return GBK("711 发送请求失败!");
    case TransferFailure::NoResponse:
        return GBK("712 服务器未响应!");
    case TransferFailure::BodyBroken:
    case TransferFailure::None:
        break;
    }
    return GBK("713 读取数据失败!");
}

// The entry of a Set-Cookie line: its name=value without attributes, trimmed.
std::string setCookieEntry(const std::string& line) {
    if (line.find(';') != std::string::npos)
        return trimSpaces(extractBetween(line, "Set-Cookie:", ";"));
    return trimSpaces(replaceText(line, "Set-Cookie:", "", 0, true));
}

void readReplyHead(WinHttpApiCall& call, const std::string& rawHeaders) {
    call.rawHeaders = rawHeaders;
    call.statusText = textBeforeSeparator(
        std::string_view(rawHeaders).substr(std::min<std::size_t>(9, rawHeaders.size())), "\r\n");
    std::string cookies;
    for (const std::string& line : splitText(rawHeaders, "\r\n")) {
        if (textBeforeSeparator(line, ": ") == "Set-Cookie")
            cookies += setCookieEntry(line) + "; ";
        if (equalsIgnoreCase(std::string_view(line).substr(0, 10), "Location: "))
            call.location = line.substr(10);
        pumpEvents();
    }
    if (cookies.ends_with("; "))
        cookies.resize(cookies.size() - 2);
    if (call.mergeReplyCookies && !call.cookie.empty())
        cookies = mergeCookies(call.cookie, cookies);
    call.collectedCookies = cookies;
}

} // namespace

std::string requestWithWinHttpApi(WinHttpApiCall& call) {
    const std::optional<CrackedUrl> cracked = crackUrl(call.url);
    if (!cracked) {
        call.statusText = GBK("701 解析URL地址失败!");
        return {};
    }
    if (cracked->host.empty()) {
        call.statusText = GBK("703 创建WinHttp连接失败!");
        return {};
    }
    // The cookie text becomes one header line; a line break in it would add lines of its own.
    if (holdsLineBreak(call.cookie)) {
        call.statusText = failureText(TransferFailure::BadHeader);
        return {};
    }
    // Without a cookie text automatic cookies are off; with one, cookies set along a redirect chain are kept
    // for its later hops, inside this one call.
    const TransferRequest request = transferRequestOf(call, *cracked);
    TransferReply reply = call.cookie.empty() ? performPooled(request) : performAlone(request, true);
    if (!reply.complete()) {
        call.statusText = failureText(reply.failure);
        return {};
    }
    readReplyHead(call, reply.rawHeaders);
    pumpEvents();
    return std::move(reply.body);
}
