/*
 * Checks how a text becomes a time point, how lists of items are read from and written to lines,
 * and when the scanner reports an item as due. The first tests call plain functions and compare
 * values, so they share nothing. The scanner tests share a fixture whose scanner remembers the
 * last tick, so within a test the order of the ticks is part of the case. Times are passed in as
 * values, and no test waits for a real clock.
 */
#include "tools/time_points.h"

#include "platform/gbk_literal.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

// The moment is compared only when the kind is not Invalid, so an invalid row may carry any value
// there.
struct KindCase {
    std::string text;
    TimePointKind kind;
    DateTime moment;
};

TEST(TimePoints, KindFollowsFromTheText) {
    const DateTime noMoment{};
    // A daily text has no date and gets 1 January 2000. Parts left out count as zero: "8:30" gives
    // 8:30:00, and a date alone gives its midnight.
    const KindCase cases[] = {
        {"12:12:12", TimePointKind::Daily, {2000, 1, 1, 12, 12, 12}},
        {"8:5:3", TimePointKind::Daily, {2000, 1, 1, 8, 5, 3}},
        {"8:30", TimePointKind::Daily, {2000, 1, 1, 8, 30, 0}},
        {" 23:59:59 ", TimePointKind::Daily, {2000, 1, 1, 23, 59, 59}},
        {GBK("8时30分"), TimePointKind::Daily, {2000, 1, 1, 8, 30, 0}},
        {"2021-03-01 08:30:00", TimePointKind::Dated, {2021, 3, 1, 8, 30, 0}},
        {"2021/3/1 8:30", TimePointKind::Dated, {2021, 3, 1, 8, 30, 0}},
        {"2021.03.01 08:30:00", TimePointKind::Dated, {2021, 3, 1, 8, 30, 0}},
        {GBK("2024年2月29日 8时"), TimePointKind::Dated, {2024, 2, 29, 8, 0, 0}},
        {"2021-03-01", TimePointKind::Dated, {2021, 3, 1, 0, 0, 0}},
        // Read as the year-100 midnight these would fire every night.
        {"25:00:00", TimePointKind::Invalid, noMoment},
        {"8:60", TimePointKind::Invalid, noMoment},
        {"2023-02-29 08:00:00", TimePointKind::Invalid, noMoment},
        {"2021-03-01 24:00:00", TimePointKind::Invalid, noMoment},
        {"8", TimePointKind::Invalid, noMoment},
        {"abc", TimePointKind::Invalid, noMoment},
        {"8:30 pm", TimePointKind::Invalid, noMoment},
        {"", TimePointKind::Invalid, noMoment},
        {"99999999:1", TimePointKind::Invalid, noMoment},
    };
    for (const KindCase& c : cases) {
        // The texts include GBK bytes, which a failure message could garble, so the trace shows
        // them as hex.
        SCOPED_TRACE(toHex(c.text));
        const TimePointMoment point = timePointMoment(c.text);
        EXPECT_EQ(point.kind, c.kind);
        if (c.kind != TimePointKind::Invalid) {
            EXPECT_EQ(point.moment, c.moment);
        }
    }
}

TEST(TimePoints, CalendarSecondsStepOverMonthsAndLeapDays) {
    // Going to seconds and back must give the same moment, also for a leap day and at years 100
    // and 9999.
    for (const DateTime moment :
         {DateTime{1970, 1, 1, 0, 0, 0}, DateTime{2024, 2, 29, 23, 59, 59}, DateTime{100, 1, 1, 0, 0, 0},
          DateTime{9999, 12, 31, 23, 59, 59}, DateTime{2000, 3, 1, 12, 0, 0}})
        EXPECT_EQ(fromCalendarSeconds(calendarSeconds(moment)), moment);
    EXPECT_EQ(fromCalendarSeconds(calendarSeconds({2024, 2, 28, 23, 59, 59}) + 1),
              (DateTime{2024, 2, 29, 0, 0, 0}));
    EXPECT_EQ(fromCalendarSeconds(calendarSeconds({2023, 12, 31, 23, 59, 59}) + 1),
              (DateTime{2024, 1, 1, 0, 0, 0}));
}

TEST(TimePointFile, LinesGiveItemsAndBack) {
    // The input covers a line without a third field, an empty line, a line ending in 假 and one
    // with a field too many. The empty line gives no item, "b" reads as the number 0, and only 假
    // unticks an item, so "c" leaves it ticked.
    const std::string bytes = "12:00:00||0\r\n"
                              "\r\n" +
                              GBK("12:00:01||0||假") + "\r\na||b||c||d\r\n2021-03-01 08:30:00||7||" +
                              GBK("真");
    const std::vector<ListItem> items = readTimePointLines(bytes);
    const std::vector<ListItem> expected{
        {"12:00:00", 0, true}, {"12:00:01", 0, false}, {"a", 0, true}, {"2021-03-01 08:30:00", 7, true}};
    EXPECT_EQ(items, expected);
    // Writing puts out all three fields and a line break after each item, so "12:00:00||0" gains 真
    // and "a||b||c||d" comes back as "a||0||真".
    EXPECT_EQ(timePointLines(items), "12:00:00||0||" + GBK("真") + "\r\n12:00:01||0||" + GBK("假") +
                                         "\r\na||0||" + GBK("真") + "\r\n2021-03-01 08:30:00||7||" +
                                         GBK("真") + "\r\n");
    EXPECT_EQ(timePointLines({}), "");
    EXPECT_TRUE(readTimePointLines("").empty());
}

