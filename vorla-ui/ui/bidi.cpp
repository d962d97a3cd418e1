/*
 * Converts between byte offsets in a laid-out row and caret x positions where left-to-right and
 * right-to-left runs may mix. run_caret_x places one offset; caret_stops lists a row's stops,
 * using run_caret_x at run edges, and nearest_stop picks from such a list the offset closest to an
 * x. row_caret_point and caret_x_in_lines try row after row until run_caret_x finds the offset. An
 * odd run level means right to left, so that run's logical start is its right edge.
 */
#include "vorla-ui/ui/bidi.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/text/utf8.hpp"
#include "vorla-ui/ui/text_state.hpp"
#include "vorla-ui/ui/text_util.hpp"

namespace vorla {

namespace {

// The logical start edge of a run, and its logical end edge.
float start_edge(const text::VisualRun& run) {
    // A run at x 10 with width 30 starts at 10 on an even level and at 40 on an odd one.
    return (run.level & 1) == 0 ? run.x : run.x + run.width;
}
float end_edge(const text::VisualRun& run) {
    return (run.level & 1) == 0 ? run.x + run.width : run.x;
}

}  // namespace

std::optional<float> run_caret_x(const text::LayoutRun& row, std::uint64_t offset) {
    if (row.runs.empty()) return 0.0f;
    for (const text::VisualRun& run : row.runs) {
        // Both comparisons are strict, because an offset on an edge may belong to two runs and is
        // decided further down.
        if (run.start < offset && offset < run.end) {
            const std::uint64_t end = std::min<std::uint64_t>(run.end, row.text.size());
            const std::uint64_t start = std::min<std::uint64_t>(run.start, end);
            const std::string_view piece = row.text.substr(start, end - start);
            std::size_t clusters = 0;
            std::size_t before = 0;
            for_each_grapheme_start(piece, [&](std::uint64_t at) {
                ++clusters;
                if (start + at < offset) ++before;
            });
            // Each grapheme cluster gets an equal share of the width. In a run 40 wide with four
            // one-byte clusters, the offset one byte in lies 10 from the logical start: x + 10
            // left to right, x + 30 right to left. An offset inside a cluster counts that cluster
            // as passed.
            const float d = run.width * static_cast<float>(before) /
                            static_cast<float>(std::max<std::size_t>(clusters, 1));
            return (run.level & 1) == 0 ? run.x + d : run.x + run.width - d;
        }
    }
    const text::VisualRun* ends = nullptr;
    const text::VisualRun* starts = nullptr;
    for (const text::VisualRun& run : row.runs) {
        if (ends == nullptr && run.end == offset) ends = &run;
        if (starts == nullptr && run.start == offset) starts = &run;
    }
    // Where two runs meet, the one with the lower level places the caret, and on equal levels the
    // one that starts. If a level 0 run over x 0 to 50 ends where a level 1 run over 50 to 80
    // starts, the caret stands at 50, not at 80.
    if (ends != nullptr && starts != nullptr)
        return ends->level >= starts->level ? start_edge(*starts) : end_edge(*ends);
    if (ends != nullptr) return end_edge(*ends);
    if (starts != nullptr) return start_edge(*starts);
    // No run holds the offset; callers use this to go on to another row.
    return std::nullopt;
}

std::vector<CaretStop> caret_stops(const text::LayoutRun& row,
                                   std::span<const text::LayoutRun> earlier) {
    if (row.runs.empty()) return {CaretStop{0, 0}};
    // Inside a run x follows from the cluster's index, so only the edges between runs go
    // through run_caret_x.
    struct Candidate {
        std::uint64_t offset;
        float x;
        bool edge;
    };
    std::vector<Candidate> candidates;
    for (const text::VisualRun& run : row.runs) {
        const std::uint64_t length = row.text.size();
        // Checked before the text is cut, since a piece that began or ended inside a character
        // could not be split into clusters properly.
        if (!(run.start <= run.end && run.end <= length && text::is_char_boundary(row.text, run.start) &&
              text::is_char_boundary(row.text, run.end)))
            broken_invariant(fmt::format(
                "caret_stops: {}..{} is not a range of characters in {} bytes", run.start,
                run.end, length));
        const std::string_view piece = row.text.substr(run.start, run.end - run.start);
        std::size_t clusters = 0;
        for_each_grapheme_start(piece, [&](std::uint64_t) { ++clusters; });
        const float share = run.width / static_cast<float>(std::max<std::size_t>(clusters, 1));
        std::size_t k = 0;
        for_each_grapheme_start(piece, [&](std::uint64_t at) {
            const float d = share * static_cast<float>(k++);
            candidates.push_back({run.start + at,
                                  (run.level & 1) == 0 ? run.x + d : run.x + run.width - d, at == 0});
        });
        // The x here is a placeholder; the edge flag makes the final loop ask run_caret_x instead.
        candidates.push_back({run.end, 0, true});
    }
    // Sorting brings equal offsets together, such as one run's end and the next one's start, so
    // the loop below can merge them into one stop.
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.offset < b.offset; });
    // An offset at a wrap belongs to the earlier row of the same line: after a row with bytes 0 to
    // 10, a row with 10 to 20 offers no stop at 10.
    const auto covered = [&](std::uint64_t o) {
        for (const text::LayoutRun& before : earlier) {
            if (before.line_i != row.line_i) continue;
            if (before.runs.empty()) return true;
            for (const text::VisualRun& run : before.runs)
                if (run.start <= o && o <= run.end) return true;
        }
        return false;
    };
    std::vector<CaretStop> stops;
    stops.reserve(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const Candidate& c = candidates[i];
        if (i > 0 && candidates[i - 1].offset == c.offset) continue;
        if (covered(c.offset)) continue;
        bool edge = c.edge;
        // The order among equal offsets is not fixed by the sort, so the edge flag is gathered
        // from all of them.
        for (std::size_t j = i + 1; j < candidates.size() && candidates[j].offset == c.offset; ++j)
            edge = edge || candidates[j].edge;
        if (!edge) {
            stops.push_back({c.x, c.offset});
        } else if (std::optional<float> x = run_caret_x(row, c.offset)) {
            stops.push_back({*x, c.offset});
        }
    }
    return stops;
}

