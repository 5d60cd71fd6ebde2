/*
 * Pins the results of the GBK-aware text helpers: counting and cutting by character, replacing and
 * matching word lists, extracting spans between markers, and small number conversions. Most tests
 * run a table of inputs through one helper, and those on raw GBK bytes compare or print hex so
 * that a failure stays readable. The span tests also follow state from call to call: the caller
 * keeps a position, passes it back in and stops when the helper reports the end. Positions given
 * back by the span and word-list helpers count bytes from 1, whereas the cutting helpers count
 * characters.
 */
#include "foundation/text/text_helpers.h"

#include "platform/gbk_literal.h"
#include "support/single_byte_characters.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// GBK characters whose second byte is below 0x80: 頭 EE 5E, 發 B0 6C.
const std::string kHead = hexBytes("EE 5E");
const std::string kHair = hexBytes("B0 6C");
// Both bytes of each character are at or above 0x80 here, the plain counterpart to kHead and
// kHair.
const std::string kZhongWen = hexBytes("D6 D0 CE C4");

// The mode decides what a line break is worth: 0 counts none, 1 counts CR LF as one, 2 counts CR
// and LF separately. An unlisted mode such as 7 gives the same result as 1.
struct CountCase {
    std::string text;
    int mode;
    int expected;
};

TEST(CountChars, CountsCharactersAndLineBreaksByMode) {
    // In mode 1 only a CR directly followed by LF forms a pair, so "\r\r\n\n" is CR, CR LF, LF and
    // counts 3. A lead byte with nothing after it, such as the final D6, adds nothing to the
    // count.
    const std::vector<CountCase> cases = {
        {"a\r\nb", 1, 3},
        {"a\r\nb", 0, 2},
        {"a\r\nb", 2, 4},
        {"a\r\nb", 7, 3},
        {"a\rb\n", 1, 4},
        {"\r\r\n\n", 1, 3},
        {"\r", 1, 1},
        {kZhongWen, 1, 2},
        {kHead + kHair, 1, 2},
        {"a" + hexBytes("D6"), 1, 1},
        {"a" + hexBytes("80"), 1, 2}, // the euro sign and 0xFF are characters, also at the end
        {"a" + hexBytes("FF"), 1, 2},
        {"", 1, 0},
    };
    for (const CountCase& c : cases)
        EXPECT_EQ(countChars(c.text, c.mode), c.expected) << toHex(c.text) << " mode " << c.mode;
}

// A negative n gives up that many characters instead of taking them: -1 on "abcd" leaves three.
// Once nothing is left the result is empty, and an n beyond the length yields the whole text.
struct CutCase {
    std::string text;
    int n;
    int mode;
    std::string expected;
};

// Takes the cutting function as a pointer so that leftChars and rightChars run through the same
// check.
void expectCuts(std::string (*cut)(std::string_view, int, int), const std::vector<CutCase>& cases) {
    for (const CutCase& c : cases)
        EXPECT_EQ(toHex(cut(c.text, c.n, c.mode)), toHex(c.expected))
            << toHex(c.text) << " n " << c.n << " mode " << c.mode;
}

TEST(LeftChars, TakesFirstCharacters) {
    // In mode 0 line breaks are free, so the cut stops right after the last counted character: one
    // character of "a\r\nb" is "a", two bring the break along. If the text runs out first, a
    // trailing break is kept, as in "a\r\n" with n 5. Mode 2 may cut between CR and LF.
    const std::vector<CutCase> cases = {
        {"abcd", 2, 1, "ab"},
        {"abcd", -1, 1, "abc"},
        {"/", -1, 1, ""},
        {"ab", -5, 1, ""},
        {"ab", 0, 1, ""},
        {"ab", 5, 1, "ab"},
        {kZhongWen + "a", 1, 1, hexBytes("D6 D0")},
        {kHair + "ll", 1, 1, kHair},
        {kHead + kHair + "x", -1, 1, kHead + kHair},
        {"a\r\nb", 2, 1, "a\r\n"},
        {"a\r\nb", 2, 2, "a\r"},
        {"a\r\nb", 1, 0, "a"},
        {"a\r\nb", 2, 0, "a\r\nb"},
        {"a\r\n", 5, 0, "a\r\n"},
    };
    expectCuts(leftChars, cases);
}

