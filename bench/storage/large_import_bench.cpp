// Large csTimer exports, of 100,000 solves (8 MB) and 620,000 solves
// (50 MB) in four sessions: the time and the memory of reading one and of storing it. The memory is the
// growth of the heap during the step, at its peak, as a multiple of the export's size (the
// text itself lies in memory beside it while it is read); the store's own cache, which SQLite
// allocates with malloc, shows in the growth of the resident set.
//
// Counting replaces the global operator new, so these benchmarks have their own program.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <random>
#include <string>

#include "storage/cstimer_import.hpp"
#include "storage/store.hpp"

namespace {

std::atomic<std::int64_t> heap_now{0};
std::atomic<std::int64_t> heap_peak{0};

void* counted(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p) throw std::bad_alloc();
    const std::int64_t now = heap_now += static_cast<std::int64_t>(malloc_usable_size(p));
    std::int64_t peak = heap_peak.load(std::memory_order_relaxed);
    while (now > peak && !heap_peak.compare_exchange_weak(peak, now)) {}
    return p;
}

void uncounted(void* p) {
    if (!p) return;
    heap_now -= static_cast<std::int64_t>(malloc_usable_size(p));
    std::free(p);
}

}  // namespace

void* operator new(std::size_t size) { return counted(size); }
void* operator new[](std::size_t size) { return counted(size); }
void operator delete(void* p) noexcept { uncounted(p); }
void operator delete[](void* p) noexcept { uncounted(p); }
void operator delete(void* p, std::size_t) noexcept { uncounted(p); }
void operator delete[](void* p, std::size_t) noexcept { uncounted(p); }

namespace tarvolen {
namespace {

// The resident set's high-water mark in bytes, and its reset.
std::int64_t resident_peak() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:")) return std::stoll(line.substr(6)) * 1024;
    return 0;
}
void reset_resident_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }
std::int64_t resident_now() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:")) return std::stoll(line.substr(6)) * 1024;
    return 0;
}

// An export as csTimer writes it: entries of a pair, a 20-move scramble, a comment and a
// date, sessions named in sessionData.
std::string make_export(std::size_t solves, std::size_t sessions) {
    std::mt19937 rng(11);
    std::string text = "{";
    std::string data;
    for (std::size_t s = 0; s < sessions; ++s) {
        text += fmt::format("\"session{}\":[", s + 1);
        const std::size_t count = solves / sessions;
        for (std::size_t i = 0; i < count; ++i) {
            Moves moves;
            for (int m = 0; m < 20; ++m)
                moves.push_back(Move{TurnAmount{std::uint8_t(rng() % 3)}, Face{std::uint8_t(m % 2 * 3 + rng() % 3)}});
            const int penalty = rng() % 50 == 0 ? -1 : rng() % 30 == 0 ? 2000 : 0;
            text += fmt::format("{}[[{},{}],\"{}\",\"\",{}]", i ? "," : "", penalty, 7000 + rng() % 13000,
                                format_moves(moves), 1'500'000'000 + (s * count + i) * 37);
        }
        text += "],";
        data += fmt::format("{}\\\"{}\\\":{{\\\"name\\\":\\\"Main {}\\\",\\\"opt\\\":{{}},\\\"rank\\\":{}}}",
                            s ? "," : "", s + 1, s + 1, s + 1);
    }
    text += fmt::format("\"properties\":{{\"sessionData\":\"{{{}}}\"}}}}", data);
    return text;
}

const std::string& export_of(std::size_t solves) {
    static std::map<std::size_t, std::string> made;
    auto [at, added] = made.try_emplace(solves);
    if (added) at->second = make_export(solves, solves > 200'000 ? 4 : 1);
    return at->second;
}

void report_memory(benchmark::State& state, std::int64_t heap_growth, std::int64_t resident_growth,
                   std::size_t text_size) {
    constexpr double mib = 1024.0 * 1024.0;
    state.counters["export_MiB"] = static_cast<double>(text_size) / mib;
    state.counters["heap_peak_MiB"] = static_cast<double>(heap_growth) / mib;
    state.counters["rss_peak_MiB"] = static_cast<double>(resident_growth) / mib;
    state.counters["heap_per_export"] = static_cast<double>(heap_growth) / static_cast<double>(text_size);
}

// Reading the export: its solves, compact, beside the text.
void BM_ReadLargeExport(benchmark::State& state) {
    const std::string& text = export_of(static_cast<std::size_t>(state.range(0)));
    std::int64_t heap_growth = 0;
    std::int64_t resident_growth = 0;
    for (auto _ : state) {
        const std::int64_t heap_before = heap_now;
        heap_peak = heap_before;
        const std::int64_t resident_before = resident_now();
        reset_resident_peak();
        auto parsed = parse_cstimer_export(text);
        heap_growth = std::max(heap_growth, heap_peak - heap_before);
        resident_growth = std::max(resident_growth, resident_peak() - resident_before);
        if (!parsed || export_solve_count(*parsed) != static_cast<std::size_t>(state.range(0)))
            state.SkipWithError("the export was not read");
    }
    report_memory(state, heap_growth, resident_growth, text.size());
}
BENCHMARK(BM_ReadLargeExport)->Arg(100'000)->Arg(620'000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Storing the read export into a new database: the duplicate test over nothing, the sessions
// and every solve, one transaction.
void BM_StoreLargeExport(benchmark::State& state) {
    const std::string& text = export_of(static_cast<std::size_t>(state.range(0)));
    const CsTimerExport parsed = parse_cstimer_export(text).value();
    const auto path = std::filesystem::temp_directory_path() / "tarvolen-bench-large-import.db";
    std::int64_t heap_growth = 0;
    std::int64_t resident_growth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(path.string() + suffix);
        Store store = Store::open(path.string()).value();
        const std::int64_t heap_before = heap_now;
        heap_peak = heap_before;
        const std::int64_t resident_before = resident_now();
        reset_resident_peak();
        state.ResumeTiming();
        auto report = store.import_cstimer(parsed, 1);
        state.PauseTiming();
        heap_growth = std::max(heap_growth, heap_peak - heap_before);
        resident_growth = std::max(resident_growth, resident_peak() - resident_before);
        if (!report || imported_solve_count(*report) != static_cast<std::size_t>(state.range(0)))
            state.SkipWithError("the export was not stored");
        state.ResumeTiming();
    }
    report_memory(state, heap_growth, resident_growth, text.size());
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(path.string() + suffix);
}
BENCHMARK(BM_StoreLargeExport)->Arg(100'000)->Arg(620'000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace tarvolen
