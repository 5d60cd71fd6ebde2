#include "settings/typed_values.h"

#include "foundation/text/text_primitives.h"
#include "platform/gbk_literal.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <optional>

namespace {

constexpr DateTime kEarliestDate{100, 1, 1, 0, 0, 0};
constexpr DateTime kLatestDate{9999, 12, 31, 23, 59, 59};

} // namespace

std::string foldFullWidth(std::string_view text) {
    std::string folded;
    folded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (!isLeadByte(text[i]) || i + 1 == text.size()) {
            folded += text[i];
            continue;
        }
        const auto trail = static_cast<unsigned char>(text[i + 1]);
        if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE)
            folded += static_cast<char>(trail - 0x80);
        else if (lead == 0xA1 && trail == 0xA1)
            folded += ' ';
        else
            folded.append(text.substr(i, 2));
        ++i;
    }
    return folded;
}

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t skipDigits(std::string_view text, std::size_t at) {
    while (at < text.size() && isDigit(text[at]))
        ++at;
    return at;
}

// Length of the decimal number at the start: sign, digits with an optional point, an optional exponent.
std::size_t decimalPrefixLength(std::string_view text) {
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    const std::size_t integerEnd = skipDigits(text, at);
    std::size_t end = integerEnd;
    bool digits = integerEnd > at;
    if (end < text.size() && text[end] == '.') {
        const std::size_t fractionEnd = skipDigits(text, end + 1);
        digits = digits || fractionEnd > end + 1;
        end = fractionEnd;
    }
    if (!digits)
        return 0;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
            ++exponent;
        const std::size_t exponentEnd = skipDigits(text, exponent);
        if (exponentEnd > exponent)
            end = exponentEnd;
    }
    return end;
}

locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// Reads a run of ASCII digits as a number; none when there is no digit or too many.
std::optional<int> readNumberAt(std::string_view text, std::size_t& at) {
    const std::size_t end = skipDigits(text, at);
    if (end == at || end - at > 5)
        return std::nullopt;
    int value = 0;
    std::from_chars(text.data() + at, text.data() + end, value);
    at = end;
    return value;
}

bool skipText(std::string_view text, std::size_t& at, std::string_view wanted) {
    if (text.compare(at, wanted.size(), wanted) != 0)
        return false;
    at += wanted.size();
    return true;
}

void skipSpaces(std::string_view text, std::size_t& at) {
    while (at < text.size() && text[at] == ' ')
        ++at;
}

struct DateParser {
    std::string_view text;
    std::size_t at = 0;

    std::optional<int> number() { return readNumberAt(text, at); }
    bool literal(std::string_view wanted) { return skipText(text, at, wanted); }

    // "2024年5月1日", "2024-5-1" or "2024/5/1".
    bool date(DateTime& time) {
        const auto year = number();
        if (!year)
            return false;
        const bool chinese = literal(GBK("年"));
        const char separator = at < text.size() ? text[at] : '\0';
        if (!chinese && separator != '-' && separator != '/')
            return false;
        if (!chinese)
            ++at;
        const auto month = number();
        if (!month || !(chinese ? literal(GBK("月")) : literal(std::string_view(&separator, 1))))
            return false;
        const auto day = number();
        if (!day || (chinese && !literal(GBK("日"))))
            return false;
        time = DateTime{*year, *month, *day, 0, 0, 0};
        return true;
    }

    // "8时30分15秒" with the later units optional, or "8:30:15" with the seconds optional.
    bool timeOfDay(DateTime& time) {
        const auto hour = number();
        if (!hour)
            return false;
        time.hour = *hour;
        if (literal(GBK("时"))) {
            const std::size_t unitStart = at;
            if (const auto minute = number(); minute && literal(GBK("分"))) {
                time.minute = *minute;
                const std::size_t secondStart = at;
                if (const auto second = number(); second && literal(GBK("秒")))
                    time.second = *second;
                else
                    at = secondStart;
            } else {
                at = unitStart;
            }
            return true;
        }
        std::optional<int> minute;
        if (literal(":"))
            minute = number();
        if (!minute)
            return false;
        time.minute = *minute;
        if (literal(":")) {
            const auto second = number();
            if (!second)
                return false;
            time.second = *second;
        }
        return true;
    }
};

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

bool isValid(const DateTime& time) {
    return time >= kEarliestDate && time <= kLatestDate && time.month >= 1 && time.month <= 12 &&
           time.day >= 1 && time.day <= daysInMonth(time.year, time.month) && time.hour >= 0 &&
           time.hour <= 23 && time.minute >= 0 && time.minute <= 59 && time.second >= 0 && time.second <= 59;
}

} // namespace

const std::string& trueText() {
    return GBK("真");
}

const std::string& falseText() {
    return GBK("假");
}

const std::string& lineBreakMarker() {
    return GBK("┊*┊");
}

// Byte by byte: CR and LF are never the second byte of a character, and a stray lead byte in front of a
// break must not leave the break in the stored line.
std::string encodeLineBreaks(std::string_view text) {
    std::string encoded;
    encoded.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text.compare(at, 2, "\r\n") == 0) {
            encoded += lineBreakMarker();
            ++at;
        } else {
            encoded += text[at];
        }
    }
    return encoded;
}

std::string decodeLineBreaks(std::string_view text) {
    return replaceText(text, lineBreakMarker(), "\r\n");
}

std::string formatNumber(double value) {
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 13);
    return std::string(digits, result.ptr);
}

double parseNumber(std::string_view text) {
    const std::string folded = foldFullWidth(text);
    const std::size_t start = std::min(folded.find_first_not_of(" \t\n\v\f\r"), folded.size());
    const std::string number =
        folded.substr(start, decimalPrefixLength(std::string_view(folded).substr(start)));
    if (number.empty())
        return 0;
    // The number is plain decimal by now; the C locale keeps "." its point whatever the process locale says.
    return strtod_l(number.c_str(), nullptr, cLocale());
}

std::string formatDate(const DateTime& time) {
    const DateTime held = std::clamp(time, kEarliestDate, kLatestDate);
    std::string text = std::to_string(held.year) + GBK("年") + std::to_string(held.month) + GBK("月") +
                       std::to_string(held.day) + GBK("日");
    if (held.second != 0 || held.minute != 0 || held.hour != 0)
        text += std::to_string(held.hour) + GBK("时");
    if (held.second != 0 || held.minute != 0)
        text += std::to_string(held.minute) + GBK("分");
    if (held.second != 0)
        text += std::to_string(held.second) + GBK("秒");
    return text;
}

DateTime parseDate(std::string_view text) {
    const std::string trimmed = trimSpaces(text);
    DateParser parser{trimmed};
    DateTime time;
    if (!parser.date(time))
        return kEarliestDate;
    skipSpaces(trimmed, parser.at);
    if (parser.at < trimmed.size() && !parser.timeOfDay(time))
        return kEarliestDate;
    return parser.at == trimmed.size() && isValid(time) ? time : kEarliestDate;
}
