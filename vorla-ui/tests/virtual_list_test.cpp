/*
 * Checks VirtualList, which builds widgets for just the rows near the view and answers input with
 * list events. ListWindow holds the Ui, the list and the widgets of the latest build, and its
 * helpers build, lay out, scroll and send input. The range depends on the laid-out viewport and
 * the scroll offset, so a test lays out before it expects a range that fits the view. The current
 * row, selection and anchor live in the list itself and outlast rebuilds.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "input_fixture.hpp"
#include "vorla-ui/ui/key_action.hpp"
#include "vorla-ui/ui/scroll_state.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_node.hpp"
#include "vorla-ui/widgets/virtual_list.hpp"

namespace vorla {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::placed;

// A 300 × 240 list viewport in an 800 × 600 window, rows 24 high.
struct ListWindow {
    Ui ui{Fonts()};
    VirtualList list{24.0f};
    ListWidgets widgets;
    std::uint64_t count = 1000;
    std::uint64_t extra = 0;
    // Rows of the latest build in the order they were made; build() clears it first.
    std::vector<std::uint64_t> built;

    explicit ListWindow(float scale = 1.0f) { ui.set_scale_factor(scale); }

    // Replaces the whole widget tree, so `widgets` is assigned anew; input and range checks must
    // use the latest one.
    void build() {
        built.clear();
        ui.rebuild([&](Ui& u) {
            const WidgetId root = u.set_root(placed(0, 0, 800, 600));
            widgets = list.build(u, root, placed(0, 0, 300, 240), count, extra, nullptr,
                                 [&](Ui&, WidgetId, std::uint64_t row) { built.push_back(row); });
        });
    }
    void lay_out() {
        // Layout works in scaled pixels: at scale 2 the window is 1600 × 1200 and a row is 48
        // high.
        const float s = ui.scale_factor();
        (void)ui.layout(800.0f * s, 600.0f * s);
    }
    // Builds, lays out and builds again, as a window's first two frames do.
    void show() {
        // The first build has no viewport size to go by and takes a fixed number of rows; the
        // second uses the size found by the layout.
        build();
        lay_out();
        build();
        lay_out();
    }
    void scroll(float y) {
        // Writes the offset straight into the scroll state, so the jump is immediate and needs no
        // animation to settle. The value is in scaled pixels.
        UiInternal::scroll_state(ui).offsets.entry(widgets.viewport) = Point{0.0f, y};
        ui.mark_frame();
        lay_out();
    }
    float offset() { return UiInternal::scroll_state(ui).offsets.entry(widgets.viewport).y; }

    std::optional<ListEvent> key(KeyAction action) {
        return list.handle_input(ui, widgets, UiEvent::KeyAction{action_value(action), widgets.viewport, {}},
                                 count);
    }
    // The row must be among the built ones, 0 to 13 after show(); for another row `widget` stays
    // default-constructed and the click hits no row.
    std::optional<ListEvent> click(std::uint64_t row, Modifiers held = {}, std::uint32_t times = 1) {
        WidgetId widget;
        for (const ListRow& r : widgets.rows)
            if (r.row == row) widget = r.widget;
        return list.handle_input(ui, widgets, UiEvent::Click{0, times, widget, held}, count);
    }
    std::vector<std::uint64_t> selection() { return list.selected_rows(); }
};

const Modifiers shift{true, false, false, false};
const Modifiers ctrl{false, true, false, false};

ListEvent current(std::uint64_t row) { return {ListEvent::current_row_changed, row}; }
ListEvent activated(std::uint64_t row) { return {ListEvent::row_activated, row}; }
const ListEvent selection_changed{ListEvent::selection_changed, 0};
const ListEvent rebuild_needed{ListEvent::rebuild_needed, 0};

TEST(VirtualListDeathTest, RowHeightMustBePositive) {
    // NaN is the case to watch: it compares false with everything, so a test for height <= 0 would
    // let it through.
    for (float height : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()})
        EXPECT_DEATH(VirtualList{height}, HasSubstr("VirtualList: row height must be positive"))
            << height;
}

TEST(VirtualListRange, BeforeLayoutTheFirst32RowsThenTheViewWithFourRowsOfOverscan) {
    ListWindow w;
    w.count = 100;
    w.build();
    // Nothing is laid out yet, so the height of the view is unknown and 32 rows are taken, or
    // fewer when the list is shorter.
    EXPECT_EQ((std::pair{w.widgets.first, w.widgets.end}), (std::pair<std::uint64_t, std::uint64_t>{0, 32}));
    EXPECT_EQ(w.built.size(), 32u);
    w.count = 5;
    w.build();
    EXPECT_EQ(w.built, (std::vector<std::uint64_t>{0, 1, 2, 3, 4}));

    w.count = 1000;
    w.show();
    // 240 / 24 gives 10 rows in view; four more follow below, and above row 0 there is nothing to
    // add.
    EXPECT_EQ((std::pair{w.widgets.first, w.widgets.end}), (std::pair<std::uint64_t, std::uint64_t>{0, 14}));
    // Offset 480 puts row 20 at the top, so rows 20 to 29 are in view, and four on either side
    // give 16 up to but not including 34.
    w.scroll(480.0f);
    EXPECT_EQ(w.list.visible_range(w.ui, w.widgets.viewport, 1000),
              (std::pair<std::uint64_t, std::uint64_t>{16, 34}));
    // A smaller count cuts the end of the range. When even the start is past the count, both ends
    // become the count and the range is empty, never reversed.
    EXPECT_EQ(w.list.visible_range(w.ui, w.widgets.viewport, 20),
              (std::pair<std::uint64_t, std::uint64_t>{16, 20}));
    EXPECT_EQ(w.list.visible_range(w.ui, w.widgets.viewport, 10),
              (std::pair<std::uint64_t, std::uint64_t>{10, 10}));
    w.build();
    EXPECT_EQ(w.built.front(), 16u);
    EXPECT_EQ(w.built.back(), 33u);
}

TEST(VirtualListRange, ThePitchIsTheRowHeightAtTheScaleFactor) {
    ListWindow w(2.0f);
    w.show();
    EXPECT_EQ(w.list.pitch(w.ui), 48.0f);
    // At scale 2 the viewport is 480 high and the pitch 48, so offset 960 again starts at row 20
    // and the range is the same as at scale 1.
    w.scroll(960.0f);
    EXPECT_EQ(w.list.visible_range(w.ui, w.widgets.viewport, 1000),
              (std::pair<std::uint64_t, std::uint64_t>{16, 34}));
}

TEST(VirtualListRange, ExtraRowsAreBuiltAfterTheRangeAndCountAsBuilt) {
    ListWindow w;
    w.extra = 3;
    w.show();
    EXPECT_EQ(w.built.back(), 16u);
    // The range ends at 14 and the three extra rows move the end to 17, so the last row built is
    // 16.
    EXPECT_EQ(w.widgets.end, 17u);
    EXPECT_EQ(w.widgets.rows.size(), 17u);
}

TEST(VirtualListRange, AScrollWithinTheOverscanNeedsNoRebuild) {
    ListWindow w;
    w.show();
    w.scroll(480.0f);
    w.build();  // rows 16..33 around the rows 20..29 in view
    // The built rows cover 16 × 24 = 384 to 34 × 24 = 816. A view 240 high stays inside them for
    // offsets from 384 to 816 - 240 = 576, both included.
    for (float y : {480.0f, 400.0f, 384.0f, 560.0f, 576.0f}) {
        w.scroll(y);
        EXPECT_EQ(w.list.needs_rebuild(w.ui, w.widgets), std::nullopt) << y;
    }
    // One pixel further shows a part of row 15 or of row 34, neither of which is built.
    for (float y : {383.0f, 577.0f, 0.0f}) {
        w.scroll(y);
        EXPECT_EQ(w.list.needs_rebuild(w.ui, w.widgets), rebuild_needed) << y;
    }
}

TEST(VirtualListBuild, ClaimsTheListKeysAndKeysRowsSoTheySurviveAScroll) {
    ListWindow w;
    w.list.claimed_commands = {action_value(KeyAction::Left)};
    w.list.multi_selection = true;
    w.show();
    const WidgetNode& viewport = w.ui.node(w.widgets.viewport);
    // The order counts here: the list's own keys, then the claimed commands, then SelectAll, which
    // is there because of multi_selection.
    EXPECT_THAT(viewport.reported_keys,
                ElementsAre(action_value(KeyAction::Up), action_value(KeyAction::Down), action_value(KeyAction::PageUp),
                            action_value(KeyAction::PageDown), action_value(KeyAction::Home), action_value(KeyAction::End),
                            action_value(KeyAction::CtrlHome), action_value(KeyAction::CtrlEnd), action_value(KeyAction::Enter),
                            action_value(KeyAction::Left), action_value(KeyAction::SelectAll)));
    EXPECT_TRUE(viewport.build.given_style.scroll_y);
    EXPECT_FALSE(viewport.build.given_style.scroll_x);
    // The viewport's first child is as tall as all 1000 rows together, 1000 × 24, so the scroll
    // range is right though few rows exist as widgets.
    EXPECT_EQ(w.ui.node(w.ui.children(w.widgets.viewport)[0]).build.given_style.layout.size.height,
              StyleLength::px(24000.0f));

    const WidgetId row_10 = w.widgets.rows[10].widget;
    // Offset 48 starts the view at row 2; four rows of overscan would begin at -2 and are cut to
    // 0.
    w.scroll(48.0f);
    w.build();
    EXPECT_EQ(w.widgets.first, 0u);
    // The same row keeps its widget id across rebuilds, so state held under that id still belongs
    // to it.
    EXPECT_EQ(w.widgets.rows[10].widget, row_10);
    EXPECT_EQ(w.ui.rect(row_10)->y, 10 * 24.0f - 48.0f);

    // A set row width lets the viewport scroll sideways as well.
    w.list.row_width = 500.0f;
    w.build();
    EXPECT_TRUE(w.ui.node(w.widgets.viewport).build.given_style.scroll_x);
}

TEST(VirtualListBuild, WithoutKeyboardTheViewportOnlyScrolls) {
    ListWindow w;
    w.list.keyboard = false;
    w.show();
    const WidgetNode& viewport = w.ui.node(w.widgets.viewport);
    // Without the keyboard the viewport takes no focus and reports no keys, but the range of built
    // rows still follows the scroll.
    EXPECT_FALSE(viewport.focusable);
    EXPECT_TRUE(viewport.reported_keys.empty());
    EXPECT_TRUE(viewport.build.given_style.scroll_y);
    EXPECT_EQ(w.built.front(), 0u);
    EXPECT_EQ(w.built.back(), 13u);

    w.scroll(480.0f);
    EXPECT_EQ(w.list.needs_rebuild(w.ui, w.widgets), rebuild_needed);
    w.build();
    EXPECT_EQ(w.built.front(), 16u);
}

TEST(VirtualListScroll, ARowScrollsWhollyIntoViewAndNothingMovesBeforeLayout) {
    ListWindow w;
    w.build();
    w.list.scroll_to_row(w.ui, w.widgets, 500);
    // Without a layout there is no view to scroll within, so the request leaves no offset behind,
    // not even a zero.
    EXPECT_EQ(UiInternal::scroll_state(w.ui).offsets.find(w.widgets.viewport), nullptr);

    w.lay_out();
    w.list.scroll_to_row(w.ui, w.widgets, 20);
    w.ui.settle_animations();  // the scroll is smooth
    // Row 20 ends at 504; less the 240 of the view that is 264, the smallest scroll that shows it
    // whole.
    EXPECT_EQ(w.offset(), 20 * 24 + 24 - 240);  // the row's bottom at the bottom edge
    w.list.scroll_to_row(w.ui, w.widgets, 12);
    w.ui.settle_animations();
    // Row 12 covers 288 to 312, inside the view from 264 to 504.
    EXPECT_EQ(w.offset(), 264.0f);  // already wholly visible
    w.list.scroll_to_row(w.ui, w.widgets, 3);
    w.ui.settle_animations();
    EXPECT_EQ(w.offset(), 72.0f);  // the row's top at the top edge
}

TEST(VirtualListKeys, MoveTheCurrentRowWithinTheRows) {
    struct Case {
        std::optional<std::uint64_t> from;
        KeyAction key;
        std::optional<ListEvent> answer;
    };
    // A page is the 10 rows in view, and moves stop at the first and last row. Without a current
    // row, Down and PageDown begin at row 0 and Up at the last. A key that changes nothing gives
    // no event, but 5000 with Down does, since the clamp alone moves the current row to 999.
    // SelectAll is ignored without multi_selection, and Left was not claimed.
    const Case cases[] = {
        {std::nullopt, KeyAction::Down, current(0)},
        {std::nullopt, KeyAction::Up, current(999)},
        {std::nullopt, KeyAction::End, current(999)},
        {std::nullopt, KeyAction::PageDown, current(0)},
        {std::nullopt, KeyAction::Enter, std::nullopt},
        {0, KeyAction::Up, std::nullopt},
        {3, KeyAction::PageUp, current(0)},
        {3, KeyAction::PageDown, current(13)},
        {995, KeyAction::PageDown, current(999)},
        {20, KeyAction::PageUp, current(10)},
        {5000, KeyAction::Up, current(998)},  // rows were removed: clamped first
        {5000, KeyAction::Down, current(999)},
        {7, KeyAction::CtrlHome, current(0)},
        {7, KeyAction::Enter, activated(7)},
        {7, KeyAction::SelectAll, std::nullopt},
        {7, KeyAction::Left, std::nullopt},
    };
    ListWindow w;
    w.show();
    for (const Case& c : cases) {
        w.list.current_row = c.from;
        EXPECT_EQ(w.key(c.key), c.answer) << static_cast<int>(c.key) << " from "
                                          << c.from.value_or(99999);
    }

    w.list.current_row = 3;
    // Keys count only when they are reported for the viewport, not for a row's widget.
    EXPECT_EQ(w.list.handle_input(w.ui, w.widgets, UiEvent::KeyAction{action_value(KeyAction::Down), w.widgets.rows[0].widget, {}}, 1000),
              std::nullopt);  // not the viewport
    // With no rows there is nothing to move to, so the current row left at 3 is not clamped to a
    // row that does not exist.
    EXPECT_EQ(w.list.handle_input(w.ui, w.widgets, UiEvent::KeyAction{action_value(KeyAction::Down), w.widgets.viewport, {}}, 0),
              std::nullopt);
}

TEST(VirtualListKeys, AKeyMoveScrollsTheRowIntoView) {
    ListWindow w;
    w.show();
    w.list.current_row = 9;
    EXPECT_EQ(w.key(KeyAction::Down), current(10));
    w.ui.settle_animations();  // the scroll is smooth
    // Row 10 covers 240 to 264, so its bottom edge needs an offset of 24.
    EXPECT_EQ(w.offset(), 24.0f);
}

TEST(VirtualListSelection, ClicksExtendAndToggleTheSet) {
    ListWindow w;
    w.list.multi_selection = true;
    w.show();

    // Shift needs an anchor to extend from; without one the click selects row 6 and makes it the
    // anchor.
    EXPECT_EQ(w.click(6, shift), selection_changed);  // no anchor yet: a plain click
    EXPECT_EQ(w.selection(), (std::vector<std::uint64_t>{6}));
    EXPECT_EQ(w.list.anchor, 6u);
    // Ctrl adds a row to the set and moves the anchor to it.
    EXPECT_EQ(w.click(10, ctrl), selection_changed);
    EXPECT_EQ(w.click(12, ctrl), selection_changed);
    EXPECT_EQ(w.list.anchor, 12u);

    w.list.anchor = 3;
    // A range from the anchor replaces the set, so 10 and 12 are gone. The anchor stays at 3, and
    // another Shift click would start from there again.
    EXPECT_EQ(w.click(7, shift), selection_changed);
    EXPECT_EQ(w.selection(), (std::vector<std::uint64_t>{3, 4, 5, 6, 7}));
    EXPECT_EQ(w.list.anchor, 3u);
    // Ctrl on a selected row takes it out, yet that row still becomes the current one.
    EXPECT_EQ(w.click(5, ctrl), selection_changed);
    EXPECT_EQ(w.selection(), (std::vector<std::uint64_t>{3, 4, 6, 7}));
    EXPECT_EQ(w.list.current_row, 5u);
    EXPECT_EQ(w.click(3), selection_changed);
    EXPECT_EQ(w.click(3), std::nullopt);  // the same set: the current row alone reports nothing

    // The second click of a double click activates the row and leaves current row and selection
    // alone; a third counts as a plain click again.
    EXPECT_EQ(w.click(8, {}, 2), activated(8));
    EXPECT_EQ(w.list.current_row, 3u);
    EXPECT_EQ(w.click(8, {}, 3), selection_changed);
    EXPECT_EQ(w.list.current_row, 8u);

    EXPECT_EQ(w.list.handle_input(w.ui, w.widgets, UiEvent::Click{1, 1, w.widgets.rows[2].widget, {}}, 1000),
              std::nullopt);  // not the primary button
    // The row was built while the count was higher. With a count of 2, row 2 no longer exists and
    // the click is dropped.
    EXPECT_EQ(w.list.handle_input(w.ui, w.widgets, UiEvent::Click{0, 1, w.widgets.rows[2].widget, {}}, 2),
              std::nullopt);  // at the row count
}

TEST(VirtualListSelection, ShiftHeldExtendsKeyMovesAndSelectAllKeepsTheCurrentRow) {
    ListWindow w;
    w.list.multi_selection = true;
    w.show();
    EXPECT_EQ(w.click(4), selection_changed);
    // Shift reaches the key moves through the Ui's own input state; key() passes none.
    w.ui.handle_event(InputEvent::Modifiers{shift});
    // Each move extends from the anchor 4 to the new current row, 5 and then 6, and reports the
    // changed selection instead of the changed row.
    EXPECT_EQ(w.key(KeyAction::Down), selection_changed);
    EXPECT_EQ(w.key(KeyAction::Down), selection_changed);
    EXPECT_EQ(w.selection(), (std::vector<std::uint64_t>{4, 5, 6}));
    w.ui.handle_event(InputEvent::Modifiers{{}});
    EXPECT_EQ(w.key(KeyAction::SelectAll), selection_changed);
    EXPECT_EQ(w.selection().size(), 1000u);
    // Select all leaves current row and anchor in place, so a later Shift move can still extend
    // from row 4.
    EXPECT_EQ(w.list.current_row, 6u);
    EXPECT_EQ(w.list.anchor, 4u);
}

TEST(VirtualListSelection, SetSelectedRowsAndTheSelectionWithoutMultiSelection) {
    VirtualList list(20.0f);
    EXPECT_TRUE(list.selected_rows().empty());
    list.current_row = 4;
    // Without multi_selection the selection is simply the current row, or empty when there is
    // none.
    EXPECT_EQ(list.selected_rows(), (std::vector<std::uint64_t>{4}));
    EXPECT_TRUE(list.is_selected(4));

    list.multi_selection = true;
    list.set_selected_rows({5, 2, 5});
    // The given rows are sorted and duplicates dropped, and the anchor becomes the lowest of them.
    // The current row stays at 4 although it is not in the set.
    EXPECT_EQ(list.selected_rows(), (std::vector<std::uint64_t>{2, 5}));
    EXPECT_EQ(list.anchor, 2u);
    EXPECT_EQ(list.current_row, 4u);
    EXPECT_FALSE(list.is_selected(4));
    list.set_selected_rows({});
    // An empty set has no row to extend from, so the anchor is cleared with it.
    EXPECT_EQ(list.anchor, std::nullopt);
}

}  // namespace
}  // namespace vorla
