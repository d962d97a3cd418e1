// The window host's start, opening of windows, request pass, closing and teardown, over the
// fake window system and GPU.
#include "vorla-host/window_host.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "fake_window_system.hpp"
#include "vorla-app/clipboard_service.hpp"
#include "vorla-app/platform_clipboard.hpp"
#include "vorla-host/recording_access_adapter.hpp"
#include "vorla-host/entry/run.hpp"
#include "vorla-render/rgba_image.hpp"
#include "vorla-ui/ui/access_ids.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/window_request.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"
#include "vorla-host/menu_id.hpp"
#include "vorla-host/wait_time.hpp"
#include "vorla-ui/field_text.hpp"

namespace vorla {
namespace {

using namespace std::chrono_literals;
using testing::FakeGraphics;
using testing::FakeWindowSystem;
using testing::RecordingApp;

// Held through a shared_ptr by both the test and the clipboard made for the service, so a test can
// read the text or switch on a failure after the clipboard itself has been handed to the host.
struct ClipboardRecord {
    std::string text;
    // Counts successful clears alone: a failing clear returns before the increment.
    int clears = 0;
    bool clear_fails = false;
};

struct RecordedClipboard final : PlatformClipboard {
    explicit RecordedClipboard(std::shared_ptr<ClipboardRecord> record) : record(std::move(record)) {}
    ClipboardResult<std::string> text() override { return record->text; }
    ClipboardResult<void> set_text(std::string_view text) override {
        record->text = text;
        return {};
    }
    // A failing clear leaves both the text and the counter as they were, so a test can tell a
    // refused clear from one that found nothing to do.
    ClipboardResult<void> clear() override {
        if (record->clear_fails) return std::unexpected(ClipboardError::other("the display went away"));
        record->text.clear();
        ++record->clears;
        return {};
    }
    std::shared_ptr<ClipboardRecord> record;
};

// A platform whose menu bar attaches: everything else as on this one.
struct ShownMenus final : NoNativeMenus {
    explicit ShownMenus(std::shared_ptr<std::vector<WindowKey>> attached) : attached(std::move(attached)) {}
    // Succeeds for whatever window it is given and notes its key. The list is shared with the
    // fixture because the host owns this object.
    std::expected<void, std::string> attach(const PlatformWindow& window) override {
        attached->push_back(window.key);
        return {};
    }
    std::expected<void, std::string> detach(const PlatformWindow&) override { return {}; }

    std::shared_ptr<std::vector<WindowKey>> attached;
};

// Shows and hides on its chord and keeps nothing else.
struct ChordInspector final : WindowInspector {
    explicit ChordInspector(KeyChord chord) : chord(chord) {}
    // Returns true to let an input pass on and false to keep it. Only a press of the chord's key
    // is kept, which flips the shown state; its release passes. The chord's modifiers are not
    // compared, so tests use a chord without them.
    bool filter_input(Ui&, const InputEvent& input) override {
        const auto* key = input.get<InputEvent::Key>();
        if (key == nullptr || !key->pressed || key->key != chord.key) return true;
        is_shown = !is_shown;
        return false;
    }
    void update(Ui&, float, float) override { ++updates; }
    void highlights(Ui&, std::vector<DrawCommand>&) override {}
    bool shown() const override { return is_shown; }
    // Asks for no frame of its own, so a frame that follows a toggle must have been asked for by
    // the host.
    bool needs_frame(Instant) const override { return false; }

    KeyChord chord;
    bool is_shown = false;
    int updates = 0;
};

// Builds a request as a window's Ui would queue it. The position matters only to requests that
// carry a point, such as the system menu; the others leave it at zero.
WindowRequest command(std::uint8_t kind, float x = 0, float y = 0) {
    WindowRequest request;
    request.kind = kind;
    request.x = x;
    request.y = y;
    return request;
}

std::vector<MenuBarMenu> one_menu() {
    return {MenuBarMenu{.title = "File", .entries = {}}};
}

// Holds the fakes, the config and the host built over them. A test first sets config, look, menus
// and reader, then calls started(), or make() when it has to act before the start. After that it
// changes the fakes' state, sends events through handle() and runs passes or frames by hand, as
// nothing here loops by itself.
class Host : public ::testing::Test {
  protected:
    Host() { config.name = "tarvolen"; }

    // The lambdas capture the fixture, so a later change of look is seen the next time the host
    // reads it. The menus flag and the reader pointer, however, are tested here, while the parts
    // are built: setting either after make() has no effect on that host.
    HostParts parts() {
        HostParts parts;
        parts.log = [this](std::string_view line) { lines.emplace_back(line); };
        parts.read_appearance = [this] { return look; };
        // Each call wraps the same record in a new clipboard, so the text and the clear count
        // carry over from one host to the next within a test.
        parts.clipboard = [this] { return ClipboardService::open(std::make_unique<RecordedClipboard>(clip)); };
        if (menus) parts.native_menus = [this] { return std::make_unique<ShownMenus>(attached); };
        parts.make_inspector = [this](Ui&, const KeyChord& chord) {
            auto made = std::make_unique<ChordInspector>(chord);
            // Keeps a plain pointer to the inspector made last, because ownership goes to the host
            // with the return. It may be used only while the window that has the inspector is
            // open.
            inspector = made.get();
            return made;
        };
        if (reader)
            parts.make_access_adapter = [this](WindowKey key) {
                // Notes whether the window was already visible when its adapter was made. The at()
                // also requires that the window system knows the key by then.
                reader_saw_shown = system.windows.at(key).state.visible;
                return std::make_unique<RecordingAccessAdapter>(reader);
            };
        return parts;
    }
    // Builds the host without starting it. When a test calls this again, the new host is
    // constructed before the assignment destroys the old one, so for a moment both exist over the
    // same fakes.
    WindowHost& make() {
        host = std::make_unique<WindowHost>(config, app, system, graphics, parts());
        return *host;
    }
    WindowHost& started() {
        make().start();
        return *host;
    }
    // The window with this id must be open, since the entry is dereferenced without a check. A
    // window that is closed and opened again has to be looked up anew.
    WindowKey key_of(AppWindowId id) { return host->entry_of(id)->window->key(); }
    // Puts a description straight into the context's list of windows to open; nothing opens until
    // the next request_pass(). The size is overwritten with 400 by 300 whatever the caller gave,
    // while a title is filled in only if it is empty.
    void queue(AppWindowId id, WindowDesc desc = {}) {
        if (desc.title.empty()) desc.title = "second";
        desc.size = {400, 300};
        host->context().windows().to_open.push_back({id, std::move(desc)});
    }
    // Compares whole call strings, arguments included: "restore 1" does not count "restore 12".
    int count(const std::string& call) const { return static_cast<int>(std::ranges::count(system.calls, call)); }
    // Also an exact match, so a log line that is worded differently counts as missing.
    long lines_with(std::string_view text) const {
        return std::ranges::count_if(lines, [text](const std::string& line) { return line == text; });
    }

