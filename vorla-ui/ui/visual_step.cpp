/*
 * Finds the caret's next position by comparing x coordinates, not text offsets. It sorts the rows
 * into the cursor's paragraph and its two neighbours, finds the row that shows the cursor, and
 * looks there for the nearest stop in the direction of travel. Only when that row has none does it
 * go to an adjacent row, entering at its logical start or end. Rows must be in ascending line
 * order.
 */
#include "vorla-ui/ui/visual_step.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "vorla-ui/ui/bidi.hpp"

namespace vorla {

std::optional<LinePosition> visual_caret_step(std::span<const text::LayoutRun> rows,
                                              LinePosition cursor, bool rightwards) {
    // The rows of the nearest paragraph before the cursor's, of the cursor's, and of the
    // first one after it.
    std::size_t before_first = 0, before_end = 0;
    std::size_t own_first = rows.size(), own_end = rows.size();
    std::size_t after_first = rows.size(), after_end = rows.size();
    {
        std::size_t i = 0;
        while (i < rows.size() && rows[i].line_i < cursor.line) {
            std::size_t j = i;
            while (j < rows.size() && rows[j].line_i == rows[i].line_i) ++j;
            before_first = i;
            before_end = j;
            i = j;
        }
        if (i < rows.size() && rows[i].line_i == cursor.line) {
            own_first = i;
            while (i < rows.size() && rows[i].line_i == cursor.line) ++i;
            own_end = i;
        }
        if (i < rows.size()) {
            after_first = i;
            std::size_t j = i;
            while (j < rows.size() && rows[j].line_i == rows[i].line_i) ++j;
            after_end = j;
        }
    }
    if (own_first == own_end) return std::nullopt;

    std::size_t at = own_end;
    float x = 0;
    // The first row that can place the column wins if more than one could.
    for (std::size_t i = own_first; i < own_end; ++i) {
        if (std::optional<float> found = run_caret_x(rows[i], cursor.column)) {
            at = i;
            x = *found;
            break;
        }
    }
    if (at == own_end) return std::nullopt;

    const std::vector<CaretStop> stops =
        caret_stops(rows[at], rows.subspan(own_first, at - own_first));
    std::optional<float> target;
    for (const CaretStop& s : stops) {
        // Stops within 0.5 of the caret count as the same place. From x 10 rightwards, stops at
        // 10.3, 18 and 26 give the target 18.
        const bool beyond = rightwards ? s.x > x + 0.5f : s.x < x - 0.5f;
        if (beyond && (!target || (rightwards ? s.x < *target : s.x > *target))) target = s.x;
    }
    if (target) {
        const CaretStop* best = nullptr;
        std::uint64_t best_distance = 0;
        for (const CaretStop& s : stops) {
            const bool beyond = rightwards ? s.x > x + 0.5f : s.x < x - 0.5f;
            // Several offsets can share the target x, as where runs of opposite direction meet;
            // the one nearest the cursor's offset wins. The stop that set the target passes this
            // test, so best is never null below.
            if (!beyond || std::abs(s.x - *target) > 0.5f) continue;
            const std::uint64_t distance =
                s.offset > cursor.column ? s.offset - cursor.column : cursor.column - s.offset;
            if (best == nullptr || distance < best_distance) {
                best = &s;
                best_distance = distance;
            }
        }
        return LinePosition{cursor.line, best->offset};
    }

    // In a right-to-left paragraph a step right leads back to the previous row.
    const bool onwards = rightwards != rows[at].rtl;
    std::size_t next = rows.size();
    if (onwards) {
        if (at + 1 < own_end) next = at + 1;
        else if (after_first < after_end) next = after_first;
    } else {
        if (at > own_first) next = at - 1;
        else if (before_first < before_end) next = before_end - 1;
    }
    if (next == rows.size()) return std::nullopt;
    // caret_stops also takes the earlier rows of the landing row's own paragraph, so that
    // paragraph's first row is needed.
    const std::size_t next_first = next >= own_first && next < own_end ? own_first
                                   : next >= after_first              ? after_first
                                                                      : before_first;
    const std::vector<CaretStop> landing =
        caret_stops(rows[next], rows.subspan(next_first, next - next_first));
    if (landing.empty()) return std::nullopt;
    // Stops are in ascending offset order: the logical start first, the logical end last.
    return LinePosition{rows[next].line_i, onwards ? landing.front().offset : landing.back().offset};
}

}  // namespace vorla
