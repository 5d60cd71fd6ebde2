/*
 * Sends an article's title, content or both to a keyword service and returns the words it names,
 * joined by commas. The Baidu lexer needs an access token, cached for the whole program, and gets
 * its text in slices; the other two services fill an ExtractionService and share
 * fetchExtractedWords. The KeywordCall is input and output at once: rawReply holds the latest
 * reply and is cleared when words were found, so after a failure it still tells why. In a preview
 * the outcome is also written into the call's title and content.
 */
#include "publishing/keyword_services.h"

#include "foundation/cleaning/tag_masker.h"
#include "foundation/regex/regex_matcher.h"
#include "foundation/text/text_helpers.h"
#include "foundation/text/text_primitives.h"
#include "foundation/text/web_encodings.h"
#include "foundation/tree/json_document.h"
#include "foundation/tree/json_scanner.h"
#include "platform/gbk_literal.h"
#include "publishing/service_request.h"
#include "sites/run_log.h"

#include <openssl/evp.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <vector>

namespace {

constexpr std::size_t kBaiduSliceBytes = 20000;
constexpr std::size_t kIflytekTextBytes = 15000;
constexpr std::size_t kCoreWordTextBytes = 10000;
// Stands in when the call gives no positive timeout; the extraction services receive the call's
// value unchanged.
constexpr int kLexerTimeoutSeconds = 600;
constexpr int kTokenAttempts = 3;
constexpr const char* kIflytekParam = "eyJ0eXBlIjoiZGVwZW5kZW50In0="; // {"type":"dependent"}
// The lexer's answers to a token it no longer takes: invalid, expired.
constexpr const char* kTokenRejectedCodes[] = {"110", "111"};

// The one access token of the program, for the account it was issued to. Its lock is its own and is never
// held while a request is under way, so any thread may ask at any time.
class BaiduTokenCache {
public:
    std::optional<std::string> tokenFor(const std::string& account) const {
        const std::lock_guard lock(mutex_);
        // An empty token_ means that nothing is cached, so a caller that gets a value has a token
        // it can use.
        if (token_.empty() || account != account_)
            return std::nullopt;
        // Returns a copy, since another thread may replace token_ as soon as the lock is released.
        return token_;
    }
    void store(const std::string& account, const std::string& token) {
        const std::lock_guard lock(mutex_);
        // There is one slot: storing for a second account displaces the first, whose next lookup
        // then finds nothing.
        account_ = account;
        token_ = token;
    }
    // Only the token that was rejected goes: another thread may have stored a newer one meanwhile.
    void drop(const std::string& account, const std::string& token) {
        const std::lock_guard lock(mutex_);
        if (account == account_ && token == token_) {
            account_.clear();
            token_.clear();
        }
    }

private:
    mutable std::mutex mutex_;
    std::string account_;
    std::string token_;
};

BaiduTokenCache& baiduTokenCache() {
    static BaiduTokenCache cache;
    return cache;
}

std::string removeMatches(const std::string& text, std::string_view pattern) {
    RegexMatcher matcher;
    matcher.create(pattern);
    // When the replacement yields no value, the text goes on unchanged.
    return matcher.tryReplace(text).value_or(text);
}

std::string withoutTags(const std::string& content) {
    TagMasker masker;
    return masker.mask(content, {}, true);
}

std::string joinedByTarget(const std::string& title, const std::string& content, int target) {
    if (target == kSendTitle)
        return title;
    if (target == kSendContent)
        return content;
    return title + "\r\n" + content;
}

std::string baiduText(const KeywordCall& call, int target) {
    const std::string content = target == kSendTitle ? std::string() : withoutTags(call.content);
    // Entities are decoded only after the tags are masked; the other way round, an escaped
    // "&lt;b&gt;" in the text would turn into a tag and be lost.
    const std::string text = decodeHtmlEntities(joinedByTarget(call.title, content, target));
    // Keeps Chinese characters in the given range, ASCII letters, digits and line breaks. The line
    // breaks matter: writeBackBaidu uses the first one to part title from content.
    return removeMatches(text, "[^\\u4e00-\\u9fa5a-zA-Z0-9\\r\\n]");
}

std::string extractionText(const KeywordCall& call, int target, std::size_t maxBytes) {
    // White space is removed from the content before the title is joined on, so the line break
    // between the two survives.
    const std::string content =
        target == kSendTitle ? std::string() : removeMatches(withoutTags(call.content), "\\s");
    const std::string text = decodeHtmlEntities(joinedByTarget(call.title, content, target));
    // The cut comes before URL encoding, so the limit applies to the plain text and the encoded
    // form body can be longer.
    return std::string(leftBytesWholeChars(text, maxBytes));
}

// Consecutive slices on character boundaries; an empty text is one empty slice.
std::vector<std::string_view> slicesOf(std::string_view text, std::size_t sliceBytes) {
    std::vector<std::string_view> slices;
    // Runs at least once, so an empty text still leads to a request and a reply to report. 45000
    // bytes of two-byte characters give slices of 20000, 20000 and 5000. The slice size must hold
    // at least one whole character, or the loop would not advance.
    do {
        slices.push_back(leftBytesWholeChars(text, sliceBytes));
        text.remove_prefix(slices.back().size());
    } while (!text.empty());
    return slices;
}

std::string post(const std::string& url, const std::string& body, const std::string& headerText,
                 int timeoutSeconds) {
    return postToService(url, body, headerText, timeoutSeconds).body;
}

// The values at "<list>.[i]<member>" for i = 1 up to the list's count, or up to the maximum when it is 1 or
// more; limitReached tells whether the maximum stopped the reading.
std::vector<std::string> listedWords(JsonDocument& reply, const std::string& list, const std::string& member,
                                     int maxWords, bool* limitReached = nullptr) {
    std::vector<std::string> words;
    const int count = reply.countAt(list);
    for (int i = 1; i <= count; ++i) {
        words.push_back(reply.valueAt(list + "." + elementLabel(i) + member));
        // The flag is also set when the list ends exactly at the maximum, which spares lexerWords
        // a request for the next slice.
        if (maxWords >= 1 && i >= maxWords) {
            if (limitReached)
                *limitReached = true;
            break;
        }
    }
    return words;
}

std::string joinWords(const std::vector<std::string>& words) {
    std::string joined;
    for (const std::string& word : words) {
        // Compares addresses, not contents, so a later word equal to the first one still gets its
        // comma.
        if (&word != &words.front())
            joined += ',';
        joined += word;
    }
    return joined;
}

std::string collapseCommaRuns(const std::string& text) {
    std::string collapsed;
    for (const char byte : text) {
        // Drops a comma only when one was just written: "a,,,b" becomes "a,b", and a single comma
        // at the start stays.
        if (byte != ',' || collapsed.empty() || collapsed.back() != ',')
            collapsed += byte;
    }
    return collapsed;
}

// The lexer answers a line break with the item "\n" (backslash, n); it becomes CR LF, in an engine call a
// comma.
std::string withLineBreakItems(std::string words, bool preview) {
    // The longest form goes first so that the commas around an item vanish with it; replacing the
    // bare item first would leave them behind. The shorter forms catch items in a row or at either
    // end of the list.
    for (const char* item : {",\\n,", "\\n,", ",\\n", "\\n"})
        words = replaceText(words, item, "\r\n");
    // Two breaks between a and b arrive as "a,\n,\n,b" and become two line breaks above, then
    // "a,,b", and finally "a,b".
    if (!preview)
        words = collapseCommaRuns(replaceText(words, "\r\n", ","));
    return words;
}

std::string requestBaiduToken(const ServiceSettings& services) {
    const std::string url = "https://" + services.baiduTokenHost + "/oauth/2.0/token";
    const std::string body = "grant_type=client_credentials&client_id=" + services.baiduApiKey +
                             "&client_secret=" + services.baiduSecretKey;
    JsonScanner scanner;
    return scanner.valueAt(post(url, body, {}, 0), "access_token");
}

std::string baiduAccount(const ServiceSettings& services) {
    // All settings that affect the token are part of the key, so changing any one of them leads to
    // a new token instead of the cached one.
    return services.baiduAppId + services.baiduApiKey + services.baiduSecretKey + "@" +
           services.baiduTokenHost;
}

// The cached token of the account, else a new one (up to three tries); empty when none came.
std::string baiduToken(const ServiceSettings& services) {
    const std::string account = baiduAccount(services);
    if (std::optional<std::string> cached = baiduTokenCache().tokenFor(account))
        return *cached;
    // The cache is not locked between lookup and store, so two threads may both request a token;
    // the one stored last stays.
    for (int attempt = 0; attempt < kTokenAttempts; ++attempt) {
        const std::string token = requestBaiduToken(services);
        if (!token.empty()) {
            baiduTokenCache().store(account, token);
            return token;
        }
    }
    return {};
}

bool rejectsToken(JsonDocument& reply) {
    const std::string code = reply.valueAt("error_code");
    for (const char* rejected : kTokenRejectedCodes) {
        if (code == rejected)
            return true;
    }
    return false;
}

std::string lexerWords(const ServiceSettings& services, const std::string& token, KeywordCall& call) {
    const std::string url =
        "https://" + services.baiduLexerHost + "/rpc/2.0/nlp/v1/lexer?access_token=" + token;
    const int timeout = call.timeoutSeconds > 0 ? call.timeoutSeconds : kLexerTimeoutSeconds;
    const std::string text = baiduText(call, services.baiduTarget);
    std::string result;
    for (const std::string_view slice : slicesOf(text, kBaiduSliceBytes)) {
        const std::string body = "{\"text\":\"" + jsonEscape(slice) + "\"}";
        // Overwritten for each slice, so after a failure it holds the reply to the last slice
        // sent.
        call.rawReply = post(url, body, "Content-Type: application/json", timeout);
        JsonDocument reply;
        reply.parse(call.rawReply);
        // The dropped token is not renewed within this call. A later fetch finds the cache empty,
        // unless another thread has stored a token by then, and requests a new one.
        if (rejectsToken(reply))
            baiduTokenCache().drop(baiduAccount(services), token);
        bool limitReached = false;
        const std::string words =
            joinWords(listedWords(reply, "items", ".item", call.maxWords, &limitReached));
        // A reply without words, such as an error, ends the reading; the words of earlier slices
        // are still returned.
        if (words.empty())
            break;
        if (!result.empty())
            result += ',';
        result += words;
        if (limitReached)
            break;
    }
    return result;
}

void writeBackBaidu(KeywordCall& call, int target, const std::string& result) {
    if (target == kSendTitle) {
        call.title = result;
    } else if (target == kSendContent) {
        call.content = result;
    } else {
        // The position counts from 1: in "a,b" CR LF "c" it is 4, so the title takes the 3
        // characters before it and the content starts at offset 5, past both CR and LF.
        const int lineBreak = findText(result, "\r\n");
        call.title = lineBreak < 0 ? result : result.substr(0, lineBreak - 1);
        call.content = lineBreak < 0 ? std::string() : result.substr(lineBreak + 1);
    }
}

// Words found: the words; none: the reply, so the preview shows why.
void writeBackExtraction(KeywordCall& call, int target, const std::string& result) {
    const std::string& shown = result.empty() ? call.rawReply : result;
    // The two tests are not exclusive: when both title and content were sent, both receive the
    // same text.
    if (target != kSendContent)
        call.title = shown;
    if (target != kSendTitle)
        call.content = shown;
}

void logLine(const KeywordCall& call, const std::string& message) {
    // A siteIndex below 1 means the call belongs to no site's log, and the line is dropped.
    if (call.siteIndex >= 1)
        writeLogLine(message, call.siteIndex);
}

struct ExtractionService {
    // Only a reference, so the string it is bound to must live as long as the struct.
    const std::string& name; // as the log lines name it
    std::string url;
    std::string body;
    std::string headerText;
    std::string list;   // where the words are listed
    // Empty when the list element itself is the word, as in fetch5118Keywords.
    std::string member; // what of an element is the word
    int target;
};

std::string fetchExtractedWords(const ExtractionService& service, KeywordCall& call) {
    logLine(call, GBK("正在调用") + service.name + "..");
    call.rawReply = post(service.url, service.body, service.headerText, call.timeoutSeconds);
    JsonDocument reply;
    reply.parse(call.rawReply);
    std::vector<std::string> words = listedWords(reply, service.list, service.member, call.maxWords);
    for (std::string& word : words)
        word = jsonUnescape(word);
    const std::string result = joinWords(words);
    if (!result.empty()) {
        // Must follow the parsing and precede the return: a rawReply that is not empty afterwards
        // is the sign of a failed call.
        call.rawReply.clear();
        logLine(call, GBK("成功调用") + service.name + GBK("：") + result);
    } else {
        logLine(call, GBK("无法调用") + service.name + GBK("：") + call.rawReply);
    }
    if (call.preview)
        writeBackExtraction(call, service.target, result);
    return result;
}

std::string formText(const std::string& name, const std::string& text) {
    return name + "=" + urlEncode(text, true);
}

} // namespace

