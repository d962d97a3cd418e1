#pragma once
// The date of a solve's end as the Statistics page shows it: "%Y-%m-%d %H:%M" in a time zone.

#include <cstdint>
#include <optional>
#include <string>

#include <date/tz.h>

namespace tarvolen {

// Milliseconds since 1970 UTC in `zone`, or in UTC for none; "bad time: " and the reason for
// an instant outside the calendar.
std::string format_solve_date(std::int64_t ms, const date::time_zone* zone);

// How the system's zone is asked for; date::current_zone throws when there is no zone
// database (and then not even UTC can be located).
using ZoneLookup = const date::time_zone* (*)();
struct FoundZone {
    const date::time_zone* zone = nullptr;  // none: UTC
    std::optional<std::string> failure;     // why there is none, in the zone library's words
};
// The zone `lookup` answers, or why there is none.
FoundZone find_zone(ZoneLookup lookup);
// The system's time zone, looked up once; none (UTC) when it cannot be found.
const FoundZone& system_zone_lookup();
inline const date::time_zone* system_zone() { return system_zone_lookup().zone; }

// The dates of many solves in one zone (none: UTC), as format_solve_date writes them: the zone's offset
// is looked up again only when an instant leaves the span that the last offset holds for,
// which a session's solves, in time order, seldom do. A session of 100,000 solves is written
// in milliseconds instead of the tenth of a second that a lookup for each takes.
class SolveDates {
  public:
    explicit SolveDates(const date::time_zone* zone) : zone_(zone) {}
    std::string format(std::int64_t ms);

  private:
    const date::time_zone* zone_;
    std::optional<date::sys_info> info_;
};

}  // namespace tarvolen
