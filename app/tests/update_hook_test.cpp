// The update hook's own steps: the import dialog and its answer, the update threads'
// results, the settings file and the celebrations after a saved solve.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>

#include <cmath>
#include <fstream>
#include <string_view>
#include <thread>

#include "app/settings/settings_store.hpp"
#include "app/settings/settings_writer.hpp"
#include "app/tests/analysis_fixture.hpp"
#include "app/tests/app_fixture.hpp"
#include "app/tests/statistics_view_probe.hpp"
#include "app/tests/timing_page_probe.hpp"
#include "app/tests/trainer_page_probe.hpp"
#include "app/tests/update/counting_waker.hpp"
#include "app/tests/update/tls_server.hpp"
#include "app/timing/count_noun.hpp"
#include "app/update/sha256.hpp"
#include "app/update/updater.hpp"
#include "vorla-app/tests/scoped_variable.hpp"
#include "vorla-app/tests/temp_dir.hpp"
#include "vorla-ui/tests/allocation_count.hpp"
#include "vorla-ui/ui/key_chord.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace tarvolen {
namespace {

using namespace testing;
using vorla::testing::read_bytes;
using vorla::testing::write_bytes;

struct UpdateHook : AppFixture {
    vorla::WidgetId import_button;

    UpdateHook() {
        import_button = ui.panel(root, vorla::Style{});
        state.bindings.bind(import_button, AppBinding::message(app_message::ImportCsTimer{}));
    }

    void click_import() {
        const vorla::UiEvent click = vorla::UiEvent::Click{0, 1, import_button, {}};
        update(std::span(&click, 1));
    }

    std::filesystem::path write_file(const std::string& name, std::string_view content) {
        const std::filesystem::path path = std::filesystem::path(db->path()).parent_path() / name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    std::vector<vorla::ChosenFile> chosen(const std::filesystem::path& path) {
        return {vorla::ChosenFile::from_path(path)};
    }

    // The dialog's answer, the read of the chosen file waited for, and the update after it,
    // which opens the confirmation.
    void answer(std::uint64_t request, std::optional<std::vector<vorla::ChosenFile>> files) {
        answer(ctx, request, std::move(files));
    }
    void answer(HookContext& hook, std::uint64_t request, std::optional<std::vector<vorla::ChosenFile>> files) {
        state.on_file_chosen(hook, request, std::move(files));
        if (state.timing) state.timing->wait_for_import();
        state.update(hook, {});
    }
};

TEST_F(UpdateHook, OnlyTheLatestImportDialogsAnswerCounts) {
    open_database();
    click_import();
    click_import();
    ASSERT_EQ(services.dialogs.size(), 2u);
    EXPECT_EQ(services.dialogs[0].title, "Import a csTimer export");
    ASSERT_EQ(services.dialogs[0].filters.size(), 1u);
    EXPECT_EQ(services.dialogs[0].filters[0].name, "csTimer export");
    EXPECT_EQ(services.dialogs[0].filters[0].extensions, (std::vector<std::string>{"txt", "json"}));
    EXPECT_EQ(state.pending_import, 8u);

    const auto bad = write_file("bad.txt", "[1, 2]");
    answer(7, chosen(bad));
    EXPECT_FALSE(state.timing->status().has_value());
    EXPECT_EQ(state.pending_import, 8u);
    answer(8, chosen(bad));
    EXPECT_FALSE(state.pending_import.has_value());
    EXPECT_TRUE(ctx.rebuild);
    ASSERT_TRUE(state.timing->status().has_value());
    EXPECT_TRUE(state.timing->status()->starts_with(bad.string() + ": not a csTimer export: "))
        << *state.timing->status();
}

TEST_F(UpdateHook, UnreadableImportsLeaveTheirText) {
    open_database();
    const auto latin1 = write_file("latin1.txt", "{\"x\": \"\xe9\"}");
    const auto missing = std::filesystem::path(db->path()).parent_path() / "gone.txt";
    struct Case {
        std::filesystem::path path;
        std::string status;
    };
    const Case cases[] = {
        {latin1, "cannot read " + latin1.string() + ": stream did not contain valid UTF-8"},
        {missing, "cannot read " + missing.string() + ": "},
    };
    for (const Case& c : cases) {
        click_import();
        answer(*state.pending_import, chosen(c.path));
        ASSERT_TRUE(state.timing->status().has_value());
        EXPECT_TRUE(state.timing->status()->starts_with(c.status)) << *state.timing->status();
        EXPECT_FALSE(state.timing->status()->starts_with(c.status + c.path.string())) << *state.timing->status();
    }
    click_import();
    state.on_file_chosen(ctx, *state.pending_import, std::nullopt);  // cancelled
    EXPECT_FALSE(state.pending_import.has_value());
}

TEST_F(UpdateHook, WithoutTheDatabaseALookChangeIsShownButNeverWritten) {
    vorla::testing::TempDir folder;
    const auto file = folder.path() / "settings.json";
    state.settings.emplace(file, Settings{});
    state.handle_message(ui, app_message::Look{cube_look_change::SetLogo{false}});
    update();
    EXPECT_FALSE(view().scene().look.logo);
    EXPECT_FALSE(std::filesystem::exists(file));

    open_database();
    update();
    ASSERT_TRUE(std::filesystem::exists(file));
    std::filesystem::remove(file);
    update();  // nothing changed: no second write
    EXPECT_FALSE(std::filesystem::exists(file));
    state.handle_message(ui, app_message::Look{cube_look_change::SetLogo{true}});
    update();
    EXPECT_TRUE(std::filesystem::exists(file));
}

// The Settings page built and laid out, its shape sliders stepped with the keys through the
// Ui, and the update hook saving settings.json after each step.
struct SliderSteps : UpdateHook {
    vorla::testing::TempDir folder;
    std::filesystem::path file = folder.path() / "settings.json";
    vorla::WidgetId window;

