/*
 * Checks where words may be put into a text and how a site's settings choose the words for title,
 * body and tail. The first group asks InsertionPlaces to correct each drawn place, so that the
 * word does not split a number, an address, a tag or a two-byte character. The second group tests
 * insertWordsAtRandom(), which spreads words over such places. The last runs insertKeywords() on a
 * whole article. The places are random, so these tests either try every draw or check what holds
 * for all of them, such as how often a word occurs.
 */
#include "publishing/keyword_insertion.h"

#include "foundation/text/text_helpers.h"
#include "foundation/text/text_primitives.h"
#include "platform/gbk_literal.h"
#include "publishing/insertion_places.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <set>

namespace {

// This character is in none of the sample texts, so each occurrence in a result was inserted.
const std::string& kWord() {
    return GBK("词");
}

int occurrences(const std::string& text, const std::string& wanted) {
    int found = 0;
    // findText() counts positions from 1, and the loop ends at 0. The next search starts behind
    // the word just found, so overlaps are not counted: "aa" is found once in "aaa".
    for (int at = findText(text, wanted); at > 0;
         at = findText(text, wanted, at + static_cast<int>(wanted.size())))
        ++found;
    return found;
}

// The text with the word put where a draw of the place gives it.
std::string insertedAt(const std::string& text, int drawn, bool keepMarkupWhole) {
    const InsertionPlaces places(text, keepMarkupWhole);
    const InsertionPlaces::Placement placement = places.place(drawn, kWord());
    std::string result = text;
    // A place counts characters while insert() counts bytes, so byteAt() converts. In GBK, after
    // character 2 of 中文字 is byte 4, and place 0 is the start of the text.
    return result.insert(places.byteAt(placement.after), placement.text);
}

// drawn is the character after which the word would go, counted from 1. expectedAfter is the place
// after correction and may be 0. trailingSpace means that the word brings a space along, as it
// does between Latin words.
struct PlaceCase {
    const char* what;
    std::string text;
    bool keepMarkupWhole;
    int drawn;
    int expectedAfter;
    bool trailingSpace;
};

TEST(InsertionPlaces, MovesDrawnPlacesOffWordsRunsAndMarkup) {
    const std::string zhong = GBK("中");
    // Distances run from the drawn character to the first and last character of what must stay
    // whole. In 价1000元 character 3 is 1 from the first digit (2) and 2 from the last (5), so the
    // word goes before the run, after character 1. In 价100元 it is 1 from both, and a tie goes
    // behind, after 4. Spaces work alike: in "one two three" the spaces are characters 4 and 8, so
    // 5 goes to 4, 7 to 8, and 6, two from each, to 8.
    const std::vector<PlaceCase> cases = {
        {"Chinese text takes the word where drawn", GBK("中文字"), true, 2, 2, false},
        {"after a space", "one two", true, 4, 4, true},
        {"nearer space behind", "one two three", true, 5, 4, true},
        {"equal distances go forward", "one two three", true, 6, 8, true},
        {"nearer space ahead", "one two three", true, 7, 8, true},
        {"a word without spaces anywhere is passed whole", zhong + "abc" + zhong, true, 3, 4, true},
        {"before a run when nearer", GBK("价1000元"), true, 3, 1, false},
        {"after a run when nearer", GBK("价1000元"), true, 4, 5, false},
        {"after a run on a tie", GBK("价100元"), true, 3, 4, false},
        {"the end of a run is free", GBK("价1000元"), true, 5, 5, false},
        {"before a tag when nearer", zhong + "<br/>" + zhong, true, 2, 1, false},
        {"after a tag on a tie", zhong + "<b>" + zhong, true, 3, 4, false},
        {"right after a tag is outside it", zhong + "<br>" + zhong, true, 5, 5, false},
        // Moved to the space inside the tag first, then out of the tag, without the space.
        {"a space inside a tag", zhong + "<p class=x>" + zhong, true, 3, 1, false},
        {"titles keep markup open", zhong + "<br>" + zhong, false, 2, 2, false},
        {"titles still keep runs whole", GBK("价1000元"), false, 4, 5, false},
    };
    for (const PlaceCase& c : cases) {
        const InsertionPlaces places(c.text, c.keepMarkupWhole);
        const InsertionPlaces::Placement placement = places.place(c.drawn, kWord());
        EXPECT_EQ(placement.after, c.expectedAfter) << c.what;
        EXPECT_EQ(placement.text, c.trailingSpace ? kWord() + " " : kWord()) << c.what;
    }
}

// whole is the part of text that must still be found in one piece after the insertion.
struct WholeCase {
    const char* what;
    std::string text;
    std::string whole;
};

TEST(InsertionPlaces, NoDrawnPlaceSplitsWhatMustStayWhole) {
    const std::string zhong = GBK("中");
    // An unclosed comment or script counts as reaching to the end of the text, so the word can
    // only go before it or at the very end.
    const std::vector<WholeCase> cases = {
        {"an amount", GBK("共1000元"), "1000"},
        {"a decimal", GBK("约3.14米"), "3.14"},
        {"a date", GBK("于2024-01-05发布"), "2024-01-05"},
        {"a date in Chinese units", GBK("于2024年1月5日发布"), GBK("2024年1月5日")},
        {"a time", GBK("在8时30分到"), GBK("8时30分")},
        {"a telephone number", GBK("电话010-12345678。"), "010-12345678"},
        {"a web address", GBK("见http://www.example.com/a?b=1&amp;c=2。"),
         "http://www.example.com/a?b=1&amp;c=2"},
        {"a mail address", GBK("写信a.b@example.com。"), "a.b@example.com"},
        {"a tag with attributes", zhong + "<a href=\"/x y\" title='t'>" + zhong,
         "<a href=\"/x y\" title='t'>"},
        {"an entity", zhong + "&nbsp;" + zhong, "&nbsp;"},
        {"a numeric entity", zhong + "&#x4E2D;" + zhong, "&#x4E2D;"},
        {"a comment", zhong + "<!-- a <b> c -->" + zhong, "<!-- a <b> c -->"},
        {"a script", zhong + "<script>if (a < b) x = '>';</script>" + zhong,
         "<script>if (a < b) x = '>';</script>"},
        {"a style element", zhong + "<STYLE type=text/css>p > a { }</Style >" + zhong,
         "<STYLE type=text/css>p > a { }</Style >"},
        {"an unclosed comment", zhong + "<!-- a b", "<!-- a b"},
        {"an unclosed script", zhong + "<script>a b c", "<script>a b c"},
    };
    for (const WholeCase& c : cases) {
        const int characters = countChars(c.text);
        // Tries every place that can be drawn instead of a random one, so a failure repeats and
        // its message names the draw.
        for (int drawn = 1; drawn <= characters; ++drawn) {
            const std::string result = insertedAt(c.text, drawn, true);
            EXPECT_NE(result.find(c.whole), std::string::npos)
                << c.what << ", drawn " << drawn << ": " << result;
        }
    }
}

TEST(InsertionPlaces, LooseBracketsAndAmpersandsAreText) {
    // "<" without a ">" before the next "<" opens no tag; "&" without ";" is no entity.
    const std::string text = GBK("甲<乙<br>丙&丁");
    // Counting characters, the loose "<" is 2, <br> is 4 to 7 and "&" is 9, so both words stay
    // exactly where they were drawn.
    EXPECT_EQ(insertedAt(text, 2, true), GBK("甲<词乙<br>丙&丁"));
    EXPECT_EQ(insertedAt(text, 9, true), GBK("甲<乙<br>丙&词丁"));
}

TEST(InsertionPlaces, WordsGoInAtCharacterBoundariesOnly) {
    // Second bytes below 0x80 (EE 5E, B0 6C), a CR LF pair, the euro byte, 0xFF and a lead byte at the end.
    const std::string text = hexBytes("EE 5E") + "ab\r\n" + hexBytes("B0 6C 80 FF") + " x" + hexBytes("D6");
    // The byte offsets just behind each character. Offset 0 is not among them, which is why the
    // check below allows it separately.
    const std::vector<std::size_t> ends = characterEnds(text);
    for (bool keepMarkupWhole : {true, false}) {
        const InsertionPlaces places(text, keepMarkupWhole);
        // Stops the test here if the two counts differ, since the draws and the offsets below rely
        // on the same division into characters.
        ASSERT_EQ(places.characterCount(), static_cast<int>(ends.size()));
        for (int drawn = 1; drawn <= places.characterCount(); ++drawn) {
            const std::size_t at = places.byteAt(places.place(drawn, kWord()).after);
            EXPECT_TRUE(at == 0 || std::find(ends.begin(), ends.end(), at) != ends.end()) << drawn;
        }
    }
}

TEST(InsertionPlaces, AnyBytesGivePlacesInsideTheText) {
    // Bytes that start or end markup, runs and characters, 0x80 and 0xFF among them.
    const std::string alphabet = std::string("<>&;#x!-/ a1.\r\n") + hexBytes("80 FF D6 D0 EE 5E");
    // The fixed seed makes a failing text come back when the test is run again.
    std::mt19937 generator(15);
    for (int round = 0; round < 400; ++round) {
        std::string text;
        const auto length = std::uniform_int_distribution<int>(1, 24)(generator);
        for (int i = 0; i < length; ++i)
            text += alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(generator)];
        const std::vector<std::size_t> ends = characterEnds(text);
        // Even rounds keep markup whole, as for a body, and odd rounds leave it open, as for a
        // title.
        const InsertionPlaces places(text, round % 2 == 0);
        for (int drawn = 1; drawn <= places.characterCount(); ++drawn) {
            const int after = places.place(drawn, kWord()).after;
            // The range is asserted before the place is used, because a wrong one would index
            // outside ends below.
            ASSERT_GE(after, 0) << toHex(text);
            ASSERT_LE(after, places.characterCount()) << toHex(text);
            ASSERT_EQ(places.byteAt(after), after == 0 ? 0 : ends[static_cast<std::size_t>(after) - 1]);
        }
    }
}

