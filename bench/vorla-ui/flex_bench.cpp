// The layout engine on a page of 10,000 nodes: 100 padded columns of 9 rows (every third
// row wraps), each row holding 10 text-like leaves of 3 to 32 characters at 7 px each. The
// grid page has the same leaves in rows that are grids of five tracks (auto, 1fr, 60 px, 15 %
// and 2fr), one leaf of each row placed in the second column.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "vorla-ui/flex/tree.hpp"

namespace {

using namespace vorla::flex;

constexpr float kCharWidth = 7.0f;
constexpr float kLineHeight = 16.0f;

// Texts by leaf: a number of characters that wraps between any two words of 6.
struct Page {
    Tree tree;
    NodeId root;
    std::vector<NodeId> leaves;
    // Indexed by a leaf's context, which is also its index in leaves; the two vectors must grow
    // together.
    std::vector<int> chars;

    // Sizes a text from its character count alone. With 20 characters in a definite 100 px, 14 fit
    // on a line (100 / 7 rounded down), giving 2 lines and a size of 98 by 32. Under MinContent 6
    // fit, giving 4 lines and 42 by 64. For other kinds the text stays on one line, 140 by 16. The
    // lower bound of 1 keeps a width below 7 px from dividing by zero.
    Size measure(std::uint64_t context, AvailableSpace w, AvailableSpace) const {
        const float n = static_cast<float>(chars[context]);
        float per_line = n;
        if (w.kind == SpaceKind::MinContent)
            per_line = std::min(n, 6.0f);
        else if (w.kind == SpaceKind::Definite)
            per_line = std::max(1.0f, std::floor(w.value / kCharWidth));
        const float lines = std::ceil(n / per_line);
        return {std::min(n, per_line) * kCharWidth, lines * kLineHeight};
    }
};

Page* make_page(bool grids) {
    auto* pg = new Page;
    std::uint32_t seed = 12345;
    // A linear congruential generator with a fixed seed, so that each run lays out the same texts.
    // Unsigned overflow does the modulo, and the shift drops the low bits, which vary least in
    // such a generator.
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    Style root_style;
    root_style.flex_direction = FlexDirection::Column;
    root_style.overflow_y = Overflow::Scroll;
    root_style.gap = {Length::px(8), Length::px(8)};
    pg->root = pg->tree.new_leaf(root_style, 0);
    std::vector<NodeId> columns;
    for (int c = 0; c < 100; ++c) {
        Style col;
        col.flex_direction = FlexDirection::Column;
        // Keeps each column at its content height instead of letting it shrink towards the 800 px
        // given to the root.
        col.flex_shrink = 0;
        col.padding = {Length::px(12), Length::px(12), Length::px(8), Length::px(8)};
        col.gap = {Length::px(4), Length::px(4)};
        std::vector<NodeId> rows;
        for (int r = 0; r < 9; ++r) {
            Style row;
            row.flex_direction = FlexDirection::Row;
            row.gap = {Length::px(6), Length::px(2)};
            row.padding = {Length::px(2), Length::px(2), Length::px(2), Length::px(2)};
            if (r % 3 == 0) row.flex_wrap = FlexWrap::Wrap;
            row.align_items = Alignment{r % 2 ? Align::Center : Align::Stretch};
            if (grids) {
                row.display = Display::Grid;
                row.grid_columns = {Track::automatic(), Track::fr(1), Track::px(60),
                                    Track::percent(15), Track::fr(2)};
            }
            std::vector<NodeId> kids;
            for (int i = 0; i < 10; ++i) {
                Style leaf;
                leaf.flex_grow = i % 4 == 0 ? 1.0f : 0.0f;
                leaf.padding = {Length::px(3), Length::px(3), Length::px(1), Length::px(1)};
                if (grids && i == 7) leaf.grid_column = 2;
                // Read before the push, so it is the index of the entry added on the next line.
                const auto context = static_cast<std::uint64_t>(pg->chars.size());
                pg->chars.push_back(3 + static_cast<int>(next() % 30));
                const NodeId id = pg->tree.new_leaf(leaf, context);
                pg->leaves.push_back(id);
                kids.push_back(id);
            }
            // The tree is built from the bottom up: a container is created childless and then
            // given the ids of children that exist already.
            const NodeId row_id = pg->tree.new_leaf(row, 0);
            (void)pg->tree.set_children(row_id, kids);
            rows.push_back(row_id);
        }
        const NodeId col_id = pg->tree.new_leaf(col, 0);
        (void)pg->tree.set_children(col_id, rows);
        columns.push_back(col_id);
    }
    (void)pg->tree.set_children(pg->root, columns);
    return pg;
}

Page& page() {
    // Built on the first call and then shared by the benchmarks that use it, so text lengths and
    // layout state carry over from one to the next.
    static Page* p = make_page(false);
    return *p;
}

Page& grid_page() {
    static Page* p = make_page(true);
    return *p;
}

void run(Page& p) {
    auto measure = [&p](std::uint64_t c, AvailableSpace w, AvailableSpace h) {
        return p.measure(c, w, h);
    };
    (void)p.tree.compute_layout(p.root, 1280, 800, MeasureRef(measure));
}

// Marks each leaf before a run so that no text is left clean. The marking happens while the timer
// is paused, and only the layout is measured.
void full_layout(benchmark::State& state, Page& p) {
    for (auto _ : state) {
        state.PauseTiming();
        for (NodeId leaf : p.leaves)
            (void)p.tree.mark_dirty(leaf);
        state.ResumeTiming();
        run(p);
    }
    // The page has 1 root, 100 columns, 900 rows and 9,000 leaves, so 10,001 nodes.
    state.counters["nodes"] = static_cast<double>(p.tree.size());
}

void BM_FullLayout(benchmark::State& state) {
    full_layout(state, page());
}
BENCHMARK(BM_FullLayout)->Unit(benchmark::kMillisecond);

void BM_FullGridLayout(benchmark::State& state) {
    full_layout(state, grid_page());
}
BENCHMARK(BM_FullGridLayout)->Unit(benchmark::kMillisecond);

void BM_CleanQuery(benchmark::State& state) {
    Page& p = page();
    // Brings the layout up to date first, whatever earlier benchmarks left behind or if this one
    // runs alone.
    run(p);
    for (auto _ : state)
        benchmark::DoNotOptimize(p.tree.has_cached_layout(p.root));
}
BENCHMARK(BM_CleanQuery);

void BM_CleanRerun(benchmark::State& state) {
    Page& p = page();
    run(p);
    for (auto _ : state)
        run(p);
}
BENCHMARK(BM_CleanRerun);

void BM_OneLeafRelayout(benchmark::State& state) {
    Page& p = page();
    run(p);
    // With 90 leaves a column, this is leaf 1 of row 0 in column 48 (48 * 90 + 1), which sits in a
    // wrapping row. Its text flips between 5 and 27 characters, 35 and 189 px on one line.
    std::size_t which = 4321;
    for (auto _ : state) {
        // One leaf's text changes length, alternating so each run has real work.
        p.chars[which] = p.chars[which] == 5 ? 27 : 5;
        (void)p.tree.mark_dirty(p.leaves[which]);
        run(p);
    }
    state.SetLabel("rounding included");
}
BENCHMARK(BM_OneLeafRelayout)->Unit(benchmark::kMicrosecond);

}  // namespace
