#include "publishing/article_pictures.h"

#include "foundation/html/html_query.h"
#include "foundation/random/random_text.h"
#include "foundation/text/text_primitives.h"
#include "http/url_text.h"
#include "http/wininet_engine.h"
#include "platform/clock.h"
#include "platform/event_pump.h"
#include "platform/gbk_literal.h"
#include "publishing/cms_admin.h"
#include "publishing/update_run.h"
#include "sites/run_log.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::string_view kUploadBoundary = "----WebKitFormBoundary9w2cmiIC3PiADvjA";
constexpr int kUploadFileNameLength = 8;

ElementFilter pictureFilter() {
    ElementFilter filter;
    filter.wordFilter = " src=";
    return filter;
}

std::string openingTag(const std::string& elementText) {
    const std::size_t end = elementText.find('>');
    return end == std::string::npos ? elementText : elementText.substr(0, end + 1);
}

std::vector<std::string> pictureSources(const std::string& html) {
    HtmlQuery query;
    const int count = query.findAnyElements(html, "img", pictureFilter());
    std::vector<std::string> sources;
    sources.reserve(static_cast<std::size_t>(count));
    for (int i = 1; i <= count; ++i)
        sources.push_back(HtmlQuery::attribute(openingTag(query.elementText(i, true)), "src"));
    return sources;
}

enum class AddressKind { Nothing, SitePath, Web };

bool isSchemeCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '-' || c == '.';
}

