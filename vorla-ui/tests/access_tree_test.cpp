// Accessibility tree updates (only what changed travels, the focus the reader follows) and the
// actions a screen reader asks of nodes.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "access_nodes.hpp"
#include "input_fixture.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/access/access_tree_mirror.hpp"
#include "vorla-ui/ui/access/tree_update.hpp"
#include "vorla-ui/ui/access_ids.hpp"
#include "vorla-ui/ui/access_state.hpp"
#include "vorla-ui/ui/custom.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/layers.hpp"
#include "vorla-ui/ui/painter.hpp"
#include "vorla-ui/ui/text_run_cache.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {
namespace {

using testing::placed;
using testing::text_ids_by_place;

// Sorting makes the comparison independent of the order sent. A node sent twice stays in the list
// twice and so fails an exact comparison.
std::vector<AccessNodeId> ids_of(const TreeUpdate& update) {
    std::vector<AccessNodeId> ids;
    for (const AccessRecord& r : update.nodes) ids.push_back(r.id);
    std::ranges::sort(ids);
    return ids;
}

std::vector<AccessNodeId> sorted(std::vector<AccessNodeId> ids) {
    std::ranges::sort(ids);
    return ids;
}

// The end is exclusive: in "one two three", 0 to 3 covers "one" and 4 to 7 covers "two".
RichSpan link_span(std::uint64_t start, std::uint64_t end) {
    RichSpan s;
    s.start = start;
    s.end = end;
    s.link = "target";
    return s;
}

Style disabled_style() {
    Style style;
    style.disabled = true;
    return style;
}

using ActionData = decltype(ActionRequest::data);

struct TreeWindow : testing::InputWindow {
    // Lays out first, because nodes carry bounds that come from the layout. The result holds what
    // changed since the update before it, so tests often call this once just to set the starting
    // point.
    TreeUpdate update() {
        lay_out();
        return ui.access_update();
    }
    // Events queued since the last call, by kind.
    std::vector<std::uint8_t> kinds() {
        std::vector<std::uint8_t> found;
        for (const UiEvent& e : events()) found.push_back(e.kind());
        return found;
    }
    // The data is copied into a local request, so a handler that wipes the request's text does not
    // touch the caller's value. A test that checks the wiping has to build its own ActionRequest.
    bool act(AccessNodeId target, AccessAction action, const ActionData& data = none) {
        ActionRequest request{target, action, data};
        return ui.handle_access_action(request);
    }
    // Lets tests name a widget directly. Runs, links and items have ids of their own and go
    // through the overload above.
    bool act(WidgetId target, AccessAction action, const ActionData& data = none) {
        return act(access_widget_id(target), action, data);
    }
    static inline const ActionData none{std::monostate{}};
};

TEST(AccessUpdate, TheFirstIsWholeAndAnIdleOneCarriesOnlyTheFocus) {
    TreeWindow w;
    const WidgetId button = w.button(w.root, placed(0, 0, 80, 30));
    const WidgetId label = w.ui.label(w.root, "Best", placed(0, 40, 80, 30));
    w.ui.announce("Saved");
    const TreeUpdate first = w.update();
    ASSERT_TRUE(first.tree);
    EXPECT_EQ(*first.tree, (TreeData{0, "vorla", "0.4.1"}));
    // The exact list also shows that the announcement is a node of its own. It hangs under the
    // access root next to the root widget, as the children checked below show.
    EXPECT_EQ(ids_of(first), sorted({access_root_id, access_widget_id(w.root), access_widget_id(button),
                                     access_widget_id(label), access_announcement_id(1)}));
    EXPECT_EQ(first.nodes.back().id, access_root_id) << "the root comes last";
    EXPECT_EQ(*first.nodes.back().node.get_as<std::vector<AccessNodeId>>(AccessProp::children),
              (std::vector<AccessNodeId>{access_widget_id(w.root), access_announcement_id(1)}));
    // While no widget has the focus, the update names the access root.
    EXPECT_EQ(first.focus, access_root_id);

    ASSERT_TRUE(w.ui.focus(button));
    const TreeUpdate idle = w.update();
    EXPECT_FALSE(idle.tree);
    EXPECT_TRUE(idle.nodes.empty()) << "focus changes no node here";
    EXPECT_EQ(idle.focus, access_widget_id(button));

    // Drops what the access side remembers while the widgets stay, so the next update has nothing
    // to compare with and sends them all.
    w.ui.reset_access();
    EXPECT_EQ(ids_of(w.update()), sorted({access_root_id, access_widget_id(w.root), access_widget_id(button),
                                          access_widget_id(label)}))
        << "whole again; the announcement went with the old state";
    // Unlike an idle update, access_tree() carries the tree data even right after an update has
    // been taken.
    EXPECT_TRUE(w.ui.access_tree().tree);
}

TEST(AccessUpdate, OnlyChangedNodesTravel) {
    TreeWindow w;
    const WidgetId row = w.clickable(w.root, placed(0, 0, 200, 30));
    const WidgetId name = w.ui.label(row, "Sub-10", placed(0, 0, 100, 30));
    // Nothing below touches this label, so the exact lists of ids would fail if it travelled along
    // with its siblings.
    const WidgetId other = w.ui.label(w.root, "Other", placed(0, 40, 100, 30));
    const WidgetId gone = w.panel(w.root, placed(0, 80, 100, 30));
    w.ui.label(gone, "inside", placed(0, 0, 50, 30));
    w.update();

    w.ui.set_text(name, "Sub-11");
    EXPECT_EQ(ids_of(w.update()), sorted({access_widget_id(name), access_widget_id(row)}))
        << "the label and the row named from it";

    w.ui.remove(gone);
    // An update has no list of removed nodes. The panel and the label inside it are gone because
    // the parent's new children list no longer leads to them.
    EXPECT_EQ(ids_of(w.update()), sorted({access_widget_id(w.root)})) << "the parent, whose children changed";

    // The flag is set on the widget node directly. The access root, last in the update, then has
    // an empty children list, as there is no announcement either.
    w.ui.node(w.root).hidden = true;
    const TreeUpdate hidden = w.update();
    ASSERT_FALSE(hidden.nodes.empty());
    EXPECT_EQ(hidden.nodes.back().node.get_as<std::vector<AccessNodeId>>(AccessProp::children)->size(), 0u);
    (void)other;
}

TEST(AccessUpdate, TheFocusTheReaderFollows) {
    TreeWindow w;
    const WidgetId field = w.add(w.root, TextInputContent{FieldText("x")}, placed(0, 0, 100, 30));
    RichTextContent rich{"one two three", {link_span(0, 3), link_span(4, 7), link_span(8, 13)}};
    const WidgetId text = w.add(w.root, rich, placed(0, 40, 300, 30));
    ASSERT_TRUE(w.ui.focus(field));

    w.lay_out();
    // Not laid out again: the layout pass keeps its tooltip to itself.
    const WidgetId tooltip = w.ui.popup_at(10, 10, Style{});
    // A selected node in a popup draws the reader's focus, as the menu below shows. This popup has
    // one too, so the check tests the exception made for tooltips and not just a popup with
    // nothing selected.
    w.panel(tooltip, Style::access({}, AccessRole::label, [](AccessNode& n) { n.set_bool(AccessProp::selected, true); }));
    UiInternal::layers(w.ui).tooltip = tooltip;
    EXPECT_EQ(w.ui.access_update().focus, access_widget_id(field)) << "the tooltip never takes it";
    // The mark is cleared before the popup is removed, so that the layers do not keep the id of a
    // widget that is gone.
    UiInternal::layers(w.ui).tooltip.reset();
    w.ui.remove(tooltip);

    // The field keeps the focus while the menu is open, but the reader follows the selected item.
    // The first item is not selected, so picking simply the first one would fail.
    const WidgetId menu = w.ui.popup_at(10, 100, placed(0, 0, 100, 60));
    w.panel(menu, Style::access(placed(0, 0, 100, 20), AccessRole::menu_item));
    const WidgetId chosen =
        w.panel(menu, Style::access(placed(0, 20, 100, 20), AccessRole::menu_item,
                                    [](AccessNode& n) { n.set_bool(AccessProp::selected, true); }));
    EXPECT_EQ(w.update().focus, access_widget_id(chosen));
    w.ui.remove(menu);

    ASSERT_TRUE(w.act(access_link_id(text.slot, 2), AccessAction::focus));
    // The expected id is put together by hand to pin its layout: the link's index in the low 16
    // bits and the slot of the text widget above them.
    EXPECT_EQ(w.update().focus, access_link_bit | AccessNodeId{text.slot} << 16 | 2);
    // The text has links 0 to 2, so 7 names none and the focus falls back to the text widget
    // itself.
    UiInternal::focus_state(w.ui).focused_link = 7;
    EXPECT_EQ(w.update().focus, access_widget_id(text)) << "no such link";
}

TEST(AccessUpdate, AMirrorFedEveryUpdateEqualsAFreshTree) {
    TreeWindow w;
    AccessTreeMirror mirror;
    // The root stays at index 0, and the removal below picks from index 1 on, so the tree cannot
    // lose its root and there is a parent for new widgets at each step.
    std::vector<WidgetId> parents{w.root};
    std::vector<WidgetId> labels;
    std::vector<WidgetId> fields;
    // The fixed seed gives the same sequence of steps on each run, so a failing step can be found
    // again.
    std::mt19937 random(74);
    for (int step = 0; step < 150; ++step) {
        const float y = static_cast<float>(step % 20) * 25;
        switch (random() % 6) {
            case 0:
                parents.push_back(w.clickable(parents[random() % parents.size()], placed(10, y, 200, 24)));
                break;
            case 1:
                labels.push_back(w.ui.label(parents[random() % parents.size()], "l" + std::to_string(step),
                                            placed(0, y, 100, 20)));
                break;
            case 2:
                // A label may sit in a clickable panel that takes its name from it, so this can
                // change the parent's node as well as the label's.
                if (!labels.empty()) w.ui.set_text(labels[random() % labels.size()], "r" + std::to_string(step));
                break;
            case 3:  // a removal; and a widget added again lands last, so the order changes too
                if (parents.size() > 1) {
                    const std::size_t at = 1 + random() % (parents.size() - 1);
                    w.ui.remove(parents[at]);
                    // Removing a widget takes its children with it, so any of the three lists may
                    // now hold dead ids. Without this, later steps would add to, rename or focus
                    // widgets that no longer exist.
                    std::erase_if(parents, [&](WidgetId id) { return !w.ui.contains(id); });
                    std::erase_if(labels, [&](WidgetId id) { return !w.ui.contains(id); });
                    std::erase_if(fields, [&](WidgetId id) { return !w.ui.contains(id); });
                }
                break;
            case 4:
                fields.push_back(w.add(parents[random() % parents.size()], TextInputContent{FieldText("")},
                                       placed(0, y, 120, 20)));
                break;
            case 5:
                // Typing goes to the focused widget, so the text is sent just when the focus was
                // taken. It also changes the field's text runs, which brings them into the
                // comparison.
                if (!fields.empty() && w.ui.focus(fields[random() % fields.size()])) w.text("t");
                break;
        }
        // The mirror is fed after each step, since an update holds only the differences from the
        // one before.
        mirror.apply(w.update());
    }
    AccessTreeMirror fresh;
    fresh.apply(w.ui.access_tree());
    // Keys of text runs depend on the edits made, so both trees go through the same helper before
    // their ids are compared.
    const auto kept_nodes = text_ids_by_place(mirror);
    const auto fresh_nodes = text_ids_by_place(fresh);
    // Equal sizes, together with finding each fresh id among the kept ones, show that the two sets
    // of ids are the same; a stale node left in the mirror would make the sizes differ.
    ASSERT_EQ(kept_nodes.size(), fresh_nodes.size());
    for (const auto& [id, node] : fresh_nodes) {
        const auto kept = kept_nodes.find(id);
        ASSERT_NE(kept, kept_nodes.end()) << std::hex << id;
        EXPECT_TRUE(kept->second == node) << std::hex << id;
    }
    EXPECT_EQ(mirror.focus(), fresh.focus());
}

TEST(AccessTreeMirror, KeepsReachableNodesAndComposesTransforms) {
    AccessNode root(AccessRole::window);
    root.set(AccessProp::children, std::vector<AccessNodeId>{1, 2});
    AccessNode moved(AccessRole::generic_container);
    // The last two numbers are the shift, here 10 to the right and 20 down. Node 3 below also
    // scales by 2 before it shifts by 1 and 1.
    moved.set(AccessProp::transform, AccessTransform{{1, 0, 0, 1, 10, 20}});
    moved.set(AccessProp::bounds, AccessRect{0, 0, 5, 5});
    moved.set(AccessProp::children, std::vector<AccessNodeId>{3});
    AccessNode scaled(AccessRole::generic_container);
    scaled.set(AccessProp::transform, AccessTransform{{2, 0, 0, 2, 1, 1}});
    scaled.set(AccessProp::bounds, AccessRect{1, 1, 2, 3});
    AccessNode leaf(AccessRole::label);
    AccessTreeMirror mirror;
    // Nodes 1 and 2 hang under the root and 3 under 1; the last argument is the focus.
    mirror.apply(TreeUpdate{{{0, root}, {1, moved}, {2, leaf}, {3, scaled}}, TreeData{}, 2});
    EXPECT_EQ(mirror.parent(3), AccessNodeId{1});
    EXPECT_EQ(mirror.index_in_parent(2), 1u);
    EXPECT_EQ(mirror.index_in_parent(0), std::nullopt);
    EXPECT_EQ(mirror.focus(), 2u);
    const std::optional<AccessRect> r = mirror.window_rect(3);
    ASSERT_TRUE(r);
    // The node's own transform comes first, then the parent's: x0 is 2 * 1 + 1 + 10 = 13 and y1 is
    // 2 * 3 + 1 + 20 = 27. Applied the other way round, x0 would be 2 * (1 + 10) + 1 = 23.
    EXPECT_EQ((std::array{r->x0, r->y0, r->x1, r->y1}), (std::array{13.0, 23.0, 15.0, 27.0}));
    EXPECT_EQ(mirror.window_rect(2), std::nullopt) << "no bounds";

    // Just the root is sent again, without node 1 in its children. Node 1 and its child 3 have to
    // go although the update does not name them, while node 2 stays without being sent again.
    root.set(AccessProp::children, std::vector<AccessNodeId>{2});
    mirror.apply(TreeUpdate{{{0, root}}, std::nullopt, 0});
    EXPECT_FALSE(mirror.node(1)) << "unreachable from the root";
    EXPECT_FALSE(mirror.node(3));
    EXPECT_TRUE(mirror.node(2));
    EXPECT_TRUE(mirror.tree_data()) << "kept from the first update";
}

TEST(AccessAction, Sliders) {
    struct Case {
        float value;
        AccessAction action;
        ActionData data;
        float after;
        std::vector<std::uint8_t> kinds;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The range is 0 to 10 and a step is 0.5. An increment at the top is done but changes nothing
    // and queues no event, and 42 is clamped to 10. A NaN leaves the value at 4 and still queues
    // the change event. A set_value without a number is refused and queues kind 24.
    for (const Case& c : {
             Case{4, AccessAction::increment, std::monostate{}, 4.5f, {12}},
             {4, AccessAction::decrement, std::monostate{}, 3.5f, {12}},
             {10, AccessAction::increment, std::monostate{}, 10, {}},
             {4, AccessAction::set_value, 42.0, 10, {12}},
             {4, AccessAction::set_value, double(nan), 4, {12}},
             {4, AccessAction::set_value, std::monostate{}, 4, {24}},
         }) {
        // A new window for each case, so that neither the value nor queued events carry over.
        TreeWindow w;
        const WidgetId slider = w.ui.slider(w.root, c.value, 0, 10, placed(0, 0, 200, 20));
        w.update();
        const bool done = w.act(slider, c.action, c.data);
        // The answer is false just for the case that ends in kind 24; an increment that finds the
        // slider at its end still answers true.
        EXPECT_EQ(done, c.kinds != std::vector<std::uint8_t>{24}) << static_cast<int>(c.action);
        const std::vector<UiEvent> events = w.events();
        std::vector<std::uint8_t> kinds;
        for (const UiEvent& e : events) kinds.push_back(e.kind());
        EXPECT_EQ(kinds, c.kinds) << c.value << " " << static_cast<int>(c.action);
        EXPECT_EQ(std::get<SliderContent>(w.ui.node(slider).content).value, c.after);
        if (!events.empty() && events[0].get<UiEvent::SliderChanged>()) {
            EXPECT_EQ(events[0].get<UiEvent::SliderChanged>()->value, c.after) << "the value after the change";
        }
    }
}

// Overrides nothing but paint, so it has no handling of its own for a reader's action and the
// click is passed on to the app.
struct Inert final : CustomWidget {
    void paint(Painter&, const Rect&, const PaintContext&) override {}
};

TEST(AccessAction, ClicksByKind) {
    TreeWindow w;
    const WidgetId button = w.button(w.root, placed(0, 0, 80, 30));
    const WidgetId disabled = w.button(w.root, placed(0, 40, 80, 30, disabled_style()));
    const WidgetId box = w.add(w.root, CheckboxContent{"Inspect", false}, placed(0, 80, 80, 30));
    const WidgetId panel = w.clickable(w.root, placed(100, 0, 80, 30));
    const WidgetId field = w.add(w.root, TextInputContent{FieldText("x")}, placed(100, 40, 80, 30));
    // Makes the label clickable by style, to show that this is not enough: its click is still
    // answered with false and kind 24.
    Style clickable_label = placed(100, 80, 80, 30);
    clickable_label.clickable = true;
    const WidgetId label = w.ui.label(w.root, "Best", clickable_label);
    const WidgetId slider = w.ui.slider(w.root, 1, 0, 10, placed(200, 0, 80, 20));
    const WidgetId custom = w.ui.custom(w.root, placed(200, 40, 80, 30), Inert{});
    const WidgetId splitter = w.add(w.root, SplitterContent{}, placed(200, 80, 8, 30));
    w.update();
    struct Case {
        WidgetId id;
        bool done;
        std::uint8_t kind;  // 255: none
    };
    // Buttons and clickable panels queue kind 0 and the checkbox kind 5. The field answers true
    // with nothing but focus events, which the loop leaves out. The others answer false, and the
    // app gets the request as kind 24.
    for (const Case& c : {Case{button, true, 0}, {disabled, false, 24}, {box, true, 5}, {panel, true, 0},
                          {field, true, 255}, {label, false, 24}, {slider, false, 24}, {custom, false, 24},
                          {splitter, false, 24}}) {
        EXPECT_EQ(w.act(c.id, AccessAction::click), c.done) << c.id;
        const std::vector<UiEvent> events = w.events();
        std::vector<std::uint8_t> kinds;
        for (const UiEvent& e : events)
            if (e.kind() != UiEvent::FocusChanged::kind) kinds.push_back(e.kind());
        EXPECT_EQ(kinds, c.kind == 255 ? std::vector<std::uint8_t>{} : std::vector<std::uint8_t>{c.kind}) << c.id;
        // The passed-on request is the last event queued, and it names both the action and the
        // widget, so the app can handle it itself.
        if (c.kind == 24) {
            const auto* event = events.back().get<UiEvent::AccessAction>();
            ASSERT_TRUE(event);
            EXPECT_EQ(*event, (UiEvent::AccessAction{static_cast<std::uint8_t>(AccessAction::click), c.id}));
        }
    }
    // The click went through the checkbox's own toggle and did not just queue an event.
    EXPECT_TRUE(std::get<CheckboxContent>(w.ui.node(box).content).checked);
    EXPECT_EQ(w.ui.focused(), field) << "a click on a field focuses it";
}

TEST(AccessAction, RequestsOnNothingLiveAnswerFalseAndQueueNothing) {
    TreeWindow w;
    const WidgetId gone = w.button(w.root, placed(0, 0, 80, 30));
    const WidgetId field = w.add(w.root, TextInputContent{FieldText("x")}, placed(0, 40, 80, 30));
    RichTextContent rich{"one", {link_span(0, 3)}};
    const WidgetId text = w.add(w.root, rich, placed(0, 80, 100, 30));
    w.update();
    // The id is taken while the widget lives; the update after the removal then takes its node out
    // of the tree.
    const AccessNodeId stale = access_widget_id(gone);
    w.ui.remove(gone);
    w.update();
    // Empties the queue, so that the checks in the loop see just what the requests add.
    w.events();
    // The field's one paragraph has key 1 and one run.
    for (const AccessNodeId id : {access_root_id, stale, access_item_id(5), access_group_id(2),
                                  access_run_id(1, 1), access_run_id(7, 0), access_link_id(text.slot, 1)}) {
        // The run ids name a second row and an unknown key, and the link index is one past the
        // only link. None leads to a widget that could act, so unlike a refused click on a live
        // widget no event of kind 24 is queued.
        EXPECT_FALSE(w.act(id, AccessAction::click)) << std::hex << id;
        EXPECT_TRUE(w.kinds().empty()) << std::hex << id;
    }
    (void)field;
}

TEST(AccessAction, TextFields) {
    TreeWindow w;
    const WidgetId field = w.add(w.root, TextInputContent{FieldText("abc")}, placed(0, 0, 100, 30));
    Style secret = placed(0, 40, 100, 30);
    secret.password = true;
    const WidgetId password = w.add(w.root, TextInputContent{FieldText("old")}, secret);
    Style off = placed(0, 80, 100, 30);
    off.disabled = true;
    const WidgetId disabled = w.add(w.root, TextInputContent{FieldText("keep")}, off);
    w.update();

    // Built here and passed directly, because act() would hand over a copy and the wiping could
    // not be seen.
    ActionRequest set{access_widget_id(password), AccessAction::set_value, std::string("hunter2")};
    EXPECT_TRUE(w.ui.handle_access_action(set));
    EXPECT_EQ(w.ui.text(password), "hunter2");
    // set_value queues kind 6 and then 7, while the replaced selection further down queues 6
    // alone.
    EXPECT_EQ(w.kinds(), (std::vector<std::uint8_t>{6, 7}));
    EXPECT_TRUE(std::get<std::string>(set.data).empty()) << "the request's copy is wiped";

    ASSERT_TRUE(w.ui.focus(field));
    w.events();
    EXPECT_TRUE(w.act(field, AccessAction::replace_selected_text, std::string("!")));
    // Looks for the character anywhere, as the selection after taking focus is not what is tested
    // here.
    EXPECT_TRUE(w.ui.text(field).find('!') != std::string::npos);
    EXPECT_EQ(w.kinds(), (std::vector<std::uint8_t>{6}));

    // A field that cannot take focus must not send the text into the focused one.
    ASSERT_TRUE(w.ui.focus(password));
    w.events();
    ActionRequest replace{access_widget_id(disabled), AccessAction::replace_selected_text, std::string("typed")};
    // Replacing the selection needs the target to have the focus. The disabled field cannot take
    // it, so the request has to stop there, and both texts are checked to be unchanged.
    EXPECT_FALSE(w.ui.handle_access_action(replace));
    EXPECT_EQ(w.ui.text(password), "hunter2");
    EXPECT_EQ(w.ui.text(disabled), "keep");
    // The text is wiped even though the request was refused, since it might be meant for the
    // password field that has the focus.
    EXPECT_TRUE(std::get<std::string>(replace.data).empty()) << "a password field was focused";
    EXPECT_EQ(w.kinds(), (std::vector<std::uint8_t>{24}));

    EXPECT_FALSE(w.act(field, AccessAction::set_text_selection)) << "no selection data";
    EXPECT_EQ(w.kinds(), (std::vector<std::uint8_t>{24}));
}

TEST(AccessAction, FocusBlurAndTheAppsActions) {
    TreeWindow w;
    const WidgetId button = w.button(w.root, placed(0, 0, 80, 30));
    const WidgetId label = w.ui.label(w.root, "Best", placed(0, 40, 80, 30));
    w.update();
    EXPECT_TRUE(w.act(button, AccessAction::focus));
    EXPECT_EQ(w.ui.focused(), button);
    // The blur is asked of the label while the button has the focus, and it clears the focus all
    // the same.
    EXPECT_TRUE(w.act(label, AccessAction::blur));
    EXPECT_EQ(w.ui.focused(), std::nullopt);
    w.events();
    // The label cannot take focus and the button has nothing to expand, so both requests are
    // answered with false and passed on to the app, which gives the two events of kind 24 checked
    // below.
    EXPECT_FALSE(w.act(label, AccessAction::focus));
    EXPECT_FALSE(w.act(button, AccessAction::expand)) << "a table's group row opens from the app event";
    EXPECT_EQ(w.kinds(), (std::vector<std::uint8_t>{24, 24}));
    EXPECT_TRUE(w.act(button, AccessAction::show_context_menu));
    const std::vector<UiEvent> menu = w.events();
    ASSERT_EQ(menu.size(), 1u);
    // A reader sends no pointer position, so the event has the middle of the button: 80 by 30 at
    // the origin gives 40, 15.
    EXPECT_EQ(menu[0], UiEvent(UiEvent::ContextMenu{Point{40, 15}, button}));
}

// Builds a run of one-byte characters, so character n starts n bytes after start. An empty range
// gives a run without characters, like that of an empty last paragraph. The offsets count from the
// paragraph, not from the text.
RunRecord run_over(std::uint64_t start, std::uint64_t end) {
    RunRecord run;
    run.start = start;
    run.end = end;
    for (std::uint64_t at = start; at < end; ++at) run.char_starts.push_back(at);
    return run;
}

TEST(TextRunPosition, OffsetsOfTheDisplayedText) {
    // "ab\ncd\n": two paragraphs with their breaks, then the empty last one.
    std::vector<RunParagraph> paragraphs(3);
    paragraphs[0] = {{run_over(0, 3)}, 1, 0};
    paragraphs[1] = {{run_over(0, 3)}, 2, 3};
    // Key 4 follows 2, so an id built from the paragraph's index instead of its key would fail.
    // The start, 6, is the length of the text before it.
    paragraphs[2] = {{run_over(0, 0)}, 4, 6};
    struct Case {
        std::uint64_t offset;
        AccessNodeId node;
        std::uint64_t character;
    };
    // Offset 3 belongs to the second paragraph, as the first one's break ends at 3. Offset 6 is
    // the start of the empty last paragraph, and 99, past the end, is held at the end of the last
    // run.
    for (const Case& c : {Case{0, access_run_id(1, 0), 0},
                          {2, access_text_bit + (1u << 20) + 1, 2},
                          {3, access_text_bit + 2 * (1u << 20) + 1, 0},
                          {5, access_run_id(2, 0), 2},
                          {6, access_run_id(4, 0), 0},
                          {99, access_run_id(4, 0), 0}}) {
        const AccessTextPosition at = TextRunCache::position_of(paragraphs, c.offset);
        EXPECT_EQ(at.node, c.node) << c.offset;
        EXPECT_EQ(at.character, c.character) << c.offset;
    }
    // Without the empty last paragraph, offset 6 is 6 - 3 = 3 in the second one. That is past its
    // three characters, so it is the end of the run and not the start of another.
    paragraphs.pop_back();
    const AccessTextPosition end = TextRunCache::position_of(paragraphs, 6);
    EXPECT_EQ(end.node, access_run_id(2, 0));
    EXPECT_EQ(end.character, 3u) << "after the last character of the last run";
}

// A paragraph may have no runs when it is folded, but the text as a whole must have one. With none
// at all there is no position to return, so the call ends the process instead of making one up.
TEST(TextRunPositionDeath, ATextWithoutRunsStops) {
    std::vector<RunParagraph> paragraphs(1);
    EXPECT_DEATH((void)TextRunCache::position_of(paragraphs, 0), "a text input has a run");
}

// A custom widget with two items that takes focus and keeps what the reader asked of them.
struct Rows final : CustomWidget {
    // The record lies outside the widget, so the test can read it without reaching into the widget
    // that the tree holds.
    std::vector<std::pair<std::uint64_t, AccessAction>>* asked = nullptr;
    bool handled = true;
    void paint(Painter&, const Rect&, const PaintContext&) override {}
    // 7 and 9 are the widget's own numbers for its items. The tree gives them node ids, and
    // access_action gets the widget's number back.
    void access_children(std::vector<AccessItem>& out) override {
        out = {{7, AccessNode(AccessRole::row)}, {9, AccessNode(AccessRole::row)}};
    }
    bool access_action(std::uint64_t item, AccessAction action, EventContext& context) override {
        asked->emplace_back(item, action);
        context.request_layout = true;
        return handled;
    }
    bool focusable() const override { return true; }
};

TEST(AccessAction, ItemsOfCustomWidgets) {
    TreeWindow w;
    std::vector<std::pair<std::uint64_t, AccessAction>> asked;
    Rows rows;
    rows.asked = &asked;
    const WidgetId custom = w.ui.custom(w.root, placed(0, 0, 100, 60), rows);
    const TreeUpdate first = w.update();
    // The node ids of the items are read from the tree and not worked out, as the widget knows
    // just its own numbers. The pointer leads into first, which stays alive to the end of the
    // test.
    const auto* children = std::ranges::find(first.nodes, access_widget_id(custom), &AccessRecord::id)
                               ->node.get_as<std::vector<AccessNodeId>>(AccessProp::children);
    ASSERT_TRUE(children && children->size() == 2);
    const AccessNodeId nine = (*children)[1];

    // The focus goes to the widget, since an item cannot hold it, and the widget is told which
    // item was meant.
    EXPECT_TRUE(w.act(nine, AccessAction::focus));
    EXPECT_EQ(w.ui.focused(), custom);
    EXPECT_FALSE(w.act(nine, AccessAction::expand)) << "handled by the widget, nothing to answer for";
    EXPECT_EQ(asked, (std::vector<std::pair<std::uint64_t, AccessAction>>{{9, AccessAction::focus},
                                                                           {9, AccessAction::expand}}));
    // The flag is set on the node directly with no update in between, so the request still finds a
    // known item and is stopped by the widget's state.
    w.ui.node(custom).disabled = true;
    EXPECT_FALSE(w.act(nine, AccessAction::focus));
    EXPECT_EQ(asked.size(), 2u) << "a disabled widget is not asked";
}

// A custom widget with two rows in its box.
struct PlacedRows final : CustomWidget {
    void paint(Painter&, const Rect&, const PaintContext&) override {}
    void access_children(std::vector<AccessItem>& out) override {
        out = {{1, AccessNode(AccessRole::row)}, {2, AccessNode(AccessRole::row)}};
        // The bounds count from the widget's own corner. The widget is 60 high, so the second row
        // ends at its lower edge.
        out[0].node.set(AccessProp::bounds, AccessRect{0, 0, 100, 20});
        out[1].node.set(AccessProp::bounds, AccessRect{0, 40, 100, 60});
    }
};

// A node is on screen while its box meets the window and the box of every clipping or
// scrolling panel above it; a scroll sends the nodes it moved, with their new state.
TEST(AccessUpdate, NodesOutsideTheWindowOrAScrolledAwayAreOffscreen) {
    TreeWindow w;  // 800 x 600
    Style scrolling = placed(0, 100, 300, 200);
    scrolling.scroll_y = true;
    const WidgetId view = w.panel(w.root, scrolling);
    const WidgetId custom = w.ui.custom(view, placed(0, 0, 100, 60), PlacedRows{});
    struct Case {
        const char* what;
        WidgetId id;
        bool offscreen_at_top;
        bool offscreen_at_bottom;
    };
    // The view shows 200 px of its content: 0 to 200 at the top, and 390 to 590 after the scroll.
    // A box that merely touches the edge, such as the button at 200, is offscreen, while the panel
    // of no height inside the view is on screen although its area is zero.
    const std::vector<Case> cases = {
        {"first in the view", w.button(view, placed(0, 0, 100, 30)), false, true},
        {"half in the view", w.button(view, placed(0, 190, 100, 30)), false, true},
        {"just below the view", w.button(view, placed(0, 200, 100, 30)), true, true},
        {"a rule of no height in the view", w.panel(view, placed(0, 100, 100, 0)), false, true},
        {"last in the view", w.button(view, placed(0, 560, 100, 30)), true, false},
        {"half out of the window", w.button(w.root, placed(750, 500, 100, 30)), false, false},
        {"below the window", w.button(w.root, placed(0, 620, 100, 30)), true, true},
        {"left of the window", w.button(w.root, placed(-200, 0, 100, 30)), true, true},
        {"the scrolling panel", view, false, false},
    };
    const WidgetId holder = w.panel(w.root, placed(400, 0, 50, 50));
    // Lies at 100 to 130 inside a holder 50 high, so wholly outside its parent's box but inside
    // the window.
    const WidgetId spilled = w.button(holder, placed(0, 100, 50, 30));

    // Tells three states apart: a node that was not sent gives nullopt, which is not the same as
    // one sent without the flag.
    const auto offscreen = [](const TreeUpdate& update, AccessNodeId id) -> std::optional<bool> {
        const auto at = std::ranges::find(update.nodes, id, &AccessRecord::id);
        if (at == update.nodes.end()) return std::nullopt;
        return at->node.has_flag(AccessFlag::offscreen);
    };
    const auto items = [&](const TreeUpdate& update) {
        const auto at = std::ranges::find(update.nodes, access_widget_id(custom), &AccessRecord::id);
        return *at->node.get_as<std::vector<AccessNodeId>>(AccessProp::children);
    };
    const TreeUpdate top = w.update();
    for (const Case& c : cases) EXPECT_EQ(offscreen(top, access_widget_id(c.id)), c.offscreen_at_top) << c.what;
    EXPECT_EQ(offscreen(top, access_widget_id(spilled)), false) << "a panel that does not clip shows what spills out";
    for (AccessNodeId item : items(top)) EXPECT_EQ(offscreen(top, item), false) << "an item";

    // The lowest content ends at 560 + 30 = 590, and the view is 200 high, so 390 brings the last
    // button to its lower edge.
    w.ui.set_scroll_offset(view, 0, 390);
    const TreeUpdate bottom = w.update();
    // The widgets in the view have moved and travel with their new state. Those outside it did not
    // move and must be missing from the update; that includes the scrolling panel itself, whose
    // parent is the root.
    for (const Case& c : cases)
        if (w.ui.node(c.id).parent == view)
            EXPECT_EQ(offscreen(bottom, access_widget_id(c.id)), c.offscreen_at_bottom) << c.what;
        else
            EXPECT_EQ(offscreen(bottom, access_widget_id(c.id)), std::nullopt) << c.what << " is not sent again";
    // The ids come from the first update, which also checks that a scroll leaves the items under
    // the ids they had.
    for (AccessNodeId item : items(top)) EXPECT_EQ(offscreen(bottom, item), true) << "an item";

    EXPECT_TRUE(w.update().nodes.empty()) << "nothing scrolled, nothing sent";
}

}  // namespace
}  // namespace vorla
