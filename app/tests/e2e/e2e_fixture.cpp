/*
 * Gives a test an emptied run folder and an open X session, starts the program with an environment
 * built from scratch, and then drives it with xdotool and judges it by captures of its window.
 * SetUp has to open the X session before a start, because start finds the window through it and
 * stores the id in window_, which clicks, resizing, captures and closing then use. Environment
 * overrides count from the next start on, while the fake zenity script can be rewritten while the
 * program runs.
 */
#include "app/tests/e2e/e2e_fixture.hpp"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "app/tests/e2e/poll.hpp"
#include "app/tests/e2e/screen_points.hpp"
#include "vorla-render/tests/image_expect.hpp"

namespace tarvolen::e2e {

namespace {

using namespace std::chrono_literals;

// Only the DejaVu fonts, whatever else the machine has, so text lays out the same everywhere.
constexpr const char* fonts_conf = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <cachedir>fontconfig-cache</cachedir>
</fontconfig>
)";

// An unset variable reads as an empty one, because building a std::string from getenv's null would
// be undefined.
std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

void EndToEnd::SetUp() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    run_ = std::filesystem::path(TARVOLEN_E2E_RUNS) /
           (std::string(test->test_suite_name()) + "." + test->name());
    // Emptied before the test, not after it: an old database or zenity-calls cannot leak into this
    // run, yet the last run's files stay readable until the same test runs again.
    std::filesystem::remove_all(run_);
    for (const auto& folder : {data_home(), run_ / "home", command_folder(), run_ / "runtime"})
        std::filesystem::create_directories(folder);
    std::filesystem::permissions(run_ / "runtime", std::filesystem::perms::owner_all);
    std::ofstream(run_ / "fonts.conf") << fonts_conf;
    // Dialogs cancel until a test names a file. The script goes into the command folder, so the
    // folders have to exist by now.
    answer_file_dialog(std::nullopt);

    auto session = XSession::open();
    // A failure here skips the test body, but TearDown still runs, so it must cope with a program
    // that was never started.
    ASSERT_TRUE(session) << session.error() << " (run under xvfb-run -a)";
    x_.emplace(std::move(*session));
}

void EndToEnd::TearDown() {
    if (program_) {
        // Read before the reset destroys the run. The pid doubles as the group's id: signal 0 to
        // its negative sends nothing and only succeeds while some process of that group exists.
        const pid_t group = program_->pid();
        program_.reset();
        EXPECT_NE(::kill(-group, 0), 0) << "a process of the program's group is left";
    }
    // This folder lies outside the run folder, so the next SetUp would not clear it.
    if (!user_folder_.empty()) std::filesystem::remove_all(user_folder_);
}

// Writes a shell script that logs its arguments and then answers: a file is printed with exit
// status 0, no file prints nothing and exits with 1. The answer holds for later dialogs too, until
// the next call rewrites the script.
void EndToEnd::answer_file_dialog(const std::optional<std::filesystem::path>& file) {
    const std::filesystem::path script = command_folder() / "zenity";
    std::ofstream out(script, std::ios::trunc);
    out << "#!/bin/sh\n"
        << "echo \"$*\" >> '" << (run_ / "zenity-calls").string() << "'\n";
    if (file)
        out << "printf '%s\\n' '" << file->string() << "'\nexit 0\n";
    else
        out << "exit 1\n";
    // Closed first, so that the whole script has left the stream's buffer before it becomes
    // executable.
    out.close();
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
}

// Counts the script's log lines over the whole test; a new answer does not reset it, so a test's
// second dialog is awaited as 2. Before the first dialog the log is missing, which reads as 0.
int EndToEnd::file_dialogs_shown() const {
    std::ifstream calls(run_ / "zenity-calls");
    int count = 0;
    for (std::string line; std::getline(calls, line);) ++count;
    return count;
}

