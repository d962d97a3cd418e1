/*
 * Checks a wheel, a scrolling list from which one entry is picked: its shape, key steps, events,
 * motion and fatal checks. A Wheel value describes the list, while its scroll state lives in a
 * shared WheelCell that outlasts the widgets. WheelWindow joins the two: a rebuild makes the list
 * from the description, events go in through handle, and time moves only when a test sets the
 * frame clock. The expected offsets rest on one rule: a row is 40 logical pixels high, so row r
 * stands under the band at offset 40 * r times the scale.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vorla-ui/base/instant.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/key_action.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_hooks.hpp"
#include "vorla-ui/ui/widget_node.hpp"
#include "vorla-ui/widgets/wheel.hpp"
#include "vorla-ui/widgets/wheel_offset.hpp"

namespace vorla {
namespace {

using ::testing::HasSubstr;
using std::chrono::milliseconds;

constexpr std::uint8_t up = action_value(KeyAction::Up);
constexpr std::uint8_t down = action_value(KeyAction::Down);

// The text of an entry is its own index, so a label or an accessible value tells which item it
// belongs to. enabled gets one flag per item because a build stops on any other length.
Wheel numbered(std::uint64_t count, bool cyclic, std::uint64_t index) {
    Wheel wheel;
    wheel.name = "Number";
    for (std::uint64_t i = 0; i < count; ++i) wheel.items.push_back(std::to_string(i));
    wheel.enabled.assign(count, true);
    wheel.index = index;
    wheel.width = 80.0f;
    wheel.cyclic = cyclic;
    return wheel;
}

// One wheel under a headless window's root, its scroll state in a cell of one, built as an
// owner builds it; the frame clock is the test's.
struct WheelWindow {
    Ui ui{Fonts()};
    std::shared_ptr<WheelCell> cell = std::make_shared<WheelCell>(1);
    Wheel wheel;
    WidgetId list;
    bool shown = true;
    Instant t0 = Instant{} + std::chrono::hours(1);

    explicit WheelWindow(Wheel described, float scale = 1.0f) : wheel(std::move(described)) {
        // Set before the first build, so that it already runs at the test's scale and time.
        ui.set_scale_factor(scale);
        ui.set_frame_instant(t0);
        build();
    }
    // Call again after changing wheel or shown, since the description is read only during a build.
    // With shown false just the root is made, and list keeps its earlier id, which is of no use
    // until a later build brings the list back.
    void build() {
        ui.rebuild([&](Ui& u) {
            const WidgetId root = u.set_root(Style{});
            if (!shown) return;
            // The writer ends with this callback. The cell admits one writer at a time, so one
            // kept alive past its helper would stop the next helper that takes the cell.
            WheelCellWriter scrolls(cell);
            list = Wheel::build(u, root, "wheel", wheel, scrolls[0]);
        });
    }
    // The time counts from t0, not from the previous frame. A failing ASSERT leaves only this
    // helper, and the calling test goes on.
    void frame_at(milliseconds since) {
        ui.set_frame_instant(t0 + since);
        ASSERT_TRUE(ui.layout(400.0f, 400.0f).has_value());
    }
    // The placement ties the description and its list to position 0 in the cell, and that 0 comes
    // back as the first field of the WheelChange. The new index is only returned: nothing here
    // stores it in wheel, so a test that wants it must set wheel.index itself.
    std::optional<WheelChange> handle(const UiEvent& event) {
        WheelCellWriter scrolls(cell);
        const WheelPlacement placement{wheel, list, 0};
        return Wheel::handle_event(ui, std::span(&placement, 1), scrolls, event);
    }
    // The target is named outright, so rows scrolled out of view can be clicked too.
    std::optional<WheelChange> click(WidgetId widget) { return handle(UiEvent::Click{0, 1, widget, {}}); }
    void scroll_to(std::uint64_t index) {
        WheelCellWriter scrolls(cell);
        Wheel::scroll_to(ui, list, wheel, scrolls, 0, index);
    }
    // The list's child: 0 the top spacer, r + 1 row r.
    WidgetId child(std::size_t k) { return ui.children(list).at(k); }
    // In physical pixels: at scale 2, row r is under the band at 80 * r.
    float offset() { return wheel_list_offset(ui, list); }
    const WheelScroll& scroll() { return (*cell)[0]; }
};

TEST(WheelShape, CopiesMakeAnOddNumberOfAtLeastOneHundredRows) {
    struct Case {
        std::uint64_t items;
        std::uint64_t copies;
    };
    // Copies are as many as 100 rows need, made odd and at least three. 12 items need 8.33, so 9;
    // 31 need 4, so 5; 100 would need one but get 3. An odd number leaves a middle copy with
    // equally many on either side. Only the first element names Case, as the list's element type
    // is deduced from it.
    for (const Case& c : {Case{12, 9}, {31, 5}, {7, 15}, {101, 3}, {1, 101}, {100, 3}}) {
        EXPECT_EQ(numbered(c.items, true, 0).copies(), c.copies) << c.items;
        EXPECT_EQ(numbered(c.items, false, 0).row_count(), c.items);
    }
    EXPECT_EQ(numbered(12, true, 0).row_count(), 108u);
}

TEST(WheelShape, FrameBandSpacersAndRowsAtEitherScale) {
    for (const float scale : {1.0f, 2.0f}) {
        WheelWindow window(numbered(12, true, 3), scale);
        window.frame_at(milliseconds(0));
        Ui& ui = window.ui;
        const WidgetId frame = *ui.parent(window.list);
        const WidgetId band = ui.children(frame).at(0);
        EXPECT_EQ(ui.children(frame).at(1), window.list);
        EXPECT_EQ(ui.rect(frame)->height, 200.0f * scale);
        EXPECT_EQ(ui.rect(frame)->width, 80.0f * scale);
        EXPECT_EQ(ui.rect(band)->y - ui.rect(frame)->y, 80.0f * scale);
        EXPECT_EQ(ui.rect(band)->height, 40.0f * scale);
        // 108 rows and a spacer at each end. The spacers are as high as the band's distance from
        // the frame's top, 80, which lets the first row stand under the band at offset 0.
        ASSERT_EQ(ui.children(window.list).size(), 110u);
        EXPECT_EQ(ui.rect(window.child(0))->height, 80.0f * scale);
        EXPECT_EQ(ui.rect(window.child(1))->height, 40.0f * scale);
        EXPECT_EQ(ui.rect(window.child(109))->height, 80.0f * scale);
        // Row 15 lies in the second copy and shows item 15 % 12 = 3.
        EXPECT_EQ(ui.text(ui.children(window.child(1 + 15)).at(0)), "3");

        // The first build puts row index + 48, the middle copy's, under the band.
        EXPECT_EQ(window.offset(), 40.0f * scale * (3 + 48)) << scale;
        // The state keeps the item, 3, and not row 51 at which the list stands.
        EXPECT_EQ(window.scroll(), (WheelScroll{true, 3, 0, 12, std::nullopt}));
        const Rect row = *ui.rect(window.child(1 + 3 + 48));
        EXPECT_EQ(row.y, ui.rect(band)->y) << scale;
    }
}

TEST(WheelShape, TheCurrentItemIsBoldInEveryCopy) {
    WheelWindow window(numbered(12, true, 2));
    // Rows 2, 14 and 50 are copies of item 2; row 51 is item 3 and stays at the normal weight.
    for (const std::size_t row : {2u, 14u, 50u, 51u}) {
        const WidgetId label = window.ui.children(window.child(row + 1)).at(0);
        EXPECT_EQ(window.ui.node(label).build.given_style.font_weight, row % 12 == 2 ? 700 : 400) << row;
    }
}

TEST(WheelShape, TheListIsASpinButtonOverTheEntries) {
    struct Case {
        std::uint64_t count;
        std::uint64_t index;
    };
    // With a single item the range shrinks to 0..0, yet both actions are still offered.
    for (const Case& c : {Case{12, 4}, Case{1, 0}}) {
        WheelWindow window(numbered(c.count, false, c.index));
        const AccessNode& node = *window.ui.node(window.list).build.given_style.access_override;
        EXPECT_EQ(node.role, AccessRole::spin_button);
        EXPECT_EQ(*node.text(AccessProp::label), "Number");
        EXPECT_EQ(*node.text(AccessProp::value), std::to_string(c.index));
        EXPECT_EQ(node.number(AccessProp::numeric_value), double(c.index));
        EXPECT_EQ(node.number(AccessProp::min_value), 0.0);
        EXPECT_EQ(node.number(AccessProp::max_value), double(c.count - 1));
        EXPECT_TRUE(node.offers(AccessAction::decrement) && node.offers(AccessAction::increment));
    }
}

TEST(WheelKeys, StepWrapsOnCyclicWheelsAndClampsOnOthers) {
    struct Case {
        bool cyclic;
        std::uint64_t index;
        KeyAction key;
        std::optional<std::uint64_t> answer;
    };
    // Up raises the index and Down lowers it; the page keys move by five. From 10, PageUp gives
    // 15, which wraps to 3, and from 9 without wrapping 14 is cut to 11. A step that is stopped at
    // an end still answers with the index, while a key the wheel does not use answers nothing.
    for (const Case& c : {Case{false, 0, KeyAction::Down, 0},
                          {false, 9, KeyAction::PageUp, 11},
                          {false, 4, KeyAction::End, 11},
                          {false, 4, KeyAction::Home, 0},
                          {false, 2, KeyAction::PageDown, 0},
                          {false, 4, KeyAction::Up, 5},
                          {true, 0, KeyAction::Down, 11},
                          {true, 2, KeyAction::PageDown, 9},
                          {true, 10, KeyAction::PageUp, 3},
                          {true, 11, KeyAction::Up, 0},
                          {true, 3, KeyAction::Left, std::nullopt},
                          {false, 3, KeyAction::Enter, std::nullopt}}) {
        EXPECT_EQ(Wheel::step_by_key(numbered(12, c.cyclic, c.index), action_value(c.key)), c.answer)
            << c.cyclic << " " << c.index << " " << int(action_value(c.key));
    }
}

TEST(WheelInput, KeysAndScreenReaderActionsAnswerWithoutScrolling) {
    WheelWindow window(numbered(12, false, 11));
    const float before = window.offset();
    EXPECT_EQ(window.handle(UiEvent::KeyAction{down, window.list, {}}), (WheelChange{0, 10}));
    // Increment at the last item answers the same index.
    EXPECT_EQ(window.handle(UiEvent::AccessAction{7, window.list}), (WheelChange{0, 11}));
    // Again 10 and not 9: wheel.index is still 11, and each event counts from there, not from the
    // previous answer.
    EXPECT_EQ(window.handle(UiEvent::AccessAction{6, window.list}), (WheelChange{0, 10}));
    EXPECT_EQ(window.handle(UiEvent::AccessAction{4, window.list}), std::nullopt);
    EXPECT_EQ(window.handle(UiEvent::KeyAction{up, *window.ui.root(), {}}), std::nullopt);
    EXPECT_EQ(window.offset(), before);
    EXPECT_EQ(window.scroll().index, 11u);
}

TEST(WheelInput, ClicksOnEnabledRowsAnswerTheirItemAndScroll) {
    Wheel wheel = numbered(12, true, 0);
    wheel.enabled[7] = false;
    WheelWindow window(std::move(wheel));
    // Row 48 + 5 and its label, both in the middle copy.
    const WidgetId row = window.child(1 + 48 + 5);
    // A click on the label counts for the row around it.
    EXPECT_EQ(window.click(window.ui.children(row).at(0)), (WheelChange{0, 5}));
    EXPECT_EQ(window.scroll().index, 5u);
    EXPECT_EQ(window.click(window.child(1 + 12 + 2)), (WheelChange{0, 2}));

    const float before = window.offset();
    const WheelScroll scroll = window.scroll();
    // The two spacers, the list itself, the disabled item 7 and a widget outside the wheel.
    for (const WidgetId nothing : {window.child(0), window.child(109), window.list,
                                   window.child(1 + 48 + 7), *window.ui.root()}) {
        EXPECT_EQ(window.click(nothing), std::nullopt);
    }
    EXPECT_EQ(window.offset(), before);
    EXPECT_EQ(window.scroll(), scroll);
}

TEST(WheelMotion, AnimatesToTheTargetAndFinishesOnTheFrameClock) {
    WheelWindow window(numbered(31, false, 0));
    window.frame_at(milliseconds(0));
    window.scroll_to(3);
    // Row 3 at 40 pixels a row. The offset itself moves only with a later frame.
    EXPECT_EQ(window.scroll().pending, 120.0f);
    EXPECT_EQ(window.offset(), 0.0f);

    // A build with a new origin while the target is pending does not reposition.
    window.wheel.index = 3;
    window.wheel.origin = 9;
    window.build();
    window.frame_at(milliseconds(100));
    // At half time the curve has covered 1 - 0.5 * 0.5 * 0.5 = 0.875 of the way, about 105 pixels.
    EXPECT_GT(window.offset(), 60.0f);  // cubic out: most of the way at half time
    EXPECT_LT(window.offset(), 120.0f);
    EXPECT_EQ(window.scroll().pending, 120.0f);

    window.frame_at(milliseconds(250));
    EXPECT_EQ(window.offset(), 120.0f);
    EXPECT_EQ(window.scroll().pending, std::nullopt);
    // A finished motion must also give up its hook, not just reach its target.
    EXPECT_FALSE(UiInternal::hooks(window.ui).any_running());
}

TEST(WheelMotion, ACyclicWheelTakesTheNearestCopyThenRecentres) {
    WheelWindow window(numbered(12, true, 0));
    window.frame_at(milliseconds(0));
    ASSERT_EQ(window.offset(), 40.0f * 48);
    // From row 48, item 11 is at row 47 in the copy before and at row 59 in the middle copy, so
    // the shorter way is up. Once there, the list jumps to row 59, which shows the same item, and
    // has room on both sides again.
    window.scroll_to(11);
    // Item 11 one row above, not eleven rows below.
    EXPECT_EQ(window.scroll().pending, 40.0f * 47);
    window.frame_at(milliseconds(250));
    EXPECT_EQ(window.offset(), 40.0f * (11 + 48));
    EXPECT_EQ(window.scroll().pending, std::nullopt);
}

TEST(WheelMotion, MovesAtOnceWhenCloseOrWhenMotionIsReduced) {
    WheelWindow near(numbered(12, false, 1));
    // Only 0.3 pixels from row 1, too near to be worth a motion, so no target is left pending.
    place_wheel_list(near.ui, near.list, 40.3f);
    near.scroll_to(1);
    EXPECT_EQ(near.offset(), 40.0f);
    EXPECT_EQ(near.scroll().pending, std::nullopt);

    WheelWindow reduced(numbered(12, true, 0));
    reduced.ui.set_reduce_motion(true);
    reduced.scroll_to(4);
    EXPECT_EQ(reduced.offset(), 40.0f * (4 + 48));
    EXPECT_EQ(reduced.scroll().pending, std::nullopt);
}

TEST(WheelMotion, BuildsRepositionOnlyForAnotherIndexOriginOrCount) {
    WheelWindow window(numbered(12, false, 2));
    // A build with the same index, origin and count must leave this offset alone, or each rebuild
    // would undo the user's scrolling.
    place_wheel_list(window.ui, window.list, 10.0f);  // scrolled freely
    window.build();
    EXPECT_EQ(window.offset(), 10.0f);
    window.wheel.origin = 7;
    window.build();
    EXPECT_EQ(window.offset(), 80.0f);
    window.wheel.items.push_back("12");
    // Grows along with items to keep one flag per item; the changed count alone then brings the
    // list back to row 2.
    window.wheel.enabled.push_back(true);
    place_wheel_list(window.ui, window.list, 10.0f);
    window.build();
    EXPECT_EQ(window.offset(), 80.0f);
}

TEST(WheelMotion, ARemovedListLeavesNoPendingTarget) {
    WheelWindow window(numbered(12, false, 0));
    window.scroll_to(6);
    ASSERT_TRUE(window.scroll().pending);
    window.shown = false;
    // The cell outlives the list, so its target has to be cleared here. Left pending, it would
    // keep the next build from placing the list at item 2.
    window.build();
    EXPECT_EQ(window.scroll().pending, std::nullopt);
    window.shown = true;
    window.wheel.index = 2;
    window.build();
    EXPECT_EQ(window.offset(), 80.0f);
}

TEST(WheelInvariants, OwnerMistakesStop) {
    struct Case {
        std::function<void()> call;
        const char* message;
    };
    auto build = [](Wheel wheel) {
        Ui ui{Fonts()};
        WheelScroll scroll;
        ui.rebuild([&](Ui& u) { Wheel::build(u, u.set_root(Style{}), "w", wheel, scroll); });
    };
    for (const Case& c : {
             Case{[&] { build(numbered(12, false, 12)); },
                  "Wheel: the current index is below the number of items (index 12, 12 items)"},
             {[&] {
                  Wheel wheel = numbered(12, false, 0);
                  wheel.enabled.pop_back();
                  build(wheel);
              },
              "Wheel: enabled holds one flag per item (11 flags, 12 items)"},
             {[] { Wheel::step_by_key(Wheel{}, up); }, "Wheel: a wheel holds at least one item"},
             {[] {
                  WheelCellWriter scrolls(std::make_shared<WheelCell>(3));
                  static_cast<void>(scrolls[3]);
              },
              "Wheel: a placement's scroll position lies within the owner's scroll states "
              "(position 3, 3 states)"},
             {[] {
                  auto cell = std::make_shared<WheelCell>(1);
                  WheelCellWriter first(cell);
                  WheelCellWriter second(cell);
              },
              "WheelCell: the wheel cell is taken for writing once at a time"},
         }) {
        // The call runs in a child process, so a stop does not end the loop. HasSubstr matches the
        // text literally, where a bare string would be read as a regular expression and its
        // parentheses as a group.
        EXPECT_DEATH(c.call(), HasSubstr(c.message)) << c.message;
    }
}

}  // namespace
}  // namespace vorla
