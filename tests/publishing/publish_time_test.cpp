/*
 * Checks how a site's next publish time is worked out from its schedule, both as calendar fields
 * and as the text sent with a post. addSeconds does the calendar arithmetic, and
 * advancePublishTime changes the site record in place.
 */
#include "sites/site_record.h"
#include "publishing/publish_time.h"

#include <gtest/gtest.h>

namespace {

TEST(PublishTime, AdvancesByTheScheduleOnTheCalendar) {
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
    // Types 1 to 4 count in seconds, minutes, hours and days. Other types leave the time alone and
    // clear the text, which starts as "old" so that the clearing shows.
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
    // Once a post is counted the schedule applies: two steps of 5 minutes lead from 08:00 to
    // 08:10.
    site.postedCount = 1;
    advancePublishTime(site);
    advancePublishTime(site);
    EXPECT_EQ(site.publishTimeText, "2024-05-01 08:10:00");
}

} // namespace