TEST(InsertWordsAtRandom, EachListEntryOnceOrTheWordCountTimes) {
    const std::string text = GBK("这是一段没有空格的中文正文，用来放入。");
    const std::vector<std::string> words = {GBK("甲"), GBK("乙"), GBK("丙")};
    // With a list given, the single word and its count of 5 play no part: each entry goes in once.
    const std::string withList = insertWordsAtRandom(text, GBK("丁"), 5, words, true);
    for (const std::string& word : words)
        EXPECT_EQ(occurrences(withList, word), 1);
    EXPECT_EQ(occurrences(withList, GBK("丁")), 0);
    // Taking the three words out again must give the original text, which shows that nothing else
    // was changed. The text has no Latin words, so no spaces came along.
    EXPECT_EQ(replaceText(replaceText(replaceText(withList, words[0], ""), words[1], ""), words[2], ""),
              text);

    EXPECT_EQ(occurrences(insertWordsAtRandom(text, kWord(), 4, {}, true), kWord()), 4);
    // Without a list the word goes in as often as the count says, but a count of 0 still puts it
    // in once.
    EXPECT_EQ(occurrences(insertWordsAtRandom(text, kWord(), 0, {}, true), kWord()), 1);
    EXPECT_EQ(insertWordsAtRandom("", kWord(), 3, words, true), "");
    // After a Latin letter an empty word would leave its space behind.
    EXPECT_EQ(insertWordsAtRandom("abc", "", 3, {}, true), "abc");
    EXPECT_EQ(insertWordsAtRandom("abc", "", 0, {"", ""}, true), "abc");
}

