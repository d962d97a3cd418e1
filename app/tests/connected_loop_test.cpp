// The connected link on the fake central: requests, polls, notifications, commands and the
// clean-up.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/tests/link_harness.hpp"
#include "smartcube/tests/gen4_messages.hpp"

namespace tarvolen {
namespace {

using testing::FakePeripheral;
using testing::gan_cube;
using testing::LinkHarness;
using namespace std::chrono_literals;

const std::string name = "GANi3-Test";

// A 20-byte battery report. Byte 2 is the level, which comes out as CubeEvent::Battery with the
// same number.
std::vector<std::uint8_t> battery_message(std::uint8_t level) {
    std::vector<std::uint8_t> m(20, 0);
    m[0] = 0xEF;
    m[1] = 0x01;
    m[2] = level;
    return m;
}

// The cube's own notice that it is ending the link, reported as CubeEvent::Disconnecting.
std::vector<std::uint8_t> disconnecting_message() {
    std::vector<std::uint8_t> m(20, 0);
    m[0] = 0xEA;
    return m;
}

// A harness with one cube, connected.
struct Connected : ::testing::Test {
    // The cube has to be visible before Connect is sent. The 3 s let the scan run out, and the
    // link comes up right at their end, so the times in the tests count from the moment of
    // connecting.
    void SetUp() override {
        h.adapter->seen = {cube};
        h.start();
        h.send(LinkCommand::Connect);
        h.advance(3s);
        // A fatal failure here keeps the test body from running on a link that never came up.
        ASSERT_EQ(h.statuses().back(), LinkStatus::connected(name));
    }
    // The commands written to the cube so far, oldest first; the first three come from connecting.
    std::vector<CubeCommand> requests() const { return LinkHarness::written(*cube); }
    std::size_t count(CubeRequest r) const {
        const auto all = requests();
        return std::count(all.begin(), all.end(), LinkHarness::plain(r));
    }
    std::size_t calls(const char* op) const {
        return std::count(cube->calls.begin(), cube->calls.end(), op);
    }