TEST(TimePointFile, BinaryDataGivesNoHugeItems) {
    // Ten mebibytes without a separator come first. The tail added below holds each byte value
    // once, so it has neither "||" nor "\r\n". Neither part gives an item.
    std::string bytes(10 << 20, '\x01');
    bytes += "\r\n08:00:00||0\r\n";
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    const std::vector<ListItem> items = readTimePointLines(bytes);
    ASSERT_EQ(items.size(), 1U);
    EXPECT_EQ(items[0].text, "08:00:00");
}

class ScannerTest : public ::testing::Test {
protected:
    // Gives the index of the item that fires, or nullopt. The lambda reads runActive when it is
    // called, so a test can change the flag between ticks.
    std::optional<std::size_t> tickAt(const DateTime& now) {
        return scanner.scan(items, now, [this] { return runActive; });
    }

    std::vector<ListItem> items;
    bool runActive = false;
    TimePointScanner scanner;
};

TEST_F(ScannerTest, FiresADailyPointEachDayAndADatedOneOnce) {
    items = {{"8:5:3", 0, true}, {"2021-03-01 09:00:00", 0, true}};
    EXPECT_EQ(tickAt({2021, 3, 1, 8, 5, 2}), std::nullopt);
    EXPECT_EQ(tickAt({2021, 3, 1, 8, 5, 3}), 0U);
    // The same second ticked again fires nothing.
    EXPECT_EQ(tickAt({2021, 3, 1, 8, 5, 3}), std::nullopt);
    // Without the restart, the jump from 8:05:03 to 9:00:00 would be a gap too long to catch up
    // on, and nothing would fire. After it, the next tick checks its own second.
    scanner.restart();
    EXPECT_EQ(tickAt({2021, 3, 1, 9, 0, 0}), 1U);
    scanner.restart();
    EXPECT_EQ(tickAt({2021, 3, 2, 9, 0, 0}), std::nullopt);
    scanner.restart();
    EXPECT_EQ(tickAt({2021, 3, 2, 8, 5, 3}), 0U);
}

TEST_F(ScannerTest, ALateTickCatchesUpOnTheSecondsItMissed) {
    items = {{"12:00:30", 0, true}};
    EXPECT_EQ(tickAt({2021, 3, 1, 12, 0, 0}), std::nullopt);
    // This tick covers 12:00:01 to 12:00:45, which includes 12:00:30. The next one covers 12:00:46
    // alone, so the point does not fire twice.
    EXPECT_EQ(tickAt({2021, 3, 1, 12, 0, 45}), 0U);
    EXPECT_EQ(tickAt({2021, 3, 1, 12, 0, 46}), std::nullopt);
    // Across midnight too.
    items = {{"00:00:00", 0, true}};
    EXPECT_EQ(tickAt({2021, 3, 1, 23, 59, 58}), std::nullopt);
    EXPECT_EQ(tickAt({2021, 3, 2, 0, 0, 5}), 0U);
}

TEST_F(ScannerTest, AfterALongGapOrAClockSetBackItStartsAgainWithoutFiring) {
    items = {{"12:01:00", 0, true}, {"12:00:00", 0, true}};
    EXPECT_EQ(tickAt({2021, 3, 1, 11, 59, 59}), std::nullopt);
    // 61 seconds have passed, so nothing fires although 12:01:00 is itself a point. The step back
    // to 12:00:00 below is likewise silent on a matching second.
    EXPECT_EQ(tickAt({2021, 3, 1, 12, 1, 0}), std::nullopt);
    EXPECT_EQ(tickAt({2021, 3, 1, 12, 1, 1}), std::nullopt);
    EXPECT_EQ(tickAt({2021, 3, 1, 12, 0, 0}), std::nullopt);
    EXPECT_EQ(tickAt({2021, 3, 1, 12, 0, 1}), std::nullopt);
    // A gap of a minute exactly is still caught up.
    EXPECT_EQ(tickAt({2021, 3, 1, 12, 1, 1}), 0U);
}

TEST_F(ScannerTest, OnlyTheFirstTickedMatchFiresAndNoneWhileARunIsActive) {
    // Item 0 is unticked and item 1 invalid, so index 2 fires. Item 3 means the same second but
    // comes later and is not reported.
    items = {{"12:00:00", 0, false}, {"25:00:00", 0, true}, {"12:00:00", 0, true}, {"12:00", 0, true}};
    EXPECT_EQ(tickAt({2021, 3, 1, 12, 0, 0}), 2U);
    runActive = true;
    // The restart rules out the day-long gap as the cause, so only the active run can hold back
    // the point.
    scanner.restart();
    EXPECT_EQ(tickAt({2021, 3, 2, 12, 0, 0}), std::nullopt);
    // An invalid point never matches, not even at midnight.
    runActive = false;
    items = {{"25:00:00", 0, true}, {"abc", 0, true}};
    scanner.restart();
    EXPECT_EQ(tickAt({2021, 3, 2, 0, 0, 0}), std::nullopt);
}

} // namespace