TEST(InsertWordsAtRandom, WordsAtOnePlaceFollowInTheOrderMade) {
    // One character offers a single place, so all three words meet there and must not come out
    // reversed.
    EXPECT_EQ(insertWordsAtRandom(GBK("中"), {}, 0, {"1", "2", "3"}, true), GBK("中") + "123");
}

TEST(InsertWordsAtRandom, MorePlacementsThanCharactersRepeatEachPlace) {
    // Two places drawn five times: each twice before one of them a third time.
    const std::string result = insertWordsAtRandom(GBK("中文"), "w", 5, {}, true);
    // Five draws over two places are two full rounds and one more. The odd one may fall on either
    // place, which leaves two possible results.
    const std::set<std::string> possible = {GBK("中") + "ww" + GBK("文") + "www",
                                            GBK("中") + "www" + GBK("文") + "ww"};
    EXPECT_TRUE(possible.count(result)) << result;
}

// Fills the word lists but leaves every switch and range as makeSiteRecord() gives them, so each
// test turns on only what it is about.
class InsertKeywords : public ::testing::Test {
protected:
    InsertKeywords() {
        site.bodyInsertLines = {GBK("一"), GBK("二"), GBK("三")};
        // The number of lines is kept beside the list and has to be set along with it.
        site.bodyInsertCount = 3;
        site.tailInsertLines = {"<p>block</p>"};
        site.tailInsertCount = 1;
        site.titleInsertLines = {GBK("插")};
        site.titleInsertCount = 1;
    }

