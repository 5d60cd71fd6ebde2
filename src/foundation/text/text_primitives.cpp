#include "foundation/text/text_primitives.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t npos = std::string_view::npos;

constexpr std::array<unsigned char, 256> makeFoldTable() {
    std::array<unsigned char, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<unsigned char>(i >= 'A' && i <= 'Z' ? i + 32 : i);
    return table;
}

constexpr std::array<unsigned char, 256> kFold = makeFoldTable();

inline unsigned char fold(char c) {
    return kFold[static_cast<unsigned char>(c)];
}

// Start of the run of lead bytes that ends just before `at`, not going below `floor`. A character starts
// there: any other byte ends a character, so the byte after it starts one.
std::size_t leadRunStart(std::string_view text, std::size_t floor, std::size_t at) {
    while (at > floor && isLeadByte(text[at - 1]))
        --at;
    return at;
}

// The first character start at or after `target`, given a character start `known` at or before it. Inside a
// run of lead bytes the characters are pairs, so only the run in front of `target` is read.
std::size_t characterStartFrom(std::string_view text, std::size_t known, std::size_t target) {
    const std::size_t runStart = leadRunStart(text, known, target);
    return std::min(text.size(), target + ((target - runStart) & 1));
}

// A byte tagged with whether a character starts there. Two texts agree at a character start exactly when
// their tokens agree, and the second byte of a double-byte character is never case-folded.
using Token = std::uint16_t;
constexpr Token kCharacterStart = 0x100;

inline Token tokenOf(char byte, bool characterStart, bool ignoreCase) {
    const auto value = static_cast<unsigned char>(byte);
    if (!characterStart)
        return value;
    return static_cast<Token>(kCharacterStart | (ignoreCase ? kFold[value] : value));
}

// Knuth-Morris-Pratt over tokens: every byte of the text is read once whatever the wanted text looks like,
// and stretches that cannot begin a match are skipped with memchr.
class TokenMatcher {
public:
    TokenMatcher(std::string_view wanted, bool ignoreCase)
        : ignoreCase_(ignoreCase),
          first_(ignoreCase ? fold(wanted[0]) : static_cast<unsigned char>(wanted[0])),
          pattern_(wanted.size()), border_(wanted.size()) {
        bool trail = false;
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            pattern_[i] = tokenOf(wanted[i], !trail, ignoreCase);
            trail = !trail && isLeadByte(wanted[i]);
        }
        std::size_t k = 0;
        for (std::size_t i = 1; i < pattern_.size(); ++i) {
            while (k > 0 && pattern_[i] != pattern_[k])
                k = border_[k - 1];
            if (pattern_[i] == pattern_[k])
                ++k;
            border_[i] = k;
        }
    }

    enum class Which { first, last };

    // The first match from `origin` on, character starts counted from there; or the last match lying wholly
    // in the text, `origin` being a character start.
    std::size_t find(std::string_view text, std::size_t origin, Which which) const {
        std::size_t found = npos;
        scan(text, origin, [&found, which](std::size_t at) {
            found = at;
            return which == Which::first;
        });
        return found;
    }

private:
    // Calls onMatch(index) for every match in order until it returns true.
    template <typename OnMatch> void scan(std::string_view text, std::size_t origin, OnMatch onMatch) const {
        const std::size_t length = pattern_.size();
        if (origin > text.size() || text.size() - origin < length)
            return;
        std::size_t i = origin;
        std::size_t matched = 0;
        bool trail = false;
        while (i < text.size()) {
            if (matched == 0) {
                i = nextCandidate(text, trail ? i + 1 : i);
                if (i == npos)
                    return;
                trail = false;
            }
            const Token token = tokenOf(text[i], !trail, ignoreCase_);
            trail = !trail && isLeadByte(text[i]);
            while (matched > 0 && pattern_[matched] != token)
                matched = border_[matched - 1];
            if (pattern_[matched] == token)
                ++matched;
            if (matched == length) {
                if (onMatch(i + 1 - length))
                    return;
                matched = border_[length - 1];
            }
            ++i;
        }
    }

    // The first character start at or after the character start `from` that holds the first wanted byte and
    // leaves room for the whole wanted text.
    std::size_t nextCandidate(std::string_view text, std::size_t from) const {
        if (text.size() < pattern_.size())
            return npos;
        const std::size_t lastStart = text.size() - pattern_.size();
        std::size_t at = from;
        while (at <= lastStart) {
            const std::size_t hit = findFirstByte(text, at, lastStart);
            if (hit == npos)
                return npos;
            at = characterStartFrom(text, at, hit);
            if (at == hit)
                return hit;
        }
        return npos;
    }

    std::size_t findFirstByte(std::string_view text, std::size_t from, std::size_t lastStart) const {
        const bool bothCases = ignoreCase_ && first_ >= 'a' && first_ <= 'z';
        if (!bothCases) {
            const void* hit = std::memchr(text.data() + from, first_, lastStart - from + 1);
            return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) : npos;
        }
        for (std::size_t at = from; at <= lastStart; ++at)
            if (fold(text[at]) == first_)
                return at;
        return npos;
    }

    bool ignoreCase_;
    unsigned char first_;
    std::vector<Token> pattern_;
    std::vector<std::size_t> border_;
};

} // namespace

