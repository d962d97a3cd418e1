// Events from one update: node by node against the copy it replaces, then the focus, then
// the texts of the inputs the update touched.

#include "vorla-host/atspi/tree_events.hpp"

#include <algorithm>
#include <unordered_set>

#include "vorla-host/atspi/atspi_roles.hpp"
#include "vorla-host/atspi/input_text.hpp"
#include "vorla-ui/text/secret.hpp"
#include "vorla-ui/text/utf8.hpp"

namespace vorla::atspi {

TextMemory::Told& TextMemory::Told::operator=(Told&& other) noexcept {
    // The old text has to be wiped under its own flag, before both are overwritten by the incoming
    // ones.
    wipe_string_if(secret, text);
    text = std::move(other.text);
    wipe_string(other.text);  // what a short text leaves in the moved-from string's own bytes
    caret = other.caret;
    anchor = other.anchor;
    secret = other.secret;
    return *this;
}

// Reached for entries erased from the memory, for clear() and for the map's own end, so no caller
// has to wipe by hand.
TextMemory::Told::~Told() { wipe_string_if(secret, text); }

// The order is kept and text parts are left out, so the indices in ChildrenChanged events count
// objects only.
std::vector<AccessNodeId> object_children(const AccessNode& node) {
    std::vector<AccessNodeId> out;
    if (const auto* children = node.get_as<std::vector<AccessNodeId>>(AccessProp::children))
        for (AccessNodeId id : *children)
            if (!is_text_part(id)) out.push_back(id);
    return out;
}

std::string node_name(const AccessNode& node) {
    // A label that is present wins even when it is empty; the value is not consulted then.
    if (const std::string* label = node.text(AccessProp::label)) return *label;
    if (node.role == AccessRole::label || node.role == AccessRole::link || node.role == AccessRole::status)
        if (const std::string* value = node.text(AccessProp::value)) return *value;
    return {};
}

namespace {

std::optional<double> value_of(const AccessNode& node) { return node.number(AccessProp::numeric_value); }

// A removed child is told with its index in the old list, an added one with its index in the new
// list. From {1, 2, 3} to {1, 4, 3}, node 2 is removed at 1 and node 4 added at 1. Children that
// only change places make no event, since both sets hold them.
void children_events(AccessNodeId id, const AccessNode& old_node, const AccessNode& node, std::vector<BusEvent>& out) {
    const std::vector<AccessNodeId> was = object_children(old_node);
    const std::vector<AccessNodeId> now = object_children(node);
    if (was == now) return;
    const std::unordered_set<AccessNodeId> was_set(was.begin(), was.end());
    const std::unordered_set<AccessNodeId> now_set(now.begin(), now.end());
    for (std::size_t i = 0; i < was.size(); ++i)
        if (!now_set.contains(was[i]))
            out.push_back({id, false, "ChildrenChanged", "remove", static_cast<std::int32_t>(i), 0, was[i]});
    for (std::size_t i = 0; i < now.size(); ++i)
        if (!was_set.contains(now[i]))
            out.push_back({id, false, "ChildrenChanged", "add", static_cast<std::int32_t>(i), 0, now[i]});
}

void node_events(AccessNodeId id, const AccessNode& old_node, const AccessNode& node, std::vector<BusEvent>& out) {
    children_events(id, old_node, node, out);
    // The name is worked out for both copies, so a changed role or value can make a new name just
    // as a changed label can.
    if (const std::string name = node_name(node); name != node_name(old_node))
        out.push_back({id, false, "PropertyChange", "accessible-name", 0, 0, name});
    // A missing description counts as an empty one, so going from one to the other is no change.
    const std::string* description = node.text(AccessProp::description);
    const std::string* old_description = old_node.text(AccessProp::description);
    if ((description ? *description : "") != (old_description ? *old_description : ""))
        out.push_back({id, false, "PropertyChange", "accessible-description", 0, 0,
                       description ? *description : std::string()});
    if (node.role != old_node.role)
        out.push_back({id, false, "PropertyChange", "accessible-role", 0, 0,
                       static_cast<std::int32_t>(atspi_role(node.role))});
    // Only a value that is present now is told; one that has gone makes no event.
    if (const std::optional<double> value = value_of(node); value && value != value_of(old_node))
        out.push_back({id, false, "PropertyChange", "accessible-value", 0, 0, *value});
    const StateSet was = node_states(old_node, false);
    const StateSet now = node_states(node, false);
    // Each state number whose bit differs makes its own event, with detail1 1 for a state gained
    // and 0 for one lost.
    if (was != now)
        for (std::uint32_t n = 0; n < 64; ++n) {
            const auto state = static_cast<State>(n);
            if (was.has(state) != now.has(state))
                out.push_back({id, false, "StateChanged", std::string(state_name(state)), now.has(state) ? 1 : 0, 0,
                               std::int32_t{0}});
        }
    const auto* active = node.get_as<AccessNodeRef>(AccessProp::active_descendant);
    const auto* old_active = old_node.get_as<AccessNodeRef>(AccessProp::active_descendant);
    // The first active descendant is told as a change, but its disappearance is not.
    if (active && (!old_active || old_active->id != active->id))
        out.push_back({id, false, "ActiveDescendantChanged", "", 0, 0, active->id});
}

// The characters `text` has, as code points.
std::vector<char32_t> code_points(std::string_view text) {
    std::vector<char32_t> out;
    for (std::size_t at = 0; at < text.size();) {
        const text::Decoded d = text::decode_utf8(text, at);
        out.push_back(d.c);
        at += d.length;
    }
    return out;
}

// Takes the characters from `from` up to but not including `to`, which must not exceed the size of
// chars.
std::string encode(const std::vector<char32_t>& chars, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to; ++i) text::append_utf8(out, chars[i]);
    return out;
}

void text_events(AccessNodeId id, const TextMemory::Told& was, const InputText& now, std::vector<BusEvent>& out) {
    if (was.text != now.text()) {
        // Comparing code points keeps positions in characters. "é" and "è" share their first UTF-8
        // byte, so a comparison of bytes would cut a character in half.
        const std::vector<char32_t> a = code_points(was.text);
        const std::vector<char32_t> b = code_points(now.text());
        std::size_t prefix = 0;
        while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix]) ++prefix;
        std::size_t suffix = 0;
        // The suffix may not reach into the prefix. From "aa" to "aaa" the prefix is 2 and the
        // suffix must stay 0, which gives one insert at 2; a suffix of 2 would overlap and no
        // insert would be told.
        while (suffix < a.size() - prefix && suffix < b.size() - prefix &&
               a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
            ++suffix;
        const auto start = static_cast<std::int32_t>(prefix);
        // Both events use the same start, so the delete has to be told before the insert. "cat" to
        // "cut" has prefix 1 and suffix 1: "a" is deleted at 1, then "u" inserted at 1.
        if (a.size() - suffix > prefix)
            out.push_back({id, false, "TextChanged", "delete", start, static_cast<std::int32_t>(a.size() - suffix - prefix),
                           encode(a, prefix, a.size() - suffix)});
        if (b.size() - suffix > prefix)
            out.push_back({id, false, "TextChanged", "insert", start, static_cast<std::int32_t>(b.size() - suffix - prefix),
                           encode(b, prefix, b.size() - suffix)});
    }
    // A caret that has gone makes no event, as there is no offset to tell.
    if (now.caret() && now.caret() != was.caret)
        out.push_back({id, false, "TextCaretMoved", "", *now.caret(), 0, std::int32_t{0}});
    const bool had_selection = was.caret && was.anchor && was.caret != was.anchor;
    const bool has_selection = now.caret() && now.anchor() && now.caret() != now.anchor();
    // A caret moving without a selection is left to TextCaretMoved. Making, changing or collapsing
    // a selection passes, since one of the two sides then has distinct ends.
    if ((had_selection || has_selection) && (was.caret != now.caret() || was.anchor != now.anchor()))
        out.push_back({id, false, "TextSelectionChanged", "", 0, 0, std::int32_t{0}});
}