    AppConfig config;
    FakeWindowSystem system;
    FakeGraphics graphics;
    RecordingApp app;
    SystemLook look;
    std::vector<std::string> lines;
    std::shared_ptr<ClipboardRecord> clip = std::make_shared<ClipboardRecord>();
    // Left false, the parts carry no native_menus maker and the host falls back on its own
    // default.
    bool menus = false;
    std::shared_ptr<std::vector<WindowKey>> attached = std::make_shared<std::vector<WindowKey>>();
    // Declared after the config, the fakes and the app it is built over, so it is destroyed before
    // them. Moving it above them would let the host's destructor run when they are already gone.
    std::unique_ptr<WindowHost> host;
    ChordInspector* inspector = nullptr;
    std::shared_ptr<RecordingAccessAdapter::Log> reader;
    // Starts out true so that the expected false can come only from an adapter that was really
    // made while its window was hidden.
    bool reader_saw_shown = true;
};

TEST_F(Host, WithoutTheMainWindowTheLoopRunsWindowlessAndInitNeverRuns) {
    config.open_main_window = false;
    // Each inner list is the batch of events for one turn, here two turns without events.
    system.script = {{}, {}};
    EXPECT_TRUE(run_on(config, app, system, graphics, parts()));
    EXPECT_EQ(system.waits, 3) << "two empty turns, then the fake's quit";
    EXPECT_TRUE(system.windows.empty());
    EXPECT_EQ(app.inits, 0);
    // The device is made for the first window that needs it, so a run without windows never
    // touches the GPU.
    EXPECT_EQ(graphics.devices_made, 0);
}

TEST_F(Host, TheMainWindowOpensShownWithItsUiInitAndOneRebuild) {
    WindowHost& host = started();
    ASSERT_EQ(host.windows().size(), 1u);
    const WindowKey key = key_of(0);
    const testing::FakeWindow& window = system.windows.at(key);
    EXPECT_EQ(window.attributes.title, "tarvolen");
    EXPECT_EQ(window.attributes.size, (WindowSize{1000, 760}));
    EXPECT_FALSE(window.attributes.position);
    EXPECT_TRUE(window.state.visible);
    EXPECT_TRUE(window.hit_test);
    EXPECT_EQ(app.inits, 1);
    EXPECT_EQ(app.init_window, 0u);
    EXPECT_EQ(app.views, std::vector<AppWindowId>{0}) << "rebuilt once, after init";
    const WindowEntry& entry = host.windows().at(key);
    EXPECT_TRUE(entry.frame_asked);
    EXPECT_TRUE(entry.access);
    EXPECT_FALSE(entry.inspector) << "no inspector chord configured";
    EXPECT_TRUE(entry.size_known);
    EXPECT_EQ(entry.width, 1000.0f);
    EXPECT_TRUE(entry.dark_theme) << "an unknown system theme counts as dark";
    // The context lists each open window as its app id paired with the window system's key; the
    // two are different numbers and are not interchangeable.
    EXPECT_EQ(host.context().windows().open, (std::vector<OpenWindow>{{0, key}}));
    EXPECT_TRUE(host.fonts());
}

TEST_F(Host, TheConfiguredThemeOverridesTheSystemsButFollowingTakesIt) {
    struct Case {
        ThemeChoice choice;
        SystemDark system;
        bool dark;
    };
    // The first two rows take the system's answer, light giving false and dark giving true. The
    // last two pit a fixed choice against the opposite system theme, so a host that ignored the
    // choice would fail both.
    for (const Case c : {Case{ThemeChoice::follow_system, SystemDark::light, false},
                         Case{ThemeChoice::follow_system, SystemDark::dark, true},
                         Case{ThemeChoice::light, SystemDark::dark, false},
                         Case{ThemeChoice::dark, SystemDark::light, true}}) {
        config.theme = c.choice;
        look.dark = c.system;
        WindowHost& host = started();
        EXPECT_EQ(host.windows().begin()->second.dark_theme, c.dark);
        // The context goes on reporting what the system said even where the configured choice
        // decides the window's theme.
        EXPECT_EQ(host.context().system_dark(), c.system);
        host.teardown();
    }
}

TEST_F(Host, AGeometryTooSmallKeepsTheConfiguredSizeButItsPosition) {
    // A width of 20 is too small, and the size is then refused as a whole: the usable height of
    // 600 is not kept either. The position is judged apart from it and scaled by the monitor, 40 *
    // 1.5 = 60 and 50 * 1.5 = 75.
    config.geometry = WindowGeometry{.kind = 1, .position = {40, 50}, .size = {20, 600}};
    system.monitor_list = {{.x = 0, .y = 0, .width = 1920, .height = 1080, .scale = 1.5}};
    started();
    const WindowAttributes& attributes = system.windows.at(key_of(0)).attributes;
    EXPECT_EQ(attributes.size, (WindowSize{1000, 760}));
    EXPECT_EQ(attributes.position, (PhysicalPosition{60, 75}));
}

TEST_F(Host, ASampleCountTheDeviceCannotDoLogsOnce) {
    // The config asks for 4 samples without being told to, so lowering the device's limit to 1 is
    // enough to force the fallback. The window still opens, with fewer samples.
    graphics.max_samples = 1;
    started();
    EXPECT_EQ(system.windows.size(), 1u);
    EXPECT_EQ(lines_with("vorla-host: window tarvolen is drawn at 1 samples per pixel: the device cannot do 4"), 1);
}

TEST_F(Host, ASecondWindowSharesFontsAndDeviceAndGetsItsOwnUi) {
    WindowHost& host = started();
    queue(1);
    host.request_pass();
    ASSERT_EQ(host.windows().size(), 2u);
    const WindowEntry& main = *host.entry_of(0);
    const WindowEntry& second = *host.entry_of(1);
    EXPECT_NE(main.ui.get(), second.ui.get());
    // The font store is shared between the Uis, while each window has its own target on the one
    // device.
    EXPECT_TRUE(main.ui->fonts().same_as(second.ui->fonts()));
    EXPECT_EQ(graphics.devices_made, 1);
    EXPECT_EQ(graphics.targets.size(), 2u);
    EXPECT_EQ(app.inits, 1);
    EXPECT_EQ(std::ranges::count(app.views, 1u), 1) << "rebuilt once before its first frame";
    EXPECT_TRUE(second.frame_asked);
    host.draw_asked_frames();
    // One update for each of the two windows. The second window's rebuild already happened as it
    // opened, so drawing it must not rebuild it again.
    EXPECT_EQ(app.updates.size(), 2u);
    EXPECT_EQ(std::ranges::count(app.views, 1u), 1);
}

TEST_F(Host, IconAndScreenshotProblemsOnlyLog) {
    // Two by two pixels at four bytes each make the 16 bytes that the image needs.
    auto icon = RgbaImage::create(2, 2, std::vector<std::uint8_t>(16, 255));
    ASSERT_TRUE(icon);
    config.icon = std::make_shared<const RgbaImage>(*icon);
    system.icon_error = "no icon surface";
    started();
    ASSERT_EQ(system.windows.size(), 1u);
    // The window is created without the icon once making it has failed, instead of failing the
    // start.
    EXPECT_FALSE(system.windows.begin()->second.attributes.icon);
    EXPECT_EQ(lines_with("vorla-host: the icon of window tarvolen could not be made: no icon surface"), 1);
    EXPECT_EQ(lines_with("vorla-host: window tarvolen is not kept out of screenshots: vorla does not offer it on "
                         "this platform yet"),
              1);
}

TEST_F(Host, FailuresEndTheRunAndTheFirstOneWins) {
    system.create_error = "no display";
    WindowHost& host = make();
    WindowDesc second;
    second.title = "second";
    // Queued between make() and start(), so the main window and this one are both waiting when the
    // first creation fails.
    host.context().windows().to_open.push_back({1, second});
    host.start();
    ASSERT_FALSE(host.result());
    EXPECT_EQ(host.result().error().message(), "the window could not be created");
    // message() names the step that failed, while format() adds the system's own text after a
    // colon.
    EXPECT_EQ(host.result().error().format(), "the window could not be created: no display");
    EXPECT_TRUE(host.exit_requested());
    EXPECT_TRUE(host.context().windows().to_open.empty()) << "the rest are dropped";
    EXPECT_EQ(app.inits, 0);

    // Clears the first fault and sets up another one, to see that a later failure does not replace
    // the error already stored as the run's result.
    system.create_error.reset();
    system.surface_error = "no surface";
    queue(2);
    host.request_pass();
    EXPECT_EQ(host.result().error().kind, HostError::Kind::Window);
    EXPECT_TRUE(system.windows.empty()) << "the window without a surface is destroyed";
}

TEST_F(Host, AGpuFailureIsARenderingFailure) {
    // The error is raised while the device is opened, which happens before the app's init, so init
    // is not reached.
    graphics.open_error =
        RenderError{.kind = RenderError::Kind::Gpu, .gpu = {GpuError::Kind::NoAdapter, "no GL"}, .message = {}};
    EXPECT_EQ(run_on(config, app, system, graphics, parts()).error().message(), "rendering failed");
    EXPECT_EQ(app.inits, 0);
}

TEST_F(Host, ClosingTheOnlyWindowEndsTheRunAtTheNextPass) {
    WindowHost& host = started();
    // The event only marks the window. Closing waits for the pass, so code still handling events
    // for that window finds its entry in place.
    host.handle({SystemEvent::CloseRequested{key_of(0)}});
    EXPECT_EQ(host.windows().size(), 1u) << "it closes in the pass";
    host.request_pass();
    EXPECT_TRUE(host.windows().empty());
    EXPECT_TRUE(host.exit_requested());
    EXPECT_EQ(graphics.closed.size(), 1u);
}

TEST_F(Host, PolicyMainWindowClosedClosesTheOthersToo) {
    config.quit_policy = QuitPolicy::main_window_closed;
    WindowHost& host = started();
    queue(1);
    host.request_pass();
    // Only window 0 is asked to close. Window 1 gets no event of its own, yet both are gone after
    // the same pass.
    host.handle({SystemEvent::CloseRequested{key_of(0)}});
    host.request_pass();
    EXPECT_TRUE(host.windows().empty());
    EXPECT_TRUE(host.exit_requested());
}

TEST_F(Host, PolicyNeverKeepsRunningAndTheMainWindowComesBackWhereItWas) {
    config.quit_policy = QuitPolicy::never;
    WindowHost& host = started();
    const WindowKey first = key_of(0);
    // Refers to the fake's own record of the window, so it must not be used after the pass that
    // closes the window.
    testing::FakeWindow& window = system.windows.at(first);
    window.state.x = 300;
    window.state.y = 200;
    window.state.width = 900;
    window.state.height = 700;
    // Changing the fake's state announces nothing by itself. The event makes the host read the
    // state, here 900 by 700 at 300, 200, and record it for the next opening.
    host.handle({SystemEvent::Resized{first}});
    host.handle({SystemEvent::CloseRequested{first}});
    host.request_pass();
    EXPECT_TRUE(host.windows().empty());
    EXPECT_FALSE(host.exit_requested());

    // Only asks for the window; the following pass opens it from the recorded geometry.
    EXPECT_TRUE(host.context().request_main_window());
    host.request_pass();
    ASSERT_EQ(host.windows().size(), 1u);
    const WindowAttributes& again = system.windows.at(key_of(0)).attributes;
    EXPECT_EQ(again.size, (WindowSize{900, 700}));
    EXPECT_EQ(again.position, (PhysicalPosition{300, 200}));
    // Init runs once in a run, not once for each opening of the main window.
    EXPECT_EQ(app.inits, 1);
}

TEST_F(Host, AClosedPendingDescriptionIsNeverShown) {
    WindowHost& host = started();
    queue(1);
    // The window is still only a description at this point. Closing it has to cancel the opening,
    // or the pass would show a window the app has already given up.
    host.context().close_window(1);
    host.request_pass();
    EXPECT_EQ(host.windows().size(), 1u);
    EXPECT_EQ(system.windows.size(), 1u);
    EXPECT_TRUE(host.context().windows().to_drop.empty()) << "dropped in the pass";
}

TEST_F(Host, WindowCommandsRunInOrderAndACloseClosesInThePass) {
    WindowHost& host = started();
    const WindowKey key = key_of(0);
    Ui& ui = *host.entry_of(0)->ui;
    // Kind 2 minimises and kind 4 closes, as the two calls searched for below show. Were the close
    // handled first, there would be no window left to minimise.
    ui.queue_window_request(command(2));
    ui.queue_window_request(command(4));
    host.request_pass();
    const auto minimized = std::ranges::find(system.calls, "minimize " + std::to_string(key));
    const auto destroyed = std::ranges::find(system.calls, "destroy " + std::to_string(key));
    ASSERT_NE(minimized, system.calls.end());
    ASSERT_NE(destroyed, system.calls.end());
    // Both iterators point into the same call list, so the smaller one is the earlier call.
    EXPECT_LT(minimized, destroyed);
    EXPECT_TRUE(host.windows().empty());
}

TEST_F(Host, MaximiseTogglesAndTheWindowMenuGoesToTheSystem) {
    WindowHost& host = started();
    const std::string key = std::to_string(key_of(0));
    Ui& ui = *host.entry_of(0)->ui;
    // The same request twice: the first finds the window unmaximised and maximises it, the second
    // finds it maximised and restores it. One call of each kind proves that the state is read anew
    // for every request.
    ui.queue_window_request(command(WindowRequest::toggle_maximized));
    ui.queue_window_request(command(WindowRequest::toggle_maximized));
    ui.queue_window_request(command(WindowRequest::system_menu, 5, 6));
    host.request_pass();
    EXPECT_EQ(count("maximize " + key), 1);
    EXPECT_EQ(count("restore " + key), 1);
    EXPECT_EQ(count("window menu " + key + " 5 6"), 1);
}

TEST_F(Host, AFocusRequestRestoresAMinimisedWindowAndRaisesIt) {
    WindowHost& host = started();
    const std::string key = std::to_string(key_of(0));
    system.windows.at(key_of(0)).state.minimized = true;
    host.context().request_focus(0);
    // No window has id 7. The request must be passed over without disturbing the one for window 0.
    host.context().request_focus(7);
    host.request_pass();
    const auto restored = std::ranges::find(system.calls, "restore " + key);
    const auto raised = std::ranges::find(system.calls, "raise " + key);
    ASSERT_NE(restored, system.calls.end());
    ASSERT_NE(raised, system.calls.end());
    // The restore has to come before the raise for a minimised window to end up visible in front.
    EXPECT_LT(restored, raised);
}

TEST_F(Host, AMenuModelGivenLaterAttachesToTheOpenMainWindow) {
    // Must be set before started(), because parts() looks at the flag only once.
    menus = true;
    WindowHost& host = started();
    EXPECT_EQ(host.menu_place(), MenuPlace::none) << "an empty model shows no bar";
    // The model is stored here and the attaching is left to the pass, which finds the main window
    // already open.
    host.context().set_menu_bar(one_menu());
    host.request_pass();
    EXPECT_EQ(*attached, std::vector<WindowKey>{key_of(0)});
    EXPECT_EQ(host.menu_place(), MenuPlace::one_window);
    EXPECT_TRUE(host.native_menu_in(key_of(0)));
}

TEST_F(Host, TheShippedMenusShowNoBarSoTheAppDrawsItsOwn) {
    config.menu = one_menu();
    WindowHost& host = started();
    EXPECT_EQ(lines_with("vorla-host: the menu bar could not be shown, the app builds its own: this platform shows "
                         "no native menu bar"),
              1);
    // The app already knows by the time of its init that no native bar is shown, so its first view
    // can include a bar of its own.
    EXPECT_FALSE(app.native_menu_at_init);
    EXPECT_EQ(host.menu_place(), MenuPlace::none);
}

TEST_F(Host, ASecretCopyThatCannotBeTakenOffIsLoggedByThePassAndAtTeardown) {
    // The whole logged text: the host's prefix, then the service's message, then the cause
    // reported by the clipboard. All three parts have to match.
    const std::string line =
        "vorla: a timed secret copy could not be taken off the clipboard: the timed secret copy "
        "could not be cleared: the display went away";
    WindowHost& host = started();
    auto service = *host.context().clipboard();
    // Only clear() looks at this flag, so the set_text() below still succeeds.
    clip->clear_fails = true;
    ASSERT_TRUE(service.set_text("hunter2"));
    // The deadline is the present instant, so the copy is due by the time of the next pass.
    service.arm_secret_copy("hunter2", host.context().now());
    host.request_pass();
    EXPECT_EQ(lines_with(line), 1);
    // A failed attempt still uses up the armed copy. If it stayed armed, each pass would try again
    // and log the line again.
    host.request_pass();
    EXPECT_EQ(lines_with(line), 1) << "expired once";

    // This deadline lies an hour ahead, so the second line can come only from teardown, which does
    // not wait for it.
    service.arm_secret_copy("hunter2", host.context().now() + 1h);
    host.teardown();
    EXPECT_EQ(lines_with(line), 2);
}

TEST_F(Host, TeardownClosesByIdExpiresTheSecretCopyAndEndsTheContextOnce) {
    config.open_main_window = false;
    WindowHost& host = started();
    // Window 1 is opened before the main window on purpose, so that the order of opening and the
    // order of ids differ.
    queue(1);
    host.request_pass();
    host.context().request_main_window();
    host.request_pass();
    ASSERT_EQ(host.windows().size(), 2u);
    const WindowKey main = key_of(0);
    const WindowKey second = key_of(1);
    ASSERT_GT(main, second) << "the main window opened last";

    auto service = *host.context().clipboard();
    ASSERT_TRUE(service.set_text("hunter2"));
    service.arm_secret_copy("hunter2", host.context().now() + 1h);
    host.teardown();
    const auto first_destroy = std::ranges::find_if(system.calls, [](const std::string& c) { return c.starts_with("destroy"); });
    ASSERT_NE(first_destroy, system.calls.end());
    // Teardown goes by app id, so window 0 is destroyed first although it opened last and has the
    // higher key.
    EXPECT_EQ(*first_destroy, "destroy " + std::to_string(main));
    EXPECT_EQ(clip->clears, 1) << "the pending secret copy is taken off at once";
    EXPECT_TRUE(clip->text.empty());
    ASSERT_FALSE(host.context().clipboard());
    EXPECT_EQ(host.context().clipboard().error(), "the app has ended");
    EXPECT_TRUE(system.senders_closed);

    const std::size_t calls = system.calls.size();
    // A second teardown must make no further system call, so it can be called explicitly and again
    // later without harm.
    host.teardown();
    EXPECT_EQ(system.calls.size(), calls);
}

TEST_F(Host, ADueWakeUpInstantRunsTheAppAgain) {
    WindowHost& host = started();
    // Draws the frames asked for by opening, so that a frame asked for later can come only from
    // the wake-up.
    host.draw_asked_frames();
    const Instant now = Instant{} + 10s;
    host.context().set_fixed_clock(now);
    // With the clock held at 10 s, the wake-up at 9.999 s is due and the one at 11 s is not. The
    // first pass turns the due one into a pending redraw, during which next_wakeup() gives the
    // present instant and not 11 s. The second pass hands that redraw to the windows as asked
    // frames and clears the flag.
    host.context().schedule_wakeup(now - 1ms);
    host.context().schedule_wakeup(now + 1s);
    host.request_pass();
    EXPECT_TRUE(host.redraw_all());
    EXPECT_EQ(host.next_wakeup(), now) << "no sleep before the redraw";
    host.request_pass();
    EXPECT_TRUE(host.entry_of(0)->frame_asked);
    EXPECT_FALSE(host.redraw_all());
}

TEST_F(Host, AnAnswerForAClosedWindowGoesToAnotherAndWithoutWindowsIsDropped) {
    WindowHost& host = started();
    // No open window is numbered 99, so answer 3 reaches the app through window 0. After the
    // teardown there is no window to stand in, and answer 4 adds nothing to the list.
    host.handle({SystemEvent::Chosen{FileChosen{99, 3, std::nullopt}}});
    EXPECT_EQ(app.chosen, (std::vector<std::pair<AppWindowId, std::uint64_t>>{{0, 3}}));
    host.teardown();
    host.handle({SystemEvent::Chosen{FileChosen{99, 4, std::nullopt}}});
    EXPECT_EQ(app.chosen.size(), 1u);
}

TEST_F(Host, AnUndecoratedWindowsBorderResizesThroughTheHitTest) {
    config.decorations = false;
    started();
    const HitTester& test = system.windows.at(key_of(0)).hit_test;
    // The window is 1000 by 760, so 1, 1 lies in two borders at once and counts as a corner, 999,
    // 400 lies only in the right border, and 500, 400 is well inside.
    const HitZone corner = test(1, 1);
    EXPECT_EQ(corner.kind, HitZone::resize);
    EXPECT_EQ(corner.edge, 4) << "top-left";
    EXPECT_EQ(test(999, 400).kind, HitZone::resize);
    EXPECT_EQ(test(999, 400).edge, 3) << "right";
    EXPECT_EQ(test(500, 400).kind, HitZone::normal);
}

TEST_F(Host, AWindowOpeningWithNewHighContrastRethemesTheOthers) {
    WindowHost& host = started();
    // Counted before the change, so that the checks below measure only the rebuilds that the new
    // windows cause.
    const std::size_t main_views = std::ranges::count(app.views, 0u);
    look.appearance.high_contrast = true;
    look.appearance.motion_scale = 0.5f;
    // No appearance event is sent. Opening a window makes the host read the look again, and the
    // difference it finds is applied to the windows already open.
    queue(1);
    host.request_pass();
    EXPECT_EQ(std::ranges::count(app.views, 0u), static_cast<long>(main_views) + 1) << "the main window re-themed";
    EXPECT_EQ(host.entry_of(0)->ui->motion().scale, 0.5f);
    EXPECT_EQ(host.entry_of(1)->ui->motion().scale, 0.5f);
    EXPECT_TRUE(host.context().appearance().high_contrast);

    // Opens a third window with the look unchanged. The look is compared before it is applied, so
    // the main window is not rebuilt.
    queue(2);
    host.request_pass();
    EXPECT_EQ(std::ranges::count(app.views, 0u), static_cast<long>(main_views) + 1) << "nothing changed this time";
}

// Input, frames and host events over the fakes.
class Frames : public Host {
  protected:
    // Starts the host and draws the first frames, so that a frame asked for later comes from the
    // test's own step. It also stores the new window's key, which input() and many events rely on.
    WindowHost& opened() {
        WindowHost& host = started();
        host.draw_asked_frames();
        key = key_of(0);
        return host;
    }
    // Sends the input without an instant; a test that needs one builds the event itself.
    void input(WindowInput in) { host->handle({SystemEvent::Input{key, std::move(in)}}); }
    // A first press, not a repeat, whose logical key and typed text are the same character, as for
    // a plain letter without modifiers.
    static WindowInput press(const char* character) {
        return WindowInput{WindowInput::KeyPress{.logical = {.characters = character, .named = std::nullopt},
                                                 .physical = std::nullopt,
                                                 .pressed = true,
                                                 .repeat = false,
                                                 .synthetic = false,
                                                 .text = character,
                                                 .held = std::nullopt}};
    }
    // Valid only while the main window is open. A reference kept from here must not outlive a pass
    // that closes the window or a new call of opened().
    WindowEntry& entry() { return *host->entry_of(0); }

    WindowKey key = 0;
};

TEST_F(Frames, AnAnimatingUiGetsAFrameEveryTurnUntilItsMotionEnds) {
    WindowHost& host = opened();
    Ui& ui = *entry().ui;
    ASSERT_TRUE(ui.root());
    // Runs for an hour, so the motion cannot end by itself during the test; only stop_animation()
    // brings the Ui to rest.
    ui.animate(*ui.root(), 1, 0.0f, 1.0f, Motion::timed(std::chrono::hours(1), Easing::linear), false);
    for (int turn = 0; turn < 3; ++turn) {
        host.ask_due_frames();
        ASSERT_TRUE(entry().frame_asked) << "turn " << turn;
        host.draw_asked_frames();
        EXPECT_FALSE(entry().frame_asked);
    }
    ui.stop_animation(*ui.root(), 1);
    host.ask_due_frames();
    EXPECT_FALSE(entry().frame_asked) << "at rest, nothing is due";
}

TEST_F(Frames, AnAnimatingWindowIsDrawnAtMostOnceARefreshOfItsDisplay) {
    struct Case {
        std::optional<double> hertz;
        std::chrono::nanoseconds period;
    };
    // At 50 Hz a refresh takes 1 s / 50 = 20 ms. Without a known rate the host assumes 60 Hz, that
    // is 16,666,666 ns.
    for (const Case& c : {Case{50.0, 20ms}, Case{std::nullopt, std::chrono::nanoseconds(16'666'666)}}) {
        system.refresh_hz = c.hertz;
        // Taken before the first frame is drawn, so the next one is due at least a full period
        // after it. The upper check uses an instant after that frame, from which at most a period
        // is left. Together they bound the wait without knowing when the frame was drawn.
        const Instant before = std::chrono::steady_clock::now();
        WindowHost& host = opened();
        const std::uint64_t drawn = entry().frames_drawn;
        ASSERT_EQ(drawn, 1u);
        Ui& ui = *entry().ui;
        ASSERT_TRUE(ui.root());
        ui.animate(*ui.root(), 1, 0.0f, 1.0f, Motion::timed(std::chrono::hours(1), Easing::linear), false);
        // The swap came back at once: the next frame waits for the display, and so does the loop.
        host.ask_due_frames();
        host.draw_asked_frames();
        EXPECT_EQ(entry().frames_drawn, drawn) << "held back until the next refresh";
        // The held frame stays asked for, so it is delayed and not lost.
        EXPECT_TRUE(entry().frame_asked);
        const std::optional<Instant> wake = host.next_wakeup();
        ASSERT_TRUE(wake);
        EXPECT_GE(*wake - before, c.period);
        EXPECT_LE(*wake - std::chrono::steady_clock::now(), c.period);
        // Moves the clock to the due instant instead of sleeping, which makes the frame due at
        // once.
        host.context().set_fixed_clock(entry().frame_due);
        host.draw_asked_frames();
        EXPECT_EQ(entry().frames_drawn, drawn + 1) << "drawn once the display refreshed";
    }
}

TEST_F(Frames, AKeyOrButtonIsAnsweredAtOnceAndTheFrameAfterWaitsARefreshAgain) {
    system.refresh_hz = 50.0;
    WindowInput repeat = press("a");
    std::get<WindowInput::KeyPress>(repeat.what).repeat = true;
    struct Case {
        const char* what;
        WindowInput input;
        bool at_once;
    };
    // The first two rows are fresh presses, which may jump the wait. The repeat and the pointer
    // move can arrive in a steady stream, so answering each at once would undo the pacing.
    const Case cases[] = {
        {"a key's press", press("a"), true},
        {"a button's press", WindowInput{WindowInput::PointerButton{.pressed = true, .button = 0}}, true},
        {"a held key's repeat", repeat, false},
        {"a pointer move", WindowInput{WindowInput::PointerMoved{10.0f, 10.0f}}, false},
    };
    for (const Case& c : cases) {
        WindowHost& host = opened();
        Ui& ui = *entry().ui;
        ASSERT_TRUE(ui.root());
        ui.animate(*ui.root(), 1, 0.0f, 1.0f, Motion::timed(std::chrono::hours(1), Easing::linear), false);
        // Leaves an asked frame that is being held back, so the draw after the input shows whether
        // that input lifted the wait.
        host.ask_due_frames();
        host.draw_asked_frames();
        const std::uint64_t drawn = entry().frames_drawn;
        input(c.input);
        host.draw_asked_frames();
        EXPECT_EQ(entry().frames_drawn, drawn + (c.at_once ? 1 : 0)) << c.what;
        // The early frame starts a new wait, so the animation does not go on unpaced after a
        // press.
        host.ask_due_frames();
        host.draw_asked_frames();
        EXPECT_EQ(entry().frames_drawn, drawn + (c.at_once ? 1 : 0)) << c.what << ": the next frame is paced";
    }
}

TEST_F(Frames, AKeyAFocusedTextFieldTakesNeverReachesTheApp) {
    WidgetId field;
    // A rebuild makes the widgets anew, so the id is stored by the view itself and always belongs
    // to the latest tree. The field starts with the text "x".
    app.on_view = [&](Ui& ui) {
        const WidgetId root = ui.set_root(Style{});
        field = ui.add(root, TextInputContent{FieldText(std::string("x"))}, Style{});
    };
    WindowHost& host = opened();
    input(press("a"));
    ASSERT_EQ(app.inputs.size(), 1u) << "nothing focused: the app hears it";
    // One press reaches the app as a single batch of two events, the key and then the text it
    // typed.
    EXPECT_EQ(app.inputs[0], (std::vector<InputEvent>{InputEvent::Key{Key::character(U'a'), true, false},
                                                      InputEvent::Text{"a"}}));
    ASSERT_TRUE(entry().ui->focus(field));
    input(press("b"));
    // The count still stands at the one batch from before the focus: the field used the key, so
    // the app was not called again.
    EXPECT_EQ(app.inputs.size(), 1u);
    EXPECT_TRUE(entry().ui->text(field).ends_with("b")) << "the field typed it";
    EXPECT_TRUE(entry().frame_asked);
    host.draw_asked_frames();
    EXPECT_EQ(system.cursors.at(key), CursorShape::Default);
    ASSERT_TRUE(system.text_areas.at(key)) << "the input method goes to the caret";
    EXPECT_EQ(entry().ime_purpose, 1);
}

TEST_F(Frames, AKeyBatchCarriesTheInstantTheKeyHappenedNotWhenTheHookRan) {
    opened();
    // The window system read the press 100 ms before the host got round to it, as when a
    // frame was being drawn.
    const Instant pressed = std::chrono::steady_clock::now() - std::chrono::milliseconds(100);
    // The third value is the instant the system read the key. The app must get this one, while its
    // hook runs at least 100 ms later.
    host->handle({SystemEvent::Input{key, press("a"), pressed}});
    ASSERT_EQ(app.input_instants.size(), 1u);
    EXPECT_EQ(app.input_instants[0], pressed);
    EXPECT_GE(app.input_hook_instants[0] - pressed, std::chrono::milliseconds(100));

    // Without an instant from the system, the instant the host handled it.
    const Instant before = entry().ui->now();
    // The instant is filled in by the host here, so it has to lie between the reading just taken
    // and the moment the app's hook ran.
    input(press("b"));
    ASSERT_EQ(app.input_instants.size(), 2u);
    EXPECT_GE(app.input_instants[1], before);
    EXPECT_LE(app.input_instants[1], app.input_hook_instants[1]);
}

TEST_F(Frames, TheInspectorChordShowsAndHidesItAndReachesNeitherUiNorApp) {
    config.inspector_key = KeyChord{Key::character(U'i'), Modifiers{}};
    WindowHost& host = opened();
    // The inspector is made only when a chord is configured, so a null pointer here means the
    // config did not reach the host.
    ASSERT_NE(inspector, nullptr);
    input(press("i"));
    EXPECT_TRUE(inspector->shown());
    EXPECT_TRUE(entry().frame_asked);
    EXPECT_EQ(app.inputs.size(), 0u) << "kept by the inspector, so the Ui and app get nothing";
    host.draw_asked_frames();
    EXPECT_EQ(inspector->updates, 1);
    input(press("i"));
    EXPECT_FALSE(inspector->shown());
    // Hiding needs a frame as well, or the inspector would stay on the screen until something else
    // caused a redraw.
    EXPECT_TRUE(entry().frame_asked);
    // Another key passes through the inspector's filter, which shows that only the chord is kept.
    input(press("j"));
    EXPECT_EQ(app.inputs.size(), 1u);
}

TEST_F(Frames, TwoScaleChangesBeforeAFrameRebuildOnce) {
    WindowHost& host = opened();
    const std::size_t views = app.views.size();
    // Each change sets the scale at once, but the rebuild waits for the next frame. So 1.5 and
    // then 2.0 cost one rebuild, and the second draw below adds none.
    host.handle({SystemEvent::ScaleChanged{key, 1.5f}});
    host.handle({SystemEvent::ScaleChanged{key, 2.0f}});
    EXPECT_EQ(entry().scale, 2.0f);
    EXPECT_EQ(entry().ui->scale_factor(), 2.0f);
    host.draw_asked_frames();
    host.draw_asked_frames();
    EXPECT_EQ(app.views.size(), views + 1);
    std::vector<InputEvent> out;
    input(WindowInput{WindowInput::Wheel{.lines = true, .dx = 0, .dy = 1}});
    // The direction turns round on the way: a wheel step with dy 1 reaches the app as -96.
    EXPECT_EQ(app.inputs.back(), (std::vector<InputEvent>{InputEvent::WheelLines{0, -96}})) << "lines at the new scale";
}

TEST_F(Frames, ALostSurfaceIsMadeAgainAndTheNextFrameUpdatesAgain) {
    WindowHost& host = opened();
    const int surfaces = system.surfaces_made;
    const std::size_t updates = app.updates.size();
    // Queued only now, after opened() has drawn, so that the next frame is the one to meet the
    // lost surface.
    graphics.outcomes.push_back(FrameOutcome::Lost);
    host.handle({SystemEvent::RedrawRequested{key}});
    host.draw_asked_frames();
    EXPECT_EQ(system.surfaces_made, surfaces + 1);
    EXPECT_TRUE(entry().frame_asked);
    host.draw_asked_frames();
    // The lost frame had already run the app's update, and the frame that replaces it runs it
    // again, which makes two.
    EXPECT_EQ(app.updates.size(), updates + 2);
    EXPECT_TRUE(host.result());
}

// The window system lost what the window showed: its target shows the next frame whole.
TEST_F(Frames, ARedrawRequestExposesTheWindowsTargetAndDrawsAFrame) {
    WindowHost& host = opened();
    const std::size_t updates = app.updates.size();
    host.handle({SystemEvent::RedrawRequested{key}});
    // The target is exposed while the event is handled, before any frame is drawn.
    EXPECT_EQ(graphics.exposed, (std::vector<WindowKey>{key}));
    host.draw_asked_frames();
    EXPECT_EQ(app.updates.size(), updates + 1);
}

TEST_F(Frames, ARenderFailureEndsTheRunAndTheFirstErrorWins) {
    WindowHost& host = opened();
    graphics.outcomes.push_back(std::unexpected(RenderError{.kind = RenderError::Kind::Gpu, .gpu = {}, .message = "gone"}));
    // Has no effect yet. It makes the remaking of the surface fail later, when the second frame
    // reports it lost.
    system.surface_error = "no surface";
    host.handle({SystemEvent::RedrawRequested{key}});
    host.draw_asked_frames();
    ASSERT_FALSE(host.result());
    EXPECT_EQ(host.result().error().message(), "rendering failed");
    EXPECT_TRUE(host.exit_requested());
    graphics.outcomes.push_back(FrameOutcome::Lost);
    host.handle({SystemEvent::RedrawRequested{key}});
    host.draw_asked_frames();
    // Still the text of the first error; the failed surface came too late to replace it.
    EXPECT_EQ(host.result().error().render.message, "gone");
}

TEST_F(Frames, ASystemThemeChangeFollowsTheConfig) {
    struct Case {
        ThemeChoice choice;
        bool dark_after;
        bool rebuilt;
    };
    // Both rows start with a dark system that then turns light. The fixed dark choice stays dark
    // and needs no rebuild; following the system ends light after exactly one.
    for (const Case c : {Case{ThemeChoice::dark, true, false}, Case{ThemeChoice::follow_system, false, true}}) {
        config.theme = c.choice;
        look.dark = SystemDark::dark;
        WindowHost& host = opened();
        const std::size_t views = app.views.size();
        look.dark = SystemDark::light;
        // No theme event is sent. Gaining the focus makes the host read the look again, which is
        // how it notices the change.
        input(WindowInput{WindowInput::Focus{true}});
        EXPECT_EQ(host.context().system_dark(), SystemDark::light);
        EXPECT_EQ(entry().dark_theme, c.dark_after);
        EXPECT_EQ(app.views.size(), views + (c.rebuilt ? 1 : 0));
        EXPECT_TRUE(entry().focused);
        EXPECT_TRUE(host.context().focused());
        host.teardown();
    }
}

TEST_F(Frames, AMinimisedWindowKeepsItsGeometryAndSize) {
    WindowHost& host = opened();
    const RecordedGeometry before = entry().geometry;
    testing::FakeWindow& window = system.windows.at(key);
    window.state.minimized = true;
    // A minimised window reports a size of zero here. Taking it over would lay the Ui out in
    // nothing and reopen the window at a useless size later.
    window.state.width = 0;
    window.state.height = 0;
    host.handle({SystemEvent::Resized{key}});
    EXPECT_EQ(entry().geometry.size, before.size);
    EXPECT_EQ(entry().width, 1000.0f);
    EXPECT_EQ(entry().height, 760.0f);

    window.state.minimized = false;
    window.state.width = 1000;
    window.state.height = 760;
    window.state.x = 70;
    window.state.y = 80;
    host.handle({SystemEvent::Moved{key}});
    EXPECT_EQ(entry().geometry.position, (WindowPosition{70, 80})) << "the same size: a move is recorded";
    // The width of 900 no longer matches the recorded 1000, so the position is taken as part of a
    // resize still under way and x = 5 is left out. The move before it came with the recorded size
    // and was taken.
    window.state.width = 900;
    window.state.x = 5;
    host.handle({SystemEvent::Moved{key}});
    EXPECT_EQ(entry().geometry.position, (WindowPosition{70, 80})) << "a move while resizing is not";
}

TEST_F(Frames, MenuItemsQuitWakeAndOpenTheMainWindowUnknownOnesAreDropped) {
    // With this policy closing the only window does not end the run, which the second half of the
    // test needs.
    config.quit_policy = QuitPolicy::never;
    WindowHost& host = opened();
    host.handle({SystemEvent::MenuItem{"vorla:nonsense"}});
    // Puts the Ui into waiting for the rest of a chord. The poll after it takes out the events
    // this causes, so the later poll returns only what the menu item brought about.
    entry().ui->start_chord(KeyChord{Key::character(U'k'), Modifiers{.control = true}});
    entry().ui->poll_wakeup();
    entry().frame_asked = false;
    host.handle({SystemEvent::MenuItem{"vorla-tray:3"}});
    EXPECT_TRUE(entry().frame_asked) << "a recognised item ends the chord's wait";
    const std::vector<UiEvent> ended = entry().ui->poll_wakeup();
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0], UiEvent(UiEvent::ChordPending{})) << "the wait ended without a chord";
    EXPECT_FALSE(entry().ui->wake_now()) << "nothing waits any more";
    // No window has the key 999, so the press is dropped and the app gets no input.
    host.handle({SystemEvent::Input{999, press("a")}});
    EXPECT_FALSE(host.context().windows().quit_mark);
    EXPECT_TRUE(app.inputs.empty());

