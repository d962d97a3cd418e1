/*
 * Checks which day the program takes as today and what the two birthday greetings say. An ISO date
 * given as text replaces the clock's day, and a text that is no real date leaves the clock's day
 * in place. The greeting tests pass fixed ages and dates, so they do not depend on the clock.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "app/main/greeting.hpp"
#include "app/main/today.hpp"

namespace tarvolen {
namespace {

using vorla::Date;

TEST(Today, AnIsoDateOverridesTheClockAndAnythingElseIsIgnored) {
    // 2001-05-06 12:00 UTC: no zone on earth is a day away from it at midday.
    const auto noon = std::chrono::sys_days{std::chrono::year{2001} / 5 / 6} + std::chrono::hours(12);
    struct Case {
        const char* value;
        Date expected;
    };
    // Asked for without a text, the clock's day becomes the expected value of the refused texts
    // below, so the table holds in whatever zone the test runs.
    const Date local = today_from(nullptr, noon);
    EXPECT_EQ(local.year, 2001);
    EXPECT_EQ(local.month, 5);
    // At UTC+14, for example, noon UTC on the 6th is already 02:00 on the 7th.
    EXPECT_TRUE(local.day == 6 || local.day == 5 || local.day == 7);
    // 2024 is a leap year and 2023 is not, so 29 February is taken in one and refused in the
    // other.
    const Case cases[] = {
        {"2024-03-09", Date{2024, 3, 9}},
        {"2024-02-29", Date{2024, 2, 29}},
        {"", local},
        {"2024-13-01", local},
        {"2023-02-29", local},
        {"soon", local},
        {"2024-03-09x", local},
        {"\xff\xfe", local},
    };
    for (const Case& c : cases) {
        const Date day = today_from(c.value, noon);
        EXPECT_EQ(day.year, c.expected.year) << c.value;
        EXPECT_EQ(day.month, c.expected.month) << c.value;
        EXPECT_EQ(day.day, c.expected.day) << c.value;
    }
}

TEST(Greeting, TheSolveGreetingNamesTheTimeAndTheAge) {
    const Greeting greeting = birthday_greeting(30, "12.34", "— the author");
    EXPECT_EQ(greeting.title, "12.34: your first solve at 30");
    EXPECT_EQ(greeting.body, "Still faster than me. Happy birthday!\n\n— the author");
    EXPECT_EQ(greeting.button, "On to the next one");
}

TEST(Greeting, TheStartGreetingFollowsTheYearGiven) {
    const Birthday birthday{3, 9, 1990, "Happy birthday!", "years of turning.", "Thanks!", "— us"};
    EXPECT_TRUE(birthday.falls_on(Date{2031, 3, 9}));
    EXPECT_FALSE(birthday.falls_on(Date{2031, 3, 10}));
    // Day and month swapped: 3 September must not pass for 9 March.
    EXPECT_FALSE(birthday.falls_on(Date{2031, 9, 3}));
    // 2031 - 1990 gives the 41 that the body puts before "years of turning."
    const Greeting greeting = start_greeting(birthday, birthday.age_on(Date{2031, 3, 9}));
    EXPECT_EQ(greeting.title, "Happy birthday!");
    EXPECT_EQ(greeting.body, "41 years of turning.\n\n— us");
    EXPECT_EQ(greeting.button, "Thanks!");
}

}  // namespace
}  // namespace tarvolen
