#pragma once
// For the import benchmarks: a csTimer export of one session of `solves` solves in the real
// layout (7 to 20 s, a DNF in fifty and a +2 in thirty, a 20-turn scramble each), and the
// database a user has before the import.

#include <fmt/format.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

#include "cube-core/move.hpp"
#include "storage/store.hpp"

namespace tarvolen::benchmarks {

inline std::string make_export(std::size_t solves) {
    std::mt19937 rng(11);
    std::string text = "{\"session1\":[";
    for (std::size_t i = 0; i < solves; ++i) {
        Moves moves;
        for (int m = 0; m < 20; ++m)
            moves.push_back(Move{TurnAmount{std::uint8_t(rng() % 3)}, Face{std::uint8_t(m % 2 * 3 + rng() % 3)}});
        const int penalty = rng() % 50 == 0 ? -1 : rng() % 30 == 0 ? 2000 : 0;
        text += fmt::format("{}[[{},{}],\"{}\",\"\",{}]", i ? "," : "", penalty, 7000 + rng() % 13000,
                            format_moves(moves), 1'500'000'000 + i * 37);
    }
    text += "],\"properties\":{\"sessionData\":\"{\\\"1\\\":{\\\"name\\\":\\\"Main\\\",\\\"opt\\\":{},\\\"rank\\\":1}}\"}}";
    return text;
}

// A new database at `path` holding one session of 20 keyboard solves.
inline void write_usual_database(const std::string& path) {
    Store store = Store::open(path).value();
    const std::int64_t session = store.create_session("Session 1", 0).value();
    for (int i = 0; i < 20; ++i) {
        NewSolve solve;
        solve.scramble = parse_moves("R U F2").value();
        solve.ended_at = 1'800'000'000'000 + i;
        solve.time_ms = 9000 + static_cast<std::uint32_t>(i);
        (void)store.add_solve(session, solve).value();
    }
}

}  // namespace tarvolen::benchmarks
