// What a user waits for in a large session, through the program of this build on the X
// display: from the click on the Statistics tab to the frame that shows the page (the first
// opening after the start, and later ones coming from the Timer page), and from the stop key
// of a keyboard solve to the frame that shows its row and the averages, over one session of
// 8,000 or 100,000 keyboard solves. The start of each figure is the X server's time of the
// click's release or the key's press (the server's clock is the monotonic one, as ours is);
// its end is the first poll that found the watched part of the window as it stays once drawn
// (settled: unchanged for half a second). Run it as the program runs, on Xvfb with Mesa's
// software rasteriser:
//   xvfb-run -a -s "-screen 0 1280x1024x24" page_latency_program_bench
// TARVOLEN_LATENCY_PROGRAM gives another program (an older build, to compare).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/tests/e2e/poll.hpp"
#include "app/tests/e2e/program_run.hpp"
#include "bench/app/program_tools.hpp"
#include "app/tests/e2e/x_session.hpp"
#include "bench/app/solve_rows.hpp"
#include "cube-core/move.hpp"
#include "storage/store.hpp"

// After the program's headers, whose names (Penalty::None) Xlib's macros would take.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tarvolen {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Window pixels of the 1000 x 760 window: the rail's tabs, and what each figure watches: the
// Statistics page's body right of the rail, and the Timer page's side panel (its averages and
// solves list).
constexpr int tab_x = 44;
constexpr int timer_tab_y = 215;
constexpr int statistics_tab_y = 355;
struct Part {
    int x, y;
    unsigned width, height;
};
constexpr Part statistics_body{112, 84, 864, 656};
constexpr Part timer_panel{640, 84, 336, 656};

using benchmarks::Folder;
using benchmarks::load_average;
using benchmarks::xdotool;

// A data folder whose tarvolen.db holds one session of `count` keyboard solves of 7 to 20 s,
// the first 1,000 of them 0.4 to 0.6 s: the bests of every kind lie below the benchmark's own
// solves of about 1.1 s, so that a stop sets no record and starts no celebration, as most
// stops do not.
void fill_data_folder(const std::filesystem::path& data, std::int64_t count) {
    std::filesystem::create_directories(data / "tarvolen");
    const std::string path = (data / "tarvolen" / "tarvolen.db").string();
    {
        Store store = Store::open(path).value();
        (void)store.create_session("Session 1", 0).value();
    }
    SolveRows rows(path, "keyboard");
    std::mt19937 rng(3);
    for (std::int64_t i = 0; i < count; ++i) {
        Moves scramble;
        for (int m = 0; m < 20; ++m)
            scramble.push_back(Move{TurnAmount{std::uint8_t(rng() % 3)}, Face{std::uint8_t(rng() % 6)}});
        const auto time_ms = i < 1000 ? static_cast<std::int64_t>(400 + rng() % 200)
                                      : static_cast<std::int64_t>(7000 + rng() % 13000);
        rows.add(1, 1'700'000'000'000 + i * 20'000, format_moves(scramble), time_ms,
                 std::int64_t{rng() % 50 == 0 ? -1 : 0});
    }
}

// A connection of our own to the program's window: the server's times of the clicks and key
// presses it receives, and raw grabs of a part of it, compared byte for byte.
class WindowWatch {
  public:
    WindowWatch(std::uint64_t window) : display_(XOpenDisplay(nullptr)), window_(window) {
        if (!display_) return;
        // Button presses go to one client alone (the program); releases to all who ask.
        XSelectInput(display_, window_, KeyPressMask | ButtonReleaseMask);
        XSync(display_, False);
    }
    ~WindowWatch() {
        if (display_) XCloseDisplay(display_);
    }
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

    bool open() const { return display_ != nullptr; }

    std::vector<char> grab(const Part& part) {
        std::vector<char> pixels;
        XImage* image = XGetImage(display_, window_, part.x, part.y, part.width, part.height, AllPlanes, ZPixmap);
        if (!image) return pixels;
        pixels.assign(image->data, image->data + std::size_t(image->bytes_per_line) * image->height);
        XDestroyImage(image);
        return pixels;
    }

    // The instant of the last watched event, on our clock: the server's millisecond time of
    // it, placed beside our clock's by their difference now; `sent` when the two clocks do
    // not agree (a server on another clock) or no event came.
    Clock::time_point last_event(Clock::time_point sent) {
        XSync(display_, False);
        std::optional<std::uint32_t> time;
        while (XPending(display_) > 0) {
            XEvent event{};
            XNextEvent(display_, &event);
            if (event.type == KeyPress) time = static_cast<std::uint32_t>(event.xkey.time);
            if (event.type == ButtonRelease) time = static_cast<std::uint32_t>(event.xbutton.time);
        }
        if (!time) return sent;
        const auto now = Clock::now();
        const auto now_ms = static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count());
        const auto ago = std::chrono::milliseconds(static_cast<std::int32_t>(now_ms - *time));
        if (ago < 0ms || now - ago < sent - 5ms) return sent;
        return now - ago;
    }

    void drop_events() { (void)last_event(Clock::now()); }

  private:
    Display* display_;
    std::uint64_t window_;
};

