/*
 * Checks how the category list is read from an admin page and turned into tree items. Small
 * helpers build GBK pages from rows, and `readCategoryRows` must find the right table, take id,
 * name, level and model from each row and pass over whatever doesn't fit. One test reads the stub
 * CMS's own page, which ties the hand-written markup to what the stub serves. The last test feeds
 * rows straight into `categoryTreeItems`, which derives the parents from the levels alone.
 */
#include "publishing/category_page.h"

#include "platform/code_page.h"
#include "stubs/stub_cms.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

std::string gbkOf(std::u8string_view utf8) {
    return transcode(utf8Bytes(utf8), Charset::Utf8, Charset::Gbk);
}

// The model is recognised by its Chinese name in GBK, so a row carries one of these two texts.
std::string model(bool article) {
    return article ? gbkOf(u8"文章模型") : gbkOf(u8"单页模型");
}

// A row as the admin writes it, with the indentation given in pixels.
std::string row(const std::string& id, const std::string& name, const std::string& span,
                bool article = true) {
    // The cell order matters: the id is in the second cell, the name in the title of the third,
    // with the indent inside that cell, and the model in the sixth.
    return "<tr><td><input type=\"checkbox\"></td><td>" + id + "</td><td title=\"" + name + "\">" + span +
           name + "</td><td>0</td><td>x</td><td>" + model(article) + "</td></tr>";
}

std::string indented(int pixels) {
    return "<span style=\"width:" + std::to_string(pixels) + "px\"></span>";
}

// The class on the tbody marks the category table; rows outside such a table are ignored.
std::string table(const std::string& rows) {
    return "<tbody class=\"layuitable\">" + rows + "</tbody>";
}

std::string page(const std::string& body) {
    return "<html><body><table>" + body + "</table></body></html>";
}

struct RowExpectation {
    int id;
    std::string name;
    int level;
    bool articleModel;
};

void expectRows(const std::vector<CategoryRow>& rows, const std::vector<RowExpectation>& expected) {
    // Ends the helper when the counts differ, so the loop never reads past the shorter list.
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].id, expected[i].id);
        EXPECT_EQ(rows[i].name, expected[i].name);
        EXPECT_EQ(rows[i].level, expected[i].level);
        EXPECT_EQ(rows[i].articleModel, expected[i].articleModel);
    }
}

TEST(CategoryPageTest, ReadsTheAdminsOwnPage) {
    const std::vector<CmsCategory> categories = {{12, utf8Bytes(u8"新闻"), 1, true},
                                                 {13, "local", 2, true},
                                                 {40, "deep", 3, true},
                                                 {3, "about", 1, false}};
    // The stub writes its page in UTF-8, while the reader expects GBK, as names and model texts
    // are compared in that encoding.
    expectRows(readCategoryRows(transcode(cmsCategoryPage(categories), Charset::Utf8, Charset::Gbk)),
               {{12, gbkOf(u8"新闻"), 1, true},
                {13, "local", 2, true},
                {40, "deep", 3, true},
                {3, "about", 1, false}});
}

// The level is 1 plus the number of full 25-pixel steps: 49 pixels give 2 and 50 give 3. A missing
// or negative width gives 1. The largest 32-bit width holds 85899345 full steps, so its level is
// 85899346 and must come out without overflow.
TEST(CategoryPageTest, LevelComesFromTheIndentOfTheNameCell) {
    const struct {
        std::string span;
        int level;
    } cases[] = {{"", 1},
                 {indented(0), 1},
                 {indented(24), 1},
                 {indented(25), 2},
                 {indented(49), 2},
                 {indented(50), 3},
                 {indented(-30), 1},
                 {"<span>no width</span>", 1},
                 // "w" as the second byte of a character starts no marker.
                 {"<span>" + hexBytes("81") + "width:75px</span>", 1},
                 {"<span style=\"width:2147483647px\"></span>", 85899346}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.span);
        const std::vector<CategoryRow> rows = readCategoryRows(page(table(row("5", "n", c.span))));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].level, c.level);
    }
}