std::vector<std::string> EndToEnd::environment() const {
    std::vector<std::string> out = {
        "PATH=" + command_folder().string() + ":/usr/bin:/bin",
        "HOME=" + (run_ / "home").string(),
        "XDG_DATA_HOME=" + data_home().string(),
        "XDG_CONFIG_HOME=" + (run_ / "home" / ".config").string(),
        "XDG_RUNTIME_DIR=" + (run_ / "runtime").string(),
        "DISPLAY=" + variable("DISPLAY"),
        "FONTCONFIG_FILE=" + (run_ / "fonts.conf").string(),
        "LIBGL_ALWAYS_SOFTWARE=1",
        "TZ=UTC",
        "SDL_VIDEODRIVER=x11",
        // Never the machine's own buses: no Bluetooth unless a test brings its own.
        "DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + (run_ / "no-system-bus").string(),
        "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (run_ / "no-session-bus").string(),
    };
    for (const char* name : {"XAUTHORITY", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        // Passed on only when it has a value, so that the program sees an unset variable instead
        // of an empty one.
        if (const std::string value = variable(name); !value.empty())
            out.push_back(std::string(name) + "=" + value);
    }
    for (const std::string& entry : overrides_) {
        // The '=' stays in the prefix so that only the whole name matches: "HOME=" removes the
        // fixture's HOME but leaves XDG_CONFIG_HOME. As each override first removes its name, the
        // last one set for a name wins.
        const std::string name = entry.substr(0, entry.find('=') + 1);
        std::erase_if(out, [&](const std::string& e) { return e.starts_with(name); });
        out.push_back(entry);
    }
    return out;
}

void EndToEnd::set_program_environment(const std::string& name, const std::string& value) {
    overrides_.push_back(name + "=" + value);
}

void EndToEnd::start_program() { start({TARVOLEN_E2E_PROGRAM}); }

void EndToEnd::start_program_for_reader() {
    // Taken from the test's own environment, since environment() otherwise points the program at a
    // socket path in the run folder.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_NE(bus, nullptr) << "run under with_accessibility_bus.sh";
    set_program_environment("DBUS_SESSION_BUS_ADDRESS", bus);
    ASSERT_TRUE(enable_accessibility(run_ / "atspi-enable"));
    start_program();
}

void EndToEnd::open_trainer_for_reader(std::string_view settings) {
    std::filesystem::create_directories(app_folder());
    // Written before the start so that the file is there when the program comes up; the app folder
    // may not exist yet, as the program normally makes it.
    std::ofstream(app_folder() / "settings.json") << settings;
    start_program_for_reader();
    click(points::trainer_tab);
}

std::vector<AccessibleNode> EndToEnd::read_tree() { return accessible_tree(run_ / "atspi"); }

void EndToEnd::start_program_unprivileged() {
    // File modes already bind a user other than root, so an ordinary start will do.
    if (::geteuid() != 0) return start({TARVOLEN_E2E_PROGRAM});
    // The run folder may lie below one that only root enters (a build under /root): nobody's
    // home, runtime folder, fonts, commands and the display's cookie go to a folder of its
    // own in /tmp.
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time apart.
    user_folder_ = fs::temp_directory_path() / ("tarvolen-e2e-user-" + std::to_string(::getpid()));
    fs::remove_all(user_folder_);
    for (const char* folder : {"home", "runtime", "bin"}) fs::create_directories(user_folder_ / folder);
    fs::permissions(user_folder_ / "runtime", fs::perms::owner_all);
    fs::copy_file(run_ / "fonts.conf", user_folder_ / "fonts.conf");
    // A copy of the script as it is now: choose the dialog's answer before this call, because
    // answer_file_dialog rewrites only the one in the command folder.
    fs::copy_file(command_folder() / "zenity", user_folder_ / "bin" / "zenity");
    if (const std::string cookie = variable("XAUTHORITY"); !cookie.empty()) {
        fs::copy_file(cookie, user_folder_ / "xauthority");
        set_program_environment("XAUTHORITY", (user_folder_ / "xauthority").string());
    }
    set_program_environment("HOME", (user_folder_ / "home").string());
    set_program_environment("XDG_CONFIG_HOME", (user_folder_ / "home" / ".config").string());
    set_program_environment("XDG_RUNTIME_DIR", (user_folder_ / "runtime").string());
    set_program_environment("FONTCONFIG_FILE", (user_folder_ / "fonts.conf").string());
    set_program_environment("PATH", (user_folder_ / "bin").string() + ":/usr/bin:/bin");
    // Comes after the copies, since it changes the owner only of what is already in the folder.
    hand_over(user_folder_);
    // setpriv replaces itself with the program, so the pid stays the program's own. Clearing the
    // groups drops root's supplementary ones, which could still open files to it.
    start({"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--", TARVOLEN_E2E_PROGRAM});
}

void EndToEnd::hand_over(const std::filesystem::path& folder) {
    if (::geteuid() != 0) return;
    constexpr ::uid_t nobody = 65534;
    // The iterator leaves out the folder itself, hence the separate chown below. lchown changes a
    // link and not the file it points to.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        ASSERT_EQ(::lchown(entry.path().c_str(), nobody, nobody), 0) << entry.path();
    ASSERT_EQ(::chown(folder.c_str(), nobody, nobody), 0) << folder;
}

void EndToEnd::start(std::vector<std::string> arguments) {
    // Ends the earlier run first. Assignment alone would build the new run before destroying the
    // old one, and the search below could then find the old window.
    program_.reset();
    // Numbers the output, program-1 and then program-2, so that a restart does not overwrite the
    // earlier run's.
    ++starts_;
    program_ = std::make_unique<ProgramRun>(ProgramStart{
        .arguments = std::move(arguments),
        .environment = environment(),
        .output = run_ / ("program-" + std::to_string(starts_)),
    });
    ASSERT_TRUE(program_->started()) << "cannot start " << TARVOLEN_E2E_PROGRAM;
    std::optional<std::uint64_t> found;
    ASSERT_TRUE(poll_until([&] { return bool(found = x_->find_window("tarvolen")); }, 60s))
        << "the window \"tarvolen\" never mapped; see " << run_.string();
    window_ = *found;
    // A window maps black; the first frame paints the theme's background over it.
    ASSERT_TRUE(poll_until(
        [&] {
            const auto image = x_->capture(window_);
            if (!image) return false;
            // Four bytes a pixel; alpha is skipped, as an opaque black pixel has it set too. One
            // pixel with any colour is enough.
            for (std::size_t i = 0; i < image->rgba.size(); i += 4)
                if (image->rgba[i] || image->rgba[i + 1] || image->rgba[i + 2]) return true;
            return false;
        },
        60s))
        << "the window never drew a frame";
    // Without a window manager nothing gives the window the keyboard; input then goes
    // through the XTEST extension, as a keyboard's would.
    xdotool({"windowfocus", "--sync", std::to_string(window_)});
}

// The caller owns the run. window_ and program_ stay as they are, so input and captures still go
// to the fixture's own program.
std::unique_ptr<ProgramRun> EndToEnd::start_beside(const std::string& name) {
    const std::filesystem::path folder = run_ / name;
    std::filesystem::create_directories(folder / "data");
    std::vector<std::string> variables = environment();
    // Done after the overrides are applied, so this folder wins even over a data home the test has
    // set.
    std::erase_if(variables, [](const std::string& e) { return e.starts_with("XDG_DATA_HOME="); });
    variables.push_back("XDG_DATA_HOME=" + (folder / "data").string());
    return std::make_unique<ProgramRun>(ProgramStart{
        .arguments = {TARVOLEN_E2E_PROGRAM}, .environment = std::move(variables), .output = folder / "program"});
}

// Only asks the window to close, then waits; empty means the program had not ended in time.
// program_ is kept, so a test can still question the ended run.
std::optional<int> EndToEnd::close_program(std::chrono::milliseconds limit) {
    x_->request_close(window_);
    return program_->wait_for_exit(limit);
}

void EndToEnd::xdotool(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "xdotool");
    ASSERT_EQ(run_command(arguments), 0) << "xdotool failed";
}

