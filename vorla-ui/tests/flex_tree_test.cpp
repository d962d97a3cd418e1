// The layout tree's upkeep: handles, child lists, dirty marking, caches and rounding.

#include <gtest/gtest.h>

#include <vector>

#include "vorla-ui/tests/allocation_count.hpp"
#include "vorla-ui/tests/flex_fixture.hpp"

namespace vorla::flex {
namespace {

using fixture::LayoutFixture;
using fixture::S;

using FlexTree = LayoutFixture;

// A handle is an index with a generation, and both must match. Every call that returns a result
// answers an old handle with an error that names it, while has_cached_layout simply says false.
TEST_F(FlexTree, StaleAndUnknownHandlesAreReported) {
    const NodeId a = node(S());
    const NodeId b = node(S());
    ASSERT_TRUE(tree.remove(a));
    const FlexError stale{FlexError::Kind::UnknownNode, a};
    EXPECT_EQ(tree.set_style(a, S()).error(), stale);
    EXPECT_EQ(tree.layout(a).error(), stale);
    EXPECT_EQ(tree.mark_dirty(a).error(), stale);
    EXPECT_EQ(tree.compute_layout(a, 10, 10).error(), stale);
    // The parent b is valid here; the error names the child that is not.
    EXPECT_EQ(tree.set_children(b, std::vector{a}).error(), stale);
    EXPECT_EQ(tree.remove(a).error(), stale);
    EXPECT_FALSE(tree.has_cached_layout(a));
    EXPECT_EQ(tree.context(NodeId{99, 1}).error().format(), "layout node 99v1 is not in this tree");
    // Only b remains: the refused calls neither added a node nor removed one.
    EXPECT_EQ(tree.size(), 1u);

    // The slot is reused under a new generation; the old handle stays stale.
    const NodeId c = node(S());
    EXPECT_EQ(c.index, a.index);
    EXPECT_NE(c.generation, a.generation);
    EXPECT_FALSE(tree.style(a));
}

TEST_F(FlexTree, ChildListsThatWouldMakeACycleAreRefused) {
    const NodeId leaf = node(S());
    const NodeId mid = node(S(), {leaf});
    const NodeId top = node(S(), {mid});
    // The error carries the child that was refused, top, not the parent whose list was being set.
    const FlexError refused{FlexError::Kind::InvalidChild, top};
    // top holds mid and mid holds leaf, so top under leaf would close a loop two levels up. The
    // next two calls cover a node as its own child and the same child listed twice.
    EXPECT_EQ(tree.set_children(leaf, std::vector{top}).error(), refused);
    EXPECT_EQ(tree.add_child(top, top).error().kind, FlexError::Kind::InvalidChild);
    EXPECT_EQ(tree.set_children(top, std::vector{leaf, leaf}).error().kind,
              FlexError::Kind::InvalidChild);
    // Nothing changed.
    EXPECT_EQ(tree.children(top)->size(), 1u);
    EXPECT_EQ(*tree.parent(leaf), mid);
}

TEST_F(FlexTree, ChildrenMoveFromTheirEarlierParent) {
    const NodeId a = node(S().size(10, 10));
    const NodeId b = node(S().size(10, 10));
    const NodeId first = node(S(), {a, b});
    const NodeId second = node(S());
    // Only second is told about the move, yet first must lose b from its list as well, so that a
    // node is never in two lists.
    ASSERT_TRUE(tree.set_children(second, std::vector{b}));
    EXPECT_EQ(tree.children(first)->size(), 1u);
    EXPECT_EQ(*tree.parent(b), second);

    ASSERT_TRUE(tree.add_child(second, a));
    EXPECT_TRUE(tree.children(first)->empty());
    ASSERT_EQ(tree.children(second)->size(), 2u);
    // add_child appends, so a lands after b, which was there first.
    EXPECT_EQ((*tree.children(second))[1], a);

    // Left out of a new list, a child becomes parentless; removing a parent frees them too.
    ASSERT_TRUE(tree.set_children(second, std::vector{a}));
    EXPECT_EQ(*tree.parent(b), std::nullopt);
    ASSERT_TRUE(tree.remove(second));
    EXPECT_EQ(*tree.parent(a), std::nullopt);
}

TEST_F(FlexTree, DirtyMarkingInvalidatesEveryAncestor) {
    const NodeId leaf = text_leaf(S(), 5);
    const NodeId row = node(S().row(), {leaf});
    const NodeId side = node(S().size(10, 10));
    const NodeId root = node(S().column(), {row, side});
    // No layout has run yet, so there is nothing cached.
    EXPECT_FALSE(tree.has_cached_layout(root));
    run(root, 200, 100);
    EXPECT_TRUE(tree.has_cached_layout(root));

    ASSERT_TRUE(tree.mark_dirty(leaf));
    EXPECT_FALSE(tree.has_cached_layout(root));
    EXPECT_FALSE(tree.has_cached_layout(row));
    // side is a sibling of the marked branch, not an ancestor of the leaf, so its cache survives.
    EXPECT_TRUE(tree.has_cached_layout(side));

    // Only the dirty leaf is measured again.
    text.calls = 0;
    run(root, 200, 100);
    EXPECT_TRUE(tree.has_cached_layout(root));
    EXPECT_GT(text.calls, 0);
    // One run may measure a leaf more than once under different constraints, so the test sets an
    // upper bound rather than an exact count.
    EXPECT_LE(text.calls, 3);
}

TEST_F(FlexTree, ALeafAnsweredFromItsMeasurementsKeepsItsLayoutInStep) {
    // The wrapping row's line is as tall as its item, 16, in a 10 high row; 30 x 20 makes
    // the rows 20 high and stretches the line. Back at 10 x 10 the leaf is 16 high again.
    const NodeId leaf = words_leaf(S(), "a");
    const NodeId wrapping = node(S().row().wrap(), {leaf});
    const NodeId row = node(S().row(), {wrapping});
    const NodeId root = node(S().row(), {row});
    const float heights[] = {16, 20, 16};
    // The third size repeats the first, so the leaf's measurements can come from the cache while
    // the box last stored is still the 20 high one. The box has to go back to 16 along with them.
    const float sizes[][2] = {{10, 10}, {30, 20}, {10, 10}};
    for (int i = 0; i < 3; ++i) {
        run_words(root, sizes[i][0], sizes[i][1]);
        SCOPED_TRACE(i);
        fixture::expect_box(at(leaf), 0, 0, 7, heights[i]);
    }
}

TEST_F(FlexTree, AnEqualStyleOrChildListKeepsTheCache) {
    const NodeId leaf = node(S().size(10, 10));
    const NodeId root = node(S().row(), {leaf});
    run(root, 100, 100);
    // S() builds a new style with equal values, so this holds only if styles are compared by
    // value. The check after the child list covers both calls at once.
    ASSERT_TRUE(tree.set_style(leaf, S().size(10, 10)));
    ASSERT_TRUE(tree.set_children(root, std::vector{leaf}));
    EXPECT_TRUE(tree.has_cached_layout(root));
    // The change is made on the leaf but seen at the root, since a real style change has to
    // invalidate the ancestors too.
    ASSERT_TRUE(tree.set_style(leaf, S().size(20, 10)));
    EXPECT_FALSE(tree.has_cached_layout(root));
    run(root, 100, 100);
    EXPECT_FLOAT_EQ(at(leaf).width, 20);
}

TEST_F(FlexTree, ACleanRunMeasuresNothingAndAllocatesNothing) {
    std::vector<NodeId> rows;
    for (int r = 0; r < 5; ++r) {
        std::vector<NodeId> leaves;
        // Texts of differing lengths, from 3 up to 3 + 4 + 3 = 10, in growing and wrapping rows,
        // so the first run has real work to cache.
        for (int i = 0; i < 4; ++i)
            leaves.push_back(text_leaf(S().grow(1), 3 + r + i));
        const NodeId row = tree.new_leaf(S().row().wrap().gap(4, 4), 0);
        ASSERT_TRUE(tree.set_children(row, leaves));
        rows.push_back(row);
    }
    const NodeId root = tree.new_leaf(S().column().padding(3, 3, 3, 3), 0);
    ASSERT_TRUE(tree.set_children(root, rows));
    run(root, 120, 400);
    const Layout before = at(rows[4]);

    text.calls = 0;
    // Only the layout call and the cache query sit between start and stop. Their results are kept
    // in plain variables and tested afterwards, so that allocations by the test macros are not
    // counted.
    test::start_counting_allocations();
    const bool ok = tree.compute_layout(root, 120, 400, MeasureRef(text)).has_value();
    const bool clean = tree.has_cached_layout(root);
    const int allocations = test::stop_counting_allocations();
    EXPECT_TRUE(ok);
    EXPECT_TRUE(clean);
    EXPECT_EQ(text.calls, 0);
    EXPECT_EQ(allocations, 0);
    // Skipping the work must also leave the stored boxes as they were.
    EXPECT_EQ(at(rows[4]), before);

    // Another size lays the tree out again.
    run(root, 90, 400);
    EXPECT_GT(text.calls, 0);
}

TEST_F(FlexTree, RoundingKeepsSiblingsEdgeToEdge) {
    std::vector<NodeId> kids;
    // Padding and widths come to 0.4 + 99.999 = 100.399, more than the 100.2 available, so without
    // shrink(0) the boxes would be narrowed and the edges below would move.
    for (int i = 0; i < 3; ++i)
        kids.push_back(node(S().w(33.333f).h(10.4f).shrink(0)));
    const NodeId root = tree.new_leaf(S().row().padding(0.4f, 0, 0.6f, 0), 0);
    ASSERT_TRUE(tree.set_children(root, kids));
    ASSERT_TRUE(tree.compute_layout(root, 100.2f, 50));
    ASSERT_TRUE(tree.rounding());
    // Edges are rounded, not sizes: 0.4, 33.733, 67.066 and 100.399 become 0, 34, 67 and 100, and
    // each width is the distance between two of them. Rounding the first width by itself would
    // give 33 and leave a gap before 34.
    const float lefts[] = {0, 34, 67};
    const float widths[] = {34, 33, 33};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(tree.layout(kids[i])->x, lefts[i]);
        EXPECT_FLOAT_EQ(tree.layout(kids[i])->width, widths[i]);
        EXPECT_FLOAT_EQ(tree.layout(kids[i])->y, 1);        // 0.6 rounds up
        EXPECT_FLOAT_EQ(tree.layout(kids[i])->height, 10);  // 0.6 .. 11.0
    }
    EXPECT_FLOAT_EQ(tree.unrounded_layout(kids[1])->x, 33.733f);
    EXPECT_FLOAT_EQ(tree.layout(root)->width, 100);

