// Accessibility nodes built from a laid-out widget tree: roles, actions, kind properties,
// names from contents, descriptions, bounds, custom widgets' items and active descendants.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "input_fixture.hpp"
#include "vorla-ui/access_node.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/access_ids.hpp"
#include "vorla-ui/ui/access_state.hpp"
#include "vorla-ui/ui/custom.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/layers.hpp"
#include "vorla-ui/ui/painter.hpp"
#include "vorla-ui/ui/ui_internal.hpp"

namespace vorla {
namespace {

using testing::placed;

// A custom widget that reports the items it is given.
struct Items final : CustomWidget {
    // Each build copies this list out, so a test can assign a new one to the widget and see it in
    // the next build.
    std::vector<AccessItem> items;
    // Returned as is by focusable; the item tests set it to see whether the focus action reaches
    // the items.
    bool takes_focus = false;
    // Left unset, the node keeps the role it had before access was called; the role test expects
    // generic_container then.
    std::optional<AccessRole> role;

    void paint(Painter&, const Rect&, const PaintContext&) override {}
    void access(AccessNode& node) override {
        if (role) node.role = *role;
    }
    // Copied rather than moved, because the same widget is asked again by every later build.
    void access_children(std::vector<AccessItem>& out) override { out = items; }
    bool focusable() const override { return takes_focus; }
};

// Makes a row whose id is the widget's own number for it, not a node id. The selected property is
// left out altogether when false, so an unselected item simply lacks it.
AccessItem item(std::uint64_t id, bool selected = false) {
    AccessItem it{id, AccessNode(AccessRole::row)};
    if (selected) it.node.set_bool(AccessProp::selected, true);
    // Corners relative to the widget: under a widget at 10,10 these come out as 11 12 21 22.
    it.node.set(AccessProp::bounds, AccessRect{1, 2, 11, 12});
    // A child id that matches no node, there to show that the build drops the children an item
    // claims.
    it.node.set(AccessProp::children, std::vector<AccessNodeId>{99});
    return it;
}

// Window plus the records of its latest build. Pointers from find and references from of point
// into out, so they are good only until the next build clears it; copy what has to be compared
// across two builds.
struct AccessWindow : testing::InputWindow {
    std::vector<AccessRecord> out;

