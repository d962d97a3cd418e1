// The Timer page's clock as a user runs it: the program of this build started in a fresh
// data folder on the X display, the Timer tab clicked, Space pressed and released (the timer
// starts), and then, for 20 s of running clock, the CPU time of the whole process (every
// thread, the software rasteriser's included) from /proc/<pid>/task/*/stat, split into the
// main thread, the rasteriser's threads and the rest; the frames the window showed and its
// longest stall, from polling a strip of the clock's pixels, beside the longest that the
// poll itself was held up (a stall of the whole machine shows there too); and the load
// average. Run it as the program runs, on Xvfb with Mesa's software rasteriser at its
// default thread count:
//   xvfb-run -a -s "-screen 0 1280x1024x24" running_clock_program_bench
// TARVOLEN_CLOCK_SECONDS gives another length (the counters are per second either way), and
// TARVOLEN_CLOCK_PROGRAM another program (an older build, to compare).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/tests/e2e/poll.hpp"
#include "app/tests/e2e/program_run.hpp"
#include "bench/app/program_tools.hpp"
#include "app/tests/e2e/x_session.hpp"

namespace tarvolen {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using e2e::WindowGeometry;

// Window pixels of the 1000 x 760 window: the Timer tab, and a strip through the middle of
// the clock's digits (its hundredths change with every frame).
constexpr int timer_tab_x = 44;
constexpr int timer_tab_y = 215;
constexpr WindowGeometry clock_strip{.x = 112, .y = 300, .width = 500, .height = 4};

// CPU ticks of one thread since it started, by the kind of thread.
struct ThreadTimes {
    double main = 0;
    double raster = 0;
    double other = 0;

    double total() const { return main + raster + other; }
};

ThreadTimes thread_times(pid_t pid) {
    ThreadTimes times;
    const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    std::error_code error;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream in(task.path() / "stat");
        std::string line;
        if (!std::getline(in, line)) continue;
        // pid (comm) state ...: the name may hold blanks, so fields count from the last ')'.
        const std::size_t open = line.find('(');
        const std::size_t close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        const std::string name = line.substr(open + 1, close - open - 1);
        std::istringstream fields(line.substr(close + 2));
        std::string field;
        double utime = 0;
        double stime = 0;
        for (int i = 3; fields >> field; ++i) {
            if (i == 14) utime = std::stod(field);
            if (i == 15) {
                stime = std::stod(field);
                break;
            }
        }
        const double seconds = (utime + stime) / tick;
        if (task.path().filename() == std::to_string(pid))
            times.main += seconds;
        else if (name.starts_with("llvmpipe"))
            times.raster += seconds;
        else
            times.other += seconds;
    }
    return times;
}

using benchmarks::Folder;
using benchmarks::load_average;
using benchmarks::xdotool;

void RunningClockProgram(benchmark::State& state) {
    const char* length_text = std::getenv("TARVOLEN_CLOCK_SECONDS");
    const std::chrono::duration<double> length(length_text ? std::atof(length_text) : 20.0);
    const Folder run = benchmarks::run_folder("clock");
    if (run.path.empty()) {
        state.SkipWithError("cannot make a data folder");
        return;
    }
    const std::vector<std::string> environment = benchmarks::program_environment(run.path);

    auto x = e2e::XSession::open();
    if (!x) {
        state.SkipWithError(x.error().c_str());
        return;
    }
    for (auto _ : state) {
        const char* other = std::getenv("TARVOLEN_CLOCK_PROGRAM");
        e2e::ProgramRun program({.arguments = {other ? other : TARVOLEN_PROGRAM},
                                 .environment = environment,
                                 .output = run.path / "program"});
        std::optional<std::uint64_t> window;
        if (!program.started() ||
            !e2e::poll_until([&] { return bool(window = x->find_window("tarvolen")); }, 60s)) {
            state.SkipWithError("the program's window never mapped");
            return;
        }
        const std::string id = std::to_string(*window);
        std::this_thread::sleep_for(2s);  // its first frames
        xdotool({"windowfocus", "--sync", id});
        xdotool({"mousemove", "--window", id, std::to_string(timer_tab_x),
                 std::to_string(timer_tab_y), "click", "1"});
        std::this_thread::sleep_for(1s);
        xdotool({"keydown", "space"});
        std::this_thread::sleep_for(400ms);  // the hold that arms the timer
        xdotool({"keyup", "space"});
        std::this_thread::sleep_for(1s);

        const double load_before = load_average();
        const ThreadTimes before = thread_times(program.pid());
        const Clock::time_point start = Clock::now();
        std::vector<std::uint8_t> shown;
        Clock::time_point last_change = start;
        Clock::duration longest{};
        Clock::duration longest_poll{};
        Clock::time_point last_poll = start;
        long changes = 0;
        long stalls = 0;
        while (Clock::now() - start < length) {
            const auto strip = x->capture(*window, clock_strip);
            const Clock::time_point now = Clock::now();
            longest_poll = std::max(longest_poll, now - last_poll);
            last_poll = now;
            if (strip && strip->rgba != shown) {
                shown = strip->rgba;
                ++changes;
                if (now - last_change > 100ms) ++stalls;
                longest = std::max(longest, now - last_change);
                last_change = now;
            }
            std::this_thread::sleep_for(2ms);
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const ThreadTimes after = thread_times(program.pid());
        const double load_after = load_average();
        longest = std::max(longest, Clock::now() - last_change);

        xdotool({"key", "space"});  // the stop
        std::this_thread::sleep_for(500ms);
        x->request_close(*window);
        program.wait_for_exit(10s);

        state.counters["cpu_percent"] = 100 * (after.total() - before.total()) / seconds;
        state.counters["main_percent"] = 100 * (after.main - before.main) / seconds;
        state.counters["raster_percent"] = 100 * (after.raster - before.raster) / seconds;
        state.counters["other_percent"] = 100 * (after.other - before.other) / seconds;
        state.counters["frames_per_second"] = static_cast<double>(changes) / seconds;
        state.counters["longest_stall_ms"] =
            std::chrono::duration<double, std::milli>(longest).count();
        state.counters["stalls_over_100ms"] = static_cast<double>(stalls);
        state.counters["longest_poll_ms"] =
            std::chrono::duration<double, std::milli>(longest_poll).count();
        state.counters["load"] = (load_before + load_after) / 2;
    }
}
// One run of the program: its start and the clock's 20 s.
BENCHMARK(RunningClockProgram)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace tarvolen
