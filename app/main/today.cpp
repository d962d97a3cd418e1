/*
 * Works out a calendar date from an override text or a clock reading. The override goes through
 * the strict parser first; when it is absent or refused, the time point is cut to whole seconds,
 * moved into the system's zone if there is one, and floored to a day. today_from takes both inputs
 * as arguments, so a given day can be tried without touching the environment variable or the
 * clock.
 */
#include "app/main/today.hpp"

#include <cstdlib>
#include <sstream>
#include <string>

#include <date/date.h>
#include <date/tz.h>

#include "app/statistics/solve_date.hpp"
#include "vorla-ui/base/invariant.hpp"

namespace tarvolen {
namespace {

// For dates off the clock only: a date that vorla::Date refuses breaks an invariant here, while
// parse_iso_date passes the refusal on as none.
vorla::Date from_civil(const date::year_month_day& day) {
    const auto date = vorla::Date::from_parts(static_cast<int>(day.year()),
                                              static_cast<std::uint8_t>(unsigned(day.month())),
                                              static_cast<std::uint8_t>(unsigned(day.day())));
    vorla::ensure(date.has_value(), "system time is valid");
    return *date;
}

bool valid_utf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the length: 0xC3 >> 5 is 0x6, so two bytes. A
        // continuation byte in lead position, such as 0x80, gets 0 and is refused.
        std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3
                                                               : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

}  // namespace

std::optional<vorla::Date> parse_iso_date(std::string_view text) {
    if (text.empty() || !valid_utf8(text)) return std::nullopt;
    std::istringstream in{std::string(text)};
    date::year_month_day day{};
    in >> date::parse("%F", day);
    // The whole text must be the date, so 2024-03-09x is refused, as is 2023-02-29, a day the
    // calendar lacks. fail() is asked before peek(), which can set the fail bit itself on a stream
    // already at its end.
    if (in.fail() || !day.ok() || in.peek() != std::char_traits<char>::eof()) return std::nullopt;
    return vorla::Date::from_parts(static_cast<int>(day.year()),
                                   static_cast<std::uint8_t>(unsigned(day.month())),
                                   static_cast<std::uint8_t>(unsigned(day.day())));
}

vorla::Date today_from(const char* override_text, std::chrono::system_clock::time_point now) {
    if (override_text != nullptr)
        if (auto day = parse_iso_date(override_text)) return *day;
    const auto seconds = std::chrono::floor<std::chrono::seconds>(now);
    if (const date::time_zone* zone = system_zone()) {
        const auto local = zone->to_local(seconds);
        // Floors the local time, not the UTC one: 23:30 UTC is already the next day in a zone one
        // hour ahead.
        return from_civil(date::year_month_day{date::floor<date::days>(local)});
    }
    return from_civil(date::year_month_day{date::floor<date::days>(seconds)});
}

vorla::Date today() {
    return today_from(std::getenv("TARVOLEN_TODAY"), std::chrono::system_clock::now());
}

}  // namespace tarvolen
