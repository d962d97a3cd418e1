#pragma once
// Stored solves for the Analysis page's tests: turns at given times, and a real CFOP solve
// (cross on D, four pairs, OLL 45, T perm) cut off after any number of its steps, with the
// turns timed at will.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "cube-core/move.hpp"
#include "cube-core/orientation.hpp"
#include "cube-core/tests/move_text.hpp"
#include "storage/solve_records.hpp"
#include "vorla-ui/ui/ui_event.hpp"

namespace tarvolen::analysis_fixture {

// A primary click on `widget`.
inline vorla::UiEvent click(vorla::WidgetId widget) {
    vorla::UiEvent::Click event;
    event.widget = widget;
    return event;
}

// `turns` at the given times, after `scramble`.
inline StoredSolve timed(std::string_view turns, const std::vector<std::uint32_t>& times,
                         std::string_view scramble = "") {
    std::vector<TimedMove> list;
    const Moves parsed = testing::moves(turns);
    for (std::size_t i = 0; i < parsed.size(); ++i) list.push_back({times.at(i), parsed[i]});
    StoredSolve solve;
    solve.id = 42;
    solve.scramble = testing::moves(scramble);
    solve.moves = PackedTimedMoves(list);
    solve.time_ms = times.empty() ? 0 : times.back();
    return solve;
}

struct Segment {
    std::string_view moves;
};

// Cross, the pairs FL, BL, FR and BR, OLL 45 and the T perm.
inline const std::vector<Segment>& cfop_segments() {
    static const std::vector<Segment> segments{
        {"D' F' R2 L"}, {"U' L' U L"}, {"U L U' L'"}, {"U R U' R'"}, {"U' R' U R"},
        {"F R U R' U' F'"}, {"R U R' U' R' F R2 U' R' U' R U R' F'"}};
    return segments;
}

// When each segment's first turn comes and how far apart its turns are.
struct Timing {
    std::array<std::uint32_t, 7> first{0, 800, 1600, 2400, 3200, 4000, 5000};
    std::array<std::uint32_t, 7> gap{100, 100, 100, 100, 100, 100, 100};
};

// The solve of the first `steps` segments, scrambled so that all seven would solve it, every
// face turned as the cube held in `held` calls it.
inline StoredSolve cfop(std::size_t steps = 7, Timing timing = {},
                        Orientation held = Orientation::identity()) {
    Moves all;
    std::vector<TimedMove> turns;
    for (std::size_t s = 0; s < cfop_segments().size(); ++s) {
        std::uint32_t ms = timing.first[s];
        for (Move move : testing::moves(cfop_segments()[s].moves)) {
            move.face = held.rotate_face(move.face);
            all.push_back(move);
            if (s < steps) turns.push_back({ms, move});
            ms += timing.gap[s];
        }
    }
    StoredSolve solve;
    solve.id = 7;
    for (auto it = all.rbegin(); it != all.rend(); ++it) solve.scramble.push_back(it->inverse());
    solve.moves = PackedTimedMoves(turns);
    solve.time_ms = turns.empty() ? 0 : turns.back().ms;
    solve.source = SolveSource::SmartCube;
    return solve;
}

}  // namespace tarvolen::analysis_fixture
