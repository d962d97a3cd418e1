// Hand-computed layouts of the flex and grid algorithms.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "vorla-ui/tests/flex_fixture.hpp"

namespace vorla::flex {
namespace {

using fixture::expect_box;
using fixture::LayoutFixture;
using fixture::pct;
using fixture::px;
using fixture::S;
using fixture::WordMeasure;

using FlexSizing = LayoutFixture;

// The bases take 150 of 300. The other 150 is split 1 to 2, so a gets 50 + 50 and b gets 100 +
// 100.
TEST_F(FlexSizing, GrowSharesFreeSpaceOnTopOfTheBasis) {
    const NodeId a = node(S().basis(50).grow(1).h(10));
    const NodeId b = node(S().basis(100).grow(2).h(10));
    const NodeId root = node(S().row(), {a, b});
    run(root, 300, 100);
    expect_box(at(a), 0, 0, 100, 10);
    expect_box(at(b), 100, 0, 200, 10);
}

// The items are 100 too wide together. With equal shrink factors the loss follows the bases 200
// and 100, so a gives up 66.667 and b 33.333.
TEST_F(FlexSizing, ShrinkIsWeightedByTheBasis) {
    const NodeId a = node(S().basis(200).h(10));
    const NodeId b = node(S().basis(100).h(10));
    const NodeId root = node(S().row(), {a, b});
    run(root, 200, 100);
    expect_box(at(a), 0, 0, 133.333f, 10);
    expect_box(at(b), 133.333f, 0, 66.667f, 10);
}

// An even split would give each item 100. The first may not pass 50, so it is fixed there and the
// remaining 250 is shared anew, 125 for each of the other two.
TEST_F(FlexSizing, MaxViolationFreezesTheItemAndRedistributes) {
    const NodeId a = node(S().basis(0).grow(1).max_w(px(50)));
    const NodeId b = node(S().basis(0).grow(1));
    const NodeId c = node(S().basis(0).grow(1));
    const NodeId root = node(S().row(), {a, b, c});
    run(root, 300, 100);
    EXPECT_FLOAT_EQ(at(a).width, 50);
    EXPECT_FLOAT_EQ(at(b).width, 125);
    EXPECT_FLOAT_EQ(at(c).width, 125);
}

// Each item would lose 50 of its 100, but a may not go below 80. Once it is fixed there, b has to
// absorb the rest of the overflow and ends at 20. It can, as it has no content to hold it open.
TEST_F(FlexSizing, MinViolationFreezesTheItemAndTheOtherShrinksMore) {
    const NodeId a = node(S().basis(100).min_w(px(80)));
    const NodeId b = node(S().basis(100));
    const NodeId root = node(S().row(), {a, b});
    run(root, 100, 100);
    EXPECT_FLOAT_EQ(at(a).width, 80);
    EXPECT_FLOAT_EQ(at(b).width, 20);
}

// Factors that add up to less than 1 hand out just that fraction of the free space: 200 x 0.25 =
// 50, and 150 stays empty.
TEST_F(FlexSizing, GrowFactorsBelowOneLeaveSpaceFree) {
    const NodeId a = node(S().basis(0).grow(0.25f));
    const NodeId root = node(S().row(), {a});
    run(root, 200, 100);
    EXPECT_FLOAT_EQ(at(a).width, 50);
}

// Two gaps of 10 leave 80 for three items, 26.667 each. Each next item starts one width and one
// gap further on: 26.667 + 10 = 36.667. Without a height of their own they stretch to 50.
TEST_F(FlexSizing, GapsComeOffBeforeGrowing) {
    const NodeId a = node(S().basis(0).grow(1));
    const NodeId b = node(S().basis(0).grow(1));
    const NodeId c = node(S().basis(0).grow(1));
    const NodeId root = node(S().row().gap(10, 0), {a, b, c});
    run(root, 100, 50);
    expect_box(at(a), 0, 0, 26.667f, 50);
    expect_box(at(b), 36.667f, 0, 26.667f, 50);
    expect_box(at(c), 73.333f, 0, 26.667f, 50);
}

TEST_F(FlexSizing, PaddingAndBorderLieInsideTheSize) {
    Style s = S().size(100, 50).padding(10, 5, 4, 6);
    // Same side order as the padding setter: left and right 1, top and bottom 2.
    s.border = {px(1), px(1), px(2), px(2)};
    const NodeId child = node(S().grow(1));
    const NodeId box = node(s, {child});
    const NodeId root = node(S().row().items(Align::Start), {box});
    run(root, 300, 300);
    expect_box(at(box), 0, 0, 100, 50);
    // Width 100 - 10 - 5 - 1 - 1 = 83 and height 50 - 4 - 6 - 2 - 2 = 36. The child starts after
    // the left border and padding, 1 + 10, and the top ones, 2 + 4.
    expect_box(at(child), 11, 6, 83, 36);
    EXPECT_FLOAT_EQ(at(box).padding.left, 10);
    EXPECT_FLOAT_EQ(at(box).border.top, 2);
}

TEST_F(FlexSizing, PercentagesResolveAgainstADefiniteParent) {
    Style s = S().w(pct(50)).h(pct(25));
    s.padding.left = pct(10);  // of the parent's width, on either axis
    const NodeId child = node(s);
    // The parent's own 200 x 100 is the base, not the 500 given to the run: 50 % of 200, 25 % of
    // 100, and 10 % of 200 for the padding.
    const NodeId parent = node(S().row().size(200, 100).items(Align::Start), {child});
    const NodeId root = node(S().row().items(Align::Start), {parent});
    run(root, 500, 500);
    expect_box(at(child), 0, 0, 100, 25);
    EXPECT_FLOAT_EQ(at(child).padding.left, 20);
}

TEST_F(FlexSizing, PercentagesOfAnIndefiniteParentActAsAuto) {
    // The column's height depends on its content, so 50 % of it is auto: the text's own
    // height counts.
    const NodeId text = text_leaf(S().h(pct(50)), 3);
    const NodeId column = node(S().column().items(Align::Start), {text});
    // Start alignment keeps the column at its content height. Stretched, it would be 500 high
    // instead of 20.
    const NodeId root = node(S().row().items(Align::Start), {column});
    run(root, 500, 500);
    expect_box(at(column), 0, 0, 30, 20);
    expect_box(at(text), 0, 0, 30, 20);
}

TEST_F(FlexSizing, TextShrinksToItsMinContentAndWrapsAtTheGivenWidth) {
    // Basis is the max-content width 100; shrinking to 50 is allowed down to the min-content
    // width 10, and the height follows the two lines at width 50.
    const NodeId t = text_leaf(S(), 10);
    const NodeId row = node(S().row().w(50).items(Align::Start), {t});
    const NodeId root = node(S().column().items(Align::Start), {row});
    run(root, 500, 500);
    expect_box(at(t), 0, 0, 50, 40);
    expect_box(at(row), 0, 0, 50, 40);
    // The automatic minimum is found by asking the measure for the min-content width, so at least
    // one such call must have been counted.
    EXPECT_GT(text.min_content_calls, 0);
}

TEST_F(FlexSizing, AutoMinimumStopsShrinkingAtMinContent) {
    // An explicit basis of 0 with no growing: the automatic minimum (min-content, one
    // character) keeps the text 10 wide.
    const NodeId t = text_leaf(S().basis(0).items(Align::Start), 5);
    const NodeId root = node(S().row().items(Align::Start), {t});
    run(root, 200, 200);
    // One character a line makes five lines of 20, hence the height of 100.
    expect_box(at(t), 0, 0, 10, 100);
}

// Ten characters are 100 wide on one line, more than the 60 at hand, so both texts wrap into 6 and
// 4 characters. The second text starts at y 40, below the first one's two lines.
TEST_F(FlexSizing, ColumnItemsAreMeasuredAgainstTheAvailableWidth) {
    const NodeId t = text_leaf(S(), 10);
    const NodeId start = text_leaf(S().self(Align::Start), 10);
    const NodeId root = node(S().column(), {t, start});
    run(root, 60, 500);
    expect_box(at(t), 0, 0, 60, 40);       // stretched, two lines of 6 characters
    expect_box(at(start), 0, 40, 60, 40);  // fit-content: as wide as its lines
}

// The row is as wide as 30 + 5 + 40 = 75, the gap included, and the second text starts at 30 + 5 =
// 35.
TEST_F(FlexSizing, MaxContentContainerIsTheSumOfItsItems) {
    const NodeId a = text_leaf(S(), 3);
    const NodeId b = text_leaf(S(), 4);
    const NodeId row = node(S().row().gap(5, 0), {a, b});
    const NodeId root = node(S().row().items(Align::Start), {row});
    run(root, 500, 500);
    expect_box(at(row), 0, 0, 75, 20);
    expect_box(at(b), 35, 0, 40, 20);
}

// Text of words, 7 px a character and 16 px a line, from here on.

TEST_F(FlexSizing, AutoMinimumOfASizedItemIsTheSmallerOfItsSizeAndItsContent) {
    // In a 10 wide row each item shrinks down to its automatic minimum: the min-content
    // size of its content, or its own width when that is smaller.
    struct Case {
        const char* text;
        float width;  // 0: auto
        float expected;
    };
    const Case cases[] = {
        {"", 20, 10},    // no content: nothing keeps it from shrinking
        {"bb", 0, 14},   // one word of 14
        {"bb", 20, 14},  // the word, not the width
        {"bb", 12, 12},  // the width, smaller than the word
    };
    for (const Case& c : cases) {
        // Each case gets its own tree and measure, so its text is at index 0 and no state carries
        // over.
        Tree t;
        WordMeasure w;
        S item;
        // A width of 0 in the table leaves the item's width unset; passing it on would fix the
        // item at 0.
        if (c.width > 0) item.w(c.width);
        const NodeId leaf = t.new_leaf(item, w.add(c.text));
        const NodeId root = t.new_leaf(S().row(), 0);
        ASSERT_TRUE(t.set_children(root, std::vector{leaf}));
        ASSERT_TRUE(t.compute_layout(root, 10, 10, MeasureRef(w)));
        SCOPED_TRACE(::testing::Message() << '"' << c.text << "\" width " << c.width);
        // The row is 10 wide, so an expected 14 or 12 means that the item overflows it. The height
        // of 10 comes from stretching to the row.
        expect_box(*t.unrounded_layout(leaf), 0, 0, c.expected, 10);
    }
}

TEST_F(FlexSizing, AContainerSizedByItsContentFlexesWithinThatSize) {
    // The inner row's width comes from its basis of 50 in a row as wide as its content:
    // its 77 wide text still shrinks to 50, wraps into two lines and stretches to 40.
    const NodeId text = words_leaf(S(), "aaaaa bbbbb");
    // At 50 wide the text can break, as its longer word takes 35; one line would need 35 + 7 + 35
    // = 77. Two lines are 32 high, and stretching raises that to the outer row's 40.
    const NodeId inner = node(S().row().basis(50), {text});
    const NodeId outer = node(S().row().h(40), {inner});
    const NodeId root = node(S().column().items(Align::Start), {outer});
    run_words(root, 200, 200);
    expect_box(at(outer), 0, 0, 50, 40);
    expect_box(at(inner), 0, 0, 50, 40);
    expect_box(at(text), 0, 0, 50, 40);
}

TEST_F(FlexSizing, MaxWidthNarrowsTheRoomOfTheChildren) {
    // Centred and capped at 10: the two words of 56 are laid out 10 wide, one a line.
    const NodeId text = words_leaf(S(), "aaaaaaaa bbbbbbbb");
    const NodeId capped = node(S().column().max_w(px(10)).self(Align::Center), {text});
    const NodeId root = node(S().column(), {capped});
    // The same tree is laid out three times and returns to the first width. A result kept from the
    // run at 300 would show up as x 145 instead of 60.
    for (float width : {130.0f, 300.0f, 130.0f}) {
        run_words(root, width, 200);
        SCOPED_TRACE(width);
        expect_box(at(capped), (width - 10) / 2, 0, 10, 32);
        // The box stays 10 wide although each word is 56 wide: the words overflow, and their two
        // lines of 16 set the height of 32.
        expect_box(at(text), 0, 0, 10, 32);
    }
}

TEST_F(FlexSizing, ARowThatIsNotStretchedIsFitContent) {
    // Max-content 168 and min-content 42 in a 100 wide column: the row is 100 wide and its
    // three items shrink alike to 33.33, where each word takes a line.
    std::vector<NodeId> items;
    for (int i = 0; i < 3; ++i)
        items.push_back(words_leaf(S(), "ab cd ef"));
    // The children are in a vector, which node cannot take, so leaf and children are set directly.
    // FlexStart keeps the row from being stretched across the column.
    const NodeId row = tree.new_leaf(S().row().self(Align::FlexStart), 0);
    ASSERT_TRUE(tree.set_children(row, items));
    const NodeId root = node(S().column(), {row});
    run_words(root, 100, 200);
    expect_box(at(row), 0, 0, 100, 48);
    for (int i = 0; i < 3; ++i)
        expect_box(at(items[i]), 33.333f * static_cast<float>(i), 0, 33.333f, 48);
}

using FlexWrapping = LayoutFixture;

// The y of the first and of the second line for one align-content keyword.
struct ContentCase {
    Align keyword;
    float first_line_y;
    float second_line_y;
};

// Two items of 40 fit in a width of 100 and a third would not, so four items make two lines of 20
// with 60 left over. Space-around puts 30 around each line, half on either side: 15, then 15 + 20
// + 30 = 65. Space-evenly makes three gaps of 20. Stretch adds 30 to each line, so the second
// starts at 50.
TEST_F(FlexWrapping, AlignContentPlacesTheLines) {
    const ContentCase cases[] = {
        {Align::Start, 0, 20},        {Align::FlexStart, 0, 20},    {Align::End, 60, 80},
        {Align::FlexEnd, 60, 80},     {Align::Center, 30, 50},      {Align::SpaceBetween, 0, 80},
        {Align::SpaceAround, 15, 65}, {Align::SpaceEvenly, 20, 60}, {Align::Stretch, 0, 50},
    };
    for (const ContentCase& c : cases) {
        Tree t;
        std::vector<NodeId> kids;
        for (int i = 0; i < 4; ++i)
            kids.push_back(t.new_leaf(S().size(40, 20), 0));
        const NodeId root = t.new_leaf(S().row().wrap().content(c.keyword), 0);
        ASSERT_TRUE(t.set_children(root, kids));
        ASSERT_TRUE(t.compute_layout(root, 100, 100));
        SCOPED_TRACE(static_cast<int>(c.keyword));
        EXPECT_FLOAT_EQ(t.unrounded_layout(kids[0])->y, c.first_line_y);
        // The second item is beside the first and the third is back at x 0, which shows that the
        // break comes after two items.
        EXPECT_FLOAT_EQ(t.unrounded_layout(kids[1])->x, 40);
        EXPECT_FLOAT_EQ(t.unrounded_layout(kids[2])->y, c.second_line_y);
        EXPECT_FLOAT_EQ(t.unrounded_layout(kids[2])->x, 0);
    }
}

TEST_F(FlexWrapping, RowGapSeparatesLinesAndStretchedItemsFillTheirLine) {
    const NodeId a = node(S().w(60));
    const NodeId b = node(S().w(60).h(30));
    // 60 + 60 does not fit in 100, so each item has its own line. Start alignment keeps the lines
    // from growing: stretched, they would share the 60 that is left over, and the empty first one
    // would be 30 high.
    const NodeId root = node(S().row().wrap().gap(0, 10).h(100).content(Align::Start), {a, b});
    run(root, 100, 100);
    // First line: the stretched item takes the line's height, set by nothing else: 0.
    expect_box(at(a), 0, 0, 60, 0);
    expect_box(at(b), 0, 10, 60, 30);
}

// Two lines of 40 are 30 higher than the 50 at hand. Centring them puts the first at -15, half the
// overflow above the top edge; safe alignment starts at 0 instead.
TEST_F(FlexWrapping, OverflowingLinesWithSafeAlignmentStartAtTheTop) {
    for (Safety safety : {Safety::Unsafe, Safety::Safe}) {
        Tree t;
        const NodeId a = t.new_leaf(S().size(60, 40), 0);
        const NodeId b = t.new_leaf(S().size(60, 40), 0);
        const NodeId root = t.new_leaf(S().row().wrap().h(50).content(Align::Center, safety), 0);
        ASSERT_TRUE(t.set_children(root, std::vector{a, b}));
        ASSERT_TRUE(t.compute_layout(root, 100, 50));
        EXPECT_FLOAT_EQ(t.unrounded_layout(a)->y, safety == Safety::Safe ? 0 : -15);
    }
}

using FlexAlignment = LayoutFixture;

// One keyword with the width of both items and the x expected for each.
struct JustifyCase {
    Align keyword;
    Safety safety;
    float item_width;
    float first_x;
    float second_x;
};

// Two items of 20 leave 60 free in 100. Space-around gives each item 30, so the first starts at 15
// and the second at 15 + 20 + 30 = 65; space-evenly makes three gaps of 20. Stretch acts like
// start here. When items overflow, the two spacing keywords in the table fall back to the start
// even without safe alignment, while centre and end go negative.
TEST_F(FlexAlignment, JustifyContentKeywords) {
    const JustifyCase cases[] = {
        {Align::Start, Safety::Unsafe, 20, 0, 20},
        {Align::FlexStart, Safety::Unsafe, 20, 0, 20},
        {Align::Stretch, Safety::Unsafe, 20, 0, 20},
        {Align::End, Safety::Unsafe, 20, 60, 80},
        {Align::FlexEnd, Safety::Unsafe, 20, 60, 80},
        {Align::Center, Safety::Unsafe, 20, 30, 50},
        {Align::SpaceBetween, Safety::Unsafe, 20, 0, 80},
        {Align::SpaceAround, Safety::Unsafe, 20, 15, 65},
        {Align::SpaceEvenly, Safety::Unsafe, 20, 20, 60},
        // Two items of 75 overflow 100 by 50.
        {Align::Center, Safety::Unsafe, 75, -25, 50},
        {Align::Center, Safety::Safe, 75, 0, 75},
        {Align::End, Safety::Unsafe, 75, -50, 25},
        {Align::End, Safety::Safe, 75, 0, 75},
        {Align::SpaceBetween, Safety::Unsafe, 75, 0, 75},
        {Align::SpaceAround, Safety::Unsafe, 75, 0, 75},
    };
    for (const JustifyCase& c : cases) {
        Tree t;
        // Without shrink 0 the two items of 75 would shrink to 50 each, and there would be no
        // overflow left to align.
        const NodeId a = t.new_leaf(S().size(c.item_width, 10).shrink(0), 0);
        const NodeId b = t.new_leaf(S().size(c.item_width, 10).shrink(0), 0);
        const NodeId root = t.new_leaf(S().row().justify(c.keyword, c.safety), 0);
        ASSERT_TRUE(t.set_children(root, std::vector{a, b}));
        ASSERT_TRUE(t.compute_layout(root, 100, 100));
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.keyword) << " safe "
                                          << static_cast<int>(c.safety) << " w " << c.item_width);
        EXPECT_FLOAT_EQ(t.unrounded_layout(a)->x, c.first_x);
        EXPECT_FLOAT_EQ(t.unrounded_layout(b)->x, c.second_x);
    }
}

