/*
 * Checks the text cleaning steps on GBK bytes, first with fixed inputs and expected results, then
 * with generated texts. In the first part a small helper runs one operation over a list of cases
 * and compares the bytes in hex. In the second part the same random token texts go through the
 * class and through a slower reference, either the pattern the class itself hands out in mode 0 or
 * the steps written out one by one, and both results must agree. Patterns that would take too
 * long, event pumping during decoding, and the lone bytes 80 and FF have tests of their own.
 */
#include "foundation/cleaning/tag_masker.h"
#include "foundation/cleaning/text_cleaner.h"
#include "foundation/regex/regex_matcher.h"
#include "foundation/text/text_helpers.h"
#include "foundation/text/text_primitives.h"
#include "platform/event_pump.h"
#include "platform/gbk_literal.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// One const object serves all the tests, so whatever they call must be const and must not depend
// on earlier calls. Having static storage, it can be used in the lambdas below without being
// captured.
const TextCleaner cleaner;

using Operation = std::function<std::string(std::string_view)>;

// Both strings are raw bytes in GBK, or plain ASCII, which is the same in GBK. A literal with
// Chinese text therefore has to pass through GBK() before it is stored here.
struct CleanCase {
    std::string input;
    std::string expected;
};

// Compares in hex, so that a failure shows stray or halved GBK bytes which a terminal would
// garble. EXPECT lets the remaining cases run after a failure, and the input is printed to tell
// which case it was.
void expectCleaned(const Operation& operation, const std::vector<CleanCase>& cases) {
    for (const CleanCase& c : cases)
        EXPECT_EQ(toHex(operation(c.input)), toHex(c.expected)) << "input " << toHex(c.input);
}

// ---- patterns ----