TEST(RightChars, TakesLastCharactersWithoutCuttingOne) {
    // The cut has to be found by walking from the front, because a second byte below 0x80 looks
    // like a character when read backwards. A lone lead byte at the end is not counted but stays
    // attached, so the last one character of "ab" plus D6 is "b" plus D6. In mode 0 a break just
    // before the first character taken is left out.
    const std::vector<CutCase> cases = {
        {kZhongWen + "ab", 3, 1, hexBytes("CE C4") + "ab"},
        {"abcd", -1, 1, "bcd"},
        {"abcd", -4, 1, ""},
        {"abcd", 0, 1, ""},
        {"ab", 5, 1, "ab"},
        // Read from the end, 6C and 5E would pass for characters of their own.
        {kHead + kHair, 1, 1, kHair},
        {"a" + kHead, 1, 1, kHead},
        {kHead + kHair + "x", -1, 1, kHair + "x"},
        {kHair + kHair + kHair, 2, 1, kHair + kHair},
        {"ab" + hexBytes("D6"), 1, 1, "b" + hexBytes("D6")},
        {"a\r\nb", 2, 1, "\r\nb"},
        {"a\r\nb", 2, 2, "\nb"},
        {"a\r\nb", 1, 0, "b"},
        {"\r\na", 1, 0, "a"},
    };
    expectCuts(rightChars, cases);
}

TEST(LeftBytesWholeChars, StopsBeforeACharacterTheLimitWouldSplit) {
    struct Case {
        std::string text;
        std::size_t maxBytes;
        std::string expected;
    };
    // The limit is in bytes, not characters. For "a" followed by D6 D0 CE C4, a limit of 2 would
    // end inside D6 D0, so only "a" comes back, while 3 ends on a boundary and keeps the pair.
    const std::vector<Case> cases = {
        {"abcd", 2, "ab"},
        {"ab", 5, "ab"},
        {"ab", 0, ""},
        {"a" + kZhongWen, 2, "a"},
        {"a" + kZhongWen, 3, "a" + hexBytes("D6 D0")},
        {kHead + kHair, 3, kHead}, // a second byte below 0x80 is not a character start
        {hexBytes("80 FF") + "a", 2, hexBytes("80 FF")},
        {"a" + hexBytes("D6"), 2, "a" + hexBytes("D6")}, // a lead byte at the very end stands alone
    };
    for (const Case& c : cases)
        EXPECT_EQ(toHex(leftBytesWholeChars(c.text, c.maxBytes)), toHex(c.expected))
            << toHex(c.text) << " max " << c.maxBytes;
}

// The start counts characters from 1, and CR LF is one character. A start of 0 behaves like 1, and
// a start past the end or a count of zero or less gives an empty result.
struct MidCase {
    std::string text;
    int start;
    int count;
    std::string expected;
};

TEST(MidChars, TakesCharactersFromAStartWithoutCuttingOne) {
    // The INT_MAX row guards the arithmetic: start plus count does not fit in an int there, yet
    // the result must simply run to the end of the text.
    const std::vector<MidCase> cases = {
        {"abcd", 2, 2, "bc"},
        {"abcd", 3, 9, "cd"},
        {"abcd", 0, 1, "a"},
        {"abcd", 5, 1, ""},
        {"abcd", 2, 0, ""},
        {"abcd", 2, -1, ""},
        {kZhongWen + "a", 2, 2, hexBytes("CE C4") + "a"},
        {kHead + kHair + "x", 2, 1, kHair},
        {"a\r\nb", 2, 1, "\r\n"},
        {"a\r\nb", 3, 1, "b"},
        {"a\rb", 2, 1, "\r"},
        // A lead byte that ends the text belongs to no character but goes with the last one taken.
        {"ab" + hexBytes("D6"), 2, 5, "b" + hexBytes("D6")},
        {"ab" + hexBytes("D6"), 3, 1, ""},
        {"abc", 2, INT_MAX, "bc"},
    };
    for (const MidCase& c : cases)
        EXPECT_EQ(toHex(midChars(c.text, c.start, c.count)), toHex(c.expected))
            << toHex(c.text) << " from " << c.start << " count " << c.count;
}