    // With rounding off, layout gives the exact position after the next run, the same value
    // unrounded_layout gave before.
    tree.set_rounding(false);
    ASSERT_TRUE(tree.compute_layout(root, 100.2f, 50));
    EXPECT_FLOAT_EQ(tree.layout(kids[1])->x, 33.733f);
}

TEST_F(FlexTree, ThirdsOfAHundredRoundToWholeEdges) {
    std::vector<NodeId> kids;
    for (int i = 0; i < 3; ++i)
        kids.push_back(node(S().w(33.333f)));
    const NodeId root = tree.new_leaf(S().row(), 0);
    ASSERT_TRUE(tree.set_children(root, kids));
    ASSERT_TRUE(tree.compute_layout(root, 100, 20));
    std::vector<float> edges;
    for (NodeId k : kids)
        edges.push_back(tree.layout(k)->x);
    // The right edge of the last box closes the list. The exact edges 0, 33.333, 66.666 and 99.999
    // round to 0, 33, 67 and 100, so the middle box is 34 wide and the outer two 33.
    edges.push_back(tree.layout(kids[2])->x + tree.layout(kids[2])->width);
    EXPECT_EQ(edges, (std::vector<float>{0, 33, 67, 100}));
}

}  // namespace
}  // namespace vorla::flex
