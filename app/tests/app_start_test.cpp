// The app's start without a window: its theme and shortcuts, the data folder, the database,
// the update folder and the greeting, then the whole start on a Ui with a fake central and a
// temporary data folder.

#include <gtest/gtest.h>
#include <gmock/gmock.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "app/main/app_state.hpp"
#include "app/main/app_theme.hpp"
#include "app/main/frame_texts.hpp"
#include "app/tests/app_fixture.hpp"
#include "app/tests/update/raw_server.hpp"
#include "app/tests/timing_page_probe.hpp"
#include "app/tests/trainer_page_probe.hpp"
#include "app/update/https_get.hpp"
#include "smartcube/tests/fake_central.hpp"
#include "storage/tests/damaged_index.hpp"
#include "storage/tests/scoped_env.hpp"
#include "storage/tests/temp_db.hpp"
#include "storage/tests/unprivileged.hpp"
#include "vorla-ui/fonts.hpp"
#include "vorla-ui/ui/shortcuts.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"

namespace tarvolen {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Takes the place of the window's loop: it accepts each request, answers true and keeps nothing,
// so a wake-up sent by the update or Bluetooth thread changes no state that a test looks at.
struct QuietWaker final : vorla::ContextSender {
    bool send(vorla::ContextRequest) override { return true; }
};

// Each call makes a waker of its own, so two handles given out in one test share nothing.
ContextHandle context() { return ContextHandle(std::make_shared<QuietWaker>()); }

// A temporary folder standing in for the platform's data folder.
struct DataHome {
    // Its path gives more than the folder: the file name is also the one open_database looks for,
    // which lets the newer-schema test put a file at temp.path() and have the app find it through
    // dir().
    testing::TempDb temp;
    fs::path dir() const { return fs::path(temp.path()).parent_path(); }
};

using testing::ScopedEnv;

// The radii and text styles are compared exactly, since they are plain constants; the accent, a
// computed kind of value, gets a tolerance.
TEST(AppTheme, IsDarkWithTheAppsRadiiAndTextStyles) {
    const vorla::Theme theme = app_theme();
    EXPECT_EQ(theme.metrics.radius_small, 6.0f);
    EXPECT_EQ(theme.metrics.radius_medium, 9.0f);
    EXPECT_EQ(theme.metrics.radius_large, 14.0f);
    EXPECT_EQ(theme.metrics.radius_xlarge, 14.0f);
    EXPECT_EQ(theme.typography.small, (vorla::TextStyle{12.5f, 1.4f, 400, 0}));
    EXPECT_EQ(theme.typography.title, (vorla::TextStyle{16.0f, 1.35f, 600, 0}));
    EXPECT_EQ(theme.typography.heading, (vorla::TextStyle{22.0f, 1.3f, 700, 0}));
    EXPECT_NEAR(theme.palette.accent.g, 0.784f, 1e-3f);
    // Darkness is judged on the red channel alone: the background must have less of it than the
    // text.
    EXPECT_LT(theme.palette.background.r, theme.palette.text.r);
}

// Goes through four outcomes in order: no data directory at all, a folder newly made, a folder
// that was already there, and a name taken by a file. Each uses a path of its own under one
// DataHome, so an earlier outcome does not prepare a later one.
TEST(DataFolder, IsMadePrivateOrLeavesTheReason) {
    // has_data_dir separates this failure from the blocked one at the end: both lack a folder, but
    // here there was no place to make one in.
    const DataFolder none = make_data_folder(std::nullopt);
    EXPECT_EQ(none.error, "this system has no data directory");
    EXPECT_FALSE(none.has_data_dir);

    DataHome home;
    // Neither "deeper" nor the app's folder inside it exists yet, so the missing parent has to be
    // made as well.
    const DataFolder made = make_data_folder(home.dir() / "deeper");
    ASSERT_TRUE(made.folder.has_value()) << made.error.value_or("");
    EXPECT_EQ(*made.folder, home.dir() / "deeper" / "tarvolen");
    // The mask keeps the nine permission bits, so a set-group-ID bit inherited from the parent
    // cannot fail the comparison. What remains must be 0700.
    EXPECT_EQ(fs::status(*made.folder).permissions() & fs::perms::all, fs::perms::owner_all);

    // A folder that was there keeps the mode its owner gave it.
    const fs::path own = home.dir() / "own";
    fs::create_directories(own / "tarvolen");
    // Mode 0750 differs from the 0700 a new folder gets, so a reset of the mode would show up
    // below.
    fs::permissions(own / "tarvolen", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    const DataFolder kept = make_data_folder(own);
    EXPECT_EQ(kept.folder, own / "tarvolen");
    // The error is dereferenced only when the expectation fails, which is just when there is one,
    // because gtest evaluates the streamed message on failure alone.
    EXPECT_FALSE(kept.error.has_value()) << *kept.error;
    EXPECT_EQ(fs::status(own / "tarvolen").permissions() & fs::perms::all,
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);

    // A regular file under the folder's name makes creating the directory fail while the data
    // directory itself exists. The unnamed stream closes at the end of the statement, so the file
    // is there before the call.
    std::ofstream(home.dir() / "tarvolen") << "a file, not a folder";
    const DataFolder blocked = make_data_folder(home.dir());
    EXPECT_FALSE(blocked.folder.has_value());
    EXPECT_TRUE(blocked.has_data_dir);
    EXPECT_THAT(blocked.error.value_or(""),
                StartsWith("cannot make " + (home.dir() / "tarvolen").string() + ": "));
}

TEST(Database, ANewerSchemaOpensNeitherPage) {
    DataHome home;
    {
        sqlite3* db = nullptr;
        sqlite3_open(home.temp.path().c_str(), &db);
        // A newer build's file carries the store's mark.
        const std::string newer = "PRAGMA application_id = " + std::to_string(store_application_id) + "; PRAGMA user_version = 99";
        sqlite3_exec(db, newer.c_str(), nullptr, nullptr, nullptr);
        // Closed before open_database runs, so the store meets a finished file with no other
        // connection on it.
        sqlite3_close(db);
    }
    // Both pages depend on the same file, so one refusal must leave both empty, with a single
    // error that names the path and the cause.
    const OpenedDatabase opened = open_database(home.dir());
    EXPECT_FALSE(opened.timing.has_value());
    EXPECT_FALSE(opened.trainer.has_value());
    EXPECT_THAT(opened.error.value_or(""), StartsWith("cannot open " + home.temp.path() + ": "));
    EXPECT_THAT(opened.error.value_or(""), HasSubstr("newer tarvolen"));

    // The counterpart: an empty folder opens without an error, so the refusal above comes from the
    // file's contents. If the folder could not be made, value() throws and the test fails here.
    const OpenedDatabase fresh = open_database(make_data_folder(home.dir() / "new").folder.value());
    EXPECT_FALSE(fresh.error.has_value());
}

TEST(UpdateFolder, IsEmptiedAndALinkedFolderGoesAsALink) {
    DataHome home;
    const fs::path update = home.dir() / "update";
    fs::create_directories(update / "inner");
    std::ofstream(update / "inner" / "tarvolen-setup.exe") << "old";
    // The updater keeps the path although the folder behind it is gone, as the two checks below
    // show; whoever uses folder() cannot assume that it exists.
    const Updater updater = clear_update_folder(context(), update);
    EXPECT_FALSE(fs::exists(update));
    EXPECT_EQ(updater.folder(), update);

    const fs::path target = home.dir() / "kept";
    fs::create_directories(target);
    std::ofstream(target / "precious") << "mine";
    // The name is free for the link because the first call removed the real folder.
    fs::create_directory_symlink(target, update);
    clear_update_folder(context(), update);
    // symlink_status looks at the link itself. A plain exists(update) follows it, and would also
    // answer false for a link left behind whose target had been deleted.
    EXPECT_FALSE(fs::exists(fs::symlink_status(update)));
    // A removal that went through the link would have taken this file with it.
    EXPECT_TRUE(fs::exists(target / "precious"));
}

TEST(UpdateFolder, ARemovalFailureIsLoggedAndTheUpdaterStillMade) {
    // Nothing in /proc can be unlinked, not even by root.
    const fs::path undeletable = "/proc/self/fdinfo";
    ::testing::internal::CaptureStderr();
    // Only this call runs while stderr is captured, so the log must begin with its message. The
    // failure does not reach the caller in any other way: an updater still comes back.
    const Updater updater = clear_update_folder(context(), undeletable);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(log, StartsWith("tarvolen: cannot remove " + undeletable.string() + ": "));
    EXPECT_EQ(updater.folder(), undeletable);
}

TEST(PickerImages, AreRegisteredInOrderUntilTheFirstRefusal) {
    // Both callbacks count through this one variable; in the first round the count also becomes
    // the image's index, so the indexes 1, 2 and 3 reveal the order of registration.
    int calls = 0;
    const auto registered = register_picker_images([&](const vorla::PickerBitmap& bitmap) {
        // Four elements for each pixel. The width is widened to size_t before the multiplication,
        // so the product is not worked out in a narrower type.
        EXPECT_EQ(bitmap.pixels.size(), std::size_t{bitmap.width} * bitmap.height * 4);
        return std::expected<vorla::ImageId, vorla::ImageError>(
            vorla::ImageId{static_cast<std::uint32_t>(++calls), 1});
    });
    ASSERT_TRUE(registered.has_value());
    EXPECT_EQ(registered->field.index, 1u);
    EXPECT_EQ(registered->hue.index, 2u);
    EXPECT_EQ(registered->alpha.index, 3u);

    calls = 0;
    const auto refused = register_picker_images(
        [&](const vorla::PickerBitmap&) -> std::expected<vorla::ImageId, vorla::ImageError> {
            // The second image is refused. A count still at 2 afterwards proves that the third was
            // never offered.
            if (++calls == 2) return std::unexpected(vorla::ImageError{});
            return vorla::ImageId{1, 1};
        });
    EXPECT_EQ(calls, 2);
    ASSERT_FALSE(refused.has_value());
    EXPECT_THAT(refused.error(), StartsWith("No color picker: " + vorla::ImageError{}.format()));
    // Without the images the settings grid is still built, title and all, and just has no picker
    // images to show.
    EXPECT_EQ(settings_grid(std::nullopt).title, "The cube's colors");
    EXPECT_FALSE(settings_grid(std::nullopt).picker_images.has_value());
}

TEST(StartGreeting, ComesOnlyOnTheBirthday) {
    // The first two numbers are in the same order as the last two of a Date, and the third is the
    // year the age is counted from: 2024 - 1994 gives the 30 in the greeting.
    const Birthday birthday{3, 9, 1994, "Happy birthday", "years.", "Thanks", "— us"};
    struct Case {
        vorla::Date today;
        std::optional<Birthday> birthday;
        std::optional<std::string> body;
    };
    // The first two rows differ only in the year, so the age must follow the date: 2025 - 1994 =
    // 31. The last two give nothing, one for being a day late, the other for having no birthday
    // set.
    const Case cases[] = {
        {vorla::Date{2024, 3, 9}, birthday, "30 years.\n\n— us"},
        {vorla::Date{2025, 3, 9}, birthday, "31 years.\n\n— us"},
        {vorla::Date{2024, 3, 10}, birthday, std::nullopt},
        {vorla::Date{2024, 3, 9}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto greeting = greeting_on(c.today, c.birthday);
        EXPECT_EQ(greeting.has_value(), c.body.has_value());
        // The expectation above does not stop the test when it fails, so both optionals are
        // checked before either is dereferenced.
        if (greeting && c.body) {
            EXPECT_EQ(greeting->body, *c.body);
        }
    }
}

// The whole start on a Ui, with the data folder and the settings under a temporary
// XDG_DATA_HOME and a Bluetooth thread over a fake central.
struct StartFixture : ::testing::Test {
    // Members are destroyed in reverse order, so the state, with its open database and threads,
    // goes first, then the Ui, and the folder last. Moving this below the state would turn that
    // round.
    DataHome home;
    vorla::Ui ui{vorla::Fonts()};
    // The date is the birthday set in seams(), so a start with this state has a greeting; the
    // tests that build their own state with 1 January have none.
    AppState state = initial_app_state(SmartCubeClock::time_point{}, vorla::Date{2024, 3, 9});

    // The data folder comes in through this argument, but the settings are found through the
    // environment. A test therefore has to set XDG_DATA_HOME as well, or the start would look at
    // the settings of the user running it.
    StartSeams seams(std::optional<fs::path> data_dir) {
        StartSeams s;
        s.data_dir = std::move(data_dir);
        s.context = context();
        s.central = [](asio::io_context&) { return std::make_shared<testing::FakeCentral>(); };
        // An endpoint left like this names no server, and the start then makes no updater. Tests
        // of the update check fill it in themselves.
        s.endpoint = UpdateEndpoint{};
        s.birthday = Birthday{3, 9, 1994, "Happy birthday", "years.", "Thanks", "— us"};
        return s;
    }
};

TEST_F(StartFixture, AFullStartOpensEverythingAndChecksForUpdates) {
    ScopedEnv data_home("XDG_DATA_HOME", home.dir().c_str());
    StartSeams given = seams(home.dir());
    given.endpoint.base = "https://127.0.0.1:9/releases/latest";  // nothing listens there
    start_app(state, ui, std::move(given));
    EXPECT_FALSE(state.database_error.has_value()) << *state.database_error;
    EXPECT_TRUE(state.timing.has_value());
    EXPECT_TRUE(state.trainer.has_value());
    EXPECT_EQ(state.page, Page::Play);
    EXPECT_EQ(state.link_status, LinkStatus::idle());
    EXPECT_TRUE(state.link.has_value());
    EXPECT_TRUE(state.cube_known);
    EXPECT_EQ(state.cube_state, CubieCube::solved());
    EXPECT_TRUE(state.recent_turns.empty());
    EXPECT_FALSE(state.notice.has_value()) << *state.notice;
    EXPECT_TRUE(state.settings.has_value());
    EXPECT_TRUE(state.updater.has_value());
    // The test runs no update and handles no message after the start, so this is the state as
    // start_app left it, with the check begun and no result taken in.
    EXPECT_TRUE(std::holds_alternative<update_state::Checking>(state.update_state));
    // Asserted, not just expected, because the next line dereferences the greeting.
    ASSERT_TRUE(state.greeting.has_value());
    EXPECT_EQ(state.greeting->body, "30 years.\n\n— us");
    EXPECT_TRUE(state.confetti_pending);
    EXPECT_TRUE(vorla::themes_equal(ui.theme(), app_theme()));
}

// The names of this process's threads.
std::vector<std::string> thread_names() {
    std::vector<std::string> names;
    // Linux keeps one directory here for each thread of the process, with the thread's name in its
    // comm file.
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::string name;
        // getline drops the newline that ends the file. If a thread ends between the listing and
        // this read, its name stays empty and matches no name looked for.
        std::getline(std::ifstream(task.path() / "comm"), name);
        names.push_back(name);
    }
    return names;
}

// The program ends while its first update check waits on a server that accepts and never
// answers, or stops half-way through its TLS handshake: when the app state is gone no update
// thread is left, and the process exits with 0 and nothing for the sanitizers to report
// (the TLS library's exit clean-up used to free what a still running check used).
TEST_F(StartFixture, AnEndDuringAnUnansweredUpdateCheckLeavesNoThreadToTheExit) {
    // This style runs the test program anew for the child instead of only forking it. A fork
    // copies just the calling thread, so locks held by others could stay locked in the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const bool half_handshake : {false, true}) {
        // The order of the child's blocks matters. The server is declared outside the inner block,
        // so its connection is still open and unanswered when the app state is destroyed; the
        // threads are listed only after that. std::exit then runs the exit handlers, where a
        // surviving thread would clash with the TLS library's clean-up. Codes 3 and 4 mark a
        // connection or handshake that never came about, so a failed set-up cannot pass for a
        // clean end.
        EXPECT_EXIT(
            {
                init_https_client();
                testing::RawServer server;
                {
                    ScopedEnv data_home("XDG_DATA_HOME", home.dir().c_str());
                    StartSeams given = seams(home.dir());
                    given.endpoint = server.endpoint();
                    AppState app = initial_app_state(SmartCubeClock::time_point{}, vorla::Date{2024, 3, 9});
                    start_app(app, ui, std::move(given));
                    const std::optional<int> connection = server.accept_connection();
                    if (!connection) std::exit(3);
                    if (half_handshake &&
                        !(server.read_client_hello(*connection) && server.send_half_a_server_hello(*connection)))
                        std::exit(4);
                }
                for (const std::string& name : thread_names())
                    if (name == check_thread_name) std::fprintf(stderr, "left running: %s\n", name.c_str());
                std::fprintf(stderr, "ended\n");
                std::exit(0);
            },
            ::testing::ExitedWithCode(0),
            ::testing::AllOf(HasSubstr("ended"), Not(HasSubstr("left running")), Not(HasSubstr("Sanitizer"))))
            << (half_handshake ? "a handshake stopped half-way" : "a listener that never answers");
    }
}

// A system without a usable zone database shows dates in UTC, and the start says so: one
// line in the log with the zone library's reason, one notice above the pages.
TEST_F(StartFixture, WithoutAZoneDatabaseTheStartSaysDatesAreInUtc) {
    ScopedEnv data_home("XDG_DATA_HOME", home.dir().c_str());
    // The round with a zone database is the control: neither the log line nor the notice may
    // appear in it.
    for (const bool found : {true, false}) {
        SCOPED_TRACE(found);
        StartSeams given = seams(home.dir());
        if (!found) given.zone_failure = "discover_tz_dir failed to find zoneinfo";
        AppState started = initial_app_state(SmartCubeClock::time_point{}, vorla::Date{2024, 3, 9});
        ::testing::internal::CaptureStderr();
        start_app(started, ui, std::move(given));
        const std::string log = ::testing::internal::GetCapturedStderr();
        const std::string line =
            "tarvolen: no time-zone database (discover_tz_dir failed to find zoneinfo): dates are shown in UTC\n";
        EXPECT_EQ(log.find(line) != std::string::npos, !found) << log;
        // The first and the last place found are the same when the line occurs once, and both are
        // npos when it does not occur, so this rules out a second line in either round.
        EXPECT_EQ(log.find(line), log.rfind(line));
        const std::vector<FrameNotice> notices = frame_notices(started);
        // The whole notice is compared, its default tone included, so the same text with another
        // tone would not count.
        const bool said = std::ranges::find(notices, FrameNotice{"No time-zone database: dates are shown in UTC."}) !=
                          notices.end();
        EXPECT_EQ(said, !found);
    }
}

TEST_F(StartFixture, ABuildThatNamesNoUpdateServerLooksForNoUpdate) {
    ScopedEnv data_home("XDG_DATA_HOME", home.dir().c_str());
    start_app(state, ui, seams(home.dir()));
    EXPECT_TRUE(state.timing.has_value());
    EXPECT_FALSE(state.updater.has_value());
    EXPECT_TRUE(std::holds_alternative<update_state::Idle>(state.update_state));
    EXPECT_EQ(update_status_line(state.update_state), "");
    // Asking by hand must also be harmless with no updater: the state stays Idle instead of going
    // to a Checking that nothing would end.
    state.handle_message(ui, app_message::CheckForUpdates{});
    EXPECT_TRUE(std::holds_alternative<update_state::Idle>(state.update_state));
}

TEST_F(StartFixture, WithoutADataDirectoryNoDatabaseAndNoUpdateCheck) {
    // The XDG standard has relative paths ignored, and the next line takes away HOME, the usual
    // fallback. The settings look at the environment and not at the seams, so both are needed for
    // them to find no place.
    ScopedEnv data_home("XDG_DATA_HOME", "relative/data");
    ScopedEnv no_home("HOME", nullptr);
    start_app(state, ui, seams(std::nullopt));
    EXPECT_EQ(state.database_error, "this system has no data directory");
    EXPECT_FALSE(state.timing.has_value());
    EXPECT_FALSE(state.trainer.has_value());
    EXPECT_FALSE(state.updater.has_value());
    EXPECT_TRUE(std::holds_alternative<update_state::Idle>(state.update_state));
    // The settings' complaint goes to the notice while the database's goes to database_error, so
    // neither hides the other.
    EXPECT_THAT(state.notice.value_or(""), StartsWith("Settings: "));
    EXPECT_TRUE(state.greeting.has_value());
}

TEST_F(StartFixture, SettingsJsonsTrainerRecordReachesTheOpenedTrainer) {
    ScopedEnv data_home("XDG_DATA_HOME", home.dir().c_str());
    struct Case {
        const char* json;
        CaseKind set;
        Face cross;
        bool recognize;
        bool cross_chosen;
        std::optional<std::string> notice;
    };
    // The second record also asks for recognize, yet false is expected: one refused field drops
    // the whole record, not just the set. The first record's cross is what makes cross_chosen
    // true.
    const Case cases[] = {
        {R"({"trainer": {"set": "oll", "cross": "D", "recognize": true}})", CaseKind::Oll, Face::D,
         true, true, std::nullopt},
        // A refused set keeps the trainer's defaults and leaves its complaint as the notice.
        {R"({"trainer": {"set": "OLL", "recognize": true}})", CaseKind::Pll, Face::U, false, false,
         "Settings: unknown case set OLL in the settings"},
    };
    for (const Case& c : cases) {
        fs::create_directories(home.dir() / "tarvolen");
        // Opening the stream truncates the file, so the second round does not see the first one's
        // record. The database in the same folder is kept between the rounds.
        std::ofstream(home.dir() / "tarvolen" / "settings.json") << c.json;
        AppState started = initial_app_state(SmartCubeClock::time_point{}, vorla::Date{2024, 1, 1});
        start_app(started, ui, seams(home.dir()));
        ASSERT_TRUE(started.trainer.has_value()) << c.json;
        EXPECT_EQ(started.trainer->set(), c.set) << c.json;
        EXPECT_EQ(started.trainer->cross_face(), c.cross) << c.json;
        EXPECT_EQ(TrainerPageProbe{*started.trainer}.recognize(), c.recognize) << c.json;
        EXPECT_EQ(started.cross_face_chosen, c.cross_chosen) << c.json;
        EXPECT_EQ(started.notice, c.notice) << c.json;
        EXPECT_TRUE(started.settings.has_value()) << c.json;
    }
}

TEST_F(StartFixture, AChangeThatASettingsFileItCouldNotReadWouldLoseIsSaidNotKept) {
    ScopedEnv data_home("XDG_DATA_HOME", home.dir().c_str());
    const fs::path file = home.dir() / "tarvolen" / "settings.json";
    fs::create_directories(file.parent_path());
    std::ofstream{file};  // empty, as a crash or a full disk leaves it
    start_app(state, ui, seams(home.dir()));
    // Nothing has changed since the start, so there is nothing to lose, and the notice must remain
    // the one about reading the file.
    state.save_settings();  // the update hook's first run
    EXPECT_EQ(state.notice, "Settings: the settings file " + file.string() + " is not valid; using the defaults");

    // Now the settings differ from what the start loaded, and the same call has something to save;
    // it must complain instead of writing over the file.
    state.look.roundness = 0.9f;
    state.save_settings();
    EXPECT_EQ(state.notice, "Settings could not be saved: the settings file " + file.string() +
                                " is not valid; the file is left as it is: fix or remove it");
    // Still empty, so neither call wrote the defaults or the new value into it.
    EXPECT_EQ(fs::file_size(file), 0u);
}

// A database the user cannot write, or a data folder closed to writing, still shows its
// solves, and every page says before any attempt that solves cannot be saved and why.
TEST_F(StartFixture, ADatabaseThatCannotBeWrittenOpensAndEveryPageSaysSoFirst) {
    // These come to 0444 for the file and, with the execute bits added below, 0555 for the folder:
    // it can still be entered and listed, but no file can be created in it.
    const fs::perms read_only = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const fs::perms closed = read_only | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    struct Case {
        const char* name;
        fs::perms database, folder;
        bool folder_named;
    };
    for (const Case& c : {Case{"database", read_only, fs::perms::all, false},
                          Case{"folder", fs::perms::all, closed, true}}) {
        // A new folder for each case, so one case's modes and files do not reach the other.
        DataHome run;
        ScopedEnv data_home("XDG_DATA_HOME", run.dir().c_str());
        const fs::path folder = run.dir() / "tarvolen";
        const fs::path database = folder / "tarvolen.db";
        fs::create_directories(folder);
        // Opened to everybody, since the start below runs as an unprivileged user who may not own
        // this folder and still has to pass through it.
        fs::permissions(run.dir(), fs::perms::all);
        {
            auto made = TimingPage::open(database.string());
            ASSERT_TRUE(made.has_value()) << made.error().format();
            // Opening a new database already makes one session, so this is the second, which gives
            // the "2 sessions" expected below. The page closes with the block, before the modes
            // are changed.
            ASSERT_TRUE(TimingPageProbe{*made}.store().create_session("Kept", 1).has_value());
        }
        fs::permissions(database, c.database);
        fs::permissions(folder, c.folder);
        // Root is not held back by permission bits, so the start runs without those rights. It
        // hands back its findings as one string: either the warning and the session count, or the
        // first thing that went wrong.
        const std::string seen = testing::as_unprivileged([&] {
            AppState started = initial_app_state(SmartCubeClock::time_point{}, vorla::Date{2024, 1, 1});
            start_app(started, ui, seams(run.dir()));
            if (!started.timing) return "no timing: " + started.database_error.value_or("");
            // Above whichever page is open, the first page too.
            std::string first;
            for (const Page page : {Page::Play, Page::Timer}) {
                started.page = page;
                const std::vector<FrameNotice> notices = frame_notices(started);
                if (notices.size() != 1 || notices[0].tone != FrameNotice::Tone::warning) return std::string("no warning");
                if (!first.empty() && notices[0].text != first) return "another text: " + notices[0].text;
                first = notices[0].text;
            }
            return first + "|" + std::to_string(started.timing->sessions().size()) + " sessions";
        });
        // Read before the next line opens the folder again; it shows that the start did not change
        // the mode to help itself.
        const fs::perms mode = fs::status(folder).permissions() & fs::perms::all;
        // Without this the checks and the removal of the folder could fail on its closed mode.
        fs::permissions(folder, fs::perms::all);
        const std::string why = (c.folder_named ? folder : database).string() + " is not writable";
        EXPECT_EQ(seen, "Solves cannot be saved: " + why + "|2 sessions") << c.name;
        EXPECT_EQ(mode, c.folder) << c.name;
        EXPECT_FALSE(fs::exists(database.string() + "-wal")) << c.name;
    }
}

// A damaged database opens with every solve it still holds, read past its damaged index. The
// check of its pages runs beside the first frames; once it has found the damage, every page says that solves cannot be saved and why, and a solve is refused with it.
TEST_F(StartFixture, ADamagedDatabaseShowsEverySolveItHoldsAndSaysWhyNoneIsSaved) {
    ScopedEnv data_home("XDG_DATA_HOME", home.dir().c_str());
    const fs::path database = home.dir() / "tarvolen" / "tarvolen.db";
    fs::create_directories(database.parent_path());
    // Makes the file with its tables; the store is a temporary, so it is closed again before the
    // plain SQLite connection below opens.
    ASSERT_TRUE(Store::open(database.string()).has_value());
    sqlite3* db = nullptr;
    sqlite3_open(database.c_str(), &db);
    // The new session is the first row of its table and so gets the id 1 that the solves refer to.
    // The solves run from 10001 to 18000 ms, enough rows to spread the index over several pages.
    sqlite3_exec(db,
                 "INSERT INTO sessions (name, created_at) VALUES ('Session 1', 1);"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 8000) "
                 "INSERT INTO solves (session_id, ended_at, scramble, time_ms, penalty, moves, source) "
                 "SELECT 1, i, 'R U R'' U'' F2 D2 L B', 10000 + i, 0, '', 'keyboard' FROM n",
                 nullptr, nullptr, nullptr);
    // Closing the last connection brings everything into the main file, which the next call
    // damages by its path.
    sqlite3_close(db);
    // Only the index is damaged. The table keeps its rows, which is why all 8000 solves can still
    // be listed below.
    testing::halve_the_last_leaf(database.string(), "solves_by_session");