    host.handle({SystemEvent::CloseRequested{key}});
    host.request_pass();
    ASSERT_TRUE(host.windows().empty());
    // With no window to take it, action 4 is kept aside and the main window is asked for. The next
    // pass opens the window and empties the list.
    host.handle({SystemEvent::MenuItem{action_menu_id(4)}});
    EXPECT_EQ(host.early_menu_items(), std::vector<std::uint32_t>{4});
    host.request_pass();
    EXPECT_EQ(host.windows().size(), 1u) << "the main window opened for it";
    EXPECT_TRUE(host.early_menu_items().empty());

    // An explicit quit ends the run even under the policy that keeps it going without windows.
    host.handle({SystemEvent::MenuItem{"vorla:quit"}});
    host.request_pass();
    EXPECT_TRUE(host.windows().empty());
    EXPECT_TRUE(host.exit_requested());
}

TEST_F(Frames, AnAccentDifferingOnlyInAlphaIsAChange) {
    WindowHost& host = opened();
    SystemAppearance appearance;
    appearance.accent = Rgba{0.1f, 0.2f, 0.3f, 1.0f};
    host.handle({SystemEvent::AppearanceChanged{appearance, SystemDark::unknown}});
    EXPECT_EQ(host.appearance(), appearance);
    // Only the alpha changes, from 1.0 to 0.5. A comparison of the three colour channels alone
    // would see the same accent and keep the old one.
    appearance.accent->a = 0.5f;
    host.handle({SystemEvent::AppearanceChanged{appearance, SystemDark::unknown}});
    EXPECT_EQ(host.context().appearance(), appearance);
}

