// The wipe of the dead stack that the Ui's entry points make while a password field lives. An
// entry point in a small window with a password field, against the same with a plain field in
// its place (which wipes nothing): a key that moves the caret, a frame's paint. Counted beside
// them: how far down the stack each entry point writes on the deepest tree the tests build,
// with a plain field (so no wipe hides it), which the wiped span has to cover.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "vorla-ui/base/dead_stack.hpp"
#include "vorla-ui/tests/stack_depth.hpp"
#include "vorla-ui/ui/draw_command.hpp"
#include "vorla-ui/ui/key_action.hpp"
#include "vorla-ui/ui/key_chord.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace {

using vorla::testing::DeepFieldWindow;

// A field two levels down, laid out, painted and given to the screen reader once.
DeepFieldWindow small_window(bool password) {
    DeepFieldWindow window(2, password);
    window.ui->set_input_text(window.input, "Quokka-hunter2");
    window.frame();
    return window;
}

void key(benchmark::State& state, bool password) {
    DeepFieldWindow window = small_window(password);
    std::uint64_t keys = 0;
    for (auto _ : state) {
        const auto action = keys++ % 2 == 0 ? vorla::KeyAction::Left : vorla::KeyAction::Right;
        benchmark::DoNotOptimize(window.ui->handle_key(vorla::action_value(action), {}));
    }
}

void paint(benchmark::State& state, bool password) {
    DeepFieldWindow window = small_window(password);
    for (auto _ : state) benchmark::DoNotOptimize(window.ui->paint_frame());
}

void BM_KeyInAPasswordField(benchmark::State& state) { key(state, true); }
void BM_KeyInAPlainField(benchmark::State& state) { key(state, false); }
void BM_PaintFrameWithAPasswordField(benchmark::State& state) { paint(state, true); }
void BM_PaintFrameWithAPlainField(benchmark::State& state) { paint(state, false); }

BENCHMARK(BM_KeyInAPasswordField);
BENCHMARK(BM_KeyInAPlainField);
BENCHMARK(BM_PaintFrameWithAPasswordField);
BENCHMARK(BM_PaintFrameWithAPlainField);

// Bytes of stack each entry point writes below its caller, on a fresh window of the given
// depth each iteration.
void BM_EntryPointStack(benchmark::State& state) {
    std::size_t deepest = 0;
    for (auto _ : state) {
        DeepFieldWindow window(static_cast<int>(state.range(0)), false);
        for (const vorla::testing::EntryPoint& entry : vorla::testing::entry_points()) {
            const vorla::testing::PaintedStack painted = vorla::testing::paint_stack_below(4 * vorla::dead_stack_bytes);
            entry.run(window);
            const std::size_t bytes = painted.high - vorla::testing::lowest_written(painted);
            state.counters[std::string(entry.name) + "_bytes"] = static_cast<double>(bytes);
            deepest = std::max(deepest, bytes);
        }
    }
    state.counters["deepest_bytes"] = static_cast<double>(deepest);
    state.counters["wiped_bytes"] = static_cast<double>(vorla::dead_stack_bytes);
}

// The deepest tree the tests build, and a far deeper one.
BENCHMARK(BM_EntryPointStack)->Arg(vorla::testing::deepest_tree)->Arg(40)->Iterations(3);

}  // namespace
