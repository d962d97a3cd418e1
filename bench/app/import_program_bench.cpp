// The csTimer import as a user runs it, through the program of this build on the X display: a
// data folder of one session of 20 solves, an export of N solves in one session in a file
// that a stand-in zenity picks, the Statistics tab, a click on "Import csTimer...", the
// confirmation answered with Return, and the import to its drawn end. All along the pointer
// moves every 40 ms between the import window's Cancel and the "Import csTimer..." button, so
// that a window that draws shows a change at least that often (a button's hover, whichever of
// the two takes it); polling those parts of the window every millisecond gives the figures:
// the longest time between two drawn changes (the frame gap) from the click to the drawn
// confirmation, while the file is read, and from the confirmation's Return to the import's
// drawn end (the frame that takes its window away and shows the new session), with how long
// before that end the import's longest gap ended; and the longest that a pointer move, from
// the X server's time of it, waited to be drawn. Run it as the program runs, on Xvfb with
// Mesa's software rasteriser:
//   xvfb-run -a -s "-screen 0 1280x1024x24" import_program_bench
// TARVOLEN_IMPORT_PROGRAM gives another program (an older build, to compare).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/app/cstimer_export.hpp"
#include "bench/app/program_tools.hpp"
#include "bench/app/running_program.hpp"

namespace tarvolen {
namespace {

using namespace std::chrono_literals;
using benchmarks::Folder;
using benchmarks::load_average;
using benchmarks::RunningProgram;
using benchmarks::WindowWatch;
using benchmarks::xdotool;
using Clock = WindowWatch::Clock;

// Window pixels of the 1000 x 760 window, each checked on a screenshot: the Statistics tab,
// the "Import csTimer..." button, the import window's Cancel, and the parts of the window
// watched: the import window with the page around it, and the "Import csTimer..." button.
// Both the import window and the wider confirmation are centred in the window; the
// confirmation's accent-coloured "Import" button covers a point where the import window shows
// its panel, and a blank point of both panels shows the page once they have gone.
constexpr int statistics_tab_x = 44;
constexpr int statistics_tab_y = 355;
constexpr int import_button_x = 860;
constexpr int import_button_y = 97;
constexpr int cancel_x = 580;
constexpr int cancel_y = 417;
constexpr e2e::WindowGeometry watched{280, 290, 440, 180};
constexpr e2e::WindowGeometry button{773, 83, 177, 30};
constexpr int confirm_import_x = 530;
constexpr int confirm_import_y = 427;
constexpr int panel_x = 380;
constexpr int panel_y = 420;
constexpr auto move_every = 40ms;

using Pixel = std::array<int, 3>;

Pixel pixel_at(const std::vector<char>& pixels, int x, int y) {
    const std::size_t at =
        (std::size_t(y - watched.y) * watched.width + std::size_t(x - watched.x)) * 4;
    if (at + 2 >= pixels.size()) return {0, 0, 0};
    // ZPixmap at depth 24: blue, green, red and a pad byte.
    return {static_cast<unsigned char>(pixels[at + 2]), static_cast<unsigned char>(pixels[at + 1]),
            static_cast<unsigned char>(pixels[at])};
}

// Both watched parts, one after the other.
std::vector<char> grab(WindowWatch& watch) {
    std::vector<char> pixels = watch.grab(watched);
    const std::vector<char> more = watch.grab(button);
    if (pixels.empty() || more.empty()) return {};
    pixels.insert(pixels.end(), more.begin(), more.end());
    return pixels;
}

// The theme's teal accent, hovered or not.
bool accent(const Pixel& p) {
    return p[0] < 100 && p[1] > 150 && p[2] > 130;
}
bool same(const Pixel& a, const Pixel& b) {
    return std::abs(a[0] - b[0]) < 6 && std::abs(a[1] - b[1]) < 6 && std::abs(a[2] - b[2]) < 6;
}

// What one stretch of the import showed: the instants of the watched parts' drawn changes,
// and the longest a pointer move waited for the next.
struct Stretch {
    std::vector<Clock::time_point> changes;
    std::vector<char> last;
    double longest_move_wait_ms = 0;

