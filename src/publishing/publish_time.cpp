/*
 * Moves a site's stored publish time on by one schedule interval: the schedule type gives a unit
 * in seconds, the unit times the value is added, and the result is also written out as text. The
 * stored time is both input and result, so each scheduled call builds on the one before.
 */
#include "publishing/publish_time.h"

#include "sites/date_time_text.h"
#include "sites/site_record.h"

#include <chrono>

namespace {

// Seconds per unit of the schedule types 1 to 4 (秒, 分, 小时, 天); 0 for no schedule.
std::int64_t scheduleUnitSeconds(std::int32_t scheduleType) {
    switch (scheduleType) {
    case 1:
        return 1;
    case 2:
        return 60;
    case 3:
        return 3600;
    case 4:
        return 86400;
    default:
        return 0;
    }
}

} // namespace

DateTime addSeconds(const DateTime& moment, std::int64_t seconds) {
    using namespace std::chrono;
    const sys_days day = year_month_day{year{moment.year}, month{static_cast<unsigned>(moment.month)},
                                        std::chrono::day{static_cast<unsigned>(moment.day)}};
    const sys_seconds later = day + hours{moment.hour} + minutes{moment.minute} +
                              std::chrono::seconds{moment.second} + std::chrono::seconds{seconds};
    // floor goes to the earlier day, so the time left over is never negative: 00:00:10 less 20
    // seconds is 23:59:50 of the day before.
    const sys_days laterDay = floor<days>(later);
    const year_month_day date{laterDay};
    const hh_mm_ss time{later - laterDay};
    return {static_cast<int>(date.year()),
            static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day())),
            static_cast<int>(time.hours().count()),
            static_cast<int>(time.minutes().count()),
            static_cast<int>(time.seconds().count())};
}

void advancePublishTime(SiteRecord& site) {
    const std::int64_t unit = scheduleUnitSeconds(site.scheduleType);
    if (unit == 0 || (site.firstPostImmediate && site.postedCount == 0)) {
        // Only the text is emptied. publishTime stays, so the post after an immediate first one
        // gets the stored time plus one interval.
        site.publishTimeText.clear();
        return;
    }
    // Type 3 with value 2 adds 7200 seconds, so 22:30 becomes 00:30 of the next day.
    site.publishTime = addSeconds(site.publishTime, unit * site.scheduleValue);
    site.publishTimeText = formatDateTime(0, {}, site.publishTime);
}
