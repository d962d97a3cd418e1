/*
 * Checks two operations on a Style: scaling it in place and converting its layout part into the
 * form the flex engine takes. The tests share one sample that mixes pixels, percentages, fractions
 * and automatic lengths, each adjusting its own copy. Scaling touches pixel amounts alone, and
 * conversion maps each unit and enum to its engine counterpart.
 */
#include <gtest/gtest.h>

#include "vorla-ui/flex/style.hpp"
#include "vorla-ui/style.hpp"

namespace vorla {
namespace {

using flex::Length;

// Holds each kind of length at least once, along with pixel amounts kept as plain floats, such as
// the border and the font size.
Style sample() {
    Style style;
    style.layout.padding = StyleEdges::all(StyleLength::px(4.0f));
    style.layout.size = {StyleLength::percent(50.0f), StyleLength::automatic()};
    style.layout.min_size.width = StyleLength::px(0.1f);
    style.layout.gap = {StyleLength::px(3.0f), StyleLength::px(0.0f)};
    style.layout.grid_columns = {StyleLength::px(10.0f), StyleLength::fraction(1.0f)};
    style.corner_radii = CornerRadii{1, 2, 3, 4};
    style.border_width = 1.0f;
    style.shadow = Shadow{Rgba{0, 0, 0, 1}, 1.0f, 2.0f, 6.0f};
    style.font_size = 15.0f;
    return style;
}

TEST(StyleScale, ByOneChangesNothing) {
    Style style = sample();
    // A sum that carries rounding, so any rounding of values during scaling would show up in the
    // exact comparison.
    style.layout.margin.left = StyleLength::px(0.1f + 0.2f);
    const Style before = style;
    style.scale(1.0f);
    EXPECT_EQ(style, before);
}

TEST(StyleScale, LengthsInPixelsGrowWhilePercentagesAndAutoStay) {
    Style style = sample();
    style.scale(2.0f);
    const StyleLayout& l = style.layout;
    EXPECT_EQ(l.padding, StyleEdges::all(StyleLength::px(8.0f)));
    EXPECT_EQ(l.size.width, StyleLength::percent(50.0f));
    EXPECT_EQ(l.size.height, StyleLength::automatic());
    // Exact equality holds, because doubling a float changes its exponent and loses no digits.
    EXPECT_EQ(l.min_size.width, StyleLength::px(0.2f));
    EXPECT_EQ(l.gap.width, StyleLength::px(6.0f));
    EXPECT_EQ(l.grid_columns[0], StyleLength::px(20.0f));
    // A fraction is a share of the free space, not a length, so it stays at 1 next to a column
    // that grew from 10 to 20.
    EXPECT_EQ(l.grid_columns[1], StyleLength::fraction(1.0f));
    EXPECT_EQ(style.corner_radii, (CornerRadii{2, 4, 6, 8}));
    EXPECT_EQ(style.border_width, 2.0f);
    // The shadow's three lengths double, from 1, 2 and 6 to 2, 4 and 12; its colour is left alone.
    EXPECT_EQ(style.shadow, (Shadow{Rgba{0, 0, 0, 1}, 2.0f, 4.0f, 12.0f}));
    EXPECT_EQ(style.font_size, 30.0f);
}

TEST(StyleLayoutForm, CopiesTheLayoutPartForTheEngine) {
    Style style = sample();
    style.layout.display = StyleLayout::Display::grid;
    style.layout.position = StyleLayout::Position::absolute;
    style.layout.inset.left = StyleLength::px(5.0f);
    style.layout.align_items = StyleLayout::Align::center;
    style.layout.flex_grow = 2.0f;
    style.layout.grid_column = {2, 3};
    style.layout.grid_rows = {StyleLength::percent(25.0f), StyleLength::fraction(1.0f),
                              StyleLength::automatic()};
    const flex::Style out = style.to_layout();
    EXPECT_EQ(out.display, flex::Display::Grid);
    EXPECT_EQ(out.position, flex::Position::Absolute);
    EXPECT_EQ(out.inset.left, Length::px(5.0f));
    // Just the left inset was set; an untouched side stays automatic.
    EXPECT_TRUE(out.inset.right.is_auto());
    EXPECT_EQ(out.padding.top, Length::px(4.0f));
    EXPECT_EQ(out.size.width, Length::percent(50.0f));
    EXPECT_EQ(out.align_items, (flex::Alignment{flex::Align::Center, flex::Safety::Unsafe}));
    // An alignment that was never set converts to an empty one, leaving the choice to the engine.
    EXPECT_FALSE(out.justify_content);
    EXPECT_EQ(out.flex_grow, 2.0f);
    EXPECT_EQ(out.grid_columns,
              (std::vector<flex::Track>{flex::Track::px(10), flex::Track::fr(1)}));
    // The engine takes percentages as numbers of percent: 25 is a quarter for both bounds.
    EXPECT_EQ(out.grid_rows, (std::vector<flex::Track>{flex::Track::percent(25),
                                                       flex::Track::fr(1),
                                                       flex::Track::automatic()}));
    // Takes the first number of the pair {2, 3}.
    EXPECT_EQ(out.grid_column, 2);
    EXPECT_EQ(out.overflow_x, flex::Overflow::Visible);
}

TEST(StyleLayoutForm, HiddenScrollingAndBlockStyles) {
    Style hidden;
    hidden.hidden = true;
    // Hiding is expressed through the display mode, so it replaces whatever mode the layout part
    // holds.
    EXPECT_EQ(hidden.to_layout().display, flex::Display::None);

    Style scrolls;
    scrolls.scroll_y = true;
    EXPECT_EQ(scrolls.to_layout().overflow_y, flex::Overflow::Scroll);
    // Scrolling along one axis also clips the other, which would otherwise stay visible.
    EXPECT_EQ(scrolls.to_layout().overflow_x, flex::Overflow::Hidden);
    Style clips;
    clips.clip = true;
    EXPECT_EQ(clips.to_layout().overflow_x, flex::Overflow::Hidden);

    Style block;
    block.layout.display = StyleLayout::Display::block;
    // The engine form of a block is a flex container that stacks its children in a column.
    EXPECT_EQ(block.to_layout().display, flex::Display::Flex);
    EXPECT_EQ(block.to_layout().flex_direction, flex::FlexDirection::Column);
}

}  // namespace
}  // namespace vorla
