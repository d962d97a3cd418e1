/*
 * Turns the build settings into a birthday and composes the texts of the greeting cards. The
 * settings are plain text, so built_birthday parses them and answers none when the day or the year
 * cannot be read. The composing functions only join strings: their caller supplies the age and,
 * for a solve, the time already formatted.
 */
#include "app/main/greeting.hpp"

#include <charconv>

#include "app/main/greeting_build_settings.hpp"

namespace tarvolen {
namespace {

// Accepts the text only when from_chars reads it to its end: "07" gives 7, while "7a", " 7" and an
// empty text give none, as does a number too large for the type.
template <typename Number>
std::optional<Number> whole_number(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<Birthday> built_birthday() {
    const std::string_view day = build_settings::birthday;
    // Two digits, a separator, two digits: "03-14" gives month 3 and day 14, and the character
    // between them is not looked at. The fixed length also keeps both substr calls in range.
    if (day.size() != 5) return std::nullopt;
    const auto month = whole_number<unsigned>(day.substr(0, 2));
    const auto day_of_month = whole_number<unsigned>(day.substr(3, 2));
    const auto year = whole_number<std::int32_t>(build_settings::birth_year);
    if (!month || !day_of_month || !year || *month < 1 || *month > 12 || *day_of_month < 1 ||
        *day_of_month > 31)
        return std::nullopt;
    return Birthday{static_cast<std::uint8_t>(*month),
                    static_cast<std::uint8_t>(*day_of_month),
                    *year,
                    build_settings::greeting_title,
                    build_settings::greeting_dedication,
                    build_settings::greeting_button,
                    build_settings::greeting_signature};
}

Greeting birthday_greeting(std::int32_t age, std::string_view time_text,
                           std::string_view signature) {
    Greeting greeting;
    greeting.title.append(time_text).append(": your first solve at ").append(std::to_string(age));
    greeting.body.append("Still faster than me. Happy birthday!\n\n").append(signature);
    greeting.button = "On to the next one";
    return greeting;
}

Greeting birthday_greeting(std::int32_t age, std::string_view time_text) {
    return birthday_greeting(age, time_text, build_settings::greeting_signature);
}

Greeting start_greeting(const Birthday& birthday, std::int32_t age) {
    Greeting greeting;
    greeting.title = birthday.title;
    greeting.body.append(std::to_string(age));
    // The space belongs to the dedication: without one the line is the bare age, such as "30".
    if (!birthday.dedication.empty()) greeting.body.append(" ").append(birthday.dedication);
    if (!birthday.signature.empty()) greeting.body.append("\n\n").append(birthday.signature);
    greeting.button = birthday.button;
    return greeting;
}

}  // namespace tarvolen
