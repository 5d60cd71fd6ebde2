/*
 * Checks how an article's keywords, tags, short title and author are made. The first half feeds
 * tables of input to the plain text helpers; the second half fills the fields of a real site
 * record. There a test picks a mode, a count range and a word list for a field, then calls fill
 * once per article and reads the record. The lists keep their place between calls, so the results
 * of several articles belong together. Word kinds are mapped to record fields in one place, which
 * lets one test body serve all three.
 */
#include "publishing/word_sources.h"

#include "foundation/cleaning/word_segmenter.h"
#include "foundation/random/random_source.h"
#include "foundation/text/text_primitives.h"
#include "foundation/tree/tree_item_table.h"
#include "platform/gbk_literal.h"
#include "publishing/article_sources.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace {

// With slash set, a backslash does not separate folders: the Windows path below keeps its folders
// and loses only the extension.
struct BaseNameCase {
    std::string path;
    bool slash;
    std::string expected;
};

TEST(WordSourceText, FileBaseNameDropsFolderAndLastExtensionOnly) {
    // Only the last dot of the last path part counts: "a.b.txt" gives "a.b", and the dot in
    // "folder.d" cuts nothing from "name". A name that is nothing but an extension comes out
    // empty.
    const std::vector<BaseNameCase> cases{
        {"/articles/a.b.txt", false, "a.b"},
        {"/articles/a.b.txt", true, "a.b"},
        {"/articles/", false, ""},
        {"plain", false, "plain"},
        {"folder.d/name", false, "name"},
        {"/x/.txt", false, ""},
        {"C:\\docs\\report.txt", true, "C:\\docs\\report"},
        {GBK("/文章/新闻.htm"), false, GBK("新闻")},
    };
    for (const BaseNameCase& c : cases)
        EXPECT_EQ(fileBaseName(c.path, c.slash), c.expected) << c.path;
}

// The line that should be returned, and what should be left of the text after the cut.
struct FirstLineCase {
    std::string text;
    std::string line;
    std::string rest;
};

TEST(WordSourceText, TakeFirstLineFindsTheFirstVisibleLineAndCutsUpToIt) {
    const std::string fullWidthSpace = hexBytes("A1A1");
    // Tags, blanks and the full-width space A1A1 do not make a line visible, so lines holding
    // nothing else are skipped and cut away with it. If no line is visible, all the text is used
    // up. A lone CR does not end a line, which keeps "x\rb" in one piece.
    const std::vector<FirstLineCase> cases{
        {"<p>" + fullWidthSpace + "word </p>\r\nnext\r\n", "word", "next\r\n"},
        {"\r\n  \r\n<br>\r\n" + fullWidthSpace + "\nfirst\nsecond", "first", "second"},
        {"\r\nonly", "only", ""},
        {"a\r\n", "a", ""},
        {"<p></p>\r\n \r\n", "", ""},
        {"", "", ""},
        {"x\rb\r\nc", "x\rb", "c"},
        {GBK("标题\r\n正文"), GBK("标题"), GBK("正文")},
    };
    for (const FirstLineCase& c : cases) {
        // The function shortens the string it is given, so each case works on its own copy and the
        // table stays intact.
        std::string text = c.text;
        EXPECT_EQ(takeFirstLine(text), c.line) << toHex(c.text);
        EXPECT_EQ(text, c.rest) << toHex(c.text);
        std::string kept = c.text;
        // With the second argument set, the same line is found but the text stays as it was.
        EXPECT_EQ(takeFirstLine(kept, true), c.line);
        EXPECT_EQ(kept, c.text) << "kept whole";
    }
}

TEST(WordSourceText, WrapParagraphsWrapsEveryLineThatIsNotEmpty) {
    // The empty line in the middle gives no paragraph, and the last line gets a closing CRLF
    // although the input has none.
    EXPECT_EQ(wrapParagraphs("a\r\n\r\nb"), "<p>a</p>\r\n<p>b</p>\r\n");
    EXPECT_EQ(wrapParagraphs(" \n x \n\n"), "<p> </p>\r\n<p> x </p>\r\n")
        << "untrimmed, LF alone ends a line";
    EXPECT_EQ(wrapParagraphs("\r\n\r\n"), "");
}