    // One update's nodes of the whole tree; item ids carry over to the next.
    void build() {
        // Bounds are read from laid-out rectangles, so layout has to run before the nodes are
        // made.
        lay_out();
        // find returns the first record with an id, so a record left from the previous build would
        // hide the new one.
        out.clear();
        // begin and finish must work on the same access state: finish hands back what the pass
        // learned, and the next begin picks it up. Without that pair the item ids would not be
        // stable from build to build.
        AccessBuild pass = AccessBuild::begin(UiInternal::access_state(ui));
        ui.build_access_node(root, Point{}, out, pass);
        pass.finish(UiInternal::access_state(ui));
    }
    // Null when no node has the id, which is how the tests check that a hidden widget got none.
    const AccessNode* find(AccessNodeId id) const {
        const auto at = std::ranges::find(out, id, &AccessRecord::id);
        return at == out.end() ? nullptr : &at->node;
    }
    // A missing node fails the test but still yields an empty node, so the remaining expectations
    // run instead of reading through null.
    const AccessNode& of(WidgetId id) const {
        const AccessNode* node = find(access_widget_id(id));
        EXPECT_TRUE(node) << id;
        // Static, because the function returns a reference that has to outlive the call.
        static const AccessNode none;
        return node ? *node : none;
    }
    // "(none)" means the label is not set at all, which an empty label would not show.
    std::string name(WidgetId id) const {
        const std::string* text = of(id).text(AccessProp::label);
        return text ? *text : "(none)";
    }
    // The node must hold the children property; unlike name, there is no fallback. The list is
    // returned by value, so it stays usable after a later build.
    std::vector<AccessNodeId> children(WidgetId id) const {
        return *of(id).get_as<std::vector<AccessNodeId>>(AccessProp::children);
    }
    // Takes the items by value: the Ui owns its own copy, and changing the caller's variable
    // afterwards does nothing. The default corner of 10,10 enters the item bounds expected below.
    WidgetId custom(WidgetId parent, Items items, Style style = placed(10, 10, 100, 100)) {
        return ui.custom(parent, std::move(style), std::move(items));
    }
};

// Changes a default Style in one expression. The parameter is a plain function pointer, so only
// lambdas without captures fit.
Style with(void (*change)(Style&)) {
    Style style;
    change(style);
    return style;
}

// Each case sets flags that compete or combine, so the table also fixes which one wins. Roles are
// first asked of the Ui directly, then two of them are checked again on built nodes.
TEST(AccessBuild, RolesFollowTheKindAndItsFlags) {
    AccessWindow w;
    const WidgetId tooltip = w.panel(w.root, with([](Style& s) { s.modal = true; }));
    // Being recorded in the layers is what makes this panel a tooltip. It is modal as well, so its
    // case shows that the tooltip role comes before dialog.
    UiInternal::layers(w.ui).tooltip = tooltip;
    // Both modal and scrolling: dialog is expected, not scroll_view.
    const WidgetId modal_scroll = w.panel(w.root, with([](Style& s) {
                                              s.modal = true;
                                              s.scroll_y = true;
                                          }));
    const WidgetId scroll = w.panel(w.root, with([](Style& s) { s.scroll_x = true; }));
    const WidgetId focusable = w.panel(w.root, with([](Style& s) {
                                           s.focusable = true;
                                           s.clickable = true;
                                       }));
    Items figure;
    figure.role = AccessRole::figure;
    const WidgetId custom = w.custom(w.root, std::move(figure));
    const WidgetId other = w.custom(w.root, Items{});
    // The role from the override replaces the one the label kind would give.
    const WidgetId overridden = w.ui.label(w.root, "x", Style::access({}, AccessRole::status));
    struct Case {
        WidgetId id;
        AccessRole role;
    };
    for (const Case& c : {
             Case{tooltip, AccessRole::tooltip},
             {modal_scroll, AccessRole::dialog},
             {scroll, AccessRole::scroll_view},
             {focusable, AccessRole::button},
             {w.panel(w.root, Style{}), AccessRole::generic_container},
             {w.add(w.root, CheckboxContent{"a", false}, with([](Style& s) { s.is_switch = true; })),
              AccessRole::toggle_switch},
             {w.add(w.root, TextInputContent{FieldText("x")}, with([](Style& s) { s.multiline = true; })),
              AccessRole::multiline_text_input},
             {custom, AccessRole::figure},
             {other, AccessRole::generic_container},
             {overridden, AccessRole::status},
         }) {
        // Asked before the first build, so access_role must not depend on nodes already existing.
        EXPECT_EQ(w.ui.access_role(c.id), c.role) << c.id;
    }
    w.build();
    EXPECT_EQ(w.of(tooltip).role, AccessRole::tooltip);
    // The modal flag stays on the node even though the role is tooltip and not dialog.
    EXPECT_TRUE(w.of(tooltip).has_flag(AccessFlag::modal));
    EXPECT_EQ(w.of(custom).role, AccessRole::figure);
}

// Compares a live slider, a disabled one and one whose override already gives a value, next to a
// disabled button and a checked box.
TEST(AccessBuild, ActionsAndKindProperties) {
    AccessWindow w;
    const WidgetId button = w.add(w.root, ButtonContent{"Go"}, with([](Style& s) { s.disabled = true; }));
    const WidgetId slider = w.ui.slider(w.root, 4, 0, 10, Style{});
    const WidgetId stuck = w.ui.slider(w.root, 4, 0, 10, with([](Style& s) { s.disabled = true; }));
    Style numbered = Style::access({}, AccessRole::slider,
                                   [](AccessNode& n) { n.set_number(AccessProp::numeric_value, 7); });
    // The widget's own value is 4 while its override says 7, so the two can be told apart in the
    // node.
    const WidgetId preset = w.ui.slider(w.root, 4, 0, 10, std::move(numbered));
    const WidgetId box = w.add(w.root, CheckboxContent{"Wrap", true}, Style{});
    w.build();

    const AccessNode& b = w.of(button);
    EXPECT_TRUE(b.has_flag(AccessFlag::disabled));
    EXPECT_FALSE(b.offers(AccessAction::click) || b.offers(AccessAction::focus));

    const AccessNode& s = w.of(slider);
    EXPECT_EQ(s.number(AccessProp::numeric_value), 4.0);
    EXPECT_EQ(s.number(AccessProp::min_value), 0.0);
    EXPECT_EQ(s.number(AccessProp::max_value), 10.0);
    // The slider was given no step. Over the range 0 to 10 the node is expected to report 0.5, a
    // twentieth of it.
    EXPECT_EQ(s.number(AccessProp::value_step), 0.5);
    EXPECT_EQ(*s.get_as<AccessOrientation>(AccessProp::orientation), AccessOrientation::horizontal);
    for (AccessAction a : {AccessAction::click, AccessAction::focus, AccessAction::decrement,
                           AccessAction::increment, AccessAction::set_value})
        EXPECT_TRUE(s.offers(a)) << int(a);

    const AccessNode& d = w.of(stuck);
    EXPECT_FALSE(d.offers(AccessAction::click) || d.offers(AccessAction::focus));
    EXPECT_TRUE(d.offers(AccessAction::decrement) && d.offers(AccessAction::increment) &&
                d.offers(AccessAction::set_value))
        << "a disabled slider keeps its kind's actions";

    const AccessNode& p = w.of(preset);
    // A numeric value from the override switches off the whole group the slider would fill in: 7
    // stays, and minimum, maximum and step are not added. Orientation is outside that group and
    // still appears.
    EXPECT_EQ(p.number(AccessProp::numeric_value), 7.0);
    EXPECT_FALSE(p.has(AccessProp::min_value) || p.has(AccessProp::max_value) || p.has(AccessProp::value_step));
    EXPECT_EQ(*p.get_as<AccessOrientation>(AccessProp::orientation), AccessOrientation::horizontal);

    EXPECT_EQ(w.name(box), "Wrap");
    EXPECT_EQ(w.of(box).boolean(AccessProp::toggled), true);
}

// Covers where a name comes from: the accessibility text first, then the widget's own text, then
// the labels inside it. Hidden contents do not count.
TEST(AccessBuild, NamesFromContents) {
    AccessWindow w;
    Style clickable;
    clickable.clickable = true;
    // The icon next to the label adds nothing, so the name is just "Save".
    const WidgetId save = w.panel(w.root, clickable);
    w.ui.label(save, "Save", Style{});
    w.ui.icon(save, IconSource::builtin("x"), Style{});

    // The button has a text of its own, so the label inside it is not used.
    const WidgetId ok = w.add(w.root, ButtonContent{"OK"}, Style{});
    w.ui.label(ok, "inside", Style{});

    // An empty button text falls back to the contents. The labels "Next", "" and "page" are joined
    // by one space with the empty one skipped, which gives "Next page" without a double space.
    const WidgetId next = w.add(w.root, ButtonContent{""}, Style{});
    w.ui.label(next, "Next", Style{});
    w.ui.label(next, "", Style{});
    w.ui.label(next, "page", Style{});

    // One label is hidden itself and the other sits under a hidden panel; neither may reach the
    // name.
    const WidgetId partly = w.panel(w.root, clickable);
    w.ui.label(partly, "Shown", Style{});
    w.ui.label(partly, "Hidden", with([](Style& s) { s.hidden = true; }));
    const WidgetId hidden_panel = w.panel(partly, with([](Style& s) { s.hidden = true; }));
    w.ui.label(hidden_panel, "Under a hidden panel", Style{});

    // A label's text normally becomes its value. With an overridden role, here cell, it becomes
    // the name instead and no value is set.
    const WidgetId as_label = w.ui.label(w.root, "Heading", Style::access({}, AccessRole::cell));
    const WidgetId plain = w.ui.label(w.root, "Body", Style{});
    Style named = clickable;
    named.access_text = "Open settings";
    const WidgetId gear = w.panel(w.root, named);
    w.ui.label(gear, "gear", Style{});
    w.build();

    EXPECT_EQ(w.name(save), "Save");
    EXPECT_EQ(w.name(ok), "OK");
    EXPECT_EQ(w.name(next), "Next page");
    EXPECT_EQ(w.name(partly), "Shown");
    EXPECT_EQ(w.find(access_widget_id(hidden_panel)), nullptr) << "a hidden subtree has no nodes";
    EXPECT_EQ(w.name(as_label), "Heading");
    EXPECT_FALSE(w.of(as_label).has(AccessProp::value));
    EXPECT_EQ(*w.of(plain).text(AccessProp::value), "Body");
    EXPECT_EQ(w.name(plain), "(none)");
    EXPECT_EQ(w.name(gear), "Open settings") << "the accessibility text comes before the contents";
}

TEST(AccessBuild, DescriptionsAndPasswordValues) {
    AccessWindow w;
    // Has a tooltip and an error text: the error wins as the description and also marks the node
    // invalid. The tooltip alone does neither of these things to the next panel.
    const WidgetId both = w.panel(w.root, with([](Style& s) {
                                      s.tooltip = "Hint";
                                      s.error_text = "Too long";
                                  }));
    const WidgetId tip = w.panel(w.root, with([](Style& s) { s.tooltip = "Hint"; }));
    // Four characters in five bytes. Four bullets are expected, so the mask counts characters, not
    // bytes.
    const WidgetId hidden = w.add(w.root, TextInputContent{FieldText("p\u00E4ss")}, with([](Style& s) {
                                      s.password = true;
                                      s.mask_char = U'\u2022';
                                  }));
    // With password_shown set the real text is the value, even though the field is still a
    // password field.
    const WidgetId shown = w.add(w.root, TextInputContent{FieldText("p\u00E4ss")}, with([](Style& s) {
                                     s.password = true;
                                     s.password_shown = true;
                                 }));
    const WidgetId field = w.add(w.root, TextInputContent{FieldText("")},
                                 with([](Style& s) { s.placeholder = "Search"; }));
    w.build();

    EXPECT_EQ(w.of(both).boolean(AccessProp::invalid), true);
    EXPECT_EQ(*w.of(both).text(AccessProp::description), "Too long");
    EXPECT_FALSE(w.of(tip).has(AccessProp::invalid));
    EXPECT_EQ(*w.of(tip).text(AccessProp::description), "Hint");
    EXPECT_EQ(*w.of(hidden).text(AccessProp::value), "\u2022\u2022\u2022\u2022");
    EXPECT_TRUE(w.of(hidden).secret);
    EXPECT_EQ(w.of(hidden).role, AccessRole::password_input);
    EXPECT_EQ(*w.of(shown).text(AccessProp::value), "p\u00E4ss");
    EXPECT_EQ(*w.of(field).text(AccessProp::placeholder), "Search");
    for (AccessAction a : {AccessAction::replace_selected_text, AccessAction::set_text_selection,
                           AccessAction::set_value})
        EXPECT_TRUE(w.of(field).offers(a));
}

// A panel reports its bounds in window coordinates, while a text input reports them in the space
// of its content and adds a transform that leads back.
TEST(AccessBuild, BoundsAndTheTextInputsSpace) {
    AccessWindow w;
    const WidgetId box = w.panel(w.root, placed(20, 30, 100, 40));
    w.ui.set_offset(box, 5, -2);
    const WidgetId input = w.add(w.root, TextInputContent{FieldText("abc")}, placed(200, 50, 120, 30));
    w.build();

    // The offset moves the laid-out box: 20 + 5 = 25 and 30 - 2 = 28. The far corner follows from
    // the size, 25 + 100 = 125 and 28 + 40 = 68.
    EXPECT_EQ(format_access_value(*w.of(box).get(AccessProp::bounds)), "25 28 125 68");
    const std::optional<Rect> rect = w.ui.rect(input);
    ASSERT_TRUE(rect);
    // The transform only translates: m[0] and m[3] are scales of 1, m[4] and m[5] the shift to the
    // content origin.
    const AccessTransform* t = w.of(input).get_as<AccessTransform>(AccessProp::transform);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->m[0], 1);
    EXPECT_EQ(t->m[3], 1);
    const double tx = t->m[4];
    const double ty = t->m[5];
    EXPECT_GE(tx, rect->x) << "the content origin lies inside the box";
    EXPECT_GE(ty, rect->y);
    const AccessRect* b = w.of(input).get_as<AccessRect>(AccessProp::bounds);
    ASSERT_TRUE(b);
    // Bounds plus translation must give the laid-out rectangle again. As the origin lies at or
    // right of the box's edge, x0 is zero or negative.
    EXPECT_EQ(b->x0, rect->x - tx) << "the input's bounds are in its own content space";
    EXPECT_EQ(b->y0, rect->y - ty);
}

TEST(AccessBuild, ItemsOfCustomWidgetsKeepTheirIds) {
    AccessWindow w;
    Items list;
    list.items = {item(7), item(9)};
    const WidgetId custom = w.custom(w.root, list);
    w.build();
    // A copy of the ids, since the second build below throws these records away.
    const std::vector<AccessNodeId> first = w.children(custom);
    ASSERT_EQ(first.size(), 2u);
    // Node ids are handed out in order of first appearance: the item numbered 7 gets 1, not 7.
    EXPECT_EQ(first[0], access_item_id(1));
    const AccessNode& seven = *w.find(first[0]);
    EXPECT_EQ(format_access_value(*seven.get(AccessProp::bounds)), "11 12 21 22") << "moved by the widget's corner";
    EXPECT_FALSE(seven.has(AccessProp::children)) << "items are leaves";

    // Edits the widget inside the Ui, as list was only copied into it. After the swap the node ids
    // must swap too, because an id belongs to the item's number and not to its place.
    w.ui.custom_widget<Items>(custom)->items = {item(9), item(7)};
    w.build();
    EXPECT_EQ(w.children(custom), (std::vector<AccessNodeId>{first[1], first[0]}));
}

// Both widgets report an item numbered 1 in one build, which is allowed: item numbers need to be
// unique only within their widget.
TEST(AccessBuild, ItemsOfDisabledAndFocusableWidgets) {
    AccessWindow w;
    Items focusable;
    focusable.items = {item(1)};
    focusable.takes_focus = true;
    // Both widgets take focus, so being disabled is the difference that takes the focus action
    // from the first one's item.
    Style off = placed(10, 10, 50, 50);
    off.disabled = true;
    const WidgetId disabled = w.custom(w.root, focusable, off);
    const WidgetId enabled = w.custom(w.root, focusable);
    w.build();
    const AccessNode& a = *w.find(w.children(disabled)[0]);
    EXPECT_TRUE(a.has_flag(AccessFlag::disabled));
    EXPECT_FALSE(a.offers(AccessAction::focus));
    EXPECT_TRUE(w.find(w.children(enabled)[0])->offers(AccessAction::focus));
}

TEST(AccessBuildDeath, AnItemIdReportedTwiceStops) {
    AccessWindow w;
    Items twice;
    // The two sevens are kept apart by a nine, so comparing neighbours only would not find the
    // repeat.
    twice.items = {item(7), item(9), item(7)};
    w.custom(w.root, twice);
    // The build runs in a child process that dies, so this process goes on unchanged.
    EXPECT_DEATH(w.build(), "CustomWidget::access_children: item id 7 came twice");
}

TEST(AccessBuildDeath, AStaleWidgetStops) {
    AccessWindow w;
    const WidgetId gone = w.panel(w.root, Style{});
    w.ui.remove(gone);
    // Called with the removed id directly: AccessWindow::build starts at the root and would not
    // reach a panel that is gone.
    std::vector<AccessRecord> out;
    AccessBuild build;
    EXPECT_DEATH(w.ui.build_access_node(gone, Point{}, out, build), "is not a widget of this Ui");
    EXPECT_DEATH((void)w.ui.access_role(gone), "is not a widget of this Ui");
}

// Three widgets each contain something selected. Only the one that has focus names its selected
// row or item as active descendant, and a value set by an override is left alone.
TEST(AccessBuild, TheFocusedWidgetsSelectedDescendantIsActive) {
    AccessWindow w;
    Style list_style;
    list_style.clickable = true;
    list_style.focusable = true;
    const WidgetId list = w.panel(w.root, list_style);
    std::vector<WidgetId> rows;
    for (int i = 0; i < 4; ++i)
        rows.push_back(w.panel(list, Style::access({}, AccessRole::row, [i](AccessNode& n) {
                                   // Only the third row is selected, so rows[2] is the expected
                                   // descendant.
                                   n.set_bool(AccessProp::selected, i == 2);
                               })));
    Style kept = list_style;
    // Its override already names node 42, and the selected row added below competes with it.
    kept = Style::access(std::move(kept), AccessRole::tree,
                         [](AccessNode& n) { n.set(AccessProp::active_descendant, AccessNodeRef{42}); });
    const WidgetId own = w.panel(w.root, kept);
    w.panel(own, Style::access({}, AccessRole::row, [](AccessNode& n) { n.set_bool(AccessProp::selected, true); }));

    Items items;
    items.items = {item(1), item(2, true)};
    items.takes_focus = true;
    const WidgetId custom = w.custom(w.root, items);

    w.build();
    EXPECT_FALSE(w.of(list).has(AccessProp::active_descendant)) << "not focused";

    // Focus is written straight into the state, with no event sent. Nodes are made anew by each
    // build, so another build must follow to show it.
    UiInternal::focus_state(w.ui).focused = list;
    w.build();
    EXPECT_EQ(w.of(list).get_as<AccessNodeRef>(AccessProp::active_descendant)->id, access_widget_id(rows[2]));

    UiInternal::focus_state(w.ui).focused = own;
    w.build();
    EXPECT_EQ(w.of(own).get_as<AccessNodeRef>(AccessProp::active_descendant)->id, 42u);

    UiInternal::focus_state(w.ui).focused = custom;
    w.build();
    // The second child is the node of item 2, the selected one; the reference holds its node id,
    // not the number 2.
    EXPECT_EQ(w.of(custom).get_as<AccessNodeRef>(AccessProp::active_descendant)->id, w.children(custom)[1]);
}

// Adjacent spans with one target become a single link node, and link nodes are recorded ahead of
// the text that lists them as children.
TEST(AccessBuild, LinksOfARichTextComeBeforeItsNode) {
    AccessWindow w;
    auto span = [](std::uint64_t start, std::uint64_t end, std::optional<std::string> link) {
        RichSpan s;
        s.start = start;
        s.end = end;
        s.link = std::move(link);
        return s;
    };
    RichTextContent rich{"see the docs or faq", {}};
    // Byte ranges cut the text into "see ", "the ", "docs", " or " and "faq". The second and third
    // share target "a" and must come out as one link, "the docs".
    rich.spans = {span(0, 4, std::nullopt), span(4, 8, "a"), span(8, 12, "a"), span(12, 16, std::nullopt),
                  span(16, 19, "b")};
    const WidgetId text = w.add(w.root, rich, placed(0, 0, 300, 40));
    const WidgetId disabled =
        w.add(w.root, RichTextContent{"off", {span(0, 3, "c")}}, with([](Style& s) { s.disabled = true; }));
    w.build();

    const AccessNodeId first = access_link_id(text.slot, 0);
    // Links are numbered after joining: "faq" is the fifth span but the link with index 1.
    const AccessNodeId second = access_link_id(text.slot, 1);
    EXPECT_EQ(w.children(text), (std::vector<AccessNodeId>{first, second}));
    EXPECT_EQ(*w.find(first)->text(AccessProp::label), "the docs") << "spans with one target make one link";
    EXPECT_EQ(*w.find(second)->text(AccessProp::label), "faq");
    EXPECT_EQ(w.find(first)->role, AccessRole::link);
    EXPECT_TRUE(w.find(first)->offers(AccessAction::click) && w.find(first)->offers(AccessAction::focus));
    EXPECT_TRUE(w.of(text).offers(AccessAction::click));
    EXPECT_EQ(*w.of(text).text(AccessProp::value), "see the docs or faq");
    // A disabled text still gets a node for its link, only without the actions.
    const AccessNode& dead = *w.find(access_link_id(disabled.slot, 0));
    EXPECT_FALSE(dead.offers(AccessAction::click) || dead.offers(AccessAction::focus));
    // Compares positions in the record list, where the smaller one was recorded first.
    EXPECT_LT(std::ranges::find(w.out, first, &AccessRecord::id) - w.out.begin(),
              std::ranges::find(w.out, access_widget_id(text), &AccessRecord::id) - w.out.begin());
}

TEST(AccessBuild, AnnouncementsQueueOnTheUi) {
    AccessWindow w;
    // No node exists until something has been announced.
    EXPECT_FALSE(w.ui.announcement_node());
    w.ui.announce("Row 3 selected");
    w.ui.announce("Moved", true);
    const std::optional<AccessRecord>& made = w.ui.announcement_node();
    ASSERT_TRUE(made);
    // Both messages end up in one node, with a full stop added because the first ends without one.
    // One urgent message makes the whole node assertive.
    EXPECT_EQ(*made->node.text(AccessProp::label), "Row 3 selected. Moved");
    EXPECT_EQ(*made->node.get_as<AccessLive>(AccessProp::live), AccessLive::assertive);
}

TEST(AccessBuild, ChildrenInOrderAndTheWidgetLast) {
    AccessWindow w;
    const WidgetId a = w.panel(w.root, Style{});
    const WidgetId hidden = w.panel(w.root, with([](Style& s) { s.hidden = true; }));
    const WidgetId b = w.ui.label(w.root, "b", Style{});
    w.build();
    EXPECT_EQ(w.children(w.root), (std::vector<AccessNodeId>{access_widget_id(a), access_widget_id(b)}));
    // The root is recorded after everything below it, so a parent's record follows those of its
    // children.
    EXPECT_EQ(w.out.back().id, access_widget_id(w.root));
    EXPECT_EQ(w.find(access_widget_id(hidden)), nullptr);
}

}  // namespace
}  // namespace vorla