// `start` competes with the listed stops and is the answer when there are none. Ties go to the
// larger x: between stops at 10 and 20, an x of 15 picks 20.
std::uint64_t nearest_stop(std::span<const CaretStop> stops, CaretStop start, float x) {
    CaretStop best = start;
    float best_distance = std::abs(best.x - x);
    for (const CaretStop& stop : stops) {
        const float distance = std::abs(stop.x - x);
        if (distance < best_distance || (distance == best_distance && stop.x > best.x)) {
            best = stop;
            best_distance = distance;
        }
    }
    return best.offset;
}

std::optional<Point> row_caret_point(std::span<const text::LayoutRun> rows, std::uint64_t line,
                                     std::uint64_t offset, float fallback_x) {
    for (const text::LayoutRun& row : rows) {
        // `rows` has to begin with the wanted line's rows, as the first row of another line ends
        // the search.
        if (row.line_i != line) return std::nullopt;
        if (row.runs.empty()) return Point{fallback_x, row.line_top};
        if (std::optional<float> x = run_caret_x(row, offset)) return Point{*x, row.line_top};
    }
    return std::nullopt;
}

float caret_x_in_lines(const TextState& texts, WidgetId id, std::uint64_t offset) {
    const TextLayout* layout = texts.layouts.find(id);
    if (layout == nullptr) return 0;
    std::optional<text::LayoutRun> first;
    text::LayoutRunIter rows = layout->buffer.layout_runs();
    while (std::optional<text::LayoutRun> row = rows.next()) {
        if (!first) first = row;
        if (row->line_i != 0) continue;
        if (row->runs.empty()) return 0;
        if (std::optional<float> x = run_caret_x(*row, offset)) return *x;
    }
    if (!first || first->runs.empty()) return 0;
    std::uint64_t end = 0;
    // Runs need not stand in logical order, so the row's end is the largest run end, not that of
    // the last run. An offset found in no row falls back to this position.
    for (const text::VisualRun& run : first->runs) end = std::max<std::uint64_t>(end, run.end);
    return run_caret_x(*first, end).value_or(0);
}

}  // namespace vorla