int findText(std::string_view text, std::string_view wanted, int start, bool ignoreCase) {
    if (text.empty())
        return -1;
    const std::size_t from = start <= 0 ? 0 : static_cast<std::size_t>(start - 1);
    if (from >= text.size())
        return -1;
    if (wanted.empty())
        return static_cast<int>(from) + 1;
    const std::size_t at = TokenMatcher(wanted, ignoreCase).find(text, from, TokenMatcher::Which::first);
    return at == npos ? -1 : static_cast<int>(at) + 1;
}

int findTextBackward(std::string_view text, std::string_view wanted, int before, bool ignoreCase) {
    if (text.empty() || wanted.empty())
        return -1;
    // The match must end at index `limit - 1` or earlier.
    std::size_t limit = text.size();
    if (before >= 0)
        limit = std::min(text.size(), before <= 1 ? 0 : static_cast<std::size_t>(before - 1));
    if (wanted.size() > limit)
        return -1;
    const std::string_view window = text.substr(0, limit);
    const TokenMatcher matcher(wanted, ignoreCase);
    // Stretches in front of the limit that double in length: a match close to the limit (the common case when
    // a page is walked backwards) costs little, and a miss still reads the text about twice.
    std::size_t stretch = std::max<std::size_t>(2 * wanted.size(), 256);
    while (true) {
        const std::size_t from = leadRunStart(window, 0, limit > stretch ? limit - stretch : 0);
        const std::size_t at = matcher.find(window, from, TokenMatcher::Which::last);
        if (at != npos)
            return static_cast<int>(at) + 1;
        if (from == 0)
            return -1;
        stretch = 2 * (limit - from);
    }
}

std::string replaceText(std::string_view text, std::string_view wanted, std::string_view replacement,
                        int count, bool ignoreCase) {
    if (wanted.empty() || text.empty())
        return std::string(text);
    const TokenMatcher matcher(wanted, ignoreCase);
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0;
    std::size_t from = 0;
    for (int replaced = 0; count <= 0 || replaced < count; ++replaced) {
        const std::size_t at = matcher.find(text, from, TokenMatcher::Which::first);
        if (at == npos)
            break;
        out.append(text.substr(copied, at - copied));
        out.append(replacement);
        copied = at + wanted.size();
        from = characterStartFrom(text, at, copied);
    }
    out.append(text.substr(copied));
    return out;
}

std::vector<std::string> splitText(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    if (text.empty())
        return pieces;
    if (separator.empty()) {
        pieces.emplace_back(text);
        return pieces;
    }
    const TokenMatcher matcher(separator, false);
    std::size_t pieceStart = 0;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = matcher.find(text, from, TokenMatcher::Which::first);
        if (at == npos)
            break;
        pieces.emplace_back(text.substr(pieceStart, at - pieceStart));
        pieceStart = at + separator.size();
        from = characterStartFrom(text, at, pieceStart);
    }
    if (pieceStart < text.size())
        pieces.emplace_back(text.substr(pieceStart));
    return pieces;
}

std::string toLowerAscii(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (isLeadByte(out[i]))
            ++i;
        else
            out[i] = static_cast<char>(fold(out[i]));
    }
    return out;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && toLowerAscii(a) == toLowerAscii(b);
}

int readInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\t')
            ++i;
        else if (text.substr(i, 2) == "\xA1\xA1")
            i += 2;
        else
            break;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    long long value = 0;
    while (i < text.size()) {
        int digit = -1;
        if (text[i] >= '0' && text[i] <= '9') {
            digit = text[i] - '0';
            i += 1;
        } else if (i + 1 < text.size() && static_cast<unsigned char>(text[i]) == 0xA3 &&
                   static_cast<unsigned char>(text[i + 1]) >= 0xB0 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0xB9) {
            digit = static_cast<unsigned char>(text[i + 1]) - 0xB0;
            i += 2;
        } else {
            break;
        }
        value = std::min(value * 10 + digit, static_cast<long long>(INT_MAX) + 1);
    }
    if (negative)
        value = -value;
    return static_cast<int>(
        std::max(std::min(value, static_cast<long long>(INT_MAX)), static_cast<long long>(INT_MIN)));
}

namespace {

// Bytes of the space (half-width, or the full-width A1 A1) that starts at the index; 0 when none does.
std::size_t spaceLengthAt(std::string_view text, std::size_t index) {
    if (text[index] == ' ')
        return 1;
    return text.substr(index, 2) == "\xA1\xA1" ? 2 : 0;
}

} // namespace

std::string trimSpaces(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t space = spaceLengthAt(text, begin);
        if (space == 0)
            break;
        begin += space;
    }
    // One walk over the characters finds the end of the last one that is not a space.
    std::size_t end = begin;
    for (std::size_t at = begin; at < text.size();) {
        const bool space = spaceLengthAt(text, at) != 0;
        at += characterLength(text, at);
        if (!space)
            end = at;
    }
    return std::string(text.substr(begin, end - begin));
}
