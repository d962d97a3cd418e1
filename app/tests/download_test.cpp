// Fetching, checking and storing the installer, and starting it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>

#include "app/tests/update/minisign_tool.hpp"
#include "app/tests/update/tls_server.hpp"
#include "app/update/download.hpp"
#include "app/update/installer.hpp"
#include "app/update/release.hpp"
#include "app/update/sha256.hpp"
#include "app/update/update_endpoint.hpp"

namespace tarvolen {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::Response;
using testing::TempFolder;
using testing::write_file;

std::string upper(std::string text) {
    // std::toupper is undefined for negative values, and a plain char may be negative, so each
    // character goes through unsigned char first.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

unsigned mode_of(const fs::path& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits, so a
    // regular file whose st_mode is 0100700 comes out as 0700.
    return status.st_mode & 07777;
}

// A directory is listed in no fixed order, so the tests compare the result only with a list of one
// name. A temporary file left beside the installer would show up as a second name.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    return names;
}

class DownloadRelease : public ::testing::Test {
  protected:
    DownloadRelease() {
        // The values wrap past one byte: i = 37 gives 259, stored as 3. The content starts with a
        // zero byte and goes above 127, so code that treated the download as text or as a C string
        // would change it.
        for (int i = 0; i < 100; ++i) installer.push_back(static_cast<char>(i * 7));
        // The digest and the size describe the bytes just built; the 100 here must stay equal to
        // the loop's count or every good download is refused.
        release = Release{"0.2.0", "tarvolen-setup", sha256_hex(installer), 100};
    }

    DownloadResult download(const Release& r, const fs::path& in) { return download_release(endpoint, r, in); }

