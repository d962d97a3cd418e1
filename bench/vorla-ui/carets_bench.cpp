// Ui::carets carrying 1,000 extra carets through 100 changes (target: under 100 µs), and a
// WrappingSearch over a rope of 1 or 10 MB that finds nothing, so it reads every byte
// (target: under 30 ms at 10 MB), with the heap allocations of one search counted: they
// must not grow with the text.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "vorla-ui/field_text.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/tests/allocation_count.hpp"
#include "vorla-ui/ui/caret.hpp"
#include "vorla-ui/ui/text_search.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace {

using vorla::Caret;
using vorla::CaretEntry;

void BM_CarryCaretsThroughChanges(benchmark::State& state) {
    vorla::Ui ui{vorla::Fonts()};
    const vorla::WidgetId root = ui.set_root(vorla::Style{});
    vorla::Style style;
    style.multiline = true;
    const vorla::WidgetId input =
        ui.add_widget(root, vorla::TextInputContent{vorla::FieldText(std::string(60'000, 'x'))}, style);
    ui.set_focus(input);
    std::vector<CaretEntry> entries;
    entries.push_back({Caret{std::nullopt, std::nullopt, 0, 0}, true});
    for (std::uint64_t i = 1; i <= 1000; ++i) entries.push_back({Caret{i * 50 + 10, std::nullopt, i * 50, 0}, false});
    ui.set_carets(input, entries);

    vorla::FieldText& text = std::get<vorla::TextInputContent>(ui.node(input).content).text;
    std::mt19937 rng(7);
    text.begin_group();  // one undo step, so the log keeps the carets' revision
    for (int i = 0; i < 100; ++i) {
        const std::uint64_t at = rng() % text.len();
        if (i % 2)
            text.replace(at, at, "yy");
        else
            text.replace(at, std::min(text.len(), at + 3), "");
    }
    text.end_group();
    if (ui.carets().size() != 1000) std::abort();

    for (auto _ : state) benchmark::DoNotOptimize(ui.carets());
}
BENCHMARK(BM_CarryCaretsThroughChanges)->Unit(benchmark::kMicrosecond);

void BM_WrappingSearchOverRope(benchmark::State& state) {
    const std::size_t size = static_cast<std::size_t>(state.range(0)) << 20;
    std::mt19937 rng(1);
    std::string plain;
    plain.reserve(size);
    while (plain.size() < size) plain += static_cast<char>(rng() % 16 == 0 ? '\n' : 'a' + rng() % 26);
    const vorla::FieldText text{vorla::rope::Rope(plain)};
    const std::string pattern = "needle in a haystack";

    int allocations = 0;
    for (auto _ : state) {
        vorla::test::start_counting_allocations();
        vorla::WrappingSearch search(text, pattern, size / 2, true);
        const vorla::SearchHit hit = search.next({});
        allocations = vorla::test::stop_counting_allocations();
        if (hit.found) std::abort();
    }
    if (text.has_flat_copy()) std::abort();
    state.counters["allocations"] = allocations;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_WrappingSearchOverRope)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