TEST_F(Frames, AScreenReaderGetsUpdatesOnlyWhileActiveAndItsRequestsReachTheUi) {
    // Has to exist before opened(), since parts() offers an adapter maker only when the log is
    // there.
    reader = std::make_shared<RecordingAccessAdapter::Log>();
    reader->active = false;
    WidgetId box;
    app.on_view = [&](Ui& ui) {
        const WidgetId root = ui.set_root(Style{});
        box = ui.add(root, CheckboxContent{"Inspect", false}, Style{});
    };
    WindowHost& host = opened();
    EXPECT_FALSE(reader_saw_shown) << "made with the hidden window";
    EXPECT_TRUE(reader->updates.empty()) << "inactive: no update built";

    reader->active = true;
    // Wraps a request in the event that the platform's adapter would send for the main window.
    const auto access = [&](auto request) { host.handle({SystemEvent::Access{key, std::move(request)}}); };
    access(SystemEvent::Access::InitialTree{});
    ASSERT_EQ(reader->updates.size(), 1u);
    EXPECT_TRUE(reader->updates[0].tree) << "a whole tree";

    // Cleared so that the check after the click sees a frame which the click itself asked for.
    entry().frame_asked = false;
    access(ActionRequest{access_widget_id(box), AccessAction::click, {}});
    EXPECT_TRUE(entry().frame_asked);
    EXPECT_TRUE(std::get<CheckboxContent>(entry().ui->node(box).content).checked);
    host.draw_asked_frames();
    ASSERT_EQ(reader->updates.size(), 2u);
    // Later updates carry only the changed nodes and no tree, so the test looks for the toggled
    // box among them.
    EXPECT_FALSE(reader->updates[1].tree);
    const auto sent_box = std::ranges::find(reader->updates[1].nodes, access_widget_id(box), &AccessRecord::id);
    ASSERT_NE(sent_box, reader->updates[1].nodes.end()) << "the toggled box is sent again";
    EXPECT_EQ(sent_box->node.boolean(AccessProp::toggled), true);

    // Drops what the host remembers of the last update sent. The reader still counts as active, so
    // the next frame builds an update and, with nothing to compare against, sends everything.
    access(SystemEvent::Access::Deactivated{});
    entry().frame_asked = true;
    host.draw_asked_frames();
    ASSERT_EQ(reader->updates.size(), 3u);
    EXPECT_TRUE(reader->updates[2].tree) << "a fresh state sends the whole tree again";
}