// From `start` to the first grab of `part` that equals what it shows once it is unchanged for
// half a second; polled every millisecond, for at most 5 s. None when nothing changed.
std::optional<double> until_drawn(WindowWatch& watch, const Part& part, const std::vector<char>& before,
                                  Clock::time_point start) {
    struct Seen {
        Clock::time_point at;
        std::vector<char> pixels;
    };
    std::vector<Seen> changes;
    std::vector<char> last = before;
    Clock::time_point last_change = Clock::now();
    const Clock::time_point deadline = last_change + 5s;
    while (Clock::now() < deadline) {
        std::vector<char> now = watch.grab(part);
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
    if (changes.empty()) return std::nullopt;
    const auto first = std::find_if(changes.begin(), changes.end(),
                                    [&](const Seen& seen) { return seen.pixels == changes.back().pixels; });
    return std::chrono::duration<double, std::milli>(first->at - start).count();
}

// The program started over a session of `count` solves, its window found and focused.
struct RunningProgram {
    Folder run;
    std::optional<e2e::ProgramRun> program;
    std::optional<std::uint64_t> window;
    std::unique_ptr<WindowWatch> watch;
    std::string error;

    RunningProgram(std::int64_t count, const std::filesystem::path& data) : run{make_folder()} {
        for (const char* part : {"home", "runtime"}) std::filesystem::create_directories(run.path / part);
        std::filesystem::copy(data, run.path / "data", std::filesystem::copy_options::recursive);
        std::filesystem::permissions(run.path / "runtime", std::filesystem::perms::owner_all);
        std::vector<std::string> environment = {
            "HOME=" + (run.path / "home").string(),
            "XDG_DATA_HOME=" + (run.path / "data").string(),
            "XDG_CONFIG_HOME=" + (run.path / "home").string(),
            "XDG_RUNTIME_DIR=" + (run.path / "runtime").string(),
            "PATH=/usr/bin:/bin",
            "LIBGL_ALWAYS_SOFTWARE=1",
        };
        for (const char* name : {"DISPLAY", "XAUTHORITY", "LP_NUM_THREADS"})
            if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
        auto x = e2e::XSession::open();
        if (!x) {
            error = x.error();
            return;
        }
        const char* other = std::getenv("TARVOLEN_LATENCY_PROGRAM");
        program.emplace(e2e::ProgramStart{.arguments = {other ? other : TARVOLEN_PROGRAM},
                                          .environment = environment,
                                          .output = run.path / "program"});
        if (!program->started() ||
            !e2e::poll_until([&] { return bool(window = x->find_window("tarvolen")); }, 60s)) {
            error = "the program's window never mapped";
            return;
        }
        (void)count;
        watch = std::make_unique<WindowWatch>(*window);
        if (!watch->open()) {
            error = "cannot open the display";
            return;
        }
        std::this_thread::sleep_for(3s);  // its first frames and the session's read
        xdotool({"windowfocus", "--sync", std::to_string(*window)});
        xdotool({"mousemove", "--window", std::to_string(*window), std::to_string(tab_x),
                 std::to_string(timer_tab_y)});
        std::this_thread::sleep_for(300ms);
    }
    ~RunningProgram() {
        if (!program || !window) return;
        if (auto x = e2e::XSession::open()) x->request_close(*window);
        program->wait_for_exit(10s);
    }

    static std::filesystem::path make_folder() {
        char pattern[] = "/tmp/tarvolen-latency-XXXXXX";
        return mkdtemp(pattern) ? pattern : "";
    }

    // A click on the rail's tab at `y`, and the time to the drawn `part`.
    std::optional<double> click_tab(int y, const Part& part) {
        xdotool({"mousemove", "--window", std::to_string(*window), std::to_string(tab_x), std::to_string(y)});
        std::this_thread::sleep_for(200ms);
        watch->drop_events();
        const std::vector<char> before = watch->grab(part);
        const Clock::time_point sent = Clock::now();
        xdotool({"click", "1"});
        return until_drawn(*watch, part, before, watch->last_event(sent));
    }
};

// One data folder a size, made once per run and copied for each program started.
const std::filesystem::path& data_of(std::int64_t count) {
    static std::map<std::int64_t, Folder> made;
    auto [at, added] = made.try_emplace(count);
    if (added) {
        // Named after this process too: two runs at once must not remove each other's.
        at->second.path = std::filesystem::temp_directory_path() /
                          ("tarvolen-latency-data-" + std::to_string(getpid()) + "-" + std::to_string(count));
        std::filesystem::remove_all(at->second.path);
        fill_data_folder(at->second.path, count);
    }
    return at->second.path;
}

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
    const auto& data = data_of(state.range(0));
    const double load = load_average();
    std::vector<double> waits;
    for (auto _ : state) {
        RunningProgram app(state.range(0), data);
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
    RunningProgram app(state.range(0), data_of(state.range(0)));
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
    RunningProgram app(state.range(0), data_of(state.range(0)));
    if (!app.error.empty()) {
        state.SkipWithError(app.error.c_str());
        return;
    }
    (void)app.click_tab(timer_tab_y, timer_panel);
    for (auto _ : state) {
        xdotool({"keydown", "space"});
        std::this_thread::sleep_for(400ms);  // the hold that arms the timer
        xdotool({"keyup", "space"});        // the start
        std::this_thread::sleep_for(700ms);
        app.watch->drop_events();
        const std::vector<char> before = app.watch->grab(timer_panel);
        const Clock::time_point sent = Clock::now();
        xdotool({"keydown", "space"});  // the stop
        const auto shown = until_drawn(*app.watch, timer_panel, before, app.watch->last_event(sent));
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
BENCHMARK(BM_StopKey)->Arg(8'000)->Arg(100'000)->Iterations(8)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvolen
