/*
 * Sends an article to a rewriting service and puts the answer back into the call. rewriteForSite
 * copies the key and options from the settings and picks the service; the service function then
 * masks the tags, limits the length, sends the text, splits the reply into title and content and
 * restores the tags. An empty result means failure and leaves the title and content as they were.
 * rawReply keeps what the service answered on failure and is emptied on success.
 */
#include "publishing/rewriting_services.h"

#include "foundation/cleaning/tag_masker.h"
#include "foundation/text/text_helpers.h"
#include "foundation/text/text_primitives.h"
#include "foundation/text/web_encodings.h"
#include "foundation/tree/json_document.h"
#include "platform/gbk_literal.h"
#include "platform/text_viewer.h"
#include "publishing/service_request.h"
#include "sites/run_log.h"

namespace {

constexpr int k5118Limit = 5000;
constexpr int kAiServiceLimit = 6000;
constexpr int kLimitCountMode = 2; // CR and LF count one each
constexpr int kReplaceWords = 0;
constexpr int kRewrite = 1;
constexpr int kRewriteRetyped = 3;
constexpr const char* kTagPlaceholder = "{x}";
constexpr const char* kLineBreakPlaceholder = "{n}";

// The article's own braces travel as tags of their own, so the repair of damaged placeholders and their
// filling never touch them: "{" and "}" outside the tags become the tags "<{>" and "<}>", which are masked
// and restored with the others and then turned back.
class ProtectedContent {
public:
    // The tags are masked first so that braces inside them stay as they are; only those in the
    // text become tags. Once the real tags are back, a second pass masks both kinds: "a{b}" is
    // sent as "a{x}b{x}".
    explicit ProtectedContent(const std::string& content) {
        TagMasker outsideTags;
        const std::string text = outsideTags.mask(content);
        const std::string braced = replaceText(replaceText(text, "{", "<{>"), "}", "<}>");
        masked_ = tags_.mask(outsideTags.restore(braced), kTagPlaceholder);
    }

    const std::string& masked() const { return masked_; }

    // Surplus placeholders go before the braces come back. The other way round, a "{x}" the
    // article itself contains would be removed with them.
    std::string restore(const std::string& text, bool appendLeftovers, bool dropSurplusPlaceholders) const {
        std::string restored = tags_.restore(text, appendLeftovers);
        if (dropSurplusPlaceholders)
            restored = replaceText(restored, kTagPlaceholder, "");
        return replaceText(replaceText(restored, "<{>", "{"), "<}>", "}");
    }

private:
    TagMasker tags_;
    std::string masked_;
};

struct LimitedText {
    std::string sent;
    std::string keptAside; // appended to the rewritten content
};

// Where a cut at the byte position would split a tag placeholder, it moves back before it.
std::size_t cutBeforePlaceholder(std::string_view text, std::size_t cut) {
    const std::string_view placeholder = kTagPlaceholder;
    // In "ab{x}" a cut at 4 falls inside the placeholder; two bytes back the whole "{x}" is found,
    // so the cut moves to 2. A cut right before or after a placeholder stays.
    for (std::size_t back = 1; back < placeholder.size() && back <= cut; ++back)
        if (text.substr(cut - back, placeholder.size()) == placeholder)
            return cut - back;
    return cut;
}

// Text over the limit is sent whole unless one of the two cutting modes is set. A title that is
// sent along counts towards the limit.
LimitedText limitedText(const std::string& text, int overLimitMode, int limit) {
    if ((overLimitMode != kCutOverLimit && overLimitMode != kKeepOverLimitAsOriginal) ||
        countChars(text, kLimitCountMode) <= limit)
        return {text, {}};
    // The limit counts characters while the cut is a byte position, hence the size of the
    // shortened text.
    const std::size_t cut = cutBeforePlaceholder(text, leftChars(text, limit, kLimitCountMode).size());
    return {text.substr(0, cut),
            overLimitMode == kKeepOverLimitAsOriginal ? text.substr(cut) : std::string()};
}

std::string textToSend(const RewriteCall& call, const ProtectedContent& content) {
    return call.rewriteTitleToo ? call.title + "\r\n" + content.masked() : content.masked();
}

std::string withSpacePlaceholders(std::string text) {
    // CR LF must come first, or its two halves would each become a placeholder and one line break
    // would turn into two.
    for (const char* lineBreak : {"\r\n", "\n", "\r"})
        text = replaceText(text, lineBreak, kLineBreakPlaceholder);
    return replaceText(replaceText(text, "\t", "{t}"), "&nbsp;", "{p}");
}

// Every damaged form of the placeholder ("{x", "x}") becomes the placeholder again.
std::string repairPlaceholder(std::string text, char letter) {
    const std::string whole = std::string("{") + letter + "}";
    // "{y}" marks what is already dealt with. Turning "{x" straight into "{x}" would also hit the
    // whole placeholders and leave "{x}}".
    text = replaceText(text, whole, "{y}");
    text = replaceText(text, whole.substr(0, 2), "{y}");
    text = replaceText(text, whole.substr(1), "{y}");
    return replaceText(text, "{y}", whole);
}

// The whole placeholder, then what is left of it at either end, becomes the replacement.
std::string fillPlaceholder(std::string text, char letter, std::string_view replacement) {
    const std::string whole = std::string("{") + letter + "}";
    // The whole form goes first; if "t}" were replaced before it, "{t}" would leave a stray "{".
    for (const std::string& form : {whole, whole.substr(1), whole.substr(0, 2)})
        text = replaceText(text, form, replacement);
    return text;
}

struct RewrittenText {
    std::string title;
    std::string content;
};

// With the title sent too, the title is the text before the first separator (none: an empty title).
RewrittenText splitRewritten(const std::string& text, std::string_view separator, bool titleSent) {
    const int at = titleSent ? findText(text, separator) : -1;
    if (at < 0)
        return {{}, jsonUnescape(text)};
    // findText counts from 1. In "T\nBody", with backslash and n as the two-character separator,
    // it gives 2: the title is the first 1 byte and the content starts at offset 3.
    return {jsonUnescape(text.substr(0, at - 1)), jsonUnescape(text.substr(at - 1 + separator.size()))};
}

// A rewritten title that came back empty keeps the one the article had.
std::string acceptRewrite(RewriteCall& call, RewrittenText rewritten) {
    if (!rewritten.title.empty())
        call.title = std::move(rewritten.title);
    call.content = std::move(rewritten.content);
    // The CR LF keeps this from being empty even when title and content both are, so an empty
    // result can stand for failure alone.
    return call.title + "\r\n" + call.content;
}

void logLine(const RewriteCall& call, const std::string& message) {
    if (call.siteIndex >= 1)
        writeLogLine(message, call.siteIndex);
}

bool isSuccessStatus(int status) {
    return status >= 200 && status < 300;
}

std::string serviceName5118(int serviceType) {
    return GBK("5118智能") + (serviceType == kReplaceWords ? GBK("换词") : GBK("改写")) + GBK("伪原创");
}

std::string request5118(const ServiceSettings& services, const RewriteCall& call, int serviceType,
                        const std::string& text) {
    const std::string url = addressWithScheme(services.rewriteAddress) + "/wyc/" +
                            (serviceType == kReplaceWords ? "akey" : "rewrite");
    const std::string body =
        std::string(serviceType == kRewriteRetyped ? "retype=1" : "") + "&txt=" + urlEncode(text, true);
    const std::string headerText =
        "Authorization: " + call.key + "\r\nContent-Type: application/x-www-form-urlencoded; charset=UTF-8";
    return postToService(url, body, headerText, call.timeoutSeconds).body;
}

std::string rewrittenBy5118(const std::string& reply) {
    JsonDocument json;
    json.parse(reply);
    // An errcode other than 0, or none at all, gives the empty text that rewriteBy5118 takes as
    // failure.
    return json.valueAt("errcode") == "0" ? json.valueAt("data") : std::string();
}

// Only kRewrite has damaged "{x}" and "{n}" mended; tabs and "&nbsp;" are filled in for each
// service type.
std::string decoded5118Text(std::string text, int serviceType) {
    if (serviceType == kRewrite) {
        text = repairPlaceholder(text, 'x');
        text = repairPlaceholder(text, 'n');
    }
    text = fillPlaceholder(text, 't', "\t");
    text = fillPlaceholder(text, 'p', "&nbsp;");
    // Backslash and n is the line break as JSON writes it. splitRewritten uses the first one to
    // part title from content and leaves the others to the unescaping.
    return replaceText(text, kLineBreakPlaceholder, "\\n");
}

// The reply of a service that answered with an error status is none: it is an error page or a message.
std::string requestAiService(const ServiceSettings& services, const RewriteCall& call,
                             const std::string& text, std::string& rawReply) {
    // Emptied before the address check, so a call that sends nothing does not leave an older reply
    // behind.
    rawReply.clear();
    if (services.aiRewriteAddress.empty())
        return {};
    const int version = call.version == 0 ? 1 : call.version;
    const std::string url = addressWithScheme(services.aiRewriteAddress) +
                            "/api.php?json=0&v=" + std::to_string(version) +
                            "&key=" + urlEncode(call.key, true);
    ServiceAnswer answer = postToService(url, "wenzhang=" + urlEncode(text, true), {}, call.timeoutSeconds);
    // Copied before the status is checked, so an error page still reaches the viewer and the log.
    rawReply = answer.body;
    return isSuccessStatus(answer.status) ? std::move(answer.body) : std::string();
}

void showAiReply(const RewriteCall& call) {
    if (!call.showReply)
        return;
    // The pointer is captured, not the value, so a stop set while the text is on show is noticed.
    // The flag must live as long as the viewer asks for it; a null pointer never stops.
    const std::atomic<int>* stopFlag = call.stopFlag;
    textViewer().showText(call.rawReply, [stopFlag] { return stopFlag && stopFlag->load() != 0; });
}

} // namespace

