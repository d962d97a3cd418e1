#pragma once
// The program of this build started on the X display as a user starts it, in a run folder of
// its own over a copy of a data folder, its window found, given its first frames and the
// focus, and watched through a connection of the benchmark's own. `other_program` names the
// environment variable that gives another program to start (an older build, to compare).

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/tests/e2e/poll.hpp"
#include "app/tests/e2e/program_run.hpp"
#include "app/tests/e2e/x_session.hpp"
#include "bench/app/program_tools.hpp"
#include "bench/app/window_watch.hpp"

namespace tarvolen::benchmarks {

struct RunningProgram {
    Folder run;
    std::optional<e2e::ProgramRun> program;
    std::optional<std::uint64_t> window;
    std::unique_ptr<WindowWatch> watch;
    std::string error;  // why it is not running, when it is not

    // `prepare` fills the run folder before the start (a stand-in command in its bin folder,
    // say).
    template <class Prepare>
    RunningProgram(const std::filesystem::path& data, const char* other_program, Prepare&& prepare)
        : run(run_folder("program")) {
        using namespace std::chrono_literals;
        if (run.path.empty()) {
            error = "cannot make a run folder";
            return;
        }
        std::filesystem::copy(data, run.path / "data", std::filesystem::copy_options::recursive);
        prepare(run.path);
        auto x = e2e::XSession::open();
        if (!x) {
            error = x.error();
            return;
        }
        const char* other = std::getenv(other_program);
        program.emplace(e2e::ProgramStart{.arguments = {other ? other : TARVOLEN_PROGRAM},
                                          .environment = program_environment(run.path),
                                          .output = run.path / "program"});
        if (!program->started() ||
            !e2e::poll_until([&] { return bool(window = x->find_window("tarvolen")); }, 60s)) {
            error = "the program's window never mapped";
            return;
        }
        watch = std::make_unique<WindowWatch>(*window);
        if (!watch->open()) {
            error = "cannot open the display, or it sends no raw input events";
            return;
        }
        std::this_thread::sleep_for(3s);  // its first frames and the session's read
        xdotool({"windowfocus", "--sync", id()});
    }
    RunningProgram(const std::filesystem::path& data, const char* other_program)
        : RunningProgram(data, other_program, [](const std::filesystem::path&) {}) {}

    ~RunningProgram() {
        if (!program || !window) return;
        if (auto x = e2e::XSession::open()) x->request_close(*window);
        program->wait_for_exit(std::chrono::seconds(10));
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    std::string id() const { return std::to_string(*window); }
};

}  // namespace tarvolen::benchmarks
