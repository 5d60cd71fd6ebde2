#include "foundation/text/text_helpers.h"

#include "foundation/random/random_text.h"
#include "foundation/text/text_primitives.h"
#include "platform/gbk_literal.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

// Counts characters byte by byte: a double-byte character counts at its second byte, and line breaks count by
// the mode (0 nothing, 2 each byte, anything else a CR LF pair as one).
class CharacterCounter {
public:
    explicit CharacterCounter(int lineBreakMode)
        : mode_(lineBreakMode == 0 || lineBreakMode == 2 ? lineBreakMode : 1) {}

    // True when the byte at the index completes a character.
    bool completes(std::string_view text, std::size_t index) {
        const char byte = text[index];
        if (byte == '\r' || byte == '\n')
            return lineBreakCompletes(text, index);
        if (!isLeadByte(byte) || pending_) {
            pending_ = false;
            return true;
        }
        pending_ = true;
        return false;
    }

    bool isUncountedLineBreak(char byte) const { return mode_ == 0 && (byte == '\r' || byte == '\n'); }

private:
    bool lineBreakCompletes(std::string_view text, std::size_t index) {
        if (mode_ != 1)
            return mode_ == 2;
        if (text[index] == '\n') {
            pending_ = false;
            return true;
        }
        if (index + 1 < text.size() && text[index + 1] == '\n') {
            pending_ = true;
            return false;
        }
        return true;
    }

    int mode_;
    bool pending_ = false;
};

// Bytes up to and including the one that completes the n-th character; npos when the text has fewer.
std::size_t lengthOfChars(std::string_view text, int n, int lineBreakMode) {
    CharacterCounter counter(lineBreakMode);
    int counted = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (counter.completes(text, i) && ++counted == n)
            return i + 1;
    return std::string_view::npos;
}

// n below 0 means all characters but |n|; 0 when that leaves none.
int wantedCount(std::string_view text, int n, int lineBreakMode) {
    if (n >= 0)
        return n;
    return std::max(0, countChars(text, lineBreakMode) + n);
}

const std::string& startSentinel() {
    return GBK("#砚汀头#");
}

const std::string& endSentinel() {
    return GBK("#砚汀尾#");
}

// The text the markers are searched in: an empty marker becomes its sentinel, which is put around a copy of
// the text. Positions count in this text.
class MarkedText {
public:
    MarkedText(std::string_view text, std::string& startMarker, std::string& endMarker)
        : view_(text), textEnd_(text.size()) {
        const bool atStart = startMarker.empty();
        const bool atEnd = endMarker.empty();
        if (atStart)
            startMarker = startSentinel();
        if (atEnd)
            endMarker = endSentinel();
        if (!atStart && !atEnd)
            return;
        if (atStart)
            copy_ = startSentinel();
        copy_.append(text);
        if (atEnd)
            copy_.append(endSentinel());
        textBegin_ = atStart ? startSentinel().size() : 0;
        textEnd_ = textBegin_ + text.size();
        view_ = copy_;
    }
    MarkedText(const MarkedText&) = delete;
    MarkedText& operator=(const MarkedText&) = delete;

    std::string_view view() const { return view_; }

    // The bytes from position `first` up to just before position `end`, held inside the caller's text:
    // offsets may point outside it, and the sentinels are never handed out.
    std::string span(long long first, long long end) const {
        first = std::max(first, static_cast<long long>(textBegin_) + 1);
        end = std::min(end, static_cast<long long>(textEnd_) + 1);
        if (end <= first)
            return {};
        return std::string(
            view_.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(end - first)));
    }

private:
    std::string copy_;
    std::string_view view_;
    std::size_t textBegin_ = 0;
    std::size_t textEnd_;
};

} // namespace

int countChars(std::string_view text, int lineBreakMode) {
    CharacterCounter counter(lineBreakMode);
    int counted = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        counted += counter.completes(text, i);
    return counted;
}

std::string leftChars(std::string_view text, int n, int lineBreakMode) {
    n = wantedCount(text, n, lineBreakMode);
    if (n == 0)
        return {};
    return std::string(text.substr(0, lengthOfChars(text, n, lineBreakMode)));
}

std::vector<std::size_t> characterEnds(std::string_view text) {
    CharacterCounter counter(1);
    std::vector<std::size_t> ends;
    ends.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (counter.completes(text, i))
            ends.push_back(i + 1);
    return ends;
}

std::string midChars(std::string_view text, int start, int count) {
    if (count < 1)
        return {};
    const int skipped = std::max(start, 1) - 1;
    CharacterCounter counter(1);
    int counted = 0;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!counter.completes(text, i))
            continue;
        if (++counted == skipped)
            begin = i + 1;
        else if (counted - skipped == count)
            return std::string(text.substr(begin, i + 1 - begin));
    }
    return counted > skipped ? std::string(text.substr(begin)) : std::string();
}

// Counted from the start like leftChars, so a second byte below 0x80 is never taken for a character of its
// own.
std::string rightChars(std::string_view text, int n, int lineBreakMode) {
    n = wantedCount(text, n, lineBreakMode);
    if (n == 0)
        return {};
    const int skipped = countChars(text, lineBreakMode) - n;
    if (skipped < 0)
        return std::string(text);
    std::size_t begin = skipped == 0 ? 0 : lengthOfChars(text, skipped, lineBreakMode);
    const CharacterCounter counter(lineBreakMode);
    while (begin < text.size() && counter.isUncountedLineBreak(text[begin]))
        ++begin;
    return std::string(text.substr(begin));
}

std::string_view leftBytesWholeChars(std::string_view text, std::size_t maxBytes) {
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t next = end + characterLength(text, end);
        if (next > maxBytes)
            break;
        end = next;
    }
    return text.substr(0, end);
}

std::string batchReplace(std::string_view text, std::string_view searchList, std::string_view replacementList,
                         bool caseSensitive, bool reuseFirstReplacement, std::string_view separator,
                         int count) {
    if (separator.empty())
        separator = "|";
    const std::vector<std::string> searchItems = splitText(searchList, separator);
    const std::vector<std::string> replacements = splitText(replacementList, separator);
    const std::string firstReplacement = replacements.empty() ? std::string() : replacements.front();
    std::string result(text);
    for (std::size_t i = 0; i < searchItems.size(); ++i) {
        std::string replacement = i < replacements.size() ? replacements[i] : std::string();
        if (reuseFirstReplacement && replacement.empty())
            replacement = firstReplacement;
        result = replaceText(result, searchItems[i], replacement, count, !caseSensitive);
    }
    return result;
}

namespace {

// Where a pair of markers was found: positions of the start marker and of the end marker.
struct MarkerPair {
    int start;
    int end;
};

// The start marker from the position on, then the end marker after it.
std::optional<MarkerPair> findPairForward(std::string_view text, std::string_view startMarker,
                                          std::string_view endMarker, int position) {
    const int start = findText(text, startMarker, position, true);
    if (start < 0)
        return std::nullopt;
    const int end = findText(text, endMarker, start + static_cast<int>(startMarker.size()), true);
    if (end < 0)
        return std::nullopt;
    return MarkerPair{start, end};
}

// The end marker from the position on, then the last start marker in front of it. A start marker that does
// not lie beyond the previous end belongs to a pair handed out before.
std::optional<MarkerPair> findPairReverse(std::string_view text, std::string_view startMarker,
                                          std::string_view endMarker, int position, int& previousEnd) {
    const int end = findText(text, endMarker, position, true);
    if (end < 0)
        return std::nullopt;
    const int start = findTextBackward(text, startMarker, end, true);
    if (start < 0)
        return std::nullopt;
    const bool beyondPrevious = start > previousEnd;
    previousEnd = end;
    if (!beyondPrevious)
        return std::nullopt;
    return MarkerPair{start, end};
}

std::string removeQuotes(std::string_view text) {
    return replaceText(text, "\"", "");
}

// The text between the markers of the pair, moved by the offsets.
std::string spanBetween(const MarkedText& marked, const MarkerPair& pair, std::string_view startMarker,
                        int startOffset, int endOffset) {
    const long long first =
        static_cast<long long>(pair.start) + static_cast<long long>(startMarker.size()) + startOffset;
    return marked.span(first, static_cast<long long>(pair.end) - endOffset);
}

} // namespace

std::string textBetween(std::string_view text, std::string_view startMarker, std::string_view endMarker,
                        int& position, bool reverse, int startOffset, int endOffset, bool literalMarkers,
                        int* previousEnd) {
    if (position == -2)
        return {};
    std::string start = literalMarkers ? std::string(startMarker) : restoreQuotes(startMarker);
    std::string end = literalMarkers ? std::string(endMarker) : restoreQuotes(endMarker);
    const MarkedText marked(text, start, end);
    int unusedPreviousEnd = 0;
    int& lastEnd = previousEnd ? *previousEnd : unusedPreviousEnd;
    auto attempt = [&] {
        return reverse ? findPairReverse(marked.view(), start, end, position, lastEnd)
                       : findPairForward(marked.view(), start, end, position);
    };
    std::optional<MarkerPair> pair = attempt();
    // A page may write an attribute without the quotes the marker has; the same markers again would find
    // nothing new.
    if (!pair) {
        std::string bareStart = removeQuotes(start);
        std::string bareEnd = removeQuotes(end);
        if (bareStart != start || bareEnd != end) {
            start = std::move(bareStart);
            end = std::move(bareEnd);
            pair = attempt();
        }
    }
    if (!pair) {
        position = -2;
        return {};
    }
    position = pair->end + static_cast<int>(end.size());
    return spanBetween(marked, *pair, start, startOffset, endOffset);
}

