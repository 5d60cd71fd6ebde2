#include "foundation/cleaning/cleaner_scans.h"

#include "foundation/text/text_primitives.h"
#include "platform/code_page.h"
#include "platform/gbk_literal.h"

#include <bitset>
#include <cstring>

namespace {

constexpr std::size_t npos = std::string_view::npos;

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isLetterW(char c) {
    return c == 'w' || c == 'W';
}

// "www" in either case, with a character after it.
bool wwwWithCharacterAfter(std::string_view text, std::size_t index) {
    return index + 3 < text.size() && isLetterW(text[index]) && isLetterW(text[index + 1]) &&
           isLetterW(text[index + 2]);
}

bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// \s of the matcher: tab, line feed, vertical tab, form feed, carriage return and space.
bool isAsciiSpace(char c) {
    return (c >= '\t' && c <= '\r') || c == ' ';
}

bool isIdeographicSpace(std::string_view text, std::size_t index) {
    return text[index] == '\xA1' && index + 1 < text.size() && text[index + 1] == '\xA1';
}

std::size_t pairIndex(char lead, char trail) {
    return static_cast<std::size_t>(static_cast<unsigned char>(lead)) << 8 |
           static_cast<unsigned char>(trail);
}

// Which double-byte GBK characters are the ideographs U+4E00 to U+9FA5, read once from the code page. Each
// pair is decoded with a line feed after it, so an invalid pair (more than one unit) cannot shift the ones
// after it.
const std::bitset<0x10000>& hanziPairs() {
    static const std::bitset<0x10000> pairs = [] {
        std::string candidates;
        for (int lead = 0x80; lead <= 0xFF; ++lead) {
            if (!isLeadByte(static_cast<char>(lead)))
                continue;
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                candidates += static_cast<char>(lead);
                candidates += static_cast<char>(trail);
                candidates += '\n';
            }
        }
        const std::u16string units = decodeToUtf16(candidates, Charset::Gbk);
        std::bitset<0x10000> found;
        std::size_t pair = 0;
        std::size_t pieceStart = 0;
        for (std::size_t index = 0; index < units.size(); ++index) {
            if (units[index] != u'\n')
                continue;
            const char lead = candidates[3 * pair];
            const char trail = candidates[3 * pair + 1];
            if (index - pieceStart == 1 && units[pieceStart] >= 0x4E00 && units[pieceStart] <= 0x9FA5)
                found.set(pairIndex(lead, trail));
            pieceStart = index + 1;
            ++pair;
        }
        return found;
    }();
    return pairs;
}

// The characters that end a web address: a Chinese ideograph, \s, an apostrophe, a double quote, "<" or ">".
bool endsWebAddress(std::string_view text, std::size_t index) {
    if (characterLength(text, index) == 2)
        return hanziPairs().test(pairIndex(text[index], text[index + 1]));
    const char c = text[index];
    return isAsciiSpace(c) || c == '\'' || c == '"' || c == '<' || c == '>';
}

std::size_t webAddressRestEnd(std::string_view text, std::size_t from) {
    std::size_t end = from;
    while (end < text.size() && !endsWebAddress(text, end))
        end += characterLength(text, end);
    return end;
}

std::size_t digitRunEnd(std::string_view text, std::size_t from) {
    while (from < text.size() && isAsciiDigit(text[from]))
        ++from;
    return from;
}

// Builds the result of a replace-every-match pass: the text between the matches is copied, each match is
// replaced.
class MatchReplacer {
public:
    explicit MatchReplacer(std::string_view text) : text_(text) { result_.reserve(text.size()); }

    // The text from the end of the last match up to `begin` is kept; the match then ends at `end`.
    void replace(std::size_t begin, std::size_t end, std::string_view replacement = {}) {
        result_.append(text_.substr(copied_, begin - copied_));
        result_.append(replacement);
        copied_ = end;
    }

    std::string finish() {
        result_.append(text_.substr(copied_));
        return std::move(result_);
    }

private:
    std::string_view text_;
    std::string result_;
    std::size_t copied_ = 0;
};

bool startsWithIgnoringCase(std::string_view text, std::size_t index, std::string_view lowerCaseWord) {
    if (text.size() - index < lowerCaseWord.size())
        return false;
    for (std::size_t offset = 0; offset < lowerCaseWord.size(); ++offset) {
        const char c = text[index + offset];
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
        if (lower != lowerCaseWord[offset])
            return false;
    }
    return true;
}

// None of the list's tags starts another or comes out of a replacement, so a single pass gives what replacing
// item after item gives.
struct ParagraphTag {
    std::string_view tag;
    std::string_view withBreak;
};
constexpr ParagraphTag kParagraphTags[] = {
    {"<p", "\r\n<p"},         {"</p>", "\r\n</p>"},   {"<br>", "\r\n<br>"},
    {"</ br>", "\r\n</ br>"}, {"</br>", "\r\n</br>"}, {"<br />", "\r\n<br />"},
};

// The end of the match of "<[\s\S]+?>" at the "<" at the index: at least one character of any kind, then the
// first ">" after it; npos when there is none.
std::size_t tagRunEnd(std::string_view text, std::size_t open) {
    if (open + 1 >= text.size())
        return npos;
    const std::size_t close = findAsciiCharacter(text, '>', open + 1 + characterLength(text, open + 1));
    return close == npos ? npos : close + 1;
}

// Finds the matches of "<a[\s\S]+?>[\s\S]+?/a>" at the starts it is given, in increasing order. A start only
// has a match when the first ">" after "<a" and a character has a character and then "/a>" somewhere after
// it; once that fails, it fails for every later start too, so the finder stops looking and the scans stay
// linear.
class WholeLinkFinder {
public:
    explicit WholeLinkFinder(std::string_view text) : text_(text) {}

    bool exhausted() const { return exhausted_; }

    // The end of the whole link that starts at the "<" at the index, or npos.
    std::size_t linkEnd(std::size_t open) {
        if (exhausted_ || open + 2 >= text_.size() || !startsWithIgnoringCase(text_, open, "<a"))
            return npos;
        const std::size_t close = findAsciiCharacter(text_, '>', open + 2 + characterLength(text_, open + 2));
        const std::size_t end = close == npos || close + 1 >= text_.size()
                                    ? npos
                                    : closingTagEnd(close + 1 + characterLength(text_, close + 1));
        exhausted_ = end == npos;
        return end;
    }

private:
    // One past the first "/a>" at or after the character start.
    std::size_t closingTagEnd(std::size_t from) const {
        for (std::size_t slash = findAsciiCharacter(text_, '/', from); slash != npos;
             slash = findAsciiCharacter(text_, '/', slash + 1))
            if (startsWithIgnoringCase(text_, slash, "/a>"))
                return slash + 3;
        return npos;
    }

    std::string_view text_;
    bool exhausted_ = false;
};

// "<[\s\S]+?>" replaced by nothing, or with whole links tried first at each "<", as their alternation in
// front of it does. A "<" without a tag run has no ">" after it, and neither has any later one.
std::string removeTagsAndLinks(std::string_view text, bool wholeLinks) {
    MatchReplacer replacer(text);
    WholeLinkFinder links(text);
    for (std::size_t open = findAsciiCharacter(text, '<', 0); open != npos;) {
        std::size_t end = wholeLinks ? links.linkEnd(open) : npos;
        if (end == npos)
            end = tagRunEnd(text, open);
        if (end == npos)
            break;
        replacer.replace(open, end);
        open = findAsciiCharacter(text, '<', end);
    }
    return replacer.finish();
}

bool isTitleSeparator(std::string_view text, std::size_t index, std::size_t length) {
    if (length == 1)
        return text[index] == '-' || text[index] == '_';
    return text.substr(index, length) == GBK("—");
}

// Where "(.+?)(-|_|—).+" cuts the line from its start to its end (a line feed or the end of the text): at the
// first separator after the first character that has a character after it on the line; npos when the line has
// no match. A later start on the line could only find fewer separators, so the line start is the only one.
std::size_t titleCut(std::string_view text, std::size_t lineStart, std::size_t lineEnd) {
    if (lineStart == lineEnd)
        return npos;
    for (std::size_t index = lineStart + characterLength(text, lineStart); index < lineEnd;) {
        const std::size_t length = characterLength(text, index);
        if (index + length < lineEnd && isTitleSeparator(text, index, length))
            return index;
        index += length;
    }
    return npos;
}

} // namespace

std::size_t findAsciiCharacter(std::string_view text, char byte, std::size_t from) {
    while (from < text.size()) {
        const void* hit = std::memchr(text.data() + from, byte, text.size() - from);
        if (!hit)
            return npos;
        const auto at = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
        // The byte after any other byte starts a character, so the lead bytes in front pair up from the first
        // of them: an odd run takes the hit.
        std::size_t runStart = at;
        while (runStart > from && isLeadByte(text[runStart - 1]))
            --runStart;
        if ((at - runStart) % 2 == 0)
            return at;
        from = at + 1;
    }
    return npos;
}

std::string breakBeforeParagraphTags(std::string_view text) {
    MatchReplacer replacer(text);
    for (std::size_t index = findAsciiCharacter(text, '<', 0); index != npos;) {
        std::size_t next = index + 1;
        for (const ParagraphTag& paragraphTag : kParagraphTags) {
            if (!startsWithIgnoringCase(text, index, paragraphTag.tag))
                continue;
            next = index + paragraphTag.tag.size();
            replacer.replace(index, next, paragraphTag.withBreak);
            break;
        }
        index = findAsciiCharacter(text, '<', next);
    }
    return replacer.finish();
}

std::string protectSizeBrackets(std::string_view text) {
    static const std::string widthOpening = GBK("Width＜");
    static const std::string widthClosing = GBK("Width＞");
    static const std::string heightOpening = GBK("Height＜");
    static const std::string heightClosing = GBK("Height＞");
    MatchReplacer replacer(text);
    for (std::size_t index = 0; index < text.size();) {
        const char lower = static_cast<char>(text[index] | 0x20);
        if (lower != 'w' && lower != 'h') {
            index += characterLength(text, index);
            continue;
        }
        const bool width = startsWithIgnoringCase(text, index, "width");
        const std::size_t bracket = index + (width ? 5 : 6);
        if ((width || startsWithIgnoringCase(text, index, "height")) && bracket < text.size() &&
            (text[bracket] == '<' || text[bracket] == '>')) {
            const bool opening = text[bracket] == '<';
            replacer.replace(index, bracket + 1,
                             width ? (opening ? widthOpening : widthClosing)
                                   : (opening ? heightOpening : heightClosing));
            index = bracket + 1;
            continue;
        }
        index += characterLength(text, index);
    }
    return replacer.finish();
}

