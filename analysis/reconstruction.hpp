#pragma once
// Splits a smart-cube solve into its CFOP steps (cross, four F2L pairs, OLL, PLL) by
// replaying its turns from the scrambled state and watching which goals the cube reaches.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/recognition.hpp"
#include "cube-core/cubie_cube.hpp"
#include "cube-core/move.hpp"

namespace tarvolen {

struct TimedMove;

struct StepKind {
    std::uint8_t code = 0;

    static const StepKind Cross, F2lPair, Oll, Pll;

    // "Cross", "F2L 1" .. "F2L 4" (with the pair number), "OLL", "PLL".
    std::string label(std::uint8_t pair) const;

    friend constexpr bool operator==(StepKind, StepKind) = default;
};
inline constexpr StepKind StepKind::Cross{0}, StepKind::F2lPair{1}, StepKind::Oll{2},
    StepKind::Pll{3};

struct Step {
    Moves moves;                            // the step's turns, merged
    std::optional<std::uint32_t> first_ms;  // ms of its first turn; none without turns
    std::size_t start = 0;                  // index of its first timed move
    std::size_t end = 0;  // one past its last; also the state index where its goal is reached
    std::uint32_t prev_end_ms = 0;  // ms of the turn before the step; 0 at the solve's start
    std::uint32_t end_ms = 0;       // ms of its last turn, or of the last turn before an empty step
    StepKind kind;
    std::uint8_t pair = 0;  // 1..4 for F2L pairs, else 0

    // The pause before the first turn; 0 without turns.
    std::uint32_t recognition_ms() const;
    // From the first to the last turn; 0 without turns.
    std::uint32_t execution_ms() const;
    // Merged moves per second of execution; none when either is 0.
    std::optional<double> turns_per_second() const;

    friend bool operator==(const Step&, const Step&) = default;
};

struct Reconstruction {
    Face cross_face;
    std::vector<Step> steps;     // 1..7 in solve order; seven when the solve is complete
    std::optional<OllCase> oll;  // none without an F2L 4 step
    std::optional<PllCase> pll;  // none without an OLL step

    // None when no face's cross is ever solved.
    static std::optional<Reconstruction> analyse(const CubieCube& start,
                                                 std::span<const TimedMove> moves);

    // The first step of the kind (for F2L pairs, with that pair number), or null.
    const Step* step(StepKind kind, std::uint8_t pair = 0) const;
    // From the end of the cross to the end of F2L; none when either step is missing.
    std::optional<std::uint32_t> f2l_ms() const;

    friend bool operator==(const Reconstruction&, const Reconstruction&) = default;
};

}  // namespace tarvolen