TEST(CharacterEnds, EndsOfTheCharactersCountCharsCounts) {
    // Each entry is the byte offset just past a character: "a" ends at 1, CR LF at 3, the two-byte
    // character at 5, 80 at 6 and CR at 7. The final D6 is the eighth byte but completes no
    // character, so no 8 appears.
    const std::string text = "a\r\n" + kHead + hexBytes("80") + "\r" + hexBytes("D6");
    EXPECT_EQ(characterEnds(text), (std::vector<std::size_t>{1, 3, 5, 6, 7}));
    EXPECT_EQ(static_cast<int>(characterEnds(text).size()), countChars(text));
    EXPECT_TRUE(characterEnds("").empty());
}

TEST(SingleByteCharacters, CountAloneAndLeaveTheMarkerAfterThemWhole) {
    for (const std::string& single : kSingleHighBytes) {
        for (const std::string& delimiter : kDelimitersAfterSingleByte) {
            // If the single byte were read as a lead byte, it would swallow the first byte of the
            // delimiter, and both the count and the marker searches below would go wrong.
            const std::string text = single + delimiter;
            SCOPED_TRACE(toHex(text));
            const int delimiterChars = countChars(delimiter);
            EXPECT_EQ(countChars(text), 1 + delimiterChars);
            EXPECT_EQ(leftChars(text, 1), single);
            EXPECT_EQ(rightChars(text, delimiterChars), delimiter);
            // The delimiter serves as start and end marker at once: the span begins after its
            // first occurrence and ends at its second, leaving "v" plus the single byte.
            const std::string page = text + "v" + text + "w";
            int position = 0;
            EXPECT_EQ(textBetween(page, delimiter, delimiter, position), "v" + single);
            // textBetweenSimple can change its markers, so it gets fresh copies rather than the
            // shared delimiter. The last argument makes it search backward.
            std::string start = delimiter;
            std::string end = delimiter;
            EXPECT_EQ(textBetweenSimple(page, start, end, 0, 0, nullptr, true), "v" + single);
        }
    }
}

TEST(BatchReplace, ReplacesItemByItem) {
    // A missing replacement deletes its item unless reuseFirst is set, which puts the first
    // replacement in place of missing and empty ones. A count of 0 means no limit, and an empty
    // separator falls back to "|".
    struct Case {
        const char* text;
        const char* search;
        const char* replacements;
        bool caseSensitive;
        bool reuseFirst;
        const char* separator;
        int count;
        const char* expected;
    };
    // Items are applied in turn to the result so far: with "a|xb" and "x|y", "abc" becomes "xbc",
    // and then "xb" matches and gives "yc". An empty search item replaces nothing but still uses
    // up its replacement, so "|b" with "x|y" turns b into y. Surplus replacements are ignored.
    const std::vector<Case> cases = {
        {"abc", "a|b", "", false, false, "|", 0, "c"},
        {"abc", "a|b", "x", false, true, "|", 0, "xxc"},
        {"abc", "a|b", "x", false, false, "|", 0, "xc"},
        {"abc", "a|b", "x|", false, true, "|", 0, "xxc"},
        {"abc", "a|b|c", "x||z", false, true, "|", 0, "xxz"},
        {"ab", "a", "x|y|z", false, false, "|", 0, "xb"},
        {"abc", "a|xb", "x|y", false, false, "|", 0, "yc"},
        {"ABC", "a", "", false, false, "|", 0, "BC"},
        {"ABC", "a", "", true, false, "|", 0, "ABC"},
        {"a|b,c", "a|b,c", "1,2", false, false, ",", 0, "1,2"},
        {"a-b", "a|b", "1|2", false, false, "", 0, "1-2"},
        {"aaa", "a", "b", false, false, "|", 2, "bba"},
        {"abc", "|b", "x|y", false, false, "|", 0, "ayc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(batchReplace(c.text, c.search, c.replacements, c.caseSensitive, c.reuseFirst, c.separator,
                               c.count),
                  c.expected)
            << c.text << " / " << c.search << " / " << c.replacements;
}

