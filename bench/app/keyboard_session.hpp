#pragma once
// A data folder whose tarvolen.db holds one session, "Session 1", of `count` keyboard solves
// with a 20-turn scramble each, 20 s apart, a DNF in fifty; the first 1,000 take 0.4 to 0.6 s
// and the rest 7 to 20 s, so that the bests of every kind lie below a solve of about a second
// and a benchmark's own stop sets no record and starts no celebration, as most stops do not.
// Made once per process and size, named after the process so that two runs at once never
// remove each other's, and removed at its exit.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "bench/app/program_tools.hpp"
#include "bench/app/solve_rows.hpp"
#include "cube-core/move.hpp"
#include "storage/store.hpp"

namespace tarvolen::benchmarks {

inline const std::filesystem::path& keyboard_session_folder(std::int64_t count) {
    static std::map<std::int64_t, Folder> made;
    auto [at, added] = made.try_emplace(count);
    if (!added) return at->second.path;
    at->second.path =
        std::filesystem::temp_directory_path() /
        ("tarvolen-session-" + std::to_string(getpid()) + "-" + std::to_string(count));
    const std::filesystem::path& data = at->second.path;
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data / "tarvolen");
    const std::string path = (data / "tarvolen" / "tarvolen.db").string();
    std::int64_t session = 0;
    {
        Store store = Store::open(path).value();
        session = store.create_session("Session 1", 0).value();
    }
    SolveRows rows(path, "keyboard");
    std::mt19937 rng(3);
    for (std::int64_t i = 0; i < count; ++i) {
        Moves scramble;
        for (int m = 0; m < 20; ++m)
            scramble.push_back(
                Move{TurnAmount{std::uint8_t(rng() % 3)}, Face{std::uint8_t(rng() % 6)}});
        const auto time_ms = i < 1000 ? static_cast<std::int64_t>(400 + rng() % 200)
                                      : static_cast<std::int64_t>(7000 + rng() % 13000);
        rows.add(session, 1'700'000'000'000 + i * 20'000, format_moves(scramble), time_ms,
                 std::int64_t{rng() % 50 == 0 ? -1 : 0});
    }
    return data;
}

}  // namespace tarvolen::benchmarks
