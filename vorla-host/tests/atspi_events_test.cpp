// The AT-SPI events of one update: each changed node against the copy it replaces, the
// focus, and an input's text told as the span between the common prefix and suffix.

#include <gtest/gtest.h>

#include <functional>

#include "vorla-host/atspi/tree_events.hpp"
#include "vorla-ui/overloaded.hpp"

namespace vorla::atspi {
namespace {

// The node under test. Nodes 0 and 4 are the window and a second button beside it, which is why
// the expected strings start with 3, or with 4 where that button loses the focus.
constexpr AccessNodeId node_id = 3;

// Makes a node by running the callback on a bare one of the role, so that a table entry can state
// a whole node in one expression.
AccessNode with(AccessRole role, const std::function<void(AccessNode&)>& edit) {
    AccessNode node(role);
    edit(node);
    return node;
}

// The window holding the node, as an update.
TreeUpdate holding(const AccessNode& node, AccessNodeId focus = 0) {
    // Nodes 3 and 4 are both children of the window, so a test can move the focus between them, or
    // name 4 as a child or descendant of 3, without adding a node.
    TreeUpdate update;
    update.nodes.push_back({node_id, node});
    AccessNode root(AccessRole::window);
    root.set(AccessProp::children, std::vector<AccessNodeId>{node_id, 4});
    update.nodes.push_back({0, std::move(root)});
    update.nodes.push_back({4, AccessNode(AccessRole::button)});
    update.focus = focus;
    return update;
}

// Flattens an event to "source member:detail detail1 detail2 data" so that failures print
// readably. An empty detail leaves the colon bare, as in "3 Focus: 0 0 0". A node id gets a # so
// that it can't pass for an integer: "#4" is node 4, "4" a number.
std::string told(const BusEvent& e) {
    std::string data = std::visit(Overloaded{[](std::monostate) { return std::string(); },
                                             [](std::int32_t n) { return std::to_string(n); },
                                             [](double d) { return std::to_string(d); },
                                             [](const std::string& s) { return s; },
                                             [](AccessNodeId id) { return "#" + std::to_string(id); }},
                                  e.data);
    return std::to_string(e.source) + " " + e.member + ":" + e.detail + " " + std::to_string(e.detail1) + " " +
           std::to_string(e.detail2) + " " + data;
}

// The events of going from `was` to `now`, both placed as node 3 of a window.
std::vector<std::string> events(const AccessNode& was, const AccessNode& now, AccessNodeId old_focus = 0,
                                AccessNodeId focus = 0) {
    AccessTreeMirror mirror;
    TextMemory texts;
    std::vector<BusEvent> out;
    TreeUpdate first = holding(was, old_focus);
    // The first update fills an empty mirror. No node had an earlier copy, so tree_events gets one
    // empty optional per node; what it reports here is thrown away below.
    first.tree = TreeData{};
    mirror.apply(first);
    tree_events(first, std::vector<std::optional<AccessNode>>(first.nodes.size()), 0, mirror, texts, out);
    const TreeUpdate second{{{node_id, now}}, std::nullopt, focus};
    // This copy must be taken before the second update is applied, since applying it replaces node
    // 3 in the mirror. The list holds one entry because the second update carries one node.
    std::vector<std::optional<AccessNode>> before{*mirror.node(node_id)};
    mirror.apply(second);
    out.clear();
    // The same TextMemory goes through both calls, so it comes to this one as the first update
    // left it.
    tree_events(second, before, old_focus, mirror, texts, out);
    std::vector<std::string> text;
    for (const BusEvent& e : out) text.push_back(told(e));
    return text;
}

AccessNode entry(std::string value) {
    return with(AccessRole::text_input, [&](AccessNode& n) { n.set_text(AccessProp::value, value); });
}

TEST(TreeEvents, EachChangeOfANodeIsToldOnce) {
    // The state each case starts from. The cases repeat its label and action, so that the one
    // thing they add or alter is the only difference; leaving out the label would be a change of
    // its own.
    const AccessNode plain = with(AccessRole::button, [](AccessNode& n) {
        n.set_text(AccessProp::label, "Save");
        n.add_action(AccessAction::focus);
    });
    struct Case {
        const char* what;
        AccessNode now;
        std::vector<std::string> told;
    };
    const Case cases[] = {
        {"nothing", plain, {}},
        {"a new name", with(AccessRole::button, [](AccessNode& n) {
             n.set_text(AccessProp::label, "Saved");
             n.add_action(AccessAction::focus);
         }),
         {"3 PropertyChange:accessible-name 0 0 Saved"}},
        {"disabled", with(AccessRole::button, [](AccessNode& n) {
             n.set_text(AccessProp::label, "Save");
             n.add_action(AccessAction::focus);
             n.set_flag(AccessFlag::disabled);
         }),
         {"3 StateChanged:enabled 0 0 0", "3 StateChanged:sensitive 0 0 0"}},
        {"a child", with(AccessRole::button, [](AccessNode& n) {
             n.set_text(AccessProp::label, "Save");
             n.add_action(AccessAction::focus);
             n.set(AccessProp::children, std::vector<AccessNodeId>{4});
         }),
         {"3 ChildrenChanged:add 0 0 #4"}},
        {"checked", with(AccessRole::button, [](AccessNode& n) {
             n.set_text(AccessProp::label, "Save");
             n.add_action(AccessAction::focus);
             // The plain button has no toggled value at all, so setting it to true changes two
             // states: it becomes checkable as well as checked.
             n.set_bool(AccessProp::toggled, true);
         }),
         {"3 StateChanged:checked 1 0 0", "3 StateChanged:checkable 1 0 0"}},
        {"an active descendant", with(AccessRole::button, [](AccessNode& n) {
             n.set_text(AccessProp::label, "Save");
             n.add_action(AccessAction::focus);
             n.set(AccessProp::active_descendant, AccessNodeRef{4});
         }),
         {"3 StateChanged:manages-descendants 1 0 0", "3 ActiveDescendantChanged: 0 0 #4"}},
    };
    // Whole lists are compared, so an extra event, a missing one or another order fails the case.
    for (const Case& c : cases) EXPECT_EQ(events(plain, c.now), c.told) << c.what;
}

TEST(TreeEvents, AFocusMoveIsToldAsTwoStatesAndOneFocus) {
    const AccessNode button(AccessRole::button);
    // The node is the same before and after, which leaves the focus as the one difference. Node 4
    // must be told to lose it before node 3 gains it.
    EXPECT_EQ(events(button, button, 4, node_id),
              (std::vector<std::string>{"4 StateChanged:focused 0 0 0", "3 StateChanged:focused 1 0 0", "3 Focus: 0 0 0"}));
}

TEST(TreeEvents, TextEditsAreToldBetweenTheCommonPrefixAndSuffix) {
    struct Case {
        const char* was;
        const char* now;
        std::vector<std::string> told;
    };
    // Offsets and lengths count characters, not UTF-8 bytes. In the second case the prefix is the
    // three characters before "c" (four bytes) and the suffix is "f", so "cde" goes at 3 and then
    // "X" comes in at 3. For "aaa" to "aa" the prefix takes both remaining characters and the
    // suffix may not claim them again, so the deletion is at 2.
    const Case cases[] = {
        {"abc", "abcx", {"3 TextChanged:insert 3 1 x"}},
        {"ab\u00e9cdef", "ab\u00e9Xf", {"3 TextChanged:delete 3 3 cde", "3 TextChanged:insert 3 1 X"}},
        {"h\u00e9llo", "hllo", {"3 TextChanged:delete 1 1 \u00e9"}},
        {"aaa", "aa", {"3 TextChanged:delete 2 1 a"}},
        {"", "new", {"3 TextChanged:insert 0 3 new"}},
        {"same", "same", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(events(entry(c.was), entry(c.now)), c.told) << c.was << " -> " << c.now;
}

}  // namespace
}  // namespace vorla::atspi