std::string textBetweenSimple(std::string_view text, std::string& startMarker, std::string& endMarker,
                              int startOffset, int endOffset, int* position, bool reverse,
                              bool restoreMarkerQuotes) {
    if (restoreMarkerQuotes) {
        startMarker = restoreQuotes(startMarker);
        endMarker = restoreQuotes(endMarker);
    }
    const MarkedText marked(text, startMarker, endMarker);
    int unusedPosition = 0;
    int& at = position ? *position : unusedPosition;
    std::optional<MarkerPair> pair;
    if (!reverse) {
        pair = findPairForward(marked.view(), startMarker, endMarker, at);
    } else {
        const int end = findTextBackward(marked.view(), endMarker, at > 0 ? at : -1, true);
        const int start = end < 0 ? -1 : findTextBackward(marked.view(), startMarker, end, true);
        if (start >= 0)
            pair = MarkerPair{start, end};
    }
    if (!pair)
        return {};
    // Walking backwards, the next call looks in front of this pair.
    at = reverse ? pair->start : pair->end + static_cast<int>(endMarker.size());
    return spanBetween(marked, *pair, startMarker, startOffset, endOffset);
}

bool containsListItems(std::string_view text, std::string_view list, bool anyMode) {
    for (const std::string& item : splitText(list, "[fg]")) {
        const bool found = findText(text, item, 1, true) > 0;
        if (found == anyMode)
            return found;
    }
    return !anyMode;
}

namespace {

// Position of the word in the text (substring mode), or 1 / -1 for the whole text being the word.
int wordPosition(std::string_view text, std::string_view word, bool ignoreCase, bool wholeText) {
    if (!wholeText)
        return findText(text, word, 1, ignoreCase);
    const bool equal = ignoreCase ? equalsIgnoreCase(text, word) : text == word;
    return equal ? 1 : -1;
}

} // namespace

bool matchWordList(std::string_view text, std::string_view wordList, bool anyMode, std::string_view separator,
                   std::string* hit, int* hitPosition, bool alsoTraditional,
                   std::vector<std::string>* splitWords, bool ignoreCase, bool wholeText) {
    std::vector<std::string> ownWords;
    std::vector<std::string>& words = splitWords ? *splitWords : ownWords;
    if (words.empty())
        words = splitText(wordList, separator.empty() ? "|" : separator);
    if (hitPosition)
        *hitPosition = -1;
    bool anyTested = false;
    bool allMatched = true;
    for (const std::string& word : words) {
        if (word.empty())
            continue;
        anyTested = true;
        int position = wordPosition(text, word, ignoreCase, wholeText);
        if (position < 0 && alsoTraditional) {
            const std::string traditional = toTraditionalChinese(word);
            if (traditional != word)
                position = wordPosition(text, traditional, ignoreCase, wholeText);
        }
        if (hitPosition)
            *hitPosition = position;
        if (position > 0 && (anyMode || hit)) {
            if (hit)
                *hit = word;
            return true;
        }
        if (position < 0) {
            allMatched = false;
            if (!anyMode)
                break;
        }
    }
    return anyTested && allMatched;
}

std::string restoreQuotes(std::string_view text) {
    return replaceText(text, "''", "\"");
}

std::string crc32Hex(std::string_view bytes) {
    if (bytes.empty())
        return {};
    const uLong crc =
        crc32_z(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
    return intToHex(static_cast<std::int32_t>(static_cast<std::uint32_t>(crc)));
}

std::int32_t parseBaseN(std::string_view text, int base) {
    static constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::uint32_t value = 0;
    for (char byte : text) {
        const char upper = (byte >= 'a' && byte <= 'z') ? static_cast<char>(byte - 32) : byte;
        std::uint32_t digit = 0;
        if (const std::size_t letter = kLetters.find(upper); letter != std::string_view::npos)
            digit = static_cast<std::uint32_t>(10 + letter);
        else if (byte >= '0' && byte <= '9')
            digit = static_cast<std::uint32_t>(byte - '0');
        // Each step is cut to 32 bits: unsigned arithmetic gives the defined wrap-around.
        value = value * static_cast<std::uint32_t>(base) + digit;
    }
    return static_cast<std::int32_t>(value);
}

std::string intToHex(std::int32_t value) {
    char digits[9];
    std::snprintf(digits, sizeof digits, "%X", static_cast<unsigned>(value));
    return digits;
}