TEST_F(Frames, TheScreenReaderIsToldWhereTheWindowLiesAfterEveryMoveAndResize) {
    reader = std::make_shared<RecordingAccessAdapter::Log>();
    WindowHost& host = opened();
    ASSERT_FALSE(reader->places.empty()) << "told as the window opens";
    EXPECT_EQ(reader->places.back(), (Rect{0, 0, 1000, 760}));
    testing::FakeWindow& window = system.windows.at(key);
    // The host reads the place from the window when the event comes, so the state has to be
    // changed first. Each check looks at the last place told, as x, y, width and height.
    window.state.x = 140;
    window.state.y = 70;
    host.handle({SystemEvent::Moved{key}});
    EXPECT_EQ(reader->places.back(), (Rect{140, 70, 1000, 760}));
    window.state.width = 800;
    window.state.height = 600;
    host.handle({SystemEvent::Resized{key}});
    EXPECT_EQ(reader->places.back(), (Rect{140, 70, 800, 600}));
}

TEST(WaitTime, WholeMillisecondsRoundedUpAndNoneWithoutLimit) {
    using namespace std::chrono;
    const Instant now = Instant{} + 5s;
    struct Case {
        std::optional<Instant> deadline;
        std::optional<int> ms;
    };
    // 15.2 ms rounds up to 16 and a single nanosecond to 1, so a wait does not end before its
    // deadline. A deadline reached or passed gives 0, and none gives no limit. Thirty days are
    // 2,592,000,000 ms, more than a 32-bit int holds, so the result is capped at 1 << 30, about 12
    // days.
    for (const Case c : {Case{std::nullopt, std::nullopt}, Case{now + microseconds(15200), 16}, Case{now, 0},
                         Case{now - 1s, 0}, Case{now + nanoseconds(1), 1}, Case{now + 24h * 30, 1 << 30}})
        EXPECT_EQ(wait_milliseconds(c.deadline, now), c.ms);
}

}  // namespace
}  // namespace vorla