    LinkHarness h;
    std::shared_ptr<FakePeripheral> cube = gan_cube(name);
};

TEST_F(Connected, OpensWithHardwareStateAndBatteryRequests) {
    EXPECT_EQ(requests(), (std::vector{LinkHarness::plain(CubeRequest::RequestHardware),
                                       LinkHarness::plain(CubeRequest::RequestState),
                                       LinkHarness::plain(CubeRequest::RequestBattery)}));
    // The link watch ticks at once.
    EXPECT_EQ(calls("is_connected"), 2u);  // once at set-up, once by the watch
}

// Requests go out at 0, 2, 4 and 6 s, which makes four. The first report, at 6.5 s, restarts the
// timer with a period of 60 s, so the fifth is due at 66.5 s and not a minute after the last
// request.
TEST_F(Connected, BatteryIsAskedEveryTwoSecondsUntilTheFirstReport) {
    h.advance(1999ms);
    EXPECT_EQ(count(CubeRequest::RequestBattery), 1u);
    h.advance(1ms);
    EXPECT_EQ(count(CubeRequest::RequestBattery), 2u);
    h.advance(4s);
    EXPECT_EQ(count(CubeRequest::RequestBattery), 4u);

    h.advance(500ms);  // 6.5 s in
    LinkHarness::notify(*cube, battery_message(80));
    h.settle();
    ASSERT_EQ(h.cube_events(), std::vector<CubeEvent>{CubeEvent::Battery{80}});
    h.advance(59999ms);
    EXPECT_EQ(count(CubeRequest::RequestBattery), 4u);
    h.advance(1ms);
    EXPECT_EQ(count(CubeRequest::RequestBattery), 5u);
    // A second report does not move the timer again.
    LinkHarness::notify(*cube, battery_message(79));
    h.advance(60s);
    EXPECT_EQ(count(CubeRequest::RequestBattery), 6u);
}

TEST_F(Connected, MissedTicksAreAllDelivered) {
    // A clock jump of 10 s: five battery ticks and ten watch ticks come one after another.
    const auto watched = calls("is_connected");
    // The request from set-up plus five missed ticks makes six.
    h.clock->jump(10s);
    EXPECT_EQ(count(CubeRequest::RequestBattery), 6u);
    EXPECT_EQ(calls("is_connected"), watched + 10);
}

TEST_F(Connected, LinkWatchEndsALostLink) {
    // Only the flag changes and the stream stays open, so the loss is noticed at the next
    // one-second check and not before.
    cube->connected = false;
    h.advance(999ms);
    EXPECT_EQ(h.statuses().back(), LinkStatus::connected(name));
    h.advance(1ms);
    EXPECT_EQ(h.statuses().back(), LinkStatus::failed(name + " disconnected"));
    EXPECT_EQ(calls("disconnect"), 0u);  // the clean-up found it disconnected
}

TEST_F(Connected, StreamEndWithRefusedDisconnectJoinsBothMessages) {
    // Set before the stream ends, because the clean-up runs within the same settle(). Its refusal
    // is added after the first reason, not put in its place.
    cube->fail("disconnect", "in progress");
    cube->end_stream();
    h.settle();
    EXPECT_EQ(h.statuses().back(),
              LinkStatus::failed(name +
                                 " stopped sending; disconnecting failed: bluetooth: in progress"));
}

TEST_F(Connected, WatchCheckFailureAndCleanUpCheckFailure) {
    // The failure stays in force, so it hits the watch first and then the clean-up's own check,
    // and the status names both.
    cube->fail("is_connected", "no reply");
    h.advance(1s);
    EXPECT_EQ(
        h.statuses().back(),
        LinkStatus::failed("bluetooth: no reply; checking the link failed: bluetooth: no reply"));
}

TEST_F(Connected, RequestWriteFailureFailsTheLink) {
    cube->fail("write", "write refused");
    // The first write after set-up is the battery request at 2 s. The cube is still connected when
    // that write fails, so the clean-up has to disconnect it.
    h.advance(2s);  // the battery tick
    EXPECT_EQ(h.statuses().back(), LinkStatus::failed("bluetooth: write refused"));
    EXPECT_EQ(calls("disconnect"), 1u);
    EXPECT_FALSE(cube->connected);
}

TEST_F(Connected, TurnsArriveAsCubeEvents) {
    h.advance(250ms);
    // Sent on the command characteristic and not the state one, so it adds nothing to the two
    // events expected below.
    cube->notify(gen4_command_characteristic(), std::vector<std::uint8_t>(20, 0x55));  // dropped
    LinkHarness::notify(*cube, testing::state_message(6));
    // Serial 7 follows directly on the 6 of the state message, so there is no gap and the turn is
    // passed on at once.
    LinkHarness::notify(*cube, testing::move_message(7, Face::U, 1));
    h.settle();
    const auto events = h.cube_events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events[0].is<CubeEvent::StateReport>());
    const auto* turn = events[1].get_if<CubeEvent::Turn>();
    ASSERT_NE(turn, nullptr);
    EXPECT_EQ(turn->face, Face::U);
    EXPECT_EQ(turn->direction, 1);
    EXPECT_EQ(turn->serial, 7);
    // The arrival time is that of the harness clock, which has not moved since the notification.
    EXPECT_EQ(turn->arrival, h.clock->now());
}

TEST_F(Connected, UndecryptableNotificationIsLoggedAndTheLinkStaysUp) {
    ::testing::internal::CaptureStderr();
    // Handed to the fake cube directly, not through LinkHarness::notify, and shorter than the 16
    // bytes a message needs.
    cube->notify(gen4_state_characteristic(), std::vector<std::uint8_t>(10, 0));
    h.settle();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "tarvolen: " + name + ": GAN messages are at least 16 bytes long, got 10\n");
    EXPECT_TRUE(h.cube_events().empty());
    LinkHarness::notify(*cube, testing::state_message(0));
    LinkHarness::notify(*cube, testing::move_message(1));
    // Long enough for watch and battery ticks to run, which shows that the link is still working
    // after the bad message.
    h.advance(5s);
    EXPECT_EQ(h.cube_events().size(), 2u);
    EXPECT_EQ(h.statuses().back(), LinkStatus::connected(name));
}

