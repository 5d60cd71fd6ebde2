#include "foundation/cleaning/text_cleaner.h"
#include "foundation/cleaning/tag_masker.h"
#include "foundation/regex/regex_matcher.h"
#include "fuzz_input.h"
#include "platform/code_page.h"
#include "platform/gbk_literal.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Well-formed GBK, where the text model's characters are the matcher's: the text survives the round trip
// through UTF-16 (0x80 and 0xFF included, which stand for U+20AC and U+F8F5).
bool isWellFormedGbk(std::string_view text) {
    return encodeFromUtf16(decodeToUtf16(text, Charset::Gbk), Charset::Gbk) == text;
}

// The direct scans must give what their patterns give through the matcher.
void expectSameAsPattern(const std::string& ours, std::string_view text, const std::string& pattern,
                         std::string_view replacement = {}) {
    RegexMatcher matcher;
    matcher.create(pattern);
    const std::string expected = matcher.replace(text, replacement);
    // An empty result from the matcher may be its time limit.
    if (ours != expected && !(expected.empty() && !text.empty()))
        std::abort();
}

void checkScansAgainstPatterns(const TextCleaner& cleaner, std::string_view text) {
    if (!isWellFormedGbk(text))
        return;
    expectSameAsPattern(cleaner.removeUrls(text, 1), text, cleaner.removeUrls({}, 0));
    expectSameAsPattern(cleaner.removeWhitespace(text, 1), text, cleaner.removeWhitespace({}, 0));
    expectSameAsPattern(cleaner.stripTags(text, 1, false, true, true, true), text, cleaner.stripTags({}, 0));
    expectSameAsPattern(cleaner.stripTags(text, 1, true, true, true, true), text,
                        cleaner.stripTags({}, 0, true));
    expectSameAsPattern(cleaner.removeLinks(text, 1), text, cleaner.removeLinks({}, 0));
    expectSameAsPattern(cleaner.titleBeforeSeparator(text), text, GBK("(.+?)(-|_|—).+"), "$1");
}

void maskAndRestore(std::string_view text, std::string_view placeholder, bool discard) {
    TagMasker masker;
    const std::string masked = masker.mask(text, placeholder, discard);
    const std::string restored = masker.restore(masked);
    masker.restore(masked, true);
    // With the default placeholder, which is made of a byte the text does not hold, the text comes back
    // whole.
    const bool placeholderByteInText = text.find(masker.placeholder().front()) != std::string_view::npos;
    if (placeholder.empty() && !discard && !placeholderByteInText && restored != text)
        std::abort();
}

} // namespace

// Input: one byte of flags (the stripTags options, the punctuation direction, the masker's discard), then the
// text, optionally followed by a zero byte, the extra search list, a zero byte and the extra replacement
// list.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::uint8_t flags = data[0];
    const ZeroSplit first = splitAtZero(bytesAfterOptions(data, size));
    const std::string_view text = first.before;
    const ZeroSplit extras = splitAtZero(first.after);
    const std::string_view extraSearch = extras.before;
    const std::string_view extraReplacement = extras.after;

    const TextCleaner cleaner;
    for (const int mode : {0, 1}) {
        cleaner.separateParagraphs(text, mode);
        cleaner.removeUrls(text, mode);
        cleaner.keepAsciiWordChars(text, mode);
        cleaner.keepHanziLettersDigits(text, mode);
        cleaner.stripTags(text, mode, flags & 1, flags & 2, flags & 4, flags & 8);
        cleaner.unwrapLinks(text, mode);
        cleaner.removeNonContentElements(text, mode);
        cleaner.removeComments(text, mode);
        cleaner.removeWhitespace(text, mode);
        cleaner.trimLines(text, mode);
        cleaner.flattenLines(text, mode);
        cleaner.removeLinks(text, mode);
    }
    cleaner.convertPunctuationWidth(text, flags & 16, extraSearch, extraReplacement);
    cleaner.convertPunctuationWidth(text, !(flags & 16));
    cleaner.titleBeforeSeparator(text);
    checkScansAgainstPatterns(cleaner, text);

    maskAndRestore(text, {}, flags & 32);
    maskAndRestore(text, extraSearch, flags & 32);
    return 0;
}
