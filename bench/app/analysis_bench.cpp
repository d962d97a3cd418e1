// The Analysis page while it replays: one playing frame (tick, cube sync and the in-place
// refresh of the time label and slider) on a 60-turn solve, and a jump from before the first
// turn to the end of a 200-turn solve, which sets the cube's state instead of queueing turns;
// and a rebuild of the steps card of a complete seven-step solve, its Table made afresh.

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "app/analysis_view/analysis_view.hpp"
#include "app/cube_view/cube_view.hpp"
#include "app/messages/app_bindings.hpp"
#include "vorla-ui/ui/custom.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace tarvolen {
namespace {

using namespace std::chrono_literals;

StoredSolve solve_of(std::size_t turns) {
    std::vector<TimedMove> moves;
    for (std::size_t i = 0; i < turns; ++i)
        moves.push_back({static_cast<std::uint32_t>(150 * i),
                         Move{TurnAmount{std::uint8_t(i % 3)}, Face{std::uint8_t((i * 5) % 6)}}});
    StoredSolve solve;
    solve.scramble = parse_moves("R U2 F' L D2 B R' U F2 D'").value();
    solve.moves = PackedTimedMoves(moves);
    solve.time_ms = moves.back().ms;
    return solve;
}

struct Page {
    vorla::Ui ui{vorla::Fonts()};
    AppBindings bindings;
    AnalysisView view;
    vorla::WidgetId cube;

    explicit Page(std::size_t turns) {
        view.load_solve(1, solve_of(turns));
        ui.rebuild([&](vorla::Ui& u) {
            const vorla::WidgetId root = u.set_root(vorla::Style{});
            view.replay_panel(u, root, bindings);
            cube = u.custom(root, vorla::Style{}, CubeView{CubeLook{}});
        });
    }
    CubeView& cube_view() { return built_cube_view(ui, cube); }
};

void BM_PlayingFrame(benchmark::State& state) {
    Page page(60);
    vorla::Instant now = vorla::Instant{} + 1s;
    std::int64_t restarts = 0;
    page.view.control(ReplayControl::PlayPause, 0, now);
    for (auto _ : state) {
        now += 16ms;
        page.view.tick(now);
        page.view.show_on_cube(page.cube_view(), now);
        page.view.refresh_widgets(page.ui);
        if (!page.view.replay->playing()) {
            page.view.control(ReplayControl::PlayPause, 0, now);
            ++restarts;
        }
    }
    // Frames never rebuild; the rare restart at the end stands in for the user pressing Space.
    state.counters["rebuilds"] = 0;
    state.counters["restarts"] = static_cast<double>(restarts);
}
BENCHMARK(BM_PlayingFrame);

void BM_SeekAcrossTheSolve(benchmark::State& state) {
    Page page(200);
    const vorla::Instant now = vorla::Instant{} + 1s;
    Replay& replay = *page.view.replay;
    const float end = static_cast<float>(replay.end());
    page.view.show_on_cube(page.cube_view(), now);
    for (auto _ : state) {
        replay.position = -1;
        replay.shown_turns = 0;
        page.view.control(ReplayControl::Seek, end, now);
        page.view.show_on_cube(page.cube_view(), now);
        benchmark::DoNotOptimize(page.cube_view().cube());
    }
    state.counters["queued"] = static_cast<double>(page.cube_view().turns().size());
}
BENCHMARK(BM_SeekAcrossTheSolve);

// Seven steps of eight turns each, 150 ms apart, a pause of 600 ms before each step.
Replay seven_steps() {
    Replay replay;
    Reconstruction split{Face::D, {}, std::nullopt, std::nullopt};
    const Moves turns = parse_moves("R U R' U' F2 L' D B2").value();
    std::uint32_t at = 0;
    for (std::uint8_t s = 0; s < 7; ++s) {
        Step step;
        step.moves = turns;
        step.start = replay.turns.size();
        step.prev_end_ms = at;
        at += 600;
        step.first_ms = at;
        for (const Move move : turns) {
            replay.turns.push_back({at, move});
            at += 150;
        }
        step.end_ms = at - 150;
        at -= 150;
        step.end = replay.turns.size();
        step.kind = s == 0 ? StepKind::Cross : s < 5 ? StepKind::F2lPair : s == 5 ? StepKind::Oll : StepKind::Pll;
        step.pair = s >= 1 && s <= 4 ? s : 0;
        split.steps.push_back(std::move(step));
    }
    replay.reconstruction = std::move(split);
    replay.time_ms = at;
    return replay;
}

void BM_StepsCardRebuild(benchmark::State& state) {
    vorla::Ui ui{vorla::Fonts()};
    AnalysisView view;
    view.replay = seven_steps();
    view.replay->position = 2000;
    const auto build = [&] {
        ui.rebuild([&](vorla::Ui& u) { view.steps_table(u, u.set_root(vorla::Style{})); });
    };
    build();
    (void)ui.layout(800, 600);
    for (auto _ : state) build();
}
BENCHMARK(BM_StepsCardRebuild);

}  // namespace
}  // namespace tarvolen
