// Widget building: 10,000 labels under one panel in a fresh Ui, the shape of a long list
// built for the first time.
//
// Each iteration builds into a new Ui. In a running program the memory of widgets that went
// stays with the process and the next ones reuse it; glibc would otherwise hand a whole freed
// Ui back to the kernel, and every iteration would measure the kernel's first touch of tens
// of megabytes (on a virtual machine many times the cost of the build). The first benchmark
// keeps freed memory, as a running program does; the second gives it back after every
// iteration, so that it shows a build on untouched pages.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <string>
#include <vector>

#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace {

void build_labels(benchmark::State& state, bool give_memory_back) {
    const vorla::Fonts fonts;
    std::vector<std::string> texts;
    for (int i = 0; i < 10'000; ++i)
        texts.push_back("row " + std::to_string(i));
    vorla::Style row;
    row.layout.padding.left = vorla::StyleLength::px(8.0f);
    for (auto _ : state) {
        state.PauseTiming();
        auto ui = std::make_unique<vorla::Ui>(fonts);
        state.ResumeTiming();
        const vorla::WidgetId panel = ui->set_root(vorla::Style{});
        for (const std::string& text : texts)
            benchmark::DoNotOptimize(ui->label(panel, text, row));
        state.PauseTiming();
        ui.reset();
        if (give_memory_back) malloc_trim(0);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 10'000);
}

void BM_TenThousandLabelsUnderOnePanel(benchmark::State& state) {
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    build_labels(state, false);
}
BENCHMARK(BM_TenThousandLabelsUnderOnePanel)->Unit(benchmark::kMillisecond);

void BM_TenThousandLabelsOnUntouchedPages(benchmark::State& state) {
    build_labels(state, true);
}
BENCHMARK(BM_TenThousandLabelsOnUntouchedPages)->Unit(benchmark::kMillisecond);

}  // namespace
