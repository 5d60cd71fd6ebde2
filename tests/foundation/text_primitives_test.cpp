#include "foundation/text/text_primitives.h"

#include "support/single_byte_characters.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

namespace {

// GBK characters whose second byte is below 0x80 and can pass for ASCII: 頭 EE 5E (^), 發 B0 6C (l).
const std::string kHead = hexBytes("EE 5E");
const std::string kHair = hexBytes("B0 6C");

struct SearchCase {
    const char* name;
    std::string text;
    std::string wanted;
    int position;
    bool ignoreCase;
    int expected;
};

void PrintTo(const SearchCase& c, std::ostream* os) {
    *os << c.name;
}

class FindTextTest : public testing::TestWithParam<SearchCase> {};

TEST_P(FindTextTest, FindsFirstOccurrenceAtCharacterStart) {
    const SearchCase& c = GetParam();
    EXPECT_EQ(findText(c.text, c.wanted, c.position, c.ignoreCase), c.expected) << toHex(c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindTextTest,
    testing::Values(SearchCase{"first", "abcabc", "c", 1, false, 3},
                    SearchCase{"fromPosition", "abcabc", "c", 4, false, 6},
                    SearchCase{"positionZeroIsStart", "abcabc", "c", 0, false, 3},
                    SearchCase{"negativePositionIsStart", "abcabc", "c", -5, false, 3},
                    SearchCase{"positionBeyondText", "abc", "c", 4, false, -1},
                    SearchCase{"missing", "abc", "x", 1, false, -1},
                    SearchCase{"longerThanText", "ab", "abc", 1, false, -1},
                    SearchCase{"emptyWantedAtPosition", "abc", "", 2, false, 2},
                    SearchCase{"emptyWantedInEmptyText", "", "", 1, false, -1},
                    SearchCase{"ignoreCase", "xABC", "bc", 1, true, 3},
                    SearchCase{"exactCase", "xABC", "bc", 1, false, -1},
                    SearchCase{"secondByteIsNotACharacter", "l" + kHair + "l", "l", 2, false, 4},
                    SearchCase{"secondByteIgnoringCase", kHair + "L", "l", 1, true, 3},
                    SearchCase{"caretInsideHead", kHead + "^", "^", 1, false, 3},
                    SearchCase{"matchAcrossCharacterEdge", "A" + hexBytes("B0 41") + "B", "AB", 1, false, -1},
                    // Counted from the start position: the second byte there is taken as a character start.
                    SearchCase{"countedFromPosition", kHair + "l", "l", 2, false, 2},
                    SearchCase{"secondByteNotFolded", hexBytes("B0 61"), hexBytes("B0 41"), 1, true, -1},
                    SearchCase{"doubleByteExact", "a" + hexBytes("B0 41"), hexBytes("B0 41"), 1, true, 2},
                    SearchCase{"selfOverlappingWanted", "aaaaab", "aaab", 1, false, 3},
                    SearchCase{"borderRestart", "abaabab", "abab", 1, false, 4},
                    SearchCase{"pairsOfHighBytes", hexBytes("B0 B0 B0 B0"), hexBytes("B0 B0"), 2, false, 2}),
    [](const auto& info) { return std::string(info.param.name); });

class FindTextBackwardTest : public testing::TestWithParam<SearchCase> {};

TEST_P(FindTextBackwardTest, FindsLastOccurrenceBeforePosition) {
    const SearchCase& c = GetParam();
    EXPECT_EQ(findTextBackward(c.text, c.wanted, c.position, c.ignoreCase), c.expected) << toHex(c.text);
}

std::string repeated(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindTextBackwardTest,
    testing::Values(SearchCase{"wholeText", "abcabc", "abc", -1, false, 4},
                    SearchCase{"endsJustBeforePosition", "abcabc", "abc", 7, false, 4},
                    SearchCase{"mustEndBeforePosition", "abcabc", "abc", 6, false, 1},
                    SearchCase{"nothingBeforeFirstByte", "abc", "a", 1, false, -1},
                    SearchCase{"positionZero", "abc", "a", 0, false, -1},
                    SearchCase{"positionBeyondText", "abc", "c", 99, false, 3},
                    SearchCase{"emptyWanted", "abc", "", -1, false, -1},
                    SearchCase{"ignoreCase", "aBcx", "BC", -1, true, 2},
                    SearchCase{"secondByteIsNotACharacter", "l" + kHair, "l", -1, false, 1},
                    SearchCase{"secondByteNotFolded", "A" + hexBytes("B0 61"), "a", -1, true, 1},
                    SearchCase{"overlappingOccurrences", "aaaa", "aa", -1, false, 3},
                    // Far from the position: found only after the searched stretch has grown several times.
                    SearchCase{"farFromPosition", "ab" + std::string(5000, 'x'), "ab", -1, false, 1},
                    // Only high bytes: the characters are pairs counted from the first byte.
                    SearchCase{"onlyHighBytes", hexBytes("B0 B0 B0") + repeated(hexBytes("B0 B0"), 500),
                               hexBytes("B0 B0"), -1, false, 1001},
                    SearchCase{"onlySecondBytesMatch", repeated(kHair, 400), "l", -1, false, -1},
                    SearchCase{"lastByteAfterPairs", repeated(kHair, 400) + "l", "l", -1, false, 801},
                    SearchCase{"lastByteExcluded", repeated(kHair, 400) + "l", "l", 801, false, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// The plain definition, character start by character start, for checking the searches on random texts.
bool matchesAtCharacterStart(const std::string& text, std::size_t at, const std::string& wanted,
                             bool ignoreCase) {
    if (at + wanted.size() > text.size())
        return false;
    for (std::size_t i = 0; i < wanted.size(); i += characterLength(wanted, i)) {
        if (isLeadByte(wanted[i]) || !ignoreCase) {
            if (text.compare(at + i, characterLength(wanted, i), wanted, i, characterLength(wanted, i)) != 0)
                return false;
        } else if (std::tolower(static_cast<unsigned char>(text[at + i])) !=
                       std::tolower(static_cast<unsigned char>(wanted[i])) ||
                   isLeadByte(text[at + i])) {
            return false;
        }
    }
    return true;
}

int referenceFind(const std::string& text, const std::string& wanted, std::size_t from, bool ignoreCase) {
    for (std::size_t at = from; at < text.size(); at += characterLength(text, at))
        if (matchesAtCharacterStart(text, at, wanted, ignoreCase))
            return static_cast<int>(at) + 1;
    return -1;
}

int referenceFindBackward(const std::string& text, const std::string& wanted, std::size_t limit,
                          bool ignoreCase) {
    int found = -1;
    for (std::size_t at = 0; at + wanted.size() <= limit; at += characterLength(text, at))
        if (matchesAtCharacterStart(text, at, wanted, ignoreCase))
            found = static_cast<int>(at) + 1;
    return found;
}

TEST(SearchAgreesWithDefinition, OnRandomTexts) {
    // Few distinct bytes, so that matches, near-matches and second bytes that look like first bytes abound.
    const std::string alphabet = "aAb^" + hexBytes("B0 C1 80 FF");
    std::mt19937 random(20240601);
    auto randomText = [&](std::size_t maxLength) {
        std::string text(random() % (maxLength + 1), ' ');
        for (char& c : text)
            c = alphabet[random() % alphabet.size()];
        return text;
    };
    for (int round = 0; round < 20000; ++round) {
        const std::string text = randomText(40);
        const std::string wanted = randomText(5);
        if (wanted.empty())
            continue;
        const bool ignoreCase = round % 2 == 1;
        const std::size_t from = text.empty() ? 0 : random() % text.size();
        const std::size_t limit = random() % (text.size() + 1);
        SCOPED_TRACE(toHex(text) + " / " + toHex(wanted));
        ASSERT_EQ(findText(text, wanted, static_cast<int>(from) + 1, ignoreCase),
                  referenceFind(text, wanted, from, ignoreCase));
        ASSERT_EQ(findTextBackward(text, wanted, static_cast<int>(limit) + 1, ignoreCase),
                  referenceFindBackward(text, wanted, limit, ignoreCase));
    }
}

struct ReplaceCase {
    const char* name;
    std::string text;
    std::string wanted;
    std::string replacement;
    int count;
    bool ignoreCase;
    std::string expected;
};

void PrintTo(const ReplaceCase& c, std::ostream* os) {
    *os << c.name;
}

class ReplaceTextTest : public testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceTextTest, ReplacesLeftToRightWithoutOverlap) {
    const ReplaceCase& c = GetParam();
    EXPECT_EQ(toHex(replaceText(c.text, c.wanted, c.replacement, c.count, c.ignoreCase)), toHex(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceTextTest,
    testing::Values(
        ReplaceCase{"all", "aaa", "a", "b", 0, false, "bbb"},
        ReplaceCase{"negativeCountIsAll", "aaa", "a", "b", -3, false, "bbb"},
        ReplaceCase{"firstTwo", "aaa", "a", "b", 2, false, "bba"},
        ReplaceCase{"noOverlap", "aaaaa", "aa", "b", 0, false, "bba"},
        ReplaceCase{"replacementNotSearchedAgain", "aa", "a", "aa", 0, false, "aaaa"},
        ReplaceCase{"ignoreCase", "abcABC", "b", "x", 0, true, "axcAxC"},
        ReplaceCase{"exactCase", "abcABC", "b", "x", 0, false, "axcABC"},
        ReplaceCase{"emptyWanted", "abc", "", "x", 0, false, "abc"},
        ReplaceCase{"emptyText", "", "a", "x", 0, false, ""},
        ReplaceCase{"removes", "a-b-c", "-", "", 0, false, "abc"},
        ReplaceCase{"secondByteKept", "l" + kHair + "l", "l", "L", 0, false, "L" + kHair + "L"},
        // A lead byte alone is replaced only where a character starts, counted from the first byte.
        ReplaceCase{"leadByteAlone", hexBytes("B0 B0 B0 B0"), hexBytes("B0"), "x", 0, false,
                    "x" + hexBytes("B0") + "x" + hexBytes("B0")}),
    [](const auto& info) { return std::string(info.param.name); });

struct SplitCase {
    const char* name;
    std::string text;
    std::string separator;
    std::vector<std::string> expected;
};

void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.name;
}

class SplitTextTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitTextTest, KeepsInnerEmptyPiecesDropsFinalOne) {
    const SplitCase& c = GetParam();
    EXPECT_EQ(splitText(c.text, c.separator), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitTextTest,
    testing::Values(
        SplitCase{"two", "a|b", "|", {"a", "b"}}, SplitCase{"emptyBetween", "a||b", "|", {"a", "", "b"}},
        SplitCase{"leadingSeparator", "|a", "|", {"", "a"}}, SplitCase{"finalSeparator", "a|", "|", {"a"}},
        SplitCase{"twoFinal", "a||", "|", {"a", ""}}, SplitCase{"onlySeparator", "|", "|", {""}},
        SplitCase{"emptyText", "", "|", {}}, SplitCase{"noSeparator", "ab", "|", {"ab"}},
        SplitCase{"emptySeparator", "a|b", "", {"a|b"}},
        SplitCase{"longSeparator", "x[fg]y[fg]", "[fg]", {"x", "y"}},
        // B0 7C is one character although 7C is "|".
        SplitCase{"secondByteIsNotSeparator", hexBytes("B0 7C 7C 62"), "|", {hexBytes("B0 7C"), "b"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CaseFolding, TouchesOnlyAsciiLettersAtCharacterStarts) {
    EXPECT_EQ(toLowerAscii("AbC-Z@[" + hexBytes("B0 41") + "Q"), "abc-z@[" + hexBytes("B0 41") + "q");
    EXPECT_TRUE(equalsIgnoreCase("AbC", "aBc"));
    EXPECT_FALSE(equalsIgnoreCase("abc", "abcd"));
    EXPECT_FALSE(equalsIgnoreCase(hexBytes("B0 41"), hexBytes("B0 61")));
}

TEST(SingleByteCharacters, LeaveTheNextByteACharacterStart) {
    for (const std::string& single : kSingleHighBytes) {
        for (const std::string& delimiter : kDelimitersAfterSingleByte) {
            const std::string text = "x" + single + delimiter + "y";
            SCOPED_TRACE(toHex(text));
            EXPECT_EQ(findText(text, delimiter), 3);
            EXPECT_EQ(findText(toLowerAscii(text), delimiter, 1, true), 3);
            EXPECT_EQ(findTextBackward(text, delimiter), 3);
            EXPECT_EQ(findTextBackward(text, delimiter, 3 + static_cast<int>(delimiter.size())), 3);
            EXPECT_EQ(replaceText(text, delimiter, "#"), "x" + single + "#y");
            EXPECT_EQ(splitText(text, delimiter), (std::vector<std::string>{"x" + single, "y"}));
        }
        EXPECT_EQ(toLowerAscii(single + "AB"), single + "ab");
        EXPECT_TRUE(equalsIgnoreCase(single + "A", single + "a"));
        EXPECT_EQ(trimSpaces(single + hexBytes("A1 A1") + " "), single) << "then a full-width space";
    }
}

struct IntegerCase {
    std::string text;
    int expected;
};

TEST(ReadInteger, ReadsLeadingNumber) {
    const std::vector<IntegerCase> cases = {
        {"42", 42},
        {"  -17x", -17},
        {"\t+5", 5},
        {"1 2", 1},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {hexBytes("A3 B1 A3 B2") + "3", 123},
        {hexBytes("A1 A1") + "7", 7},
        {"2147483647", INT_MAX},
        {"99999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-99999999999", INT_MIN},
    };
    for (const IntegerCase& c : cases)
        EXPECT_EQ(readInteger(c.text), c.expected) << toHex(c.text);
}

TEST(TrimSpaces, RemovesHalfAndFullWidthSpacesAtBothEnds) {
    const std::string fullWidth = hexBytes("A1 A1");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"  a b  ", "a b"},
        {fullWidth + " a" + fullWidth + fullWidth, "a"},
        {"\ta\r\n", "\ta\r\n"},
        {"   ", ""},
        {"", ""},
        // B0 A1 is a character, A1 A1 after it a full-width space.
        {hexBytes("B0 A1 A1 A1"), hexBytes("B0 A1")},
        // Here the trailing A1 A1 is not a character: A, then B0 A1, then a lone A1.
        {hexBytes("41 B0 A1 A1"), hexBytes("41 B0 A1 A1")},
        // B0 20 is one character, so its second byte is no space.
        {hexBytes("B0 20"), hexBytes("B0 20")},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(toHex(trimSpaces(text)), toHex(expected)) << toHex(text);
}

} // namespace