TEST(WordSourceText, SegmentKeywordsReadsTheTextThenTheTitleAndDefaultsToFive) {
    const std::string body = GBK("起源，起源，生活");
    const std::string title = GBK("北京大学北京大学北京大学");
    // The title's word occurs three times and the body's most frequent one twice, so a limit of
    // one shows whether the title was counted.
    EXPECT_EQ(segmentKeywords(body, title, 1), GBK("北京大学")) << "the title's words count too";
    EXPECT_EQ(segmentKeywords(body, title, 0), wordSegmenter().segment(body + title, {}, nullptr, 5, true));
    // A negative count is treated like 0: both fall back to five words.
    EXPECT_EQ(segmentKeywords(body, title, -3), segmentKeywords(body, title, 5));
}

// The ids are laid out as traps: 13 stands before 3 and ends in the same digit, and the item with
// id 4 also carries "[3]" in its text.
std::string categoryTree() {
    TreeItemTable table;
    table.addItem(GBK("体育[13]"), 0, 0, 13);
    table.addItem(GBK("新闻[3]"), 0, 0, 3, 0, 0, 2);
    table.addItem("Tech[4] [3]", 0, 0, 4);
    return table.getBytes();
}

TEST(WordSourceText, CategoryNameByIdIsTheTextBeforeTheBracketedId) {
    const std::string tree = categoryTree();
    EXPECT_EQ(categoryNameById(tree, 3), GBK("新闻")) << "[13] does not hold [3]";
    EXPECT_EQ(categoryNameById(tree, 13), GBK("体育"));
    // The name ends at the item's own "[4]", so the second bracket is dropped along with it.
    EXPECT_EQ(categoryNameById(tree, 4), "Tech");
    EXPECT_EQ(categoryNameById(tree, 99), "");
    EXPECT_EQ(categoryNameById("", 3), "");
}

TEST(WordSourceText, PickMatchingWordsKeepsListOrderAndCase) {
    const std::string text = GBK("abc word 中文 here");
    const std::vector<std::string> list{"WORD", GBK("中文"), "absent", "", "here"};
    // A limit of 0 means no limit. The text has "word", but the result repeats the list's spelling
    // "WORD"; the empty entry is passed over, although an empty string is found in any text.
    EXPECT_EQ(pickMatchingWords(list, text, 0), "WORD," + GBK("中文") + ",here");
    EXPECT_EQ(pickMatchingWords(list, text, 2), "WORD," + GBK("中文"));
    EXPECT_EQ(pickMatchingWords({"here", "abc"}, text, 1), "here") << "list order, not text order";
    EXPECT_EQ(pickMatchingWords({""}, text, 0), "");
    EXPECT_EQ(pickMatchingWords({}, text, 0), "");
}

TEST(WordSourceText, PickMatchingWordsMatchesWholeCharactersOnly) {
    // D6D0 CEC4: the bytes D0 CE straddle the two characters; B0 41 and B0 61 differ in their second byte.
    const std::string text = hexBytes("D6D0CEC4") + hexBytes("B041");
    // 41 and 61 are the letters A and a in ASCII, so ignoring case byte by byte would wrongly take
    // B061 for B041. Only CEC4 is a whole character of the text.
    EXPECT_EQ(pickMatchingWords({hexBytes("D0CE"), hexBytes("B061"), hexBytes("CEC4")}, text, 0),
              hexBytes("CEC4"));
}

// The site fields of one word field, so that one test body serves the three.
struct WordFieldRefs {
    // The members are references, so writing through them changes the site record itself. The
    // struct must not outlive that record.
    std::int32_t& mode;
    std::string& value;
    std::int32_t& countFrom;
    std::int32_t& countTo;
};

WordFieldRefs fieldOf(SiteRecord& site, TextListKind kind) {
    switch (kind) {
    case TextListKind::Tags:
        return {site.tagMode, site.articleTags, site.tagMin, site.tagMax};
    case TextListKind::ShortTitles:
        return {site.shortTitleMode, site.articleShortTitle, site.shortTitleMin, site.shortTitleMax};
    // Any kind other than tags and short titles lands on the keyword fields. Authors have no case
    // of their own here and so must not be passed in.
    default:
        return {site.keywordMode, site.articleKeywords, site.keywordMin, site.keywordMax};
    }
}

std::int32_t& modeOf(SiteRecord& site, TextListKind kind) {
    return fieldOf(site, kind).mode;
}

const std::string& valueOf(SiteRecord& site, TextListKind kind) {
    return fieldOf(site, kind).value;
}

void setCountRange(SiteRecord& site, TextListKind kind, std::int32_t from, std::int32_t to) {
    // The const covers the references and not what they refer to, so the two assignments still
    // reach the site.
    const WordFieldRefs field = fieldOf(site, kind);
    field.countFrom = from;
    field.countTo = to;
}

const std::vector<TextListKind> kWordKinds{TextListKind::Keywords, TextListKind::Tags,
                                           TextListKind::ShortTitles};