    // Title and body are changed in place, so a test that runs twice must set them again if it
    // does not want the insertions to add up. bodyWords receives the words chosen for the body.
    void run(const std::string& tags = {}) { insertKeywords(site, caches, title, body, tags, bodyWords); }

    int bodyListWordsIn(const std::string& text) const {
        int found = 0;
        for (const std::string& word : site.bodyInsertLines)
            found += occurrences(text, word);
        return found;
    }

    SiteRecord site = makeSiteRecord();
    // Stands before caches, which is constructed from it.
    RunLock runLock{true};
    SharedCaches caches{runLock};
    std::string title = GBK("标题");
    std::string body = GBK("正文内容");
    // The start value tells "not written" from "written as empty".
    std::vector<std::string> bodyWords = {"untouched"};
};

TEST_F(InsertKeywords, NothingSwitchedOnChangesNothing) {
    // A range alone does nothing: with the switch off, bodyWords is not even cleared.
    site.bodyInsertMin = site.bodyInsertMax = 2;
    run(GBK("甲,乙"));
    EXPECT_EQ(title, GBK("标题"));
    EXPECT_EQ(body, GBK("正文内容"));
    EXPECT_EQ(bodyWords, std::vector<std::string>{"untouched"});
}

TEST_F(InsertKeywords, TagsGoIntoTheBodyInsteadOfTheList) {
    site.bodyInsert = true;
    // The range of five does not apply to tags: the three tags go in once each, and the list is
    // not used.
    site.bodyInsertMin = site.bodyInsertMax = 5;
    run(GBK("甲,乙,丙"));
    EXPECT_EQ(bodyWords, (std::vector<std::string>{GBK("甲"), GBK("乙"), GBK("丙")}));
    for (const std::string& tag : bodyWords)
        EXPECT_EQ(occurrences(body, tag), 1);
    EXPECT_EQ(bodyListWordsIn(body), 0);
}

TEST_F(InsertKeywords, OneWordRepeatedOrANewWordEachTime) {
    site.bodyInsert = true;
    site.bodyInsertMin = site.bodyInsertMax = 2;
    run();
    ASSERT_EQ(bodyWords.size(), 1u);
    EXPECT_EQ(occurrences(body, bodyWords.front()), 2);
    // Both insertions are the same word, so no other word of the list came in.
    EXPECT_EQ(bodyListWordsIn(body), 2);

    body = GBK("正文内容");
    site.bodyInsertNewWordEach = true;
    run();
    ASSERT_EQ(bodyWords.size(), 2u);
    // With a new word for each insertion, the two draws do not repeat a word.
    EXPECT_NE(bodyWords[0], bodyWords[1]);
    for (const std::string& word : bodyWords)
        EXPECT_EQ(occurrences(body, word), 1);
}

