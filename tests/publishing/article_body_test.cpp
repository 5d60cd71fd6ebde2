/*
 * Checks how an article's HTML is split into style and script elements on one side and readable
 * text on the other. Element removal is checked first; the later tests expect the same view of
 * text in the emptiness check, in the cut of a title line and in the body taken from a page. Most
 * cases sit in tables whose input is printed on failure, so a failing row names itself.
 */
#include "publishing/article_body.h"

#include <gtest/gtest.h>

namespace {

TEST(StyleAndScriptElements, EachElementIsTakenAloneAndTheTextBetweenStays) {
    struct Case {
        std::string text;
        std::string without;
    };
    // An element ends at the closing tag of its own kind: in the third row the </style> inside the
    // script goes away with the script.
    const Case cases[] = {
        {"a<style>x</style>b<STYLE>y</Style>c", "abc"},
        {"<script src=1>s</script>keep<style>t</style>", "keep"},
        {"a<style>x</style>b<script>y</style></script>c", "abc"},
        // An opening without its closing tag is text; a later element of the other kind is still found.
        {"a<style>x<script>y</script>b", "a<style>xb"},
        {"<style</style>", "<style</style>"},
        {"no elements", "no elements"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(withoutStyleAndScript(c.text), c.without) << c.text;
}

TEST(StyleAndScriptElements, TextIsJudgedWithoutElementsAndWhiteSpace) {
    EXPECT_TRUE(holdsNoText(""));
    EXPECT_TRUE(holdsNoText(" \r\n\t"));
    EXPECT_TRUE(holdsNoText("<style>p{}</style>\r\n<script>x()</script>"));
    EXPECT_FALSE(holdsNoText("<style>p{}</style>x"));
}

TEST(StyleAndScriptElements, FirstTextLineSkipsTheElementsAndKeepsThemInFront) {
    struct Case {
        std::string text;
        std::string line;
        std::string rest;
    };
    // In the third row the style element stands between the title and its line break, so it moves
    // in front of "Body" and is not lost with the line.
    const Case cases[] = {
        {"<style>p{}</style>\r\nTitle\r\nBody", "Title", "<style>p{}</style>Body"},
        {"\r\n<p>Title</p>\r\n<script>x</script>Body", "Title", "<script>x</script>Body"},
        {"Title<style>a</style>\r\nBody<style>b</style>", "Title", "<style>a</style>Body<style>b</style>"},
        {"Only\r\n", "Only", ""},
        {"<style>p{}</style>", "", "<style>p{}</style>"},
    };
    for (const Case& c : cases) {
        // The call changes its argument to the text that remains, so each row works on a copy.
        std::string text = c.text;
        EXPECT_EQ(takeFirstTextLine(text), c.line) << c.text;
        EXPECT_EQ(text, c.rest) << c.text;
    }
}

TEST(ArticleBodyOf, BodyElementContentWithItsSpacingAndTheStyleOfTheHead) {
    const std::string page =
        "<html><head><style>p{}</style></head><BODY class=x>1 + 1 = 2<script>s</script></body></html>";
    const ArticleBody kept = articleBodyOf(page, false, true);
    EXPECT_EQ(kept.body, "<style>p{}</style>1 + 1 = 2<script>s</script>");
    EXPECT_EQ(kept.summarySource, "1 + 1 = 2");
    const ArticleBody cleaned = articleBodyOf(page, true, false);
    EXPECT_EQ(cleaned.body, "1 + 1 = 2");
    EXPECT_EQ(cleaned.summarySource, "");
    // An empty body element is an empty body, not the whole page.
    EXPECT_EQ(articleBodyOf("<html><body></body></html>", true, false).body, "");
    EXPECT_EQ(articleBodyOf("plain a = b", true, false).body, "plain a = b");
}

} // namespace