std::string fetchBaiduKeywords(const ServiceSettings& services, KeywordCall& call) {
    logLine(call, GBK("正在调用百度分词.."));
    const std::string token = baiduToken(services);
    // An empty token does not stop the request; the reply is then logged together with the note
    // that the token was empty.
    std::string result = lexerWords(services, token, call);
    if (!result.empty()) {
        call.rawReply.clear();
        // Only now: the line-break items are found as the reply spells them, backslash and n.
        result = jsonUnescape(withLineBreakItems(result, call.preview));
        logLine(call, GBK("成功调用百度分词：") + result);
    } else {
        logLine(call, GBK("无法调用百度分词：") + (token.empty() ? GBK("(令牌为空)") : std::string()) +
                          call.rawReply);
    }
    // Runs after a failure too: the result is then empty, and so are the fields written, while the
    // reply stays in rawReply.
    if (call.preview)
        writeBackBaidu(call, services.baiduTarget, result);
    return result;
}

std::string fetchIflytekKeywords(const ServiceSettings& services, KeywordCall& call) {
    // Read once, because the checksum is computed over the same time text that the X-CurTime
    // header carries; a second reading could differ.
    const std::string time = unixTimeText();
    const std::string headerText = "X-Appid: " + services.iflytekAppId + "\r\nX-CurTime: " + time +
                                   "\r\nX-Param: " + kIflytekParam +
                                   "\r\nX-CheckSum: " + md5Hex(services.iflytekApiKey + time + kIflytekParam);
    const ExtractionService service{
        GBK("讯飞提词"),
        "https://" + services.iflytekHost + "/v1/ke",
        formText("text", extractionText(call, services.iflytekTarget, kIflytekTextBytes)),
        headerText,
        "data.ke",
        ".word",
        services.iflytekTarget};
    return fetchExtractedWords(service, call);
}