// One keyword with the item's height and the y and height expected in a row 100 high.
struct AlignCase {
    Align keyword;
    Safety safety;
    float item_height;  // 0: auto
    float y;
    float height;
};

// An item of 20 leaves 80 free: end puts it at 80 and centre at 40. One of 140 overflows by 40, so
// centre gives -20 and end -40, while safe alignment holds both at 0.
TEST_F(FlexAlignment, AlignItemsKeywords) {
    const AlignCase cases[] = {
        {Align::Start, Safety::Unsafe, 20, 0, 20},
        {Align::FlexStart, Safety::Unsafe, 20, 0, 20},
        {Align::SelfStart, Safety::Unsafe, 20, 0, 20},
        {Align::End, Safety::Unsafe, 20, 80, 20},
        {Align::FlexEnd, Safety::Unsafe, 20, 80, 20},
        {Align::SelfEnd, Safety::Unsafe, 20, 80, 20},
        {Align::Center, Safety::Unsafe, 20, 40, 20},
        {Align::Stretch, Safety::Unsafe, 0, 0, 100},
        {Align::Stretch, Safety::Unsafe, 20, 0, 20},
        {Align::Center, Safety::Unsafe, 140, -20, 140},
        {Align::Center, Safety::Safe, 140, 0, 140},
        {Align::End, Safety::Unsafe, 140, -40, 140},
        {Align::End, Safety::Safe, 140, 0, 140},
    };
    for (const AlignCase& c : cases) {
        Tree t;
        S item = S().w(20);
        // Stretch affects just an item without a height of its own, so 0 leaves it unset and the
        // table covers both: 100 when auto, still 20 when set.
        if (c.item_height > 0) item.h(c.item_height);
        const NodeId a = t.new_leaf(item, 0);
        const NodeId root = t.new_leaf(S().row().items(c.keyword, c.safety), 0);
        ASSERT_TRUE(t.set_children(root, std::vector{a}));
        ASSERT_TRUE(t.compute_layout(root, 100, 100));
        SCOPED_TRACE(::testing::Message()
                     << static_cast<int>(c.keyword) << " safe " << static_cast<int>(c.safety));
        EXPECT_FLOAT_EQ(t.unrounded_layout(a)->y, c.y);
        EXPECT_FLOAT_EQ(t.unrounded_layout(a)->height, c.height);
    }
}