    // The longest time without a drawn change from `start` to `end`, and the instant it ended.
    std::pair<double, Clock::time_point> longest_gap(Clock::time_point start,
                                                     Clock::time_point end) const {
        Clock::duration longest{};
        Clock::time_point longest_end = start;
        Clock::time_point before = start;
        for (const Clock::time_point at : changes) {
            if (at > end) break;
            if (at < start) continue;
            if (at - before > longest) {
                longest = at - before;
                longest_end = at;
            }
            before = at;
        }
        if (end - before > longest) {
            longest = end - before;
            longest_end = end;
        }
        return {std::chrono::duration<double, std::milli>(longest).count(), longest_end};
    }
};

// Polls the watched parts every millisecond, moving the pointer between Cancel and the
// "Import csTimer..." button every 40 ms once `may_move` holds, until `done` holds for a grab
// or `limit` has passed.
template <class MayMove, class Done>
bool watch_until(WindowWatch& watch, Stretch& stretch, MayMove&& may_move, Done&& done,
                 Clock::duration limit) {
    const Clock::time_point deadline = Clock::now() + limit;
    Clock::time_point moved{};
    std::optional<Clock::time_point> unanswered;
    bool on_cancel = false;
    while (Clock::now() < deadline) {
        if (Clock::now() - moved >= move_every && may_move()) {
            on_cancel = !on_cancel;
            watch.move_pointer(on_cancel ? cancel_x : import_button_x,
                               on_cancel ? cancel_y : import_button_y);
            moved = Clock::now();
            const Clock::time_point stamp = watch.last(WindowWatch::Input::pointer_move, moved);
            if (!unanswered) unanswered = stamp;
        }
        std::vector<char> now = grab(watch);
        const Clock::time_point at = Clock::now();
        if (!now.empty() && now != stretch.last) {
            stretch.changes.push_back(at);
            stretch.last = std::move(now);
            if (unanswered) {
                stretch.longest_move_wait_ms =
                    std::max(stretch.longest_move_wait_ms,
                             std::chrono::duration<double, std::milli>(at - *unanswered).count());
                unanswered.reset();
            }
        }
        if (!stretch.last.empty() && done(stretch.last, at)) return true;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

// xdotool with `arguments` on a thread of its own while the watched parts are polled, the
// pointer still until the server has the tool's input (of kind `input`); then as watch_until.
// The server's instant of that input is `sent`.
template <class Done>
bool send_and_watch(WindowWatch& watch, Stretch& stretch, std::vector<std::string> arguments,
                    WindowWatch::Input input, Clock::time_point& sent, Done&& done,
                    Clock::duration limit) {
    watch.drop_events();
    stretch.last = grab(watch);
    std::atomic<bool> tool_done{false};
    sent = Clock::now();
    std::optional<Clock::time_point> stamp;
    std::thread tool([&] {
        xdotool(std::move(arguments));
        tool_done = true;
    });
    const bool seen = watch_until(
        watch, stretch,
        [&] {
            if (!stamp) {
                const Clock::time_point at = watch.last(input, sent);
                if (at != sent || tool_done) stamp = at;
            }
            return stamp.has_value();
        },
        done, limit);
    tool.join();
    sent = stamp ? *stamp : watch.last(input, sent);
    return seen;
}

// The database before the import: one session of 20 keyboard solves, as a user has.
const std::filesystem::path& usual_data() {
    static const Folder made = [] {
        Folder data(std::filesystem::temp_directory_path() /
                    ("tarvolen-import-data-" + std::to_string(getpid())));
        std::filesystem::remove_all(data.path);
        std::filesystem::create_directories(data.path / "tarvolen");
        benchmarks::write_usual_database((data.path / "tarvolen" / "tarvolen.db").string());
        return data;
    }();
    return made.path;
}

void BM_ImportProgram(benchmark::State& state) {
    const auto solves = static_cast<std::size_t>(state.range(0));
    const Folder exported(std::filesystem::temp_directory_path() /
                          ("tarvolen-import-export-" + std::to_string(getpid()) + ".json"));
    std::ofstream(exported.path) << benchmarks::make_export(solves);
    const double load = load_average();
    for (auto _ : state) {
        // The stand-in zenity picks the export in the file dialog.
        RunningProgram app(
            usual_data(), "TARVOLEN_IMPORT_PROGRAM", [&](const std::filesystem::path& run) {
                std::ofstream(run / "bin" / "zenity")
                    << "#!/bin/sh\nprintf '%s\\n' '" << exported.path.string() << "'\n";
                std::filesystem::permissions(run / "bin" / "zenity",
                                             std::filesystem::perms::owner_all);
            });
        if (!app.error.empty()) {
            state.SkipWithError(app.error.c_str());
            return;
        }
        WindowWatch& watch = *app.watch;
        xdotool({"mousemove", "--window", app.id(), std::to_string(statistics_tab_x),
                 std::to_string(statistics_tab_y), "click", "1"});
        std::this_thread::sleep_for(1500ms);
        xdotool({"mousemove", "--window", app.id(), std::to_string(import_button_x),
                 std::to_string(import_button_y)});
        std::this_thread::sleep_for(300ms);

        // The file chosen and read, to the drawn confirmation.
        Stretch reading;
        Clock::time_point clicked;
        const bool asked = send_and_watch(
            watch, reading, {"click", "1"}, WindowWatch::Input::button_release, clicked,
            [](const std::vector<char>& shown, Clock::time_point) {
                return accent(pixel_at(shown, confirm_import_x, confirm_import_y));
            },
            120s);
        if (!asked) {
            state.SkipWithError("the confirmation was not drawn");
            return;
        }
        const Clock::time_point confirmation = reading.changes.back();
        std::this_thread::sleep_for(500ms);  // its appearing motion
        const Pixel panel = pixel_at(grab(watch), panel_x, panel_y);

        // "Import" has the focus: Return, until the import's window has gone for good (its
        // panel's point no longer its colour for 400 ms, which the change of windows after the
        // confirmation never takes).
        Stretch importing;
        Clock::time_point confirmed;
        std::optional<Clock::time_point> gone;
        const bool ended = send_and_watch(
            watch, importing, {"key", "Return"}, WindowWatch::Input::key_press, confirmed,
            [&](const std::vector<char>& shown, Clock::time_point at) {
                if (same(pixel_at(shown, panel_x, panel_y), panel)) {
                    gone.reset();
                    return false;
                }
                if (!gone) gone = at;
                return at - *gone > 400ms;
            },
            900s);
        if (!ended) {
            state.SkipWithError("the import's window never went");
            return;
        }
        // The frame that takes the window away shows the page of the new session.
        const Clock::time_point drawn_end = *gone;

        state.counters["read_gap_ms"] = reading.longest_gap(clicked, confirmation).first;
        state.counters["read_move_wait_ms"] = reading.longest_move_wait_ms;
        state.counters["read_s"] = std::chrono::duration<double>(confirmation - clicked).count();
        const auto [import_gap, import_gap_end] = importing.longest_gap(confirmed, drawn_end);
        state.counters["import_gap_ms"] = import_gap;
        // Where it lay: how long before the drawn end it ended (a few frames for the end of the
        // import itself, which the dialog's closing motion follows).
        state.counters["import_gap_to_end_ms"] =
            std::chrono::duration<double, std::milli>(drawn_end - import_gap_end).count();
        state.counters["import_move_wait_ms"] = importing.longest_move_wait_ms;
        state.counters["import_s"] = std::chrono::duration<double>(drawn_end - confirmed).count();
        state.SetIterationTime(std::chrono::duration<double>(drawn_end - clicked).count());
    }
    state.counters["load"] = (load + load_average()) / 2;
}
BENCHMARK(BM_ImportProgram)
    ->Arg(100'000)
    ->Arg(620'000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace tarvolen