    testing::FakeServices services;
    HookContext ctx{ui, services};
    start_app(state, ui, seams(home.dir()));
    ASSERT_TRUE(state.timing.has_value()) << state.database_error.value_or("");
    // It takes two updates: the first frame leaves the solves unread, and the second brings them.
    state.update(ctx, {});
    state.update(ctx, {});
    EXPECT_EQ(state.timing->solves().size(), 8000u);

    // Saving waits for the check's verdict.
    TimingPageProbe{*state.timing}.save_solve(Solve{.scramble = state.timing->scramble(), .time_ms = 9000},
                                             SolveSource::Keyboard, std::nullopt);
    EXPECT_EQ(state.timing->solves().size(), 8000u);
    const std::string why = state.timing->unsaved_notice().value_or("no notice");
    EXPECT_THAT(why, StartsWith("Solves cannot be saved: " + database.string() + " is damaged ("));
    // The status gives the same reason as the notice, so the test cuts off the notice's opening
    // words and expects the rest; 9000 ms is shown as 9.00.
    EXPECT_EQ(state.timing->status(), "the solve (9.00) could not be saved: " +
                                          why.substr(std::string("Solves cannot be saved: ").size()) +
                                          ", so nothing is written to it");
    for (const Page page : {Page::Play, Page::Trainer}) {
        state.page = page;
        const std::vector<FrameNotice> notices = frame_notices(state);
        ASSERT_FALSE(notices.empty());
        EXPECT_EQ(notices[0].text, why);
    }
}