    // Members are initialised in the order they are declared, so the server stands before the
    // endpoint taken from it, and the temporary folder before the path below it.
    testing::TlsServer server;
    UpdateEndpoint endpoint = server.endpoint();
    TempFolder temp;
    // Nothing below the temporary folder exists at the start. A successful download has to create
    // all three levels, and a refused one can be recognised by their absence.
    fs::path folder = temp.path() / "data" / "tarvolen" / "update";
    std::string installer;
    Release release;
};

TEST(Sha256, HexOfKnownDigests) {
    EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST_F(DownloadRelease, StoresOnlyTheFileTheReleaseSigned) {
    const std::string address = server.origin() + "/releases/latest/tarvolen-setup";
    struct Case {
        const char* what;
        std::string body;
        std::string sha256;
        std::string error;  // empty: stored
    };
    const std::string digest = release.sha256;
    // The digest must match as a whole string apart from letter case, so a trailing blank or line
    // feed is enough to refuse. A wrong length is told apart from wrong content: 99 bytes are
    // reported against the size, while 101 bytes are refused as an answer that is too long, with
    // the address in front.
    for (const Case& c : {
             Case{"the file itself", installer, digest, ""},
             {"its digest in upper case", installer, upper(digest), ""},
             {"one byte short", installer.substr(1), digest, "the download has 99 bytes, not the 100 of the release"},
             {"one byte more", installer + "x", digest, address + ": the answer is longer than 100 bytes"},
             {"a digest with a trailing blank", installer, digest + " ", "the download is not the file the release signed"},
             {"a digest with a line feed", installer, digest + "\n", "the download is not the file the release signed"},
             {"another file", std::string(100, 'x'), digest, "the download is not the file the release signed"},
         }) {
        // Each case starts without the folder; otherwise a file stored by an earlier case would
        // make the check that a refusal creates nothing fail.
        fs::remove_all(folder);
        server.serve("/releases/latest/tarvolen-setup", Response::with_body(c.body));
        Release r = release;
        r.sha256 = c.sha256;
        auto result = download(r, folder);
        if (c.error.empty()) {
            ASSERT_TRUE(result) << c.what << ": " << result.error();
            EXPECT_EQ(*result, folder / "tarvolen-setup");
            EXPECT_EQ(read_file(*result), installer);
            EXPECT_EQ(mode_of(*result), 0700u);
            EXPECT_EQ(mode_of(folder), 0700u);
            EXPECT_EQ(names_in(folder), std::vector<std::string>{"tarvolen-setup"});
        } else {
            ASSERT_FALSE(result) << c.what;
            EXPECT_EQ(result.error(), c.error) << c.what;
            // A refused download must not even create the folder, so the checks have to come
            // before anything is written.
            EXPECT_FALSE(fs::exists(folder)) << c.what;
        }
    }
}

TEST_F(DownloadRelease, AnEmptyFileOfSizeZero) {
    server.serve("/releases/latest/empty", Response{});
    // A size of 0 is a real size here, not a mark for an unknown one: an empty answer matches it
    // and is stored.
    auto result = download(Release{"0.2.0", "empty", sha256_hex(""), 0}, folder);
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(read_file(*result), "");
}

TEST_F(DownloadRelease, ReplacesAnOlderFile) {
    fs::create_directories(folder);
    write_file(folder / "tarvolen-setup", "old installer");
    server.serve("/releases/latest/tarvolen-setup", Response::with_body(installer));
    ASSERT_TRUE(download(release, folder));
    EXPECT_EQ(read_file(folder / "tarvolen-setup"), installer);
    EXPECT_EQ(names_in(folder), std::vector<std::string>{"tarvolen-setup"});
}

TEST_F(DownloadRelease, AnOddNameNeverBecomesAPath) {
    Release odd = release;
    // Joined to the folder, this name would lead one level up, to data/tarvolen/evil. The test
    // looks for the topmost folder, which covers that place as well as the proper one.
    odd.file = "../evil";
    EXPECT_EQ(download(odd, folder).error(), "the release names an odd file: \"../evil\"");
    EXPECT_FALSE(fs::exists(temp.path() / "data"));
}

TEST_F(DownloadRelease, AFailedWriteLeavesNothingBehind) {
    server.serve("/releases/latest/tarvolen-setup", Response::with_body(installer));
    // The folder's place is taken by a file.
    fs::create_directories(folder.parent_path());
    write_file(folder, "a file");
    EXPECT_EQ(download(release, folder).error(), folder.string() + ": Not a directory");
    // The file has to go first, because create_directories cannot make a folder where a regular
    // file stands.
    fs::remove(folder);
    // The file's place is taken by a folder, so the finished file cannot be renamed there.
    fs::create_directories(folder / "tarvolen-setup" / "inside");
    EXPECT_EQ(download(release, folder).error(), (folder / "tarvolen-setup").string() + ": Is a directory");
    // The only name left is the folder in the way, so the file written before the failed rename
    // has been removed again.
    EXPECT_EQ(names_in(folder), std::vector<std::string>{"tarvolen-setup"});
}

TEST(RunInstaller, StartsTheFileWithTheSilentArgumentAndWaitsForNothing) {
    TempFolder temp;
    const fs::path script = temp.path() / "installer";
    // The script writes the number of its arguments, each argument and the inherited variable, one
    // to a line, into a file named after itself with .args added.
    write_file(script, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" \"$TARVOLEN_INSTALLER_TEST\" > \"$0.args\"\n");
    fs::permissions(script, fs::perms::owner_all);
    ::setenv("TARVOLEN_INSTALLER_TEST", "inherited", 1);
    ASSERT_TRUE(run_installer(script));
    // The test reaps what the app leaves running. An installer an earlier test started may be the
    // first child to end, so it reaps until this one has written its file or no child is left.
    const std::string expected = "1\n/S\ninherited\n";
    int status = 0;
    // The file is looked at before each wait, so the loop does not block once the output is
    // complete. When no child is left waitpid returns -1, so a wrong output ends in the failed
    // check below instead of a hang.
    while (read_file(temp.path() / "installer.args") != expected && ::waitpid(-1, &status, 0) > 0) {
    }
    EXPECT_EQ(read_file(temp.path() / "installer.args"), expected);

    const fs::path text = temp.path() / "notes.txt";
    write_file(text, "no program\n");
    // The text file is made executable so that starting it fails on its format and not on its
    // permissions. The error must reach the caller, with no fallback to a shell that would run the
    // text as a script.
    fs::permissions(text, fs::perms::owner_all);
    EXPECT_EQ(run_installer(text).error(), text.string() + ": Exec format error");
    EXPECT_EQ(run_installer(temp.path() / "gone").error(), (temp.path() / "gone").string() + ": No such file or directory");
}

}  // namespace
}  // namespace tarvolen
