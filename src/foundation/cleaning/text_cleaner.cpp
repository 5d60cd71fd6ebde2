#include "foundation/cleaning/text_cleaner.h"

#include "foundation/cleaning/cleaner_entities.h"
#include "foundation/cleaning/cleaner_scans.h"
#include "foundation/cleaning/tag_masker.h"
#include "foundation/regex/regex_matcher.h"
#include "foundation/text/text_helpers.h"
#include "foundation/text/text_primitives.h"
#include "platform/gbk_literal.h"

namespace {

constexpr std::string_view kUrlPattern = "([a-zA-Z]+://|www.)[^\\u4e00-\\u9fa5\\s'<>\"]+";
constexpr std::string_view kAsciiWordPattern = "[^\\w\\-\\,\\.\\_]";
constexpr std::string_view kHanziLettersDigitsPattern = "[^\\u4e00-\\u9fa5a-zA-Z\\d]";
constexpr std::string_view kLinkTagsPattern = "<a[\\s\\S]+?>|</a>";
// clang-format off
constexpr std::string_view kNonContentPattern =
    "<input[^<]*>|"
    "<head[\\s\\S]*?>[\\s\\S]*?/head>|"
    "<button[\\s\\S]*?>[\\s\\S]*?/button>|"
    "<select[\\s\\S]*?>[\\s\\S]*?/select>|"
    "<script[\\s\\S]*?>[\\s\\S]*?/script>|"
    "<style[\\s\\S]*?>[\\s\\S]*?/style>|"
    "<object[\\s\\S]*?>[\\s\\S]*?/object>|"
    "<textarea[\\s\\S]+?>|</textarea>";
// clang-format on
constexpr std::string_view kCommentPattern = "<!--[^\\r\\n]*?-->|/\\*[\\s\\S]*?\\*/";
constexpr std::string_view kWholeLinkPattern = "<a[\\s\\S]+?>[\\s\\S]+?/a>";
constexpr std::string_view kTagPattern = "<[\\s\\S]+?>";

const std::string& whitespacePattern() {
    return GBK("\\s|　");
}

const std::string& blankLinePattern() {
    return GBK("^[ 　\\t]*$\\r\\n");
}

const std::string& trimLinesPattern() {
    return GBK("^[　 \\t]*$(\\r\\n)|^[ 　\\t]+|[ 　\\t]+$");
}

const std::string& flattenLinesPattern() {
    static const std::string pattern =
        restoreQuotes(GBK("^[　 ''\\t]+$(\\r\\n)|^[ 　''\\t]+|[ 　''\\t]+$|\\r|\\n|\\t"));
    return pattern;
}

// A matcher that fails on the text (its time limit, on a pathological page) leaves the text as it was.
std::string removeMatches(std::string_view text, std::string_view pattern) {
    RegexMatcher matcher;
    matcher.create(pattern);
    return matcher.tryReplace(text).value_or(std::string(text));
}

// Mode 0 shows the pattern; any other mode removes every match.
std::string removeMatchesOrShow(std::string_view text, int mode, std::string_view pattern) {
    if (mode == 0)
        return std::string(pattern);
    return removeMatches(text, pattern);
}

// The fixed list, then the caller's items behind a "|" when there are any.
std::string withExtraItems(std::string_view fixedList, std::string_view extraList) {
    std::string list(fixedList);
    if (!extraList.empty()) {
        list += '|';
        list += extraList;
    }
    return list;
}

std::string unifyLineBreaks(std::string_view text) {
    static constexpr std::string_view kMarker = "[#rn#]";
    std::string unified = replaceText(text, "\r\n", kMarker);
    unified = replaceText(unified, "\r", kMarker);
    unified = replaceText(unified, "\n", kMarker);
    return replaceText(unified, kMarker, "\r\n");
}

std::string toFullWidthPunctuation(std::string_view text, std::string_view extraSearch,
                                   std::string_view extraReplacement) {
    TagMasker masker;
    std::string converted = masker.mask(text);
    // Decimal points are set aside as a character batchReplace leaves alone.
    converted = replacePointsBetweenDigits(converted, {".", GBK("．")}, GBK("⊥"));
    converted = batchReplace(converted, withExtraItems(GBK(",|. |.|;|:|?|!|．"), extraSearch),
                             withExtraItems(GBK("，|。|。|；|：|？|！|。"), extraReplacement));
    converted = replacePointsBetweenDigits(converted, {GBK("⊥")}, ".");
    converted = replaceQuotePairs(converted, '"', GBK("“"), GBK("”"));
    converted = replaceQuotePairs(converted, '\'', GBK("‘"), GBK("’"));
    return masker.restore(converted);
}

std::string toHalfWidthPunctuation(std::string_view text, std::string_view extraSearch,
                                   std::string_view extraReplacement) {
    return batchReplace(text, withExtraItems(GBK("，|。|；|：|？|！|‘|’|“|”"), extraSearch),
                        withExtraItems(",|.|;|:|?|!|'|'|\"|\"", extraReplacement));
}

std::string tagPattern(bool removeWholeLinks) {
    if (!removeWholeLinks)
        return std::string(kTagPattern);
    return std::string(kWholeLinkPattern) + '|' + std::string(kTagPattern);
}

} // namespace

std::string TextCleaner::separateParagraphs(std::string_view text, int mode) const {
    if (mode == 0)
        return blankLinePattern();
    const std::string withoutBlankLines = removeMatches(unifyLineBreaks(text), blankLinePattern());
    return replaceText(withoutBlankLines, "\r\n", "\r\n\r\n");
}

std::string TextCleaner::removeUrls(std::string_view text, int mode) const {
    return mode == 0 ? std::string(kUrlPattern) : removeWebAddresses(text);
}

std::string TextCleaner::keepAsciiWordChars(std::string_view text, int mode) const {
    return removeMatchesOrShow(text, mode, kAsciiWordPattern);
}

std::string TextCleaner::keepHanziLettersDigits(std::string_view text, int mode) const {
    return removeMatchesOrShow(text, mode, kHanziLettersDigitsPattern);
}

std::string TextCleaner::convertPunctuationWidth(std::string_view text, bool toFullWidth,
                                                 std::string_view extraSearch,
                                                 std::string_view extraReplacement) const {
    return toFullWidth ? toFullWidthPunctuation(text, extraSearch, extraReplacement)
                       : toHalfWidthPunctuation(text, extraSearch, extraReplacement);
}

std::string TextCleaner::stripTags(std::string_view text, int mode, bool removeWholeLinks, bool noBreaks,
                                   bool noSizeProtection, bool noEntityDecoding) const {
    const std::string pattern = tagPattern(removeWholeLinks);
    if (mode == 0)
        return pattern;
    std::string stripped(text);
    if (!noBreaks)
        stripped = breakBeforeParagraphTags(stripped);
    if (!noSizeProtection)
        stripped = protectSizeBrackets(stripped);
    stripped = removeWholeLinks ? removeWholeLinksAndTagRuns(stripped) : removeTagRuns(stripped);
    if (!noEntityDecoding)
        stripped = decodeCommonEntities(stripped);
    return stripped;
}

std::string TextCleaner::unwrapLinks(std::string_view text, int mode) const {
    return removeMatchesOrShow(text, mode, kLinkTagsPattern);
}

std::string TextCleaner::removeNonContentElements(std::string_view text, int mode) const {
    return removeMatchesOrShow(text, mode, kNonContentPattern);
}

std::string TextCleaner::removeComments(std::string_view text, int mode) const {
    return removeMatchesOrShow(text, mode, kCommentPattern);
}

std::string TextCleaner::removeWhitespace(std::string_view text, int mode) const {
    return mode == 0 ? whitespacePattern() : removeWhitespaceCharacters(text);
}

std::string TextCleaner::trimLines(std::string_view text, int mode) const {
    return removeMatchesOrShow(text, mode, trimLinesPattern());
}

std::string TextCleaner::flattenLines(std::string_view text, int mode) const {
    return removeMatchesOrShow(text, mode, flattenLinesPattern());
}

std::string TextCleaner::titleBeforeSeparator(std::string_view text) const {
    return cutLinesAtFirstSeparator(text);
}

std::string TextCleaner::removeLinks(std::string_view text, int mode) const {
    return mode == 0 ? std::string(kWholeLinkPattern) : removeWholeLinks(text);
}
