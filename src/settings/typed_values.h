#pragma once

#include <compare>
#include <string>
#include <string_view>

// The stored forms of typed settings values. They are part of the settings file format, so they never depend
// on the process locale.

// A calendar date and time of day. The default is the zero date-time, 30 December 1899 at midnight.
struct DateTime {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;

    auto operator<=>(const DateTime&) const = default;
};

// "真" and "假", the stored flags; "┊*┊", the stored form of a line break.
const std::string& trueText();
const std::string& falseText();
const std::string& lineBreakMarker();

// Every CR LF becomes the marker, and back.
std::string encodeLineBreaks(std::string_view text);
std::string decodeLineBreaks(std::string_view text);

// "%.13g": 13 significant digits, trailing zeros and point dropped, exponent form such as 1e+15 where needed.
std::string formatNumber(double value);

// Full-width ASCII forms (A3 A1 .. A3 FE) and the full-width space become ASCII; other characters stay whole.
std::string foldFullWidth(std::string_view text);

// The longest decimal number at the start, after white space; full-width GBK forms of ASCII characters and
// the full-width space count as their ASCII forms; 0 when there is none.
double parseNumber(std::string_view text);

// "2024年5月1日", followed by "8时30分15秒", "8时30分" or "8时" as far as the time is not zero; dates are
// first held within 1 January 100 and 31 December 9999.
std::string formatDate(const DateTime& time);

// Reads what formatDate writes, and the forms "2024-5-1 8:30:15" and "2024/5/1" (the time optional); any
// other text gives 1 January 100 at midnight.
DateTime parseDate(std::string_view text);