    void build() {
        ui.rebuild([&](vorla::Ui& u) { window = state.view(u); });
        ASSERT_TRUE(ui.layout(1000, 760).has_value());
    }
    vorla::WidgetId slider(std::string_view name) {
        for (vorla::WidgetId id : ui.subtree(window))
            if (std::holds_alternative<vorla::SliderContent>(ui.node(id).content) &&
                ui.node(id).build.given_style.tooltip == name)
                return id;
        ADD_FAILURE() << "no slider " << name;
        return window;
    }
    void press(std::string_view name, vorla::NamedKey key, int times) {
        for (int i = 0; i < times; ++i) {
            build();
            ui.set_focus(slider(name));
            ui.handle_event(vorla::InputEvent::Key{vorla::Key::named(key), true, false});
            const std::vector<vorla::UiEvent> events = ui.poll_wakeup();
            update(events);
        }
        build();
    }
    // The store of the file as the program reads it at start, with the trainer and the look
    // given what it holds.
    void start_from_file() {
        auto loaded = SettingsStore::load(file);
        ASSERT_TRUE(loaded.has_value()) << loaded.error().format();
        ASSERT_TRUE(state.trainer->apply_settings(loaded->settings().trainer, std::nullopt).has_value());
        state.look = CubeLook::from_settings(loaded->settings().cube).value();
        state.settings.emplace(std::move(*loaded));
    }
    float stored(float CubeSettings::*field) {
        auto loaded = SettingsStore::load(file);
        EXPECT_TRUE(loaded.has_value());
        return loaded ? loaded->settings().cube.*field : std::nanf("");
    }
};

constexpr std::string_view roundness = "All pieces: Roundness of the edges";
constexpr std::string_view space = "All pieces: Space between the panels";

TEST_F(SliderSteps, KeyStepsAreStoredAsTheDecimalsSteppedToAndReadBackAsThem) {
    open_database();
    state.page = Page::Settings;
    state.settings.emplace(file, Settings{});
    press(roundness, vorla::NamedKey::right, 3);
    EXPECT_NE(read_bytes(file).find("\"roundness\": 0.48,\n"), std::string::npos) << read_bytes(file);
    EXPECT_EQ(stored(&CubeSettings::roundness), 0.48f);
    press(roundness, vorla::NamedKey::right, 1);
    EXPECT_NE(read_bytes(file).find("\"roundness\": 0.49,\n"), std::string::npos) << read_bytes(file);
    EXPECT_EQ(stored(&CubeSettings::roundness), 0.49f);
    press(space, vorla::NamedKey::page_up, 1);
    press(space, vorla::NamedKey::right, 7);
    EXPECT_NE(read_bytes(file).find("\"space\": 0.17,\n"), std::string::npos) << read_bytes(file);
    EXPECT_EQ(stored(&CubeSettings::space), 0.17f);
}

// A file written with the old float noise is left as it is while the user changes nothing,
// and then only the value the user changed is written anew.
TEST_F(SliderSteps, AnOldFileChangesOnlyWhereTheUserChangedIt) {
    open_database();
    state.page = Page::Settings;
    Settings noisy;
    noisy.trainer = {"pll", "U", false, false, false, false};
    noisy.cube.roundness = 0.47999996f;
    noisy.cube.space = 0.10999999f;
    noisy.cube.edge_curve = 0.17000002f;
    const std::string old = settings_json(noisy) + "\n";
    ASSERT_NE(old.find("\"roundness\": 0.47999996,\n"), std::string::npos) << old;
    write_bytes(file, old);
    start_from_file();
    build();
    for (int i = 0; i < 3; ++i) update();
    EXPECT_EQ(read_bytes(file), old);

    press(space, vorla::NamedKey::right, 1);
    std::string expected = old;
    const std::string was = "\"space\": 0.10999999,";
    expected.replace(expected.find(was), was.size(), "\"space\": 0.12,");
    EXPECT_EQ(read_bytes(file), expected);
}

// A failed save says the system's reason, as a failed solve does: here the app's folder is
// taken by a file, which stops a write as root too.
TEST_F(UpdateHook, AFailedSaveSaysTheSystemsReason) {
    vorla::testing::TempDir folder;
    write_bytes(folder.path() / "tarvolen", "not a folder");
    const auto file = folder.path() / "tarvolen" / "settings.json";
    state.settings.emplace(file, Settings{});
    open_database();
    update();
    EXPECT_EQ(state.notice, "Settings could not be saved: could not write the settings file " + file.native() +
                                ": Not a directory");
}

TEST_F(UpdateHook, AFailedUpdateIsLoggedShownAndCheckedAgain) {
    state.update_failed("the download broke");
    EXPECT_EQ(state.update_error, "The update did not work: the download broke");
    EXPECT_EQ(captured([&] { state.update_failed("again"); }), "tarvolen: updating: again\n");
    EXPECT_TRUE(std::holds_alternative<update_state::Idle>(state.update_state));  // no updater

    state.updater.emplace(UpdateEndpoint{}, std::filesystem::temp_directory_path() / "tarvolen-unused",
                          ContextHandle{});
    captured([&] { state.update_failed("late"); });
    EXPECT_TRUE(std::holds_alternative<update_state::Checking>(state.update_state));
}

struct Celebration : AppFixture {
    vorla::testing::TempDir folder;