// With no text inside, the bottom edge serves as the baseline. The tall box ends at 5 + 40 = 45,
// the lowest of the two, so the small one moves down by 25 to meet it. The third box does not take
// part and sits at the row's end, 100 - 10 = 90.
TEST_F(FlexAlignment, BaselineAlignsTheBottomsOfBoxesWithoutText) {
    const NodeId small = node(S().size(10, 20).self(Align::Baseline));
    const NodeId tall =
        node(S().size(10, 40).self(Align::Baseline).margin(px(0), px(0), px(5), px(0)));
    const NodeId other = node(S().size(10, 10).self(Align::End));
    const NodeId root = node(S().row().items(Align::Start), {small, tall, other});
    run(root, 100, 100);
    EXPECT_FLOAT_EQ(at(tall).y, 5);
    EXPECT_FLOAT_EQ(at(small).y, 25);  // bottoms meet at 45
    EXPECT_FLOAT_EQ(at(other).y, 90);
}

// The single auto margin on the left takes all 80 of free width, which leaves nothing for the
// row's end justification to move. Auto margins on all four sides split 80 on each axis in two, so
// the box lands at 40, 40.
TEST_F(FlexAlignment, AutoMarginsTakeTheFreeSpaceBeforeJustification) {
    const NodeId right = node(S().size(20, 20).margin(Length::automatic(), px(0), px(0), px(0)));
    const NodeId centre = node(S().size(20, 20).margin(Length::automatic(), Length::automatic(),
                                                       Length::automatic(), Length::automatic()));
    const NodeId r1 = node(S().row().h(100).justify(Align::End), {right});
    const NodeId r2 = node(S().row().h(100), {centre});
    const NodeId root = node(S().column(), {r1, r2});
    run(root, 100, 200);
    expect_box(at(right), 80, 0, 20, 20);
    expect_box(at(centre), 40, 40, 20, 20);
}

