// What a user waits for in a large session, through the program of this build on the X
// display: from the click on the Statistics tab to the frame that shows the page (the first
// opening after the start, and later ones coming from the Timer page), and from the stop key
// of a keyboard solve to the frame that shows its row and the averages, over one session of
// 8,000 or 100,000 keyboard solves. The start of each figure is the X server's time of the
// click's release or the key's press (the server's clock is the monotonic one, as ours is);
// its end is the first poll that found the watched part of the window as it stays once drawn
// (settled: unchanged for half a second). The polling starts before xdotool does, so a frame
// drawn while the tool is still running is seen when it is drawn. Run it as the program runs,
// on Xvfb with Mesa's software rasteriser:
//   xvfb-run -a -s "-screen 0 1280x1024x24" page_latency_program_bench
// TARVOLEN_LATENCY_PROGRAM gives another program (an older build, to compare).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/app/keyboard_session.hpp"
#include "bench/app/program_tools.hpp"
#include "bench/app/running_program.hpp"

namespace tarvolen {
namespace {

using namespace std::chrono_literals;
using benchmarks::load_average;
using benchmarks::RunningProgram;
using benchmarks::WindowWatch;
using benchmarks::xdotool;
using Clock = WindowWatch::Clock;

// Window pixels of the 1000 x 760 window: the rail's tabs, and what each figure watches: the
// Statistics page's body right of the rail, and the Timer page's side panel (its averages and
// solves list).
constexpr int tab_x = 44;
constexpr int timer_tab_y = 215;
constexpr int statistics_tab_y = 355;
constexpr e2e::WindowGeometry statistics_body{112, 84, 864, 656};
constexpr e2e::WindowGeometry timer_panel{640, 84, 336, 656};

// The program over a session of `count` solves, the pointer resting on the Timer tab.
struct LatencyProgram : RunningProgram {
    explicit LatencyProgram(std::int64_t count)
        : RunningProgram(benchmarks::keyboard_session_folder(count), "TARVOLEN_LATENCY_PROGRAM") {
        if (!error.empty()) return;
        xdotool(
            {"mousemove", "--window", id(), std::to_string(tab_x), std::to_string(timer_tab_y)});
        std::this_thread::sleep_for(300ms);
    }

    // xdotool with `arguments`, and the time from the server's stamp of the input it sends
    // (of kind `input`) to the first poll that found `part` as it stays once drawn. The
    // polling runs beside the tool: every millisecond, until the part is unchanged for half a
    // second, for at most 5 s. None when nothing changed.
    std::optional<double> timed(std::vector<std::string> arguments, WindowWatch::Input input,
                                const e2e::WindowGeometry& part) {
        watch->drop_events();
        struct Seen {
            Clock::time_point at;
            std::vector<char> pixels;
        };
        std::vector<Seen> changes;
        std::vector<char> last = watch->grab(part);
        const Clock::time_point sent = Clock::now();
        std::thread tool([&] { xdotool(std::move(arguments)); });
        Clock::time_point last_change = sent;
        const Clock::time_point deadline = sent + 5s;
        while (Clock::now() < deadline) {
            std::vector<char> now = watch->grab(part);
            const Clock::time_point at = Clock::now();
            if (!now.empty() && now != last) {
                last = now;
                last_change = at;
                changes.push_back({at, std::move(now)});
            } else if (!changes.empty() && at - last_change > 500ms) {
                break;
            }
            std::this_thread::sleep_for(1ms);
        }
        tool.join();
        const Clock::time_point start = watch->last(input, sent);
        if (changes.empty()) return std::nullopt;
        const auto first = std::find_if(changes.begin(), changes.end(), [&](const Seen& seen) {
            return seen.pixels == changes.back().pixels;
        });
        return std::chrono::duration<double, std::milli>(first->at - start).count();
    }

    // A click on the rail's tab at `y`, and the time to the drawn `part`.
    std::optional<double> click_tab(int y, const e2e::WindowGeometry& part) {
        xdotool({"mousemove", "--window", id(), std::to_string(tab_x), std::to_string(y)});
        std::this_thread::sleep_for(200ms);
        return timed({"click", "1"}, WindowWatch::Input::button_release, part);
    }
};

// Beside the mean the benchmark reports: the median and the longest wait, and the load.
void report(benchmark::State& state, std::vector<double> waits, double load_before) {
    std::sort(waits.begin(), waits.end());
    if (!waits.empty()) {
        state.counters["median_ms"] = waits[waits.size() / 2];
        state.counters["max_ms"] = waits.back();
    }
    state.counters["load"] = (load_before + load_average()) / 2;
}

// The first opening of the Statistics page after the start: a program started an iteration.
void BM_FirstStatisticsOpening(benchmark::State& state) {
    const double load = load_average();
    std::vector<double> waits;
    for (auto _ : state) {
        LatencyProgram app(state.range(0));
        if (!app.error.empty()) {
            state.SkipWithError(app.error.c_str());
            return;
        }
        (void)app.click_tab(timer_tab_y, timer_panel);
        const auto shown = app.click_tab(statistics_tab_y, statistics_body);
        if (!shown) {
            state.SkipWithError("the Statistics page was not drawn");
            return;
        }
        waits.push_back(*shown);
        state.SetIterationTime(*shown / 1000);
    }
    report(state, waits, load);
}
BENCHMARK(BM_FirstStatisticsOpening)
    ->Arg(8'000)
    ->Arg(100'000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// From the Timer page to the Statistics page, after both were shown once.
void BM_StatisticsSwitch(benchmark::State& state) {
    const double load = load_average();
    std::vector<double> waits;
    LatencyProgram app(state.range(0));
    if (!app.error.empty()) {
        state.SkipWithError(app.error.c_str());
        return;
    }
    (void)app.click_tab(statistics_tab_y, statistics_body);
    for (auto _ : state) {
        (void)app.click_tab(timer_tab_y, timer_panel);
        const auto shown = app.click_tab(statistics_tab_y, statistics_body);
        if (!shown) {
            state.SkipWithError("the Statistics page was not drawn");
            return;
        }
        waits.push_back(*shown);
        state.SetIterationTime(*shown / 1000);
    }
    report(state, waits, load);
}
BENCHMARK(BM_StatisticsSwitch)
    ->Arg(8'000)
    ->Arg(100'000)
    ->Iterations(8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The stop key of a keyboard solve on the Timer page, to its row and the averages drawn; the
// session grows by one solve an iteration.
void BM_StopKey(benchmark::State& state) {
    const double load = load_average();
    std::vector<double> waits;
    LatencyProgram app(state.range(0));
    if (!app.error.empty()) {
        state.SkipWithError(app.error.c_str());
        return;
    }
    (void)app.click_tab(timer_tab_y, timer_panel);
    for (auto _ : state) {
        xdotool({"keydown", "space"});
        std::this_thread::sleep_for(400ms);  // the hold that arms the timer
        xdotool({"keyup", "space"});         // the start
        std::this_thread::sleep_for(700ms);
        const auto shown = app.timed({"keydown", "space"}, WindowWatch::Input::key_press,
                                     timer_panel);  // the stop
        xdotool({"keyup", "space"});
        if (!shown) {
            state.SkipWithError("the solve was not drawn");
            return;
        }
        waits.push_back(*shown);
        state.SetIterationTime(*shown / 1000);
        std::this_thread::sleep_for(300ms);
    }
    report(state, waits, load);
}
BENCHMARK(BM_StopKey)
    ->Arg(8'000)
    ->Arg(100'000)
    ->Iterations(8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvolen
