#pragma once
// The date of a solve's end as the Statistics page shows it: "%Y-%m-%d %H:%M" in a time zone.

#include <cstdint>
#include <string>

namespace date {
class time_zone;
}

namespace tarvolen {

// Milliseconds since 1970 UTC in `zone`, or in UTC for none; "bad time: " and the reason for
// an instant outside the calendar.
std::string format_solve_date(std::int64_t ms, const date::time_zone* zone);

// How the system's zone is asked for; date::current_zone throws when there is no zone
// database (and then not even UTC can be located).
using ZoneLookup = const date::time_zone* (*)();
// The zone `lookup` answers; none, meaning UTC, when it fails.
const date::time_zone* find_zone(ZoneLookup lookup);
// The system's time zone, looked up once; none (UTC) when it cannot be found.
const date::time_zone* system_zone();

}  // namespace tarvolen