TEST_F(FlexAlignment, RightToLeftRowsRunFromTheRightWithoutSwappingPadding) {
    const NodeId a = node(S().size(20, 10));
    const NodeId b = node(S().size(30, 10).margin(px(0), px(5), px(0), px(0)));
    // The builder already mirrored the sides, so padding left stays on the left.
    const NodeId root = node(S().row().rtl().padding(10, 0, 0, 0), {a, b});
    run(root, 100, 50);
    EXPECT_FLOAT_EQ(at(a).x, 80);
    EXPECT_FLOAT_EQ(at(b).x, 45);  // its right margin lies towards main start
    EXPECT_FLOAT_EQ(at(root).padding.left, 10);

    const NodeId end = node(S().size(20, 10));
    // End is on the left in a right-to-left row, so the item stops at the left padding of 10
    // rather than at 0.
    const NodeId justified = node(S().row().rtl().padding(10, 0, 0, 0).justify(Align::End), {end});
    run(justified, 100, 50);
    EXPECT_FLOAT_EQ(at(end).x, 10);
}

// Start follows the container's direction, which puts the item at the right, 100 - 20 = 80.
// Self-start follows the item's own direction, so a left-to-right item goes to 0 in the same
// column.
TEST_F(FlexAlignment, RightToLeftColumnsStartAtTheRightEdge) {
    const NodeId start = node(S().size(20, 10).self(Align::Start));
    Style own_ltr = S().size(20, 10).self(Align::SelfStart);
    const NodeId self_start = node(own_ltr);  // its own direction is left-to-right
    const NodeId root = node(S().column().rtl(), {start, self_start});
    run(root, 100, 100);
    EXPECT_FLOAT_EQ(at(start).x, 80);
    EXPECT_FLOAT_EQ(at(self_start).x, 0);
}

