/*
 * Builds a segmented control into a Ui, sends it events and checks the styles, the accessibility
 * data and the changes it answers with. SegmentWindow holds the control, the Ui and the widget ids
 * of the latest build, so `show` has to run before `click`, `key` or `given`, which look ids up
 * there. Events are made by hand and go straight to `handle_event`, without pointer positions or
 * hit testing. The control updates its own selection as it answers, and the tree changes only at
 * the next `show`.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "input_fixture.hpp"
#include "vorla-ui/access_node.hpp"
#include "vorla-ui/ui/key_action.hpp"
#include "vorla-ui/ui/widget_node.hpp"
#include "vorla-ui/widgets/segmented.hpp"

namespace vorla {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::placed;

struct SegmentWindow {
    Ui ui{Fonts()};
    SegmentedControl control;
    SegmentedBuild built;

    explicit SegmentWindow(SegmentedControl c) : control(std::move(c)) {}
    // Rebuilds the whole tree and replaces `built`, so ids taken from an earlier call should not
    // be kept.
    void show() {
        ui.rebuild([&](Ui& u) {
            built = control.build(u, u.panel(u.set_root(placed(0, 0, 800, 600)), Style{}));
        });
        (void)ui.layout(800.0f, 600.0f);
    }
    // Names the segment by its id, so even a disabled one receives the click and the control
    // itself has to refuse it. `i` must be below the number of built segments.
    std::optional<SegmentedChange> click(std::size_t i) {
        return control.handle_event(ui, built, UiEvent::Click{0, 1, built.segments[i], {}});
    }
    std::optional<SegmentedChange> key(std::size_t i, KeyAction action) {
        return control.handle_event(ui, built, UiEvent::KeyAction{action_value(action), built.segments[i], {}});
    }
    // The reference points into the current tree, so read it before the next `show`.
    const Style& given(std::size_t i) { return ui.node(built.segments[i]).build.given_style; }
};

// The answer expected when a single-choice control moves its choice to segment `i`.
SegmentedChange chose(std::size_t i) { return {SegmentedChange::selected, i, true}; }

TEST(SegmentedControlNew, OneEnabledSegmentPerLabelAndTheInitialChoice) {
    const SegmentedControl none({"A", "B"}, std::nullopt);
    EXPECT_EQ(none.segments.size(), 2u);
    EXPECT_EQ(none.selected, (std::vector<bool>{false, false}));
    EXPECT_EQ(none.selected_index(), std::nullopt);
    EXPECT_FALSE(none.multi);
    EXPECT_TRUE(none.segments[1].enabled);

    SegmentedControl three({"A", "B", "C"}, 2);
    EXPECT_EQ(three.selected, (std::vector<bool>{false, false, true}));
    // Selecting nullopt clears the choice, so a single-choice control can have no segment
    // selected.
    three.select(std::nullopt);
    EXPECT_EQ(three.selected_index(), std::nullopt);
}

TEST(SegmentedControlDeathTest, ASegmentPastTheEndStops) {
    // With two labels the valid indexes are 0 and 1, so 2 is the first one refused.
    EXPECT_DEATH(SegmentedControl({"A", "B"}, 2),
                 HasSubstr("SegmentedControl: there is no segment 2 of 2"));
}

TEST(SegmentedControlBuild, JoinedSegmentsRoundOnlyTheOuterCorners) {
    SegmentWindow w(SegmentedControl({"Day", "Week", "Month"}, 1));
    w.control.label = "Range";
    w.show();
    ASSERT_EQ(w.built.segments.size(), 3u);
    EXPECT_EQ(w.given(0).layout.min_size.height, StyleLength::px(30.0f));  // 2 × 5 + 15 × 4/3
    // The first segment keeps its two left corners, the last its two right ones, and those between
    // have none.
    EXPECT_EQ(w.given(0).corner_radii, (CornerRadii{4, 0, 0, 4}));
    EXPECT_EQ(w.given(1).corner_radii, (CornerRadii{0, 0, 0, 0}));
    EXPECT_EQ(w.given(2).corner_radii, (CornerRadii{0, 4, 4, 0}));
    EXPECT_TRUE(w.given(0).border_sides.left);
    // Only the first segment draws a left border. With one on each segment, the joints would show
    // two lines side by side.
    EXPECT_FALSE(w.given(1).border_sides.left);
    EXPECT_FALSE(w.given(2).border_sides.left);
    EXPECT_TRUE(w.given(2).border_sides.right);
    EXPECT_EQ(w.given(1).variant, 1);
    EXPECT_EQ(w.given(0).variant, 0);
    EXPECT_NE(w.given(1).background_kind, w.given(0).background_kind);

    const Style& row = w.ui.node(w.built.row).build.given_style;
    EXPECT_EQ(row.access_override->role, AccessRole::radio_group);
    EXPECT_EQ(row.access_override->properties.size(), 1u);
    EXPECT_EQ(access_property_text(*row.access_override, AccessProp::label), "Range");
    // Positions 1 to 3 of 3, toggled only on the chosen second segment.
    for (std::size_t i = 0; i < 3; ++i) {
        const AccessNode& segment = *w.given(i).access_override;
        EXPECT_EQ(segment.role, AccessRole::radio_button);
        EXPECT_EQ(segment.boolean(AccessProp::toggled), i == 1);
        EXPECT_EQ(segment.count(AccessProp::position_in_set), i + 1);
        EXPECT_EQ(segment.count(AccessProp::size_of_set), 3u);
    }
    EXPECT_EQ(access_property_text(*w.given(2).access_override, AccessProp::label), "Month");
    EXPECT_EQ(w.ui.text(w.ui.children(w.built.segments[2])[0]), "Month");

    SegmentWindow single(SegmentedControl({"Only"}, 0));
    // A lone segment is both first and last, so all four corners are rounded.
    single.show();
    EXPECT_EQ(single.given(0).corner_radii, (CornerRadii{4, 4, 4, 4}));

    SegmentWindow multi(SegmentedControl({"A", "B"}, std::nullopt));
    // Several segments may be on at once here, so the roles change from a radio group with radio
    // buttons to a plain group with buttons.
    multi.control.multi = true;
    multi.control.segments[1].icon_only = true;
    multi.show();
    EXPECT_EQ(multi.ui.node(multi.built.row).build.given_style.access_override->role, AccessRole::group);
    EXPECT_EQ(multi.given(0).access_override->role, AccessRole::button);
    EXPECT_EQ(multi.given(1).access_override->role, AccessRole::button);
    // An icon-only segment has no text child, and its label appears as the tooltip instead.
    EXPECT_EQ(multi.given(1).tooltip, "B");
    EXPECT_TRUE(multi.ui.children(multi.built.segments[1]).empty());
    EXPECT_EQ(multi.given(0).reported_keys.size(), 4u);
}

TEST(SegmentedControlEvents, ClicksChooseOrToggle) {
    SegmentWindow w(SegmentedControl({"A", "B", "C"}, 0));
    w.control.segments[2].enabled = false;
    w.show();
    EXPECT_EQ(w.click(1), chose(1));
    // The segment is already chosen, so nothing changes and there is no answer. The next click
    // gets none because segment 2 is disabled.
    EXPECT_EQ(w.click(1), std::nullopt);
    EXPECT_EQ(w.click(2), std::nullopt);
    EXPECT_EQ(w.control.selected, (std::vector<bool>{false, true, false}));

    // The flag is read when the event arrives, so the switch works without a new `show`. Segment 0
    // was off: the first click turns it on and the second off, and the last field of the answer is
    // the new state.
    w.control.multi = true;
    EXPECT_EQ(w.click(0), (SegmentedChange{SegmentedChange::toggled, 0, true}));
    EXPECT_EQ(w.click(0), (SegmentedChange{SegmentedChange::toggled, 0, false}));
}

TEST(SegmentedControlEvents, KeysSkipDisabledSegmentsAndNeverWrap) {
    struct Case {
        std::size_t at;
        KeyAction key;
        std::optional<SegmentedChange> answer;
    };
    // A, B (disabled), C, D (disabled)
    for (const Case& c : {Case{0, KeyAction::Right, chose(2)}, {0, KeyAction::Left, std::nullopt},
                          {2, KeyAction::Down, std::nullopt}, {2, KeyAction::Up, chose(0)},
                          {2, KeyAction::Home, chose(0)}, {0, KeyAction::End, chose(2)},
                          {2, KeyAction::End, std::nullopt}, {0, KeyAction::Enter, std::nullopt}}) {
        SegmentWindow w(SegmentedControl({"A", "B", "C", "D"}, c.at));
        w.control.segments[1].enabled = false;
        w.control.segments[3].enabled = false;
        w.show();
        w.ui.focus(w.built.segments[c.at]);
        EXPECT_EQ(w.key(c.at, c.key), c.answer) << c.at << " " << static_cast<int>(c.key);
        // Focus follows the choice to its new segment, and stays where it was when there is no
        // answer.
        const std::size_t focused = c.answer ? c.answer->index : c.at;
        EXPECT_EQ(w.ui.focused(), w.built.segments[focused]);
    }

    SegmentWindow multi(SegmentedControl({"A", "B", "C"}, std::nullopt));
    multi.control.multi = true;
    multi.show();
    // With multiple choice, a key moves only the focus. Home goes from segment 2 to 0, yet the
    // answer is nullopt because no segment was switched on or off.
    EXPECT_EQ(multi.key(2, KeyAction::Home), std::nullopt);
    EXPECT_EQ(multi.ui.focused(), multi.built.segments[0]);
    EXPECT_EQ(multi.control.selected, (std::vector<bool>{false, false, false}));
}

}  // namespace
}  // namespace vorla