// A scheme is a letter and scheme characters before the first ":"; "/a.jpg?to=http://x" has none.
bool hasScheme(std::string_view address) {
    const std::size_t colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return false;
    const std::string_view scheme = address.substr(0, colon);
    const char first = scheme.front();
    return ((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z')) &&
           std::all_of(scheme.begin(), scheme.end(), isSchemeCharacter);
}

AddressKind addressKind(std::string_view address) {
    if (address.empty())
        return AddressKind::Nothing;
    if (startsWithHttpScheme(address))
        return AddressKind::Web;
    return hasScheme(address) ? AddressKind::Nothing : AddressKind::SitePath;
}

// The code of the reply's status line; 0 without one.
int replyStatus(std::string_view rawHeaders) {
    const std::size_t space = rawHeaders.find(' ');
    if (!rawHeaders.starts_with("HTTP/") || space == std::string_view::npos)
        return 0;
    return readInteger(rawHeaders.substr(space + 1, 3));
}

bool isFetchedPicture(const std::string& bytes, int status) {
    return !bytes.empty() && bytes.size() <= kMaxPictureBytes && status >= 200 && status < 300;
}

// The session's request object first, whatever the access method; the worker-thread engine when that gave
// nothing. Neither sends a Referer.
std::optional<std::string> fetchPicture(HttpSession& session, const std::string& address) {
    HttpRequestOptions options;
    options.referer = "-1";
    std::string bytes = session.requestBytes(address, options);
    int status = session.status();
    if (bytes.empty()) {
        std::string rawHeaders;
        bytes = requestOnWorkerThread(address, 0, {}, "Referer: -1", {}, {}, 0, &rawHeaders);
        status = replyStatus(rawHeaders);
    }
    if (!isFetchedPicture(bytes, status))
        return std::nullopt;
    return bytes;
}

std::string randomFileName() {
    return randomText(kUploadFileNameLength, false, false, false, false, false, true);
}

// The form a browser's file field sends; the CMS takes any picture under a .jpg name.
std::string uploadForm(std::string_view partName, const std::string& bytes) {
    std::string form;
    form.reserve(bytes.size() + 256);
    form.append("--").append(kUploadBoundary).append("\r\n");
    form.append("Content-Disposition: form-data; name=\"").append(partName);
    form.append("\"; filename=\"").append(randomFileName()).append(".jpg\"\r\n");
    form.append("Content-Type: image/jpeg\r\n\r\n");
    form.append(bytes);
    form.append("\r\n--").append(kUploadBoundary).append("--");
    return form;
}

bool holdsNoAddressCharacter(std::string_view value) {
    return value.find_first_of("< \t\r\n\f\v") != std::string_view::npos || findText(value, GBK("　")) > 0;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

std::size_t skipBlanksBackward(std::string_view text, std::size_t end) {
    while (end > 0 && isBlank(text[end - 1]))
        --end;
    return end;
}

// Whether the bytes at [start, end) are a whole attribute value: after "=" (and a quote), before the same
// quote or, unquoted, the value's end; and inside a tag.
bool isWholeAttributeValue(std::string_view html, std::size_t start, std::size_t end) {
    std::size_t before = start;
    char quote = 0;
    if (before > 0 && (html[before - 1] == '"' || html[before - 1] == '\'')) {
        quote = html[before - 1];
        --before;
    }
    before = skipBlanksBackward(html, before);
    if (before == 0 || html[before - 1] != '=')
        return false;
    const bool closed = quote != 0 ? end < html.size() && html[end] == quote
                                   : end == html.size() || html[end] == '>' || isBlank(html[end]);
    if (!closed)
        return false;
    const std::size_t tagStart = html.rfind('<', start);
    const std::size_t tagEnd = html.rfind('>', start);
    return tagStart != std::string_view::npos && (tagEnd == std::string_view::npos || tagEnd < tagStart);
}

} // namespace

std::string findImageTag(const std::string& html, int n, std::string& tag) {
    HtmlQuery query;
    const int count = query.findAnyElements(html, "img", pictureFilter());
    if (count == 0)
        return {};
    int chosen = n < 0 ? count + n + 1 : n;
    if (chosen < 1 || chosen > count)
        chosen = 1;
    tag = openingTag(query.elementText(chosen, true));
    return HtmlQuery::attribute(tag, "src");
}

std::string firstImageSrc(const std::string& html) {
    HtmlQuery query;
    return HtmlQuery::attribute(openingTag(query.findElements(html, "img", pictureFilter(), 1, true)), "src");
}

std::string uploadedAddress(std::string_view reply, std::string_view member) {
    const std::string marker = "\"" + std::string(member) + "\":\"";
    const std::size_t at = reply.find(marker);
    if (at == std::string_view::npos)
        return {};
    const std::size_t start = at + marker.size();
    const std::size_t end = reply.find('"', start);
    if (end == std::string_view::npos)
        return {};
    std::string value = replaceText(reply.substr(start, end - start), "\\/", "/");
    return holdsNoAddressCharacter(value) ? std::string() : value;
}

std::string replaceAttributeValues(std::string_view html, std::string_view from, std::string_view to) {
    if (from.empty())
        return std::string(html);
    std::string out;
    out.reserve(html.size());
    std::size_t copied = 0;
    for (std::size_t at = html.find(from); at != std::string_view::npos; at = html.find(from, at + 1)) {
        if (at < copied || !isWholeAttributeValue(html, at, at + from.size()))
            continue;
        out.append(html.substr(copied, at - copied)).append(to);
        copied = at + from.size();
    }
    out.append(html.substr(copied));
    return out;
}

ArticlePictures::ArticlePictures(SiteRecord& site, std::function<AccessMethod()> accessMethod)
    : site_(site), accessMethod_(std::move(accessMethod)) {}

const std::string* ArticlePictures::pictureBytes(Picture& picture, const std::string& address) {
    if (!picture.bytes && !picture.fetchFailed) {
        picture.bytes = fetchPicture(site_.session.get(), address);
        picture.fetchFailed = !picture.bytes;
    }
    return picture.bytes ? &*picture.bytes : nullptr;
}

std::string ArticlePictures::upload(CmsAction action, const std::string& bytes) {
    const bool editor = action == CmsAction::EditorImageUpload;
    HttpRequestOptions options;
    options.postBytes = uploadForm(editor ? "upfile" : "file", bytes);
    options.contentType = "multipart/form-data; boundary=" + std::string(kUploadBoundary);
    if (!editor)
        options.extraHeaders = "Upgrade-Insecure-Requests: 1";
    const std::string reply =
        site_.session.get().request(accessMethod_(), cmsAddress(site_, action), options);
    return uploadedAddress(reply, editor ? "url" : "image_name");
}

std::string ArticlePictures::uploadEditorImage(const std::string& address) {
    const AddressKind kind = addressKind(address);
    if (kind != AddressKind::Web)
        return kind == AddressKind::SitePath ? address : std::string();
    Picture& picture = pictures_[address];
    if (picture.editorAddress)
        return *picture.editorAddress;
    std::string uploaded;
    if (const std::string* bytes = pictureBytes(picture, address)) {
        uploaded = upload(CmsAction::EditorImageUpload, *bytes);
        if (uploaded.empty())
            uploaded = uploadAdminImage(address);
    }
    picture.bytes.reset();
    picture.editorAddress = uploaded;
    return uploaded;
}

std::string ArticlePictures::uploadAdminImage(const std::string& address) {
    const AddressKind kind = addressKind(address);
    if (kind != AddressKind::Web)
        return kind == AddressKind::SitePath ? address : std::string();
    Picture& picture = pictures_[address];
    if (picture.adminPath)
        return *picture.adminPath;
    const std::string* bytes = pictureBytes(picture, address);
    picture.adminPath = bytes == nullptr ? std::string() : upload(CmsAction::AdminFileUpload, *bytes);
    picture.bytes.reset();
    return *picture.adminPath;
}

void localizeImages(std::string& body, int siteIndex, const std::string& title, ArticlePictures& pictures,
                    const std::atomic<int>& stopAllFlag) {
    const std::uint32_t startMs = tickCount();
    writeLogLine(GBK("开始本地化图片：") + title, siteIndex);
    int tried = 0;
    int done = 0;
    for (const std::string& source : pictureSources(body)) {
        if (startsWithHttpScheme(source)) {
            ++tried;
            const std::string local = pictures.uploadEditorImage(source);
            if (!local.empty()) {
                body = replaceAttributeValues(body, source, local);
                ++done;
            }
        }
        pumpEvents();
        if (stopAllFlag.load() != 0)
            break;
    }
    writeLogLine(GBK("结束本地化图片：上传数 ") + std::to_string(tried) + GBK("，成功数 ") +
                     std::to_string(done) + GBK("，用了 ") + formatDuration(tickCount() - startMs),
                 siteIndex);
}