using FlexSpecialBoxes = LayoutFixture;

// Insets count from inside the border, here a box of 190 x 90 that starts at 5, 5; the padding of
// 7 plays no part. The corner box is at 200 - 5 - 10 - 20 = 165 and 100 - 5 - 5 - 10 = 80. With
// left and right both set and no width, the other box fills what is between them: 190 - 10 - 30 =
// 150.
TEST_F(FlexSpecialBoxes, AbsoluteChildrenUseInsetsAgainstThePaddingBox) {
    Style container = S().size(200, 100).padding(7, 7, 7, 7);
    container.border = {px(5), px(5), px(5), px(5)};
    const NodeId corner = node(
        S().absolute().size(20, 10).inset(Length::automatic(), px(10), Length::automatic(), px(5)));
    const NodeId spread =
        node(S().absolute().h(10).inset(px(10), px(30), pct(10), Length::automatic()));
    const NodeId in_flow = node(S().size(30, 30));
    const NodeId box = node(container, {corner, spread, in_flow});
    run(box, 300, 300);
    expect_box(at(corner), 165, 80, 20, 10);
    expect_box(at(spread), 15, 14, 150, 10);  // top: 10 % of the 90 high padding box
    // The in-flow child does start inside border and padding, 5 + 7 = 12 on both axes.
    expect_box(at(in_flow), 12, 12, 30, 30);  // absolute boxes take no room
}