// Walks the text from position 0 until the position becomes -2, collecting what comes out.
std::vector<std::string> walk(const std::string& text, const std::string& start, const std::string& end,
                              bool reverse = false) {
    std::vector<std::string> found;
    int position = 0;
    // Reverse mode needs this carried between calls, so that a start in front of the previous end
    // is not paired again.
    int previousEnd = 0;
    // The bound turns a position that never reaches -2 into a failed expectation after the loop
    // instead of an endless test.
    for (int guard = 0; guard < 100; ++guard) {
        const std::string piece = textBetween(text, start, end, position, reverse, 0, 0, false, &previousEnd);
        // The position, not the returned text, signals the end, since an empty piece can also be a
        // real span between adjacent markers.
        if (position == -2)
            break;
        found.push_back(piece);
    }
    EXPECT_EQ(position, -2);
    return found;
}

TEST(TextBetween, WalksPageUntilMinusTwo) {
    int position = 0;
    const std::string page = "<b>one</b> and <b>two</b>";
    EXPECT_EQ(textBetween(page, "<b>", "</b>", position), "one");
    // The position is the 1-based byte just after the end marker: "<b>one</b>" takes 10 bytes, so
    // the next search starts at 11. After the last pair it is 26, one past the 25-byte page.
    EXPECT_EQ(position, 11);
    EXPECT_EQ(textBetween(page, "<b>", "</b>", position), "two");
    EXPECT_EQ(position, 26);
    EXPECT_EQ(textBetween(page, "<b>", "</b>", position), "");
    EXPECT_EQ(position, -2);
    // The value -2 sticks: even a text with a matching pair yields nothing until the caller sets
    // the position back, so it must be reset before a new text is walked.
    EXPECT_EQ(textBetween("<b>again</b>", "<b>", "</b>", position), "");
    EXPECT_EQ(position, -2);
}

TEST(TextBetween, FindsMarkersIgnoringCaseAtCharacterStarts) {
    EXPECT_EQ(walk("<B>x</B><b>y</b>", "<b>", "</b>"), (std::vector<std::string>{"x", "y"}));
    // The ^ inside 頭 is a second byte, not the end marker.
    EXPECT_EQ(walk("[" + kHead + "x^", "[", "^"), (std::vector<std::string>{kHead + "x"}));
    EXPECT_EQ(walk(GBK("【标题】正文"), GBK("【"), GBK("】")), (std::vector<std::string>{GBK("标题")}));
}

TEST(TextBetween, EmptyMarkersStandForStartAndEnd) {
    EXPECT_EQ(walk("head<b>rest", "<b>", ""), (std::vector<std::string>{"rest"}));
    EXPECT_EQ(walk("head<b>rest", "", "<b>"), (std::vector<std::string>{"head"}));
    EXPECT_EQ(walk("whole text", "", ""), (std::vector<std::string>{"whole text"}));
    // Positions count in the text with the start sentinel in front of it.
    int position = 0;
    EXPECT_EQ(textBetween("ab|cd", "", "|", position), "ab");
    // The extra 4 is the three bytes of "ab|" plus one, because positions start at 1.
    EXPECT_EQ(position, static_cast<int>(GBK("#砚汀头#").size()) + 4);
}

