// The settings check that runs at every update: the record the app's state implies is built
// (trainer options, the look's numbers and colour texts) and compared with the held one.
// Unchanged, it must stay well under 2 µs and allocate nothing.
#include <benchmark/benchmark.h>

#include "app/settings/cube_look.hpp"
#include "app/settings/settings_store.hpp"
#include "vorla-ui/tests/allocation_count.hpp"

namespace tarvolen {
namespace {

void BM_UnchangedSettingsRecord(benchmark::State& state) {
    const TrainerSettings trainer{"pll", "U", true, false, true, false};
    CubeLook look;
    look.set_shape(0, 0.3f);
    look.set_color(ColorTarget::Logo, {0.2f, 0.4f, 0.6f, 1});
    SettingsStore store("/nonexistent/tarvolen/settings.json", Settings{});
    store = SettingsStore(store.path(), store.record_for(trainer, look));

    int allocations = 0;
    for (auto _ : state) {
        vorla::test::start_counting_allocations();
        const Settings record = store.record_for(trainer, look);
        const auto saved = store.save_if_changed(record);
        allocations += vorla::test::stop_counting_allocations();
        if (!saved || *saved) state.SkipWithError("the unchanged record was written");
        benchmark::DoNotOptimize(saved);
    }
    state.counters["allocations"] =
        benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_UnchangedSettingsRecord);

}  // namespace
}  // namespace tarvolen