    Celebration() {
        state.birthday = Birthday{3, 9, 1994, "Happy birthday", "years.", "Thanks", "— us"};
        state.settings.emplace(folder.path() / "settings.json", Settings{});
    }

    void keyboard_solve(std::chrono::milliseconds held) {
        state.timing->on_space_down(ui.now());
        ui.set_frame_instant(ui.now() + 1s);
        state.timing->on_space_up(ui.now());
        ui.set_frame_instant(ui.now() + held);
        state.timing->on_space_down(ui.now());
        ui.set_frame_instant(ui.now() + 1s);
        state.timing->on_space_up(ui.now());
    }
};

TEST_F(Celebration, TheDaysFirstSolveGreetsOnceAYear) {
    open_database();
    state.open_page(ui, Page::Timer);
    TimingPageProbe{*state.timing}.phase() = KeyTimer(state.timing->scramble(), false);
    keyboard_solve(4s);
    ASSERT_TRUE(TimingPageProbe{*state.timing}.solve_saved());
    update();
    ASSERT_TRUE(state.greeting.has_value());
    EXPECT_EQ(*state.greeting, birthday_greeting(30, format_millis(state.timing->solves().back().time_ms), "— us"));
    EXPECT_EQ(state.settings->settings().birthday_solve_year, 2024);
    EXPECT_EQ(confetti().bursts(), 1u);
    EXPECT_TRUE(ctx.animate);

    state.greeting.reset();
    keyboard_solve(6s);  // slower: no new best
    update();
    EXPECT_FALSE(state.greeting.has_value());
    EXPECT_EQ(confetti().bursts(), 1u);

    keyboard_solve(2s);  // a new best
    update();
    EXPECT_FALSE(state.greeting.has_value());
    EXPECT_EQ(confetti().bursts(), 2u);
}

TEST_F(Celebration, ABurstWaitsForTheConfettiWidget) {
    open_database();
    state.confetti = vorla::WidgetId::none();
    state.confetti_pending = true;
    update();
    EXPECT_TRUE(state.confetti_pending);
    state.confetti = ui.custom(root, vorla::Style{}, Confetti{});
    update();
    EXPECT_FALSE(state.confetti_pending);
    EXPECT_EQ(confetti().bursts(), 1u);
    EXPECT_EQ(confetti().start_time(), t0);
}


TEST_F(UpdateHook, APickedColourIsStoredOpaqueInTheLookAndTheGrid) {
    using vorla::PropertyValue;
    const ColorTarget up = ColorTarget::face(Face::U);
    state.settings_grid.set_properties({vorla::Property<ColorTarget>{
        {vorla::PropertyKind{vorla::PropertyKind::Color{}}, "Up", std::nullopt, std::nullopt,
         PropertyValue{PropertyValue::Color{state.look.color(up)}}, false},
        up}});
    ui.rebuild([&](vorla::Ui& u) {
        const vorla::WidgetId page = u.set_root(vorla::Style{});
        state.settings_grid.build(u, page);
        state.cube_view = u.custom(page, vorla::Style{}, CubeView{CubeLook{}});
    });
    state.page = Page::Settings;
    const auto* editor = state.settings_grid.last_build->widgets_of(0)->get<vorla::PropertyEditorWidgets::Color>();
    ASSERT_NE(editor, nullptr);
    ui.set_input_text(editor->input, "#FF000080");
    const vorla::UiEvent committed = vorla::UiEvent::EditCommitted{editor->input};
    update(std::span(&committed, 1));

    const vorla::Rgba red{1, 0, 0, 1};
    EXPECT_TRUE(ctx.rebuild);
    EXPECT_EQ(state.look.color(up), red);
    EXPECT_EQ(*state.settings_grid.properties[0].value.get<PropertyValue::Color>(), PropertyValue::Color{red});
    EXPECT_EQ(view().scene().look.color(up), red);
}


// The host's dialog road with a fake zenity on PATH that answers the file it is given: the
// dialog the hook opens runs to its answer, which goes back to the hook.
TEST_F(UpdateHook, TheTrainersRunningClockIsRewrittenInPlaceOnlyOnItsPage) {
    open_database();
    TrainerPage& trainer = *state.trainer;
    TrainerPageProbe{trainer}.change_set(CaseKind::Oll, std::nullopt);
    TrainerPageProbe{trainer}.save_selection({Case::oll(21)}, std::nullopt);
    TrainerPageProbe{trainer}.recognize() = true;
    trainer.restart_attempt(std::nullopt);
    trainer.recognition_view(ui, root, state.bindings);
    ASSERT_TRUE(trainer.clock_runs());
    ASSERT_EQ(ui.text(TrainerPageProbe{trainer}.clock()), "0.00");

    ui.set_frame_instant(t0 + 1500ms);
    state.page = Page::Timer;
    update();
    EXPECT_EQ(ui.text(TrainerPageProbe{trainer}.clock()), "0.00");
    state.page = Page::Trainer;
    update();
    EXPECT_EQ(ui.text(TrainerPageProbe{trainer}.clock()), "1.50");
    EXPECT_TRUE(ctx.animate);
    EXPECT_FALSE(ctx.rebuild);
}

struct ZenityServices final : HookServices {
    std::optional<vorla::FileChosen> answer;