TEST_F(Connected, UndecodableNotificationIsLogged) {
    // Sent before the capture starts; it accounts for the single event counted at the end.
    LinkHarness::notify(*cube, testing::state_message(0));
    h.settle();
    ::testing::internal::CaptureStderr();
    LinkHarness::notify(*cube, testing::moves_message({{.serial = 1, .code = 0x03}}));
    h.settle();
    const std::string log = ::testing::internal::GetCapturedStderr();
    // rfind with position 0 tests for a prefix, so the decoder's own wording is left open.
    EXPECT_EQ(log.rfind("tarvolen: " + name + ": ", 0), 0u) << log;
    EXPECT_EQ(h.cube_events().size(), 1u);
    EXPECT_EQ(h.statuses().back(), LinkStatus::connected(name));
}

TEST_F(Connected, DecoderRepliesAreWritten) {
    LinkHarness::notify(*cube, testing::state_message(10));
    // After serial 10 this skips 11 and 12. The decoder answers with a history request, and the
    // turn is not passed on, so the state report remains the only event.
    LinkHarness::notify(*cube, testing::move_message(13, Face::F));
    h.settle();
    EXPECT_EQ(requests().back(), history_request(13, 4));
    ASSERT_EQ(h.cube_events().size(), 1u);
    EXPECT_TRUE(h.cube_events()[0].is<CubeEvent::StateReport>());
}

TEST_F(Connected, RefusedReplyWriteFailsTheLinkAndDropsTheEvents) {
    LinkHarness::notify(*cube, testing::state_message(10));
    h.settle();
    cube->fail("write", "gatt error");
    LinkHarness::notify(*cube, testing::move_message(13, Face::F));
    // Serial 11 would follow 10 without a gap and give an event. The refused write for 13 has
    // already ended the link, so the count stays at one.
    LinkHarness::notify(*cube, testing::move_message(11, Face::F));
    h.settle();
    EXPECT_EQ(h.cube_events().size(), 1u);
    EXPECT_EQ(h.statuses().back(), LinkStatus::failed("bluetooth: gatt error"));
}

TEST_F(Connected, ResetSendsResetSolvedThenRequestState) {
    h.send(LinkCommand::ResetCubeState);
    auto all = requests();
    // Three requests from connecting plus the two of the reset. The clock has not moved, so no
    // battery tick adds a sixth.
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[3], LinkHarness::plain(CubeRequest::ResetSolved));
    EXPECT_EQ(all[4], LinkHarness::plain(CubeRequest::RequestState));
    h.send(LinkCommand::Connect);  // ignored while connected
    EXPECT_EQ(h.statuses().back(), LinkStatus::connected(name));
}

// A disconnect on command goes straight to the cube, so unlike the failure paths it makes no
// is_connected call first.
TEST_F(Connected, DisconnectEndsIdleWithoutACleanUpCheck) {
    const auto checks = calls("is_connected");
    h.send(LinkCommand::Disconnect);
    EXPECT_EQ(h.statuses().back(), LinkStatus::idle());
    EXPECT_FALSE(cube->connected);
    EXPECT_EQ(calls("is_connected"), checks);
    EXPECT_EQ(calls("disconnect"), 1u);
    // The next Connect starts afresh.
    h.send(LinkCommand::Connect);
    EXPECT_EQ(h.statuses().back(), LinkStatus::scanning());
}

TEST_F(Connected, RefusedDisconnectFailsThroughTheCleanUp) {
    cube->fail("disconnect", "busy");
    h.send(LinkCommand::Disconnect);
    // The same reason stands twice because the cube is asked twice: once by the command and, after
    // that fails, again by the clean-up.
    EXPECT_EQ(h.statuses().back(),
              LinkStatus::failed("bluetooth: busy; disconnecting failed: bluetooth: busy"));
}