// The last item follows the first directly, at 4 + 30 = 34; had the hidden one kept its 30, it
// would be at 64. The child of the hidden box has a size of its own and still comes out as an
// empty layout.
TEST_F(FlexSpecialBoxes, DisplayNoneTakesNoRoomAndLaysOutAsZero) {
    const NodeId a = node(S().size(30, 10));
    const NodeId inner = node(S().size(5, 5));
    const NodeId hidden = node(S().size(30, 10).none(), {inner});
    const NodeId c = node(S().size(30, 10));
    const NodeId root = node(S().row().padding(4, 0, 0, 0), {a, hidden, c});
    run(root, 100, 100);
    EXPECT_FLOAT_EQ(at(c).x, 34);
    EXPECT_EQ(at(hidden), Layout{});
    EXPECT_EQ(at(inner), Layout{});
}

TEST_F(FlexSpecialBoxes, NoGapsWithoutTwoInFlowItems) {
    // A column of row gap 10 whose one child is absolute, a row of column gap 4 whose one
    // child is hidden: neither has in-flow items to put gaps between, so both are empty.
    const NodeId absolute = node(S().absolute().size(20, 20));
    const NodeId column = node(S().column().gap(0, 10), {absolute});
    const NodeId hidden = node(S().size(30, 10).none());
    const NodeId row = node(S().row().gap(4, 0), {hidden});
    const NodeId root = node(S().column().items(Align::Start), {column, row});
    run(root, 100, 100);
    expect_box(at(column), 0, 0, 0, 0);
    // The absolute child keeps its 20 x 20 although the column around it is empty.
    expect_box(at(absolute), 0, 0, 20, 20);
    expect_box(at(row), 0, 0, 0, 0);
    EXPECT_EQ(at(hidden), Layout{});
}