    struct Loop final : vorla::FileChosenSender {
        std::optional<vorla::FileChosen>& answer;
        explicit Loop(std::optional<vorla::FileChosen>& a) : answer(a) {}
        bool post(vorla::FileChosen chosen) override {
            answer = std::move(chosen);
            return false;
        }
    };

    std::uint64_t open_file_dialog(vorla::FileDialog dialog) override {
        Loop loop(answer);
        vorla::run_file_dialog(dialog, 3, vorla::PlatformWindow{}, loop, [](std::string_view) {});
        return 3;
    }
    std::expected<bool, vorla::ImageError> update_image(const vorla::BitmapUpdate&) override { return true; }
    void quit() override {}
};

TEST_F(UpdateHook, APlayingReplayIsRebuiltWhenItsPositionEntersAnotherStep) {
    open_database();
    const StoredSolve cfop = analysis_fixture::cfop();  // cross turns at 0 to 300 ms, the first pair from 800
    NewSolve solve;
    solve.scramble = cfop.scramble;
    solve.moves = cfop.moves;
    solve.time_ms = cfop.time_ms;
    solve.source = SolveSource::SmartCube;
    TimingPageProbe{*state.timing}.store().add_solve(state.timing->current_session().id, solve).value();
    ASSERT_TRUE(state.timing->select_session(state.timing->current_index()).has_value());
    state.open_page(ui, Page::Analysis);
    state.handle_message(ui, app_message::Replay{ReplayControl::PlayPause, 0.0f});
    ASSERT_TRUE(state.analysis.replay && state.analysis.replay->playing());

    ui.set_frame_instant(t0 + 300ms);
    update();
    EXPECT_FALSE(ctx.rebuild);  // still the cross: only the time and the slider are written
    EXPECT_TRUE(ctx.animate);
    ui.set_frame_instant(t0 + 850ms);
    update();
    EXPECT_TRUE(ctx.rebuild);  // the first pair's row takes the highlight
    EXPECT_TRUE(state.analysis.replay->playing());
}

TEST_F(UpdateHook, TheImportDialogAnswersThroughTheHost) {
    vorla::testing::TempDir bin;
    std::ofstream(bin.path() / "zenity") << "#!/bin/sh\nprintf '%s\\n' \"$FAKE_ZENITY_OUT\"\n";
    std::filesystem::permissions(bin.path() / "zenity", std::filesystem::perms::owner_all);
    vorla::testing::ScopedVariable path("PATH", bin.path().string() + ":" + std::getenv("PATH"));
    open_database();
    struct Case {
        const char* content;
        bool confirmed;  // else the status names the file
    };
    const Case cases[] = {
        {R"({"properties": {}})", false},
        {R"({"session1": [[[2000, 12345], "R U R' U'", "", 1700000000]]})", true},
    };
    for (const Case& c : cases) {
        const auto file = write_file("export.json", c.content);
        vorla::testing::ScopedVariable out("FAKE_ZENITY_OUT", file.string());
        ZenityServices zenity;
        HookContext hook{ui, zenity};
        const vorla::UiEvent click = vorla::UiEvent::Click{0, 1, import_button, {}};
        state.update(hook, std::span(&click, 1));
        ASSERT_TRUE(zenity.answer.has_value());
        ASSERT_TRUE(zenity.answer->files.has_value());
        TimingPageProbe{*state.timing}.status().reset();
        answer(hook, zenity.answer->request, std::move(zenity.answer->files));
        const std::optional<PendingConfirm>& confirm = StatisticsViewProbe{state.statistics}.confirm();
        if (c.confirmed) {
            ASSERT_TRUE(confirm.has_value());
            EXPECT_TRUE(std::holds_alternative<confirm_action::Import>(confirm->action));
        } else {
            ASSERT_TRUE(state.timing->status().has_value());
            EXPECT_TRUE(state.timing->status()->starts_with(file.string() + ": not a csTimer export: "))
                << *state.timing->status();
            EXPECT_FALSE(confirm.has_value());
        }
    }
}

// A confirmed import runs on its own thread: the frames go on (each asks for the next), its
// window counts the solves, nothing that would change the store or leave the page is carried
// out meanwhile, and its end reaches the page in the frame after it. Cancelled, it stores
// nothing. Another connection's write lock holds the import at its start, so that the cancel
// comes before it.
TEST_F(UpdateHook, AConfirmedImportRunsBesideTheFramesAndItsCancelStoresNothing) {
    open_database();
    state.page = Page::Statistics;
    const auto build = [&] { ui.rebuild([&](vorla::Ui& u) { state.view(u); }); };
    const auto click = [&](vorla::WidgetId button) {
        const vorla::UiEvent event = vorla::UiEvent::Click{0, 1, button, {}};
        update(std::span(&event, 1));
    };
    const auto confirm_import = [&] {
        auto exported = parse_cstimer_export(
            R"({"session1": [[[0, 9000], "R U", "", 1700000000], [[0, 9100], "F D", "", 1700000100],)"
            R"( [[2000, 9200], "L B", "", 1700000200]]})");
        ASSERT_TRUE(exported.has_value());
        state.statistics.confirm_import(std::move(*exported));
        build();
        click(StatisticsViewProbe{state.statistics}.confirm()->dialog.built->buttons.at(0));
    };
    const std::size_t sessions = TimingPageProbe{*state.timing}.store().sessions().value().size();

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db->path().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    confirm_import();
    ASSERT_TRUE(state.importing());
    EXPECT_EQ(state.timing->import_dialog()->message, "0 of 3 solves");
    update();
    EXPECT_TRUE(ctx.animate);
    state.handle_message(ui, app_message::OpenPage{Page::Timer});
    EXPECT_EQ(state.page, Page::Statistics);
    build();
    ASSERT_TRUE(state.timing->import_dialog()->built.has_value());
    click(state.timing->import_dialog()->built->buttons.at(0));
    EXPECT_EQ(state.timing->import_dialog()->message, "Cancelling ...");
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    state.timing->wait_for_import();
    EXPECT_FALSE(state.importing());
    EXPECT_EQ(state.timing->import_notice(), "The import was cancelled; nothing of it was stored.");
    EXPECT_EQ(TimingPageProbe{*state.timing}.store().sessions().value().size(), sessions);

    confirm_import();
    while (state.importing()) {
        std::this_thread::yield();
        update();
    }
    EXPECT_TRUE(ctx.rebuild);
    EXPECT_FALSE(state.timing->import_dialog().has_value());
    EXPECT_EQ(state.timing->import_notice(), "Imported 3 solves into 1 session.");
    EXPECT_EQ(state.timing->solves().size(), 3u);
    state.handle_message(ui, app_message::OpenPage{Page::Timer});
    EXPECT_EQ(state.page, Page::Timer);
}

// An export of one session of `solves` solves, a second apart from `first_date`.
std::string one_session_export(std::size_t solves, std::int64_t first_date) {
    std::string text = R"({"session1": [)";
    for (std::size_t i = 0; i < solves; ++i) {
        text += (i ? ", [[0, " : "[[0, ") + std::to_string(9000 + i) + R"(], "R U F", "", )" +
                std::to_string(first_date + static_cast<std::int64_t>(i)) + "]";
    }
    return text + "]}";
}

// A chosen export is read on a thread of its own: the frames go on under the import's window,
// which says so, and the confirmation opens in the update after the read's end; a cancel drops
// the read. From the choice to the import's end, no hook call on the UI thread does more at
// 3,000 solves than at 3: reading the file, parsing it and reading the imported session back
// are the threads' work, and the UI thread only takes their results.
TEST_F(UpdateHook, AChosenExportIsReadAndImportedBesideTheFrames) {
    open_database();
    state.page = Page::Statistics;
    const auto build = [&] { ui.rebuild([&](vorla::Ui& u) { state.view(u); }); };
    int most = 0;  // allocations of the busiest hook call
    const auto counted = [&](auto&& hook) {
        vorla::test::start_counting_allocations();
        hook();
        most = std::max(most, vorla::test::stop_counting_allocations());
    };
    const auto click = [&](vorla::WidgetId button) {
        const vorla::UiEvent event = vorla::UiEvent::Click{0, 1, button, {}};
        counted([&] { update(std::span(&event, 1)); });
    };
    const auto until_ended = [&] {
        while (state.importing()) {
            std::this_thread::yield();
            counted([&] { update(); });
        }
    };
    const auto choose = [&](std::size_t solves, std::int64_t first_date) {
        const auto file = write_file("export.json", one_session_export(solves, first_date));
        // The file dialog as the page's import button opens it (a build drops the fixture's).
        state.pending_import = services.open_file_dialog(vorla::FileDialog{});
        counted([&] { state.on_file_chosen(ctx, *state.pending_import, chosen(file)); });
    };
    const std::optional<PendingConfirm>& confirm = StatisticsViewProbe{state.statistics}.confirm();

    choose(3, 1'700'000'000);
    ASSERT_TRUE(state.importing());
    EXPECT_FALSE(confirm.has_value());
    EXPECT_EQ(state.timing->import_dialog()->title, "Importing from csTimer");
    EXPECT_EQ(state.timing->import_dialog()->message, "Reading the file ...");
    build();
    click(state.timing->import_dialog()->built->buttons.at(0));
    // A read that has ended meanwhile goes in the same update.
    if (state.importing()) {
        EXPECT_EQ(state.timing->import_dialog()->message, "Cancelling ...");
    }
    until_ended();
    EXPECT_FALSE(confirm.has_value());
    EXPECT_FALSE(state.timing->import_dialog().has_value());
    EXPECT_FALSE(state.timing->status().has_value());

    const auto import = [&](std::size_t solves, std::int64_t first_date) {
        most = 0;
        choose(solves, first_date);
        until_ended();
        EXPECT_FALSE(state.timing->import_dialog().has_value());
        if (!confirm) {
            ADD_FAILURE() << "no confirmation after the read";
            return most;
        }
        EXPECT_EQ(confirm->dialog.message,
                  "1 session with " + count_noun(solves, "solve") + ". Solves already here are left out.");
        build();
        click(confirm->dialog.built->buttons.at(0));
        EXPECT_EQ(state.timing->import_dialog()->title, "Importing from csTimer");
        until_ended();
        EXPECT_EQ(state.timing->import_notice(), "Imported " + count_noun(solves, "solve") + " into 1 session.");
        EXPECT_EQ(state.timing->solves().size(), solves);
        return most;
    };
    const int few = import(3, 1'700'000'000);
    // A little more for the longer texts and the one more session listed.
    EXPECT_LT(import(3000, 1'800'000'000), few + 40) << "at 3 solves: " << few;
}

// The import's thread makes what the Statistics page shows of the session it imported, while
// its window still says "Reading the imported session ...": the first frame after the end
// makes nothing of the session's solves on the UI thread, and shows what the page's own
// refresh shows.
TEST_F(UpdateHook, TheImportsThreadMakesWhatTheStatisticsPageShowsOfTheSession) {
    open_database();
    state.page = Page::Statistics;
    const auto build = [&] { ui.rebuild([&](vorla::Ui& u) { state.view(u); }); };
    StatisticsViewProbe probe{state.statistics};
    build();
    auto exported = parse_cstimer_export(one_session_export(300, 1'700'000'000));
    ASSERT_TRUE(exported.has_value());
    state.statistics.confirm_import(std::move(*exported));
    build();
    const vorla::UiEvent confirm = vorla::UiEvent::Click{0, 1, probe.confirm()->dialog.built->buttons.at(0), {}};
    update(std::span(&confirm, 1));
    while (state.importing()) {
        std::this_thread::yield();
        update();
    }
    ASSERT_EQ(state.timing->import_notice(), "Imported 300 solves into 1 session.");

    const std::uint64_t made_here = probe.analyses();
    build();
    EXPECT_EQ(probe.analyses(), made_here);
    EXPECT_EQ(probe.solves().table.model.display_count(), 300u);

    StatisticsView fresh = StatisticsView::make();
    StatisticsViewProbe fresh_probe{fresh};
    fresh_probe.refresh(state.timing->solves(), 1);
    // NaN (no average yet) as -1, so that equal points compare equal.
    const auto points = [](const vorla::Chart& chart) {
        std::vector<double> out;
        for (const vorla::Series& series : chart.series)
            for (const double v : *series.ys) out.push_back(std::isnan(v) ? -1.0 : v);
        return out;
    };
    EXPECT_EQ(points(probe.times().chart), points(fresh_probe.times().chart));
    EXPECT_EQ(points(probe.spread().chart), points(fresh_probe.spread().chart));
    for (std::size_t c = 0; c < TimesRows::columns; ++c) {
        EXPECT_EQ(probe.solves().table.model.cell(0, c).text, fresh_probe.solves().table.model.cell(0, c).text);
    }
}

// The update threads' results, from threads of the real updater against a local server.
struct UpdateResults : UpdateHook {
    testing::TlsServer server;
    std::shared_ptr<testing::Wakes> wakes = std::make_shared<testing::Wakes>();
    std::string installer = "#!/bin/sh\nexit 0\n";
    Release release{"0.2.0", "tarvolen-setup", sha256_hex(installer), installer.size()};

    UpdateResults() {
        open_database();
        server.serve("/releases/latest/tarvolen-setup", testing::Response::with_body(installer));
        state.updater.emplace(server.endpoint(), std::filesystem::path(db->path()).parent_path() / "update",
                              ContextHandle(std::make_shared<testing::CountingWaker>(wakes)));
    }

    // The hook once the update threads woke the loop `n` times in all.
    std::string update_after_wakes(int n) {
        EXPECT_TRUE(wakes->wait_for(n));
        return captured([&] { update(); });
    }
};

TEST_F(UpdateResults, AFailedCheckIsLoggedAndKept) {
    state.handle_message(ui, app_message::CheckForUpdates{});
    const std::string log = update_after_wakes(1);
    EXPECT_TRUE(log.starts_with("tarvolen: looking for an update: ")) << log;
    const auto* failed = std::get_if<update_state::Failed>(&state.update_state);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(log, "tarvolen: looking for an update: " + failed->text + "\n");
    EXPECT_TRUE(ctx.rebuild);
}

TEST_F(UpdateResults, AFailedDownloadIsShownAndChecksAgain) {
    release.file = "missing";
    state.update_state = update_state::Ready{release};
    state.handle_message(ui, app_message::InstallUpdate{});
    const std::string log = update_after_wakes(1);
    EXPECT_TRUE(log.starts_with("tarvolen: updating: ")) << log;
    EXPECT_TRUE(state.update_error.value_or("").starts_with("The update did not work: "));
    EXPECT_TRUE(std::holds_alternative<update_state::Checking>(state.update_state));
    EXPECT_FALSE(state.installer.has_value());
    update_after_wakes(2);  // the new check answers
    EXPECT_FALSE(std::holds_alternative<update_state::Checking>(state.update_state));
}

TEST_F(UpdateResults, AStartedInstallerEndsTheAppWithItsSettingsSaved) {
    const auto file = std::filesystem::path(db->path()).parent_path() / "settings.json";
    state.settings.emplace(file, Settings{});
    state.look.logo = false;  // a change not saved yet
    bool saved_before_quit = false;
    services.on_quit = [&] { saved_before_quit = std::filesystem::exists(file); };
    state.update_state = update_state::Ready{release};
    state.handle_message(ui, app_message::InstallUpdate{});
    const std::filesystem::path expected = state.updater->folder() / "tarvolen-setup";
    EXPECT_EQ(update_after_wakes(1), "");
    EXPECT_EQ(state.installer, expected);
    EXPECT_EQ(services.quits, 1);
    EXPECT_TRUE(saved_before_quit);
    // The test reaps the installer that the app leaves running, which a later test's wait
    // for its own would take instead.
    int status = 0;
    EXPECT_GT(::waitpid(-1, &status, 0), 0);
}

TEST_F(UpdateHook, AnImageThatCannotBeUpdatedLeavesANoticeAndTheOthersAreTried) {
    state.page = Page::Settings;
    state.settings_grid.color_popup =
        vorla::ColorPopup{vorla::ColorPicker({0, 0.5f, 1, 1}, vorla::ColorPicker::Images{{1, 1}, {2, 1}, {3, 1}}, {}), 0};
    services.image_error = vorla::ImageError{vorla::ImageError::Kind::Empty, 0, 176};
    update();
    EXPECT_EQ(state.notice, "The color picker: " + services.image_error->format());
    EXPECT_EQ(services.image_updates, 3);  // the field, the hue strip and the alpha strip
    update();  // nothing changed in the picker
    EXPECT_EQ(services.image_updates, 3);
}

}  // namespace
}  // namespace tarvolen