void EndToEnd::keys(const std::vector<std::string>& names) {
    std::vector<std::string> arguments = {"key"};
    arguments.insert(arguments.end(), names.begin(), names.end());
    xdotool(std::move(arguments));
}

void EndToEnd::type_text(const std::string& text) {
    xdotool({"type", "--delay", "30", text});
}

void EndToEnd::key_down(const std::string& name) {
    xdotool({"keydown", name});
}

void EndToEnd::key_up(const std::string& name) {
    xdotool({"keyup", name});
}

void EndToEnd::click(ScreenPoint point) {
    // Move and click go in one xdotool call, with the point counted from the window's corner, so
    // the click lands wherever the window lies.
    xdotool({"mousemove", "--window", std::to_string(window_), std::to_string(point.x),
             std::to_string(point.y), "click", "1"});
}

void EndToEnd::click_on_screen(ScreenPoint point) {
    xdotool({"mousemove", std::to_string(point.x), std::to_string(point.y), "click", "1"});
}

// The X server reports a wheel notch as a button click, so ten notches down are ten clicks of
// button 5, 30 ms apart.
void EndToEnd::wheel(ScreenPoint point, int button, int notches) {
    xdotool({"mousemove", "--window", std::to_string(window_), std::to_string(point.x),
             std::to_string(point.y), "click", "--repeat", std::to_string(notches), "--delay", "30",
             std::to_string(button)});
}

