/*
 * Exercises LayoutTree, which pairs flex layout nodes with the WidgetId each was created for.
 * Every test builds its own tree from leaves and links them, then reads results back from the tree
 * or from its engine, with node_id and handle converting between the two kinds of id. Positions
 * and clean flags are checked only after compute_layout has run on the root. An operation the tree
 * refuses ends the process with a message naming it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "vorla-ui/flex/style.hpp"
#include "vorla-ui/ui/layout_tree.hpp"

namespace vorla {
namespace {

using ::testing::HasSubstr;

flex::Style fixed(float width, float height) {
    flex::Style style;
    style.size = {flex::Length::px(width), flex::Length::px(height)};
    return style;
}

TEST(LayoutTree, NodesCarryTheirWidgetAndFollowTheChildLists) {
    LayoutTree tree;
    const WidgetId parent_id{3, 7};
    const LayoutTree::Node parent = tree.new_leaf(flex::Style{}, parent_id);
    const LayoutTree::Node a = tree.new_leaf(fixed(10, 10), WidgetId{1, 8});
    const LayoutTree::Node b = tree.new_leaf(fixed(20, 10), WidgetId{5, 0xFFFFFFF0u});
    EXPECT_NE(parent, 0u);
    EXPECT_EQ(tree.widget(parent), parent_id);
    EXPECT_EQ(tree.widget(b), (WidgetId{5, 0xFFFFFFF0u}));

    tree.add_child(parent, a);
    tree.add_child(parent, b);
    // Passing the same two nodes swapped shows that the list is replaced, not extended: the size
    // stays 2, and a now follows the 20-wide b, so it lands at x = 20.
    const LayoutTree::Node reversed[] = {b, a};
    tree.set_children(parent, reversed);
    ASSERT_EQ(tree.children(parent).size(), 2u);
    EXPECT_EQ(LayoutTree::handle(tree.children(parent)[0]), b);

    ASSERT_TRUE(tree.engine().compute_layout(LayoutTree::node_id(parent), 100, 100));
    EXPECT_EQ(tree.engine().layout(LayoutTree::node_id(a))->x, 20.0f);

    tree.remove(b);
    ASSERT_EQ(tree.children(parent).size(), 1u);
    EXPECT_EQ(LayoutTree::handle(tree.children(parent)[0]), a);
}

TEST(LayoutTree, AnEqualStyleLeavesTheNodeClean) {
    LayoutTree tree;
    const LayoutTree::Node root = tree.new_leaf(flex::Style{}, WidgetId{1, 1});
    const LayoutTree::Node leaf = tree.new_leaf(fixed(10, 10), WidgetId{1, 2});
    tree.add_child(root, leaf);
    ASSERT_TRUE(tree.engine().compute_layout(LayoutTree::node_id(root), 100, 100));
    ASSERT_TRUE(tree.is_clean(leaf));

    tree.set_style(leaf, fixed(10, 10));
    EXPECT_TRUE(tree.is_clean(leaf));
    EXPECT_TRUE(tree.is_clean(root));
    // Only the height differs, 10 to 12, yet the root must turn dirty as well, since its own
    // layout depends on the leaf.
    tree.set_style(leaf, fixed(10, 12));
    EXPECT_FALSE(tree.is_clean(leaf));
    EXPECT_FALSE(tree.is_clean(root));
}

TEST(LayoutTreeDeathTest, ARefusedOperationStopsNamingIt) {
    LayoutTree tree;
    const LayoutTree::Node parent = tree.new_leaf(flex::Style{}, WidgetId{1, 1});
    const LayoutTree::Node child = tree.new_leaf(flex::Style{}, WidgetId{1, 2});
    tree.add_child(parent, child);
    // EXPECT_DEATH runs the call in a child process, so this tree is unchanged afterwards. The
    // call would close a cycle between the two nodes.
    EXPECT_DEATH(tree.add_child(child, parent),
                 HasSubstr("the layout tree refused add_child: layout node"));
    // This removal happens in the test process itself, which leaves child a stale handle for the
    // next two checks.
    tree.remove(child);
    EXPECT_DEATH(tree.mark_dirty(child), HasSubstr("the layout tree refused mark_dirty: "));
    EXPECT_DEATH(tree.remove(child), HasSubstr("the layout tree refused remove: "));
    // The one entry is the parent itself, which would become its own child.
    const LayoutTree::Node twice[] = {parent};
    EXPECT_DEATH(tree.set_children(parent, twice),
                 HasSubstr("the layout tree refused set_children: "));
}

}  // namespace
}  // namespace vorla
