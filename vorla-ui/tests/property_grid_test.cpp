/*
 * Checks a grid of typed, keyed properties: how it takes a new list, stores values, builds its
 * rows, answers events and describes itself to assistive technology. Most tests go through
 * GridWindow, where build() makes and lays out the widgets and take() hands the grid made-up
 * events and returns the changes it reports. Widget ids come from the last build, so a window is
 * built before an event is aimed at a row, and built again to see what a change does to the tree.
 * The grid stores an accepted value itself, besides reporting it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "access_nodes.hpp"
#include "vorla-ui/color/color.hpp"
#include "vorla-ui/locale.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/tests/test_values.hpp"
#include "vorla-ui/ui/input_event.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/widget_node.hpp"
#include "vorla-ui/widgets/property_grid.hpp"

namespace vorla::grid_test {

// The settings page's kind of key: a face, the gap or the logo.
struct Slot {
    std::uint8_t slot = 0;
    // The grid's fatal messages name a key by this text, as in "two properties have the key Gap".
    std::string debug_text() const {
        // The check keeps the index inside the six letters, whose order matches the constants
        // below.
        if (slot < 6) return std::string("Face(") + "URFDLB"[slot] + ")";
        return slot == 6 ? "Gap" : "Logo";
    }
    bool operator==(const Slot&) const = default;
};
constexpr Slot U{0}, R{1}, F{2}, D{3}, L{4}, B{5}, Gap{6}, Logo{7};

}  // namespace vorla::grid_test

// Has to come before PropertyGrid<Slot> is first used: a specialisation of std::hash must be
// declared ahead of any use that would instantiate it.
template <>
struct std::hash<vorla::grid_test::Slot> {
    std::size_t operator()(vorla::grid_test::Slot key) const { return key.slot; }
};

namespace vorla::grid_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Grid = PropertyGrid<Slot>;
using Change = PropertyChange<Slot>;
using Prop = Property<Slot>;

using testing::nan;

// This and the next helpers wrap a plain value in its PropertyValue alternative. The alternative
// has to fit the property's kind, or set_value stops the program.
PropertyValue number(double v) {
    return {PropertyValue::Number{v}};
}
PropertyValue integer(std::int64_t v) {
    return {PropertyValue::Integer{v}};
}
PropertyValue text(std::string v) {
    return {PropertyValue::Text{std::move(v)}};
}
PropertyValue color(float r, float g, float b, float a = 1.0f) {
    return {PropertyValue::Color{Rgba{r, g, b, a}}};
}
PropertyValue choice(std::size_t i) {
    return {PropertyValue::Choice{i}};
}

PropertyKind number_kind(double min, double max, double step) {
    return {PropertyKind::Number{min, max, step}};
}
// Three options, so 2 is the last valid index and 3 is the first one past the end, which the death
// tests use.
PropertyKind choice_kind() {
    return {PropertyKind::Choice{{"small", "medium", "large"}}};
}

// Leaves the description unset; described() adds one for the accessibility tests.
Prop prop(Slot key, std::string label, PropertyKind kind, PropertyValue value,
          std::optional<std::string> category = std::nullopt, bool read_only = false) {
    return Prop{{std::move(kind), std::move(label), std::move(category), std::nullopt,
                 std::move(value), read_only},
                key};
}
// Each colour row starts as (1, 0.5, 0), shown as #FF8000, since 0.5 × 255 = 127.5 rounds up to
// 128, or 80 in hex.
Prop color_prop(Slot key, std::string label, std::optional<std::string> category = std::nullopt) {
    return prop(key, std::move(label), {PropertyKind::Color{}}, color(1, 0.5f, 0),
                std::move(category));
}
// The bounds are 0 and 100. The step of 0.25 also sets how values are rounded and shown: to two
// decimals.
Prop number_prop(Slot key, std::string label, double value = 0, double step = 0.25) {
    return prop(key, std::move(label), number_kind(0, 100, step), number(value));
}

Change value_change(Slot key, PropertyValue v) {
    return {Change::Value{key, std::move(v)}};
}
// Reported when what the grid shows has changed but no value has, such as a new error or an opened
// menu.
const Change refresh{Change::Refresh{}};

// A headless 800 × 600 window holding one grid under its root.
struct GridWindow {
    Ui ui{Fonts()};
    Grid grid;

    explicit GridWindow(std::vector<Prop> properties) : grid(std::move(properties)) {}

    void build() {
        // The whole tree is declared again on each build, yet a property's widgets keep their ids,
        // so ids taken from an earlier build can still be compared. The layout after it gives the
        // widgets the rectangles that the picker tests read.
        ui.rebuild([&](Ui& u) { grid.build(u, u.set_root(Style{})); });
        (void)ui.layout(800.0f, 600.0f);
    }
    std::vector<Change> take(std::vector<UiEvent> events) { return grid.take_changes(ui, events); }
    // Valid from the first build() on; before that the grid has no view to return.
    const PropertyGridView& view() const { return *grid.last_build; }
    const PropertyEditorWidgets& widgets(std::size_t index) const {
        const PropertyEditorWidgets* found = view().widgets_of(index);
        EXPECT_NE(found, nullptr) << "no editor widgets for property " << index;
        return *found;
    }
    // Finds the editor's widgets by the alternative the caller expects, and fails the test when
    // the property has another kind of editor.
    template <class Shape>
    const Shape& shape(std::size_t index) const {
        const Shape* found = widgets(index).get<Shape>();
        EXPECT_NE(found, nullptr) << "property " << index << " has another editor";
        return *found;
    }
    // Tries the colour and text editors first and falls back to the number field, so a property
    // without a text input is reported by shape().
    WidgetId input(std::size_t index) const {
        if (const auto* c = widgets(index).get<PropertyEditorWidgets::Color>()) return c->input;
        if (const auto* t = widgets(index).get<PropertyEditorWidgets::Text>()) return t->input;
        return shape<PropertyEditorWidgets::Number>(index).ids.input;
    }
    // Acts out typing and then leaving the field: the text goes into the input first, because the
    // commit event carries just the widget and the grid reads the text from the Ui.
    std::vector<Change> commit(std::size_t index, std::string_view typed) {
        ui.set_input_text(input(index), typed);
        return take({UiEvent::EditCommitted{input(index)}});
    }
    std::string shown(std::size_t index) const { return std::string(ui.text(input(index))); }
    // The Ui remembers the held keys, so they apply to the events of a later take().
    void hold(Modifiers held) { ui.handle_event(InputEvent::Modifiers{held}); }
    WidgetId row(std::size_t index) const {
        for (const auto& [row, i] : view().rows)
            if (i == index) return row;
        ADD_FAILURE() << "no row for property " << index;
        return WidgetId::none();
    }
    // The row's label: the first child of its main line.
    WidgetId label(std::size_t index) const {
        return ui.children(ui.children(row(index)).at(0)).at(0);
    }
};

// Gives property indexes in the order the rows are shown, which differs from the list's order once
// categories group them.
std::vector<std::size_t> row_order(const PropertyGridView& view) {
    std::vector<std::size_t> order;
    for (const auto& [row, i] : view.rows)
        order.push_back(i);
    return order;
}

// --- The property list ---

TEST(PropertyGridRevision, CountsChangesOfTheKeySequenceOnly) {
    struct Case {
        const char* what;
        std::vector<Prop> next;
        std::uint64_t revision;
    };
    const std::vector<Case> cases = {
        {"same keys, new values", {color_prop(U, "Top"), color_prop(R, "Right")}, 0},
        {"swapped", {color_prop(R, "Right"), color_prop(U, "Up")}, 1},
        {"added", {color_prop(U, "Up"), color_prop(R, "Right"), color_prop(F, "Front")}, 1},
        {"removed", {color_prop(U, "Up")}, 1},
    };
    for (const Case& c : cases) {
        // The revision starts at 0 and counts changes in which keys there are and in what order.
        // The first case also relabels a row and must not count.
        Grid grid({color_prop(U, "Up"), color_prop(R, "Right")});
        grid.set_properties(c.next);
        EXPECT_EQ(grid.revision, c.revision) << c.what;
        // Each property keeps an editor slot at its own index, so the two lists stay equally long.
        EXPECT_EQ(grid.editors.size(), c.next.size()) << c.what;
    }
}

TEST(PropertyGridDeathTest, TwoPropertiesWithOneKeyStop) {
    // The macro runs its statement in a child process and matches what that prints, so a grid used
    // in several death checks stays as it was here.
    EXPECT_DEATH(Grid({color_prop(U, "Up"), color_prop(Gap, "Gap"), color_prop(Gap, "Gap 2")}),
                 "PropertyGrid::new: two properties have the key Gap");
    Grid grid({color_prop(Logo, "Logo")});
    EXPECT_DEATH(grid.set_properties({color_prop(Logo, "Logo"), color_prop(Logo, "Logo")}),
                 "PropertyGrid::set_properties: two properties have the key Logo");
}

TEST(PropertyGridSetProperties, KeepsAnEditorWhileKindLabelAndReadOnlyFlagStay) {
    struct Case {
        const char* what;
        Prop next;
        bool keeps_drag;
        std::optional<double> field_value;  // none: no number field any more
    };
    const std::vector<Case> cases = {
        {"unchanged", number_prop(U, "Size", 5), true, 5},
        {"a new value", number_prop(U, "Size", 7.5), true, 7.5},
        {"relabelled", number_prop(U, "Width", 5), false, 5},
        {"a new step", number_prop(U, "Size", 5, 0.5), false, 5},
        {"new bounds", prop(U, "Size", number_kind(0, 50, 0.25), number(5)), false, 5},
        {"read-only", prop(U, "Size", number_kind(0, 100, 0.25), number(5), {}, true), false, {}},
    };
    for (const Case& c : cases) {
        Grid grid({number_prop(U, "Size", 5)});
        // A drag put in by hand marks the editor: it is still there afterwards only if the same
        // editor was kept.
        grid.editors[0].editor.number()->drag = NumberField::Drag{12.0f, 5.0};
        grid.set_properties({c.next});
        NumberField* field = grid.editors[0].editor.number();
        ASSERT_EQ(field != nullptr, c.field_value.has_value()) << c.what;
        // A read-only property has no number field, so there is nothing more to compare.
        if (!field) continue;
        EXPECT_EQ(field->drag.has_value(), c.keeps_drag) << c.what;
        // A kept editor still takes over the new value, so 7.5 arrives without ending the drag.
        EXPECT_EQ(field->value, *c.field_value) << c.what;
    }
}

TEST(PropertyGridSetProperties, NaNBoundsNeverKeepTheSlot) {
    // A read-only row keeps no editor, so its slot's error shows whether the slot was kept.
    for (const double bound : {0.0, nan}) {
        const Prop size = prop(U, "Size", number_kind(bound, 100, 1), number(5), {}, true);
        Grid grid({size});
        grid.editors[0].error = "kept";
        // Hands back the very same property. NaN never equals itself, so a kind with a NaN bound
        // counts as changed even here and the slot starts over. The bound of 0 shows the normal
        // case, where the error stays.
        grid.set_properties({size});
        EXPECT_EQ(grid.editors[0].error.has_value(), !std::isnan(bound)) << bound;
    }
}

TEST(PropertyGridSetProperties, ANewValueClearsTheSlotsErrorAndAChoiceStartsOverClosed) {
    Grid grid({prop(U, "Name", {PropertyKind::Text{}}, text("a")),
               prop(R, "Size", choice_kind(), choice(0))});
    grid.editors[0].error = "too short";
    grid.editors[0].pending_text = "";
    // Opens the menu by hand, so that a fresh, closed select can be told from the old one.
    grid.editors[1].editor.select()->menu.emplace(Select::menu_entries({}, 0), 0.0f, 0.0f);

    // The keys and kinds stay the same and just the values change, which is enough to clear the
    // error and the pending text.
    grid.set_properties({prop(U, "Name", {PropertyKind::Text{}}, text("b")),
                         prop(R, "Size", choice_kind(), choice(2))});
    EXPECT_FALSE(grid.editors[0].error);
    EXPECT_FALSE(grid.editors[0].pending_text);
    ASSERT_NE(grid.editors[1].editor.select(), nullptr);
    EXPECT_EQ(grid.editors[1].editor.select()->selected, 2u);
    EXPECT_FALSE(grid.editors[1].editor.select()->menu) << "a fresh select is closed";
}

// --- Setting values ---

TEST(PropertyGridSetValue, ClampsNumbersAndClearsWhatTheUserTyped) {
    struct Case {
        Prop property;
        PropertyValue given;
        PropertyValue stored;
    };
    // Numbers are pulled to the nearest bound: 150 becomes 100, and -5 in 0..9 becomes 0. Text and
    // choices are stored as given.
    const std::vector<Case> cases = {
        {number_prop(U, "Size"), number(150), number(100)},
        {prop(U, "Count", {PropertyKind::Integer{0, 9}}, integer(4)), integer(-5), integer(0)},
        {prop(U, "Name", {PropertyKind::Text{}}, text("a")), text("b"), text("b")},
        {prop(U, "Size", choice_kind(), choice(0)), choice(2), choice(2)},
    };
    for (const Case& c : cases) {
        Grid grid({c.property});
        // Left over from a rejected edit. A value set by the program has to win over both, or the
        // row would go on showing the old text and error.
        grid.editors[0].error = "wrong";
        grid.editors[0].pending_text = "typed";
        grid.set_value(U, c.given);
        EXPECT_EQ(grid.properties[0].value, c.stored) << debug_form(c.given);
        EXPECT_FALSE(grid.editors[0].error);
        EXPECT_FALSE(grid.editors[0].pending_text);
        // Number and integer rows both use a number field, which holds a double, so a stored
        // integer is converted before comparing. The other kinds give null and are skipped.
        if (NumberField* field = grid.editors[0].editor.number()) {
            const auto* stored = c.stored.get<PropertyValue::Number>();
            const auto* whole = c.stored.get<PropertyValue::Integer>();
            EXPECT_EQ(field->value, stored ? stored->value : static_cast<double>(whole->value));
        }
    }
}

TEST(PropertyGridSetValueDeathTest, MisuseStopsWithTheRuleItBroke) {
    Grid grid(
        {color_prop(U, "Up"), prop(R, "Size", choice_kind(), choice(0)), number_prop(F, "Gap")});
    EXPECT_DEATH(grid.set_value(R, choice(3)),
                 "PropertyGrid::set_value: option 3 chosen of 3 options");
    // The expected text is a regular expression, so the parentheses are escaped.
    EXPECT_DEATH(grid.set_value(U, number(1.0)),
                 "PropertyGrid::set_value: the property Up holds a color, not Number\\(1.0\\)");
    EXPECT_DEATH(grid.set_value(Logo, color(1, 1, 1)), "PropertyGrid::set_value: no property Logo");
    // NaN has no nearest bound to be clamped to, so it stops the program instead.
    EXPECT_DEATH(grid.set_value(F, number(nan)), "PropertyGrid::set_value: the value is NaN");
}

// --- Building ---

TEST(PropertyGridBuild, NoPropertiesBuildTheRootAlone) {
    GridWindow window({});
    window.build();
    const PropertyGridView& view = window.view();
    EXPECT_THAT(window.ui.children(view.root), IsEmpty());
    EXPECT_THAT(view.rows, IsEmpty());
    EXPECT_THAT(view.headers, IsEmpty());
    EXPECT_THAT(view.focus_order, IsEmpty());
    EXPECT_THAT(view.editor_widgets, IsEmpty());
}

TEST(PropertyGridBuild, UncategorisedRowsComeFirstThenCategoriesInOrderOfFirstUse) {
    GridWindow window({color_prop(U, "Up", "Faces B"), color_prop(R, "Right"),
                       color_prop(F, "Front", "Faces A"), color_prop(D, "Down", "Faces B"),
                       color_prop(L, "Left")});
    window.build();
    const PropertyGridView& view = window.view();
    ASSERT_EQ(view.headers.size(), 2u);
    EXPECT_EQ(view.headers[0].second, "Faces B");
    EXPECT_EQ(view.headers[1].second, "Faces A");
    // Rows without a category, 1 and 4, come first. "Faces B" follows because property 0 uses it
    // before "Faces A" appears at property 2, and it gathers 0 and 3.
    EXPECT_THAT(row_order(view), ElementsAre(1, 4, 0, 3, 2));
    // Uncategorised rows sit directly under the root, with no group around them.
    EXPECT_EQ(window.ui.children(view.root).at(0), window.row(1));
    // Five rows and two headers. Entry 2 follows the two uncategorised rows, so it is the first
    // header, which takes the focus itself.
    ASSERT_EQ(view.focus_order.size(), 7u);
    EXPECT_EQ(view.focus_order[2].first, view.headers[0].first);
    EXPECT_EQ(view.focus_order[2].second, view.headers[0].first);
}

TEST(PropertyGridBuild, APropertyKeepsItsRowAndFocusWhenItMoves) {
    GridWindow window({color_prop(U, "Up"), color_prop(R, "Right")});
    window.build();
    const WidgetId row = window.row(1);
    const WidgetId input = window.input(1);
    window.ui.focus(input);
    // Swaps the two properties. Widgets are matched by key and not by position, so "Right" keeps
    // its row, its input and the focus although its index goes from 1 to 0.
    window.grid.set_properties({color_prop(R, "Right"), color_prop(U, "Up")});
    window.build();
    EXPECT_EQ(window.row(0), row);
    EXPECT_EQ(window.input(0), input);
    EXPECT_EQ(window.ui.focused(), input);
}

TEST(PropertyGridBuild, ACollapsedCategoryShowsItsClosedHeaderAlone) {
    GridWindow window({color_prop(U, "Up", "Faces"), color_prop(R, "Right")});
    // Collapsed categories are remembered by their text, so one can be closed before the first
    // build.
    window.grid.collapsed.insert("Faces");
    window.build();
    const PropertyGridView& view = window.view();
    ASSERT_EQ(view.headers.size(), 1u);
    EXPECT_THAT(row_order(view), ElementsAre(1));
    // A hidden property has no widgets at all, so code that looks them up has to expect null.
    EXPECT_EQ(view.widgets_of(0), nullptr);
    const WidgetId header = view.headers[0].first;
    const WidgetId group = *window.ui.parent(header);
    EXPECT_THAT(window.ui.children(group), ElementsAre(header)) << "no body";
    const WidgetId chevrons = window.ui.children(header).at(0);
    const WidgetId open_chevron = window.ui.children(chevrons).at(1);
    // The header holds both chevrons on top of each other, and the opacity decides which one is
    // seen.
    EXPECT_EQ(window.ui.node(open_chevron).build.given_style.opacity, 0.0f);
}

TEST(PropertyGridBuild, LabelsInACategoryAreNarrowerByTheIndent) {
    struct Case {
        float label_width;
        float outside;
        float inside;
    };
    // The indent is 22: a label width of 160 leaves 138 inside a category. At 22 nothing is left,
    // and at 10 the result stops at 0 instead of going negative.
    for (const Case& c : {Case{160, 160, 138}, {22, 22, 0}, {10, 10, 0}}) {
        GridWindow window({color_prop(U, "Up"), color_prop(R, "Right", "Faces")});
        window.grid.label_width = c.label_width;
        window.build();
        auto width = [&](std::size_t i) {
            return window.ui.node(window.label(i)).build.given_style.layout.size.width.value;
        };
        EXPECT_EQ(width(0), c.outside) << c.label_width;
        EXPECT_EQ(width(1), c.inside) << c.label_width;
    }
}

TEST(PropertyGridBuild, AColorWithoutPickerImagesShowsAnInertSwatchAndItsHex) {
    GridWindow window({color_prop(U, "Up")});
    window.build();
    const auto& widgets = window.shape<PropertyEditorWidgets::Color>(0);
    // Without picker images there is nothing to open, so the build gives no swatch id. The click
    // below goes to the drawn swatch, the first child beside the input, and must do nothing.
    EXPECT_TRUE(widgets.swatch.is_none());
    EXPECT_EQ(window.shown(0), "#FF8000");
    EXPECT_THAT(window.take({UiEvent::Click{
                    0, 1, window.ui.children(window.ui.parent(widgets.input).value()).at(0), {}}}),
                IsEmpty());
    EXPECT_FALSE(window.grid.color_popup);
}

TEST(PropertyGridBuild, ARejectedTextStaysWithItsErrorUnderTheRowAndAsTooltip) {
    GridWindow window({prop(U, "Name", {PropertyKind::Text{}}, text("cube"))});
    // Sets up the slot as a rejected commit leaves it: the stored value is still "cube" while the
    // typed text waits beside it.
    window.grid.editors[0].error = "Too long";
    window.grid.editors[0].pending_text = "cube cube cube";
    window.build();
    EXPECT_EQ(window.shown(0), "cube cube cube");
    EXPECT_EQ(window.ui.node(window.input(0)).tooltip, "Too long");
    // The error adds a second line under the row's main line; its second child holds the message.
    const std::vector<WidgetId>& lines = window.ui.children(window.row(0));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(window.ui.text(window.ui.children(lines[1]).at(1)), "Too long");
}

TEST(PropertyGridBuildDeathTest, AReadOnlyChoicePastItsOptionsStops) {
    // The grid accepts this index when it is created; the check comes in build(), when the value
    // has to be shown as text.
    GridWindow window({prop(U, "Size", choice_kind(), choice(3), {}, true)});
    EXPECT_DEATH(window.build(), "PropertyGrid: option 3 of 3 options");
}

TEST(PropertyGridBuild, ReadOnlyRowsShowTheirValueText) {
    struct Case {
        Prop property;
        std::string shown;
    };
    // The step of 0.25 asks for two decimals, so 1.5 reads "1.50". A colour gets its two alpha
    // digits when it is not opaque, and a date that is not set reads as empty text.
    const std::vector<Case> cases = {
        {prop(U, "Size", number_kind(0, 10, 0.25), number(1.5), {}, true), "1.50"},
        {prop(U, "Count", {PropertyKind::Integer{0, 9}}, integer(4), {}, true), "4"},
        {prop(U, "Size", choice_kind(), choice(1), {}, true), "medium"},
        {prop(U, "Up", {PropertyKind::Color{}}, color(1, 0.5f, 0, 0.5f), {}, true), "#FF800080"},
        {prop(U, "Day", {PropertyKind::Date{}}, {PropertyValue::Date{}}, {}, true), ""},
    };
    for (const Case& c : cases) {
        GridWindow window({c.property});
        window.build();
        EXPECT_NE(window.widgets(0).get<PropertyEditorWidgets::ReadOnly>(), nullptr);
        EXPECT_EQ(property_value_text(window.ui.locale(), c.property), c.shown);
    }
}

// --- Events ---

TEST(PropertyGridEvents, NumberRowsStepRoundAndClamp) {
    struct Case {
        const char* what;
        double start;
        Modifiers held;
        bool plus;
        std::optional<double> stored;
    };
    // Shift makes a step ten times larger and Alt ten times smaller. With Alt, 0.25 becomes 0.025,
    // which rounds at two decimals to 0.03. At the maximum the clamped value equals the old one,
    // so no change is reported.
    const std::vector<Case> cases = {
        {"plus", 0, {}, true, 0.25},
        {"plus with Shift", 0, {.shift = true}, true, 2.5},
        {"plus with Alt, halves away from zero", 0, {.alt = true}, true, 0.03},
        {"minus", 1, {}, false, 0.75},
        {"plus at the maximum", 100, {}, true, std::nullopt},
    };
    for (const Case& c : cases) {
        GridWindow window({number_prop(U, "Size", c.start)});
        window.build();
        window.hold(c.held);
        const auto& ids = window.shape<PropertyEditorWidgets::Number>(0).ids;
        const WidgetId button = c.plus ? ids.increase : ids.decrease;
        const std::vector<Change> changes = window.take({UiEvent::Click{0, 1, button, {}}});
        if (c.stored)
            EXPECT_THAT(changes, ElementsAre(value_change(U, number(*c.stored)))) << c.what;
        else
            EXPECT_THAT(changes, IsEmpty()) << c.what;
    }
}

TEST(PropertyGridEvents, DraggingANumbersLabelStepsItsValue) {
    struct Case {
        float scale;
        float moved;  // physical pixels
        double stored;
    };
    // One logical pixel is one step of 0.25. At scale 2, ten physical pixels make five steps: 1 +
    // 1.25 = 2.25. A move of 0.9 rounds to one whole step, and five steps down from 1 would be
    // -0.25, which is clamped to 0.
    for (const Case& c : {Case{2, 10, 2.25}, {1, 0.9f, 1.25}, {1, -5, 0}}) {
        GridWindow window({number_prop(U, "Size", 1)});
        window.ui.set_scale_factor(c.scale);
        window.build();
        const WidgetId handle = window.shape<PropertyEditorWidgets::Number>(0).ids.label;
        ASSERT_EQ(handle, window.label(0));
        // The press and the release report nothing, so the three events give one change.
        EXPECT_THAT(window.take({UiEvent::PointerPressed{{100, 10}, handle},
                                 UiEvent::PointerDragged{{100 + c.moved, 10}, handle},
                                 UiEvent::PointerReleased{{100 + c.moved, 10}, handle}}),
                    ElementsAre(value_change(U, number(c.stored))))
            << c.scale << " " << c.moved;
    }
}

TEST(PropertyGridEvents, CommittedNumberTexts) {
    GridWindow window({prop(U, "Size", number_kind(0, 10000, 0.5), number(2)),
                       prop(R, "Count", {PropertyKind::Integer{0, 9}}, integer(1))});
    window.build();
    // Digit grouping is accepted when typing but not shown again: the field reads 1234.5
    // afterwards, with the one decimal of its step of 0.5.
    EXPECT_THAT(window.commit(0, "1,234.5"), ElementsAre(value_change(U, number(1234.5))));
    // Text that is no number is dropped without an error, and the field goes back to the last
    // value.
    EXPECT_THAT(window.commit(0, "many"), IsEmpty());
    EXPECT_EQ(window.shown(0), "1234.5");
    // A decimal point is fine for an integer as long as the number is whole.
    EXPECT_THAT(window.commit(1, "3.0"), ElementsAre(value_change(R, integer(3))));
}

TEST(PropertyGridEvents, ColorHexTexts) {
    GridWindow window({color_prop(U, "Up")});
    window.build();
    // The short form doubles each digit, so "#f80" means FF, 88 and 00. The field then shows the
    // long form in capitals.
    EXPECT_THAT(window.commit(0, "#f80"), ElementsAre(value_change(U, color(1, 0x88 / 255.0f, 0))));
    EXPECT_EQ(window.shown(0), "#FF8800");
    EXPECT_THAT(window.commit(0, "not a colour"), IsEmpty());
    EXPECT_EQ(window.shown(0), "#FF8800");
    EXPECT_THAT(window.commit(0, "#FF8800"), IsEmpty()) << "unchanged";
    // With an error on show, committing the same colour still has an effect: the error goes, and
    // that needs a refresh.
    window.grid.editors[0].error = "shown";
    EXPECT_THAT(window.commit(0, "#FF8800"), ElementsAre(refresh)) << "unchanged, error cleared";

    window.grid.set_value(U, color(1, 0.5f, 0, 0.5f));
    window.build();
    EXPECT_EQ(window.shown(0), "#FF800080");
}

TEST(PropertyGridEvents, TextRowsAskTheirValidators) {
    GridWindow window({prop(U, "Name", {PropertyKind::Text{}}, text("cube"))});
    // A validator returns the error text, or nothing when it accepts. "megaminx" has eight
    // characters and fails the limit of six; "mega" passes.
    window.grid.set_validators(U, {Validator{[](std::string_view typed, const Ui&) {
                                   return typed.size() > 6 ? std::optional<std::string>("Too long")
                                                           : std::nullopt;
                               }}});
    window.build();
    const WidgetId input = window.input(0);
    EXPECT_THAT(window.commit(0, "cube"), IsEmpty()) << "unchanged";
    // The rejected text is not stored as the value. It waits in pending_text so that a rebuild can
    // show it again, and the refresh announces the new error.
    EXPECT_THAT(window.commit(0, "megaminx"), ElementsAre(refresh));
    EXPECT_EQ(window.grid.editors[0].error, "Too long");
    EXPECT_EQ(window.grid.editors[0].pending_text, "megaminx");
    // No build has happened in between, so the grid sets the tooltip on the live widget itself.
    EXPECT_EQ(window.ui.node(input).tooltip, "Too long");
    // Another text with the same error looks the same, so no refresh is reported.
    EXPECT_THAT(window.commit(0, "megaminx!"), IsEmpty()) << "the same error";

    window.ui.set_input_text(input, "mega");
    // Typing checks again at once and clears the error, but the value is stored and reported only
    // by the commit that follows.
    EXPECT_THAT(window.take({UiEvent::TextChanged{input}}), ElementsAre(refresh));
    EXPECT_FALSE(window.grid.editors[0].error);
    EXPECT_EQ(window.ui.node(input).tooltip, std::nullopt);
    EXPECT_THAT(window.take({UiEvent::EditCommitted{input}}),
                ElementsAre(value_change(U, text("mega"))));
    EXPECT_EQ(window.grid.properties[0].value, text("mega"));
}

TEST(PropertyGridEvents, ChecksSelectsAndDatesCommitWhatWasChosen) {
    const Date day{2024, 5, 1};
    GridWindow window({prop(U, "Mirror", {PropertyKind::Bool{}}, {PropertyValue::Bool{false}}),
                       prop(R, "Size", choice_kind(), choice(0)),
                       prop(F, "Since", {PropertyKind::Date{}}, {PropertyValue::Date{}})});
    window.build();
    const WidgetId check = window.shape<PropertyEditorWidgets::Bool>(0).check;
    EXPECT_THAT(window.take({UiEvent::Toggled{true, check}}),
                ElementsAre(value_change(U, {PropertyValue::Bool{true}})));

    const WidgetId button = window.shape<PropertyEditorWidgets::Choice>(1).select.button;
    // Down on a closed select picks the next option, from 0 to 1, without opening the menu.
    EXPECT_THAT(window.take({UiEvent::KeyAction{property_keys::down, button, {}}}),
                ElementsAre(value_change(R, choice(1))));
    EXPECT_THAT(window.take({UiEvent::Click{0, 1, button, {}}}), ElementsAre(refresh));
    EXPECT_TRUE(window.grid.editors[1].editor.select()->menu) << "the menu is open";

    const WidgetId field = window.shape<PropertyEditorWidgets::Date>(2).picker.start_field;
    // Written with the window's own locale, so the test does not depend on one date format.
    window.ui.set_input_text(field, window.ui.locale().format_date(day));
    EXPECT_THAT(window.take({UiEvent::EditCommitted{field}}),
                ElementsAre(value_change(F, {PropertyValue::Date{day}})));
}

TEST(PropertyGridEvents, UpAndDownMoveTheFocusAlongTheRowsAndHeaders) {
    GridWindow window(
        {color_prop(U, "Up"), color_prop(R, "Right", "Faces"), color_prop(F, "Front", "Faces")});
    window.build();
    const WidgetId root = window.view().root;
    const WidgetId header = window.view().headers.at(0).first;
    struct Case {
        const char* what;
        WidgetId from;
        std::uint8_t key;
        WidgetId to;
    };
    // The focus order is row 0, the header, row 1, row 2. It does not wrap, so Up on the first row
    // and Down on the last stay where they are.
    const std::vector<Case> cases = {
        {"up on the first row", window.input(0), property_keys::up, window.input(0)},
        {"down on the last row", window.input(2), property_keys::down, window.input(2)},
        {"down into the header", window.input(0), property_keys::down, header},
        {"up from a category's first row", window.input(1), property_keys::up, header},
        {"down from the header", header, property_keys::down, window.input(1)},
    };
    for (const Case& c : cases) {
        window.ui.focus(c.from);
        ASSERT_EQ(window.ui.focused(), c.from) << c.what;
        // The key action names the grid's root, so the focused widget decides where the move
        // starts. Moving the focus is no change to report.
        EXPECT_THAT(window.take({UiEvent::KeyAction{c.key, root, {}}}), IsEmpty()) << c.what;
        EXPECT_EQ(window.ui.focused(), c.to) << c.what;
    }
}

TEST(PropertyGridEvents, HeadersCollapseAndExpand) {
    GridWindow window({color_prop(U, "Up", "Faces")});
    window.build();
    const WidgetId header = window.view().headers.at(0).first;
    EXPECT_THAT(window.take({UiEvent::KeyAction{property_keys::right, header, {}}}), IsEmpty())
        << "already expanded";
    // The flag tells whether the category is now expanded. Each event acts on the state the one
    // before it left, so two clicks close and open it and the Left key closes it again.
    EXPECT_THAT(window.take({UiEvent::Click{0, 1, header, {}}, UiEvent::Click{0, 1, header, {}},
                             UiEvent::KeyAction{property_keys::left, header, {}}}),
                ElementsAre(Change{Change::Category{false, "Faces"}},
                            Change{Change::Category{true, "Faces"}},
                            Change{Change::Category{false, "Faces"}}));
    EXPECT_TRUE(window.grid.collapsed.contains("Faces"));

    // Not rebuilt, so the old header id is still known, but its category no longer belongs to any
    // property and the click is ignored.
    window.grid.set_properties({color_prop(U, "Up")});
    EXPECT_THAT(window.take({UiEvent::Click{0, 1, header, {}}}), IsEmpty())
        << "no property has the category any more";
    EXPECT_TRUE(window.grid.collapsed.contains("Faces")) << "the text stays collapsed";
}

// The app's settings page: the sticker colours in one grid with the picker's images.
struct CubeColors : GridWindow {
    // The images are what make the swatches work as buttons. The keys follow the slots, so index 6
    // is the gap and 7 the logo.
    CubeColors() : GridWindow({}) {
        grid.title = "The cube's colors";
        grid.picker_images = ColorPicker::Images{{1, 1}, {2, 1}, {3, 1}};
        grid.set_properties(colors(true));
    }
    static std::vector<Prop> colors(bool logo) {
        std::vector<Prop> list;
        const char* labels[] = {"Up", "Right", "Front", "Down", "Left", "Back"};
        for (std::uint8_t face = 0; face < 6; ++face)
            list.push_back(color_prop(Slot{face}, labels[face]));
        list.push_back(color_prop(Gap, "Between the panels"));
        if (logo) list.push_back(color_prop(Logo, "Logo"));
        return list;
    }
    WidgetId swatch(std::size_t index) const {
        return shape<PropertyEditorWidgets::Color>(index).swatch;
    }
    std::vector<Change> click(WidgetId widget) { return take({UiEvent::Click{0, 1, widget, {}}}); }
    // Built with the picker of the property open.
    void open_picker(std::size_t index) {
        // The click needs a swatch from a first build, and the picker's own widgets appear with
        // the second one.
        build();
        click(swatch(index));
        build();
    }
};

TEST(PropertyGridColorPicker, ASwatchOpensAndClosesThePicker) {
    CubeColors page;
    page.build();
    EXPECT_THAT(page.click(page.swatch(2)), ElementsAre(refresh));
    // The popup's state is set as soon as the event is taken; its widgets follow at the next
    // build, which fills view().picker.
    ASSERT_TRUE(page.grid.color_popup);
    EXPECT_EQ(page.grid.color_popup->index, 2u);
    const Rect swatch = *page.ui.rect(page.swatch(2));
    EXPECT_EQ(page.grid.color_popup->picker.anchor.x, swatch.x);
    // The picker opens at the swatch's left edge, 2 below its bottom.
    EXPECT_EQ(page.grid.color_popup->picker.anchor.y, swatch.y + swatch.height + 2.0f);
    page.build();
    ASSERT_TRUE(page.view().picker);
    EXPECT_THAT(page.click(page.swatch(2)), ElementsAre(refresh));
    EXPECT_FALSE(page.grid.color_popup);
}

TEST(PropertyGridColorPicker, AnOpenPickerFollowsItsPropertyAndClosesWhenItTurnsReadOnly) {
    CubeColors page;
    page.build();
    page.click(page.swatch(6));
    std::vector<Prop> moved = CubeColors::colors(true);
    // Moves the gap, whose picker is open, from index 6 to 0. The popup follows the key and takes
    // the new colour instead of staying with whichever property is now at 6.
    std::swap(moved[0], moved[6]);
    moved[0].value = color(0, 0, 1);
    page.grid.set_properties(moved);
    ASSERT_TRUE(page.grid.color_popup);
    EXPECT_EQ(page.grid.color_popup->index, 0u);
    EXPECT_EQ(page.grid.color_popup->picker.color(), (Rgba{0, 0, 1, 1}));

    moved[0].read_only = true;
    page.grid.set_properties(moved);
    EXPECT_FALSE(page.grid.color_popup);
}

TEST(PropertyGridColorPicker, APressOnItsSwatchLeavesClosingToTheClick) {
    CubeColors page;
    page.open_picker(1);
    const Rect swatch = *page.ui.rect(page.swatch(1));
    // The pointer's position decides here. A press on the swatch asks to dismiss the popup and is
    // followed by a click; if the dismissal closed the picker, that click would open it again.
    page.ui.handle_event(InputEvent::PointerMoved{swatch.x + 4, swatch.y + 4});
    const UiEvent dismiss = UiEvent::DismissPopup{page.view().picker->popup};
    EXPECT_THAT(page.take({dismiss}), IsEmpty());
    EXPECT_TRUE(page.grid.color_popup);

    page.ui.handle_event(InputEvent::PointerMoved{790, 590});
    EXPECT_THAT(page.take({dismiss}), ElementsAre(refresh)) << "a press elsewhere closes it";
    EXPECT_FALSE(page.grid.color_popup);
}

TEST(PropertyGridColorPicker, CollapsingItsCategoryClosesThePicker) {
    GridWindow window({color_prop(U, "Up", "Faces")});
    window.grid.picker_images = ColorPicker::Images{{1, 1}, {2, 1}, {3, 1}};
    window.build();
    const WidgetId swatch = window.shape<PropertyEditorWidgets::Color>(0).swatch;
    window.take({UiEvent::Click{0, 1, swatch, {}}});
    ASSERT_TRUE(window.grid.color_popup);
    // Closing the picker adds no refresh of its own, since the category change already calls for a
    // rebuild.
    EXPECT_THAT(window.take({UiEvent::Click{0, 1, window.view().headers.at(0).first, {}}}),
                ElementsAre(Change{Change::Category{false, "Faces"}}));
    EXPECT_FALSE(window.grid.color_popup);
}

TEST(PropertyGridColorPicker, APickedTranslucentColorArrivesAsAValue) {
    CubeColors page;
    page.open_picker(0);
    const ColorPickerIds picker = *page.view().picker;
    const Rect strip = *page.ui.rect(picker.alpha);
    // A press halfway along the alpha strip picks an alpha of about 0.5.
    const std::vector<Change> changes = page.take(
        {UiEvent::PointerPressed{{strip.x + strip.width / 2, strip.y + 1}, picker.alpha}});
    ASSERT_EQ(changes.size(), 1u);
    const auto* value = changes[0].get<Change::Value>();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->key, U);
    const Rgba picked = std::get<PropertyValue::Color>(value->value.held).value;
    EXPECT_NEAR(picked.a, 0.5f, 0.01f);
    EXPECT_EQ(page.shown(0), Color::hex_text(picked));

    // The app stores the colour opaque.
    page.grid.set_value(U, color(picked.r, picked.g, picked.b, 1.0f));
    // The open picker takes over the opaque colour as it is. Without new events it must not report
    // its earlier translucent one again.
    EXPECT_THAT(page.take({}), IsEmpty());
    page.build();
    EXPECT_EQ(page.shown(0), "#FF8000");
}

TEST(PropertyGridEvents, AStaleBuildAnswersOnlyHeadersAndFocus) {
    GridWindow window({color_prop(U, "Up"), color_prop(R, "Right", "Faces")});
    window.build();
    // A third key makes the last build stale: its rows were made for another list, so an edit
    // through them could reach the wrong property and is ignored. Headers go by the category's
    // text and still work.
    window.grid.set_properties(
        {color_prop(U, "Up"), color_prop(R, "Right", "Faces"), color_prop(F, "Front")});
    const WidgetId header = window.view().headers.at(0).first;
    EXPECT_THAT(window.commit(0, "#000"), IsEmpty());
    EXPECT_EQ(window.grid.properties[0].value, color(1, 0.5f, 0));
    EXPECT_THAT(window.take({UiEvent::Click{0, 1, header, {}}}),
                ElementsAre(Change{Change::Category{false, "Faces"}}));
}

TEST(PropertyGridEvents, NothingBeforeTheFirstBuild) {
    Grid grid({color_prop(U, "Up")});
    Ui ui{Fonts()};
    // There is no build to look widgets up in yet, so events are passed over.
    const std::vector<UiEvent> events = {UiEvent::Click{0, 1, WidgetId::none(), {}}};
    EXPECT_THAT(grid.take_changes(ui, events), IsEmpty());
}

// --- Accessibility ---

Prop described(Prop p, std::string description) {
    p.description = std::move(description);
    return p;
}

// Finds the widget that stands for the property to assistive technology. For a read-only property
// this is the row itself.
WidgetId editor_of(const GridWindow& window, std::size_t index) {
    for (const auto& [widget, i] : window.view().editors)
        if (i == index) return widget;
    ADD_FAILURE() << "no editor for property " << index;
    return WidgetId::none();
}

TEST(PropertyGridAccess, TheTitleAndEachCategoryNameTheirGroups) {
    GridWindow window({color_prop(U, "Up", "Faces"), color_prop(Gap, "Gap", "Frame")});
    window.grid.title = "The cube's colors";
    window.grid.collapsed = {"Frame"};
    window.build();
    // The nodes are collected from the Ui as it is now, so the test makes a new set after the
    // rebuild below.
    const testing::AccessNodes nodes(window.ui);
    EXPECT_EQ(nodes.of(window.view().root).role, AccessRole::group);
    EXPECT_EQ(nodes.text(window.view().root, AccessProp::label), "The cube's colors");
    const auto& headers = window.view().headers;
    ASSERT_EQ(headers.size(), 2u);
    EXPECT_EQ(nodes.of(headers[0].first).role, AccessRole::button);
    EXPECT_EQ(nodes.text(headers[0].first, AccessProp::expanded), "true");
    EXPECT_EQ(nodes.text(headers[1].first, AccessProp::expanded), "false");
    // The rows of an open category sit in a body that is a group of its own, labelled with the
    // category's text.
    const WidgetId body = window.ui.parent(window.row(0)).value();
    EXPECT_EQ(nodes.of(body).role, AccessRole::group);
    EXPECT_EQ(nodes.text(body, AccessProp::label), "Faces");

    window.grid.title.reset();
    window.build();
    // "(unset)" stands for a property the node does not have, which differs from an empty text.
    EXPECT_EQ(testing::AccessNodes(window.ui).text(window.view().root, AccessProp::label), "(unset)");
}

TEST(PropertyGridAccess, AReadOnlyRowTakesItsRoleFromItsValue) {
    struct Case {
        Prop property;
        AccessRole role;
        const char* value;
        const char* toggled;
    };
    // A check box tells its state through toggled and leaves the value unset; the other roles do
    // the reverse. The unset date has a value, but an empty one.
    const std::vector<Case> cases = {
        {prop(U, "Size", number_kind(0, 10, 0.25), number(1.5), {}, true), AccessRole::spin_button,
         "1.50", "(unset)"},
        {prop(U, "Count", {PropertyKind::Integer{0, 9}}, integer(4), {}, true),
         AccessRole::spin_button, "4", "(unset)"},
        {prop(U, "Logo", {PropertyKind::Bool{}}, {PropertyValue::Bool{true}}, {}, true),
         AccessRole::check_box, "(unset)", "true"},
        {prop(U, "Size", choice_kind(), choice(1), {}, true), AccessRole::combo_box, "medium",
         "(unset)"},
        {prop(U, "Day", {PropertyKind::Date{}}, {PropertyValue::Date{}}, {}, true),
         AccessRole::date_input, "", "(unset)"},
        {prop(U, "Up", {PropertyKind::Color{}}, color(1, 0.5f, 0), {}, true),
         AccessRole::text_input, "#FF8000", "(unset)"},
        {prop(U, "Name", {PropertyKind::Text{}}, text("cube"), {}, true), AccessRole::text_input,
         "cube", "(unset)"},
    };
    for (const Case& c : cases) {
        GridWindow window({described(c.property, "Shown as it is")});
        window.build();
        const testing::AccessNodes nodes(window.ui);
        const WidgetId row = editor_of(window, 0);
        const std::string name = c.property.label + " " + std::string(c.value);
        EXPECT_EQ(nodes.of(row).role, c.role) << name;
        EXPECT_TRUE(nodes.of(row).has_flag(AccessFlag::read_only)) << name;
        EXPECT_EQ(nodes.text(row, AccessProp::value), c.value) << name;
        EXPECT_EQ(nodes.text(row, AccessProp::toggled), c.toggled) << name;
        EXPECT_EQ(nodes.text(row, AccessProp::label), c.property.label) << name;
        EXPECT_EQ(nodes.text(row, AccessProp::description), "Shown as it is") << name;
        if (c.role == AccessRole::check_box) {
            // The box drawn inside the row is a plain container, so one row is not announced as
            // two check boxes.
            EXPECT_EQ(nodes.of(window.ui.children(row).at(0)).role, AccessRole::generic_container);
        }
    }
}

TEST(PropertyGridAccess, EditorsAreLabelledAndDescribedByTheErrorFirst) {
    struct Case {
        const char* name;
        Prop property;
        std::optional<std::string> error;
        const char* description;
    };
    // An error takes the place of the description as long as it is there, so the reason for a
    // rejection is what gets read out.
    const std::vector<Case> cases = {
        {"text", prop(U, "Name", {PropertyKind::Text{}}, text("cube")), std::nullopt, "About it"},
        {"rejected text", prop(U, "Name", {PropertyKind::Text{}}, text("cube")), "Too long",
         "Too long"},
        {"check box", prop(U, "Logo", {PropertyKind::Bool{}}, {PropertyValue::Bool{false}}),
         std::nullopt, "About it"},
        {"hex input", color_prop(U, "Up"), "Not a colour", "Not a colour"},
        {"number field", number_prop(U, "Size", 2), std::nullopt, "About it"},
        {"select", prop(U, "Size", choice_kind(), choice(0)), "Pick one", "Pick one"},
    };
    for (const Case& c : cases) {
        GridWindow window({described(c.property, "About it")});
        window.grid.editors[0].error = c.error;
        window.build();
        const testing::AccessNodes nodes(window.ui);
        const WidgetId editor = editor_of(window, 0);
        EXPECT_EQ(nodes.text(editor, AccessProp::label), c.property.label) << c.name;
        EXPECT_EQ(nodes.text(editor, AccessProp::description), c.description) << c.name;
    }
}

TEST(PropertyGridAccess, TheSwatchButtonTellsWhetherItsPickerIsOpen) {
    CubeColors page;
    page.open_picker(2);
    const testing::AccessNodes nodes(page.ui);
    // Index 1 has its picker closed and 2 has it open. The button's label is the same on both
    // rows, while the input beside it carries the property's own label.
    for (const std::size_t index : {1u, 2u}) {
        const WidgetId button = page.swatch(index);
        EXPECT_EQ(nodes.of(button).role, AccessRole::button);
        EXPECT_EQ(nodes.text(button, AccessProp::label), "Choose color");
        EXPECT_EQ(nodes.text(button, AccessProp::has_popup), "dialog");
        EXPECT_EQ(nodes.text(button, AccessProp::expanded), index == 2 ? "true" : "false");
    }
    EXPECT_EQ(nodes.of(page.input(2)).role, AccessRole::text_input);
    EXPECT_EQ(nodes.text(page.input(2), AccessProp::label), "Front");
}

}  // namespace
}  // namespace vorla::grid_test
