#pragma once
// Caret geometry over laid-out rows whose runs are in visual order with their embedding
// levels: the x of a byte offset on a row, the stops a caret can take on a row, and the
// stop nearest to a pointer. Positions inside a run are interpolated from its grapheme
// cluster count; only the runs' edges come from shaping.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "vorla-ui/base/point.hpp"
#include "vorla-ui/text/text_buffer.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {

struct TextState;

// A position a caret can take on a row, and where it is drawn.
struct CaretStop {
    float x = 0;
    std::uint64_t offset = 0;
    bool operator==(const CaretStop&) const = default;
};

// x of a caret at byte `offset` of the row's text: 0 on a row without runs, none when the
// offset lies outside every run. On the edge between two runs the caret belongs to the one
// with the lower level, on equal levels to the one that starts there.
std::optional<float> run_caret_x(const text::LayoutRun& row, std::uint64_t offset);

// The stops of a row, ascending by offset: every run's cluster starts and its end, without
// the offsets an earlier row of the same logical line covers (a wrap point belongs to the
// row that ends there). A row without runs has the single stop (0, 0). Runs whose bounds
// are not character boundaries of the row's text are a broken layout.
std::vector<CaretStop> caret_stops(const text::LayoutRun& row,
                                   std::span<const text::LayoutRun> earlier);

// The offset of the stop nearest to x, starting from `start`; of two at the same distance
// the one with the greater x.
std::uint64_t nearest_stop(std::span<const CaretStop> stops, CaretStop start, float x);

// Where a caret at byte `offset` of logical line `line` stands: (x, row top) on the first row
// of that line that places it, (fallback x, row top) on a row without runs. `rows` start at
// the line's first row; the first row of another line ends the search with none.
std::optional<Point> row_caret_point(std::span<const text::LayoutRun> rows, std::uint64_t line,
                                     std::uint64_t offset, float fallback_x);

// x of `offset` in the first logical line of a single-line text's cached layout: 0 without
// one; when no row of line 0 places it, the end of the first row's text.
float caret_x_in_lines(const TextState& texts, WidgetId id, std::uint64_t offset);

}  // namespace vorla
