#pragma once
// The steps table's content as plain data: what the card says, its columns and one row of
// texts per CFOP step. The card shows the steps on a vorla Table made afresh from this on
// every build, so the table keeps no state of its own: the replay position alone decides
// which step is selected, and nothing the user does to the table outlives the build.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/reconstruction.hpp"
#include "vorla-ui/palette.hpp"
#include "vorla-ui/widgets/table.hpp"
#include "vorla-ui/widgets/vec_model.hpp"

namespace tarvolen {

struct Replay;

struct StepsColumn {
    std::string_view header;
    float width;  // of the cell, logical px
};

// Step, time, look, turn, moves, TPS.
inline constexpr std::array<StepsColumn, 6> steps_columns{{
    {"", 86}, {"Time", 62}, {"Look", 62}, {"Turn", 62}, {"Moves", 56}, {"TPS", 50}}};
// Between two cells of a row; a table column is its cell and this gap.
inline constexpr float steps_cell_gap = 6;
// A line of body text and 4 px above and below it.
inline constexpr float steps_row_height = 28;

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

// One model row per step, keyed by its place in solve order; a step without TPS has an
// empty TPS cell.
std::vector<vorla::ModelRow> steps_model_rows(const StepsTable& content);
// The steps as a table: the six columns, unstriped, the current step selected.
vorla::Table steps_grid(const StepsTable& content);
// Builds `grid` (made by steps_grid from `content`) under `parent` in the card's looks:
// headers in the muted text colour, each step's name after its kind's dot, the current step
// on the highlight colour.
vorla::TableWidgets build_steps_grid(vorla::Ui& ui, vorla::WidgetId parent,
                                     const vorla::Table& grid, const StepsTable& content);

}  // namespace tarvolen
