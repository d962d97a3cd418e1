// The layout pass on a page of 10,000 widgets (100 columns of 100 fixed-size leaves): a full
// pass over caches the engine keeps, a full pass that measures every leaf again, and the
// skip path of an unchanged frame, whose heap allocations are counted by the replacements of
// the global allocation functions below. Then the visible children of 10,000 ordered rows
// in a scroller, found by two binary searches.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#include "bench/vorla-ui/ordered_rows.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace {

std::atomic<std::int64_t> allocations{0};

using vorla::bench::sized;

// 100 columns side by side, each of 100 leaves of 16 × 10 pixels.
std::unique_ptr<vorla::Ui> page() {
    auto ui = std::make_unique<vorla::Ui>(vorla::Fonts());
    const vorla::WidgetId root = ui->set_root(vorla::Style{});
    vorla::Style column;
    column.layout.flex_direction = vorla::StyleLayout::Direction::column;
    column.layout.flex_shrink = 0.0f;
    column.layout.gap = {vorla::StyleLength::px(2), vorla::StyleLength::px(2)};
    const vorla::Style leaf = sized(16, 10);
    for (int c = 0; c < 100; ++c) {
        const vorla::WidgetId col = ui->panel(root, column);
        for (int r = 0; r < 100; ++r)
            ui->panel(col, leaf);
    }
    return ui;
}

constexpr float kWidth = 1920.0f;
constexpr float kHeight = 1080.0f;

// Every iteration asks for a full pass; measuring everything also empties the frame caches,
// which marks every layout node dirty.
void full_pass(benchmark::State& state, bool measure_everything) {
    const auto ui = page();
    (void)ui->layout(kWidth, kHeight);
    for (auto _ : state) {
        if (measure_everything)
            ui->clear_frame_caches();
        else
            ui->mark_frame();
        benchmark::DoNotOptimize(ui->layout(kWidth, kHeight));
    }
    state.counters["full_passes"] = static_cast<double>(ui->counters().full_layouts);
}

void BM_FullPass(benchmark::State& state) {
    full_pass(state, false);
}
BENCHMARK(BM_FullPass)->Unit(benchmark::kMillisecond);

void BM_FullPassMeasuringEverything(benchmark::State& state) {
    full_pass(state, true);
}
BENCHMARK(BM_FullPassMeasuringEverything)->Unit(benchmark::kMillisecond);

void BM_SkipPass(benchmark::State& state) {
    const auto ui = page();
    (void)ui->layout(kWidth, kHeight);
    (void)ui->layout(kWidth, kHeight);
    const std::int64_t before = allocations.load();
    for (auto _ : state)
        benchmark::DoNotOptimize(ui->layout(kWidth, kHeight));
    state.counters["allocations"] = static_cast<double>(allocations.load() - before);
    state.counters["skipped"] = static_cast<double>(ui->counters().skipped_layouts);
    if (ui->counters().full_layouts != 1) state.SkipWithError("a skip pass ran the engine");
}
BENCHMARK(BM_SkipPass)->Unit(benchmark::kMicrosecond);

void BM_VisibleChildrenOfTenThousandRows(benchmark::State& state) {
    vorla::Ui ui{vorla::Fonts()};
    const vorla::WidgetId list = vorla::bench::ordered_rows(ui, ui.set_root(vorla::Style{}));
    (void)ui.layout(kWidth, kHeight);
    const vorla::Rect viewport{0, 120'000, 400, 800};
    std::size_t seen = 0;
    for (auto _ : state) {
        const auto rows = ui.visible_children(list, viewport);
        seen = rows.size();
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["rows"] = static_cast<double>(seen);
}
BENCHMARK(BM_VisibleChildrenOfTenThousandRows)->Unit(benchmark::kNanosecond);

void* counted(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}

void* counted_aligned(std::size_t size, std::align_val_t align) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    const auto alignment = static_cast<std::size_t>(align);
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

}  // namespace

// Every form of the global allocation functions, so that each allocation is counted and
// each deallocation matches its allocation (all go to malloc and free, which the compiler
// cannot see through the replacements).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (void* p = counted(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return counted(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return counted(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    if (void* p = counted_aligned(size, align)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return ::operator new(size, align);
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return counted_aligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return counted_aligned(size, align);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop
