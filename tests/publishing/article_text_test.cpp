/*
 * Checks the text and schedule helpers behind an article post directly, with no form, site run or
 * CMS. The element helpers cut style and script blocks out of a text, judge whether anything
 * readable is left, and take a title line from it. The time helpers add seconds across calendar
 * limits and move a site record's publish time on by its schedule.
 */
#include "mainwindow/site_record.h"
#include "publishing/publish_time.h"
#include "publishing/style_elements.h"

#include <gtest/gtest.h>

namespace {

TEST(StyleAndScriptElements, EachElementIsTakenAloneAndTheTextBetweenStays) {
    struct Case {
        std::string text;
        std::string without;
    };
    // Tags match in either case, and an element ends at a closing tag of its own kind: in the
    // third text "</style>" inside the script does not end it.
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
    // The line break between the two elements is left over once they are removed, and white space
    // alone still counts as no text.
    EXPECT_TRUE(holdsNoText("<style>p{}</style>\r\n<script>x()</script>"));
    EXPECT_FALSE(holdsNoText("<style>p{}</style>x"));
}

TEST(StyleAndScriptElements, FirstTextLineSkipsTheElementsAndKeepsThemInFront) {
    struct Case {
        std::string text;
        std::string line;
        std::string rest;
    };
    // Tags such as "<p>" are dropped from the title line, but an element standing on that line
    // moves to the remaining text. With nothing but elements, the title is empty and the text
    // stays unchanged.
    const Case cases[] = {
        {"<style>p{}</style>\r\nTitle\r\nBody", "Title", "<style>p{}</style>Body"},
        {"\r\n<p>Title</p>\r\n<script>x</script>Body", "Title", "<script>x</script>Body"},
        {"Title<style>a</style>\r\nBody<style>b</style>", "Title", "<style>a</style>Body<style>b</style>"},
        {"Only\r\n", "Only", ""},
        {"<style>p{}</style>", "", "<style>p{}</style>"},
    };
    for (const Case& c : cases) {
        // The function shortens its argument in place, so it works on a copy of the constant case.
        std::string text = c.text;
        EXPECT_EQ(takeFirstTextLine(text), c.line) << c.text;
        EXPECT_EQ(text, c.rest) << c.text;
    }
}

TEST(PublishTime, AdvancesByTheScheduleOnTheCalendar) {
    // 2024 is a leap year: 23:59:30 plus 45 seconds passes midnight into February 29, and a
    // negative step from March 1 goes back to that day.
    EXPECT_EQ(addSeconds({2024, 2, 28, 23, 59, 30}, 45), (DateTime{2024, 2, 29, 0, 0, 15}));
    EXPECT_EQ(addSeconds({2023, 12, 31, 12, 0, 0}, 86400), (DateTime{2024, 1, 1, 12, 0, 0}));
    EXPECT_EQ(addSeconds({2024, 3, 1, 0, 0, 0}, -1), (DateTime{2024, 2, 29, 23, 59, 59}));

    struct Case {
        int type;
        int value;
        DateTime next;
        std::string text;
    };
    const DateTime start{2024, 12, 31, 23, 58, 0};
    // Types 1 to 4 count in seconds, minutes, hours and days. Types 0 and 7 leave the time alone
    // and give an empty text.
    const Case cases[] = {
        {1, 30, {2024, 12, 31, 23, 58, 30}, "2024-12-31 23:58:30"},
        {2, 5, {2025, 1, 1, 0, 3, 0}, "2025-01-01 00:03:00"},
        {3, 2, {2025, 1, 1, 1, 58, 0}, "2025-01-01 01:58:00"},
        {4, 1, {2025, 1, 1, 23, 58, 0}, "2025-01-01 23:58:00"},
        {0, 5, start, ""},
        {7, 5, start, ""},
    };
    for (const Case& c : cases) {
        SiteRecord site = makeSiteRecord();
        site.scheduleType = c.type;
        site.scheduleValue = c.value;
        site.publishTime = start;
        // A stale text shows that the types without a schedule clear it too.
        site.publishTimeText = "old";
        advancePublishTime(site);
        EXPECT_EQ(site.publishTime, c.next) << c.type;
        EXPECT_EQ(site.publishTimeText, c.text) << c.type;
    }
}

TEST(PublishTime, FirstPostAtOnceCarriesNoTimeAndKeepsTheStart) {
    SiteRecord site = makeSiteRecord();
    site.scheduleType = 2;
    site.scheduleValue = 5;
    site.firstPostImmediate = true;
    site.publishTime = {2024, 5, 1, 8, 0, 0};
    advancePublishTime(site);
    EXPECT_EQ(site.publishTimeText, "");
    EXPECT_EQ(site.publishTime, (DateTime{2024, 5, 1, 8, 0, 0}));
    // Once a post is counted, each call moves on by 5 minutes: 08:00 to 08:05, then 08:10. The
    // first call, made before any post, left the start untouched.
    site.postedCount = 1;
    advancePublishTime(site);
    advancePublishTime(site);
    EXPECT_EQ(site.publishTimeText, "2024-05-01 08:10:00");
}

} // namespace
