// The program's run with a fake event loop and error box: the window description it hands
// over, and the report and exit status of a loop that fails.

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include "app/main/program.hpp"
#include "app/statistics/solve_date.hpp"
#include "app/update/https_get.hpp"
#include "vorla-render/rgba_image.hpp"

namespace tarvolen {
namespace {

TEST(Program, StartsTheHttpsClientAndHandsTheWindowDescriptionToTheLoop) {
    std::optional<vorla::AppConfig> seen;
    bool https_ready = false;
    const int status = run_program([&](vorla::AppConfig config, vorla::AppHooks&) {
        https_ready = https_client_started();
        seen = std::move(config);
        return std::expected<void, vorla::HostError>{};
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(https_ready);
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->name, "tarvolen");
    EXPECT_EQ(seen->size, (vorla::WindowSize{1000.0, 760.0}));
    ASSERT_NE(seen->icon, nullptr);
    EXPECT_EQ(seen->icon->width(), 64u);
    EXPECT_EQ(seen->icon->pixels().size(), 16384u);
}

TEST(Program, AFailedLoopIsReportedOnceWithABoxAndStatusOne) {
    struct Case {
        std::optional<vorla::HostError> error;
        int status;
        std::string line;
    };
    const Case cases[] = {
        {std::nullopt, 0, ""},
        {vorla::HostError::window("no such display"), 1, "tarvolen: the window could not be created\n"},
        {vorla::HostError::event_loop(""), 1, "tarvolen: the event loop failed\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::string, std::string>> boxes;
        ::testing::internal::CaptureStderr();
        const int status = run_program(
            [&](vorla::AppConfig, vorla::AppHooks&) -> std::expected<void, vorla::HostError> {
                if (c.error) return std::unexpected(*c.error);
                return {};
            },
            [&](std::string_view caption, std::string_view text) {
                boxes.emplace_back(caption, text);
                return true;
            });
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(log, c.line);
        if (c.error) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].first, "tarvolen");
            EXPECT_EQ(boxes[0].second, c.error->message());
        } else {
            EXPECT_TRUE(boxes.empty());
        }
    }
}

// Keeps this mount namespace's mounts from reaching the system's. Only a mount point's
// propagation can change, and a chroot's root is none: there the whole tree is copied onto a
// scratch tmpfs over /proc (a mount point in any chroot that runs tests), the copy made private
// and the root, and the scratch taken off /proc again.
std::optional<std::string> make_mounts_private() {
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0) return std::nullopt;
    if (errno != EINVAL) return "private mounts";
    if (::mount(nullptr, "/proc", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return "private /proc";
    if (::mount("none", "/proc", "tmpfs", 0, nullptr) != 0) return "scratch tmpfs";
    if (::mkdir("/proc/root", 0755) != 0) return "scratch root";
    if (::mount("/", "/proc/root", nullptr, MS_BIND | MS_REC, nullptr) != 0) return "copy of the root";
    if (::mount(nullptr, "/proc/root", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return "private copy";
    if (::chroot("/proc/root") != 0 || ::chdir("/") != 0) return "chroot";
    if (::umount2("/proc", MNT_DETACH) != 0) return "scratch off /proc";
    return std::nullopt;
}

// Takes the zone database away from this process as a system without one lacks it: an empty
// folder over /usr/share/zoneinfo, in a mount namespace of the process's own (a user
// namespace first, when not root). Answers what failed, or nothing.
std::optional<std::string> hide_zone_database() {
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (uid != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return "unshare";
        std::ofstream("/proc/self/setgroups") << "deny";
        std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
        std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    } else if (::unshare(CLONE_NEWNS) != 0) {
        return "unshare";
    }
    if (const auto failed = make_mounts_private()) return failed;
    if (::mount("none", "/usr/share/zoneinfo", "tmpfs", 0, nullptr) != 0) return "tmpfs";
    return std::nullopt;
}

// The whole start without a window, in a fresh process whose zone lookup has not run yet;
// the lookup keeps why it failed, which the start says.
TEST(Program, WithoutAZoneDatabaseStartsAndWritesDatesInUtc) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (const auto failed = hide_zone_database()) {
                std::fprintf(stderr, "cannot hide the zone database: %s\n", failed->c_str());
                std::exit(2);
            }
            const int status = run_program(
                [](vorla::AppConfig, vorla::AppHooks&) { return std::expected<void, vorla::HostError>{}; });
            std::fprintf(stderr, "status %d, %s, %s\n", status,
                         format_solve_date(1'710'000'000'000, system_zone()).c_str(),
                         system_zone_lookup().failure ? "said" : "not said");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "status 0, 2024-03-09 16:00, said");
}

}  // namespace
}  // namespace tarvolen