class WordFieldsTest : public ::testing::Test {
protected:
    WordFieldsTest() {
        // Every field in a mode that leaves it empty, so a test sees only the field it sets.
        for (TextListKind kind : kWordKinds)
            modeOf(site, kind) = static_cast<std::int32_t>(WordSourceMode::LeaveEmpty);
    }

    // The data must be in place before the list is loaded. It is either the words themselves, one
    // per line, or the path of a file that holds them.
    void setList(TextListKind kind, const std::string& data) {
        textListFields(site, kind).data = data;
        loadListSource(kind, site, caches);
    }

    std::string listFile(const std::string& name, const std::string& bytes) const {
        const std::string path = (temporary.path() / name).string();
        // Binary mode keeps the CRLF bytes as given on every platform. The stream is a temporary
        // that closes at the end of the statement, so the file is complete before its path is
        // used.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // The three defaults differ from each other, so the content of a field tells which of them it
    // was taken from.
    void fill(const std::string& title = "Title", const std::string& body = "body",
              const std::string& firstLine = "first") {
        fillWordFields(site, title, body, firstLine, caches);
    }

    TemporaryFolder temporary;
    RunLock runLock{true};
    // The caches are built on the lock, so the lock has to be declared before them and is
    // destroyed after them.
    SharedCaches caches{runLock};
    SiteRecord site = makeSiteRecord();
};

TEST_F(WordFieldsTest, RandomWordsHandEachEntryOnceBeforeAnyComesAgain) {
    for (TextListKind kind : kWordKinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        modeOf(site, kind) = static_cast<std::int32_t>(WordSourceMode::RandomWords);
        setList(kind, "a\r\nb\r\nc\r\nd\r\ne");
        // Five words from a list of five use up one full round per article, so each article must
        // hold all of them. A repeat within an article would leave the set too small.
        setCountRange(site, kind, 5, 5);
        for (int article = 0; article < 3; ++article) {
            fill();
            const std::vector<std::string> words = splitText(valueOf(site, kind), ",");
            EXPECT_EQ(std::set<std::string>(words.begin(), words.end()),
                      (std::set<std::string>{"a", "b", "c", "d", "e"}));
        }
        // The range is given backwards and must be read as 2 to 4.
        setCountRange(site, kind, 4, 2);
        for (int article = 0; article < 10; ++article) {
            fill();
            const std::size_t count = splitText(valueOf(site, kind), ",").size();
            EXPECT_TRUE(count >= 2 && count <= 4) << valueOf(site, kind);
        }
        // Switched off again, so the next kind is filled on its own.
        modeOf(site, kind) = static_cast<std::int32_t>(WordSourceMode::LeaveEmpty);
    }
}

TEST_F(WordFieldsTest, RandomWordsComeEmptyFromAnEmptyListOrACountOfNone) {
    site.keywordMode = 11; // only a hand-edited settings file holds it: read as random words
    setList(TextListKind::Keywords, "");
    setCountRange(site, TextListKind::Keywords, 1, 3);
    // The old value shows that an empty result overwrites the field instead of leaving it alone.
    site.articleKeywords = "stale";
    fill();
    EXPECT_EQ(site.articleKeywords, "");

    setList(TextListKind::Keywords, "only");
    // Neither end of this range is positive, so no word is drawn although the list has one.
    setCountRange(site, TextListKind::Keywords, -2, 0);
    fill();
    EXPECT_EQ(site.articleKeywords, "");
    setCountRange(site, TextListKind::Keywords, 2, 2);
    fill();
    // Two words from a list with one entry: the list starts over within the same article and hands
    // the entry out again.
    EXPECT_EQ(site.articleKeywords, "only,only");
}

TEST_F(WordFieldsTest, ModesTakeTheArticleTextTheCategoryOrNothing) {
    TreeItemTable tree;
    tree.addItem(GBK("新闻[7]"), 0, 0, 7);
    site.categoryTreeData = tree.getBytes();
    site.articleCategoryId = 7;
    // The last three modes ask online services; for the record as it is made here they leave the
    // field empty.
    const std::vector<std::pair<WordSourceMode, std::string>> cases{
        {WordSourceMode::UseTitle, "Title"},       {WordSourceMode::LeaveEmpty, ""},
        {WordSourceMode::FirstLine, "first"},      {WordSourceMode::CategoryName, GBK("新闻")},
        {WordSourceMode::BaiduLexer, ""},          {WordSourceMode::IflytekKeywords, ""},
        {WordSourceMode::Service5118Keywords, ""},
    };
    for (TextListKind kind : kWordKinds) {
        for (const auto& [mode, expected] : cases) {
            modeOf(site, kind) = static_cast<std::int32_t>(mode);
            fill();
            EXPECT_EQ(valueOf(site, kind), expected)
                << static_cast<int>(kind) << " " << static_cast<int>(mode);
        }
        modeOf(site, kind) = static_cast<std::int32_t>(WordSourceMode::LeaveEmpty);
    }
    // The tree only knows category 7, so an unknown id gives an empty name and not the one found
    // before.
    site.articleCategoryId = 8;
    site.keywordMode = static_cast<std::int32_t>(WordSourceMode::CategoryName);
    fill();
    EXPECT_EQ(site.articleKeywords, "");
}

TEST_F(WordFieldsTest, BuiltInExtractionAsksForFiveWordsWhenTheRangeIsNone) {
    const std::string body = GBK("起源，北京大学生活；起源。起源和北京大学、生活和研究生");
    site.tagMode = static_cast<std::int32_t>(WordSourceMode::BuiltInExtraction);
    fill(GBK("生活"), body);
    // The field must equal a direct call with a count of five, for the same body and title.
    EXPECT_EQ(site.articleTags, segmentKeywords(body, GBK("生活"), 5));
    EXPECT_EQ(splitText(site.articleTags, ",").size(), 4u) << "every word the text has";
}

TEST_F(WordFieldsTest, TitleStartIsTwoToFiveCharactersDrawnAfterAClockSeeding) {
    site.shortTitleMode = static_cast<std::int32_t>(WordSourceMode::TitleTwoToFiveChars);
    // A title shorter than two characters is taken whole.
    fill(GBK("一"));
    EXPECT_EQ(site.articleShortTitle, GBK("一"));
    const std::string title = GBK("一二三四五六七");
    for (int article = 0; article < 20; ++article) {
        // Seeding from the clock changes this offset, so comparing it before and after shows that
        // each article was seeded anew.
        const std::uint32_t offsetBefore = seedOffset.load();
        fill(title);
        EXPECT_NE(seedOffset.load(), offsetBefore) << "seeded from the clock";
        EXPECT_EQ(title.rfind(site.articleShortTitle, 0), 0u) << "a start of the title";
        // Sizes are in GBK bytes, two for each of these characters: 2 to 5 characters make 4 to 10
        // bytes, out of a title of 14.
        EXPECT_GE(site.articleShortTitle.size(), 4u);
        EXPECT_LE(site.articleShortTitle.size(), 10u);
    }
}

TEST_F(WordFieldsTest, MatchingWordsReadTheOwnOrTheSharedListAgainstTitleAndBody) {
    site.keywordMode = static_cast<std::int32_t>(WordSourceMode::MatchingWords);
    setList(TextListKind::Keywords, "Alpha\r\nbeta\r\ngamma\r\nTiTle");
    // "TiTle" exists only across the seam of "Ti" and "tlebody", so it is found only if nothing is
    // put between title and body. "beta" occurs in neither.
    fill("ALPHA Ti", "tlebody gamma");
    EXPECT_EQ(site.articleKeywords, "Alpha,gamma,TiTle") << "title followed directly by the body";

    site.tagMode = static_cast<std::int32_t>(WordSourceMode::MatchingWords);
    setCountRange(site, TextListKind::Tags, 1, 1);
    setList(TextListKind::Tags, listFile("tags.txt", "one\r\ntwo\r\nthree"));
    // An entry other than 0 shows that the list from the file sits in the shared cache. Otherwise
    // the rest would only repeat the check of the site's own list.
    ASSERT_NE(site.listCacheEntry[static_cast<std::size_t>(TextListKind::Tags)], 0);
    // All three words occur in the text, but the range allows one, and the first in the list wins,
    // not the first in the title.
    fill("three two", "one");
    EXPECT_EQ(site.articleTags, "one");
}

TEST_F(WordFieldsTest, AuthorIsDrawnFromItsListOrAdmin) {
    fill();
    // No author list has been loaded yet, so the fixed name is used.
    EXPECT_EQ(site.articleAuthor, "admin");
    setList(TextListKind::Authors, listFile("authors.txt", GBK("张三\r\n李四")));
    std::set<std::string> authors;
    // Two articles are enough for both names, because an entry does not come again before the list
    // has been used up.
    for (int article = 0; article < 2; ++article) {
        fill();
        authors.insert(site.articleAuthor);
    }
    EXPECT_EQ(authors, (std::set<std::string>{GBK("张三"), GBK("李四")}));
}

} // namespace
