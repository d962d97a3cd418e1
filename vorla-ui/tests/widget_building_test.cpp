/*
 * Checks what Ui does with a style and a kind when a widget is added. The given style is filled in
 * from role rules, the theme and text styles, then scaled, mirrored and padded for insets on its
 * way to the layout tree. The tests compare the stages: the node keeps the given and the resolved
 * style in logical pixels, while the layout tree holds physical ones. Settings such as the scale,
 * direction and style sheet are made before the widgets they should affect. UiInternal opens the
 * state that Ui does not show itself.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "vorla-ui/flex/style.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/style_sheet.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/build_state.hpp"
#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/layout_tree.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {
namespace {

using flex::Length;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Gives the style that layout works with, in physical pixels, as a reference into the tree and not
// a copy.
const flex::Style& layout_of(Ui& ui, WidgetId id) {
    return UiInternal::layout_tree(ui).style(ui.node(id).layout_node);
}

// The arguments follow the order of the padding's edges: left, right, top, bottom.
Style padded(float left, float right, float top, float bottom) {
    Style style;
    style.layout.padding = {StyleLength::px(left), StyleLength::px(right), StyleLength::px(top),
                            StyleLength::px(bottom)};
    return style;
}

TEST(WidgetBuilding, EveryCallMakesAWidgetAndMarksTheFrame) {
    Ui ui{Fonts()};
    const WidgetId root = ui.set_root(Style{});
    // Cleared so that the flags checked below can come only from the label call.
    ui.frame_flags() = FrameFlags{false, false, false, false};
    const WidgetId first = ui.label(root, "same", Style{});
    EXPECT_TRUE(ui.frame_flags().needs_frame);
    EXPECT_TRUE(ui.frame_flags().needs_layout);
    const WidgetId second = ui.label(root, "same", Style{});
    EXPECT_NE(first, second);
    // The root and two labels: equal text and style under one parent do not make the second call
    // reuse the first widget.
    EXPECT_EQ(ui.live_widgets(), 3u);
    EXPECT_EQ(ui.root(), root);

    EXPECT_THAT(ui.children(root), ElementsAre(first, second));
    EXPECT_EQ(ui.parent(first), root);
    const auto kids = UiInternal::layout_tree(ui).children(ui.node(root).layout_node);
    ASSERT_EQ(kids.size(), 2u);
    // The layout tree has nodes of its own, so the link is checked both ways: from widget to
    // layout node, and from the node back to its widget.
    EXPECT_EQ(UiInternal::layout_tree(ui).widget(LayoutTree::handle(kids[1])), second);
    EXPECT_EQ(UiInternal::layout_tree(ui).widget(ui.node(root).layout_node), root);

    const WidgetNode& node = ui.node(first);
    EXPECT_EQ(std::get<LabelContent>(node.content).text, "same");
    EXPECT_EQ(std::get<LabelContent>(node.build.given_kind).text, "same");
}

TEST(WidgetBuilding, TheNextWidgetTakesThePendingKeyAndDragHandlesAreListed) {
    Ui ui{Fonts()};
    const WidgetId root = ui.set_root(Style{});
    // The key is used up by the next widget built: the slider takes it and the panel after it has
    // none. Sliders and splitters are listed as drag handles in build order, panels are not.
    UiInternal::build_state(ui).pending_key = 42;
    const WidgetId slider = ui.slider(root, 0.5f, 0, 1, Style{});
    const WidgetId plain = ui.panel(root, Style{});
    const WidgetId splitter = ui.add(root, SplitterContent{}, Style{});
    EXPECT_EQ(ui.node(slider).key, 42u);
    EXPECT_EQ(ui.node(plain).key, std::nullopt);
    EXPECT_THAT(UiInternal::build_state(ui).drag_handles, ElementsAre(slider, splitter));
}

TEST(WidgetBuilding, BuildingInvalidatesTheCachedChildRangesButSlotZeros) {
    Ui ui{Fonts()};
    ChildRanges& ranges = UiInternal::layout_pass_state(ui).child_ranges;
    ranges.entries.assign(3, ChildRanges::Entry{true});
    // valid counts the leading entries still usable. Adding a widget cuts it from 3 to 1, leaving
    // slot 0, and clears the flags of the dropped entries too.
    ranges.valid = 3;
    ui.set_root(Style{});
    EXPECT_EQ(ranges.valid, 1u);
    EXPECT_TRUE(ranges.entries[0].valid);
    EXPECT_FALSE(ranges.entries[2].valid);
}

TEST(WidgetBuilding, ChildrenOfDisabledOrScrollingParentsFollowThem) {
    Ui ui{Fonts()};
    Style disabled;
    disabled.disabled = true;
    disabled.scroll_y = true;
    const WidgetId parent = ui.set_root(disabled);
    const WidgetId child = ui.panel(parent, Style{});
    // disabled is the effective state, taken over from the parent, while own_disabled tells
    // whether the widget's own style asked for it.
    EXPECT_TRUE(ui.node(child).disabled);
    EXPECT_FALSE(ui.node(child).own_disabled);
    // Children of a scrolling parent must not shrink, or they would be squeezed to fit and leave
    // nothing to scroll. The scrolling widget itself still shrinks.
    EXPECT_EQ(layout_of(ui, child).flex_shrink, 0.0f);
    EXPECT_EQ(layout_of(ui, parent).flex_shrink, 1.0f);
}

TEST(WidgetBuilding, TheKindsRoleRuleBeatsTheThemeButNotTheBuilder) {
    Ui ui{Fonts()};
    StyleRule icon_rule;
    icon_rule.min_height = 30.0f;
    ui.style_sheet().set("icon_button", icon_rule);
    StyleRule button_rule;
    button_rule.padding_x = 20.0f;
    ui.style_sheet().set("button", button_rule);
    const WidgetId root = ui.set_root(Style{});

    Style icon;
    // icon_only makes the button take the icon_button rule in place of the button rule; with the
    // latter its left padding would be 20, not 0.
    icon.icon_only = true;
    const WidgetId icon_button = ui.add(root, ButtonContent{"x"}, icon);
    EXPECT_EQ(layout_of(ui, icon_button).min_size.height, Length::px(30.0f));
    EXPECT_EQ(layout_of(ui, icon_button).padding.left, Length::px(0.0f));

    const WidgetId themed = ui.add(root, ButtonContent{"ok"}, Style{});
    // The rule sets only the horizontal padding, so the top still comes from the theme. Below, the
    // builder's own 10 wins over the rule's 20.
    EXPECT_EQ(layout_of(ui, themed).padding.left, Length::px(20.0f));
    EXPECT_EQ(layout_of(ui, themed).padding.top, Length::px(5.0f));  // the theme's
    const WidgetId own = ui.add(root, ButtonContent{"ok"}, padded(10, 10, 0, 0));
    EXPECT_EQ(layout_of(ui, own).padding.left, Length::px(10.0f));
    // The node compares with the resolved Style, the builder's own is kept beside it.
    EXPECT_EQ(ui.node(themed).build.effective_style.layout.padding.left, StyleLength::px(20.0f));
    EXPECT_EQ(ui.node(themed).build.given_style, Style{});
}

TEST(WidgetBuilding, LengthsAndFontSizesAreScaledToPhysicalPixels) {
    Ui ui{Fonts()};
    ui.set_scale_factor(2.0f);
    ui.set_text_scale(1.5f);
    const WidgetId root = ui.set_root(padded(10, 10, 10, 10));
    // Padding follows the scale factor alone, 10 * 2 = 20; font sizes take the text scale as well,
    // 15 * 2 * 1.5 = 45. The resolved style stays at 10.
    EXPECT_EQ(layout_of(ui, root).padding.left, Length::px(20.0f));
    EXPECT_EQ(ui.node(root).build.effective_style.layout.padding.left, StyleLength::px(10.0f));
    EXPECT_EQ(ui.node(root).text_size, 15.0f * 2.0f * 1.5f);
    EXPECT_EQ(ui.node(root).scale_factor, 2.0f);
    EXPECT_EQ(ui.node(root).text_scale, 1.5f);

    Style sized;
    sized.font_size = 10.0f;
    EXPECT_EQ(ui.node(ui.label(root, "a", sized)).text_size, 10.0f * 2.0f * 1.5f);
}

TEST(WidgetBuilding, ATextStyleFillsWhatTheStyleLeftAtItsDefault) {
    Ui ui{Fonts()};
    const WidgetId root = ui.set_root(Style{});
    Style strong;
    strong.text_style = 2;
    const WidgetNode& filled = ui.node(ui.label(root, "a", strong));
    EXPECT_EQ(filled.text_size, 15.0f);
    EXPECT_EQ(filled.font_weight, 500);
    EXPECT_EQ(filled.line_height_factor, 4.0f / 3.0f);

    // The flag marks the weight as chosen although it equals the default, so the text style may
    // not replace 400 with 500.
    strong.explicit_flags = explicit_field::font_weight;
    EXPECT_EQ(ui.node(ui.label(root, "a", strong)).font_weight, 400);

    Style mono;
    mono.text_style = 5;
    // A size other than the default counts as chosen without a flag; the family, left alone, comes
    // from the text style.
    mono.font_size = 12.0f;
    const WidgetNode& code = ui.node(ui.label(root, "a", mono));
    EXPECT_EQ(code.text_size, 12.0f);
    EXPECT_EQ(code.font_family, 1);
}

TEST(WidgetBuilding, ARightToLeftUiMirrorsNewWidgets) {
    Ui ui{Fonts()};
    ui.set_right_to_left(true);
    Style style = padded(10, 0, 1, 2);
    style.layout.margin.left = StyleLength::px(3.0f);
    style.corner_radii = CornerRadii{1, 2, 3, 4};
    style.border_sides = {true, false, true, true};
    const WidgetId root = ui.set_root(style);
    const flex::Style& layout = layout_of(ui, root);
    EXPECT_EQ(layout.padding.right, Length::px(10.0f));
    EXPECT_EQ(layout.padding.left, Length::px(0.0f));
    EXPECT_EQ(layout.margin.right, Length::px(3.0f));
    EXPECT_EQ(layout.direction, flex::Direction::Rtl);
    const WidgetNode& node = ui.node(root);
    // The radii swap in pairs, first with second and third with fourth. Of the border flags the
    // second and fourth change places, so the single false moves to the end.
    EXPECT_EQ(node.corner_radii, (CornerRadii{2, 1, 4, 3}));
    EXPECT_EQ(node.border_sides, (BorderSides{true, true, true, false}));
}

TEST(WidgetBuilding, SafeAreaSidesAddTheWindowInsets) {
    Ui ui{Fonts()};
    ui.set_scale_factor(2.0f);
    ui.set_insets(EdgeInsets{20.0f, 0.0f, 4.0f, 0.0f, 9.0f});
    Style style = padded(1, 0, 5, 5);
    style.safe_area_sides = {true, true, true, false};
    style.layout.padding.right = StyleLength::percent(10.0f);
    const WidgetId root = ui.set_root(style);
    const flex::Style& layout = layout_of(ui, root);
    // Padding and inset are both logical: 5 * 2 + 20 * 2 = 50. At the bottom 9 is taken over 4,
    // not added to it.
    EXPECT_EQ(layout.padding.top, Length::px(50.0f));
    EXPECT_EQ(layout.padding.bottom, Length::px(10.0f + 18.0f));  // the keyboard's is larger
    EXPECT_EQ(layout.padding.right, Length::percent(10.0f));      // not a length
    EXPECT_EQ(layout.padding.left, Length::px(2.0f));
    // The scaled padding without insets is kept, so that new insets are added to 10 and not to the
    // earlier 50. Through the safe_area list set_insets can update the root without a rebuild.
    EXPECT_EQ(ui.node(root).padding_before_insets.top, StyleLength::px(10.0f));
    EXPECT_THAT(UiInternal::build_state(ui).safe_area, ElementsAre(root));

    ui.set_insets(EdgeInsets{});
    EXPECT_EQ(layout_of(ui, root).padding.top, Length::px(10.0f));
}

TEST(WidgetBuilding, PopupsArePlacedAbsolutelyUnderTheRoot) {
    Ui ui{Fonts()};
    ui.set_scale_factor(2.0f);
    const WidgetId root = ui.set_root(Style{});
    // The point is given in physical pixels, so 300 and 200 are halved to 150 and 100 in the
    // style, and scaling brings them back to 300 and 200.
    const WidgetId at = ui.popup_at(300, 200, Style{});
    EXPECT_EQ(ui.parent(at), root);
    const flex::Style& placed = layout_of(ui, at);
    EXPECT_EQ(placed.position, flex::Position::Absolute);
    // The inset is kept in logical pixels and scaled like every other length.
    EXPECT_EQ(ui.node(at).build.effective_style.layout.inset,
              (StyleEdges{StyleLength::px(150), StyleLength::automatic(), StyleLength::px(100),
                          StyleLength::automatic()}));
    EXPECT_EQ(placed.inset.left, Length::px(300.0f));
    EXPECT_TRUE(placed.inset.right.is_auto());
    EXPECT_TRUE(placed.inset.bottom.is_auto());

    // No layout has run, so the width is set by hand. The popup's right edge is held at x 600,
    // which leaves (1000 - 600) / 2 = 200 logical pixels to the viewport's right side.
    UiInternal::layout_pass_state(ui).viewport.width = 1000.0f;
    const WidgetId left_of = ui.popup_left_of(600, 40, Style{});
    EXPECT_EQ(ui.node(left_of).build.effective_style.layout.inset,
              (StyleEdges{StyleLength::automatic(), StyleLength::px(200), StyleLength::px(20),
                          StyleLength::automatic()}));
    EXPECT_THAT(ui.open_popups(), ElementsAre(at, left_of));
}

TEST(WidgetBuilding, SlidersKeepTheirBoundsAndClampTheValue) {
    Ui ui{Fonts()};
    const WidgetId root = ui.set_root(Style{});
    struct Case {
        float value, min, max, stored;
    };
    // In the first case min is above max: the bounds are stored in that order, and 5, which lies
    // between them, is kept. 12 and -1 are brought to the nearer bound.
    for (const Case c : {Case{5, 10, 0, 5}, Case{12, 0, 10, 10}, Case{-1, 0, 10, 0}}) {
        const auto& slider = std::get<SliderContent>(
            ui.node(ui.slider(root, c.value, c.min, c.max, Style{})).content);
        EXPECT_EQ(slider.value, c.stored) << c.value;
        EXPECT_EQ(slider.min, c.min);
        EXPECT_EQ(slider.max, c.max);
    }
}

// GoogleTest runs suites whose names end in DeathTest before the others. Each failing call happens
// in a child process, so ui stays usable for the next check.
TEST(WidgetBuildingDeathTest, ViewMistakesStopWithTheirMessages) {
    Ui ui{Fonts()};
    // Must come before set_root, since the call stops only while there is no root.
    EXPECT_DEATH(ui.popup_at(1, 1, Style{}), HasSubstr("popup requires a root panel"));
    const WidgetId root = ui.set_root(Style{});
    EXPECT_DEATH(ui.slider(root, 0, std::nanf(""), 1, Style{}),
                 HasSubstr("min > max, or either was NaN. min = "));
    EXPECT_DEATH(ui.panel(WidgetId{3, 9}, Style{}),
                 HasSubstr("WidgetId(9v3) is not a widget of this Ui"));
    Style foreign;
    // An id made for another Ui, told apart by its first field, is refused when the widget is
    // built.
    foreign.theme = ThemeId{ui.id() + 1000, 0, 1};
    EXPECT_DEATH(ui.panel(root, foreign), HasSubstr("building a widget: ThemeId"));
}

}  // namespace
}  // namespace vorla
