/*
 * Checks atomic replacement on the real file system: content goes into a temporary file beside the
 * target, and finishing renames it over the target, so the old content stays whole until then.
 * Creating a replacement follows links and picks a free temporary name; buffered writes come next
 * and finish comes last, once. Dropping it unfinished removes the temporary. Many tests list the
 * folder's names to show that nothing was left behind.
 */
#include "vorla-app/replacement.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>

#include "vorla-app/files.hpp"
#include "vorla-app/tests/temp_dir.hpp"

namespace vorla {
namespace {

using testing::read_bytes;
using testing::TempDir;
using testing::write_bytes;
using ::testing::HasSubstr;

// The mask keeps the permission bits with setuid, setgid and sticky, and removes the file type
// that stat puts in the same field.
std::uint32_t mode_of(const std::filesystem::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

// The counter value a temporary name was made with.
std::uint64_t counter_of(const Replacement& replacement) {
    const std::string name = replacement.temporary_path().filename();
    const std::size_t dash = name.rfind('-');
    // For "a-b.txt.123-7.tmp" the last dash is the one before 7; taking off the 4 characters of
    // ".tmp" leaves "7". Searching from the end keeps dashes in the target's own name out of it.
    return std::stoull(name.substr(dash + 1, name.size() - dash - 1 - 4));
}

// Spells out the expected form, target.pid-counter.tmp, so that tests can occupy names before the
// replacement tries them.
std::string temporary_name(std::string_view target, std::uint64_t n) {
    return std::string(target) + "." + std::to_string(::getpid()) + "-" + std::to_string(n) + ".tmp";
}

TEST(Replacement, NewContentAppearsOnlyWhenFinishedAndNothingIsLeftBeside) {
    TempDir dir;
    write_bytes(dir / "notes.txt", "old");
    auto replacement = Replacement::create(dir / "notes.txt");
    ASSERT_TRUE(replacement) << replacement.error().message;
    ASSERT_TRUE(replacement->write_all("new"));
    ASSERT_TRUE(replacement->flush());
    EXPECT_EQ(read_bytes(dir / "notes.txt"), "old");
    // The target and its temporary file: the flushed content is on disk, but not yet under the
    // target's name.
    EXPECT_EQ(dir.names().size(), 2u);
    ASSERT_TRUE(replacement->finish());
    EXPECT_EQ(read_bytes(dir / "notes.txt"), "new");
    EXPECT_EQ(dir.names(), std::set<std::string>{"notes.txt"});
}

TEST(Replacement, BufferedWritesOfEverySizeLandInOrder) {
    TempDir dir;
    auto replacement = Replacement::create(dir / "big");
    ASSERT_TRUE(replacement);
    // Longer than three full buffers, and it arrives when "head," has already filled part of one,
    // so both the spilling and the order are tested.
    const std::string large(3 * Replacement::buffer_size + 5, 'x');
    std::string expected;
    for (std::string_view piece : {std::string_view("head,"), std::string_view(large), std::string_view("tail")}) {
        ASSERT_TRUE(replacement->write_all(piece));
        expected += piece;
    }
    const std::array<std::string_view, 3> slices{"", "a", "b"};
    EXPECT_EQ(replacement->write_vectored(slices), 1u);  // the first non-empty slice only
    ASSERT_TRUE(replacement->write_all_vectored(slices));
    ASSERT_TRUE(replacement->write_fmt(",{}={}", "n", 42));
    // The first "a" is from the single vectored write, the following "ab" from the complete one,
    // which skips the empty slice.
    expected += "aab,n=42";
    ASSERT_TRUE(replacement->finish());
    EXPECT_EQ(read_bytes(dir / "big"), expected);
}

TEST(Replacement, KeepsTheTargetsModeAndNeverShowsTheNewContentToOthers) {
    // The umask belongs to the whole process. It is fixed at 022 so that a new file's mode is
    // known, 0666 without 022 being 0644, and is put back at the end.
    const mode_t old_mask = ::umask(022);
    TempDir dir;
    struct Case {
        const char* name;
        std::optional<std::uint32_t> before;  // none: a new file
        std::uint32_t after;
    };
    // A read-only target can still be replaced, because a rename needs write permission on the
    // folder and not on the file.
    for (const Case& c : {Case{"read-only", 0444, 0444}, Case{"group", 0640, 0640}, Case{"public", 0644, 0644},
                          Case{"new", std::nullopt, 0644}}) {
        const std::filesystem::path target = dir / c.name;
        if (c.before) {
            write_bytes(target, "old");
            ASSERT_EQ(::chmod(target.c_str(), *c.before), 0);
        }
        auto replacement = Replacement::create(target);
        ASSERT_TRUE(replacement) << c.name;
        ASSERT_TRUE(replacement->write_all("secret"));
        // Flushed so that the content really is in the temporary file when its mode is checked.
        ASSERT_TRUE(replacement->flush());
        // 077 selects the bits of group and others. They must all be off while the content is
        // under the temporary name, even for a target that will end up as 0644.
        EXPECT_EQ(mode_of(replacement->temporary_path()) & 077, 0u) << c.name;
        ASSERT_TRUE(replacement->finish()) << c.name;
        EXPECT_EQ(mode_of(target), c.after) << c.name;
        EXPECT_EQ(read_bytes(target), "secret") << c.name;
    }
    ::umask(old_mask);
}

TEST(Replacement, FollowsLinksToTheFinalTargetAndKeepsThem) {
    for (const int links : {1, 39}) {
        TempDir dir;
        write_bytes(dir / "file", "old");
        // link0 -> link1 -> ... -> file, relative, one in a subfolder to check the joining
        std::filesystem::create_directory(dir / "sub");
        std::filesystem::path next = "file";
        for (int i = links - 1; i >= 0; --i) {
            // Built from the far end, so `next` names what was made just before. With 39 links,
            // link38 points to file, link37 to link38, and sub/link0 to ../link1; with one,
            // sub/link0 points straight to ../file.
            const std::filesystem::path link = i == 0 ? dir / "sub" / "link0" : dir / ("link" + std::to_string(i));
            std::filesystem::create_symlink(i == 0 ? std::filesystem::path("..") / next : next, link);
            next = link.filename();
        }
        ASSERT_TRUE(write_file_atomically(dir / "sub" / "link0", "new")) << links;
        EXPECT_EQ(read_bytes(dir / "file"), "new") << links;
        EXPECT_TRUE(std::filesystem::is_symlink(dir / "sub" / "link0")) << links;
        // The folder holds file, sub and the links except link0, which lies in sub: 2 + 38 = 40
        // names for 39 links.
        EXPECT_EQ(dir.names().size(), static_cast<std::size_t>(links + 1)) << "no .tmp left, " << links;
    }
}

TEST(Replacement, RefusesTooManyLinksAndPathsWithoutAFileName) {
    TempDir dir;
    // 40 links ahead of the file: one too many.
    write_bytes(dir / "file", "old");
    std::filesystem::path next = "file";
    for (int i = 39; i >= 0; --i) {
        std::filesystem::create_symlink(next, dir / ("link" + std::to_string(i)));
        next = "link" + std::to_string(i);
    }
    auto looped = Replacement::create(dir / "link0");
    ASSERT_FALSE(looped);
    EXPECT_EQ(looped.error().kind, IoErrorKind::Other);
    // The message names the path reached when the limit ran out, not the link the caller passed.
    EXPECT_EQ(looped.error().message, (dir / "file").native() + ": too many links");
    EXPECT_EQ(read_bytes(dir / "file"), "old");

    auto root = Replacement::create("/");
    ASSERT_FALSE(root);
    EXPECT_EQ(root.error().message, "/ names no file");
}

TEST(Replacement, ATakenTemporaryNameMovesOnToTheNextCounterValue) {
    TempDir dir;
    const std::filesystem::path target = dir / "settings.json";
    auto first = Replacement::create(target);
    ASSERT_TRUE(first);
    // Read from the name instead of assumed, since the counter is shared by the process and
    // earlier tests may have advanced it.
    const std::uint64_t n = counter_of(*first);
    EXPECT_EQ(first->temporary_path(), dir / temporary_name("settings.json", n));

    write_bytes(dir / temporary_name("settings.json", n + 1), "someone else's");
    auto second = Replacement::create(target);
    ASSERT_TRUE(second);
    EXPECT_EQ(counter_of(*second), n + 2);

    // Occupies the next 64 values, for n = 5 those from 8 to 71. Creation then gives up with an
    // error instead of searching on.
    for (std::uint64_t taken = n + 3; taken < n + 3 + 64; ++taken)
        write_bytes(dir / temporary_name("settings.json", taken), "");
    auto none = Replacement::create(target);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().kind, IoErrorKind::AlreadyExists);
    EXPECT_EQ(none.error().message, target.native() + ": no free name beside it");
}

TEST(Replacement, AProcessFirstTriesCounterZero) {
    // A fresh process, whatever this one has replaced already.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The threadsafe style starts the test program anew for the child, so its counter has not been
    // used; a plain fork would inherit this process's value. The exit code carries the result
    // back.
    EXPECT_EXIT(
        {
            TempDir dir;
            auto replacement = Replacement::create(dir / "settings.json");
            const bool zero = replacement && replacement->temporary_path().filename() == temporary_name("settings.json", 0);
            std::_Exit(zero ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(Replacement, DroppedOrFailedLeavesTheTargetAsItWas) {
    TempDir dir;
    write_bytes(dir / "kept", "old");
    {
        auto dropped = Replacement::create(dir / "kept");
        ASSERT_TRUE(dropped);
        ASSERT_TRUE(dropped->write_all("half"));
        ASSERT_TRUE(dropped->flush());
    }
    EXPECT_EQ(read_bytes(dir / "kept"), "old");
    EXPECT_EQ(dir.names(), std::set<std::string>{"kept"});

    // A rename onto a directory fails at the very end.
    std::filesystem::create_directory(dir / "folder");
    // Creating the replacement does not notice that the target is a directory; only the rename
    // does.
    auto onto_folder = PathFile(dir / "folder").replace();
    ASSERT_TRUE(onto_folder);
    ASSERT_TRUE(onto_folder->write_all("content"));
    auto finished = onto_folder->finish();
    ASSERT_FALSE(finished);
    EXPECT_EQ(finished.error().message, (dir / "folder").native() + ": Is a directory");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
    // The replacement object is still alive here, so the failed finish itself has removed the
    // temporary file.
    EXPECT_EQ(dir.names(), (std::set<std::string>{"folder", "kept"}));
}

TEST(Replacement, ErrorsOfAFileAreLabelledAndThoseOfAPlainWriteAreNot) {
    TempDir dir;
    const std::filesystem::path missing = dir / "no-such-folder" / "file";
    // The plain function returns the system's reason alone, while PathFile puts the path in front
    // of it. The error kind is the same for both.
    const auto plain = write_file_atomically(missing, "x");
    ASSERT_FALSE(plain);
    EXPECT_EQ(plain.error(), (IoError{IoErrorKind::NotFound, "No such file or directory"}));

    const auto labelled = PathFile(missing).replace();
    ASSERT_FALSE(labelled);
    EXPECT_EQ(labelled.error(), (IoError{IoErrorKind::NotFound, missing.native() + ": No such file or directory"}));
}

TEST(ReplacementDeathTest, IsFinishedOnceAndWrittenOnlyBefore) {
    TempDir dir;
    auto replacement = Replacement::create(dir / "once");
    ASSERT_TRUE(replacement);
    // Finishing without having written anything is allowed. Using the replacement after that is a
    // programming error and ends the process instead of returning an IoError.
    ASSERT_TRUE(replacement->finish());
    EXPECT_DEATH((void)replacement->finish(), HasSubstr("a replacement is finished once"));
    EXPECT_DEATH((void)replacement->write("x"), HasSubstr("written only until finished"));
}

}  // namespace
}  // namespace vorla
