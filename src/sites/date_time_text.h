#pragma once

#include "settings/typed_values.h"

#include <optional>
#include <string>

// The local date and time now.
DateTime currentDateTime();

// Kind 0 "#1-#2-#3 #4:#5:#6", kind 1 "#1-#2-#3", kind 2 "#4:#5:#6" (year, month, day, hour, minute, second),
// every field but the year at least two digits; any other kind gives the empty text. A separator that is not
// empty takes the place of every ":". The moment is now when none is given.
std::string formatDateTime(int kind, const std::string& separator = {},
                           const std::optional<DateTime>& moment = std::nullopt);
