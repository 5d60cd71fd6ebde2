#pragma once

#include "settings/typed_values.h"

#include <cstdint>

struct SiteRecord;

// The moment moved on by whole seconds on the calendar (a day is always 86400 seconds: local wall-clock time
// has no zone here).
DateTime addSeconds(const DateTime& moment, std::int64_t seconds);

// The publish time of the site's next article: none without a schedule or for a first post that goes out at
// once; otherwise the site's publish time moved on by one interval of its schedule, whether or not the post
// then succeeds. A schedule type the editor cannot set counts as none.
void advancePublishTime(SiteRecord& site);
