/*
 * Writes instants as dates with minutes in a time zone, one at a time through the date library or
 * in runs through SolveDates, which keeps the last zone offset and does the arithmetic itself.
 * Both apply the same limits, and SolveDates hands the cases it does not write to
 * format_solve_date. A failed zone lookup becomes a FoundZone without a zone, which the formatters
 * take as UTC.
 */
#include "app/statistics/solve_date.hpp"

#include <chrono>
#include <exception>

#include <date/tz.h>
#include <fmt/format.h>

namespace tarvolen {
namespace {

// The instants the calendar represents: years -9999 to 9999 in any zone.
constexpr std::int64_t earliest_ms = -377'705'023'201'000;
// This lies 26 hours before the end of year 9999 in UTC, so a zone ahead of UTC does not carry the
// local date into year 10000.
constexpr std::int64_t latest_ms = 253'402'207'200'000;

}  // namespace

std::string format_solve_date(std::int64_t ms, const date::time_zone* zone) {
    if (ms < earliest_ms || ms > latest_ms) {
        return fmt::format("bad time: {} ms lies outside the calendar's years -9999 to 9999", ms);
    }
    try {
        const std::chrono::sys_time<std::chrono::milliseconds> instant{std::chrono::milliseconds{ms}};
        // Floor, not truncation, keeps instants before 1970 on the right side: -1 ms falls in
        // 1969-12-31 23:59, not 1970-01-01 00:00.
        const auto seconds = std::chrono::floor<std::chrono::seconds>(instant);
        if (!zone) return date::format("%Y-%m-%d %H:%M", seconds);
        return date::format("%Y-%m-%d %H:%M", date::make_zoned(zone, seconds));
    } catch (const std::exception& error) {
        return std::string("bad time: ") + error.what();
    }
}

FoundZone find_zone(ZoneLookup lookup) {
    try {
        return FoundZone{lookup(), std::nullopt};
    } catch (const std::exception& error) {
        return FoundZone{nullptr, std::string(error.what())};
    }
}

const FoundZone& system_zone_lookup() {
    // Initialised on the first call, once even across threads. A failure is kept as well, so the
    // lookup is not tried again.
    static const FoundZone found = find_zone([] { return date::current_zone(); });
    return found;
}

std::string SolveDates::format(std::int64_t ms) {
    using namespace std::chrono;
    if (ms < earliest_ms || ms > latest_ms) return format_solve_date(ms, zone_);
    const auto instant = floor<std::chrono::seconds>(sys_time<milliseconds>{milliseconds{ms}});
    if (!zone_) return format_solve_date(ms, nullptr);
    // The span includes begin but not end, so an instant exactly at a change of offset looks up
    // the new one.
    if (!info_ || instant < info_->begin || instant >= info_->end) {
        try {
            info_ = zone_->get_info(instant);
        } catch (const std::exception&) {
            info_.reset();
            return format_solve_date(ms, zone_);
        }
    }
    // Adding the offset makes the day and minute arithmetic below local: 23:30 UTC at +1 hour
    // becomes 00:30 on the next day.
    const auto local = instant + info_->offset;
    const auto day = floor<days>(local);
    const date::year_month_day civil{day};
    // Years before 0 keep the calendar library's own writing.
    if (static_cast<int>(civil.year()) < 0) return format_solve_date(ms, zone_);
    // Minutes since local midnight, split by 60 below: 125 is written as 02:05.
    const auto minutes_of_day = duration_cast<minutes>(local - day).count();
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}", static_cast<int>(civil.year()),
                       static_cast<unsigned>(civil.month()), static_cast<unsigned>(civil.day()),
                       minutes_of_day / 60, minutes_of_day % 60);
}

}  // namespace tarvolen