std::string fetch5118Keywords(const ServiceSettings& services, KeywordCall& call) {
    const ExtractionService service{
        GBK("5118提词"),
        addressWithScheme(services.coreWordAddress) + "/coreword",
        formText("txt", extractionText(call, services.coreWordTarget, kCoreWordTextBytes)),
        "Authorization: " + services.coreWordKey +
            "\r\nContent-Type: application/x-www-form-urlencoded; charset=UTF-8",
        "data",
        "",
        services.coreWordTarget};
    return fetchExtractedWords(service, call);
}

std::string unixTimeText() {
    using namespace std::chrono;
    const auto now = duration_cast<milliseconds>(system_clock::now().time_since_epoch());
    // Adding half a second before cutting rounds to the nearest second: 10.4 s gives 10 and 10.6 s
    // gives 11.
    return std::to_string(duration_cast<seconds>(now + milliseconds(500)).count());
}

std::string md5Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // EVP_Digest returns 1 on success; on failure the caller gets an empty text instead of a
    // digest.
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1)
        return {};
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        // The high half of the byte comes first and zeros are kept, so byte 0x0A becomes "0a" and
        // the 16 bytes of an MD5 digest give 32 characters.
        hex += kDigits[digest[i] >> 4];
        hex += kDigits[digest[i] & 0x0F];
    }
    return hex;
}
