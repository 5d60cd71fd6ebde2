#include "sites/date_time_text.h"

#include "foundation/text/text_primitives.h"

#include <array>
#include <ctime>

namespace {

std::string twoDigits(int field) {
    std::string digits = std::to_string(field);
    return digits.size() == 1 ? "0" + digits : digits;
}

std::string dateTimeForm(int kind) {
    switch (kind) {
    case 0:
        return "#1-#2-#3 #4:#5:#6";
    case 1:
        return "#1-#2-#3";
    case 2:
        return "#4:#5:#6";
    default:
        return {};
    }
}

} // namespace

DateTime currentDateTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

std::string formatDateTime(int kind, const std::string& separator, const std::optional<DateTime>& moment) {
    const DateTime time = moment.value_or(currentDateTime());
    std::string text = dateTimeForm(kind);
    if (!separator.empty())
        text = replaceText(text, ":", separator);
    const std::array<std::string, 6> fields{std::to_string(time.year), twoDigits(time.month),
                                            twoDigits(time.day),       twoDigits(time.hour),
                                            twoDigits(time.minute),    twoDigits(time.second)};
    for (std::size_t i = 0; i < fields.size(); ++i)
        text = replaceText(text, "#" + std::to_string(i + 1), fields[i]);
    return text;
}
