// The cube view's two figures: building the scene of a look, and painting one frame of the
// default look at 800 x 600 into the kept mesh buffer.

#include <benchmark/benchmark.h>

#include <chrono>

#include "app/cube_view/cube_view.hpp"

namespace tarvolen {
namespace {

void BM_CubeSceneBuild(benchmark::State& state) {
    const CubeLook look;
    for (auto _ : state) benchmark::DoNotOptimize(CubeScene::build(look));
}
BENCHMARK(BM_CubeSceneBuild)->Unit(benchmark::kMicrosecond);

// 0: the still cube; 1: a U turn half done, the layer drawn apart from the rest.
void BM_CubeViewPaint(benchmark::State& state) {
    CubeView view{CubeLook{}};
    const vorla::Instant t0 = vorla::Instant{} + std::chrono::hours(1);
    if (state.range(0) == 1) view.queue_turn(TurnAmount::Clockwise, Face::U, t0);
    const vorla::Instant now = t0 + std::chrono::milliseconds(55);
    CubeFrame frame;
    view.paint_frame({0, 0, 800, 600}, now, frame);
    for (auto _ : state) {
        view.paint_frame({0, 0, 800, 600}, now, frame);
        benchmark::DoNotOptimize(frame.mesh.vertices.data());
    }
    state.counters["vertices"] = static_cast<double>(frame.mesh.vertices.size());
    state.counters["triangles"] = static_cast<double>(frame.mesh.indices.size() / 3);
}
BENCHMARK(BM_CubeViewPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarvolen
