// The program's run with a fake event loop and error box: the window description it hands
// over, and the report and exit status of a loop that fails.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "app/main/program.hpp"
#include "vorla-render/rgba_image.hpp"

namespace tarvolen {
namespace {

TEST(Program, HandsTheWindowDescriptionToTheLoop) {
    std::optional<vorla::AppConfig> seen;
    const int status = run_program([&](vorla::AppConfig config, vorla::AppHooks&) {
        seen = std::move(config);
        return std::expected<void, vorla::HostError>{};
    });
    EXPECT_EQ(status, 0);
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

}  // namespace
}  // namespace tarvolen
