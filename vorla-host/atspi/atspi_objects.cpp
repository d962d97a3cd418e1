// The AT-SPI interfaces of our objects: Accessible, Component, Action, Value, Text and
// EditableText on nodes, Application on the root, Cache GetItems, and the properties of each
// through org.freedesktop.DBus.Properties. Bad arguments get an error reply; unknown paths
// UnknownObject; nothing a peer sends can stop the bridge.

#include "vorla-host/atspi/atspi_objects.hpp"

#include <sdbus-c++/sdbus-c++.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "vorla-host/atspi/atspi_roles.hpp"
#include "vorla-host/atspi/input_text.hpp"
#include "vorla-host/atspi/tree_events.hpp"
#include "vorla-ui/overloaded.hpp"
#include "vorla-ui/text/secret.hpp"

namespace vorla::atspi {

namespace {

// A node's object path is this prefix followed by its id in hex. node_path writes that form and
// path_node reads it back, so the two must change together.
constexpr std::string_view node_prefix = "/org/a11y/atspi/accessible/";
constexpr const char* accessible_iface = "org.a11y.atspi.Accessible";
constexpr const char* application_iface = "org.a11y.atspi.Application";
constexpr const char* component_iface = "org.a11y.atspi.Component";
constexpr const char* action_iface = "org.a11y.atspi.Action";
constexpr const char* value_iface = "org.a11y.atspi.Value";
constexpr const char* text_iface = "org.a11y.atspi.Text";
constexpr const char* editable_iface = "org.a11y.atspi.EditableText";
constexpr const char* properties_iface = "org.freedesktop.DBus.Properties";

using DbusRef = sdbus::Struct<std::string, sdbus::ObjectPath>;
using Extents = sdbus::Struct<std::int32_t, std::int32_t, std::int32_t, std::int32_t>;
using Attributes = std::map<std::string, std::string>;

// Writes the arguments in order into one method reply and sends it at once. Their C++ types fix
// the D-Bus signature the caller sees: std::int32_t goes out as i, std::uint32_t as u, std::string
// as s. That is why callers spell out std::int32_t{0} or std::string(); a changed type there still
// builds but breaks the reader.
template <class... Args>
void reply(sdbus::MethodCall& call, Args&&... args) {
    sdbus::MethodReply out = call.createReply();
    if constexpr (sizeof...(Args) > 0) (out << ... << std::forward<Args>(args));
    out.send();
}

// The error takes the place of the normal reply. A call gets one answer, so a path that ends here
// must not also reach reply.
void fail(sdbus::MethodCall& call, const std::string& name, const std::string& message) {
    call.createErrorReply(sdbus::Error(name, message)).send();
}

// The actions a reader may ask for by index, with their AT-SPI names.
struct NamedAction {
    AccessAction action;
    const char* name;
};
// The order matters: a reader names an action by its index in the list that offered() filters from
// this table, so moving a row renumbers what readers see. An AccessAction without a row here is
// neither listed nor reachable through DoAction.
constexpr NamedAction named_actions[] = {
    {AccessAction::click, "click"},           {AccessAction::focus, "focus"},
    {AccessAction::increment, "increment"},   {AccessAction::decrement, "decrement"},
    {AccessAction::expand, "expand"},         {AccessAction::collapse, "collapse"},
    {AccessAction::show_context_menu, "show-context-menu"},
    {AccessAction::scroll_into_view, "scroll-into-view"},
};

// Keeps the table's order and leaves no gaps: a node that offers only focus and expand has focus
// at index 0 and expand at 1. NActions, GetActions and DoAction all count in this list, and must
// go on doing so, or an index would run the wrong action.
std::vector<NamedAction> offered(const AccessNode& node) {
    std::vector<NamedAction> out;
    for (const NamedAction& a : named_actions)
        if (node.offers(a.action)) out.push_back(a);
    return out;
}

const char* live_name(AccessLive live) {
    switch (live) {
        case AccessLive::off: return "off";
        case AccessLive::polite: return "polite";
        case AccessLive::assertive: return "assertive";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can still warn when a new enumerator lacks its case.
    return "off";
}

const char* sort_name(AccessSortDirection sort) {
    switch (sort) {
        case AccessSortDirection::ascending: return "ascending";
        case AccessSortDirection::descending: return "descending";
        case AccessSortDirection::other: return "other";
    }
    return "other";
}

// A property the node lacks leaves its key out instead of sending a zero, so a reader can tell an
// unknown level from level 0.
Attributes node_attributes(const AccessNode& node) {
    Attributes out;
    const auto count = [&](AccessProp key, const char* name, std::uint64_t plus) {
        if (const std::optional<std::uint64_t> n = node.count(key)) out[name] = std::to_string(*n + plus);
    };
    count(AccessProp::level, "level", 0);
    count(AccessProp::position_in_set, "posinset", 0);
    count(AccessProp::size_of_set, "setsize", 0);
    // The node counts rows and columns from 0 and these two attributes count from 1: a row_index
    // of 4 goes out as rowindex 5. The other numbers go out unchanged.
    count(AccessProp::row_index, "rowindex", 1);
    count(AccessProp::column_index, "colindex", 1);
    count(AccessProp::row_count, "rowcount", 0);
    count(AccessProp::column_count, "colcount", 0);
    if (const auto* sort = node.get_as<AccessSortDirection>(AccessProp::sort_direction)) out["sort"] = sort_name(*sort);
    if (const auto* live = node.get_as<AccessLive>(AccessProp::live)) {
        out["live"] = live_name(*live);
        out["container-live"] = live_name(*live);
    }
    if (const std::string* placeholder = node.text(AccessProp::placeholder)) out["placeholder-text"] = *placeholder;
    out["toolkit"] = "vorla";
    return out;
}

// Converting a NaN, an infinity or an out-of-range double to an integer is undefined in C++, hence
// the 0 and the clamp before the cast: 3e9 becomes 2147483647. Halves round away from zero, 2.5 to
// 3 and -2.5 to -3.
std::int32_t rounded(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<std::int32_t>(std::clamp(std::round(v), -2147483648.0, 2147483647.0));
}

// Turns two corners into position and size. The size is rounded from the exact difference, not
// from the rounded corners: x0 10.4 and x1 20.6 give x 10 and width 10 (from 10.2), where rounded
// corners would give 21 - 10 = 11.
Extents extents_of(const AccessRect& r) {
    return Extents{rounded(r.x0), rounded(r.y0), rounded(r.x1 - r.x0), rounded(r.y1 - r.y0)};
}

}  // namespace

// The class only declares this type; its definition is here, next to the sdbus struct it wraps.
// Callers take .value when they write it into a message.
struct AtSpiObjects::Ref {
    DbusRef value;
};

// Id 0 ends in "0" and id 255 in "ff". Sixteen hex digits hold 64 bits, so to_chars has room in
// the buffer. It writes no terminator, which is why the string is built from the returned end.
std::string node_path(AccessNodeId id) {
    char hex[17];
    const auto end = std::to_chars(hex, hex + sizeof hex, id, 16).ptr;
    return std::string(node_prefix) + std::string(hex, end);
}

// The inverse of node_path: nullopt for whatever node_path would not have written. "FF" and "0ff"
// both parse to 255, but node_path(255) ends in "ff", so the last check turns them away. A result
// says only that the path is well formed; whether the node exists is for the mirror to say.
std::optional<AccessNodeId> path_node(std::string_view path) {
    if (!path.starts_with(node_prefix)) return std::nullopt;
    const std::string_view digits = path.substr(node_prefix.size());
    if (digits.empty() || digits.size() > 16) return std::nullopt;
    AccessNodeId id = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id, 16);
    // from_chars stops at the first character that is no hex digit and reports no error, so "1g"
    // would pass as 1 without the comparison of end.
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    // One spelling per node: no leading zeros, lower case.
    if (node_path(id) != path) return std::nullopt;
    return id;
}

AtSpiObjects::AtSpiObjects(AppInfo info, Post post) : info_(std::move(info)), post_(std::move(post)) {}

// The name and path of the object that the application root gives as its Parent. While the name is
// empty, the root answers with the null reference instead.
void AtSpiObjects::set_desktop(std::string name, std::string path) {
    desktop_name_ = std::move(name);
    desktop_path_ = std::move(path);
}

// A reference on the bus is the pair of our bus name and an object path. It is built from the id
// alone, with no check that the mirror holds such a node.
AtSpiObjects::Ref AtSpiObjects::ref(AccessNodeId id) const {
    return {DbusRef{bus_name_, sdbus::ObjectPath(node_path(id))}};
}
AtSpiObjects::Ref AtSpiObjects::app_ref() const { return {DbusRef{bus_name_, sdbus::ObjectPath(std::string(root_path))}}; }
AtSpiObjects::Ref AtSpiObjects::null_ref() const { return {DbusRef{bus_name_, sdbus::ObjectPath(std::string(null_path))}}; }

// Joins the two parts of the tree: node 0 hangs under the application root, which is no node of
// the mirror, and other nodes under their mirror parent. A node without a parent gets the null
// reference.
AtSpiObjects::Ref AtSpiObjects::parent_ref(AccessNodeId id) const {
    if (id == 0) return app_ref();
    std::optional<AccessNodeId> up = mirror_.parent(id);
    if (!up) return null_ref();
    return ref(*up);
}

// Child counts, indexes and the search by point all take their children from here, which keeps
// them in agreement: index i of GetChildAtIndex is the node whose GetIndexInParent is i. An id the
// mirror lacks has no children.
std::vector<AccessNodeId> AtSpiObjects::children(AccessNodeId id) const {
    const AccessNode* node = mirror_.node(id);
    if (!node) return {};
    return object_children(*node);
}

// Node 0 is the application's only child, hence 0, in line with GetChildAtIndex(0) on the root. A
// node without a parent, or one its parent's list does not contain, gets -1.
std::int32_t AtSpiObjects::index_in_parent(AccessNodeId id) const {
    if (id == 0) return 0;
    const std::optional<AccessNodeId> up = mirror_.parent(id);
    if (!up) return -1;
    const std::vector<AccessNodeId> siblings = children(*up);
    const auto at = std::ranges::find(siblings, id);
    return at == siblings.end() ? -1 : static_cast<std::int32_t>(at - siblings.begin());
}

// The window's title stands in only where node 0 has no label at all; a label that is present goes
// through node_name like that of other nodes.
std::string AtSpiObjects::display_name(AccessNodeId id, const AccessNode& node) const {
    if (id == 0 && !node.has(AccessProp::label)) return info_.title;
    return node_name(node);
}

// What a reader is told it may call. The list has to stay in step with answer_node and
// answer_properties: Value appears on the same numeric_value test that guards its properties, Text
// on the same role test that guards its methods.
std::vector<std::string> AtSpiObjects::interfaces(const AccessNode& node) const {
    std::vector<std::string> out{accessible_iface, component_iface};
    if (!offered(node).empty()) out.emplace_back(action_iface);
    if (node.has(AccessProp::numeric_value)) out.emplace_back(value_iface);
    if (is_text_input(node.role)) {
        out.emplace_back(text_iface);
        if (!node.has_flag(AccessFlag::read_only)) out.emplace_back(editable_iface);
    }
    return out;
}

// Hands one request to the callback given to the constructor. The string is wiped whatever node it
// is for, since nothing here knows whether it is a secret; a caller that still needs its text must
// keep its own copy.
void AtSpiObjects::post(AccessNodeId target, AccessAction action, decltype(ActionRequest::data) data) {
    ActionRequest request{target, action, std::move(data)};
    // The callback must have taken what it needs by the time it returns, because the request's
    // text is wiped right after.
    post_(request);
    // A move leaves a short text's bytes in the string it came from: a password's among them.
    if (auto* text = std::get_if<std::string>(&data)) wipe_string(*text);
    if (auto* text = std::get_if<std::string>(&request.data)) wipe_string(*text);
}

// Entry point for a reader's call, routed by object path: the application root, the cache, or a
// node of the mirror. The functions below let sdbus errors pass up to here, so reading an argument
// of the wrong type ends the call before its reply and becomes InvalidArgs without a check at each
// read.
void AtSpiObjects::answer(sdbus::MethodCall& call) {
    try {
        const std::string path = call.getPath();
        if (path == root_path) return answer_app(call);
        if (path == cache_path) return answer_cache(call);
        const std::optional<AccessNodeId> id = path_node(path);
        // Text parts are in the mirror but are no objects on the bus, so a path that names one is
        // answered as unknown. The test on id comes first because *id needs a value.
        const AccessNode* node = id && !is_text_part(*id) ? mirror_.node(*id) : nullptr;
        if (!node) return fail(call, "org.freedesktop.DBus.Error.UnknownObject", "Unknown object '" + path + "'.");
        answer_node(call, *id, *node);
    } catch (const sdbus::Error& error) {
        // Arguments of the wrong type, or a peer that left before its reply.
        try {
            // Sending the error can throw as well, for instance when the peer has gone. The inner
            // catch drops that, as nobody is left to tell and the exception must not leave answer.
            fail(call, "org.freedesktop.DBus.Error.InvalidArgs", error.getMessage());
        } catch (const sdbus::Error&) {
        }
    }
}

// Answers for the application object, which has no node behind it: its facts come from info_, the
// desktop reference, app_id_ and the tree's toolkit data.
void AtSpiObjects::answer_app(sdbus::MethodCall& call) {
    const std::string iface = call.getInterfaceName();
    const std::string member = call.getMemberName();
    // While the mirror has no node 0 the application exists without children: ChildCount is 0,
    // GetChildren is empty and GetChildAtIndex gives the null reference.
    const bool has_frame = mirror_.node(0) != nullptr;
    // Serves both Get and GetAll. nullopt means that this interface has no such property, which
    // Get turns into UnknownProperty and GetAll skips.
    const auto property = [&](const std::string& in, const std::string& name) -> std::optional<sdbus::Variant> {
        if (in == application_iface) {
            if (name == "ToolkitName") return sdbus::Variant(mirror_.tree_data() ? mirror_.tree_data()->toolkit_name : "vorla");
            if (name == "Version") return sdbus::Variant(mirror_.tree_data() ? mirror_.tree_data()->toolkit_version : "0.4.1");
            if (name == "AtspiVersion") return sdbus::Variant(std::string("2.1"));
            if (name == "Id") return sdbus::Variant(app_id_);
        }
        if (in == accessible_iface) {
            if (name == "Name") return sdbus::Variant(info_.name);
            if (name == "Description" || name == "Locale" || name == "AccessibleId" || name == "HelpText")
                return sdbus::Variant(std::string());
            if (name == "Parent")
                return sdbus::Variant(desktop_name_.empty() ? null_ref().value
                                                            : DbusRef{desktop_name_, sdbus::ObjectPath(desktop_path_)});
            if (name == "ChildCount") return sdbus::Variant(std::int32_t{has_frame ? 1 : 0});
        }
        return std::nullopt;
    };
    if (iface == properties_iface) {
        std::string in;
        std::string name;
        call >> in;
        // GetAll carries only the interface name, so it has to be answered before the read of a
        // property name below; that read would throw and turn the call into InvalidArgs.
        if (member == "GetAll") {
            std::map<std::string, sdbus::Variant> all;
            for (const char* n : {"ToolkitName", "Version", "AtspiVersion", "Id", "Name", "Description", "Parent", "ChildCount"})
                if (auto v = property(in, n)) all.emplace(n, std::move(*v));
            return reply(call, all);
        }
        call >> name;
        // Id is the one property of the root that can be set. The number is kept and given back by
        // a later Get; a variant that holds no int32 throws in get and leaves the old id in place.
        if (member == "Set" && in == application_iface && name == "Id") {
            sdbus::Variant v;
            call >> v;
            app_id_ = v.get<std::int32_t>();
            return reply(call);
        }
        if (member == "Get")
            if (auto v = property(in, name)) return reply(call, *v);
        return fail(call, "org.freedesktop.DBus.Error.UnknownProperty", "Unknown property '" + name + "'.");
    }
    if (iface == application_iface) {
        if (member == "GetLocale") return reply(call, std::string("C"));
        if (member == "GetApplicationBusAddress") return reply(call, std::string());
    }
    if (iface == accessible_iface) {
        if (member == "GetChildren") {
            std::vector<DbusRef> out;
            if (has_frame) out.push_back(ref(0).value);
            return reply(call, out);
        }
        if (member == "GetChildAtIndex") {
            std::int32_t i = 0;
            call >> i;
            return reply(call, i == 0 && has_frame ? ref(0).value : null_ref().value);
        }
        if (member == "GetIndexInParent") return reply(call, std::int32_t{-1});
        if (member == "GetRole") return reply(call, static_cast<std::uint32_t>(Role::application));
        if (member == "GetRoleName" || member == "GetLocalizedRoleName") return reply(call, std::string("application"));
        // Two zero words: a state set is sent as two 32-bit halves, and the application has no
        // states of its own.
        if (member == "GetState") return reply(call, std::vector<std::uint32_t>{0, 0});
        if (member == "GetAttributes") return reply(call, Attributes{{"toolkit", "vorla"}});
        if (member == "GetApplication") return reply(call, app_ref().value);
        if (member == "GetInterfaces")
            return reply(call, std::vector<std::string>{accessible_iface, application_iface});
        if (member == "GetRelationSet")
            return reply(call, std::vector<sdbus::Struct<std::uint32_t, std::vector<DbusRef>>>{});
    }
    // Also the end for an interface the root does not have, since the blocks above return only for
    // members they know.
    fail(call, "org.freedesktop.DBus.Error.UnknownMethod", "Unknown method '" + member + "'.");
}

// Sends the whole tree in one reply, so that a reader need not ask node by node. Its values come
// from the same helpers as the single calls, so a cached item and a direct answer agree.
void AtSpiObjects::answer_cache(sdbus::MethodCall& call) {
    if (call.getMemberName() != "GetItems")
        return fail(call, "org.freedesktop.DBus.Error.UnknownMethod", "Unknown method.");
    using Item = sdbus::Struct<DbusRef, DbusRef, DbusRef, std::int32_t, std::int32_t, std::vector<std::string>,
                               std::string, std::uint32_t, std::string, std::vector<std::uint32_t>>;
    std::vector<Item> items;
    items.reserve(mirror_.nodes().size());
    for (const auto& [id, node] : mirror_.nodes()) {
        // The same exclusion as in answer: an item listed here must be an object that can be
        // called.
        if (is_text_part(id)) continue;
        const std::string* description = node.text(AccessProp::description);
        const StateSet states = node_states(node, mirror_.focus() == id);
        // Field order and types are the wire format: object, application, parent, index in parent,
        // child count, interfaces, name, role, description, states. Two neighbours of one type,
        // such as index and child count, could be swapped without an error from the compiler.
        items.push_back(Item{ref(id).value, app_ref().value, parent_ref(id).value, index_in_parent(id),
                             static_cast<std::int32_t>(children(id).size()), interfaces(node), display_name(id, node),
                             static_cast<std::uint32_t>(atspi_role(node.role)),
                             description ? *description : std::string(),
                             std::vector<std::uint32_t>{states.words[0], states.words[1]}});
    }
    reply(call, items);
}

// Picks the handler by interface. A handler returns true once it has answered, be it with an
// error, and false only if it has sent nothing; the UnknownMethod below relies on that to keep to
// one answer per call.
void AtSpiObjects::answer_node(sdbus::MethodCall& call, AccessNodeId id, const AccessNode& node) {
    const std::string iface = call.getInterfaceName();
    bool answered = false;
    if (iface == properties_iface) answered = answer_properties(call, id, node);
    else if (iface == accessible_iface) answered = answer_accessible(call, id, node);
    else if (iface == component_iface) answered = answer_component(call, id, node);
    else if (iface == action_iface) answered = answer_action(call, id, node);
    else if (iface == text_iface && is_text_input(node.role)) answered = answer_text(call, id, node);
    else if (iface == editable_iface && is_text_input(node.role)) answered = answer_editable(call, id, node);
    // Covers an unknown interface, an unknown member, and a Text or EditableText call on a node
    // that is no text input.
    if (!answered)
        fail(call, "org.freedesktop.DBus.Error.UnknownMethod", "Unknown method '" + call.getMemberName() + "'.");
}

// Get, GetAll and Set for a node. The interface name is the first argument of each of the three,
// so it is read before the member is looked at.
bool AtSpiObjects::answer_properties(sdbus::MethodCall& call, AccessNodeId id, const AccessNode& node) {
    const std::string member = call.getMemberName();
    std::string in;
    call >> in;
    const auto property = [&](const std::string& name) -> std::optional<sdbus::Variant> {
        if (in == accessible_iface) {
            if (name == "Name") return sdbus::Variant(display_name(id, node));
            if (name == "Description") {
                const std::string* d = node.text(AccessProp::description);
                return sdbus::Variant(d ? *d : std::string());
            }
            if (name == "Parent") return sdbus::Variant(parent_ref(id).value);
            if (name == "ChildCount") return sdbus::Variant(static_cast<std::int32_t>(children(id).size()));
            if (name == "Locale" || name == "HelpText") return sdbus::Variant(std::string());
            if (name == "AccessibleId") return sdbus::Variant(std::to_string(id));
        }
        if (in == value_iface && node.has(AccessProp::numeric_value)) {
            // Value's numbers fall back to 0.0 where the node gives none, so a node with a current
            // value but no range answers 0 for minimum and maximum.
            if (name == "CurrentValue") return sdbus::Variant(node.number(AccessProp::numeric_value).value_or(0.0));
            if (name == "MinimumValue") return sdbus::Variant(node.number(AccessProp::min_value).value_or(0.0));
            if (name == "MaximumValue") return sdbus::Variant(node.number(AccessProp::max_value).value_or(0.0));
            if (name == "MinimumIncrement") return sdbus::Variant(node.number(AccessProp::value_step).value_or(0.0));
            if (name == "Text") return sdbus::Variant(std::string());
        }
        if (in == action_iface && name == "NActions")
            return sdbus::Variant(static_cast<std::int32_t>(offered(node).size()));
        if (in == text_iface && is_text_input(node.role)) {
            // If no text can be read for the node, both properties count as unknown. With text but
            // no caret, CaretOffset is -1, which cannot be mistaken for a caret before the first
            // character.
            if (const std::optional<InputText> text = InputText::read(mirror_, id)) {
                if (name == "CharacterCount") return sdbus::Variant(text->count());
                if (name == "CaretOffset") return sdbus::Variant(text->caret().value_or(-1));
            }
        }
        return std::nullopt;
    };
    if (member == "Get") {
        std::string name;
        call >> name;
        if (std::optional<sdbus::Variant> v = property(name)) {
            reply(call, *v);
        } else {
            fail(call, "org.freedesktop.DBus.Error.UnknownProperty", "Unknown property '" + name + "'.");
        }
        return true;
    }
    if (member == "GetAll") {
        std::map<std::string, sdbus::Variant> all;
        // The names of several interfaces in one list; the lambda drops those that are not in the
        // interface asked for. GetAll on Action thus gives NActions alone.
        for (const char* n : {"Name", "Description", "Parent", "ChildCount", "Locale", "AccessibleId", "CurrentValue",
                              "MinimumValue", "MaximumValue", "MinimumIncrement", "NActions", "CharacterCount",
                              "CaretOffset"})
            if (std::optional<sdbus::Variant> v = property(n)) all.emplace(n, std::move(*v));
        reply(call, all);
        return true;
    }
    if (member == "Set") {
        std::string name;
        sdbus::Variant value;
        call >> name >> value;
        // Setting a value only posts a request. The reply follows at once, and CurrentValue keeps
        // giving the old number until an update changes the mirror. A variant that holds no double
        // throws before anything is posted.
        if (in == value_iface && name == "CurrentValue" && node.offers(AccessAction::set_value)) {
            post(id, AccessAction::set_value, value.get<double>());
            reply(call);
        } else {
            fail(call, "org.freedesktop.DBus.Error.PropertyReadOnly", "Property '" + name + "' cannot be set.");
        }
        return true;
    }
    return false;
}

bool AtSpiObjects::answer_accessible(sdbus::MethodCall& call, AccessNodeId id, const AccessNode& node) {
    const std::string member = call.getMemberName();
    if (member == "GetChildren") {
        std::vector<DbusRef> out;
        for (AccessNodeId child : children(id)) out.push_back(ref(child).value);
        reply(call, out);
    } else if (member == "GetChildAtIndex") {
        std::int32_t i = 0;
        call >> i;
        const std::vector<AccessNodeId> kids = children(id);
        // The index comes from the peer and is signed, so its sign is tested before the cast. An
        // index below 0 or past the last child gives the null reference, not an error.
        reply(call, i >= 0 && static_cast<std::size_t>(i) < kids.size() ? ref(kids[static_cast<std::size_t>(i)]).value
                                                                         : null_ref().value);
    } else if (member == "GetIndexInParent") {
        reply(call, index_in_parent(id));
    } else if (member == "GetRole") {
        reply(call, static_cast<std::uint32_t>(atspi_role(node.role)));
    } else if (member == "GetRoleName" || member == "GetLocalizedRoleName") {
        reply(call, std::string(role_name(atspi_role(node.role))));
    } else if (member == "GetState") {
        // Focus is a fact of the whole tree and not of the node, so it is passed in from the
        // mirror.
        const StateSet states = node_states(node, mirror_.focus() == id);
        reply(call, std::vector<std::uint32_t>{states.words[0], states.words[1]});
    } else if (member == "GetAttributes") {
        reply(call, node_attributes(node));
    } else if (member == "GetApplication") {
        reply(call, app_ref().value);
    } else if (member == "GetInterfaces") {
        reply(call, interfaces(node));
    } else if (member == "GetRelationSet") {
        reply(call, std::vector<sdbus::Struct<std::uint32_t, std::vector<DbusRef>>>{});
    } else {
        return false;
    }
    return true;
}

// Node 0 is the window itself: its box starts at 0,0 and takes its size from window_, not from the
// tree.
std::optional<AccessRect> AtSpiObjects::bounds_of(AccessNodeId id) const {
    if (id == 0) return AccessRect{0, 0, window_.width, window_.height};
    return mirror_.window_rect(id);
}

// Moves a box from window coordinates to those a reader asks for: 0 adds the window's place on the
// screen, 2 subtracts the parent's corner, and other values leave it relative to the window. With
// the window at 100,50, a box from 10,10 to 30,20 becomes 110,60 to 130,70 for 0. A node without a
// box gives an all-zero one, not moved.
AccessRect AtSpiObjects::in_coords(AccessNodeId id, std::optional<AccessRect> window_rect, std::uint32_t coords) const {
    if (!window_rect) return AccessRect{};
    double dx = 0, dy = 0;
    if (coords == 0) {
        dx = window_.x;
        dy = window_.y;
    } else if (coords == 2) {
        // For node 0, or where the parent has no box, the offset stays 0 and the result is the
        // same as in window coordinates.
        if (std::optional<AccessNodeId> up = mirror_.parent(id))
            if (std::optional<AccessRect> p = bounds_of(*up)) {
                dx = -p->x0;
                dy = -p->y0;
            }
    }
    return {window_rect->x0 + dx, window_rect->y0 + dy, window_rect->x1 + dx, window_rect->y1 + dy};
}

// The reverse of in_coords, for points a reader sends. Moving an empty box at 0,0 yields the
// offset, which is then subtracted. With a parent at 20,10 and coords 2 the corner is -20,-10, so
// the point 5,5 becomes 25,15 in the window.
std::array<double, 2> AtSpiObjects::window_point(AccessNodeId id, double x, double y, std::uint32_t coords) const {
    // Where the window's corner lies in those coordinates.
    const AccessRect corner = in_coords(id, AccessRect{}, coords);
    return {x - corner.x0, y - corner.y0};
}

// Geometry is answered from the mirror and window_ at once; focus and scrolling are only posted as
// requests.
bool AtSpiObjects::answer_component(sdbus::MethodCall& call, AccessNodeId id, const AccessNode& node) {
    const std::string member = call.getMemberName();
    const auto rect_in = [&](std::uint32_t coords) { return in_coords(id, bounds_of(id), coords); };
    if (member == "GetExtents") {
        std::uint32_t coords = 0;
        call >> coords;
        reply(call, extents_of(rect_in(coords)));
    } else if (member == "GetPosition") {
        std::uint32_t coords = 0;
        call >> coords;
        const Extents e = extents_of(rect_in(coords));
        reply(call, std::get<0>(e), std::get<1>(e));
    } else if (member == "GetSize") {
        // A shift does not change a size, so the call has no coordinate argument and window
        // coordinates, the ones without an offset, will do.
        const Extents e = extents_of(rect_in(1));
        reply(call, std::get<2>(e), std::get<3>(e));
    } else if (member == "Contains") {
        std::int32_t x = 0, y = 0;
        std::uint32_t coords = 0;
        call >> x >> y >> coords;
        const AccessRect r = rect_in(coords);
        // Left and top edges belong to the box, right and bottom do not, so a point on the border
        // of two touching boxes is in just one of them.
        reply(call, x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1);
    } else if (member == "GetAccessibleAtPoint") {
        std::int32_t x = 0, y = 0;
        std::uint32_t coords = 0;
        call >> x >> y >> coords;
        const auto [wx, wy] = window_point(id, x, y, coords);
        // The deepest child under the point, last drawn first.
        AccessNodeId at = id;
        // Each round goes down one level, to the last child whose box holds the point, and the
        // loop ends where no child does. A child without a box is passed over together with what
        // lies below it, and a child that reaches outside its parent is found only where the
        // parent holds the point too.
        for (bool deeper = true; deeper;) {
            deeper = false;
            const std::vector<AccessNodeId> kids = children(at);
            for (auto k = kids.rbegin(); k != kids.rend(); ++k)
                if (std::optional<AccessRect> r = mirror_.window_rect(*k); r && wx >= r->x0 && wx < r->x1 && wy >= r->y0 && wy < r->y1) {
                    at = *k;
                    deeper = true;
                    break;
                }
        }
        // No child under the point gives the null reference and not the node itself, even if the
        // point is inside its own box.
        reply(call, at == id ? null_ref().value : ref(at).value);
    } else if (member == "GetLayer") {
        reply(call, std::uint32_t{id == 0 ? 7u : 3u});
    } else if (member == "GetMDIZOrder") {
        reply(call, std::int16_t{-1});
    } else if (member == "GetAlpha") {
        reply(call, 1.0);
    } else if (member == "GrabFocus") {
        // The reply says whether the node offers focus and a request went out, not that focus has
        // already moved.
        const bool can = node.offers(AccessAction::focus);
        if (can) post(id, AccessAction::focus);
        reply(call, can);
    } else if (member == "ScrollTo" || member == "ScrollToPoint") {
        post(id, AccessAction::scroll_into_view);
        reply(call, true);
    } else if (member == "SetExtents" || member == "SetPosition" || member == "SetSize") {
        reply(call, false);
    } else {
        return false;
    }
    return true;
}

bool AtSpiObjects::answer_action(sdbus::MethodCall& call, AccessNodeId id, const AccessNode& node) {
    const std::string member = call.getMemberName();
    // Built anew for each call, so an index is read against what the node offers now.
    const std::vector<NamedAction> actions = offered(node);
    if (member == "GetActions") {
        std::vector<sdbus::Struct<std::string, std::string, std::string>> out;
        for (const NamedAction& a : actions) out.emplace_back(a.name, a.name, "");
        reply(call, out);
        return true;
    }
    // Unknown members are turned away before the read below: the five named here take an index,
    // and another call may have no argument to read.
    if (member != "DoAction" && member != "GetName" && member != "GetLocalizedName" && member != "GetDescription" &&
        member != "GetKeyBinding")
        return false;
    std::int32_t i = 0;
    call >> i;
    // An index out of range is no error: DoAction answers false and posts nothing, and the name
    // calls answer an empty string.
    const bool known = i >= 0 && static_cast<std::size_t>(i) < actions.size();
    if (member == "DoAction") {
        if (known) post(id, actions[static_cast<std::size_t>(i)].action);
        reply(call, known);
    } else if (member == "GetKeyBinding") {
        reply(call, std::string());
    } else {
        reply(call, std::string(known ? actions[static_cast<std::size_t>(i)].name : ""));
    }
    return true;
}

// A character's box in window pixels from its run's positions and widths; the run's (or the
// input's) whole box where the run carries none.
AccessRect AtSpiObjects::character_rect(AccessNodeId id, const InputText& text, std::int32_t offset) const {
    const AccessRect whole = mirror_.window_rect(id).value_or(AccessRect{});
    const std::optional<InputText::RunPlace> place = text.run_place(offset);
    // The offset counts through the whole input; run_place turns it into a run and an index inside
    // that run, which is what the position lists are indexed by.
    if (!place) return whole;
    const std::optional<AccessRect> row = mirror_.window_rect(place->run);
    const AccessNode* run = mirror_.node(place->run);
    if (!row || !run) return whole;
    const auto* positions = run->get_as<std::vector<float>>(AccessProp::character_positions);
    const auto* widths = run->get_as<std::vector<float>>(AccessProp::character_widths);
    // Both lists are checked, as they may differ in length. An index past the measured characters
    // gets a box of no width at the right edge of the row, which still has the row's height and so
    // can place a caret.
    if (!positions || !widths || place->index >= positions->size() || place->index >= widths->size())
        return {row->x1, row->y0, row->x1, row->y1};
    // Positions count from the run's left edge. In a row that starts at x 40, a character at
    // position 16.5 with width 8 reaches from 56.5 to 64.5.
    const double x = row->x0 + (*positions)[place->index];
    return {x, row->y0, x + (*widths)[place->index], row->y1};
}

// The character under a point of the window: the run whose row holds it, then the character
// whose box does (the run's end past its last); -1 off every run.
std::int32_t AtSpiObjects::offset_at(const InputText& text, double x, double y) const {
    for (const InputText::RunSpan& span : text.runs()) {
        const std::optional<AccessRect> row = mirror_.window_rect(span.id);
        if (!row || y < row->y0 || y >= row->y1) continue;
        const AccessNode& run = *mirror_.node(span.id);
        const auto* positions = run.get_as<std::vector<float>>(AccessProp::character_positions);
        const auto* widths = run.get_as<std::vector<float>>(AccessProp::character_widths);
        if (positions && widths)
            for (std::size_t i = 0; i < positions->size() && i < widths->size(); ++i) {
                const double left = row->x0 + (*positions)[i];
                if (x >= left && x < left + (*widths)[i]) return span.start + static_cast<std::int32_t>(i);
            }
        // Past the text of its row: the row's last place (before its line break).
        std::int32_t end = span.end;
        // A run "hello" with a line break spans 0 to 6; a point to the right of the text gives 5,
        // the place before the break. Offset 6 would already belong to the next row. The test end
        // > span.start keeps an empty run from looking at the character before it.
        if (end > span.start && (text.character_at(end - 1) == U'\n' || text.character_at(end - 1) == U'\r')) --end;
        return x < row->x0 ? span.start : end;
    }
    return -1;
}

// Asks for a selection, or for a caret move when start and end are equal. True means that a
// request was posted; the caret and selection in the mirror stay as they are until an update
// comes. An offset for which the text has no position posts nothing.
bool AtSpiObjects::select(AccessNodeId id, std::int32_t start, std::int32_t end) {
    const AccessNode* node = mirror_.node(id);
    if (!node || !node->offers(AccessAction::set_text_selection)) return false;
    const std::optional<InputText> text = InputText::read(mirror_, id);
    if (!text) return false;
    const std::optional<AccessTextPosition> anchor = text->position(start);
    const std::optional<AccessTextPosition> focus = text->position(end);
    if (!anchor || !focus) return false;
    // The order of the arguments is kept: start becomes the anchor and end the caret side, so
    // select(id, 5, 2) selects backwards with the caret at 2.
    post(id, AccessAction::set_text_selection, AccessTextSelection{*anchor, *focus});
    return true;
}

// Offsets in these calls refer to the text as the mirror holds it now, read anew for each call.
// Changes of caret or selection go through select and are only requested here.
bool AtSpiObjects::answer_text(sdbus::MethodCall& call, AccessNodeId id, const AccessNode& node) {
    (void)node;
    const std::string member = call.getMemberName();
    const std::optional<InputText> text = InputText::read(mirror_, id);
    // The role was checked by answer_node, but the text itself can still be missing. No reply has
    // been sent yet, so false leads to UnknownMethod.
    if (!text) return false;
    const auto span_reply = [&](const TextSpan& s) { reply(call, s.text, s.start, s.end); };
    if (member == "GetText") {
        std::int32_t start = 0, end = 0;
        call >> start >> end;
        reply(call, text->slice(start, end));
    } else if (member == "GetCharacterAtOffset") {
        std::int32_t offset = 0;
        call >> offset;
        reply(call, static_cast<std::int32_t>(text->character_at(offset)));
    } else if (member == "GetTextAtOffset" || member == "GetTextBeforeOffset" || member == "GetTextAfterOffset") {
        std::int32_t offset = 0;
        std::uint32_t boundary = 0;
        call >> offset >> boundary;
        // The number comes from the peer. Capping it keeps the cast inside the known range: 9 is
        // treated as 6. The granularity below is capped at 4 in the same way.
        const auto b = static_cast<TextBoundary>(std::min<std::uint32_t>(boundary, 6));
        span_reply(member == "GetTextAtOffset"       ? text->at_offset(offset, b)
                   : member == "GetTextBeforeOffset" ? text->before_offset(offset, b)
                                                     : text->after_offset(offset, b));
    } else if (member == "GetStringAtOffset") {
        std::int32_t offset = 0;
        std::uint32_t granularity = 0;
        call >> offset >> granularity;
        span_reply(text->string_at(offset, static_cast<TextGranularity>(std::min<std::uint32_t>(granularity, 4))));
    } else if (member == "SetCaretOffset") {
        std::int32_t offset = 0;
        call >> offset;
        reply(call, select(id, offset, offset));
    } else if (member == "GetNSelections") {
        // There is one selection at most. Anchor and caret at the same place are a plain caret and
        // count as none.
        const bool some = text->caret() && text->anchor() && text->caret() != text->anchor();
        reply(call, std::int32_t{some ? 1 : 0});
    } else if (member == "GetSelection") {
        std::int32_t n = 0;
        call >> n;
        const std::int32_t a = text->anchor().value_or(0);
        const std::int32_t c = text->caret().value_or(0);
        // Readers get the lower offset first, whichever way the selection was made: anchor 7 and
        // caret 3 answer 3, 7. Another index, or an empty selection, answers 0, 0.
        if (n == 0 && a != c) {
            reply(call, std::min(a, c), std::max(a, c));
        } else {
            reply(call, std::int32_t{0}, std::int32_t{0});
        }
    } else if (member == "AddSelection") {
        std::int32_t start = 0, end = 0;
        call >> start >> end;
        reply(call, select(id, start, end));
    } else if (member == "SetSelection") {
        std::int32_t n = 0, start = 0, end = 0;
        call >> n >> start >> end;
        // The index is tested first because select posts a request: for any index but 0 nothing
        // must go out.
        reply(call, n == 0 && select(id, start, end));
    } else if (member == "RemoveSelection") {
        std::int32_t n = 0;
        call >> n;
        // Removing the selection means collapsing it onto the caret, which therefore stays where
        // it is.
        const std::int32_t c = text->caret().value_or(0);
        reply(call, n == 0 && select(id, c, c));
    } else if (member == "GetAttributes" || member == "GetAttributeRun") {
        // One run without attributes that covers the text from 0 to its end, whatever offset was
        // asked for.
        reply(call, Attributes{}, std::int32_t{0}, text->count());
    } else if (member == "GetDefaultAttributes" || member == "GetDefaultAttributeSet") {
        reply(call, Attributes{});
    } else if (member == "GetAttributeValue") {
        reply(call, std::string());
    } else if (member == "GetCharacterExtents") {
        std::int32_t offset = 0;
        std::uint32_t coords = 0;
        call >> offset >> coords;
        // The id here is the input's, so coordinates relative to the parent start at the corner of
        // the input's parent, not of the run's.
        reply(call, extents_of(in_coords(id, character_rect(id, *text, offset), coords)));
    } else if (member == "GetRangeExtents") {
        std::int32_t start = 0, end = 0;
        std::uint32_t coords = 0;
        call >> start >> end >> coords;
        // Clamping bounds the loop below by the length of the text, however large an end the peer
        // sends. It also orders the range: start 8 and end 3 in a text of 20 become 8 and 8, which
        // gives the box at offset 8 alone.
        start = std::clamp(start, 0, text->count());
        end = std::clamp(end, start, text->count());
        AccessRect r = character_rect(id, *text, start);
        // The result is the smallest box around the characters. For a range over two rows it spans
        // both, including parts of the rows that are outside the range.
        for (std::int32_t i = start + 1; i < end; ++i) {
            const AccessRect c = character_rect(id, *text, i);
            r = {std::min(r.x0, c.x0), std::min(r.y0, c.y0), std::max(r.x1, c.x1), std::max(r.y1, c.y1)};
        }
        reply(call, extents_of(in_coords(id, r, coords)));
    } else if (member == "GetOffsetAtPoint") {
        std::int32_t x = 0, y = 0;
        std::uint32_t coords = 0;
        call >> x >> y >> coords;
        // Runs are compared in window coordinates, so the point is converted once here.
        const auto [wx, wy] = window_point(id, x, y, coords);
        reply(call, offset_at(*text, wx, wy));
    } else if (member == "ScrollSubstringTo" || member == "ScrollSubstringToPoint") {
        post(id, AccessAction::scroll_into_view);
        reply(call, true);
    } else {
        return false;
    }
    return true;
}

// Edits are posted as requests; the mirror's text changes only when an update brings it. The
// replies tell whether a request went out.
bool AtSpiObjects::answer_editable(sdbus::MethodCall& call, AccessNodeId id, const AccessNode& node) {
    const std::string member = call.getMemberName();
    // Needed although interfaces() leaves EditableText out for a read-only input: answer_node goes
    // by the role alone, so such a call still arrives here. A disabled input does list the
    // interface, and its edits are refused with false.
    const bool editable = !node.has_flag(AccessFlag::read_only) && !node.has_flag(AccessFlag::disabled);
    const bool secret = node.secret || node.role == AccessRole::password_input;
    if (member == "SetTextContents") {
        std::string contents;
        call >> contents;
        const bool ok = editable && node.offers(AccessAction::set_value);
        // Passed as a copy, because post wipes the string it is given; this function's own string
        // is dealt with on the next line.
        if (ok) post(id, AccessAction::set_value, contents);
        // Done before the reply, since sending can throw and would skip it, and done for a refused
        // edit too: the text has arrived either way.
        wipe_string_if(secret, contents);
        reply(call, ok);
    } else if (member == "InsertText") {
        std::int32_t position = 0, length = 0;
        std::string inserted;
        call >> position >> inserted >> length;
        // Two requests in a fixed order: first the caret goes to the position, then the text
        // replaces the now empty selection. select comes last in the condition because it posts;
        // ahead of the other tests it could move the caret for an edit that is then refused. A
        // position outside the text inserts nothing.
        bool ok = editable && node.offers(AccessAction::replace_selected_text) && select(id, position, position);
        if (ok) post(id, AccessAction::replace_selected_text, inserted);
        wipe_string_if(secret, inserted);
        reply(call, ok);
    } else if (member == "DeleteText" || member == "CutText") {
        std::int32_t start = 0, end = 0;
        call >> start >> end;
        // Deleting is replacing a selection with nothing: for "abcdef", start 1 and end 3 select
        // "bc", and the empty text leaves "adef". If the selection cannot be requested, the
        // replacement must not go out, as it would hit whatever is selected at the time.
        const bool ok = editable && node.offers(AccessAction::replace_selected_text) && select(id, start, end);
        if (ok) post(id, AccessAction::replace_selected_text, std::string());
        reply(call, ok);
    } else if (member == "CopyText") {
        reply(call);
    } else if (member == "PasteText") {
        reply(call, false);
    } else {
        return false;
    }
    return true;
}

// Sends one event as a signal from the path of its source node. It reads bus_name_ only for data
// that refers to a node and does not look into the mirror, so the source need not be there any
// more.
void AtSpiObjects::emit(sdbus::IConnection& connection, const BusEvent& event) const {
    auto object = sdbus::createObject(connection, node_path(event.source));
    sdbus::Signal signal =
        object->createSignal(event.focus_event ? "org.a11y.atspi.Event.Focus" : "org.a11y.atspi.Event.Object", event.member);
    // The body has a fixed order that readers decode by: detail text, two numbers, one variant,
    // then a map of properties. The writes below must keep it.
    signal << event.detail << event.detail1 << event.detail2;
    // The variant has to be there even for an event without data, so that case sends an int32 0. A
    // node id goes out as a full reference, bus name and path, because the bare number means
    // nothing to a reader.
    std::visit(Overloaded{[&](std::monostate) { signal << sdbus::Variant(std::int32_t{0}); },
                          [&](std::int32_t n) { signal << sdbus::Variant(n); },
                          [&](double d) { signal << sdbus::Variant(d); },
                          [&](const std::string& s) { signal << sdbus::Variant(s); },
                          [&](AccessNodeId node) { signal << sdbus::Variant(ref(node).value); }},
               event.data);
    // No properties are sent along, but the empty map is still part of the signature and cannot be
    // left out.
    signal << std::map<std::string, sdbus::Variant>{};
    object->emitSignal(signal);
}

}  // namespace vorla::atspi