TEST_F(Connected, CubeDisconnectingEndsIdleAndDropsTheRest) {
    auto batch = disconnecting_message();
    LinkHarness::notify(*cube, batch);
    // Comes after the cube's notice and is dropped, though both arrive before the task runs.
    LinkHarness::notify(*cube, testing::move_message(1));
    h.settle();
    EXPECT_EQ(h.cube_events(), std::vector<CubeEvent>{CubeEvent::Disconnecting{}});
    EXPECT_EQ(h.statuses().back(), LinkStatus::idle());
    EXPECT_EQ(calls("disconnect"), 0u);
}

TEST_F(Connected, AppGoneCleansUpAndSendsNothing) {
    const auto before = h.received.size();
    // The task learns that the app is gone when it next tries to send an event, so the state
    // message below is needed to bring that about.
    h.drop_events();
    LinkHarness::notify(*cube, testing::state_message(0));
    h.settle();
    EXPECT_TRUE(h.finished);
    EXPECT_EQ(h.received.size(), before);
    EXPECT_EQ(calls("disconnect"), 1u);
    EXPECT_FALSE(cube->connected);
}

TEST_F(Connected, EndedEventLoopCountsAsAppGone) {
    // The other way for the app to be gone: the receiving end still exists, but its loop has
    // ended. The clean-up is the same.
    h.app_ended = true;
    LinkHarness::notify(*cube, testing::state_message(0));
    h.settle();
    EXPECT_TRUE(h.finished);
    EXPECT_EQ(calls("disconnect"), 1u);
}

TEST_F(Connected, ClosedCommandChannelCleansUpAndSendsNothing) {
    const auto before = h.received.size();
    // Closing the channel is enough to end the task; no notification has to arrive first.
    h.commands.reset();
    h.settle();
    EXPECT_TRUE(h.finished);
    EXPECT_EQ(h.received.size(), before);
    EXPECT_EQ(calls("disconnect"), 1u);
}

// Without a link both commands are used up with no status sent and the task keeps waiting; only
// closing the channel ends it.
TEST(ConnectionTask, CommandsWithoutALinkDoNothing) {
    LinkHarness h;
    h.start();
    h.send(LinkCommand::Disconnect);
    h.send(LinkCommand::ResetCubeState);
    h.advance(10s);
    EXPECT_TRUE(h.received.empty());
    EXPECT_FALSE(h.finished);
    h.commands.reset();
    h.settle();
    EXPECT_TRUE(h.finished);
}

TEST(ConnectionTask, DisconnectQueuedDuringTheScanIsCarriedOutAfterConnecting) {
    LinkHarness h;
    auto cube = gan_cube(name);
    h.adapter->seen = {cube};
    h.start();
    h.send(LinkCommand::Connect);
    // Sent while the scan runs, so it waits in the queue. The link still comes up, writes its
    // three opening requests and reports connected before the disconnect is carried out.
    h.send(LinkCommand::Disconnect);
    h.advance(3s);
    EXPECT_EQ(h.statuses(), (std::vector{LinkStatus::scanning(), LinkStatus::connecting(name),
                                         LinkStatus::connected(name), LinkStatus::idle()}));
    EXPECT_EQ(LinkHarness::written(*cube).size(), 3u);
    EXPECT_FALSE(cube->connected);
}

TEST(ConnectionTask, AppGoneAtTheFirstStatusStopsQuietly) {
    LinkHarness h;
    // Set before the task starts, so the very first send finds the app gone and the task ends
    // without waiting for the scan.
    h.app_ended = true;
    h.start();
    h.send(LinkCommand::Connect);
    EXPECT_TRUE(h.finished);
    EXPECT_EQ(h.statuses(), std::vector{LinkStatus::scanning()});  // sent, then found gone
}

}  // namespace
}  // namespace tarvolen