// The data folder's database with a session "Other" holding one solve of 8 s and the current
// session "Now" holding three of 10 s; `penalty` is the code stored with the last of them.
void store_two_sessions(const fs::path& data_dir, int penalty = 0) {
    const fs::path database = data_dir / "tarvolen" / "tarvolen.db";
    fs::create_directories(database.parent_path());
    auto made = TimingPage::open(database.string());
    ASSERT_TRUE(made.has_value()) << made.error().format();
    Store& store = TimingPageProbe{*made}.store();
    NewSolve solve;
    solve.time_ms = 8000;
    // This goes into the session that opening the database made, so it is the first solve stored
    // and gets id 1.
    ASSERT_TRUE(store.add_solve(made->current_session().id, solve).has_value());
    const std::int64_t now = store.create_session("Now", 2).value();
    solve.time_ms = 10'000;
    for (int i = 0; i < 3; ++i) {
        // The three get ended_at 0, 1 and 2, which lets the update below pick out the last by its
        // 2. It is the fourth solve stored, hence the "solve 4" in the unreadable-row test.
        solve.ended_at = i;
        ASSERT_TRUE(store.add_solve(now, solve).has_value());
    }
    sqlite3* db = nullptr;
    sqlite3_open(database.c_str(), &db);
    // Written with plain SQL, past the store, so that a code the store cannot read, such as 7, can
    // be put in.
    const std::string last = "UPDATE solves SET penalty = " + std::to_string(penalty) + " WHERE ended_at = 2";
    sqlite3_exec(db, last.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The first frame waits for nothing that grows with the sessions: their solves, statistics
// and bests come with the frame after it, or at once with a page switch before it.
TEST_F(StartFixture, TheFirstFrameGoesUpBeforeTheSessionsSolvesAreRead) {
    ScopedEnv data_home("XDG_DATA_HOME", home.dir().c_str());
    store_two_sessions(home.dir());
    testing::FakeServices services;
    HookContext ctx{ui, services};
    for (const bool switched : {false, true}) {
        AppState started = initial_app_state(SmartCubeClock::time_point{}, vorla::Date{2024, 1, 1});
        const auto frame = [&] {
            // The flags are cleared before each frame, so what they hold afterwards was asked for
            // by that frame alone.
            ctx.rebuild = ctx.animate = false;
            started.update(ctx, {});
            ui.rebuild([&](vorla::Ui& u) { started.view(u); });
        };
        start_app(started, ui, seams(home.dir()));
        ASSERT_TRUE(started.timing.has_value()) << started.database_error.value_or("");
        frame();
        EXPECT_TRUE(started.timing->solves().empty());
        // The entry for the other session is already there, but without a value until its solves
        // are read.
        EXPECT_EQ(started.timing->other_bests()[0], std::nullopt);
        EXPECT_TRUE(ctx.animate) << "the first frame asks for the next";

        // The switch takes the place of the second frame: the same figures must be there straight
        // after open_page, with no update in between.
        if (switched)
            started.open_page(ui, Page::Timer);
        else
            frame();
        EXPECT_EQ(started.timing->solves().size(), 3u) << switched;
        EXPECT_EQ(started.timing->stats().mean_time(), 10'000u) << switched;
        EXPECT_EQ(started.timing->other_bests()[0], SolveTime::time(8000)) << switched;
        started.page = Page::Timer;
        // The middle dot and the count depend on the page being the timer, which the line above
        // sets for the round without a switch.
        EXPECT_EQ(page_subtitle(started), "Now  \u00b7  3 solves") << switched;
    }
}

// A row that cannot be read closes the database when the solves are read, with the text the
// start would have given.
TEST_F(StartFixture, ASessionThatCannotBeReadClosesTheDatabaseAfterTheFirstFrame) {
    ScopedEnv data_home("XDG_DATA_HOME", home.dir().c_str());
    store_two_sessions(home.dir(), 7);
    testing::FakeServices services;
    HookContext ctx{ui, services};
    start_app(state, ui, seams(home.dir()));
    // The bad row goes unnoticed by the start, because the start does not read the solves.
    ASSERT_TRUE(state.timing.has_value());
    state.update(ctx, {});
    // This second update reads them and meets the bad row; the trainer, which shares the database,
    // is closed along with the timing page.
    state.update(ctx, {});
    EXPECT_FALSE(state.timing.has_value());
    EXPECT_FALSE(state.trainer.has_value());
    const std::string database = (home.dir() / "tarvolen" / "tarvolen.db").string();
    EXPECT_EQ(state.database_error, "cannot open " + database + ": solve 4: unreadable penalty: 7");
}

TEST_F(StartFixture, CtrlFAndCtrlRGiveTheirMessagesAndReplaceEarlierOnes) {
    // Command 1 is given another message first. That ToggleFocusMode comes out for it at the end
    // shows that bind_app_shortcuts replaces a binding instead of adding to it.
    state.bindings.bind_shortcut(1, app_message::Connect{});
    bind_app_shortcuts(ui, state.bindings);
    const vorla::Modifiers ctrl{.control = true};
    struct Case {
        char32_t key;
        std::uint32_t command;
    };
    // The first half of the path, from key chord to command number; the events below start from
    // the numbers and test the second half, from command to message.
    for (const Case& c : {Case{U'f', 1}, Case{U'r', 2}}) {
        const auto match = ui.shortcuts().match_chord(
            vorla::KeyChord::normalize(vorla::Key::character(c.key), ctrl), {}, true);
        EXPECT_EQ(match, (vorla::ChordMatch{vorla::ChordMatch::Kind::command, c.command}));
    }
    const vorla::UiEvent events[] = {vorla::UiEvent::Shortcut{1}, vorla::UiEvent::Shortcut{2}};
    const auto messages = collect_messages(state.bindings, ui, events);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<app_message::ToggleFocusMode>(messages[0]));
    EXPECT_TRUE(std::holds_alternative<app_message::ResetView>(messages[1]));
}

}  // namespace
}  // namespace tarvolen
