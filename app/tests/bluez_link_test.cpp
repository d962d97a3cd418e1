// The link over the BlueZ central, against python3-dbusmock's BlueZ on a private bus.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/tests/link_harness.hpp"
#include "app/tests/mocked_cube.hpp"
#include "smartcube/bluez/bluez_central.hpp"
#include "app/tests/bluez_mock.hpp"
#include "smartcube/tests/gen4_messages.hpp"

namespace tarvolen {
namespace {

using testing::BluezMock;
using testing::LinkHarness;
using testing::MockedCube;
using testing::add_cube;
using testing::cube_name;
using testing::notify;
using namespace std::chrono_literals;

// The plain commands written to the command characteristic, with their write types.
std::vector<std::pair<CubeCommand, std::string>> writes(BluezMock& mock, const MockedCube& cube) {
    // A recorded WriteValue call holds two arguments, the encrypted bytes and the options
    // dictionary. The cipher is made from test_mac, so the commands come out readable just when
    // the link encrypted them for that same address. Decryption works in place on the local copy,
    // and the mock's log keeps the encrypted bytes.
    const GanCipher cipher(testing::test_mac);
    std::vector<std::pair<CubeCommand, std::string>> out;
    for (const auto& args : mock.calls(cube.command, "WriteValue")) {
        auto bytes = args.at(0).get<std::vector<std::uint8_t>>();
        EXPECT_TRUE(cipher.decrypt(bytes).has_value());
        CubeCommand command{};
        // The smaller of the two sizes bounds the copy: a short write leaves zeros at the end of
        // the command, a long one loses its tail.
        std::copy_n(bytes.begin(), std::min(bytes.size(), command.size()), command.begin());
        const auto options = args.at(1).get<std::map<std::string, sdbus::Variant>>();
        // map::at throws when the write carries no "type" option, so a write without a stated type
        // ends the test instead of passing as an empty string.
        out.emplace_back(command, options.at("type").get<std::string>());
    }
    return out;
}

// Connects through the scan window of the fake clock.
void connect(LinkHarness& h) {
    // The link sits in its scan window until the fake clock moves, so the jump must come after the
    // clock has a waiter; jumping earlier would pass nobody. The three statuses awaited last are
    // scanning, connecting and connected. A failed ASSERT here leaves only this helper, and the
    // calling test runs on with the failure recorded.
    h.start();
    ASSERT_TRUE(h.commands.send(LinkCommand::Connect));
    ASSERT_TRUE(h.run_until([&] { return h.clock->waiting() || h.statuses().size() > 1; }));
    h.clock->jump(3s);
    ASSERT_TRUE(h.run_until([&] { return h.statuses().size() >= 3; }));
}

// The returned factory holds the mock by reference, so the mock has to outlive the harness. The
// tests declare the mock first, which destroys it last.
auto bluez_at(const BluezMock& mock) {
    return [&mock](asio::io_context& io) { return make_bluez_central(io, mock.address()); };
}

TEST(BluezLink, LinksAGen4CubeAndTurnsItsNotificationsIntoTurns) {
    BluezMock mock;
    mock.add_adapter("hci0");
    // A second device on the same adapter: the statuses below then also show that the link picks
    // the cube out of several.
    mock.add_device("hci0", "11:22:33:44:55:66", "Headphones", -30);
    const MockedCube cube = add_cube(mock, {"write", "write-without-response"});
    LinkHarness h(bluez_at(mock));
    connect(h);
    ASSERT_EQ(h.statuses(), (std::vector{LinkStatus::scanning(), LinkStatus::connecting(cube_name),
                                         LinkStatus::connected(cube_name)}));
    EXPECT_TRUE(mock.device_connected(cube.device));
    EXPECT_EQ(mock.calls(cube.state, "StartNotify").size(), 1u);
    const auto filters = mock.calls("/org/bluez/hci0", "SetDiscoveryFilter");
    ASSERT_EQ(filters.size(), 1u);
    using Options = std::map<std::string, sdbus::Variant>;
    EXPECT_EQ(filters[0][0].get<Options>().at("Transport").get<std::string>(), "le");

    // The opening requests go out after the connected status, so they are waited for. The
    // comparison below is of the whole list and fails on a different order or an extra write as
    // well.
    ASSERT_TRUE(h.run_until([&] { return writes(mock, cube).size() >= 3; }));
    using Write = std::pair<CubeCommand, std::string>;
    // The cube's characteristic offers both kinds of write here, and the expected type is
    // "request", the one that is answered.
    const std::vector<Write> opening = {
        {LinkHarness::plain(CubeRequest::RequestHardware), "request"},
        {LinkHarness::plain(CubeRequest::RequestState), "request"},
        {LinkHarness::plain(CubeRequest::RequestBattery), "request"}};
    EXPECT_EQ(writes(mock, cube), opening);

    // The state message carries 6 and the moves 7 and 8, so the serials run on without a gap.
    notify(mock, cube, testing::state_message(6));
    notify(mock, cube,
           testing::moves_message(
               {{.serial = 7, .face = Face::U, .direction = 1}, {.serial = 8, .face = Face::F}}));
    ASSERT_TRUE(h.run_until([&] { return h.cube_events().size() >= 3; }));
    const auto events = h.cube_events();
    EXPECT_TRUE(events[0].is<CubeEvent::StateReport>());
    const auto* first = events[1].get_if<CubeEvent::Turn>();
    const auto* second = events[2].get_if<CubeEvent::Turn>();
    ASSERT_TRUE(first && second);
    // Direction 1 reads as counter-clockwise; the second move leaves the direction at its default
    // and reads as clockwise.
    EXPECT_EQ(first->move(), (Move{TurnAmount::CounterClockwise, Face::U}));
    EXPECT_EQ(first->serial, 7);
    EXPECT_EQ(second->move(), (Move{TurnAmount::Clockwise, Face::F}));
    EXPECT_EQ(second->serial, 8);

    ASSERT_TRUE(h.commands.send(LinkCommand::Disconnect));
    ASSERT_TRUE(h.run_until([&] { return h.statuses().size() >= 4; }));
    EXPECT_EQ(h.statuses().back(), LinkStatus::idle());
    // Read from the mock's own property, which its Disconnect method clears, so the call must have
    // reached the device.
    EXPECT_FALSE(mock.device_connected(cube.device));
}

TEST(BluezLink, WritesWithoutResponseAreCommands) {
    BluezMock mock;
    mock.add_adapter("hci0");
    const MockedCube cube = add_cube(mock, {"write-without-response"});
    LinkHarness h(bluez_at(mock));
    connect(h);
    ASSERT_TRUE(h.run_until([&] { return writes(mock, cube).size() >= 3; }));
    for (const auto& [command, type] : writes(mock, cube))
        EXPECT_EQ(type, "command");
}

TEST(BluezLink, ADeviceThatDisconnectsEndsItsStream) {
    BluezMock mock;
    mock.add_adapter("hci0");
    const MockedCube cube = add_cube(mock, {"write"});
    LinkHarness h(bluez_at(mock));
    connect(h);
    // Let the opening requests and the link watch's first check finish, so that the stream
    // is what finds the device gone.
    ASSERT_TRUE(h.run_until([&] { return writes(mock, cube).size() >= 3; }));
    // An io_context that has stopped returns from run_for at once until it is restarted, and the
    // 300 ms would then pass without running any handler.
    h.io.restart();
    h.io.run_for(300ms);
    // The property changes on the device's side alone, without a Disconnect call from the link.
    mock.update(cube.device, "org.bluez.Device1", {{"Connected", sdbus::Variant(false)}});
    ASSERT_TRUE(h.run_until([&] { return h.statuses().size() >= 4; }));
    EXPECT_EQ(h.statuses().back(), LinkStatus::failed(cube_name + " stopped sending"));
}

TEST(BluezLink, TheBusGoingAwayEndsTheLinkAndNothingElse) {
    BluezMock mock;
    mock.add_adapter("hci0");
    const MockedCube cube = add_cube(mock, {"write"});
    LinkHarness h(bluez_at(mock));
    connect(h);
    ASSERT_TRUE(h.run_until([&] { return writes(mock, cube).size() >= 3; }));
    mock.stop_bus();
    ASSERT_TRUE(h.run_until([&] { return h.statuses().size() >= 4; }));
    // The stream and other calls on the bus can each notice the loss, so the test asks for a
    // fourth status other than connected and leaves its wording open.
    EXPECT_NE(h.statuses().back(), LinkStatus::connected(cube_name));
}

// A refusal reads in words first, what failed and why, and BlueZ's name of it after them.
TEST(BluezLink, RefusalsSayWhatFailedAndWhyBeforeTheBussOwnText) {
    // set_up runs on the fresh mock before the harness exists, so the refusal is in place before
    // the link makes its first call.
    struct Case {
        const char* what;
        bool with_bluez;
        std::function<void(BluezMock&)> set_up;
        std::string text;
    };
    // The cases fail at three successive steps: listing, scanning, connecting. Where the reason is
    // put into words, the brackets hold just the error's name; the last case has no such words, so
    // BlueZ's message follows the name there.
    const std::vector<Case> cases = {
        {"no BlueZ on the bus", false, [](BluezMock&) {},
         "bluetooth: listing the Bluetooth devices failed: the Bluetooth service (bluetoothd) is not "
         "running (org.freedesktop.DBus.Error.ServiceUnknown)"},
        {"the adapter switched off", true,
         [](BluezMock& mock) {
             mock.add_adapter("hci0");
             mock.refuse("/org/bluez/hci0", "org.bluez.Adapter1", "StartDiscovery", "org.bluez.Error.NotReady",
                         "Resource Not Ready");
         },
         "bluetooth: starting the scan failed: the Bluetooth adapter is switched off (org.bluez.Error.NotReady)"},
        {"the cube out of reach", true,
         [](BluezMock& mock) {
             mock.add_adapter("hci0");
             const MockedCube cube = add_cube(mock, {"write"});
             // The refusal goes to the device object itself, so it has to follow add_cube, and it
             // takes the place of the Connect method made there.
             mock.refuse(cube.device, "org.bluez.Device1", "Connect", "org.bluez.Error.Failed",
                         "le-connection-abort-by-local");
         },
         "bluetooth: connecting to the cube failed (org.bluez.Error.Failed: le-connection-abort-by-local)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BluezMock mock(c.with_bluez);
        c.set_up(mock);
        LinkHarness h(bluez_at(mock));
        h.start();
        ASSERT_TRUE(h.commands.send(LinkCommand::Connect));
        // The check for an empty list comes first because back() on an empty vector is undefined.
        const auto failed = [&] { return !h.statuses().empty() && h.statuses().back().tag == LinkStatus::Failed; };
        ASSERT_TRUE(h.run_until([&] { return h.clock->waiting() || failed(); }));
        // A link that has failed already has no scan window left to end. Just a link that is still
        // waiting needs the jump to reach its Connect call.
        if (!failed()) h.clock->jump(3s);
        ASSERT_TRUE(h.run_until(failed));
        // Scanning is reported even when listing the devices, the first step, is what fails.
        EXPECT_EQ(h.statuses().front(), LinkStatus::scanning());
        EXPECT_EQ(h.statuses().back().text, c.text);
    }
}

}  // namespace
}  // namespace tarvolen
