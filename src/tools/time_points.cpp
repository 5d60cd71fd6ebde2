#include "tools/time_points.h"

#include "foundation/text/text_primitives.h"
#include "platform/gbk_literal.h"

#include <array>

namespace {

// A time point is a few dozen bytes; a longer line is no time point but binary data.
constexpr std::size_t kLongestLine = 255;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The length of the separator at the start of the text, 0 when there is none.
std::size_t separatorLength(std::string_view text) {
    if (text.empty())
        return 0;
    if (std::string_view("-/.: ").find(text.front()) != std::string_view::npos)
        return 1;
    for (const std::string& word : {GBK("年"), GBK("月"), GBK("日"), GBK("时"), GBK("分"), GBK("秒")})
        if (text.substr(0, word.size()) == word)
            return word.size();
    return 0;
}

struct DateTimeNumbers {
    std::vector<int> numbers;
    // Whether the fourth number is followed by the hour's word.
    bool hourWord = false;
};

// The numbers between separators; none when anything else is in the text or a number is too long.
std::optional<DateTimeNumbers> readNumbers(std::string_view text) {
    constexpr std::size_t kLongestNumber = 6;
    DateTimeNumbers read;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = at;
        while (at < text.size() && isDigit(text[at]))
            ++at;
        if (at == start || at - start > kLongestNumber)
            return std::nullopt;
        read.numbers.push_back(std::stoi(std::string(text.substr(start, at - start))));
        const std::size_t separatorsStart = at;
        while (const std::size_t length = separatorLength(text.substr(at)))
            at += length;
        if (at == separatorsStart && at < text.size())
            return std::nullopt;
        if (read.numbers.size() == 4)
            read.hourWord =
                text.substr(separatorsStart, at - separatorsStart).find(GBK("时")) != std::string_view::npos;
    }
    return read;
}

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    static constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

bool isValidDateTime(const DateTime& t) {
    return t.year >= 100 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
           t.day <= daysInMonth(t.year, t.month) && t.hour <= 23 && t.minute <= 59 && t.second <= 59;
}

// Days from 1 January 1970 of the proleptic Gregorian calendar.
long long daysFromCivil(int year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const long long yearOfEra = year - era * 400;
    const long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

} // namespace

namespace {

// The date and time the text gives, with whether it gave a time of day.
std::optional<std::pair<DateTime, bool>> readDateAndTime(std::string_view text) {
    const std::string trimmed = trimSpaces(text);
    const std::optional<DateTimeNumbers> read = readNumbers(trimmed);
    if (!read)
        return std::nullopt;
    const std::vector<int>& n = read->numbers;
    const bool fits = n.size() == 3 || n.size() == 5 || n.size() == 6 || (n.size() == 4 && read->hourWord);
    if (!fits)
        return std::nullopt;
    DateTime moment{n[0], n[1], n[2], 0, 0, 0};
    if (n.size() > 3)
        moment.hour = n[3];
    if (n.size() > 4)
        moment.minute = n[4];
    if (n.size() > 5)
        moment.second = n[5];
    if (!isValidDateTime(moment))
        return std::nullopt;
    return std::pair{moment, n.size() > 3};
}

} // namespace

std::optional<DateTime> readDateTimeText(std::string_view text) {
    const auto read = readDateAndTime(text);
    return read ? std::optional(read->first) : std::nullopt;
}

TimePointMoment timePointMoment(std::string_view text) {
    const std::optional<DateTime> whole = readDateTimeText(text);
    if (whole && whole->year != 100)
        return {TimePointKind::Dated, *whole};
    // The date put in front gives no time of day by itself.
    const auto daily = readDateAndTime("2000-1-1 " + std::string(text));
    if (daily && daily->second)
        return {TimePointKind::Daily, daily->first};
    return {};
}

bool firesAt(const TimePointMoment& point, const DateTime& second) {
    const DateTime& at = point.moment;
    switch (point.kind) {
    case TimePointKind::Dated:
        return at == second;
    case TimePointKind::Daily:
        return at.hour == second.hour && at.minute == second.minute && at.second == second.second;
    case TimePointKind::Invalid:
        return false;
    }
    return false;
}

long long calendarSeconds(const DateTime& moment) {
    return daysFromCivil(moment.year, moment.month, moment.day) * 86400 + moment.hour * 3600LL +
           moment.minute * 60LL + moment.second;
}

DateTime fromCalendarSeconds(long long seconds) {
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // The inverse of daysFromCivil.
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    const int month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return {year,
            month,
            day,
            static_cast<int>(rest / 3600),
            static_cast<int>(rest % 3600 / 60),
            static_cast<int>(rest % 60)};
}

std::vector<ListItem> readTimePointLines(std::string_view bytes) {
    std::vector<ListItem> items;
    for (const std::string& line : splitText(bytes, "\r\n")) {
        if (line.empty() || line.size() > kLongestLine)
            continue;
        const std::vector<std::string> pieces = splitText(line, "||");
        const auto piece = [&pieces](std::size_t i) { return i < pieces.size() ? pieces[i] : std::string(); };
        items.push_back({piece(0), readInteger(piece(1)), piece(2) != falseText()});
    }
    return items;
}

std::string timePointLines(const std::vector<ListItem>& items) {
    std::string text;
    for (const ListItem& item : items)
        text += item.text + "||" + std::to_string(item.value) + "||" +
                (item.checked ? trueText() : falseText()) + "\r\n";
    return text;
}

std::optional<std::size_t> TimePointScanner::scan(const std::vector<ListItem>& items, const DateTime& now,
                                                  const std::function<bool()>& isRunActive) {
    const long long nowSeconds = calendarSeconds(now);
    const std::optional<long long> previous = lastScanned_;
    lastScanned_ = nowSeconds;
    long long first = nowSeconds;
    if (previous) {
        const long long gap = nowSeconds - *previous;
        if (gap <= 0 || gap > kLongestCatchUp)
            return std::nullopt;
        first = *previous + 1;
    }
    std::vector<std::pair<std::size_t, TimePointMoment>> points;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].checked)
            points.emplace_back(i, timePointMoment(items[i].text));
    for (long long second = first; second <= nowSeconds; ++second) {
        const DateTime moment = fromCalendarSeconds(second);
        for (const auto& [index, point] : points)
            if (firesAt(point, moment) && !isRunActive())
                return index;
    }
    return std::nullopt;
}
