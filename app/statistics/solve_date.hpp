#pragma once
// The date of a solve's end as the Statistics page shows it: "%Y-%m-%d %H:%M" in a time zone.

#include <cstdint>
#include <string>

namespace date {
class time_zone;
}

namespace tarvolen {

// Milliseconds since 1970 UTC in `zone`; "bad time: " and the reason for an instant outside
// the calendar.
std::string format_solve_date(std::int64_t ms, const date::time_zone& zone);

// The system's time zone, read once; UTC when it cannot be found.
const date::time_zone& system_zone();

}  // namespace tarvolen