// The text input a node belongs to: itself, or the input above a run or group.
std::optional<AccessNodeId> input_of(const AccessTreeMirror& mirror, AccessNodeId id) {
    // Climbs through runs and groups to the first node that is no text part. A part with no parent
    // in the mirror, or one under something other than a text input, gives nothing.
    std::optional<AccessNodeId> at = id;
    while (at && is_text_part(*at)) at = mirror.parent(*at);
    if (!at) return std::nullopt;
    const AccessNode* node = mirror.node(*at);
    if (!node || !is_text_input(node->role)) return std::nullopt;
    return at;
}

}  // namespace

void tree_events(const TreeUpdate& update, const std::vector<std::optional<AccessNode>>& before,
                 AccessNodeId old_focus, const AccessTreeMirror& after, TextMemory& texts,
                 std::vector<BusEvent>& out) {
    // Each touched input is listed once, however many of its runs the update holds, so its text is
    // read and compared a single time.
    std::vector<AccessNodeId> inputs;
    for (std::size_t i = 0; i < update.nodes.size(); ++i) {
        const AccessRecord& record = update.nodes[i];
        if (const std::optional<AccessNodeId> input = input_of(after, record.id))
            if (std::ranges::find(inputs, *input) == inputs.end()) inputs.push_back(*input);
        // Text parts are told through their input's text further down. A new node has no copy to
        // compare with; it is told as an added child when its parent's list changes.
        if (is_text_part(record.id) || !before[i] || !after.node(record.id)) continue;
        node_events(record.id, *before[i], record.node, out);
    }
    // The loss is told before the gain. Id 0 means no focus, and a node that has left the tree
    // gets no event.
    if (update.focus != old_focus) {
        if (old_focus != 0 && after.node(old_focus))
            out.push_back({old_focus, false, "StateChanged", "focused", 0, 0, std::int32_t{0}});
        if (update.focus != 0 && after.node(update.focus)) {
            out.push_back({update.focus, false, "StateChanged", "focused", 1, 0, std::int32_t{0}});
            out.push_back({update.focus, true, "Focus", "", 0, 0, std::int32_t{0}});
        }
    }
    for (AccessNodeId input : inputs) {
        std::optional<InputText> now = InputText::read(after, input);
        if (!now) continue;
        auto found = texts.told().find(input);
        // An input met for the first time has nothing to compare with, so its text is stored
        // without an event.
        if (found != texts.told().end()) text_events(input, found->second, *now, out);
        TextMemory::Told told;
        told.secret = after.node(input)->secret || after.node(input)->role == AccessRole::password_input;
        told.text = now->text();
        told.caret = now->caret();
        told.anchor = now->anchor();
        // This must follow text_events(), which reads the entry being replaced. Assigning over
        // that entry goes through Told's move assignment, which wipes a secret text.
        texts.told().insert_or_assign(input, std::move(told));
    }
    // The sweep covers the whole memory, not just the touched inputs, so an id that comes back
    // later is not compared with its old text.
    std::erase_if(texts.told(), [&](const auto& entry) { return !after.node(entry.first); });
}

}  // namespace vorla::atspi
