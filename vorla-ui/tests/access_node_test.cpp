// The accessibility node model: node ids, typed properties kept sorted, equality by bits,
// the override builder, wiping of password texts, and announcements.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "vorla-ui/access_node.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/access_ids.hpp"
#include "vorla-ui/ui/access_state.hpp"

namespace vorla {
namespace {

// Expected ids are spelled out as arithmetic, so a change to the layout of the bits shows up here.
// A run's low part is its index plus one: run 0 under 2 ends in 1, while a group id leaves those
// bits at zero, and the two cannot be equal.
TEST(AccessNode, IdsTellWhatANodeStandsFor) {
    struct Case {
        const char* name;
        AccessNodeId id;
        AccessNodeId expected;
    };
    for (const Case& c : {
             Case{"a widget", access_widget_id(WidgetId{5, 3}), 5ull * (1ull << 32) + 3},
             Case{"a link", access_link_id(9, 2), 0x4000000000000000ull | 9ull << 16 | 2},
             Case{"the first item", access_item_id(1), 0x2000000000000000ull | 1},
             Case{"the first announcement", access_announcement_id(1), (1ull << 63) + (1ull << 62) + 1},
             Case{"a group", access_group_id(3), (1ull << 63) + 3 * (1ull << 20)},
             Case{"a run", access_run_id(2, 0), (1ull << 63) + 2 * (1ull << 20) + 1},
         }) {
        EXPECT_EQ(c.id, c.expected) << c.name;
    }
}

// Set in the order maximum, label, value, label, the properties must come out sorted by key as
// label, value, maximum. The second label overwrites the first, which leaves three entries and not
// four.
TEST(AccessNode, PropertiesStaySortedAndASecondSetReplaces) {
    AccessNode node(AccessRole::slider);
    node.set_number(AccessProp::max_value, 10);
    node.set_text(AccessProp::label, "Volume");
    node.set_number(AccessProp::numeric_value, 4);
    node.set_text(AccessProp::label, "Level");
    ASSERT_EQ(node.properties.size(), 3u);
    EXPECT_EQ(node.properties[0].key, AccessProp::label);
    EXPECT_EQ(node.properties[1].key, AccessProp::numeric_value);
    EXPECT_EQ(node.properties[2].key, AccessProp::max_value);
    EXPECT_EQ(*node.text(AccessProp::label), "Level");
    EXPECT_EQ(node.text(AccessProp::numeric_value), nullptr) << "a number is no text";
    node.clear(AccessProp::numeric_value);
    EXPECT_FALSE(node.has(AccessProp::numeric_value));
}

TEST(AccessNode, EqualityComparesFloatsByBits) {
    AccessNode a(AccessRole::slider);
    // NaN is not equal to itself under ==, so comparing by value would report this node as changed
    // every time. The list of floats below needs the same treatment.
    a.set_number(AccessProp::numeric_value, std::nan(""));
    a.set(AccessProp::character_positions, std::vector<float>{NAN, 1});
    AccessNode b = a;
    EXPECT_EQ(a, b) << "an unchanged NaN is not a change";
    b.set_number(AccessProp::numeric_value, 0);
    EXPECT_NE(a, b);
    // b goes back to an exact copy before each change, so every check rests on a single
    // difference.
    b = a;
    b.add_action(AccessAction::click);
    EXPECT_NE(a, b);
    b = a;
    b.set_flag(AccessFlag::disabled);
    EXPECT_NE(a, b);
    b = a;
    b.role = AccessRole::spin_button;
    EXPECT_NE(a, b);
}

TEST(AccessNode, AnOverrideIsBuiltOnceAndASecondReplacesItWhole) {
    int calls = 0;
    // The builder runs inside this call, once, so capturing the local counter by reference is
    // fine.
    Style style = Style::access({}, AccessRole::row, [&](AccessNode& node) {
        ++calls;
        node.set_count(AccessProp::row_index, 3);
        node.set_bool(AccessProp::selected, true);
    });
    EXPECT_EQ(calls, 1);
    // The new override starts empty: row_index and selected from the first one are gone, and
    // column_index is the only property left.
    style = Style::access(std::move(style), AccessRole::cell, [](AccessNode& node) {
        node.set_count(AccessProp::column_index, 0);
        // The builder gets a node that already has the given role and may change it; what it
        // leaves there counts.
        node.role = AccessRole::grid_cell;
    });
    ASSERT_TRUE(style.access_override);
    EXPECT_EQ(style.access_override->role, AccessRole::grid_cell);
    ASSERT_EQ(style.access_override->properties.size(), 1u) << "overrides are never merged";
    // Zero is a real value here and differs from a count that is not set.
    EXPECT_EQ(style.access_override->count(AccessProp::column_index), 0u);

    const Style bare = Style::access({}, AccessRole::menu);
    EXPECT_TRUE(bare.access_override->properties.empty());
}

// Global, because the observer is a plain function pointer and cannot capture a test's own
// variables.
std::vector<std::string> wiped;
// Copies the whole capacity, not just the text's length, so bytes left behind past the end would
// be noticed too.
void record_wipe(const char* buffer, std::size_t capacity) { wiped.emplace_back(buffer, capacity); }

// Nodes are destroyed at the end of each inner block, while the observer is still set, and their
// buffers are reported then.
TEST(AccessNode, ASecretNodesTextsAreZeroFilledBeforeTheyGo) {
    AccessNode::set_wipe_observer(record_wipe);
    wiped.clear();
    {
        AccessNode node(AccessRole::password_input);
        node.secret = true;
        node.set_text(AccessProp::value, "correct horse battery staple");
        const AccessNode sent = node;  // the copy kept as sent goes the same way
    }
    {
        AccessNode plain(AccessRole::text_input);
        plain.set_text(AccessProp::value, "not secret");
    }
    // Removed before the checks, so that nodes of later tests do not add to the list.
    AccessNode::set_wipe_observer(nullptr);
    // Two reports, from the secret node and its copy; the plain node must cause none.
    ASSERT_EQ(wiped.size(), 2u);
    for (const std::string& buffer : wiped) {
        // The text has 28 characters, so a smaller buffer could not have held it.
        EXPECT_GE(buffer.size(), 28u);
        EXPECT_EQ(buffer, std::string(buffer.size(), '\0'));
    }
}

// Shows how messages are joined: ". " after a text that ends in a letter, only a space after
// "Done." or "a_", and empty messages skipped. One urgent message is enough to make the node
// assertive.
TEST(AccessAnnouncements, PendingMessagesJoinIntoOneStatusNode) {
    struct Case {
        std::vector<Announcement> pending;
        const char* label;
        AccessLive live;
    };
    for (const Case& c : {
             Case{{{"Row 3 selected", false}, {"Moved", false}}, "Row 3 selected. Moved", AccessLive::polite},
             Case{{{"Done.", false}, {"Next", false}}, "Done. Next", AccessLive::polite},
             Case{{{"a_", false}, {"b", false}}, "a_ b", AccessLive::polite},
             Case{{{"Saved", false}, {"Disk full", true}, {"Retry", false}}, "Saved. Disk full. Retry",
                  AccessLive::assertive},
             Case{{{"", false}, {"x", false}}, "x", AccessLive::polite},
         }) {
        // A new state for each case, so the id is always the first one.
        AccessState state;
        state.pending = c.pending;
        const std::optional<AccessRecord>& made = announcement_node(state);
        ASSERT_TRUE(made);
        EXPECT_EQ(made->id, access_announcement_id(1));
        EXPECT_EQ(made->node.role, AccessRole::status);
        EXPECT_EQ(*made->node.text(AccessProp::label), c.label);
        EXPECT_EQ(*made->node.get_as<AccessLive>(AccessProp::live), c.live) << c.label;
        // Building the node uses the messages up; otherwise the next call would announce them
        // again.
        EXPECT_TRUE(state.pending.empty());
    }
}

TEST(AccessAnnouncements, NothingPendingKeepsTheNodeAndItsId) {
    AccessState state;
    EXPECT_FALSE(announcement_node(state)) << "none before the first announcement";
    state.pending = {{"Saved", false}};
    // Copied, because the function returns a reference to the record it keeps, and the next call
    // could change it.
    const AccessRecord first = *announcement_node(state);
    const std::optional<AccessRecord>& again = announcement_node(state);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->id, first.id);
    EXPECT_EQ(again->node, first.node);
    state.pending = {{"Saved", false}};
    EXPECT_EQ(announcement_node(state)->id, access_announcement_id(2)) << "a repeated text is a new node";
}

}  // namespace
}  // namespace vorla