// An id that is empty, a word, zero or negative drops its row, as does a row with too few cells to
// hold one. Blanks around the number don't matter, so " 7 " is kept as 7.
TEST(CategoryPageTest, RowsWithoutAPositiveIdAreLeftOut) {
    const std::string rows = row("", "empty", "") + row("abc", "word", "") + row("0", "zero", "") +
                             row("-4", "negative", "") + "<tr><td>only one cell</td></tr>" + "<tr></tr>" +
                             "<tr><td></td><td>9</td></tr>" + row(" 7 ", "spaced", "");
    // A row with the id but no name cell is a category without name, model or indent.
    expectRows(readCategoryRows(page(table(rows))), {{9, "", 1, false}, {7, "spaced", 1, true}});
}

TEST(CategoryPageTest, NameIsTheTitleAsWritten) {
    // Entities stay undecoded: the name has to come back byte for byte as it stands in the
    // attribute.
    const std::string name = "A&amp;B &#26032; " + gbkOf(u8"新闻");
    expectRows(readCategoryRows(page(table(row("2", name, "")))), {{2, name, 1, true}});
    // The title of the cell, not one inside it.
    const std::string inner = "<tr><td></td><td>3</td><td><a title=\"inner\">x</a></td></tr>";
    expectRows(readCategoryRows(page(table(inner))), {{3, "", 1, false}});
}

TEST(CategoryPageTest, PagesWithoutTheCategoryTableGiveNoRows) {
    const std::string good = row("1", "a", "");
    // The cases are no page, an error page, an empty table, another class, a table inside a
    // comment on one line or several, a comment that never closes, and rows without a tbody. The
    // long run of "<" opens tags that never end, and reading it must still finish with no rows.
    const std::string cases[] = {
        "",
        "<html><body>500 Internal Server Error</body></html>",
        page(table("")),
        page("<tbody class=\"other\">" + good + "</tbody>"),
        page("<!-- " + table(good) + " -->"),
        page("<!--\r\n" + table(good) + "\r\n-->"),
        page("<!-- never closed " + table(good)),
        page(good),
        std::string(100000, '<'),
    };
    for (const std::string& text : cases) {
        // Shortens the trace, since one of the cases is 100000 characters long.
        SCOPED_TRACE(text.substr(0, 80));
        EXPECT_TRUE(readCategoryRows(text).empty());
    }
}

TEST(CategoryPageTest, OnlyTheFirstCategoryTableCounts) {
    // The commented-out table comes first in the text but doesn't count as the first table, so row
    // 2 is read, and row 3 in the later table is ignored.
    const std::string text = page("<!-- " + table(row("1", "old", "")) + " -->" +
                                  table(row("2", "first", "")) + table(row("3", "second", "")));
    expectRows(readCategoryRows(text), {{2, "first", 1, true}});
}

TEST(CategoryPageTest, TreeItemsNestByLevelAndKeepTicksOfArticleCategories) {
    const std::vector<CategoryRow> rows = {
        {1, "a", 1, true},  // 0
        {2, "b", 2, true},  // 1, below a
        {3, "c", 3, false}, // 2, below b
        {4, "d", 2, true},  // 3, below a: the nearest earlier row one level up
        {5, "e", 4, true},  // 4, two levels below d: top level
        {6, "f", 1, true},  // 5
        {7, "g", 3, true},  // 6, a level-3 row after a level-1 row: top level
        {8, "h", 2, true},  // 7, below f, passing the deeper g
    };
    // The set holds ids, not positions. 3 isn't an article category, so its tick is dropped, and
    // 99 matches no row and has no effect.
    const std::vector<TreeViewItem> items = categoryTreeItems(rows, {2, 3, 6, 99});
    // Parents are positions in the item list, with -1 for the top level. A row is attached only if
    // the nearest earlier row of a lower level is exactly one level up; otherwise it moves to the
    // top, as e and g do.
    const std::vector<int> parents = {-1, 0, 1, 0, -1, -1, -1, 5};
    // 0 is unticked and 1 ticked; 2 is the state of a category that isn't for articles, whether or
    // not its id is in the set.
    const std::vector<int> states = {0, 1, 2, 0, 0, 1, 0, 0};
    ASSERT_EQ(items.size(), rows.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i].parent, parents[i]);
        EXPECT_EQ(items[i].checkState, states[i]);
        EXPECT_EQ(items[i].value, rows[i].id);
        EXPECT_EQ(items[i].text, rows[i].name + "[" + std::to_string(rows[i].id) + "]");
        EXPECT_EQ(items[i].image, rows[i].articleModel ? 0 : 1);
        EXPECT_EQ(items[i].selectedImage, items[i].image);
        EXPECT_TRUE(items[i].expanded);
    }
}

} // namespace