std::string rewriteBy5118(const ServiceSettings& services, RewriteCall& call, int serviceType) {
    const std::string name = serviceName5118(serviceType);
    logLine(call, GBK("正在调用") + name + ".." + call.title);
    const ProtectedContent content(call.content);
    const LimitedText text = limitedText(textToSend(call, content), call.overLimitMode, k5118Limit);
    call.rawReply = request5118(services, call, serviceType, withSpacePlaceholders(text.sent));
    const std::string result = rewrittenBy5118(call.rawReply);
    if (result.empty()) {
        // Without a key and a reply the log line would end blank, so it says that the key is not
        // set.
        if (call.rawReply.empty() && call.key.empty() && call.siteIndex >= 1)
            call.rawReply = GBK("没有设置好key");
        logLine(call, GBK("无法调用") + name + GBK("：") + call.rawReply);
        return {};
    }
    call.rawReply.clear();
    RewrittenText rewritten =
        splitRewritten(decoded5118Text(result, serviceType), "\\n", call.rewriteTitleToo);
    // The part kept aside joins after the reply is unescaped, because it was never sent and must
    // not be decoded. It joins before the restore because it still holds tag placeholders, which
    // follow those of the sent part.
    rewritten.content = content.restore(rewritten.content + text.keptAside, true, serviceType == kRewrite);
    const std::string joined = acceptRewrite(call, std::move(rewritten));
    logLine(call, GBK("成功调用") + name + GBK("：") + call.title);
    return joined;
}

std::string rewriteByAiService(const ServiceSettings& services, RewriteCall& call) {
    logLine(call, GBK("正在调用飞鸮AI伪原创..") + call.title);
    const ProtectedContent content(call.content);
    const LimitedText text = limitedText(textToSend(call, content), call.overLimitMode, kAiServiceLimit);
    std::string reply = requestAiService(services, call, text.sent, call.rawReply);
    // This comes before the failure check and before rawReply is emptied, so a refused reply is
    // shown as well.
    showAiReply(call);
    if (reply.empty()) {
        logLine(call, GBK("无法调用飞鸮AI伪原创：") + call.rawReply);
        return {};
    }
    call.rawReply.clear();
    // The title is split off at CR LF, so a reply with bare LF is converted first. One that
    // already has a CR LF is left alone, as its breaks would become CR CR LF.
    if (reply.find("\r\n") == std::string::npos)
        reply = replaceText(reply, "\n", "\r\n");
    RewrittenText rewritten = splitRewritten(reply, "\r\n", call.rewriteTitleToo);
    rewritten.content = content.restore(rewritten.content + text.keptAside, false, false);
    const std::string joined = acceptRewrite(call, std::move(rewritten));
    logLine(call, GBK("成功调用飞鸮AI伪原创：") + call.title);
    return joined;
}

std::string rewriteForSite(const ServiceSettings& services, int rewriteType, RewriteCall& call) {
    // These two options come from the settings whatever the caller had put into the call.
    call.rewriteTitleToo = services.rewriteTitleToo;
    call.overLimitMode = services.overLimitMode;
    if (rewriteType <= 0)
        return {};
    if (rewriteType == 3) {
        call.key = services.aiRewriteKey;
        call.version = services.aiRewriteVersion;
        return rewriteByAiService(services, call);
    }
    call.key = rewriteType == 1 ? services.smartReplaceKey : services.smartRewriteKey;
    // Types 1 and 2 become service types 0 (replace words) and 1 (rewrite), and 4 becomes 3, the
    // retyped rewrite; type 3 has already gone to the AI service.
    return rewriteBy5118(services, call, rewriteType - 1);
}

bool rewriteArticle(const ServiceSettings& services, int rewriteType, RewriteCall& call) {
    // Checked from left to right: a type of 0 or less passes without a request, a rewrite that
    // returned text passes, and a failed one passes with the article unchanged unless skipping is
    // switched on.
    if (rewriteType <= 0 || !rewriteForSite(services, rewriteType, call).empty() ||
        !services.skipOnRewriteFailure)
        return true;
    logLine(call, GBK("跳过更新：") + call.title);
    logLine(call,
            GBK("跳过原因：伪原创字数超出，导致失败，并且没有启用截断或保留功能，又启用了失败跳过更新。"));
    return false;
}