void EndToEnd::resize_window(int width, int height) {
    // At the screen's corner, so that a large window stays on the screen and can be read.
    xdotool({"windowmove", "--sync", std::to_string(window_), "0", "0"});
    xdotool({"windowsize", "--sync", std::to_string(window_), std::to_string(width), std::to_string(height)});
}

void EndToEnd::move_window(int x, int y) {
    xdotool({"windowmove", "--sync", std::to_string(window_), std::to_string(x), std::to_string(y)});
}

vorla::ReadbackImage EndToEnd::screenshot(const std::string& name) {
    auto image = x_->capture(window_);
    if (!image) {
        // ADD_FAILURE fails the test without returning; the ASSERT macros cannot be used in a
        // function that returns a value.
        ADD_FAILURE() << "cannot read the window for " << name;
        return {};
    }
    vorla::testing::write_png((run_ / (name + ".png")).string(), *image);
    return std::move(*image);
}

}  // namespace tarvolen::e2e

namespace tarvolen::e2e {

// Captures until the picture has stayed the same for 250 ms. A change restarts the wait: if the
// last one is seen at 100 ms, the picture counts as settled from 350 ms on.
vorla::ReadbackImage EndToEnd::settled_screenshot(const std::string& name) {
    // Unchanged over a quarter of a second: a fade's frames come closer together than that.
    std::optional<vorla::ReadbackImage> last;
    auto since = std::chrono::steady_clock::now();
    const bool settled = poll_until(
        [&] {
            std::optional<vorla::ReadbackImage> now = x_->capture(window_);
            // A failed capture is no change: it leaves the last picture and its time alone.
            if (!now) return false;
            const auto at = std::chrono::steady_clock::now();
            if (!last || last->rgba != now->rgba) since = at;
            last = std::move(now);
            return at - since >= std::chrono::milliseconds(250);
        },
        std::chrono::seconds(20));
    // Does not stop here, so that the last picture is still written for a look at what kept
    // moving.
    EXPECT_TRUE(settled) << name << ": the window kept changing";
    if (!last) return {};
    vorla::testing::write_png((run_ / (name + ".png")).string(), *last);
    return std::move(*last);
}

::testing::AssertionResult EndToEnd::shows_reference(const std::string& name, std::span<const ScreenRect> masks,
                                                     ScreenRect crop, std::uint32_t shift_down) {
    // Read once: the polls compare every capture with it.
    const std::optional<vorla::ReadbackImage> reference = read_reference(name);
    if (!reference) return matches_reference(settled_screenshot(name), name, run_, masks, crop);
    std::optional<vorla::ReadbackImage> last;
    const bool shown = poll_until(
        [&] {
            last = x_->capture(window_);
            // Ends at the first capture that matches, without waiting for the window to settle.
            // The capture is kept outside the lambda, so the picture written below is the one
            // judged last.
            return last && quietly_matches(*last, *reference, masks, crop, shift_down);
        },
        std::chrono::seconds(20));
    // Each poll replaces the picture, so this also happens when earlier captures worked and only
    // the last one failed.
    if (!last) return ::testing::AssertionFailure() << "cannot read the window for " << name;
    vorla::testing::write_png((run_ / (name + ".png")).string(), *last);
    if (shown) return ::testing::AssertionSuccess();
    return matches_reference(*last, name, run_, masks, crop);
}

}  // namespace tarvolen::e2e
