#pragma once
// The day the program runs on, read once at start: TARVOLEN_TODAY when it holds an ISO 8601
// date (2024-03-09), else the civil date of the system clock in the system's time zone, UTC
// when that zone cannot be found. A value that is no date is ignored without a word.

#include <chrono>
#include <optional>
#include <string_view>

#include "vorla-ui/date/date.hpp"

namespace tarvolen {

// The date in `text` as year-month-day; none for anything else.
std::optional<vorla::Date> parse_iso_date(std::string_view text);

// The override when it is a date, else the date of `now` in the system's zone.
vorla::Date today_from(const char* override_text, std::chrono::system_clock::time_point now);

// today_from with TARVOLEN_TODAY and the system clock.
vorla::Date today();

}  // namespace tarvolen