TEST_F(FlexSpecialBoxes, ScrollContainersMayShrinkBelowTheirContent) {
    const NodeId content = node(S().h(500).shrink(0));
    // A scroll container has no automatic minimum from its content. Both levels need scroll_y
    // here: without it on the inner box, the 500 high content would hold that one open.
    const NodeId inner = node(S().column().grow(1).scroll_y(), {content});
    const NodeId outer = node(S().column().grow(1).scroll_y(), {inner});
    const NodeId header = node(S().h(20).shrink(0));
    const NodeId root = node(S().column().h(100), {header, outer});
    run(root, 100, 100);
    // The header keeps its 20 and the outer box gets the other 80. The y of the inner box is 0, as
    // positions are relative to the parent.
    expect_box(at(outer), 0, 20, 100, 80);
    expect_box(at(inner), 0, 0, 100, 80);
    expect_box(at(content), 0, 0, 100, 500);

    // A box that does not scroll keeps at least its content height.
    const NodeId plain_content = node(S().h(500).shrink(0));
    const NodeId plain = node(S().column(), {plain_content});
    const NodeId plain_root = node(S().column().h(100), {plain});
    run(plain_root, 100, 100);
    EXPECT_FLOAT_EQ(at(plain).height, 500);
}

// NaN and infinity come in from three sides: the styles, the measure and the size given to the
// run. No particular boxes are expected, just that the run succeeds and that each position and
// size is finite.
TEST_F(FlexSpecialBoxes, NonFiniteLengthsNeverBreakTheRun) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Style bad = S().w(nan).h(inf).grow(nan).shrink(-inf);
    bad.padding.left = px(inf);
    bad.margin.top = px(nan);
    bad.gap.width = px(nan);
    const NodeId a = node(bad);
    const NodeId b = text_leaf(S().basis(nan).grow(inf), 4);
    auto nonsense = [](std::uint64_t, AvailableSpace, AvailableSpace) {
        return Size{std::numeric_limits<float>::quiet_NaN(),
                    std::numeric_limits<float>::infinity()};
    };
    // A plain item beside the bad ones, to see that their values do not spread to it.
    const NodeId c = node(S());
    const NodeId root = node(S().row().wrap(), {a, b, c});
    ASSERT_TRUE(tree.compute_layout(root, nan, inf, MeasureRef(nonsense)));
    for (NodeId id : {root, a, b, c}) {
        const Layout l = at(id);
        EXPECT_TRUE(std::isfinite(l.x) && std::isfinite(l.y) && std::isfinite(l.width) &&
                    std::isfinite(l.height));
    }
}

using GridLayout = LayoutFixture;

TEST_F(GridLayout, FixedAndFractionalColumnsWithAutoPlacement) {
    // Start alignment keeps the rows at their content height instead of sharing out the 300.
    Style g = S().grid().gap(10, 5).content(Align::Start);
    g.grid_columns = {Track::px(50), Track::fr(1), Track::fr(2)};
    std::vector<NodeId> kids;
    for (int i = 0; i < 4; ++i)
        kids.push_back(node(S().h(20)));
    Style placed = S().h(30);
    // Columns and rows count from 1, so this is the first column of the third row.
    placed.grid_column = 1;
    placed.grid_row = 3;
    kids.push_back(node(placed));
    const NodeId grid = tree.new_leaf(g, 0);
    ASSERT_TRUE(tree.set_children(grid, kids));
    // Two gaps of 10 and the fixed 50 leave 300 for three fractions, so the columns are 50, 100
    // and 200 wide. The fourth child wraps to the second row at 20 + 5 = 25, and the placed one is
    // in the third at 25 + 20 + 5 = 50.
    run(grid, 370, 300);
    expect_box(at(kids[0]), 0, 0, 50, 20);
    expect_box(at(kids[1]), 60, 0, 100, 20);
    expect_box(at(kids[2]), 170, 0, 200, 20);
    expect_box(at(kids[3]), 0, 25, 50, 20);
    expect_box(at(kids[4]), 0, 50, 50, 30);
}

