// Pending events: the list handed over per turn, the key chord's time-out, click counting.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <utility>
#include <vector>

#include "vorla-ui/style.hpp"
#include "vorla-ui/tests/test_values.hpp"
#include "vorla-ui/ui/custom.hpp"
#include "vorla-ui/ui/input_event.hpp"
#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/pending_events.hpp"
#include "vorla-ui/ui/side_table.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/ui_internal.hpp"

namespace vorla {

namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::ctrl_k;
using testing::t0;

// The first field stays 0 and the last empty, so two of these are equal when widget and count
// agree.
UiEvent click(WidgetId widget, std::uint32_t count) {
    return UiEvent::Click{0, count, widget, {}};
}

// One comparison per alternative, folded into a constant, so an event inserted or moved out of its
// place stops the build. Alternative 22 has kind 22, alternative 23 has kind 24 and the last, 29,
// has kind 30.
template <std::size_t... I>
constexpr bool kinds_follow_the_numbering(std::index_sequence<I...>) {
    // Kind 23 has no event: the alternatives from the 24th on are one further.
    return ((std::variant_alternative_t<I, UiEvent::Payload>::kind == (I < 23 ? I : I + 1)) &&
            ...);
}
static_assert(kinds_follow_the_numbering(
    std::make_index_sequence<std::variant_size_v<UiEvent::Payload>>()));
// The check above runs over whatever the variant holds, so an event added at the end with the next
// kind would pass it; the fixed count catches that.
static_assert(std::variant_size_v<UiEvent::Payload> == 30);

TEST(PendingEvents, PollingNothingOnlyClearsEventsWaiting) {
    Ui ui{Fonts()};
    // The poll takes away the waiting mark alone: it neither asks for a frame nor drops the layout
    // and painting already requested.
    ui.frame_flags() = FrameFlags{false, true, true, true};
    EXPECT_THAT(ui.poll_wakeup(), IsEmpty());
    const FrameFlags after = ui.frame_flags();
    EXPECT_FALSE(after.events_waiting);
    EXPECT_FALSE(after.needs_frame);
    EXPECT_TRUE(after.needs_layout);
    EXPECT_TRUE(after.keep_painting);
}

TEST(PendingEvents, EventsArriveInRaisingOrderUnmergedAndOnce) {
    Ui ui{Fonts()};
    const WidgetId w{1, 1};
    ui.push_pending_event(click(w, 1));
    ui.push_pending_event(click(w, 1));
    ui.push_pending_event(UiEvent::WidgetText{w, "typed"});
    // A widget named in an event may be gone: the list does not look.
    ui.push_pending_event(UiEvent::DismissPopup{WidgetId{9, 40}});
    EXPECT_THAT(ui.poll_wakeup(),
                ElementsAre(click(w, 1), click(w, 1), UiEvent(UiEvent::WidgetText{w, "typed"}),
                            UiEvent(UiEvent::DismissPopup{WidgetId{9, 40}})));
    EXPECT_THAT(ui.poll_wakeup(), IsEmpty());
}

TEST(PendingEvents, AChordExpiresAtTheFirstPollAtOrAfterItsDeadline) {
    Ui ui{Fonts()};
    ui.set_frame_instant(t0);
    ui.start_chord(ctrl_k);
    const Instant deadline = t0 + milliseconds(1500);
    EXPECT_THAT(UiInternal::pending_events(ui).wakeups.list(), ElementsAre(deadline));
    ASSERT_TRUE(UiInternal::pending_events(ui).chord);
    EXPECT_EQ(UiInternal::pending_events(ui).chord->deadline, deadline);

    // start_chord has already queued a ChordPending with the key. One nanosecond short of 1,500 ms
    // the poll hands over that event and keeps the chord.
    ui.set_frame_instant(deadline - nanoseconds(1));
    // Clears what starting the chord may have set, so that the flags seen below come from the
    // polls.
    ui.frame_flags() = FrameFlags{false, false, false, true};
    EXPECT_THAT(ui.poll_wakeup(), ElementsAre(UiEvent(UiEvent::ChordPending{ctrl_k})));
    EXPECT_FALSE(ui.frame_flags().needs_frame);
    EXPECT_TRUE(UiInternal::pending_events(ui).chord);

    // Queued before the poll at the deadline: the expiry, an empty ChordPending, is added behind
    // events already waiting.
    ui.push_pending_event(click(WidgetId{1, 1}, 1));
    ui.set_frame_instant(deadline);
    EXPECT_THAT(ui.poll_wakeup(),
                ElementsAre(click(WidgetId{1, 1}, 1), UiEvent(UiEvent::ChordPending{})));
    EXPECT_TRUE(ui.frame_flags().needs_frame);
    EXPECT_TRUE(ui.frame_flags().needs_layout);
    EXPECT_FALSE(ui.frame_flags().events_waiting);
    EXPECT_FALSE(UiInternal::pending_events(ui).chord);

    // The chord went with its expiry, so a later poll reports no second one.
    ui.set_frame_instant(deadline + milliseconds(10));
    EXPECT_THAT(ui.poll_wakeup(), IsEmpty());
}

TEST(PendingEvents, AChordBeyondTheClocksRangeNeverExpires) {
    Ui ui{Fonts()};
    // Just 1 ms is left before the clock's last instant, so adding 1,500 ms would overflow. The
    // chord then carries no deadline and schedules no wake-up, and a poll at the very last instant
    // leaves it pending.
    ui.set_frame_instant(Instant::max() - milliseconds(1));
    ui.start_chord(ctrl_k);
    ASSERT_TRUE(UiInternal::pending_events(ui).chord);
    EXPECT_EQ(UiInternal::pending_events(ui).chord->deadline, std::nullopt);
    EXPECT_THAT(UiInternal::pending_events(ui).wakeups.list(), IsEmpty());
    ui.set_frame_instant(Instant::max());
    ui.poll_wakeup();
    EXPECT_TRUE(UiInternal::pending_events(ui).chord);
}

TEST(PendingEvents, CancellingAChord) {
    Ui ui{Fonts()};
    ui.set_frame_instant(t0);
    // With no chord running, cancelling queues no event and leaves the flags as they were.
    ui.frame_flags() = FrameFlags{false, false, false, false};
    ui.cancel_chord();
    EXPECT_THAT(ui.poll_wakeup(), IsEmpty());
    EXPECT_FALSE(ui.frame_flags().needs_frame);
    EXPECT_FALSE(ui.frame_flags().needs_layout);

    ui.start_chord(ctrl_k);
    ui.cancel_chord();
    EXPECT_TRUE(ui.frame_flags().needs_frame);
    EXPECT_TRUE(ui.frame_flags().needs_layout);
    // This lies past the 1.5 s deadline, where a chord left running would add a second empty
    // ChordPending.
    ui.set_frame_instant(t0 + std::chrono::seconds(5));
    // The cancel does not look at the clock, and no expiry follows it.
    EXPECT_THAT(ui.poll_wakeup(), ElementsAre(UiEvent(UiEvent::ChordPending{ctrl_k}),
                                              UiEvent(UiEvent::ChordPending{})));
    EXPECT_THAT(ui.poll_wakeup(), IsEmpty());
}

TEST(PendingEvents, ClicksCountOnTheFrameInstant) {
    const WidgetId a{1, 1};
    const WidgetId b{1, 2};
    struct Case {
        std::vector<std::pair<nanoseconds, WidgetId>> clicks;  // time since the first, widget
        // The count goes on when the same widget is hit less than 400 ms after the previous click:
        // 399,999,999 ns gives 2, 400 ms gives 1. Time runs from the last click, not the first, so
        // 0, 300 and 600 ms count 1, 2, 3. A click on another widget starts afresh, so a, b, a
        // stays at 1.
        std::vector<std::uint32_t> counts;
    };
    const std::vector<Case> cases = {
        {{{milliseconds(0), a}, {milliseconds(300), a}}, {1, 2}},
        {{{milliseconds(0), a}, {milliseconds(500), a}}, {1, 1}},
        {{{milliseconds(0), a}, {nanoseconds(399'999'999), a}}, {1, 2}},
        {{{milliseconds(0), a}, {milliseconds(400), a}}, {1, 1}},
        {{{milliseconds(0), a}, {milliseconds(100), b}, {milliseconds(200), a}}, {1, 1, 1}},
        {{{milliseconds(0), a}, {milliseconds(300), a}, {milliseconds(600), a}}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        Ui ui{Fonts()};
        std::vector<std::uint32_t> counts;
        for (const auto& [after, widget] : c.clicks) {
            ui.set_frame_instant(t0 + after);
            counts.push_back(ui.count_click(widget));
        }
        EXPECT_EQ(counts, c.counts) << "after " << c.clicks.back().first.count() << " ns";
    }
}

TEST(PendingEvents, WakeUpDeadlinesAreListedOnce) {
    Ui ui{Fonts()};
    ui.schedule_wakeup(t0);
    ui.schedule_wakeup(t0 + milliseconds(5));
    ui.schedule_wakeup(t0);
    EXPECT_THAT(UiInternal::pending_events(ui).wakeups.list(), ElementsAre(t0, t0 + milliseconds(5)));
    EXPECT_EQ(UiInternal::pending_events(ui).wakeups.earliest(), t0);
}

// A custom widget reports through the same list, in order with the Ui's own events.
struct Reporter : CustomWidget {
    void paint(Painter&, const Rect&, const PaintContext&) override {}
    bool event(const InputEvent&, EventContext& context) override {
        // The context supplies both the list and the widget's id, so the widget needs to hold
        // neither.
        context.events->push_back(UiEvent::Refresh{context.id});
        return true;
    }
};

TEST(PendingEvents, CustomWidgetsReportThroughTheList) {
    Ui ui{Fonts()};
    const WidgetId root = ui.set_root(Style{});
    const WidgetId custom = ui.custom(root, Style{}, Reporter{});
    // No layout runs in this test, so the widget's rectangle is put in by hand before the event is
    // sent.
    UiInternal::layout_pass_state(ui).rects.entry(custom) = Rect{0, 0, 10, 10};
    ui.push_pending_event(click(root, 1));
    ui.send_custom_event(custom, InputEvent::FocusGained{}, CustomInput::other);
    EXPECT_THAT(ui.poll_wakeup(), ElementsAre(click(root, 1), UiEvent(UiEvent::Refresh{custom})));
}

}  // namespace
}  // namespace vorla