TEST_F(InsertKeywords, NoBodyWordsDrawnLeavesTheBody) {
    site.bodyInsert = true;
    // The range is still the one from makeSiteRecord(), which draws no words here. The body stays
    // as it is, but bodyWords is cleared because the switch is on.
    run();
    EXPECT_EQ(body, GBK("正文内容"));
    EXPECT_TRUE(bodyWords.empty());

    bodyWords = {"untouched"};
    // Commas alone give no tags, so again nothing is inserted.
    run(",,");
    EXPECT_EQ(body, GBK("正文内容"));
    EXPECT_TRUE(bodyWords.empty());
}

TEST_F(InsertKeywords, TailWordsFollowABreakEvenAfterAnEmptyBody) {
    site.bodyInsert = true;
    site.bodyInsertMin = site.bodyInsertMax = 2;
    site.tailInsert = true;
    site.tailInsertMin = site.tailInsertMax = 3;
    body.clear();
    run();
    // The body words find no place in an empty text and are dropped. The tail still adds its break
    // and then the block three times, each with a space behind it.
    EXPECT_EQ(body, "<br><p>block</p> <p>block</p> <p>block</p> ");

    body = "x";
    site.bodyInsert = false;
    site.tailInsertMin = site.tailInsertMax = 0;
    run();
    // With no tail words drawn the break is added all the same.
    EXPECT_EQ(body, "x<br>");
}

TEST_F(InsertKeywords, TitleWordByModeAndSeparator) {
    struct TitleCase {
        int mode;
        std::string separator;
        std::string expected;
    };
    // Mode 0 puts the word in front of the title and mode 1 behind it. The separator stands
    // between the two, and an empty one joins them directly.
    const std::vector<TitleCase> cases = {
        {0, "-", GBK("插-标题")},
        {1, "-", GBK("标题-插")},
        {0, "", GBK("插标题")},
        {1, "", GBK("标题插")},
    };
    site.titleInsert = true;
    // At 100 the word goes in on every run, so the results below do not depend on chance.
    site.titleInsertChance = 100;
    for (const TitleCase& c : cases) {
        title = GBK("标题");
        site.titleInsertMode = c.mode;
        site.titleInsertSeparator = c.separator;
        run();
        EXPECT_EQ(title, c.expected) << c.mode << " [" << c.separator << "]";
    }
    // Mode 2 draws a place after one of the two characters, so the word never comes first, and the
    // separator is not used.
    const std::set<std::string> randomPlaces = {GBK("标插题"), GBK("标题插")};
    site.titleInsertMode = 2;
    site.titleInsertSeparator = "-";
    title = GBK("标题");
    run();
    EXPECT_TRUE(randomPlaces.count(title)) << title;
}

TEST_F(InsertKeywords, TitleChanceOfAllOrNothing) {
    site.titleInsert = true;
    site.titleInsertMode = 1;
    // The chance is still the one from makeSiteRecord(), which inserts nothing in twenty runs.
    for (int i = 0; i < 20; ++i)
        run();
    EXPECT_EQ(title, GBK("标题"));
    site.titleInsertChance = 100;
    for (int i = 0; i < 20; ++i)
        run();
    // Each run works on the title left by the one before it, so twenty certain insertions add up
    // to twenty words.
    EXPECT_EQ(occurrences(title, GBK("插")), 20);
}

TEST_F(InsertKeywords, WordsComeFromTheSharedListFile) {
    TemporaryFolder temporary;
    const std::string path = (temporary.path() / "words.txt").string();
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before the cache reads it. Binary mode keeps the CR LF as written, and neither byte may end
    // up in the word.
    std::ofstream(path, std::ios::binary) << GBK("共享") << "\r\n";
    const CacheUse use = caches.useListFile(path);
    // The site points to the cached list by its position, under the kind of list it stands for.
    // The words then come from the file and not from the 一, 二, 三 set by the fixture.
    site.listCacheEntry[static_cast<std::size_t>(TextListKind::BodyInsertWords)] = use.position;
    site.bodyInsertCount = use.count;
    site.bodyInsert = true;
    site.bodyInsertMin = site.bodyInsertMax = 1;
    run();
    EXPECT_EQ(bodyWords, std::vector<std::string>{GBK("共享")});
    EXPECT_EQ(occurrences(body, GBK("共享")), 1);
}

} // namespace
