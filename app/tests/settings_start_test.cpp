/*
 * Starts the settings from real files in a temporary data directory and checks what comes back: a
 * notice to show, the cube's look, whether the file chose a cross face, and the store that writes
 * later. XDG_DATA_HOME points into that directory, so the path the code finds by itself is the one
 * the fixture writes to. A test puts a file there, calls start_settings and compares the fake
 * trainer with what the file asked for. The saving tests then go through record_for and
 * save_if_changed and read the bytes back. A missing file still yields a store, while an unusable
 * one yields none.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/settings/settings_start.hpp"
#include "app/settings/settings_writer.hpp"
#include "vorla-app/settings_file.hpp"
#include "vorla-app/tests/scoped_variable.hpp"
#include "vorla-app/tests/temp_dir.hpp"

namespace tarvolen {
namespace {

namespace fs = std::filesystem;
using vorla::testing::read_bytes;
using vorla::testing::ScopedVariable;
using vorla::testing::TempDir;
using vorla::testing::write_bytes;

// The trainer page's rules for its settings: a known set, then a face letter, then the
// four switches; a refusal stops there.
class FakeTrainer final : public SettingsTrainer {
  public:
    // The switches start as true while a default Settings record holds false, so a trainer that
    // was given the defaults can be told from one that was never touched.
    std::string set = "pll";
    std::string cross = "U";
    bool focus_slow = true, keyboard_cube = true, recognize = true, free_inspection = true;

    // Each value is assigned as soon as it passes, so a refused cross leaves the new set in place
    // and the switches as they were. An absent set or cross skips its check and keeps the current
    // value.
    std::optional<std::string> apply_settings(const TrainerSettings& settings) override {
        if (settings.set) {
            if (*settings.set != "cross" && *settings.set != "oll" && *settings.set != "pll")
                return "unknown case set " + *settings.set + " in the settings";
            set = *settings.set;
        }
        if (settings.cross) {
            // The length is checked first, so "" and "UR" are refused before the first character
            // is read. The search knows upper-case letters only, which refuses "u".
            if (settings.cross->size() != 1 ||
                std::string_view("URFDLB").find((*settings.cross)[0]) == std::string_view::npos)
                return "unknown cross color " + *settings.cross + " in the settings";
            cross = *settings.cross;
        }
        // The switches have no absent state: a file that leaves one out turns it off here.
        focus_slow = settings.focus_slow;
        keyboard_cube = settings.keyboard_cube;
        recognize = settings.recognize;
        free_inspection = settings.free_inspection;
        return std::nullopt;
    }

    // The values are matched to the fields by position, and the four bools would swap without a
    // compile error.
    TrainerSettings settings() const {
        return {set, cross, focus_slow, keyboard_cube, recognize, free_inspection};
    }
};

// The order of the members matters: xdg and path both read data_home, so it has to be built first.
// The variable's scope also ends before the directory's, as members are destroyed in reverse.
class SettingsStartTest : public ::testing::Test {
  protected:
    TempDir data_home;
    ScopedVariable xdg{"XDG_DATA_HOME", data_home.path().native()};
    fs::path path = data_home / "tarvolen" / "settings.json";
    FakeTrainer trainer;

    void write(std::string_view text) {
        fs::create_directories(path.parent_path());
        write_bytes(path, text);
    }
    // The notice for a file that was read but whose content was refused. One that cannot be read
    // as text gets a different wording.
    std::string invalid() const {
        return "Settings: the settings file " + path.native() + " is not valid; using the defaults";
    }
};

TEST_F(SettingsStartTest, NoFileGivesTheDefaultsSilentlyAndTheFirstSaveWritesTheTrainersChoice) {
    SettingsStart start = start_settings(&trainer);
    EXPECT_EQ(start.notice, std::nullopt);
    ASSERT_TRUE(start.store);
    EXPECT_EQ(start.store->path(), path);
    EXPECT_EQ(start.store->settings(), Settings{});
    // Without a file the look is still built, from the default cube record. An empty look is kept
    // for files and colours that are refused.
    EXPECT_EQ(start.look, CubeLook::from_settings(CubeSettings{}).value());
    EXPECT_FALSE(start.cross_face_chosen);
    // The four switches go to false; set and cross stay as the trainer had them.
    EXPECT_EQ(trainer.settings(), (TrainerSettings{"pll", "U", false, false, false, false}));
    EXPECT_FALSE(fs::exists(path));

    SettingsStore& store = *start.store;
    // This differs from the defaults the store holds, whose set and cross are empty, so the first
    // save has something to write.
    const Settings record = store.record_for(trainer.settings(), *start.look);
    // There are three outcomes: true for written, false for a record equal to the held one, and an
    // error when the write fails.
    EXPECT_EQ(store.save_if_changed(record), true);
    EXPECT_EQ(read_bytes(path), settings_json(record) + "\n");
    EXPECT_NE(read_bytes(path).find("\"set\": \"pll\",\n    \"cross\": \"U\","), std::string::npos);
    EXPECT_EQ(store.settings(), record);

    // An equal record touches nothing: the file removed behind the store's back stays gone.
    fs::remove(path);
    EXPECT_EQ(store.save_if_changed(store.record_for(trainer.settings(), *start.look)), false);
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(SettingsStartTest, AReadFileGivesTheTrainerItsOptionsAndTheLookItsNumbers) {
    // The numbers lie outside their ranges on purpose: 2 becomes 1, 0.1 becomes 0.5 and -3 becomes
    // -1. The colour has no # and is in lower case, which is accepted too.
    write(R"({"trainer": {"set": "oll", "cross": "D", "recognize": true},
              "cube": {"roundness": 2, "center_size": 0.1, "edge_curve": -3, "space": 1,
                       "colors": {"u": "ff7300"}, "shine": 1},
              "birthday_solve_year": 2023})");
    SettingsStart start = start_settings(&trainer);
    EXPECT_EQ(start.notice, std::nullopt);
    EXPECT_EQ(trainer.settings(), (TrainerSettings{"oll", "D", false, false, true, false}));
    EXPECT_TRUE(start.cross_face_chosen);
    ASSERT_TRUE(start.look);
    EXPECT_EQ(start.look->roundness, 1.0f);
    EXPECT_EQ(start.look->center_size, 0.5f);
    EXPECT_EQ(start.look->edge_curve, -1.0f);
    EXPECT_EQ(start.look->colors[0], (vorla::Rgba{1, 0x73 / 255.0f, 0, 1}));

    // The first save writes the writer's form: clamped numbers, upper-case colours, the
    // unknown key gone, the year carried over.
    SettingsStore& store = *start.store;
    // Neither the trainer nor the look knows the year, so record_for has to take it from the
    // record the store already holds.
    ASSERT_EQ(store.save_if_changed(store.record_for(trainer.settings(), *start.look)), true);
    const std::string written = read_bytes(path);
    EXPECT_NE(written.find("\"roundness\": 1.0,"), std::string::npos);
    EXPECT_NE(written.find("\"center_size\": 0.5,"), std::string::npos);
    EXPECT_NE(written.find("\"u\": \"#FF7300\","), std::string::npos);
    EXPECT_EQ(written.find("shine"), std::string::npos);
    EXPECT_TRUE(written.ends_with("\"birthday_solve_year\": 2023\n}\n"));
}

TEST_F(SettingsStartTest, FilesThatCannotBeUsedLeaveTheDefaultsAndAreNeverWritten) {
    // In order: a byte order mark, a second value after the first, a repeated key, a year out of
    // range, a string for a number, null for an object, an empty file, and a byte that is not
    // UTF-8.
    for (const std::string text :
         {"\xEF\xBB\xBF{}", "{} {}", R"({"cube": {"space": 0.1, "space": 0.2}})",
          R"({"birthday_solve_year": 40000})", R"({"cube": {"roundness": "1"}})",
          R"({"cube": null})", "", "{\"trainer\": {\"set\": \"caf\xE9\"}}"}) {
        write(text);
        const SettingsStart start = start_settings(&trainer);
        const bool not_utf8 = text.find('\xE9') != std::string::npos;
        EXPECT_EQ(start.notice, not_utf8 ? "Settings: could not read the settings file " +
                                               path.native() + "; using the defaults"
                                         : invalid())
            << text;
        // With no store there is nothing that could save over a file the user may still want to
        // repair.
        EXPECT_FALSE(start.store) << text;
        EXPECT_FALSE(start.look) << text;
        // All four still true means that apply_settings was not called, unlike the start without a
        // file.
        EXPECT_EQ(trainer.settings(), (TrainerSettings{"pll", "U", true, true, true, true}))
            << text;
        EXPECT_EQ(read_bytes(path), text);
    }

    // A folder at the path exists but cannot be read, so it must not pass for a missing file.
    fs::remove(path);
    fs::create_directories(path);
    EXPECT_EQ(start_settings(&trainer).notice, "Settings: could not read the settings file " +
                                                   path.native() + "; using the defaults");

    // A relative XDG_DATA_HOME does not count, and without HOME there is no fallback to build a
    // path from.
    ScopedVariable nowhere("XDG_DATA_HOME", "relative");
    ScopedVariable no_home("HOME", std::nullopt);
    const SettingsStart start = start_settings(&trainer);
    EXPECT_EQ(start.notice, "Settings: the platform has no settings directory; using the defaults");
    EXPECT_FALSE(start.store);
}

TEST_F(SettingsStartTest, RefusalsBecomeNoticesAndTheLastOneStands) {
    struct Case {
        const char* text;
        std::optional<std::string> notice;
        bool look_built;
        bool cross_face_chosen;
    };
    // Only the first element names Case, and the list takes its type from it. The flag for the
    // cross face follows whether the file gives one, not whether it is accepted: "u" is refused
    // and still counts, null does not. One bad colour drops the whole look, the valid roundness of
    // 0.2 included, and its notice replaces the trainer's.
    for (const Case& c : {
             Case{R"({"trainer": {"set": "OLL", "focus_slow": true}})",
                  "Settings: unknown case set OLL in the settings", true, false},
             {R"({"trainer": {"set": "cross", "cross": "u"}})",
              "Settings: unknown cross color u in the settings", true, true},
             {R"({"trainer": {"cross": "UR"}})", "Settings: unknown cross color UR in the settings",
              true, true},
             {R"({"cube": {"colors": {"b": "#FF730"}, "roundness": 0.2}})",
              R"(Settings: "#FF730" is not a color like #12AB34; the cube's defaults)", false,
              false},
             {R"({"trainer": {"set": "OLL"}, "cube": {"colors": {"u": "#FF730"}}})",
              R"(Settings: "#FF730" is not a color like #12AB34; the cube's defaults)", false,
              false},
             {R"({"trainer": {"cross": null}})", std::nullopt, true, false},
         }) {
        write(c.text);
        FakeTrainer fresh;
        const SettingsStart start = start_settings(&fresh);
        EXPECT_EQ(start.notice, c.notice) << c.text;
        EXPECT_EQ(start.look.has_value(), c.look_built) << c.text;
        EXPECT_EQ(start.cross_face_chosen, c.cross_face_chosen) << c.text;
        EXPECT_TRUE(start.store) << c.text;  // the file is still written from the app's state
    }

    // What the trainer applied before the refused value stays.
    write(R"({"trainer": {"set": "cross", "cross": "x", "recognize": true}})");
    (void)start_settings(&trainer);
    // The refused "x" comes before the switches. Had they been assigned, recognize would be true
    // and the other three false.
    EXPECT_EQ(trainer.settings(), (TrainerSettings{"cross", "U", true, true, true, true}));
}

TEST_F(SettingsStartTest, WithoutATrainerTheLookIsStillRead) {
    // "OLL" would be refused by a trainer, but with none there is nobody to judge it and so no
    // notice.
    write(R"({"trainer": {"set": "OLL"}, "cube": {"logo": false}})");
    const SettingsStart start = start_settings(nullptr);
    EXPECT_EQ(start.notice, std::nullopt);
    ASSERT_TRUE(start.look);
    EXPECT_FALSE(start.look->logo);
    EXPECT_TRUE(start.store);
}

TEST_F(SettingsStartTest, AFailedWriteIsReportedOnceAndTriedAgainAfterTheNextChange) {
    SettingsStart start = start_settings(&trainer);
    SettingsStore& store = *start.store;
    // This has to come after the start: a folder already there would leave start.store empty, and
    // the reference above would have nothing to refer to.
    fs::create_directories(path);  // a folder where the file goes: it cannot be replaced

    Settings record = store.record_for(trainer.settings(), CubeLook{});
    const auto failed = store.save_if_changed(record);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().format(), "could not write the settings file " + path.native() + ": Is a directory");
    // The store takes over the record even when the write fails. That is why the equal record
    // below gives false and not the same error again.
    EXPECT_EQ(store.settings(), record);
    EXPECT_EQ(store.save_if_changed(record), false);

    record.cube.space = 0.5f;
    EXPECT_FALSE(store.save_if_changed(record));
    fs::remove(path);
    // The record with space 0.5 is already held from the failed try, so removing the folder is not
    // enough: it takes another change to write again.
    record.birthday_solve_year = 2024;
    EXPECT_EQ(store.save_if_changed(record), true);
    EXPECT_NE(read_bytes(path).find("\"birthday_solve_year\": 2024\n"), std::string::npos);
}

TEST_F(SettingsStartTest, ARecordHoldingANaNIsWrittenOnceNotAtEverySave) {
    SettingsStart start = start_settings(&trainer);
    Settings record = start.store->settings();
    // NaN is not equal to itself, so a plain comparison of the floats would see a change at each
    // save. JSON has no NaN either, hence the null below.
    record.cube.space = std::nanf("");
    EXPECT_EQ(start.store->save_if_changed(record), true);
    EXPECT_NE(read_bytes(path).find("\"space\": null,"), std::string::npos);
    EXPECT_EQ(start.store->save_if_changed(record), false);
}

}  // namespace
}  // namespace tarvolen
