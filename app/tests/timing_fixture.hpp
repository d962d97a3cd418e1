#pragma once
// A Timer page over a database in a temporary folder, with a wall clock the test sets, a
// numbered series of scrambles and a solver that must not be asked (guides start from the
// solved cube, which needs none).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/timing/timing_page.hpp"
#include "cube-core/tests/move_text.hpp"
#include "session/tests/fake_solver.hpp"
#include "storage/tests/temp_db.hpp"

namespace tarvolen::testing {

using namespace std::chrono_literals;

inline const KeyTimer& key_timer(const TimingPage& page) {
    return std::get<KeyTimer>(page.phase());
}

// The n-th scramble of the series, from 0: two moves each, no two alike.
inline Moves numbered_scramble(int n) {
    static constexpr std::string_view series[] = {"R U", "F D", "L B", "R2 U'", "F' D2",
                                                  "L2 B'", "U R", "D F"};
    return moves(series[n % std::size(series)]);
}

struct TimingFixture : ::testing::Test {
    TempDb db;
    FakeSolver solver{"Error 1: not expected"};
    std::chrono::system_clock::time_point wall = std::chrono::system_clock::time_point{} + 1'700'000'000s;
    int scrambles_made = 0;
    const Instant t0 = Instant{} + 1000s;

    TimingSources sources() {
        return TimingSources{[this] { return wall; },
                             [this] { return numbered_scramble(scrambles_made++); }, &solver,
                             [] { return Instant{} + 1000s; }};
    }

    TimingPage open() {
        auto page = TimingPage::open(db.path(), sources());
        if (!page) ADD_FAILURE() << page.error().format();
        return std::move(page.value());
    }

    std::int64_t wall_ms() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(wall.time_since_epoch()).count();
    }
};

// A session with solves of the given times, none of them penalised, straight into the store.
inline std::int64_t add_session(Store& store, std::string_view name,
                                std::initializer_list<std::uint32_t> times_ms) {
    const std::int64_t id = store.create_session(name, 1).value();
    std::int64_t ended_at = 1;
    for (std::uint32_t ms : times_ms) {
        NewSolve solve;
        solve.time_ms = ms;
        solve.ended_at = ended_at++;
        store.add_solve(id, solve).value();
    }
    return id;
}

}  // namespace tarvolen::testing
