/*
 * Tests the element search over GBK markup: finding elements by name and filter, reading and
 * setting attributes, and removing matches from a document. A search that keeps its results
 * (findAnyElements, or findElements with number -1) fills a numbered list that elementText reads,
 * while a search for a single element returns its text and leaves that list alone, so the two
 * kinds can be mixed. The last part builds random markup and holds TagIndex against LiteralScan, a
 * plain scan that serves as the expected answer.
 */
#include "foundation/html/html_query.h"
#include "foundation/html/tag_index.h"
#include "foundation/text/text_helpers.h"
#include "foundation/text/text_primitives.h"
#include "platform/gbk_literal.h"
#include "support/single_byte_characters.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

ElementFilter attributeFilter(std::string name, std::string value, bool containsValues = false) {
    ElementFilter filter;
    filter.attributeNames = {std::move(name)};
    filter.attributeValues = {std::move(value)};
    filter.containsValues = containsValues;
    return filter;
}

ElementFilter contentOnly() {
    ElementFilter filter;
    filter.contentOnly = true;
    return filter;
}

// Reads the list kept by the latest keeping search, so it must run before another such search
// replaces it.
std::vector<std::string> allElementTexts(HtmlQuery& query, bool keepSpacing = false) {
    std::vector<std::string> texts;
    for (int i = 1; i <= query.elementCount(); ++i)
        texts.push_back(query.elementText(i, keepSpacing));
    return texts;
}

// One row of the CMS admin category list.
std::string categoryRow(int id, const std::string& name, int indent, const std::string& model) {
    const std::string number = std::to_string(id);
    return "<tr>\r\n  <td><input type=\"checkbox\" name=\"ids[]\" value=\"" + number + "\"></td>\r\n  <td>" +
           number + "</td>\r\n  <td title=\"" + name +
           "\"><span style=\"display:inline-block;width:" + std::to_string(indent) + "px\"></span>" + name +
           "</td>\r\n  <td>cat" + number + "</td>\r\n  <td>10</td>\r\n  <td>" + model +
           "</td>\r\n  <td><a href=\"/index.php?s=/admin/" + "category/edit/id/" + number +
           "\" class=\"layui-btn\">" + GBK("编辑") + "</a></td>\r\n</tr>\r\n";
}

std::string categoryPage(const std::string& rows) {
    // The first table has a tbody without a class, so a search that ignored the class filter would
    // return the menu instead of the categories.
    return "<html><head><title>admin</title></head><body>\r\n<table class=\"layui-table\"><tbody>"
           "<tr><td>menu</td></tr></tbody></table>\r\n<table class=\"layui-table\">\r\n<thead><tr><th>ID</th>"
           "</tr></thead>\r\n<tbody class=\"layuitable\">\r\n" +
           rows + "</tbody>\r\n</table>\r\n</body></html>";
}

struct Category {
    int id;
    std::string name;
    int indent;
    bool articleModel;
};

TEST(HtmlQueryCategoryList, ReadsIdNameIndentAndModelOfEveryRow) {
    const std::vector<Category> categories = {
        {12, GBK("新闻中心"), 0, true},
        {13, GBK("公司新闻"), 20, true},
        {14, GBK("下载专区"), 0, false},
        {15, "FAQ", 40, true},
    };
    std::string rows;
    for (const Category& c : categories)
        rows += categoryRow(c.id, c.name, c.indent, c.articleModel ? GBK("文章模型") : GBK("下载模型"));
    const std::string page = categoryPage(rows);

    HtmlQuery query;
    const std::string body = query.findElements(page, "tbody", attributeFilter("class", "layuitable"));
    ASSERT_EQ(query.findAnyElements(body, "tr"), 4);
    for (int k = 1; k <= 4; ++k) {
        const Category& c = categories[static_cast<std::size_t>(k - 1)];
        const std::string row = query.elementText(k);
        // Single finds on the row leave the kept rows alone.
        EXPECT_EQ(query.findElements(row, "td", contentOnly(), 2), std::to_string(c.id));
        const std::string nameCell = query.findElements(row, "td", {}, 3);
        EXPECT_EQ(HtmlQuery::attribute(nameCell, "title"), c.name);
        int position = 0;
        EXPECT_EQ(textBetween(query.findElements(nameCell, "span"), "width:", "px", position),
                  std::to_string(c.indent));
        // findText answers a position counted from 1, so a value above 0 means found; category 14
        // has the other model and must give false.
        EXPECT_EQ(findText(query.findElements(row, "td", {}, 6), GBK("文章模型")) > 0, c.articleModel);
        EXPECT_EQ(query.elementCount(), 4);
    }
    // The last text is that of the latest single find, the model cell of row 4, and not of the
    // kept rows, which start with a tr tag.
    EXPECT_EQ(query.lastElementText().substr(0, 4), "<td>");
}

