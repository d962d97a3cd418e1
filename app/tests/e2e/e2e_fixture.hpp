#pragma once
// One end-to-end test: a folder of its own in the build tree (data, home, a PATH folder for
// fake commands, the program's output and screenshots, kept after a failure), the program
// started from there and reached through the X server only.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/tests/e2e/accessible_tree.hpp"
#include "app/tests/e2e/program_run.hpp"
#include "app/tests/e2e/screen_reference.hpp"
#include "app/tests/e2e/x_session.hpp"

namespace tarvolen::e2e {

struct ScreenPoint {
    int x = 0;
    int y = 0;
};

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // An environment variable of the program's next start, replacing the fixture's own.
    void set_program_environment(const std::string& name, const std::string& value);

    // Starts the program (after any earlier run ended) and waits for its window to map.
    void start_program();
    // The same on the test's own session bus with accessibility on, so that read_tree finds
    // it as a screen reader does (run under with_accessibility_bus.sh).
    void start_program_for_reader();
    // The same with `settings` as settings.json, and then the Trainer page opened.
    void open_trainer_for_reader(std::string_view settings);
    // The program's tree over AT-SPI; empty when it cannot be read.
    std::vector<AccessibleNode> read_tree();
    // The same as a user whom file modes bind: as root, as nobody (65534), with a home,
    // runtime folder, fonts, commands and the display's cookie of its own under /tmp; its data
    // folder is the test's to hand over. Otherwise as this user.
    void start_program_unprivileged();
    // Gives `folder` and all in it to the user start_program_unprivileged starts as.
    void hand_over(const std::filesystem::path& folder);
    // Closes the window as a window manager would and answers the exit status, if it ended
    // within the limit.
    std::optional<int> close_program(std::chrono::milliseconds limit = std::chrono::seconds(5));
    // Another run of the program beside the fixture's own, with a data folder of its own,
    // <run folder>/<name>/data, and its output as <run folder>/<name>/program.*; it is not
    // waited for.
    std::unique_ptr<ProgramRun> start_beside(const std::string& name);

    ProgramRun& program() { return *program_; }
    XSession& x() { return *x_; }
    std::uint64_t window() const { return window_; }

    const std::filesystem::path& run_folder() const { return run_; }
    std::filesystem::path data_home() const { return run_ / "data"; }
    std::filesystem::path app_folder() const { return data_home() / "tarvolen"; }
    std::filesystem::path database() const { return app_folder() / "tarvolen.db"; }
    // Folder first on the program's PATH, for fake commands such as zenity.
    std::filesystem::path command_folder() const { return run_ / "bin"; }

    // The fake zenity on the program's PATH picks `file` in the next file dialog; with no
    // file it cancels. Each dialog it answers is recorded in <run folder>/zenity-calls.
    void answer_file_dialog(const std::optional<std::filesystem::path>& file);
    int file_dialogs_shown() const;

    // Real input through xdotool: keys to the focused window, the pointer in window pixels.
    void keys(const std::vector<std::string>& names);
    void type_text(const std::string& text);
    void key_down(const std::string& name);
    void key_up(const std::string& name);
    void click(ScreenPoint point);
    // A click at a point of the screen, wherever the window lies.
    void click_on_screen(ScreenPoint point);
    // Mouse wheel notches over a window point: button 4 up, 5 down, 6 left, 7 right.
    void wheel(ScreenPoint point, int button, int notches);
    // Moves the window to the screen's top left corner and gives it another size, as a user
    // dragging its corner would.
    void resize_window(int width, int height);
    // Moves the window's top left corner to a point of the screen, keeping its size.
    void move_window(int x, int y);

    // The window's pixels, also written as <run folder>/<name>.png.
    vorla::ReadbackImage screenshot(const std::string& name);
    // The same once what the window shows has stopped changing (motions ended).
    vorla::ReadbackImage settled_screenshot(const std::string& name);
    // Whether the window comes to show reference/<name>.png (see screen_reference.hpp)
    // within 20 s; the last shot is kept as <name>.png, and a mismatch leaves its diff.
    ::testing::AssertionResult shows_reference(const std::string& name, std::span<const ScreenRect> masks = {},
                                               ScreenRect crop = {}, std::uint32_t shift_down = 0);

private:
    void start(std::vector<std::string> arguments);
    std::vector<std::string> environment() const;
    void xdotool(std::vector<std::string> arguments);

    std::filesystem::path run_;
    std::filesystem::path user_folder_;  // nobody's, once start_program_unprivileged made it
    std::vector<std::string> overrides_;
    std::optional<XSession> x_;
    std::unique_ptr<ProgramRun> program_;
    std::uint64_t window_ = 0;
    int starts_ = 0;
};

}  // namespace tarvolen::e2e
