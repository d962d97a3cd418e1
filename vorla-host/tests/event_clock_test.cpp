/*
 * Checks how optional 32-bit millisecond timestamps of window system events become steady-clock
 * instants. A clock carries what it learned from one event to the next, so the steps of a case run
 * in order through one clock, and a new case starts with a fresh one. The result is expected
 * neither to lie after the reading nor to go back behind an instant already given.
 */
#include "vorla-host/event_clock.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorla {
namespace {

// A steady-clock instant at `ms` whole milliseconds.
Instant at_ms(std::int64_t ms) { return Instant(std::chrono::milliseconds(ms)); }

// One event: its system time (none: the system gave none), when it was read, and the instant
// expected; all in milliseconds.
struct Step {
    std::optional<std::uint32_t> system_ms;
    std::int64_t read_ms;
    std::int64_t expected_ms;
};

struct Case {
    std::string name;
    std::vector<Step> steps;
};

// 5'000'000'000 ms on the steady clock is 705'032'704 on a 32-bit millisecond clock.
constexpr std::int64_t base = 5'000'000'000;
constexpr std::uint32_t low = 705'032'704;

TEST(EventClock, MapsSystemTimesAndFallsBackToTheReadingWhenTheyCannotBeTrusted) {
    // In the case of another clock, 1000 read at base + 30 sets the offset, so 1500 becomes base +
    // 530. 2000 would become base + 1030, but it was read at base + 1010, so the offset drops by
    // 20 and 2500 becomes base + 1510.
    const std::vector<Case> cases = {
        {"the steady clock's own time, read late, keeps its instant",
         {{low, base + 40, base}, {low + 1234, base + 1300, base + 1234}}},
        {"the 32-bit clock wrapping between two events",
         {{0xFFFF'FFFEu, 4'294'967'296 + 3, 4'294'967'296 - 2}, {5u, 4'294'967'296 + 9, 4'294'967'296 + 5}}},
        {"another clock keeps the differences, and an early reading lowers its offset",
         {{1000, base + 30, base + 30}, {1500, base + 545, base + 530}, {2000, base + 1010, base + 1010},
          {2500, base + 1700, base + 1510}}},
        {"no system time: the reading", {{std::nullopt, base + 7, base + 7}}},
        {"a time running backwards: the reading, never before the last instant",
         {{low + 100, base + 120, base + 100}, {low + 50, base + 130, base + 130}, {low + 110, base + 140, base + 130}}},
        {"a time far before its reading: the reading", {{low, base, base}, {low + 5, base + 60'000, base + 60'000}}},
        {"a reading handed out first holds back a stamped event that happened before it",
         {{std::nullopt, base + 50, base + 50}, {low + 20, base + 55, base + 50}, {low + 70, base + 80, base + 70}}},
    };
    for (const Case& c : cases) {
        EventClock clock;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            EXPECT_EQ(clock.instant(step.system_ms, at_ms(step.read_ms)), at_ms(step.expected_ms))
                << c.name << ", event " << i;
        }
    }
}

TEST(EventClock, AReadingBetweenWholeMillisecondsKeepsTheEventBeforeIt) {
    EventClock clock;
    // The reading is 3.7 ms after base. The stamped event must land on base exactly, without the
    // fraction of the reading, while an event with no stamp keeps the reading to the microsecond.
    const Instant read = at_ms(base + 3) + std::chrono::microseconds(700);
    EXPECT_EQ(clock.instant(low, read), at_ms(base));
    EXPECT_EQ(clock.instant(std::nullopt, read), read);
}

}  // namespace
}  // namespace vorla
