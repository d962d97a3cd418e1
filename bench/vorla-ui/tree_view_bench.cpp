// The tree view's derived rows: replacing 100,000 items, all expanded (1,000 top-level items
// of 99 children each), and one toggle in that tree, which walks it again. And a spinner's
// paint, which may allocate only its two point lists.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "vorla-ui/tests/allocation_count.hpp"
#include "vorla-ui/tests/tree_view_probe.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/painter.hpp"
#include "vorla-ui/widgets/spinner.hpp"
#include "vorla-ui/widgets/tree_view.hpp"

namespace {

using vorla::TreeItem;

// With every parent open the rows come to 1,000 + 1,000 * 99 = 100,000.
constexpr std::uint64_t top_level = 1'000;
constexpr std::uint64_t children_each = 99;

// Ids count up from 1 in the order of a walk from the top, each parent before its children: parent
// t gets t * 100 + 1, its children the next 99, and the last child 100,000.
std::vector<TreeItem> wide_tree() {
    std::vector<TreeItem> items;
    items.reserve(top_level);
    std::uint64_t id = 0;
    for (std::uint64_t t = 0; t < top_level; ++t) {
        TreeItem parent{"item " + std::to_string(t), {}, ++id, false};
        parent.children.reserve(children_each);
        for (std::uint64_t c = 0; c < children_each; ++c)
            parent.children.push_back(TreeItem{"child " + std::to_string(c), {}, ++id, false});
        items.push_back(std::move(parent));
    }
    return items;
}

// The ids are put in the expanded set before the items arrive, so that set_items already finds
// every parent open. Top-level ids are enough, since the children have none of their own.
vorla::TreeView expanded_tree(const std::vector<TreeItem>& items) {
    vorla::TreeView tree({}, 24.0f);
    vorla::TreeViewProbe probe{tree};
    for (const TreeItem& item : items)
        probe.expanded().insert(item.id);
    tree.set_items(items);
    return tree;
}

void BM_TreeSetItems(benchmark::State& state) {
    const std::vector<TreeItem> items = wide_tree();
    vorla::TreeView tree = expanded_tree(items);
    // The current item is the last child of the last parent, the furthest from the top of the
    // tree.
    vorla::TreeViewProbe{tree}.current_item() = items.back().children.back().id;
    for (auto _ : state) {
        state.PauseTiming();
        // The items are moved into the tree, so each iteration needs a fresh copy, made while the
        // clock is stopped.
        std::vector<TreeItem> copy = items;
        state.ResumeTiming();
        tree.set_items(std::move(copy));
        benchmark::DoNotOptimize(tree.rows().data());
    }
    state.counters["rows"] = static_cast<double>(tree.rows().size());
}
BENCHMARK(BM_TreeSetItems)->Unit(benchmark::kMillisecond);

void BM_TreeToggle(benchmark::State& state) {
    const std::vector<TreeItem> items = wide_tree();
    vorla::TreeView tree = expanded_tree(items);
    // Item 500 has id 50,001. It starts expanded, so toggles alternately close and open it, and
    // the row count reported at the end depends on whether their number was even.
    const std::uint64_t middle = items[top_level / 2].id;
    for (auto _ : state) benchmark::DoNotOptimize(tree.toggle(middle));
    state.counters["rows"] = static_cast<double>(tree.rows().size());
}
BENCHMARK(BM_TreeToggle)->Unit(benchmark::kMillisecond);

void BM_SpinnerPaint(benchmark::State& state) {
    const vorla::Theme theme = vorla::Theme::default_theme();
    // The spinner and the paint context share this one instant, so every paint draws the same
    // moment of the animation.
    const vorla::Instant start = std::chrono::steady_clock::now();
    vorla::Spinner spinner(start);
    vorla::PaintList list;
    // Room is made before counting starts, so that growth of the list is not charged to the
    // spinner.
    list.reserve(2);
    bool keep_painting = false;
    vorla::Painter painter(list, 1.0f, keep_painting);
    const vorla::PaintContext context{start, theme, 1.0f, false, false, false,
                                      vorla::WidgetId::none(), nullptr};
    std::int64_t paints = 0;
    vorla::test::start_counting_allocations();
    for (auto _ : state) {
        list.clear();
        spinner.paint(painter, vorla::Rect{0, 0, 20, 20}, context);
        ++paints;
    }
    // Counting stops before the result is stored, since adding a counter to the state may itself
    // allocate.
    const int allocations = vorla::test::stop_counting_allocations();
    state.counters["allocations_per_paint"] =
        paints > 0 ? static_cast<double>(allocations) / static_cast<double>(paints) : 0.0;
}
BENCHMARK(BM_SpinnerPaint)->Unit(benchmark::kNanosecond);

}  // namespace