TEST(TextBetween, SentinelsInTheTextAreOrdinaryMarkers) {
    const std::string text = "a" + GBK("#砚汀头#") + "b" + GBK("#砚汀尾#") + "c";
    EXPECT_EQ(walk(text, GBK("#砚汀头#"), GBK("#砚汀尾#")), (std::vector<std::string>{"b"}));
    // The 9 bytes removed are the 8-byte end sentinel and the final "c". The start sentinel inside
    // the text stays in the result, as an empty start marker means the real beginning.
    EXPECT_EQ(walk(text, "", GBK("#砚汀尾#")), (std::vector<std::string>{text.substr(0, text.size() - 9)}));
}

TEST(TextBetween, OffsetsMoveTheEdgesWithinTheText) {
    struct Case {
        std::string start;
        std::string end;
        int startOffset;
        int endOffset;
        std::string expected;
    };
    const std::string page = "<b>hello</b>";
    // Positive offsets shrink the span from either side, and negative ones widen it over the
    // markers, but no further than the text. With 1 and 1, "hello" becomes "ell"; with 3 and 3 the
    // edges cross in its five bytes, so the result is empty. The INT_MIN and INT_MAX rows require
    // this to hold without integer overflow.
    const std::vector<Case> cases = {
        {"<b>", "</b>", 1, 1, "ell"},
        {"<b>", "</b>", -3, 0, "<b>hello"},
        {"<b>", "</b>", 0, -4, "hello</b>"},
        {"<b>", "</b>", -100, -100, page},
        {"<b>", "</b>", INT_MIN, INT_MIN, page},
        {"<b>", "</b>", 3, 3, ""},
        {"<b>", "</b>", INT_MAX, 0, ""},
        {"<b>", "</b>", 0, INT_MAX, ""},
        // Offsets never reach into the sentinels.
        {"", "", -8, -8, page},
        {"", "<b>", -3, 0, ""},
        {"</b>", "", 0, -5, ""},
    };
    for (const Case& c : cases) {
        int position = 0;
        EXPECT_EQ(textBetween(page, c.start, c.end, position, false, c.startOffset, c.endOffset), c.expected)
            << c.start << " " << c.end << " " << c.startOffset << " " << c.endOffset;
        EXPECT_GT(position, 0) << "the position advances even when the span is empty";
    }
}

TEST(TextBetween, TriesMarkersAgainWithoutQuotes) {
    // Two apostrophes in a marker stand for a double quote. The quoted form is tried first, and
    // the form without quotes only if that finds nothing, so a quoted match further on wins over
    // an earlier bare one.
    const std::string marker = "<div class=''c''>";
    EXPECT_EQ(walk("<div class=\"c\">quoted</div>", marker, "</div>"), (std::vector<std::string>{"quoted"}));
    EXPECT_EQ(walk("<div class=c>bare</div>", marker, "</div>"), (std::vector<std::string>{"bare"}));
    // Each call starts from the position it was given, also on the second attempt.
    EXPECT_EQ(walk("<div class=c>1</div><div class=\"c\">2</div><div class=c>3</div>", marker, "</div>"),
              (std::vector<std::string>{"2", "3"}));
    // The eighth argument takes the markers literally: the doubled apostrophes then match only
    // themselves, and neither the quoted nor the bare form is tried.
    int position = 0;
    EXPECT_EQ(textBetween("<a t=''x''>lit</a>", "<a t=''x''>", "</a>", position, false, 0, 0, true), "lit");
    position = 0;
    EXPECT_EQ(textBetween("<a t=\"x\">q</a>", "<a t=''x''>", "</a>", position, false, 0, 0, true), "");
    EXPECT_EQ(position, -2);
}