TEST_F(GridLayout, AutoTracksFollowContentAndRowsFollowColumnWidth) {
    Style g = S().grid().items(Align::Start);
    g.grid_columns = {Track::automatic(), Track::percent(50)};
    // Half of 200 is 100 and the label needs 30, so 70 is left over. Start alignment leaves it
    // empty; otherwise the auto column could stretch into it and move the second column.
    g.justify_content = Alignment{Align::Start};
    const NodeId label = text_leaf(S(), 3);
    const NodeId body = text_leaf(S(), 25);  // 100 wide column: three lines
    const NodeId grid = node(g, {label, body});
    run(grid, 200, 300);
    expect_box(at(label), 0, 0, 30, 20);
    // At 100 wide, 25 characters go 10 to a line: three lines, 60 high. The body starts right
    // after the 30 wide label column.
    expect_box(at(body), 30, 0, 100, 60);
    EXPECT_FLOAT_EQ(at(grid).height, 300);
}

TEST_F(GridLayout, AGridItemThatIsAGridIsFirstLaidOutWhenItsCellIsPlaced) {
    // Fixed tracks ask the inner grid nothing until its own height is needed.
    Style outer = S().grid();
    outer.grid_columns = {Track::px(100)};
    outer.grid_rows = {Track::px(50)};
    // The outer cell is 50 high, but start alignment leaves the inner grid at the 10 its cells
    // need. It still fills the cell's width of 100, though its columns add up to 60.
    Style inner = S().grid().self(Align::Start);
    inner.grid_columns = {Track::px(10), Track::px(20), Track::px(30)};
    std::vector<NodeId> cells;
    for (int i = 0; i < 3; ++i)
        cells.push_back(node(S().h(10)));
    const NodeId inner_grid = tree.new_leaf(inner, 0);
    ASSERT_TRUE(tree.set_children(inner_grid, cells));
    const NodeId grid = node(outer, {inner_grid});
    run(grid, 200, 200);
    expect_box(at(inner_grid), 0, 0, 100, 10);
    expect_box(at(cells[1]), 10, 0, 20, 10);
    expect_box(at(cells[2]), 30, 0, 30, 10);
}

TEST_F(GridLayout, AGridThatIsNotStretchedIsFitContent) {
    // Two auto columns in a 200 wide column: as wide as their texts while those fit, else
    // sharing the room (86.4 and 113.6 wide, two lines each).
    struct Case {
        int first, second;  // characters
        float width, height;
    };
    // In the first case 30 + 20 = 50 fits. In the second 150 + 200 does not: both columns start at
    // their minimum of 10, and the other 180 is split by what each still wants, 140 to 190, which
    // gives 86.4 and 113.6. That is 8 and 11 characters a line, so two lines each.
    for (const Case& c : {Case{3, 2, 50, 20}, Case{15, 20, 200, 40}}) {
        Tree t;
        Style g = S().grid().self(Align::Start);
        g.grid_columns = {Track::automatic(), Track::automatic()};
        const NodeId grid = t.new_leaf(g, 0);
        ASSERT_TRUE(t.set_children(grid, std::vector{t.new_leaf(S(), std::uint64_t(c.first)),
                                                     t.new_leaf(S(), std::uint64_t(c.second))}));
        const NodeId root = t.new_leaf(S().column(), 0);
        ASSERT_TRUE(t.set_children(root, std::vector{grid}));
        // The tree is local to the case, but the measure is the fixture's; it keeps nothing but
        // counters between runs, so sharing it does not affect sizes.
        ASSERT_TRUE(t.compute_layout(root, 200, 200, MeasureRef(text)));
        SCOPED_TRACE(c.first);
        EXPECT_FLOAT_EQ(t.unrounded_layout(grid)->width, c.width);
        EXPECT_FLOAT_EQ(t.unrounded_layout(grid)->height, c.height);
    }
}

// The first column lies against the right edge, 100 - 40 = 60, and the second fills the space to
// its left, from 0 to 60.
TEST_F(GridLayout, RightToLeftGridsRunColumnsFromTheRight) {
    Style g = S().grid().rtl();
    g.grid_columns = {Track::px(40), Track::px(60)};
    const NodeId a = node(S().h(10));
    const NodeId b = node(S().h(10));
    const NodeId grid = node(g, {a, b});
    run(grid, 100, 100);
    expect_box(at(a), 60, 0, 40, 10);
    expect_box(at(b), 0, 0, 60, 10);
}

}  // namespace
}  // namespace vorla::flex
