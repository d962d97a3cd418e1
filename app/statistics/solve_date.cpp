#include "app/statistics/solve_date.hpp"

#include <chrono>
#include <exception>

#include <date/tz.h>
#include <fmt/format.h>

namespace tarvolen {
namespace {

// The instants the calendar represents: years -9999 to 9999 in any zone.
constexpr std::int64_t earliest_ms = -377'705'023'201'000;
constexpr std::int64_t latest_ms = 253'402'207'200'000;

}  // namespace

std::string format_solve_date(std::int64_t ms, const date::time_zone* zone) {
    if (ms < earliest_ms || ms > latest_ms) {
        return fmt::format("bad time: {} ms lies outside the calendar's years -9999 to 9999", ms);
    }
    try {
        const std::chrono::sys_time<std::chrono::milliseconds> instant{std::chrono::milliseconds{ms}};
        const auto seconds = std::chrono::floor<std::chrono::seconds>(instant);
        if (!zone) return date::format("%Y-%m-%d %H:%M", seconds);
        return date::format("%Y-%m-%d %H:%M", date::make_zoned(zone, seconds));
    } catch (const std::exception& error) {
        return std::string("bad time: ") + error.what();
    }
}

const date::time_zone* find_zone(ZoneLookup lookup) {
    try {
        return lookup();
    } catch (const std::exception&) {
        return nullptr;
    }
}

const date::time_zone* system_zone() {
    static const date::time_zone* const zone = find_zone([] { return date::current_zone(); });
    return zone;
}

}  // namespace tarvolen
