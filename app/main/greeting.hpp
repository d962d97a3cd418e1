#pragma once
// The birthday greeting: the card the app state holds while it is shown over the page, and
// the birthday it is shown on. The birthday, its texts and the signature are build settings
// of a personal kind, empty by default; a build without them greets nobody. Tests pass a
// Birthday of their own.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vorla-ui/date/date.hpp"

namespace tarvolen {

struct Greeting {
    std::string title;
    std::string body;
    std::string_view button;

    bool operator==(const Greeting&) const = default;
};

struct Birthday {
    std::uint8_t month = 1;
    std::uint8_t day = 1;
    std::int32_t birth_year = 0;
    std::string_view title;       // of the start greeting
    std::string_view dedication;  // follows the age in the start greeting's body
    std::string_view button;      // of the start greeting
    std::string_view signature;   // ends both greetings

    bool falls_on(const vorla::Date& date) const { return date.month == month && date.day == day; }
    std::int32_t age_on(const vorla::Date& date) const { return date.year - birth_year; }
};

// The birthday of the build settings; none in a build without greetings.
std::optional<Birthday> built_birthday();

// The greeting of the first solve saved on the birthday: its time text and the age.
Greeting birthday_greeting(std::int32_t age, std::string_view time_text,
                           std::string_view signature);
// The same with the build's signature.
Greeting birthday_greeting(std::int32_t age, std::string_view time_text);

// The greeting of a start on the birthday: the age, then the dedication.
Greeting start_greeting(const Birthday& birthday, std::int32_t age);

}  // namespace tarvolen
