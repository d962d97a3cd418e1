// A smart cube end to end: BlueZ is python3-dbusmock's on a private bus, with a mocked
// generation-4 cube; the program reaches it as it would a real one.

#include <gtest/gtest.h>

#include "app/tests/e2e/e2e_fixture.hpp"
#include "app/tests/e2e/poll.hpp"
#include "app/tests/e2e/screen_points.hpp"
#include "app/tests/e2e/screen_reference.hpp"
#include "app/tests/mocked_cube.hpp"
#include "smartcube/tests/gen4_messages.hpp"

namespace tarvolen::e2e {
namespace {

using namespace std::chrono_literals;

TEST_F(EndToEnd, ASmartCubeConnectsGuidesTheScrambleAndListsItsTurns) {
    testing::BluezMock mock;
    mock.add_adapter("hci0");
    const testing::MockedCube cube = testing::add_cube(mock, {"write", "write-without-response"});
    set_program_environment("DBUS_SYSTEM_BUS_ADDRESS", mock.address());
    start_program();
    click(points::timer_tab);

    click(points::connect);
    // Connected once it asked for the cube's hardware, state and battery.
    ASSERT_TRUE(poll_until(
        [&] {
            return mock.calls(cube.state, "StartNotify").size() == 1 &&
                   mock.calls(cube.command, "WriteValue").size() >= 3;
        },
        30s));
    testing::notify(mock, cube, testing::state_message(6));
    EXPECT_TRUE(shows_reference("smart-chip", {}, regions::chip));
    // A scramble of three lines puts the prompt one line lower.
    EXPECT_TRUE(shows_reference("smart-prompt", {}, regions::timer_prompt, 80));

    vorla::ReadbackImage before = settled_screenshot("smart-linked");
    std::uint8_t serial = 7;
    for (const Face face : {Face::U, Face::F}) {
        testing::notify(mock, cube, testing::move_message(serial++, face));
        std::optional<vorla::ReadbackImage> now;
        EXPECT_TRUE(poll_until(
            [&] {
                now = x().capture(window());
                return now && region_differs(before, *now, regions::scramble_row);
            },
            10s))
            << "a turn left the scramble row as it was";
        before = settled_screenshot("smart-turned");
    }

    click(points::play_tab);
    EXPECT_TRUE(shows_reference("smart-play-last-turns", {}, regions::linked_last_turns));

    // Closing with the cube linked ends the link and the program cleanly.
    EXPECT_EQ(close_program(), 0);
}

}  // namespace
}  // namespace tarvolen::e2e