std::string removeTagRuns(std::string_view text) {
    return removeTagsAndLinks(text, false);
}

std::string removeWholeLinksAndTagRuns(std::string_view text) {
    return removeTagsAndLinks(text, true);
}

std::string removeWholeLinks(std::string_view text) {
    MatchReplacer replacer(text);
    WholeLinkFinder links(text);
    for (std::size_t open = findAsciiCharacter(text, '<', 0); open != npos && !links.exhausted();) {
        const std::size_t end = links.linkEnd(open);
        if (end == npos) {
            open = findAsciiCharacter(text, '<', open + 1);
            continue;
        }
        replacer.replace(open, end);
        open = findAsciiCharacter(text, '<', end);
    }
    return replacer.finish();
}

std::string removeWhitespaceCharacters(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for (std::size_t index = 0; index < text.size();) {
        const std::size_t length = characterLength(text, index);
        const bool whitespace = length == 1 ? isAsciiSpace(text[index]) : isIdeographicSpace(text, index);
        if (!whitespace)
            kept.append(text.substr(index, length));
        index += length;
    }
    return kept;
}

std::string removeWebAddresses(std::string_view text) {
    MatchReplacer replacer(text);
    // Every start inside one run of letters reaches the same end: found once per run, the scan stays linear.
    std::size_t letterRunEnd = 0;
    for (std::size_t index = 0; index < text.size();) {
        std::size_t end = npos;
        if (isAsciiLetter(text[index])) {
            if (letterRunEnd <= index) {
                letterRunEnd = index;
                while (letterRunEnd < text.size() && isAsciiLetter(text[letterRunEnd]))
                    ++letterRunEnd;
            }
            if (text.substr(letterRunEnd, 3) == "://") {
                const std::size_t restEnd = webAddressRestEnd(text, letterRunEnd + 3);
                if (restEnd > letterRunEnd + 3)
                    end = restEnd;
            }
        }
        // "." of the matcher is any character but a line feed.
        if (end == npos && wwwWithCharacterAfter(text, index) && text[index + 3] != '\n') {
            const std::size_t restStart = index + 3 + characterLength(text, index + 3);
            const std::size_t restEnd = webAddressRestEnd(text, restStart);
            if (restEnd > restStart)
                end = restEnd;
        }
        if (end == npos) {
            index += characterLength(text, index);
            continue;
        }
        replacer.replace(index, end);
        index = end;
    }
    return replacer.finish();
}

std::string replacePointsBetweenDigits(std::string_view text, std::initializer_list<std::string_view> points,
                                       std::string_view replacement) {
    MatchReplacer replacer(text);
    for (std::size_t index = 0; index < text.size();) {
        if (!isAsciiDigit(text[index])) {
            index += characterLength(text, index);
            continue;
        }
        // Both digit runs are taken whole, so the next match can only begin after the second one.
        const std::size_t firstEnd = digitRunEnd(text, index);
        index = firstEnd;
        for (const std::string_view point : points) {
            const std::size_t secondStart = firstEnd + point.size();
            if (text.substr(firstEnd, point.size()) != point || secondStart >= text.size() ||
                !isAsciiDigit(text[secondStart]))
                continue;
            replacer.replace(firstEnd, secondStart, replacement);
            index = digitRunEnd(text, secondStart);
            break;
        }
    }
    return replacer.finish();
}

std::string replaceQuotePairs(std::string_view text, char quote, std::string_view open,
                              std::string_view close) {
    MatchReplacer replacer(text);
    for (std::size_t index = findAsciiCharacter(text, quote, 0); index != npos;) {
        const std::size_t closing = findAsciiCharacter(text, quote, index + 1);
        if (closing == npos)
            break;
        // Two quotes side by side enclose nothing: the second may open a pair.
        if (closing == index + 1) {
            index = closing;
            continue;
        }
        replacer.replace(index, index + 1, open);
        replacer.replace(closing, closing + 1, close);
        index = findAsciiCharacter(text, quote, closing + 1);
    }
    return replacer.finish();
}

std::string cutLinesAtFirstSeparator(std::string_view text) {
    MatchReplacer replacer(text);
    for (std::size_t lineStart = 0; lineStart < text.size();) {
        const std::size_t lineFeed = findAsciiCharacter(text, '\n', lineStart);
        const std::size_t lineEnd = lineFeed == npos ? text.size() : lineFeed;
        if (const std::size_t cut = titleCut(text, lineStart, lineEnd); cut != npos)
            replacer.replace(cut, lineEnd);
        lineStart = lineEnd + 1;
    }
    return replacer.finish();
}
