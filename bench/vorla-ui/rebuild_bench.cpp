// The keyed rebuild on the shapes a view gives it every frame: a large tree built again
// unchanged (which must leave the layout clean), a keyed list reordered, and a large subtree
// removed at once.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/layout_tree.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace {

using vorla::Style;
using vorla::StyleLength;
using vorla::Ui;
using vorla::WidgetId;

std::vector<std::string> row_texts(int count) {
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i)
        texts.push_back("row " + std::to_string(i));
    return texts;
}

Style row_style() {
    Style row;
    row.layout.padding.left = StyleLength::px(8.0f);
    row.layout.flex_direction = vorla::StyleLayout::Direction::row;
    return row;
}

// The widgets whose layout node holds a cached layout. A leaf answered from its size cache
// holds none, so what a rebuild dirtied is what was clean before it and is not after it (a
// dirtied node clears its ancestors too, the root among them).
std::vector<WidgetId> clean_widgets(Ui& ui) {
    std::vector<WidgetId> clean;
    std::vector<WidgetId> pending{*ui.root()};
    while (!pending.empty()) {
        const WidgetId id = pending.back();
        pending.pop_back();
        if (vorla::UiInternal::layout_tree(ui).is_clean(ui.node(id).layout_node)) clean.push_back(id);
        for (const WidgetId child : ui.children(id))
            pending.push_back(child);
    }
    return clean;
}

std::size_t dirtied(Ui& ui, const std::vector<WidgetId>& were_clean) {
    std::size_t count = 0;
    for (const WidgetId id : were_clean)
        if (!ui.contains(id) || !vorla::UiInternal::layout_tree(ui).is_clean(ui.node(id).layout_node)) ++count;
    return count;
}

// 2,000 rows of a panel with a label, a button, a checkbox and a slider: 10,000 widgets
// under the root.
void BM_UnchangedRebuildOfTenThousandWidgets(benchmark::State& state) {
    const std::vector<std::string> texts = row_texts(2'000);
    const Style row = row_style();
    auto view = [&](Ui& ui) {
        const WidgetId root = ui.set_root(Style{});
        for (const std::string& text : texts) {
            const WidgetId panel = ui.panel(root, row);
            ui.label(panel, text, Style{});
            ui.add(panel, vorla::ButtonContent{"open"}, Style{});
            ui.add(panel, vorla::CheckboxContent{"done", false}, Style{});
            ui.slider(panel, 0.5f, 0.0f, 1.0f, Style{});
        }
    };
    Ui ui{vorla::Fonts()};
    ui.rebuild(view);
    const auto root_node = vorla::LayoutTree::node_id(ui.node(*ui.root()).layout_node);
    if (!vorla::UiInternal::layout_tree(ui).engine().compute_layout(root_node, 1000, 760))
        state.SkipWithError("layout");
    const std::vector<WidgetId> were_clean = clean_widgets(ui);
    for (auto _ : state)
        ui.rebuild(view);
    state.counters["widgets"] = ui.live_widgets() - 1;
    state.counters["laid_out_nodes"] = static_cast<double>(were_clean.size());
    state.counters["dirty_layout_nodes"] = static_cast<double>(dirtied(ui, were_clean));
    state.SetItemsProcessed(state.iterations() * 10'000);
}
BENCHMARK(BM_UnchangedRebuildOfTenThousandWidgets)->Unit(benchmark::kMillisecond);

// 1,000 rows of a panel with a label, keyed by their number; each iteration builds them in the
// opposite order of the one before.
void BM_ThousandKeyedRowsReversed(benchmark::State& state) {
    const std::vector<std::string> texts = row_texts(1'000);
    const Style row = row_style();
    bool reversed = false;
    auto view = [&](Ui& ui) {
        const WidgetId root = ui.set_root(Style{});
        for (std::size_t n = 0; n < texts.size(); ++n) {
            const std::size_t i = reversed ? texts.size() - 1 - n : n;
            const WidgetId panel = ui.key(std::uint64_t{i}).panel(root, row);
            ui.label(panel, texts[i], Style{});
        }
    };
    Ui ui{vorla::Fonts()};
    ui.rebuild(view);
    for (auto _ : state) {
        reversed = !reversed;
        ui.rebuild(view);
    }
    state.counters["widgets"] = ui.live_widgets() - 1;
    state.SetItemsProcessed(state.iterations() * 1'000);
}
BENCHMARK(BM_ThousandKeyedRowsReversed)->Unit(benchmark::kMillisecond);

// 10,000 labels under one panel, removed with the panel, or given one by one in one call.
// Freed memory stays with the process, as in a running program; glibc would otherwise hand
// the freed nodes back to the kernel in every iteration, and the benchmark would measure the
// kernel.
void remove_ten_thousand(benchmark::State& state, bool each) {
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    const std::vector<std::string> texts = row_texts(10'000);
    for (auto _ : state) {
        state.PauseTiming();
        auto ui = std::make_unique<Ui>(vorla::Fonts());
        const WidgetId root = ui->set_root(Style{});
        const WidgetId panel = ui->panel(root, Style{});
        for (const std::string& text : texts)
            ui->label(panel, text, Style{});
        const std::vector<WidgetId> labels = ui->children(panel);
        state.ResumeTiming();
        if (each)
            ui->remove(labels);
        else
            ui->remove(panel);
        state.PauseTiming();
        ui.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 10'000);
}

void BM_RemoveAPanelOfTenThousandLabels(benchmark::State& state) {
    remove_ten_thousand(state, false);
}
BENCHMARK(BM_RemoveAPanelOfTenThousandLabels)->Unit(benchmark::kMillisecond);

void BM_RemoveTenThousandLabelsGivenInOneList(benchmark::State& state) {
    remove_ten_thousand(state, true);
}
BENCHMARK(BM_RemoveTenThousandLabelsGivenInOneList)->Unit(benchmark::kMillisecond);

}  // namespace
