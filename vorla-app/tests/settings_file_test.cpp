/*
 * Checks where the settings file lives, what bytes a save writes and which error text each failure
 * gives, against real files. The fixture points XDG_DATA_HOME at a fresh temporary folder before
 * anything asks for the settings, so the tests stay out of the user's own data. Record plays the
 * app's settings type: save turns it into JSON through to_json, and load reads it back through
 * from_json. Tests that need another environment lay further scoped variables over the fixture's.
 */
#include "vorla-app/settings_file.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "vorla-app/app_data_dir.hpp"
#include "vorla-app/tests/scoped_variable.hpp"
#include "vorla-app/tests/temp_dir.hpp"

namespace vorla {
namespace {

using testing::read_bytes;
using testing::ScopedVariable;
using testing::TempDir;
using testing::write_bytes;
using ::testing::HasSubstr;

struct Record {
    std::string name = "default";
    std::vector<int> counts;
    std::map<std::string, int> extra;
    friend bool operator==(const Record&, const Record&) = default;
};

// In nlohmann's brace syntax a list made up of pairs that start with a string becomes an object,
// any other list an array. So levels is an array of a number and an object, which puts both kinds
// of nesting into the expected layout.
void to_json(nlohmann::json& json, const Record& record) {
    json = {{"name", record.name}, {"counts", record.counts}, {"extra", record.extra},
            {"nested", {{"levels", {1, {{"deep", true}}}}}}};
}

// extra and nested are not read back, so a round trip gives an equal Record only while extra is
// empty. at() throws on a missing key and get_to on a wrong type, which load has to turn into an
// error.
void from_json(const nlohmann::json& json, Record& record) {
    json.at("name").get_to(record.name);
    json.at("counts").get_to(record.counts);
}

class SettingsFileTest : public ::testing::Test {
  protected:
    TempDir data_home;
    // Members are initialised in declaration order, so data_home must stay above this and
    // settings_path, which both read its path.
    ScopedVariable xdg{"XDG_DATA_HOME", data_home.path().native()};
    std::filesystem::path settings_path = data_home / "tarvolen" / "settings.json";

