#pragma once

#include "platform/controls.h"
#include "settings/typed_values.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The scheduler's time points: a time of day that fires every day ("08:30:00"), or a date with a time of day
// that fires once ("2021-03-01 08:30:00"). Items of the list carry the text, a value and the tick.

// Year, month and day, then hour, minute and second where given, as numbers between the separators "-",
// "/", ".", ":", " " and the date words; none when that gives no valid date and time in the years 100 to
// 9999. An hour alone needs its word ("8时"); a time of day alone is no date.
std::optional<DateTime> readDateTimeText(std::string_view text);

enum class TimePointKind { Daily, Dated, Invalid };

struct TimePointMoment {
    TimePointKind kind = TimePointKind::Invalid;
    // Dated: the whole moment; daily: only its time of day counts.
    DateTime moment;
};

// A text that reads as a date in the year 100 (any time of day alone among them) is daily when "2000-1-1 "
// before it reads as a date and time, so "8:5:3" is 08:05:03; what fits neither never fires.
TimePointMoment timePointMoment(std::string_view text);

// Whether the time point fires in that second.
bool firesAt(const TimePointMoment& point, const DateTime& second);

// Seconds counted from 1 January 1970 on the calendar alone, and back, so seconds can be stepped through.
long long calendarSeconds(const DateTime& moment);
DateTime fromCalendarSeconds(long long seconds);

// The time-point file: a line per item, CR LF after each, "text||value||真" ("假" when not ticked). Reading
// passes over empty lines and keeps the first three pieces of a line; an item is ticked unless its third
// piece is "假". A line too long to be a time point (binary data) is passed over too.
std::vector<ListItem> readTimePointLines(std::string_view bytes);
std::string timePointLines(const std::vector<ListItem>& items);

// Checks each second since the previous tick, so a late tick (a busy machine) skips no time point and fires
// none twice; after a gap of more than a minute (a suspend, a clock set back or forward) it starts again from
// now without firing.
class TimePointScanner {
public:
    static constexpr long long kLongestCatchUp = 60;

    // The item that fires at this tick: the first ticked one, second by second and in list order, that
    // matches while no run is active.
    std::optional<std::size_t> scan(const std::vector<ListItem>& items, const DateTime& now,
                                    const std::function<bool()>& isRunActive);
    // The next tick checks its own second only.
    void restart() { lastScanned_.reset(); }

private:
    std::optional<long long> lastScanned_;
};
