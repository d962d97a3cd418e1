// Discovery and link set-up on the fake central.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/tests/link_harness.hpp"

namespace tarvolen {
namespace {

using testing::FakePeripheral;
using testing::gan_cube;
using testing::LinkHarness;
using namespace std::chrono_literals;

// Runs the connection task on fake Bluetooth objects and checks the statuses it reports, from the
// start of a scan to a connected or failed link. Most tests put peripherals in the adapter's
// `seen` list, send Connect and move the fake clock through the three-second scan window; then
// they compare the received statuses with the calls and writes the fakes recorded. A harness
// serves one run, because `start()` moves the link context into the task, so the table tests build
// a new one for each case. The choice among candidates is also tested directly, without a task.
constexpr const char* no_cube =
    "no smart cube found. Is it switched on (turn a face) and not connected to the phone?";

// The harness registers one adapter in its constructor, so the list is cleared before the start.
// The clock is never advanced here: the failure has to arrive without waiting for the scan window.
TEST(LinkSetUp, NoAdapterFailsAtOnce) {
    LinkHarness h;
    h.central->radios.clear();
    h.start();
    h.send(LinkCommand::Connect);
    EXPECT_EQ(h.statuses(), (std::vector{LinkStatus::scanning(),
                                         LinkStatus::failed("no bluetooth adapter found")}));
}

TEST(LinkSetUp, NoCubeFailsAfterTheScanWindow) {
    LinkHarness h;
    auto phone = std::make_shared<FakePeripheral>();
    phone->props = PeripheralProperties{"11:22:33:44:55:66", "Pixel", -40, {}};
    h.adapter->seen = {std::make_shared<FakePeripheral>(), phone};  // one reports nothing
    h.start();
    h.send(LinkCommand::Connect);
    EXPECT_TRUE(h.adapter->scanning);
    ASSERT_EQ(h.adapter->filters.size(), 1u);
    // The scan filter names no service, so peripherals are not narrowed down by service at this
    // stage; the choice by name comes later.
    EXPECT_TRUE(h.adapter->filters[0].services.empty());
    // The two steps pin the window to exactly 3000 ms: at 2999 ms only the scanning status has
    // arrived, and one more millisecond stops the scan and brings the failure.
    h.advance(2999ms);
    EXPECT_EQ(h.statuses(), std::vector{LinkStatus::scanning()});
    h.advance(1ms);
    EXPECT_FALSE(h.adapter->scanning);
    EXPECT_EQ(h.statuses(), (std::vector{LinkStatus::scanning(), LinkStatus::failed(no_cube)}));
}

// One connection on `cube`, run through the scan window.
std::vector<LinkStatus> connect_once(LinkHarness& h) {
    // Peripherals and planned failures must be in place before this call, since the whole set-up
    // runs inside it. Call it once per harness.
    h.start();
    h.send(LinkCommand::Connect);
    // Three seconds is exactly the scan window, so the task goes on to choose a cube and set up
    // the link before this returns.
    h.advance(3s);
    return h.statuses();
}

TEST(LinkSetUp, FailuresOfTheCubeEndWithTheirTexts) {
    const Uuid gen2 = Generation(Generation::Gen2).service();
    const Uuid a = *Uuid::parse("0000180a-0000-1000-8000-00805f9b34fb");
    const Uuid b = *Uuid::parse("0000180f-0000-1000-8000-00805f9b34fb");
    // `change` spoils one thing on an otherwise working cube, and `message` is the complete text
    // expected in the failed status.
    struct Case {
        const char* what;
        std::function<void(FakePeripheral&)> change;
        std::string message;
    };
    // `gan_cube` lists the command characteristic at index 0 and the state characteristic at index
    // 1, so both `pop_back()` and `characteristics[1]` act on the state one. Moving it to another
    // service must fail just like removing it: a matching UUID alone is not enough.
    const std::vector<Case> cases = {
        {"generation 2",
         [&](FakePeripheral& c) {
             // The Gen2 service is recognised but refused, so its text differs from the one for a
             // device with no GAN service.
             c.gatt = {BleService{gen2, {}}};
         },
         "the GAN Gen2 protocol is not supported yet"},
        {"no GAN service",
         [&](FakePeripheral& c) {
             // The services are given as b, a but expected as a, b (180a before 180f), so the text
             // lists them in sorted order and not as discovered.
             c.gatt = {BleService{b, {}}, BleService{a, {}}};
         },
         "no GAN service found on the device (services: " + a.format() + ", " + b.format() + ")"},
        {"no services at all", [&](FakePeripheral& c) { c.gatt.clear(); },
         "no GAN service found on the device (services: )"},
        {"no state characteristic",
         [&](FakePeripheral& c) { c.gatt[0].characteristics.pop_back(); },
         "characteristic 0000fff6-0000-1000-8000-00805f9b34fb not found on the device"},
        {"state characteristic in another service",
         [&](FakePeripheral& c) { c.gatt[0].characteristics[1].service = a; },
         "characteristic 0000fff6-0000-1000-8000-00805f9b34fb not found on the device"},
        {"connect refused", [&](FakePeripheral& c) { c.fail("connect", "le-connection-abort"); },
         "bluetooth: le-connection-abort"},
        {"discovery refused", [&](FakePeripheral& c) { c.fail("discover_services", "gone"); },
         "bluetooth: gone"},
        {"subscribe refused", [&](FakePeripheral& c) { c.fail("subscribe", "not permitted"); },
         "bluetooth: not permitted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LinkHarness h;
        auto cube = gan_cube();
        c.change(*cube);
        h.adapter->seen = {cube};
        // The connecting status is expected even when connecting is refused, because it is
        // reported once a cube has been chosen and before the outcome of the connection is known.
        EXPECT_EQ(connect_once(h),
                  (std::vector{LinkStatus::scanning(), LinkStatus::connecting("GANi3-Test"),
                               LinkStatus::failed(c.message)}));
        // A failed set-up asks for no disconnect, even after connecting.
        EXPECT_EQ(std::count(cube->calls.begin(), cube->calls.end(), "disconnect"), 0);
        // The opening requests go out only after a complete set-up, so a failure at any of these
        // steps must leave nothing written.
        EXPECT_TRUE(cube->writes.empty());
    }
}

TEST(LinkSetUp, FailuresBeforeChoosingEndWithTheirTexts) {
    struct Case {
        const char* what;
        // Takes the harness as well as the cube, because the central and the adapter can refuse
        // too.
        std::function<void(LinkHarness&, FakePeripheral&)> change;
        std::string message;
    };
    // In the last case the address text is no MAC address and the cube has no manufacturer data,
    // so neither source yields the address that the cipher needs.
    const std::vector<Case> cases = {
        {"adapters refused",
         [](LinkHarness& h, FakePeripheral&) { h.central->fail("adapters", "no bluetoothd"); },
         "bluetooth: no bluetoothd"},
        {"scan refused",
         [](LinkHarness& h, FakePeripheral&) { h.adapter->fail("start_scan", "busy"); },
         "bluetooth: busy"},
        {"stop refused",
         [](LinkHarness& h, FakePeripheral&) { h.adapter->fail("stop_scan", "busy"); },
         "bluetooth: busy"},
        {"listing refused",
         [](LinkHarness& h, FakePeripheral&) { h.adapter->fail("peripherals", "x"); },
         "bluetooth: x"},
        {"properties refused", [](LinkHarness&, FakePeripheral& c) { c.fail("properties", "y"); },
         "bluetooth: y"},
        {"no MAC address",
         [](LinkHarness&, FakePeripheral& c) { c.props->address = "4C1A2B3C-UUID"; },
         "cannot tell the MAC address of GANi3-Test"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LinkHarness h;
        auto cube = gan_cube();
        c.change(h, *cube);
        h.adapter->seen = {cube};
        // No connecting status is expected: these steps, finding the MAC address included, come
        // before the cube's name is announced.
        EXPECT_EQ(connect_once(h),
                  (std::vector{LinkStatus::scanning(), LinkStatus::failed(c.message)}));
    }
}

TEST(LinkSetUp, AdvertisedAddressIsUsedBeforeTheAddressText) {
    LinkHarness h;
    auto cube = gan_cube();
    // With unusable address text, the manufacturer data is the only source left, so reaching
    // connected shows that it was used.
    cube->props->address = "not an address";
    // Company 0x0101: the last six of the first nine bytes, last first, give test_mac.
    cube->props->manufacturer_data = {
        {0x0101, {0x00, 0x00, 0x00, 0x45, 0x23, 0x01, 0xEF, 0xCD, 0xAB}}};
    h.adapter->seen = {cube};
    connect_once(h);
    EXPECT_EQ(h.statuses().back(), LinkStatus::connected("GANi3-Test"));
    // The opening requests are encrypted with the cipher of that address.
    ASSERT_FALSE(cube->writes.empty());
    // `written` decrypts with a cipher made from `test_mac`, so the bytes match the plain request
    // only if the task worked out the same address.
    EXPECT_EQ(LinkHarness::written(*cube)[0], LinkHarness::plain(CubeRequest::RequestHardware));
}

TEST(LinkSetUp, StrongestCubeIsChosen) {
    auto candidate = [](std::string name, std::optional<std::int16_t> signal) {
        // The peripheral pointer is null because the choice depends on the signal alone and must
        // not touch the peripheral.
        return CubeCandidate{std::move(name), "", nullptr, signal, std::nullopt};
    };
    struct Case {
        std::vector<CubeCandidate> candidates;
        std::optional<std::string> chosen;
    };
    // On equal signals the later candidate wins. A missing signal counts as -32768, the lowest
    // 16-bit value: it loses to -90, but against a real -32768 it ties, and the later "b" is
    // chosen.
    const std::vector<Case> cases = {
        {{}, std::nullopt},
        {{candidate("a", -60), candidate("b", -70)}, "a"},
        {{candidate("a", -70), candidate("b", -60)}, "b"},
        {{candidate("a", -60), candidate("b", -60)}, "b"},
        {{candidate("a", -90), candidate("b", std::nullopt)}, "a"},
        {{candidate("a", std::nullopt), candidate("b", std::nullopt)}, "b"},
        {{candidate("a", -32768), candidate("b", std::nullopt)}, "b"},
    };
    for (const Case& c : cases) {
        const auto chosen = strongest_cube(c.candidates);
        // Reduces the result to its name, so that an empty candidate list compares as `nullopt`.
        EXPECT_EQ(chosen ? std::optional(chosen->name) : std::nullopt, c.chosen);
    }
}

TEST(LinkSetUp, OnlySmartCubeNamesAreCandidates) {
    LinkHarness h;
    // At -10 this would beat MG-X at -80, but "Gan" is not "GAN": the name check is case-sensitive
    // and comes before the comparison of signals.
    auto gan_mixed_case = gan_cube("Gan356 i", -10);
    auto mg = gan_cube("MG-X", -80);
    auto aicube = gan_cube("AiCube-2", -90);
    auto nameless = gan_cube("", -5);
    // `gan_cube("")` sets an empty name; the reset makes it absent, as for a device that
    // advertises none. Its -5 is the strongest signal here and still must not win.
    nameless->props->name.reset();
    h.adapter->seen = {gan_mixed_case, mg, nameless, aicube};
    connect_once(h);
    EXPECT_EQ(h.statuses()[1], LinkStatus::connecting("MG-X"));
    EXPECT_EQ(h.statuses()[2], LinkStatus::connected("MG-X"));
}

TEST(LinkSetUp, SetsUpTheLink) {
    LinkHarness h;
    auto cube = gan_cube();
    h.adapter->seen = {cube};
    EXPECT_EQ(connect_once(h),
              (std::vector{LinkStatus::scanning(), LinkStatus::connecting("GANi3-Test"),
                           LinkStatus::connected("GANi3-Test")}));
    EXPECT_TRUE(cube->connected);
    ASSERT_EQ(cube->subscribed.size(), 1u);
    EXPECT_EQ(cube->subscribed[0].uuid, gen4_state_characteristic());
    // The stream is taken before subscribing, so no early notification is missed.
    const auto at = [&](const char* op) {
        // Gives the position of the first such call, or the length of the list if there was none.
        // A missing "notifications" therefore fails the comparison below, and the check on
        // `subscribed` covers a missing "subscribe".
        return std::find(cube->calls.begin(), cube->calls.end(), op) - cube->calls.begin();
    };
    EXPECT_LT(at("notifications"), at("subscribe"));
}

TEST(LinkSetUp, ConnectedPeripheralIsNotConnectedAgain) {
    LinkHarness h;
    auto cube = gan_cube();
    // A peripheral may already be connected when it is found. The set-up then has to skip the
    // connect call and still finish the remaining steps.
    cube->connected = true;
    h.adapter->seen = {cube};
    connect_once(h);
    EXPECT_EQ(h.statuses().back(), LinkStatus::connected("GANi3-Test"));
    EXPECT_EQ(std::count(cube->calls.begin(), cube->calls.end(), "connect"), 0);
}

TEST(LinkSetUp, WriteTypeFollowsTheWriteProperty) {
    // By default `gan_cube` offers both write properties. Offering one at a time leaves a single
    // valid write type per pass, so a fixed choice would fail one of them.
    for (const auto& [properties, type] :
         {std::pair{gatt_property::write, WriteType::WithResponse},
          std::pair{gatt_property::write_without_response, WriteType::WithoutResponse}}) {
        LinkHarness h;
        auto cube = gan_cube("GAN", -50, properties);
        h.adapter->seen = {cube};
        connect_once(h);
        ASSERT_FALSE(cube->writes.empty());
        EXPECT_EQ(cube->writes[0].type, type);
        EXPECT_EQ(cube->writes[0].characteristic.uuid, gen4_command_characteristic());
    }
}

TEST(LinkSetUp, ConnectQueuedDuringAFailedSetUpStartsAgain) {
    LinkHarness h;
    h.central->radios.clear();
    h.start();
    // Uses the channel directly because `h.send` settles after each command. Both commands must be
    // waiting before the task runs, so that the second is still queued while the first set-up
    // fails.
    ASSERT_TRUE(h.commands.send(LinkCommand::Connect));
    ASSERT_TRUE(h.commands.send(LinkCommand::Connect));
    h.settle();
    // Each Connect gives its own scanning and failed pair: a failed set-up neither swallows the
    // queued command nor ends the task.
    EXPECT_EQ(
        h.statuses(),
        (std::vector{LinkStatus::scanning(), LinkStatus::failed("no bluetooth adapter found"),
                     LinkStatus::scanning(), LinkStatus::failed("no bluetooth adapter found")}));
}

}  // namespace
}  // namespace tarvolen