TEST(HtmlQueryNesting, CountsOpeningAndClosingTagsOfTheSameName) {
    const std::string outer = "<div><div>a</div></div>";
    const std::string page = outer + "<div>b</div>";
    HtmlQuery query;
    // Number -1 keeps the matches and answers their count as text. They are numbered by where they
    // open: the outer div is 1, the div inside it 2 and the following one 3.
    EXPECT_EQ(query.findElements(page, "div", {}, -1), "3");
    EXPECT_EQ(allElementTexts(query), (std::vector<std::string>{outer, "<div>a</div>", "<div>b</div>"}));
    EXPECT_EQ(outer.size(), 23u);
    EXPECT_EQ(query.elementText(0), "");
    EXPECT_EQ(query.elementText(4), "");
    EXPECT_EQ(query.findElements(page, "div"), outer);
    EXPECT_EQ(query.findElements(page, "div", {}, 3), "<div>b</div>");
    EXPECT_EQ(query.findElements(page, "div", {}, 4), "");
    // The single finds above, including the one for a fourth div that does not exist, have left
    // the three kept elements as they were.
    EXPECT_EQ(query.elementCount(), 3);
    EXPECT_EQ(query.elementText(3), "<div>b</div>");

    struct Case {
        std::string document;
        std::string name;
        std::string first;
    };
    // An element ends where its opening and closing tags balance. With two div openings and one
    // closing the outer one does not balance, so its opening tag alone is returned; a surplus
    // closing tag at the end is left out. An opening without its closing angle bracket gives
    // nothing.
    const std::vector<Case> cases = {
        {"<p>text and no end", "p", "<p>"},
        {"<div><div>x</div>", "div", "<div>"},
        {"<div><div>x</div></div></div>", "div", "<div><div>x</div></div>"},
        {"<div>a</DIV>", "div", "<div>a</DIV>"},
        {"<br/><br>", "br", "<br/>"},
        {"<td>" + GBK("中") + "</td>", "td", "<td>" + GBK("中") + "</td>"},
        {"<ul><li>1<li>2</ul>", "li", "<li>"},
        {"<div class=a>", "div", "<div class=a>"},
        {"<div", "div", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(query.findElements(c.document, c.name), c.first) << c.document;
}

TEST(HtmlQueryNames, TakesTheNameOnlyWhenNoLetterOrDigitFollows) {
    const std::string page = "<tdx>1</tdx><td2>2</td2><td-x>3</td-x><TD>4</TD><tdX>5</tdX>";
    HtmlQuery query;
    // tdx and td2 are refused because a letter or digit continues the name, and tdX because case
    // is ignored for its X too. A hyphen ends the name, so td-x is taken.
    EXPECT_EQ(query.findAnyElements(page, "td"), 2);
    // The closing tag of td-x is not one of td, so that element is its opening tag alone.
    EXPECT_EQ(allElementTexts(query), (std::vector<std::string>{"<td-x>", "<TD>4</TD>"}));
    // With case respected TD no longer matches. A capital letter after the name does not count as
    // continuing it, so tdX is now taken, but its closing tag is not one of td and the element is
    // its opening tag alone.
    ElementFilter exactCase;
    exactCase.ignoreCase = false;
    EXPECT_EQ(query.findAnyElements(page, "td", exactCase), 2);
    EXPECT_EQ(allElementTexts(query), (std::vector<std::string>{"<td-x>", "<tdX>"}));

    // Alternatives are searched one after another, so the result follows the order of the names
    // and not that of the document.
    EXPECT_EQ(query.findAnyElements("<div>a</div><p>b</p>", "p|div"), 2);
    EXPECT_EQ(allElementTexts(query), (std::vector<std::string>{"<p>b</p>", "<div>a</div>"}));
}

TEST(HtmlQueryContent, ContentOnlyDropsTheTags) {
    HtmlQuery query;
    EXPECT_EQ(query.findElements("<tr><td>5</td></tr>", "td", contentOnly()), "5");
    EXPECT_EQ(query.findElements("<p>a<br/>b</p>", "br", contentOnly()), "");
    EXPECT_EQ(query.findElements("<p>no end", "p", contentOnly()), "");
    EXPECT_EQ(query.findElements("<html><BODY class=x>text<p>1</p></body></html>", "body", contentOnly()),
              "text<p>1</p>");

    // Nested elements are found also when one follows its parent's opening tag directly.
    EXPECT_EQ(query.findAnyElements("<div><div>a</div></div><img/>", "div|img", contentOnly()), 3);
    EXPECT_EQ(allElementTexts(query), (std::vector<std::string>{"<div>a</div>", "a", ""}));
}

// The euro sign and 0xFF are characters of their own: the tag mark, quote, blank or letter after one counts.
TEST(HtmlQuerySingleByteCharacters, LeaveWhatFollowsThemToTheMarkup) {
    HtmlQuery query;
    for (const std::string& single : kSingleHighBytes) {
        SCOPED_TRACE(toHex(single));
        // In GBK a lead byte takes the next byte with it. Were the single byte read that way, it
        // would swallow the angle bracket after it and the first cell would not end there.
        EXPECT_EQ(query.findElements("<tr><td>100" + single + "</td><td>2</td></tr>", "td", contentOnly(), 1),
                  "100" + single);
        EXPECT_EQ(query.findElements(single + "<b>x</b>", "b", contentOnly()), "x");
        EXPECT_EQ(query.findElements("<td class=a" + single + ">x</td>", "td", contentOnly()), "x");
        EXPECT_EQ(query.findAnyElements("<p>" + single + "<p>a" + single + "</p>" + single + "</p>", "p"), 2);
        EXPECT_EQ(query.elementText(1), "<p>" + single + "<p>a" + single + "</p>" + single + "</p>");

        const std::string titled = "<td title=\"" + single + "\">";
        EXPECT_EQ(query.findElements(titled + "x</td>", "td", attributeFilter("title", single)),
                  titled + "x</td>");
        ElementFilter words;
        // The word has to match Logo with its capital L right after the byte, so ignoring case
        // must reach that letter too.
        words.wordFilter = "logo";
        EXPECT_EQ(query.findElements("<img alt=" + single + "Logo>", "img", words),
                  "<img alt=" + single + "Logo>");

        EXPECT_EQ(HtmlQuery::attribute("<img src=\"a" + single + "\" alt=b>", "src"), "a" + single);
        EXPECT_EQ(HtmlQuery::attribute("<img src='a" + single + "' alt=b>", "src"), "a" + single);
        EXPECT_EQ(HtmlQuery::attribute("<img src=a" + single + " alt=b>", "src"), "a" + single);
        EXPECT_EQ(HtmlQuery::attribute("<img id=" + single + "1>", "id"), single + "1");
        EXPECT_EQ(query.tightenEquals("a" + single + " = b"), "a" + single + "=b");
    }
}

TEST(HtmlQueryFilters, MatchesAttributesQuotedOrNot) {
    struct Case {
        std::string tag;
        ElementFilter filter;
        bool found;
    };
    // Case and blanks around the value are ignored and quoting makes no difference, but the name
    // must match in full: data-class does not pass for class. The whole value must match unless
    // containsValues is set. An empty value asks just whether the attribute is there.
    const std::vector<Case> cases = {
        {"<tbody class='layuitable'>", attributeFilter("class", "layuitable"), true},
        {"<tbody class=\"layuitable\">", attributeFilter("class", "layuitable"), true},
        {"<tbody class=\"LayuiTable\">", attributeFilter("class", "layuitable"), true},
        {"<tbody class=layuitable>", attributeFilter("class", "layuitable"), true},
        {"<tbody id=x class=layuitable data-x=1>", attributeFilter("class", "layuitable"), true},
        {"<tbody class=\" layuitable \">", attributeFilter("class", "layuitable"), true},
        {"<tbody class=\"layuitable two\">", attributeFilter("class", "layuitable"), false},
        {"<tbody class=\"layuitable two\">", attributeFilter("class", "layuitable", true), true},
        {"<tbody class=\"layui-table\">", attributeFilter("class", "layuitable", true), false},
        {"<tbody data-class=\"layuitable\">", attributeFilter("class", "layuitable"), false},
        {"<td title=\"" + GBK("新闻中心") + "\">", attributeFilter("title", GBK("新闻中心")), true},
        {"<td title=" + GBK("新闻") + " x>", attributeFilter("title", GBK("新闻")), true},
        {"<img src='a.jpg'>", attributeFilter("src", ""), true},
        {"<img alt='a'>", attributeFilter("src", ""), false},
        {"<img alt='a' SRC=b>", attributeFilter("src", ""), true},
    };
    HtmlQuery query;
    for (const Case& c : cases) {
        // The name is cut from the tag up to its first blank: a td tag has the blank at offset 3,
        // so two characters from offset 1 give td.
        const std::string name = c.tag.substr(1, c.tag.find(' ') - 1);
        EXPECT_EQ(query.findElements("<p>" + c.tag + "</p>", name, c.filter), c.found ? c.tag : "") << c.tag;
    }

    const std::string page = "<a id=1 class=x><a id=2 rel=y><a id=3 class=x rel=y>";
    ElementFilter both;
    both.attributeNames = {"class", "rel"};
    both.attributeValues = {"x", "y"};
    // By default one matching pair is enough: the first tag has the class, the second the rel and
    // the third both. With allMustMatch the third alone is left.
    EXPECT_EQ(query.findAnyElements(page, "a", both), 3);
    both.allMustMatch = true;
    EXPECT_EQ(query.findAnyElements(page, "a", both), 1);
    EXPECT_EQ(query.elementText(1), "<a id=3 class=x rel=y>");
    // A missing value only asks for the attribute.
    both.attributeValues = {"x"};
    EXPECT_EQ(query.findAnyElements(page, "a", both), 1);
}

TEST(HtmlQueryFilters, WordFilterLooksAtTheOpeningTag) {
    const std::string page = "<img src=\"/up/a.jpg\" alt=Logo><img src=\"b.png\"><img src=\"/up/c.PNG\">";
    HtmlQuery query;
    ElementFilter words;
    words.wordFilter = ".png|logo";
    EXPECT_EQ(query.findAnyElements(page, "img", words), 3);
    words.wordFilter = "/UP/|.png";
    words.allMustMatch = true;
    EXPECT_EQ(query.findAnyElements(page, "img", words), 1);
    EXPECT_EQ(query.elementText(1), "<img src=\"/up/c.PNG\">");
    // The word stands in the text of the p element, outside the opening tags, and so does not
    // count.
    words.wordFilter = "b.png";
    EXPECT_EQ(query.findElements("<p>b.png</p><img src=x>", "", words), "");
}

TEST(HtmlQueryAnyElement, TakesEveryTagAndItsOwnName) {
    const std::string page = "<!-- c --><p class=a>x<b>y</b></p><br>\r\n<td\r\nclass=z>1</td>";
    HtmlQuery query;
    ElementFilter letters;
    // An empty name takes each tag under the name it carries itself. With letterTagsOnly the
    // comment is passed over, which leaves p, b, br and td.
    letters.letterTagsOnly = true;
    EXPECT_EQ(query.findAnyElements(page, "", letters), 4);
    EXPECT_EQ(allElementTexts(query), (std::vector<std::string>{"<p class=a>x<b>y</b></p>", "<b>y</b>",
                                                                "<br>", "<td\r\nclass=z>1</td>"}));
    EXPECT_EQ(query.findAnyElements(page), 5);
    EXPECT_EQ(query.elementText(1), "<!-- c -->");
    // Comments are passed over before elements are numbered.
    EXPECT_EQ(query.findElements(page, "", letters, 1), "<p class=a>x<b>y</b></p>");
    EXPECT_EQ(query.findElements(page, "", {}, 1), "<!-- c -->");
    const std::string chinese = "<" + GBK("中") + ">x</" + GBK("中") + ">";
    EXPECT_EQ(query.findElements(chinese + "<p>", ""), chinese);
}

TEST(HtmlQuerySpacing, TightensEqualsSignsUnlessKeepSpacing) {
    const std::string tag = "<img src = 'a.jpg' alt\t=\r\n\"b\">";
    HtmlQuery query;
    ASSERT_EQ(query.findAnyElements("<p>" + tag + "</p>", "img"), 1);
    // elementText takes the blanks around equals signs out of the text it returns, tabs and line
    // breaks included. attribute relies on that: on the text with its spacing kept it finds no src
    // value.
    EXPECT_EQ(query.elementText(1), "<img src='a.jpg' alt=\"b\">");
    EXPECT_EQ(HtmlQuery::attribute(query.elementText(1), "src"), "a.jpg");
    EXPECT_EQ(query.elementText(1, true), tag);
    EXPECT_EQ(HtmlQuery::attribute(query.elementText(1, true), "src"), "");

    EXPECT_EQ(query.tightenEquals("a = b" + GBK("　") + "=" + GBK("　") + "c"), "a=b=c");
    // At most ten on each side go.
    EXPECT_EQ(query.tightenEquals(std::string(12, ' ') + "=" + std::string(11, ' ') + "x"), "  = x");
}

struct AttributeCase {
    std::string tag;
    std::string name;
    std::string value;
};

TEST(HtmlQueryAttribute, ReadsQuotedUnquotedAndPrefixedValues) {
    // Unquoted values end at a blank or at the end of the tag, quoted ones lose their outer
    // blanks. A name found behind a prefix is a fallback: data-src answers for src when there is
    // no plain src, but the plain one wins when both are there, even though data-src comes first.
    const std::vector<AttributeCase> cases = {
        {"<img src='a.jpg'>", "src", "a.jpg"},
        {"<img src=a.jpg alt=b>", "src", "a.jpg"},
        {"<img src=a.jpg>", "src", "a.jpg"},
        {"<img src=\"a.jpg\">", "src", "a.jpg"},
        {"<img SRC=\"a.jpg\">", "src", "a.jpg"},
        {"<img src=\" a b \">", "src", "a b"},
        {"<img src=\"\" alt='x'>", "src", ""},
        {"<img alt=\"x\">", "src", ""},
        {"<a data-src='x' src='y'>", "src", "y"},
        {"<a data-src='x'>", "src", "x"},
        {"<td title=\"" + GBK("新闻中心") + "\">", "title", GBK("新闻中心")},
    };
    for (const AttributeCase& c : cases)
        EXPECT_EQ(HtmlQuery::attribute(c.tag, c.name), c.value) << c.tag;
}

TEST(HtmlQueryAttribute, SetReplacesOrAddsAndKeepsQuotesFromBreakingTheTag) {
    struct SetCase {
        std::string tag;
        std::string name;
        std::string newValue;
        std::string expected;
    };
    // A replaced value keeps the quoting that was there, except that an unquoted one gains double
    // quotes when the new value holds a blank. An added attribute goes right before the end of the
    // tag, so a closing slash stays behind it. Quotes in the value become entities; otherwise the
    // quote before hi would end the value early and let onload become an attribute. Text without a
    // closing bracket comes back as it was.
    const std::vector<SetCase> cases = {
        {"<a href='x'>", "src", "z", "<a href='x' src=\"z\">"},
        {"<img src=\"a.jpg\" />", "alt", "x", "<img src=\"a.jpg\"  alt=\"x\"/>"},
        {"<img src=\"a.jpg\">", "src", "b.jpg", "<img src=\"b.jpg\">"},
        {"<img SRC='a.jpg'>", "src", "b.jpg", "<img src='b.jpg'>"},
        {"<img src=a.jpg alt=b>", "src", "c.jpg", "<img src=c.jpg alt=b>"},
        {"<img src=\"\">", "src", "c.jpg", "<img src=\"c.jpg\">"},
        {"<img alt=\"old\">", "alt", "say \"hi\" onload=x", "<img alt=\"say &quot;hi&quot; onload=x\">"},
        {"<img title='old'>", "title", "it's \"q\"", "<img title='it&#39;s &quot;q&quot;'>"},
        {"<img alt=old src=a>", "alt", "two words", "<img alt=\"two words\" src=a>"},
        {"<img>", "title", GBK("标题") + "\"", "<img title=\"" + GBK("标题") + "&quot;\">"},
        {"no tag end", "alt", "x", "no tag end"},
    };
    for (const SetCase& c : cases) {
        const std::string before = c.tag;
        EXPECT_EQ(HtmlQuery::attribute(c.tag, c.name, c.newValue, true), c.expected) << c.tag;
        EXPECT_EQ(c.tag, before);
    }
}

TEST(HtmlQueryQuery, FindsAndRemovesByQueriesWrittenAsTags) {
    const std::string page =
        "<p><img src=\"a.jpg\" class=\"big pic\"><img src=b.jpg><img src=c.jpg class=small>"
        "<td>1</td><td>2</td></p>";
    HtmlQuery query;
    std::string document = page;
    // A query is written as a tag, with or without its brackets, and by default the first match is
    // returned.
    EXPECT_EQ(query.query(document, "<img class=\"big pic\">"), "<img src=\"a.jpg\" class=\"big pic\">");
    EXPECT_EQ(query.query(document, "<img src=b.jpg>|<td>"), "<img src=b.jpg>\r\n<td>1</td>");
    // With true as third argument each match is listed, with a line break after the last one too.
    EXPECT_EQ(query.query(document, "img", true),
              "<img src=\"a.jpg\" class=\"big pic\">\r\n<img src=b.jpg>\r\n"
              "<img src=c.jpg class=small>\r\n");
    // The sixth argument picks one match by number, -1 being the last and 2 the second; the
    // seventh drops the tags.
    EXPECT_EQ(query.query(document, "img", true, false, false, -1), "<img src=c.jpg class=small>\r\n");
    EXPECT_EQ(query.query(document, "td", true, false, false, 2, true), "2\r\n");
    // The last argument lets big match as a part of the value big pic, where the first query gave
    // the value whole.
    EXPECT_EQ(query.query(document, "img class=big", false, false, false, 0, false, true),
              "<img src=\"a.jpg\" class=\"big pic\">");
    EXPECT_EQ(document, page);

    // True as fourth argument removes the matches from document itself and returns what is left.
    EXPECT_EQ(query.query(document, "td|img src=b.jpg", true, true),
              "<p><img src=\"a.jpg\" class=\"big pic\">"
              "<img src=c.jpg class=small></p>");
    EXPECT_EQ(document, "<p><img src=\"a.jpg\" class=\"big pic\"><img src=c.jpg class=small></p>");
    EXPECT_EQ(query.query(document, " | "), "");
}

TEST(HtmlQueryState, ResetAndFindsOnAnotherDocument) {
    HtmlQuery query;
    EXPECT_EQ(query.findAnyElements("<b>long text here</b><b>2</b>", "b"), 2);
    HtmlQuery copy = query;
    // Spans appended on a shorter document are cut to it.
    EXPECT_EQ(query.findElements("<i>x</i>", "i", {}, -1, false, true), "3");
    // The first b span ran from offset 0 to 21 and the second started at 21, but the new document
    // has 8 bytes. The first is cut to the whole document and the second, starting past its end,
    // is empty; the newly found i is number 3.
    EXPECT_EQ(query.elementText(1), "<i>x</i>");
    EXPECT_EQ(query.elementText(2), "");
    EXPECT_EQ(query.elementText(3), "<i>x</i>");
    EXPECT_EQ(copy.elementText(2), "<b>2</b>");
    query.reset();
    EXPECT_EQ(query.elementCount(), 0);
    EXPECT_EQ(query.lastElementText(), "");
    EXPECT_EQ(query.findElements("", "b", {}, -1), "0");
    EXPECT_EQ(query.findElements("<b>", "", {}, -1), "1");
}

// The element search as a plain scan: each step looks for the next tag in the search bytes, counting GBK
// characters from where it starts, and the nesting is counted again from the last tag counted.
class LiteralScan {
public:
    explicit LiteralScan(std::string bytes) : bytes_(std::move(bytes)) {}

    // Positions count from 1. position is where the last tag was found, or 0 to begin, so the
    // search starts one further. The empty name gives a pattern of one character, which accepts an
    // opening bracket without a look at what follows.
    int tagStart(const std::string& pattern, int position) const {
        for (int from = position + 1;;) {
            const int at = findText(bytes_, pattern, from);
            if (at < 0 || pattern.size() == 1)
                return at;
            // For the name a found at 1, the pattern has two characters and after is 2, the offset
            // of the third. A b there refuses the match; a closing bracket, or the end of the text
            // read as a blank, accepts it.
            const std::size_t after = static_cast<std::size_t>(at) - 1 + pattern.size();
            const char next = after < bytes_.size() ? bytes_[after] : ' ';
            if (!std::isdigit(static_cast<unsigned char>(next)) && !(next >= 'a' && next <= 'z'))
                return at;
            from = at + 1;
        }
    }

    // Returns the position just past the element that opens at start. Take two nested a elements
    // with tags at 1, 4, 7 and 11: at the closing tag at 7 one inner opening and no closing have
    // been counted, so it goes on; at 11 both counts are 1, and 11 plus the four characters of the
    // closing tag gives 15.
    int elementEnd(const std::string& name, int start, int headLength) const {
        const std::string opening = "<" + name;
        const std::string closing = "</" + name + ">";
        int openings = 0;
        int closings = 0;
        int from = start;
        for (int at = start;;) {
            at = findText(bytes_, closing, at + 1);
            if (at < 0)
                return start + headLength;
            int lastOpening = 0;
            int lastClosing = 0;
            // The counts take in what lies between start and at, so neither the element's own
            // opening tag nor the closing tag being tried is in them. That is why equal counts
            // mean this closing tag belongs to the element.
            for (int x = tagStart(opening, from); x > 0 && x < at; x = tagStart(opening, x)) {
                ++openings;
                lastOpening = x;
            }
            for (int x = findText(bytes_, closing, from + 1); x > 0 && x < at;
                 x = findText(bytes_, closing, x + 1)) {
                ++closings;
                lastClosing = x;
            }
            from = std::max(lastOpening, lastClosing);
            if (openings == closings)
                return at + static_cast<int>(closing.size());
        }
    }

    int tagEnd(int after) const { return findText(bytes_, ">", after + 1); }

private:
    std::string bytes_;
};

TEST(TagIndex, AgreesWithAPlainScanOnRandomMarkup) {
    // The pieces include names that begin alike (a, ab, ax, a1), unfinished tags, stray brackets
    // and the two bytes of a double-byte character both joined and apart, so a lead byte can stand
    // right before markup.
    const std::vector<std::string> pieces = {
        "<a>", "</a>", "<a ",  "<ab>", "</ab>", "<a/>",       "<",           ">",    "</>", "<ax",
        "a",   " ",    "\xD6", "\xD0", "<a1>",  "<\xD6\xD0>", "</\xD6\xD0>", "\x80", "\xFF"};
    const std::vector<std::string> names = {"a", "ab", "", "\xD6\xD0"};
    std::mt19937 random(20240501);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        const int count = static_cast<int>(random() % 24);
        for (int i = 0; i < count; ++i)
            bytes += pieces[random() % pieces.size()];
        const LiteralScan scan(bytes);
        // One index serves the four names of a round, and from goes back to 0 for each, so it must
        // answer a new name from the start after another was read to the end.
        TagIndex index(bytes);
        for (const std::string& name : names) {
            std::size_t from = 0;
            for (int start = scan.tagStart("<" + name, 0);; start = scan.tagStart("<" + name, start)) {
                const std::size_t found = index.nextOpening(name, from);
                // TagIndex gives offsets from 0 and npos for none, the scan positions from 1 and
                // -1; adding 1 makes them comparable.
                ASSERT_EQ(found == TagIndex::npos ? -1 : static_cast<int>(found) + 1, start)
                    << toHex(bytes) << " name " << name;
                if (start < 0)
                    break;
                from = found + 1;
                const int literalEnd = scan.tagEnd(start);
                const std::size_t end = index.nextTagEnd(found);
                ASSERT_EQ(end == TagIndex::npos ? -1 : static_cast<int>(end) + 1, literalEnd) << toHex(bytes);
                // A tag without a closing bracket gets a head of one character, so that both sides
                // are given the same fallback length.
                const int headLength = literalEnd < 0 ? 1 : literalEnd - start + 1;
                ASSERT_EQ(
                    static_cast<int>(index.elementEnd(name, found, static_cast<std::size_t>(headLength))) + 1,
                    scan.elementEnd(name, start, headLength))
                    << toHex(bytes) << " name " << name << " at " << start;
            }
        }
    }
}

} // namespace
