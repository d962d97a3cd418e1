#pragma once
// The steps table's content as plain data: what the card says, its columns and one row of
// texts per CFOP step. The card builds from this; a table widget can take the same rows.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/reconstruction.hpp"
#include "vorla-ui/palette.hpp"

namespace tarvolen {

struct Replay;

struct StepsColumn {
    std::string_view header;
    float width;  // logical px
};

// Step, time, look, turn, moves, TPS.
inline constexpr std::array<StepsColumn, 6> steps_columns{{
    {"", 86}, {"Time", 62}, {"Look", 62}, {"Turn", 62}, {"Moves", 56}, {"TPS", 50}}};

struct StepsRow {
    StepKind kind;
    std::string label;  // "Cross", "F2L 1", ...
    std::string time, look, turn, moves;
    std::optional<std::string> tps;  // none without turns or execution time
    std::string notation;            // the merged moves; empty without
    bool current = false;            // the replay position is in this step

    friend bool operator==(const StepsRow&, const StepsRow&) = default;
};

struct StepsTable {
    std::vector<StepsRow> rows;
    std::optional<std::string> f2l;  // "F2L together 3.20" with the cross and fourth pair
    bool unfinished = false;         // fewer or more than the seven steps of a solved cube
};

// The one line the card shows instead of a table; none when there is a table.
std::optional<std::string_view> steps_note(const Replay& replay);
// The table of a replay with a reconstruction; empty without one.
StepsTable steps_table_of(const Replay& replay);

}  // namespace tarvolen