TEST(TextCleaner, ModeZeroGivesEachPatternAndIgnoresTheText) {
    // The text has tags, a blank and letters, so a step that worked on it instead of giving its
    // pattern would return something visibly different from the expected string.
    const std::string text = "<p>a b</p>";
    const struct {
        std::string pattern;
        std::string expected;
    } cases[] = {
        {cleaner.separateParagraphs(text, 0), GBK("^[ 　\\t]*$\\r\\n")},
        {cleaner.removeUrls(text, 0), "([a-zA-Z]+://|www.)[^\\u4e00-\\u9fa5\\s'<>\"]+"},
        {cleaner.keepAsciiWordChars(text, 0), "[^\\w\\-\\,\\.\\_]"},
        {cleaner.keepHanziLettersDigits(text, 0), "[^\\u4e00-\\u9fa5a-zA-Z\\d]"},
        {cleaner.stripTags(text, 0), "<[\\s\\S]+?>"},
        {cleaner.stripTags(text, 0, true), "<a[\\s\\S]+?>[\\s\\S]+?/a>|<[\\s\\S]+?>"},
        {cleaner.unwrapLinks(text, 0), "<a[\\s\\S]+?>|</a>"},
        {cleaner.removeNonContentElements(text, 0),
         std::string("<input[^<]*>|<head[\\s\\S]*?>[\\s\\S]*?/head>|<button[\\s\\S]*?>[\\s\\S]*?/button>|") +
             "<select[\\s\\S]*?>[\\s\\S]*?/select>|<script[\\s\\S]*?>[\\s\\S]*?/script>|" +
             "<style[\\s\\S]*?>[\\s\\S]*?/style>|<object[\\s\\S]*?>[\\s\\S]*?/object>|" +
             "<textarea[\\s\\S]+?>|</textarea>"},
        {cleaner.removeComments(text, 0), "<!--[^\\r\\n]*?-->|/\\*[\\s\\S]*?\\*/"},
        {cleaner.removeWhitespace(text, 0), GBK("\\s|　")},
        {cleaner.trimLines(text, 0), GBK("^[　 \\t]*$(\\r\\n)|^[ 　\\t]+|[ 　\\t]+$")},
        {cleaner.flattenLines(text, 0), GBK("^[　 \"\\t]+$(\\r\\n)|^[ 　\"\\t]+|[ 　\"\\t]+$|\\r|\\n|\\t")},
        {cleaner.removeLinks(text, 0), "<a[\\s\\S]+?>[\\s\\S]+?/a>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.pattern, c.expected);
}

// ---- the plain removers ----

TEST(TextCleaner, RemovesWebAddressesUpToTheirEnd) {
    expectCleaned([](std::string_view t) { return cleaner.removeUrls(t, 1); },
                  {
                      {"see news://board/a?b=1 now", "see  now"},
                      {"HTTPS://A.b/c<br>", "<br>"},
                      {"go www.x.cn'", "go '"},
                      {GBK("网址www.x.cn/a中文"), GBK("网址中文")},
                      {GBK("见http://a.cn/x，谢谢"), GBK("见谢谢")}, // full-width punctuation does not end it
                      {"wwwXy z", " z"},                             // "www" and any one character
                      {"www\nx", "www\nx"},                          // but a line feed
                      {"www", "www"},
                      {"http:// a", "http:// a"}, // nothing after the scheme
                      {"abc: not://", "abc: not://"},
                      {"x1http://y", "x1"},           // the scheme starts at the letters
                      {GBK("硍ww.x"), GBK("硍ww.x")}, // the second byte of a character is no "w"
                  });
}

TEST(TextCleaner, RemovesWhitespaceOfEveryKind) {
    // The full-width space is the byte pair A1 A1, so the text must be walked by whole characters.
    // Of three A1 bytes the first two form a space and go, and the third is left over.
    expectCleaned([](std::string_view t) { return cleaner.removeWhitespace(t, 1); },
                  {
                      {"a b\tc\r\nd\fe\vf", "abcdef"},
                      {GBK("　中　文 "), GBK("中文")},
                      {hexBytes("A1 A1 A1"), hexBytes("A1")}, // the second space starts inside a character
                      {"", ""},
                  });
}

TEST(TextCleaner, KeepsOnlyTheCharacterKindsAsked) {
    expectCleaned([](std::string_view t) { return cleaner.keepAsciiWordChars(t, 1); },
                  {{GBK("Ab-1,2.x_中 !？"), "Ab-1,2.x_"}});
    // The full-width digit １ is not among the digits this pattern keeps, so it goes together with
    // the punctuation, while the ASCII digits 123 stay.
    expectCleaned([](std::string_view t) { return cleaner.keepHanziLettersDigits(t, 1); },
                  {{GBK("中文 abc，123！１"), GBK("中文abc123")}});
}

TEST(TextCleaner, RemovesLinksCommentsAndNonContentElements) {
    // The tags go and the text between them stays. The last "<a>" is left because the pattern
    // wants at least one character between "<a" and the closing bracket.
    expectCleaned([](std::string_view t) { return cleaner.unwrapLinks(t, 1); },
                  {{"<A HREF=x>link</A> text <a>", "link text <a>"}});
    // Here the link text goes as well. The second link looks empty but still matches: the "<" of
    // "</a>" serves as the one character that the pattern requires before "/a>".
    expectCleaned([](std::string_view t) { return cleaner.removeLinks(t, 1); },
                  {{"before <a href=x>link</a> after<a href=y></a>", "before  after"}});
    // A comment in HTML form must close on its own line, so the last one, which spans two lines,
    // stays. The form with slash and star may run across lines.
    expectCleaned([](std::string_view t) { return cleaner.removeComments(t, 1); },
                  {{"a<!-- c -->b/* x\r\n y */c<!-- two\r\nlines -->", "abc<!-- two\r\nlines -->"}});
    // Most of these elements go with their content, but for a textarea just the two tags are
    // removed, so "kept" survives. An input has no closing tag, and its match may not run past the
    // next "<".
    expectCleaned([](std::string_view t) { return cleaner.removeNonContentElements(t, 1); },
                  {{"<head><title>t</title></head><body><SCRIPT type=\"x\">var a;</SCRIPT>text<input name=a>"
                    "<textarea rows=2>kept</textarea><style>p{}</style><select><option>1</select></body>",
                    "<body>textkept</body>"}});
}

TEST(TextCleaner, TrimsAndFlattensLines) {
    // The second line holds blanks alone and disappears together with its break; the other lines
    // lose the blanks at their edges. flattenLines also counts the double quote as an edge
    // character, so the line of two quotes vanishes, "q" loses its quotes, and with the breaks
    // gone the rest is abq.
    const std::string text = GBK(" \t a \r\n  \t\r\n　b　\r\n\"\" \r\n \"q\" \r\n");
    EXPECT_EQ(cleaner.trimLines(text, 1), GBK("a\r\nb\r\n\"\"\r\n\"q\"\r\n"));
    EXPECT_EQ(cleaner.flattenLines(text, 1), "abq");
    // Tabs, lone carriage returns and lone line feeds inside the text go without a blank in their
    // place, so the words on either side run together.
    EXPECT_EQ(cleaner.flattenLines("x\ty\rz\n", 1), "xyz");
}

TEST(TextCleaner, AnyModeButZeroApplies) {
    // The mode is a switch between zero and anything else, not a list of known values, so 7 and -1
    // must act just as 1 does.
    EXPECT_EQ(cleaner.removeWhitespace("a b", 7), "ab");
    EXPECT_EQ(cleaner.stripTags("<b>a</b>", -1), "a");
}

// ---- texts on which a pattern would run out of time ----

std::string repeatedLines(std::string_view line, std::size_t lines) {
    // The last line gets its CR LF too. An expected text built with this helper therefore matches
    // a cleaned one line by line without special treatment of the end.
    std::string text;
    for (std::size_t n = 0; n < lines; ++n) {
        text += line;
        text += "\r\n";
    }
    return text;
}

TEST(TextCleaner, StepsComeBackWholeWhereTheirPatternFindsNothing) {
    // Every "<abbr" starts a link that never closes: no "/a>" anywhere.
    const std::string abbreviations =
        repeatedLines(GBK("<abbr>缩写</abbr>正文<abbr>缩写</abbr>正文<abbr>缩写</abbr>正文"), 200);
    EXPECT_EQ(cleaner.removeLinks(abbreviations, 1), abbreviations);
    // With the third argument set, the pattern first tries a whole link and then a single tag. As
    // no link closes here, each "<abbr>" and "</abbr>" falls to the second choice, and the words
    // between them must survive.
    EXPECT_EQ(cleaner.stripTags(abbreviations, 1, true, true),
              repeatedLines(GBK("缩写正文缩写正文缩写正文"), 200));

    // Without a separator the pattern would start at each of 1048576 characters and read to the
    // end each time, roughly 5 * 10^11 steps. The title has to come back unchanged without that
    // search.
    const std::string title(1 << 20, 'x');
    EXPECT_EQ(cleaner.titleBeforeSeparator(title), title);
}

TEST(TextCleaner, AStepWhosePatternFailsLeavesTheTextAsItWas) {
    // Each "<head>" makes the matcher look for "/head>" to the end of the text, past its time limit.
    const std::string heads = repeatedLines("<head>", 1000);
    // A replacement that was given up must not be passed on as an empty text, since the caller
    // would lose the whole article. The fallback is the input of the step.
    EXPECT_EQ(cleaner.removeNonContentElements(heads, 1), heads);
    // A result that is empty because everything matched stays empty.
    EXPECT_EQ(cleaner.keepHanziLettersDigits("!? ", 1), "");
}

// ---- paragraphs and titles ----

TEST(TextCleaner, SeparatesParagraphsByOneEmptyLine) {
    // CR LF, a lone CR and a lone LF each count as one break, and blank lines between paragraphs
    // drop out. "a\r\n\r\n \rb" is read as a, an empty line, a blank line and b, which leaves a
    // and b with one empty line between them. The last line gets a double break only if it had a
    // break before.
    expectCleaned(
        [](std::string_view t) { return cleaner.separateParagraphs(t, 1); },
        {
            {"a\r\n\r\n \rb", "a\r\n\r\nb"},
            {GBK("第一段\r\n\r\n  \r\n第二段\n第三段\r"), GBK("第一段\r\n\r\n第二段\r\n\r\n第三段\r\n\r\n")},
            {GBK("a\r\n\t　\r\nb\r\n "), "a\r\n\r\nb\r\n\r\n "}, // a blank last line without a break stays
            {"a[#rn#]b", "a\r\n\r\nb"},                          // the marker text is a line break too
            {"\n\r\r\n", ""},
        });
}

TEST(TextCleaner, CutsATitleAtItsFirstSeparator) {
    // A cut needs at least one character on each side of the separator. In "-a-b" the first dash
    // has nothing before it, so the second one counts and "-a" remains. The blank in front of a
    // separator is not trimmed, as "Title " shows.
    expectCleaned([](std::string_view t) { return cleaner.titleBeforeSeparator(t); },
                  {
                      {"Title - Site", "Title "},
                      {"x_y_z", "x"},
                      {GBK("城市分站新闻——砚汀墨栈"), GBK("城市分站新闻")},
                      {GBK("新闻_列表 - 首页"), GBK("新闻")},
                      {"-abc", "-abc"}, // begins with its only separator
                      {"abc_", "abc_"}, // ends with it
                      {"-a-b", "-a"},
                      {"", ""},
                  });
}

// ---- tags and entities ----

TEST(TextCleaner, StripsTagsWithBreaksSizeProtectionAndEntities) {
    // The order of the steps shows in the results: breaks are put in front of certain tags, then
    // the tags go, then entities are decoded. "<p>a</p>" thus becomes a break, a, and a break. The
    // spelling "<br/>" without a blank gets no break, so "c<br/>d" joins to cd. A tag ends at its
    // first ">", even inside a quoted attribute.
    expectCleaned([](std::string_view t) { return cleaner.stripTags(t, 1); },
                  {
                      {"<p>a</p><p>b&amp;c</p>", "\r\na\r\n\r\nb&c\r\n"},
                      {"a<br>b<BR />c<br/>d</br>e</ br>f", "a\r\nb\r\ncd\r\ne\r\nf"},
                      {"<PRE>x</pre>", "\r\nx"}, // "<p" also starts longer names
                      {"Width<100 HEIGHT>5", GBK("Width＜100 Height＞5")},
                      {"&lt;b&gt;bold&lt;/b&gt;", "<b>bold</b>"}, // decoded after the tags went
                      {"a <> b>c", "a c"},                        // a tag holds at least one character
                      {"a < b", "a < b"},
                      {"<i>x<y", "x<y"},
                      {GBK("<span title=\"中文>\">文</span>"), GBK("\">文")},
                  });
    // The flags after the mode mean, in order: remove links with their text, add no breaks, do not
    // protect sizes such as "Width<", do not decode entities. Each call here shows one of them.
    // Without the protection, "<100>" is an ordinary tag and disappears.
    EXPECT_EQ(cleaner.stripTags("<p>x<br>y</p>", 1, false, true), "xy");
    EXPECT_EQ(cleaner.stripTags("Width<100>", 1, false, true, true), "Width");
    EXPECT_EQ(cleaner.stripTags("<b>&amp;</b>", 1, false, true, true, true), "&amp;");
    EXPECT_EQ(cleaner.stripTags("a<a href=\"x\">link</a>b<i>c</i>", 1, true, true), "abc");
}

TEST(TextCleaner, DecodesTheFortyNamedEntitiesInTheirOrder) {
    const std::string allNames =
        "&amp;&ndash;&mdash;&ldquo;&rdquo;&nbsp;&lt;&gt;&quot;&times;&divide;&middot;&hellip;&lsquo;&rsquo;"
        "&permil;&prime;&Prime;&larr;&uarr;&rarr;&darr;&radic;&prop;&infin;&ang;&and;&or;&cap;&cup;&int;"
        "&there4;&sim;&asymp;&ne;&equiv;&le;&ge;&oplus;&perp;";
    // The hex string lists the GBK codes in the order of the names: 26 for "&amp;", A8 43 for
    // "&ndash;", A1 AA for "&mdash;" and so on. "&nbsp;" gives the plain blank 20 and not the
    // full-width space A1 A1. The decoded 3C and 3E stay because the tags were removed earlier.
    EXPECT_EQ(
        toHex(cleaner.stripTags(allNames, 1, false, true, true)),
        "26 A8 43 A1 AA A1 B0 A1 B1 20 3C 3E 22 A1 C1 A1 C2 A1 A4 A1 AD A1 AE A1 AF A1 EB A1 E4 A1 E5 A1 FB "
        "A1 FC A1 FA A1 FD A1 CC A1 D8 A1 DE A1 CF A1 C4 A1 C5 A1 C9 A1 C8 A1 D2 A1 E0 A1 AB A1 D6 A1 D9 "
        "A1 D4 A1 DC A1 DD A8 92 A1 CD");

    // Each name has one pass over the text, in table order. "&amp;lt;" turns into "&lt;" in the
    // first pass and into "<" when that name has its turn, whereas "&amp;amp;lt;" has used up its
    // pass at "&amp;lt;" and stays there. In the last case the lead byte B3 takes the 26 with it,
    // so no name begins.
    expectCleaned([](std::string_view t) { return cleaner.stripTags(t, 1, false, true, true); },
                  {
                      {"&amp;lt;", "<"},      // "&amp;" goes first, over the whole text
                      {"&amp;amp;", "&amp;"}, // but only once
                      {"&amp;amp;lt;", "&amp;lt;"},
                      {"&amp;&lt;", "&<"},
                      {"&AMP; &Lt; &nbsp", "&AMP; &Lt; &nbsp"}, // exact case and the whole name
                      {"&Prime;&prime;", GBK("″′")},
                      {"&&nbsp;;", "& ;"},
                      {GBK("硍&lt;"), GBK("硍<")},
                      {hexBytes("B3 26 6C 74 3B"), hexBytes("B3 26 6C 74 3B")}, // an "&" inside a character
                  });
}

TEST(TextCleaner, DecodesNumericReferencesFromTheEnd) {
    // Working from the end lets a result complete an earlier reference. In "&#38&#59;" the last
    // reference gives ";", which closes "&#38;", and that gives "&". A reference with the number
    // zero or without digits vanishes, while one without any ";" behind it stays as it is.
    expectCleaned([](std::string_view t) { return cleaner.stripTags(t, 1, false, true, true); },
                  {
                      {"&#20013;&#x6587;", GBK("中文")},
                      {"&#X4E2D;&#x4e2d;", GBK("中中")},
                      {"&#3585;", "?"}, // a Thai letter GBK cannot show
                      {"&#0;x&#;&#x;", "x"},
                      {"&#65", "&#65"},
                      {"a&#65;b&#66", "aAb&#66"},
                      {"&#65abc;&#x41zz;", "AA"},   // the leading digits count
                      {"&# 65;&#+66;", "AB"},       // read as the program reads numbers
                      {"&#65 and more text;", "A"}, // up to the first ";" whatever lies between
                      {"&#38&#59;", "&"},           // the ";" that a later reference left
                      {"&&#35;65;", "A"},           // an "&" in front of the "#" a reference left
                      {"&#38;#65;", "&#65;"},       // nothing left of a replaced reference is read again
                      {"&#128512;&#-1;&#x110000;", "???"}, // beyond U+FFFF and outside Unicode
                      {"&#x10000;", "?"},
                      {"&#59;", ";"},
                  });
}

TEST(TextCleaner, NumericDecodingStaysLinearWithoutSemicolons) {
    std::string text;
    for (int i = 0; i < 200000; ++i)
        text += "&#";
    text += "65;";
    const std::string decoded = cleaner.stripTags(text, 1, false, true, true);
    // Just the last "&#" has digits and a ";" behind it; its five bytes become the one byte A,
    // hence 4 less. The other 199999 have no ";" to find, and searching to the end from each of
    // them would read about 4 * 10^10 bytes.
    EXPECT_EQ(decoded.size(), text.size() - 4);
    EXPECT_EQ(decoded.substr(decoded.size() - 3), "&#A");
}

// Shared between the callback and the test, because a plain function has no captures to carry a
// counter in. The test sets it to zero before it counts.
int pumpRuns = 0;
void countPumpRun() {
    ++pumpRuns;
}

TEST(TextCleaner, LetsTheWindowsWorkWhileDecodingReferences) {
    installEventPump(countPumpRun);
    pumpRuns = 0;
    // The pump runs at most every 10 ms; let that much pass first.
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
    cleaner.stripTags("&#65;", 1);
    // The pump is taken out before the check, so that tests running later in the same process do
    // not call the counter. One decoded reference, with the waiting time already over, must have
    // run it exactly once.
    installEventPump(nullptr);
    EXPECT_EQ(pumpRuns, 1);
}

// ---- punctuation ----

TEST(TextCleaner, ConvertsPunctuationToFullWidthOutsideTags) {
    // A point between digits stays narrow, but the digits of one match are used up: in "1.2.3" the
    // match "1.2" leaves ".3" without a digit before it, so the second point becomes "。". A point
    // with a blank after it is replaced as a pair, and the blank goes. Quotes are changed in
    // pairs, even across lines; a single one stays, as do two with nothing between.
    expectCleaned(
        [](std::string_view t) { return cleaner.convertPunctuationWidth(t, true); },
        {
            {"Hi, it costs 3.5 yuan.", GBK("Hi， it costs 3.5 yuan。")},
            {"1.2.3", GBK("1.2。3")},
            {GBK("12．5 and 3. 4;x:y?z!"), GBK("12.5 and 3。4；x：y？z！")},
            {"<a href=\"x.html\" title='a,b'>a.b</a>", GBK("<a href=\"x.html\" title='a,b'>a。b</a>")},
            {"1<b>.</b>5", GBK("1<b>。</b>5")}, // the placeholders keep digits and point apart
            {"say \"yes\" or 'no' \"\"", GBK("say “yes” or ‘no’ \"\"")},
            {"\"a\r\nb\" \"c", GBK("“a\r\nb” \"c")},
            {GBK("⊥1⊥2"), GBK("⊥1.2")},
            {"", ""},
        });
    // The two lists are split at "|" and matched by position, b to B and c to C. They apply in
    // addition to the punctuation, which is still converted.
    EXPECT_EQ(cleaner.convertPunctuationWidth("a,b;c", true, "b|c", "B|C"), GBK("a，B；C"));
}

TEST(TextCleaner, ConvertsPunctuationToHalfWidth) {
    expectCleaned([](std::string_view t) { return cleaner.convertPunctuationWidth(t, false); },
                  {
                      {GBK("“你好”，世界。"), "\"" + GBK("你好") + "\"," + GBK("世界") + "."},
                      {GBK("‘a’；b：c？d！<p class=\"x\">"), "'a';b:c?d!<p class=\"x\">"},
                  });
    // The word lists work in this direction as well, not just when widening.
    EXPECT_EQ(cleaner.convertPunctuationWidth(GBK("a，b"), false, "a", "A"), "A,b");
}

// ---- a posted article ----

TEST(TextCleaner, TurnsAPostedArticleIntoPlainText) {
    const std::string article =
        GBK("<p>　　站群&ldquo;更新&rdquo;说明：详见 http://www.example.com/a.html，谢谢！</p>\r\n") +
        GBK("<p>Price: 3.5 yuan&nbsp;&amp;&nbsp;more.<br />Width<100 &#20013;&#x6587;</p>\r\n");

    // The widened "＜" after Width matters here. Left as it was, "<100" would open a tag that ends
    // at the ">" of the next "</p>", and the two Chinese characters between them would be lost
    // with it.
    const std::string stripped = cleaner.stripTags(article, 1);
    EXPECT_EQ(stripped,
              GBK("\r\n　　站群“更新”说明：详见 http://www.example.com/a.html，谢谢！\r\n\r\n\r\n") +
                  GBK("Price: 3.5 yuan & more.\r\nWidth＜100 中文\r\n\r\n"));
    // Addresses have to go before the blanks. Whitespace is what ends an address in front of ASCII
    // text, so with the blanks gone first, an address would also swallow the word behind it.
    const std::string plain = cleaner.removeWhitespace(cleaner.removeUrls(stripped, 1), 1);
    EXPECT_EQ(plain, GBK("站群“更新”说明：详见谢谢！Price:3.5yuan&more.Width＜100中文"));
    EXPECT_EQ(cleaner.convertPunctuationWidth(plain, true),
              GBK("站群“更新”说明：详见谢谢！Price：3.5yuan&more。Width＜100中文"));
}

// ---- the single-byte characters 0x80 and 0xFF ----

// "~" in a case stands for the byte under test.
std::string withByte(std::string_view text, char byte) {
    // The replacement works on bytes, not characters. A case must therefore hold no real tilde and
    // no GBK character whose second byte is 7E, or that character would be broken.
    std::string replaced(text);
    for (char& c : replaced)
        if (c == '~')
            c = byte;
    return replaced;
}

// GBK lead bytes run from 81 to FE, so 80 and FF stand alone. A scan that took one of them for a
// lead byte would swallow the byte behind it, and in "~<b>" the "<" would no longer open a tag.
TEST(TextCleaner, TheBytes80AndFFAreCharactersOfTheirOwnBeforeEveryDelimiter) {
    // "&#8364;", the euro sign, decodes to the single byte 80 whichever byte is under test. In the
    // expected string that byte has a literal of its own, because a hex escape takes in all the
    // hex digits behind it and would otherwise swallow the A.
    const struct {
        Operation operation;
        std::string input;
        std::string expected;
    } cases[] = {
        {[](std::string_view t) { return cleaner.stripTags(t, 1); }, "~<b>x~</b>~", "~x~~"},
        {[](std::string_view t) { return cleaner.stripTags(t, 1); }, "a<b ~>c~<p>~\r\n", "ac~\r\n~\r\n"},
        {[](std::string_view t) { return cleaner.stripTags(t, 1); }, "~&amp;~&#65;~&lt;", "~&~A~<"},
        {[](std::string_view t) { return cleaner.stripTags(t, 1); }, "&#8364;&#65;~&#x41;",
         "\x80"
         "A~A"},
        {[](std::string_view t) { return cleaner.stripTags(t, 1); }, "~Width<1", GBK("~Width＜1")},
        {[](std::string_view t) { return cleaner.stripTags(t, 1, true); }, "~<a href=~>t~</a>~", "~~"},
        {[](std::string_view t) { return cleaner.removeLinks(t, 1); }, "~<A x>t~/a>~<a>", "~~<a>"},
        {[](std::string_view t) { return cleaner.unwrapLinks(t, 1); }, "~<a ~>t~</a>", "~t~"},
        {[](std::string_view t) { return cleaner.removeWhitespace(t, 1); }, "~ 50~\r\n~\t~", "~50~~~"},
        {[](std::string_view t) { return cleaner.removeUrls(t, 1); }, GBK("www.a.cn~ 后文"), GBK(" 后文")},
        {[](std::string_view t) { return cleaner.removeUrls(t, 1); }, "~http://x~\"y~www.b~<", "~\"y~<"},
        {[](std::string_view t) { return cleaner.keepAsciiWordChars(t, 1); }, "~a~1~ ", "a1"},
        {[](std::string_view t) { return cleaner.trimLines(t, 1); }, " ~ \r\n \r\n", "~\r\n"},
        {[](std::string_view t) { return cleaner.convertPunctuationWidth(t, true); }, "~1.5~,~\"q~\"~'a~'",
         GBK("~1.5~，~“q~”~‘a~’")},
        {[](std::string_view t) { return cleaner.convertPunctuationWidth(t, true); }, "~<b>~.~</b>~>",
         GBK("~<b>~。~</b>~>")},
        {[](std::string_view t) { return cleaner.convertPunctuationWidth(t, false); }, GBK("~，~”"), "~,~\""},
        {[](std::string_view t) { return cleaner.titleBeforeSeparator(t); }, "a~-b\nc~_d~", "a~\nc~"},
    };
    for (const char byte : {'\x80', '\xFF'})
        for (const auto& c : cases) {
            // Input and expected text get the same byte, so one table describes both runs.
            const std::string input = withByte(c.input, byte);
            EXPECT_EQ(toHex(c.operation(input)), toHex(withByte(c.expected, byte)))
                << "input " << toHex(input);
        }
}

// ---- the direct scans against the patterns they stand for ----

std::string replaceByPattern(std::string_view text, std::string_view pattern,
                             std::string_view replacement = {}) {
    // A new matcher for each call keeps state from one text out of the next. With the default
    // replacement the matches are simply deleted.
    RegexMatcher matcher;
    matcher.create(pattern);
    return matcher.replace(text, replacement);
}

// The numeric references step by step as the buffer is described: the last "&#" ending at or before the
// limit, the first ";" after it, the reference replaced, its "&" the new limit.
std::string numericReferencesStepByStep(std::string text) {
    int limit = static_cast<int>(text.size());
    while (true) {
        // Searching up to limit + 1 lets a match use the character at the limit itself. In
        // "&&#35;65;" the reference becomes "#" at position 2, which is then the limit, and the
        // "&" before it now forms "&#65;".
        const int start = findTextBackward(text, "&#", limit + 1);
        if (start < 0)
            break;
        const int semicolon = findText(text, ";", start);
        if (semicolon > 0) {
            // Positions count from 1, so start - 1 is the offset of the "&". In "a&#65;" start is
            // 2 and the semicolon is at 6, which gives 5 bytes from offset 1.
            const std::string reference = text.substr(start - 1, semicolon - start + 1);
            // The number is decoded by the class under test, so this reference checks the order
            // and extent of the replacements, not the reading of digits. Those are covered by the
            // fixed cases.
            text.replace(start - 1, reference.size(), cleaner.stripTags(reference, 1, false, true, true));
        }
        // The limit moves left whether or not anything was replaced, which is what ends the loop.
        limit = start;
    }
    return text;
}

// stripTags with its defaults, as its steps are written: list replacements, the pattern, the names in the
// order of the table (only those the test alphabet can form), then the numeric references.
std::string stripTagsAsWritten(std::string_view text) {
    // The tags are kept behind the inserted breaks, because the pattern further down still has to
    // remove them.
    std::string t = batchReplace(text, "<p|</p>|<br>|</ br>|</br>|<br />",
                                 "\r\n<p|\r\n</p>|\r\n<br>|\r\n</ br>|\r\n</br>|\r\n<br />");
    // The replacements have fixed capitals, so "width<" comes out as "Width＜". This has to happen
    // before the pattern can take the bracket for the start of a tag.
    t = batchReplace(t, "Width>|Height>|Width<|Height<", GBK("Width＞|Height＞|Width＜|Height＜"));
    t = replaceByPattern(t, "<[\\s\\S]+?>");
    // Names are decoded after the tags are gone, so a "<" that comes from "&lt;" is not taken for
    // one.
    t = batchReplace(t, "&amp;|&nbsp;|&lt;|&gt;", "&| |<|>", true);
    return numericReferencesStepByStep(t);
}

// Masked with a placeholder that no test text holds, so that the default one is put to the test.
std::string fullWidthAsWritten(std::string_view text) {
    // The masker keeps the tags it took out, so the same object must do the masking and the
    // restoring. In between, quotes and points inside attributes are out of reach of the
    // replacements.
    TagMasker masker;
    std::string t = masker.mask(text, "{x}");
    // The decimal point is parked as "⊥" while the list below turns the remaining points into "。",
    // and is put back afterwards. A "⊥" that already stood between digits becomes a point as well:
    // "⊥1⊥2" gives "⊥1.2".
    t = replaceByPattern(t, GBK("(\\d+)([\\.．])(\\d+)"), GBK("$1⊥$3"));
    // The pair of point and blank stands before the single point, otherwise the blank would be
    // left behind.
    t = batchReplace(t, GBK(",|. |.|;|:|?|!|．"), GBK("，|。|。|；|：|？|！|。"));
    t = replaceByPattern(t, GBK("(\\d+)⊥(\\d+)"), "$1.$2");
    t = replaceByPattern(t, "\"([^\"]+)\"", GBK("“$1”"));
    t = replaceByPattern(t, "'([^']+)'", GBK("‘$1’"));
    return masker.restore(t);
}

// Texts of up to twelve tokens drawn from the alphabet and the single-byte characters 0x80 and 0xFF, the same
// ones on every run.
std::vector<std::string> tokenTexts(std::vector<std::string> alphabet, int count) {
    alphabet.push_back("\x80");
    alphabet.push_back("\xFF");
    // The seed fixes the generator, but how the distributions turn its numbers into tokens is up
    // to the standard library, so another library may produce other texts.
    std::mt19937 random(20240815);
    std::uniform_int_distribution<std::size_t> token(0, alphabet.size() - 1);
    // Both ends are included, so some of the texts are empty and that input is compared as well.
    std::uniform_int_distribution<int> length(0, 12);
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) {
        std::string text;
        for (int n = length(random); n > 0; --n)
            text += alphabet[token(random)];
        texts.push_back(text);
    }
    return texts;
}

void expectSameResults(const Operation& ours, const Operation& asWritten,
                       const std::vector<std::string>& alphabet) {
    for (const std::string& text : tokenTexts(alphabet, 3000)) {
        const std::string expected = asWritten(text);
        // ASSERT leaves the helper at the first difference, so a broken scan reports one text
        // instead of thousands.
        ASSERT_EQ(toHex(ours(text)), toHex(expected)) << "input " << toHex(text);
    }
}

TEST(TextCleanerScans, StripTagsGivesWhatItsStepsGive) {
    // Many tokens are fragments, so whole forms arise where they happen to meet: "&", "#", "6",
    // "5" and ";" make "&#65;", and "width" followed by "<" makes a size.
    expectSameResults([](std::string_view t) { return cleaner.stripTags(t, 1); }, stripTagsAsWritten,
                      {"<",    ">",       "<p",      "</P>",  "<br>",   "<Br />", "</ br>", "</br>", "a",
                       " ",    GBK("中"), GBK("硍"), "width", "HEIGHT", "&",      "#",      ";",     "amp;",
                       "&lt;", "&gt",     "nbsp;",   "6",     "5",      "x",      "4E",     "\r\n"});
}

// "<abbr>" begins like a link, and a bare "/a>" closes one as far as the pattern goes. Such near
// misses are where a hand-written scan and the pattern are most likely to part.
const std::vector<std::string> kLinkAlphabet = {"<a",   "<A ",     "<abbr>",  "<",   ">",   "/a>",
                                                "/A>",  "/",       "a",       "A",   " ",   "x",
                                                "\r\n", GBK("中"), GBK("硍"), "<p>", "</a>"};

TEST(TextCleanerScans, StripTagsWithWholeLinksGivesWhatItsPatternGives) {
    // The pattern comes from the class itself, in mode 0. The remaining flags switch off breaks,
    // size protection and decoding, so that removing tags is the single step left to compare.
    const std::string pattern = cleaner.stripTags({}, 0, true);
    expectSameResults([](std::string_view t) { return cleaner.stripTags(t, 1, true, true, true, true); },
                      [&](std::string_view t) { return replaceByPattern(t, pattern); }, kLinkAlphabet);
}

TEST(TextCleanerScans, RemoveLinksGivesWhatItsPatternGives) {
    const std::string pattern = cleaner.removeLinks({}, 0);
    expectSameResults([](std::string_view t) { return cleaner.removeLinks(t, 1); },
                      [&](std::string_view t) { return replaceByPattern(t, pattern); }, kLinkAlphabet);
}

// The replacement applies to each match, and "." stops at a line feed, so each line loses its own
// tail: "a-b", a line feed and "c_d" give "a", a line feed and "c".
TEST(TextCleanerScans, TitleBeforeSeparatorGivesWhatItsPatternGives) {
    // B0 5F is a character whose second byte is "_".
    expectSameResults([](std::string_view t) { return cleaner.titleBeforeSeparator(t); },
                      [](std::string_view t) { return replaceByPattern(t, GBK("(.+?)(-|_|—).+"), "$1"); },
                      {"-", "_", GBK("—"), "a", " ", "\n", "\r\n", "\r", GBK("中"), hexBytes("B0 5F"), "--"});
}

TEST(TextCleanerScans, RemoveUrlsGivesWhatItsPatternGives) {
    const std::string pattern = cleaner.removeUrls({}, 0);
    // The scheme and "://" are separate tokens and "w" comes singly and in pairs, so complete and
    // broken address beginnings both turn up, with Chinese characters, quotes and blanks to end
    // them.
    expectSameResults([](std::string_view t) { return cleaner.removeUrls(t, 1); },
                      [&](std::string_view t) { return replaceByPattern(t, pattern); },
                      {"http",    "://",     "w",       "WW", ".",  "a", "Z", " ", "\t", "\n", GBK("中"),
                       GBK("硍"), GBK("，"), GBK("　"), "'",  "\"", "<", ">", ":", "/",  "1",  "_"});
}

TEST(TextCleanerScans, RemoveWhitespaceGivesWhatItsPatternGives) {
    const std::string pattern = cleaner.removeWhitespace({}, 0);
    // "、" is A1 A2 and shares its first byte with the full-width space A1 A1, so a scan that looks
    // at one byte alone would give itself away.
    expectSameResults([](std::string_view t) { return cleaner.removeWhitespace(t, 1); },
                      [&](std::string_view t) { return replaceByPattern(t, pattern); },
                      {" ", "\t", "\r", "\n", "\v", "\f", GBK("　"), "a", GBK("中"), GBK("、")});
}

TEST(TextCleanerScans, FullWidthPunctuationGivesWhatItsStepsGive) {
    // A lone "<" and ">" can enclose any of the other tokens and form a tag of odd content, which
    // must come through unchanged. "⊥" is in the list because the steps also use it as their own
    // placeholder.
    expectSameResults([](std::string_view t) { return cleaner.convertPunctuationWidth(t, true); },
                      fullWidthAsWritten,
                      {"1", "23", ".", ". ", GBK("．"), GBK("⊥"), ",", ";", "?", "\"", "'", "a", GBK("中"),
                       "<", ">", "<b>", "\r\n"});
}

} // namespace