    // Looks the folder up again on each call, so the result follows the environment of that
    // moment.
    SettingsFile settings() {
        auto file = SettingsFile::for_app("tarvolen");
        EXPECT_TRUE(file);
        return *file;
    }
};

TEST(AppDataDir, IsTheXdgDataHome) {
    struct Case {
        std::optional<std::string> xdg_data_home, home;
        std::optional<std::filesystem::path> found;
    };
    // A relative XDG_DATA_HOME counts as unset and falls back to .local/share under HOME. HOME
    // must be absolute too: an empty variable with a relative HOME finds nothing.
    for (const Case& c : {Case{"/data", "/home/u", "/data"}, Case{"relative", "/home/u", "/home/u/.local/share"},
                          Case{std::nullopt, "/home/u", "/home/u/.local/share"}, Case{"", "relative", std::nullopt},
                          Case{std::nullopt, std::nullopt, std::nullopt}}) {
        ScopedVariable xdg("XDG_DATA_HOME", c.xdg_data_home);
        ScopedVariable home("HOME", c.home);
        EXPECT_EQ(roaming_app_data_dir(), c.found) << c.xdg_data_home.value_or("(unset)");
    }
}

TEST_F(SettingsFileTest, LivesInTheAppsFolderOrNowhere) {
    EXPECT_EQ(settings().path(), settings_path);
    ScopedVariable relative("XDG_DATA_HOME", "relative");
    ScopedVariable no_home("HOME", std::nullopt);
    const auto none = SettingsFile::for_app("tarvolen");
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().format(), "the platform has no settings directory");
}

// EXPECT_DEATH runs the call in a child process and matches what it prints on stderr, so a bad
// name ends the program rather than returning an error. The backslash is refused although Linux
// allows it in a file name.
TEST(SettingsFileDeathTest, TheAppNameIsAPlainDirectoryName) {
    for (const char* name : {"", ".", "..", "a/b", "a\\b"})
        EXPECT_DEATH((void)SettingsFile::for_app(name),
                     HasSubstr(std::string("the app name ") + name + " is not a plain directory name"));
}

TEST_F(SettingsFileTest, AFreshSystemLoadsDefaultsAndTheFirstSaveWritesThePrettyFile) {
    EXPECT_EQ(settings().load<Record>(), Record{});
    const Record record{"mine", {3, 1}, {}};
    ASSERT_TRUE(settings().save(record));
    // The exact bytes pin the two-space indent, the final newline and the key order, which is
    // alphabetical and not the order in to_json.
    EXPECT_EQ(read_bytes(settings_path),
              "{\n"
              "  \"counts\": [\n"
              "    3,\n"
              "    1\n"
              "  ],\n"
              "  \"extra\": {},\n"
              "  \"name\": \"mine\",\n"
              "  \"nested\": {\n"
              "    \"levels\": [\n"
              "      1,\n"
              "      {\n"
              "        \"deep\": true\n"
              "      }\n"
              "    ]\n"
              "  }\n"
              "}\n");
    EXPECT_EQ(settings().load<Record>(), record);
    // A single entry in the folder shows that the save left no helper file next to the settings.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(settings_path.parent_path()), {}), 1);
}

TEST_F(SettingsFileTest, BadFilesAreReportedAndLeftAlone) {
    std::filesystem::create_directories(settings_path.parent_path());
    const std::string shown = settings_path.native();
    struct Case {
        std::string content;
        std::optional<std::string> error;  // none: loads
    };
    // White space after the JSON value is accepted, but a second value is not. An empty file is an
    // error, unlike a missing one, which loads the defaults. The lone byte E9 is not UTF-8 and
    // gets the other message.
    for (const Case& c : {
             Case{"{\"name\": \"x\", \"counts\": []}\n\n \t\r\n", std::nullopt},
             Case{"{\"name\": \"x\", \"counts\": []} {}", "the settings file " + shown + " is not valid"},
             Case{"", "the settings file " + shown + " is not valid"},
             Case{"{\"name\": 5, \"counts\": []}", "the settings file " + shown + " is not valid"},
             Case{"{\"name\": \"caf\xE9\", \"counts\": []}", "could not read the settings file " + shown},
         }) {
        write_bytes(settings_path, c.content);
        const auto loaded = settings().load<Record>();
        if (c.error) {
            ASSERT_FALSE(loaded) << c.content;
            EXPECT_EQ(loaded.error().format(), *c.error) << c.content;
        } else {
            EXPECT_EQ(loaded, (Record{"x", {}, {}})) << c.content;
        }
        EXPECT_EQ(read_bytes(settings_path), c.content);
    }
}

TEST_F(SettingsFileTest, FailedSavesNameTheFileAndKeepTheOldOne) {
    // Text that is not UTF-8 cannot be written as JSON.
    const auto unwritable = settings().save(Record{"caf\xE9", {}, {}});
    ASSERT_FALSE(unwritable);
    EXPECT_EQ(unwritable.error().format(), "the settings for " + settings_path.native() + " could not be written as JSON");

    // The app's folder is taken by a file.
    write_bytes(data_home / "tarvolen", "not a folder");
    const auto blocked = settings().save(Record{});
    ASSERT_FALSE(blocked);
    EXPECT_EQ(blocked.error().format(), "could not write the settings file " + settings_path.native() + ": Not a directory");
    EXPECT_TRUE(std::holds_alternative<IoError>(blocked.error().cause));
    EXPECT_EQ(read_bytes(data_home / "tarvolen"), "not a folder");
    // The failed save must leave nothing else behind in the data folder either.
    EXPECT_EQ(data_home.names(), std::set<std::string>{"tarvolen"});
}

}  // namespace
}  // namespace vorla
