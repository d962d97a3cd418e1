/*
 * Checks how a chosen file is named, read whole and replaced, using real files in a temporary
 * folder. A ChosenFile carries a display name and the file behind it; a PathFile reaches that file
 * by its path.
 */
#include "vorla-app/files.hpp"

#include <gtest/gtest.h>

#include "vorla-app/tests/temp_dir.hpp"

namespace vorla {
namespace {

using testing::read_bytes;
using testing::TempDir;
using testing::write_bytes;

TEST(ChosenFile, IsNamedByTheLastComponentOrTheWholePath) {
    struct Case {
        std::string path;
        std::string display_name;
    };
    // The root has no last component, so the whole path serves as its name. The byte FF is not
    // valid UTF-8 and becomes the replacement character EF BF BD, while the valid C3 A9 before it
    // stays.
    for (const Case& c : {Case{"/home/u/export.txt", "export.txt"}, Case{"export.json", "export.json"},
                          Case{"/", "/"}, Case{"/data/caf\xC3\xA9\xFF.txt", "caf\xC3\xA9\xEF\xBF\xBD.txt"}}) {
        const ChosenFile chosen = ChosenFile::from_path(c.path);
        EXPECT_EQ(chosen.display_name, c.display_name) << c.path;
    }
    EXPECT_EQ(ChosenFile::from_path("/home/u/export.txt").file->describe(), "PathFile /home/u/export.txt");
}

TEST(ReadFileToEnd, ReadsTextAndRefusesWhatIsNotThere) {
    TempDir dir;
    const std::string long_text(20000, 'r');
    write_bytes(dir / "export.txt", "{\"session1\": []}\n" + long_text);
    auto chosen = PathFile::open_existing(dir / "export.txt");
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->display_name, "export.txt");
    EXPECT_EQ(read_file_to_end(*chosen), "{\"session1\": []}\n" + long_text);

    const std::filesystem::path gone = dir / "gone.txt";
    // open_existing looks for the file at once and has its own wording; from_path does not, so a
    // missing file shows up only when it is read.
    EXPECT_EQ(PathFile::open_existing(gone).error(),
              (IoError{IoErrorKind::NotFound, gone.native() + " is not there any more"}));
    // A file chosen earlier that has gone since: the open error names it.
    EXPECT_EQ(read_file_to_end(ChosenFile::from_path(gone)).error(),
              (IoError{IoErrorKind::NotFound, gone.native() + ": No such file or directory"}));

    // E9 alone starts a UTF-8 sequence that never continues. Content like this is refused, not
    // patched up as a display name is.
    write_bytes(dir / "latin1.txt", "caf\xE9");
    EXPECT_EQ(read_file_to_end(ChosenFile::from_path(dir / "latin1.txt")).error(),
              (IoError{IoErrorKind::InvalidData, "stream did not contain valid UTF-8"}));
}

TEST(PathFile, ReplacesThroughItsWriterAndClonesToTheSameFile) {
    TempDir dir;
    write_bytes(dir / "f", "old");
    const PathFile file(dir / "f");
    // The clone carries the same path, so replacing through it changes the file that `file` names.
    const std::unique_ptr<AppFile> copy = file.clone();
    EXPECT_EQ(copy->path_text(), (dir / "f").native());
    auto writer = copy->replace();
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->write_all("new"));
    ASSERT_TRUE(writer->finish());
    EXPECT_EQ(read_bytes(dir / "f"), "new");
}

}  // namespace
}  // namespace vorla