TEST(TextBetween, ReverseTakesNearestStartInFrontOfEachEnd) {
    EXPECT_EQ(walk("<b>1</b><b>2</b>", "<b>", "</b>", true), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(walk("<b>a<b>b</b>", "<b>", "</b>", true), (std::vector<std::string>{"b"}));
    // The second end has no start of its own after the first pair: the walk ends there.
    EXPECT_EQ(walk("<b>x</b></b><b>y</b>", "<b>", "</b>", true), (std::vector<std::string>{"x"}));
    // The empty start marker matches only at the beginning of the text, which the first pair has
    // already used, so the second "|" has no start left and "b" is not returned.
    EXPECT_EQ(walk("a|b|", "", "|", true), (std::vector<std::string>{"a"}));

    int position = 0;
    int previousEnd = 0;
    EXPECT_EQ(textBetween("<b>1</b><b>2</b>", "<b>", "</b>", position, true, 0, 0, false, &previousEnd), "1");
    // This is the 1-based byte where the end marker begins, while the position points just after
    // that marker.
    EXPECT_EQ(previousEnd, 5);
    EXPECT_EQ(position, 9);
    // Without a previous end the same pair can be handed out again from an earlier position.
    position = 1;
    EXPECT_EQ(textBetween("<b>1</b>", "<b>", "</b>", position, true), "1");
}

TEST(TextBetweenSimple, WalksForwardAndBackward) {
    const std::string page = "<b>1</b><b>2</b>";
    std::string start = "<B>";
    std::string end = "</b>";
    int position = 0;
    EXPECT_EQ(textBetweenSimple(page, start, end, 0, 0, &position), "1");
    EXPECT_EQ(position, 9);
    EXPECT_EQ(textBetweenSimple(page, start, end, 0, 0, &position), "2");
    EXPECT_EQ(position, 17);
    // Unlike textBetween, a failed search leaves the position where it was instead of setting -2,
    // so a loop needs another test for the end.
    EXPECT_EQ(textBetweenSimple(page, start, end, 0, 0, &position), "");
    EXPECT_EQ(position, 17);

    // Searching backward, 0 means from the end of the text. The position then becomes the 1-based
    // start of the start marker just found, 9 for the second "<b>", and the next call looks in
    // front of it.
    position = 0;
    EXPECT_EQ(textBetweenSimple(page, start, end, 0, 0, &position, true), "2");
    EXPECT_EQ(position, 9);
    EXPECT_EQ(textBetweenSimple(page, start, end, 0, 0, &position, true), "1");
    EXPECT_EQ(position, 1);
    EXPECT_EQ(textBetweenSimple(page, start, end, 0, 0, &position, true), "");
    EXPECT_EQ(position, 1);
}

TEST(TextBetweenSimple, WritesMarkersBack) {
    // Both markers are passed by reference and come back as the strings actually searched for, so
    // empty ones return holding the sentinels. Callers that reuse them must expect the change.
    std::string start;
    std::string end;
    EXPECT_EQ(textBetweenSimple("all of it", start, end, -20, -20), "all of it");
    EXPECT_EQ(start, GBK("#砚汀头#"));
    EXPECT_EQ(end, GBK("#砚汀尾#"));

    const std::string meta = "<meta charset=\"gbk\">";
    // Doubled apostrophes are literal here unless the last argument asks for conversion. The first
    // call therefore finds nothing and leaves the marker alone, while the second searches with
    // real double quotes and writes them back.
    start = "charset=''";
    end = "''";
    EXPECT_EQ(textBetweenSimple(meta, start, end), "");
    EXPECT_EQ(start, "charset=''");
    EXPECT_EQ(textBetweenSimple(meta, start, end, 0, 0, nullptr, false, true), "gbk");
    EXPECT_EQ(start, "charset=\"");
    EXPECT_EQ(end, "\"");
}

TEST(ContainsListItems, AllOrAnyItem) {
    struct Case {
        const char* text;
        const char* list;
        bool anyMode;
        bool expected;
    };
    // Items are separated by "[fg]", so "foo|bar" is a single item. Empty items count as present:
    // an empty list passes when all are required, yet fails in any mode. Case is ignored.
    const std::vector<Case> cases = {
        {"foo and bar", "foo[fg]bar", false, true},
        {"foo", "foo[fg]bar", false, false},
        {"foo", "foo[fg]bar", true, true},
        {"baz", "foo[fg]bar", true, false},
        {"FOO BAR", "foo[fg]bar", false, true},
        {"foo|bar", "foo|bar", false, true},
        {"text", "", false, true},
        {"text", "", true, false},
        {"text", "[fg]", false, true},
        {"", "[fg]x", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(containsListItems(c.text, c.list, c.anyMode), c.expected) << c.text << " / " << c.list;
}

TEST(MatchWordList, AnyModeHandsOutFirstHit) {
    std::string hit;
    int hitPosition = 0;
    // The empty word between the two separators is skipped; otherwise it would match at once. The
    // hit is spelled as in the list, not as in the text.
    EXPECT_TRUE(matchWordList("some BAR here", "foo||bar", true, "|", &hit, &hitPosition));
    EXPECT_EQ(hit, "bar");
    EXPECT_EQ(hitPosition, 6);
    EXPECT_FALSE(matchWordList("nothing", "foo|bar", true, "|", &hit, &hitPosition));
    EXPECT_EQ(hitPosition, -1);
}

TEST(MatchWordList, AllModeAndItsEnds) {
    int hitPosition = 0;
    EXPECT_TRUE(matchWordList("foo bar", "foo|bar", false, "|", nullptr, &hitPosition));
    // With all words required, the position is that of the last word matched, here "bar" at byte
    // 5. If a later word is missing it becomes -1, even though "foo" was found.
    EXPECT_EQ(hitPosition, 5);
    EXPECT_FALSE(matchWordList("foo", "foo|bar", false, "|", nullptr, &hitPosition));
    EXPECT_EQ(hitPosition, -1);
    // A list without a real word matches nothing in either mode, unlike containsListItems, where
    // an empty list passes when all items are required.
    EXPECT_FALSE(matchWordList("foo", "||", false));
    EXPECT_FALSE(matchWordList("foo", "||", true));
    EXPECT_FALSE(matchWordList("foo", "", false));
    // Asking for the hit ends the test at the first word that matches.
    std::string hit;
    EXPECT_TRUE(matchWordList("foo", "foo|bar", false, "|", &hit));
    EXPECT_EQ(hit, "foo");
}

TEST(MatchWordList, CaseWholeTextAndSeparator) {
    // The ninth argument ignores case and the tenth demands that the word equal the whole text,
    // which is why "bar" no longer matches "bar baz" below.
    EXPECT_FALSE(matchWordList("BAR", "bar", false, "|", nullptr, nullptr, false, nullptr, false));
    EXPECT_TRUE(matchWordList("Bar", "bar", false, "|", nullptr, nullptr, false, nullptr, true, true));
    EXPECT_FALSE(matchWordList("Bar", "bar", false, "|", nullptr, nullptr, false, nullptr, false, true));
    EXPECT_FALSE(matchWordList("bar baz", "bar", false, "|", nullptr, nullptr, false, nullptr, true, true));
    EXPECT_TRUE(matchWordList("b", "a,b", true, ","));
    EXPECT_TRUE(matchWordList("b", "a|b", true, ""));
}

TEST(MatchWordList, SplitWordsAreFilledOnceThenUsed) {
    std::vector<std::string> words;
    EXPECT_TRUE(matchWordList("x bar", "foo||bar", true, "|", nullptr, nullptr, false, &words));
    EXPECT_EQ(words, (std::vector<std::string>{"foo", "", "bar"}));
    // A vector that already has entries replaces the list argument entirely, so "foo||bar" is not
    // split again and "bar" is no longer found. Callers must clear the vector when their list
    // changes.
    words = {"qux"};
    EXPECT_FALSE(matchWordList("x bar", "foo||bar", true, "|", nullptr, nullptr, false, &words));
    EXPECT_TRUE(matchWordList("x qux", "foo||bar", true, "|", nullptr, nullptr, false, &words));
}

TEST(MatchWordList, TriesTraditionalForms) {
    const std::string text = GBK("他的頭發");
    std::string hit;
    int hitPosition = 0;
    EXPECT_FALSE(matchWordList(text, GBK("头"), true));
    EXPECT_TRUE(matchWordList(text, GBK("头"), true, "|", &hit, &hitPosition, true));
    EXPECT_EQ(hit, GBK("头"));
    // The position counts bytes: two characters of two bytes each come first, so the match starts
    // at byte 5. The hit keeps the simplified spelling from the list although the text holds the
    // traditional one.
    EXPECT_EQ(hitPosition, 5);
    EXPECT_TRUE(matchWordList(GBK("頭"), GBK("头"), false, "|", nullptr, nullptr, true, nullptr, true, true));
}

TEST(RestoreQuotes, PairsOfApostrophesBecomeDoubleQuotes) {
    EXPECT_EQ(restoreQuotes("a=''b''"), "a=\"b\"");
    // Pairs are taken from the left, so of three apostrophes the first two merge and the last one
    // stays.
    EXPECT_EQ(restoreQuotes("'''"), "\"'");
    EXPECT_EQ(restoreQuotes("''''"), "\"\"");
    EXPECT_EQ(restoreQuotes("it's"), "it's");
}

TEST(Crc32Hex, ZlibCrcInUpperCaseHexWithoutLeadingZeros) {
    EXPECT_EQ(crc32Hex("123456789"), "CBF43926");
    EXPECT_EQ(crc32Hex("c"), "6B9DF6F");
    // Empty input gives an empty string, not "0".
    EXPECT_EQ(crc32Hex(""), "");
    // The explicit length is needed because a string built from the bare literal would stop at the
    // NUL and be empty.
    EXPECT_EQ(crc32Hex(std::string("\0", 1)), "D202EF8D");
}

TEST(ParseBaseN, DigitsAndLettersWrapAtThirtyTwoBits) {
    struct Case {
        const char* text;
        int base;
        std::int32_t expected;
    };
    // Digits are not checked against the base: in "1g" the g is worth 16, giving 1 * 16 + 16 = 32,
    // and a character such as @ adds zero but still shifts the value. Overflow keeps the low 32
    // bits as a signed number, so 4294967297, which is 2^32 + 1, becomes 1. A negative base
    // follows the same steps: "11" in base -2 is -2 + 1 = -1.
    const std::vector<Case> cases = {
        {"ff", 16, 255},
        {"FF", 16, 255},
        {"z", 36, 35},
        {"101", 2, 5},
        {"1g", 16, 32},
        {"1@", 10, 10},
        {"", 16, 0},
        {"7FFFFFFF", 16, INT32_MAX},
        {"FFFFFFFF", 16, -1},
        {"100000000", 16, 0},
        {"100000001", 16, 1},
        {"4294967297", 10, 1},
        {"ZZZZZZZZZZZZ", 36, -520093697},
        {"11", -2, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseBaseN(c.text, c.base), c.expected) << c.text << " base " << c.base;
}

TEST(IntToHex, UpperCaseWithoutLeadingZeros) {
    EXPECT_EQ(intToHex(255), "FF");
    // Zero keeps one digit, and negative values appear as their 32-bit two's complement pattern.
    EXPECT_EQ(intToHex(0), "0");
    EXPECT_EQ(intToHex(-1), "FFFFFFFF");
    EXPECT_EQ(intToHex(INT32_MIN), "80000000");
}

} // namespace
