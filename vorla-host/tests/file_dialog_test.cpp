// Dialogs against a fake zenity on PATH that records its arguments and answers what the
// test asks of it.
#include "vorla-host/file_dialog.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>

#include "vorla-app/context.hpp"
#include "vorla-app/tests/scoped_variable.hpp"
#include "vorla-app/tests/temp_dir.hpp"

namespace vorla {
namespace {

using testing::ScopedVariable;
using testing::TempDir;

// The event loop's side: keeps what arrives, or refuses it once closed.
struct Loop final : FileChosenSender {
    // Guards events and closed. The dialog thread posts from outside the test's thread, so a test
    // that starts one reads events under this lock.
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<FileChosen> events;
    bool closed = false;

    // Returns true when the answer is refused and false when it is kept. The closed check and the
    // push share one lock, so no answer can slip in after a close made under the same mutex.
    bool post(FileChosen chosen) override {
        std::lock_guard lock(mutex);
        if (closed) return true;
        events.push_back(std::move(chosen));
        arrived.notify_all();
        return false;
    }
};

class FakeZenity : public ::testing::Test {
  protected:
    // The script writes each argument followed by a NUL byte, then prints the scripted output and
    // exits with the scripted status. The stream is a temporary that closes at the end of its
    // statement; a script still open for writing could not be executed.
    FakeZenity() {
        const auto script = temp_.path() / "zenity";
        std::ofstream(script) << "#!/bin/sh\n"
                                 "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$FAKE_ZENITY_ARGS\"\n"
                                 "printf '%s' \"$FAKE_ZENITY_OUT\"\n"
                                 "exit \"$FAKE_ZENITY_EXIT\"\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }

    // Runs the dialog with zenity printing `output` and exiting with `status`.
    FileChosen run(const FileDialog& dialog, std::uint64_t request, const std::string& output, int status = 0,
                   PlatformWindow window = {5, std::nullopt}) {
        // Both variables have to be set before the dialog runs, because the script reads them from
        // the environment it inherits. They last for this one call, so runs in the same test don't
        // mix.
        ScopedVariable out("FAKE_ZENITY_OUT", output);
        ScopedVariable exit("FAKE_ZENITY_EXIT", std::to_string(status));
        Loop loop;
        run_file_dialog(dialog, request, window, loop, [this](std::string_view line) { lines_.emplace_back(line); });
        // Each run posts exactly one answer, a cancelled one included. EXPECT lets the test go on,
        // so at(0) below throws on an empty list instead of reading past it.
        EXPECT_EQ(loop.events.size(), 1u);
        return std::move(loop.events.at(0));
    }

    // Reads back what the script recorded. "$@" leaves out the program's name, so the list starts
    // with it by hand. Splitting at NUL keeps a newline inside an argument whole, as in
    // "--separator=\n".
    std::vector<std::string> arguments() const {
        std::ifstream in(temp_.path() / "args", std::ios::binary);
        std::vector<std::string> out{"zenity"};
        for (std::string argument; std::getline(in, argument, '\0');)
            out.push_back(argument);
        return out;
    }

    static std::vector<std::string> names(const FileChosen& chosen) {
        std::vector<std::string> out;
        // value() throws when the answer holds no files, and the reference cast throws when a file
        // is not a PathFile, so either mistake fails the test.
        for (const ChosenFile& file : chosen.files.value())
            out.push_back(dynamic_cast<const PathFile&>(*file.file).path().native());
        return out;
    }

    // Declared before the two variables below because their initialisers use its path. Members are
    // destroyed in reverse, so the variables go before the directory does.
    TempDir temp_;
    // The temporary directory goes in front, so the fake is found before an installed zenity.
    ScopedVariable path_{"PATH", temp_.path().string() + ":" + std::getenv("PATH")};
    ScopedVariable args_{"FAKE_ZENITY_ARGS", (temp_.path() / "args").string()};
    std::vector<std::string> lines_;
};

FileDialog cstimer_import() {
    FileDialog dialog;
    dialog.title = "Import a csTimer export";
    dialog.add_filter("csTimer export", {"txt", "json"});
    return dialog;
}

TEST_F(FakeZenity, TheCsTimerImportRunsExactlyThisCommand) {
    // The newline that ends zenity's output is not part of the path: the answer holds
    // "/home/me/export.txt".
    const FileChosen chosen = run(cstimer_import(), 0, "/home/me/export.txt\n");
    EXPECT_EQ(arguments(), (std::vector<std::string>{"zenity", "--file-selection", "--title=Import a csTimer export",
                                                     "--file-filter=csTimer export | *.txt *.json"}));
    // The 5 comes from the default window of run(); the answer carries it back so that it can be
    // matched to its window.
    EXPECT_EQ(chosen.window, 5u);
    EXPECT_EQ(names(chosen), std::vector<std::string>{"/home/me/export.txt"});
    EXPECT_EQ(chosen.files->front().display_name, "export.txt");
}

TEST_F(FakeZenity, EachKindAndFieldBecomesItsArguments) {
    struct Case {
        std::uint8_t kind;
        std::optional<std::filesystem::path> folder;
        std::optional<std::string> file_name;
        std::optional<std::uint64_t> x11_id;
        std::vector<std::string> expected;
    };
    // The X11 id is passed in decimal: 0x3a00007 is 58 * 1048576 + 7 = 60817415. Folder and file
    // name are joined into one path, a folder alone keeps its trailing slash, and an empty folder
    // adds no argument. Kind 9 gets no argument of its own, the same as a plain single-file
    // dialog.
    const Case cases[] = {
        {1, std::nullopt, std::nullopt, 0x3a00007, {"zenity", "--file-selection", "--multiple", "--separator=\n",
                                                    "--attach=60817415"}},
        {2, "/home/me", "times.csv", std::nullopt,
         {"zenity", "--file-selection", "--save", "--confirm-overwrite", "--filename=/home/me/times.csv"}},
        {3, "/home/me/", std::nullopt, std::nullopt, {"zenity", "--file-selection", "--directory", "--filename=/home/me/"}},
        {9, "", std::nullopt, std::nullopt, {"zenity", "--file-selection"}},
    };
    for (const Case& c : cases) {
        FileDialog dialog;
        dialog.kind = c.kind;
        dialog.starting_directory = c.folder;
        dialog.file_name = c.file_name;
        // Status 1 ends the dialog as cancelled, which is enough here since only the arguments
        // matter. The script truncates its record on each run, so a case sees its own arguments
        // alone.
        run(dialog, 0, "", 1, PlatformWindow{5, c.x11_id});
        EXPECT_EQ(arguments(), c.expected) << int{c.kind};
    }
}

TEST_F(FakeZenity, ATitleIsOneArgumentWhateverItHolds) {
    FileDialog dialog;
    // If the command passed through a shell, the quote would end the title and the rest would run
    // as a command. It has to arrive as one argument, unchanged.
    dialog.title = "\"; rm -rf ~";
    run(dialog, 0, "", 1);
    EXPECT_EQ(arguments(), (std::vector<std::string>{"zenity", "--file-selection", "--title=\"; rm -rf ~"}));
}

TEST_F(FakeZenity, ABarInAFilterNameCannotCutItShort) {
    FileDialog dialog;
    // zenity splits a filter at the bar between name and patterns, so a bar in the name is
    // replaced by the look-alike U+2223. A filter without extensions matches everything, written
    // as "*".
    dialog.add_filter("times | sessions", {"csv"}).add_filter("|", {});
    run(dialog, 0, "", 1);
    EXPECT_EQ(arguments(), (std::vector<std::string>{"zenity", "--file-selection",
                                                     "--file-filter=times \u2223 sessions | *.csv",
                                                     "--file-filter=\u2223 | *"}));
}

TEST_F(FakeZenity, SeveralFilesComeBackInOrderAsPathBytes) {
    FileDialog dialog;
    dialog.kind = 1;
    // The paths are neither sorted nor decoded: "/b/two" stays ahead of "/a/one", and the byte
    // 0xff, which is not valid UTF-8, comes through as it is.
    const FileChosen chosen = run(dialog, 0, "/b/two\n/a/one\n/c/th\xff\n");
    EXPECT_EQ(names(chosen), (std::vector<std::string>{"/b/two", "/a/one", "/c/th\xff"}));
}

TEST_F(FakeZenity, CancelOrNothingChosenGivesNoFiles) {
    EXPECT_EQ(run(cstimer_import(), 0, "", 1).files, std::nullopt);
    // The exit status decides before the output does: with status 1 a printed path is ignored. The
    // next case is the reverse, status 0 with a blank line, and gives no files either.
    EXPECT_EQ(run(cstimer_import(), 0, "/ignored\n", 1).files, std::nullopt);
    EXPECT_EQ(run(cstimer_import(), 0, "\n", 0).files, std::nullopt);
    // Cancelling is an ordinary answer, not a failure, so nothing is logged.
    EXPECT_TRUE(lines_.empty());
}

TEST_F(FakeZenity, RequestsAreToldApartByTheirIds) {
    Context context(ContextConfig{}, ContextHandle(), nullptr);
    const std::uint64_t first = context.next_dialog_id();
    const std::uint64_t second = context.next_dialog_id();
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(second, 1u);
    // The second answers before the first.
    const FileChosen late = run(cstimer_import(), second, "/second\n");
    const FileChosen early = run(cstimer_import(), first, "/first\n");
    EXPECT_EQ(late.request, 1u);
    EXPECT_EQ(names(late), std::vector<std::string>{"/second"});
    EXPECT_EQ(early.request, 0u);
    EXPECT_EQ(names(early), std::vector<std::string>{"/first"});
}

TEST_F(FakeZenity, ADialogThreadPostsItsAnswer) {
    ScopedVariable out("FAKE_ZENITY_OUT", "/home/me/export.json\n");
    ScopedVariable exit("FAKE_ZENITY_EXIT", "0");
    // Shared, so the dialog thread can hold the loop too. The lock below is declared later and
    // therefore released before this pointer goes.
    auto loop = std::make_shared<Loop>();
    start_file_dialog(cstimer_import(), 3, PlatformWindow{8, std::nullopt}, loop);
    std::unique_lock lock(loop->mutex);
    // The predicate is tested before waiting, so an answer posted before this line is not missed.
    // The lock is held again on return, which lets the checks below read events directly.
    ASSERT_TRUE(loop->arrived.wait_for(lock, std::chrono::seconds(60), [&] { return !loop->events.empty(); }));
    EXPECT_EQ(loop->events[0].request, 3u);
    EXPECT_EQ(loop->events[0].window, 8u);
    EXPECT_EQ(names(loop->events[0]), std::vector<std::string>{"/home/me/export.json"});
}

TEST_F(FakeZenity, AnAnswerAfterTheLoopClosedIsDropped) {
    ScopedVariable out("FAKE_ZENITY_OUT", "/home/me/export.json\n");
    ScopedVariable exit("FAKE_ZENITY_EXIT", "0");
    Loop loop;
    // Set without the lock since no other thread runs yet. post() then refuses the answer, and the
    // refusal must not be logged as an error.
    loop.closed = true;
    run_file_dialog(cstimer_import(), 0, PlatformWindow{}, loop, [](std::string_view line) { ADD_FAILURE() << line; });
    EXPECT_TRUE(loop.events.empty());
}

TEST(FileDialog, AZenityThatCannotStartGivesNoFilesAndALine) {
    // Replaces the whole PATH, so an installed zenity cannot be found either.
    ScopedVariable path("PATH", "/nonexistent");
    Loop loop;
    std::vector<std::string> lines;
    run_file_dialog(cstimer_import(), 0, PlatformWindow{}, loop, [&](std::string_view line) { lines.emplace_back(line); });
    // The request is still answered, with no files, so the app is not left waiting; the reason
    // goes to the log line alone.
    ASSERT_EQ(loop.events.size(), 1u);
    EXPECT_EQ(loop.events[0].files, std::nullopt);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "vorla: the file dialog failed: zenity could not be started: No such file or directory");
}

}  // namespace
}  // namespace vorla
