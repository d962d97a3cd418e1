// Building the cross distance table, and finding random cross setups of the rarest lengths.

#include <benchmark/benchmark.h>

#include "analysis/cross_table.hpp"
#include "analysis/drill_setup.hpp"
#include "analysis/rng.hpp"
#include "cube-core/cubie_cube.hpp"

namespace tarvolen {
namespace {

void BM_CrossTableBuild(benchmark::State& state) {
    for (auto _ : state) {
        CrossTable table = CrossTable::build();
        benchmark::DoNotOptimize(table.table.data());
    }
}
BENCHMARK(BM_CrossTableBuild)->Unit(benchmark::kMillisecond);

// One cross setup of state.range(0) moves from the solved cube, the table already built.
void BM_CrossSetup(benchmark::State& state) {
    CrossTable::shared();
    Rng rng{0x5eed};
    const Case c = Case::cross(static_cast<std::uint8_t>(state.range(0)));
    for (auto _ : state) {
        DrillSetup setup = drill_setup(rng, c, Face::D, CubieCube::solved());
        benchmark::DoNotOptimize(setup.moves.data());
    }
}
BENCHMARK(BM_CrossSetup)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvolen
