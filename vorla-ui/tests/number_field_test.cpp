/*
 * Checks NumberField, first as a plain value with bounds, step and decimals, then as widgets in a
 * headless Ui. FieldWindow builds the field and keeps the ids of its widgets; events go to the
 * field together with the Ui and those ids. A new value is rounded to the field's decimals,
 * clamped to its bounds and written to the input at once, without a rebuild. The event handler
 * returns true only when the value has changed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "vorla-ui/access_node.hpp"
#include "vorla-ui/locale.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/tests/test_values.hpp"
#include "vorla-ui/ui/builtin_icons.hpp"
#include "vorla-ui/ui/input_event.hpp"
#include "vorla-ui/ui/key_action.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"
#include "vorla-ui/widgets/number_field.hpp"

namespace vorla {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr std::uint8_t key_up = action_value(KeyAction::Up);
constexpr std::uint8_t key_down = action_value(KeyAction::Down);
// Up to 2^53 a double holds every whole number exactly; 2^53 + 1 is the first it cannot hold.
constexpr std::int64_t two_53 = std::int64_t{1} << 53;
using testing::nan;

// A headless window holding one field under its root, built as a view builds it.
struct FieldWindow {
    Ui ui{Fonts()};
    NumberField field;
    NumberFieldIds ids;

    // The scale is set before the build, so that the widgets are made at it from the start.
    explicit FieldWindow(NumberField built, float scale = 1.0f) : field(std::move(built)) {
        ui.set_scale_factor(scale);
        build();
    }
    // Run again after a change that only a build shows, such as a new locale. The ids are replaced
    // by those of the new build.
    void build() {
        ui.rebuild([&](Ui& u) { ids = field.build(u, u.set_root(Style{})); });
    }
    // The Ui keeps the held modifiers until the next call. The field finds them there, as the
    // events sent by click() and key() are the same whatever is held.
    void hold(Modifiers held) { ui.handle_event(InputEvent::Modifiers{held}); }
    bool handle(UiEvent event) { return field.handle_event(ui, ids, event); }
    bool click(WidgetId widget) { return handle(UiEvent::Click{0, 1, widget, {}}); }
    bool key(std::uint8_t action) { return handle(UiEvent::KeyAction{action, ids.input, {}}); }
    // The event carries only the widget's id, so the text has to be in the Ui before it is sent;
    // the field reads it from there.
    bool commit(std::string_view typed) {
        ui.set_input_text(ids.input, typed);
        return handle(UiEvent::EditCommitted{ids.input});
    }
    // Returns a copy, which later changes of the input's text cannot touch.
    std::string text() { return std::string(ui.text(ids.input)); }
    const Style& given(WidgetId id) { return ui.node(id).build.given_style; }
};

// Only a field with a label gets a label cell, and the drag tests need that cell to pull on.
NumberField labelled(NumberField field, std::string label) {
    field.label = std::move(label);
    return field;
}

TEST(NumberFieldConstruction, ClampsTheValueAndTakesItsDecimalsFromTheStep) {
    struct Case {
        NumberField field;
        double value;
        double max;
        std::size_t decimals;
    };
    // 7 is pulled down to the maximum 5 and -3 up to the minimum 0. A step of 0.25 gives two
    // decimals. The two integer cases show that 2^53 and -2^53 themselves are still accepted as
    // bounds.
    for (const Case& c : {
             Case{NumberField(7, 0, 5, 1), 5, 5, 0},
             {NumberField(-3, 0, 5, 1), 0, 5, 0},
             {NumberField(1.5, 0, 10, 0.25), 1.5, 10, 2},
             {NumberField::integer(0, 0, two_53), 0, 9007199254740992.0, 0},
             {NumberField::integer(9, -two_53, 5), 5, 5, 0},
         }) {
        EXPECT_EQ(c.field.value, c.value);
        EXPECT_EQ(c.field.max, c.max);
        EXPECT_EQ(c.field.decimals, c.decimals);
    }
    EXPECT_EQ(NumberField::integer(3, 0, 9).step, 1.0);
}

TEST(NumberFieldConstruction, MisuseStopsWithItsMessageInTheCheckedOrder) {
    struct Case {
        std::function<void()> call;
        const char* message;
    };
    // Some cases break several rules at once to fix the order of the checks: bounds, then step,
    // then value. The second has bad bounds, a zero step and a NaN value, and must name the
    // bounds; the fourth has good bounds and must name the step. A NaN bound counts as out of
    // order, though comparing with NaN is false.
    for (const Case& c : {
             Case{[] { NumberField(1, 5, 1, 1); }, "NumberField: min 5 is above max 1"},
             {[] { NumberField(nan, 5, 1, 0); }, "NumberField: min 5 is above max 1"},
             {[] { NumberField(0, nan, 1, 1); }, "NumberField: min NaN is above max 1"},
             {[] { NumberField(nan, 0, 1, 0); }, "NumberField: step must be positive, got 0"},
             {[] { NumberField(0, 0, 1, -0.5); }, "NumberField: step must be positive, got -0.5"},
             {[] { NumberField(0, 0, 1, nan); }, "NumberField: step must be positive, got NaN"},
             {[] { NumberField(nan, 0, 1, 1); }, "NumberField: the value is NaN"},
             {[] { NumberField::integer(0, 0, two_53 + 1); },
              "NumberField::integer: 0..=9007199254740993 is beyond 2^53"},
             {[] { NumberField::integer(0, -two_53 - 1, 0); },
              "NumberField::integer: -9007199254740993..=0 is beyond 2^53"},
             {[] { NumberField::integer(0, 5, 1); }, "NumberField: min 5 is above max 1"},
             {[] { NumberField(0, 0, 1, 1).set_value(nan); },
              "NumberField::set_value: the value is NaN"},
         }) {
        EXPECT_DEATH(c.call(), HasSubstr(c.message)) << c.message;
    }
}

TEST(NumberFieldDecimals, AreTheFirstPlaceAtWhichTheStepIsWhole) {
    struct Case {
        double step;
        std::size_t decimals;
    };
    // 0.25 is not whole at one place (2.5) but is at two (25), so it gives 2. The count stops at
    // 6, which is why 1e-7 gives 6 and not 7.
    for (const Case& c : {Case{1, 0}, {0.5, 1}, {0.25, 2}, {0.001, 3}, {1e-7, 6}, {0.1, 1},
                          {2.5, 1}, {1e-5, 5}, {1e-6, 6}, {1000, 0}}) {
        EXPECT_EQ(NumberField::decimals_for_step(c.step), c.decimals) << c.step;
    }
}

TEST(NumberFieldSetValue, RoundsHalvesAwayFromZeroThenClamps) {
    NumberField field(0, -10, 10, 0.5);
    struct Case {
        double set;
        double stored;
    };
    // The step of 0.5 gives one decimal. 1.25 is 12.5 tenths, a half, and goes away from zero to
    // 13, or 1.3; -1.25 goes to -1.3 likewise. 99 is cut to the maximum 10.
    for (const Case& c : {Case{1.25, 1.3}, {-1.25, -1.3}, {99, 10}, {-99, -10}, {0.04, 0}}) {
        field.set_value(c.set);
        EXPECT_EQ(field.value, c.stored) << c.set;
    }
    // Rounding -0.04 to one decimal would give -0, which compares equal to 0, so only the sign bit
    // can tell them apart.
    field.set_value(-0.04);
    EXPECT_FALSE(std::signbit(field.value)) << "shown as 0, never -0";

    // Scaling a number this large by 1000 and back could disturb its last bits, so it must come
    // out exactly as it went in.
    NumberField huge(0, -1e300, 1e300, 0.001);
    huge.set_value(1e299);
    EXPECT_EQ(huge.value, 1e299) << "beyond 2^52 at its precision a value is already rounded";
}

TEST(NumberFieldText, ShowsExactlyItsDecimalsInTheLocalesForm) {
    FieldWindow window(NumberField(1.5, 0, 10, 0.25));
    EXPECT_EQ(window.text(), "1.50");

    Locale comma;
    comma.decimal_separator = U',';
    comma.group_separator = U'.';
    FieldWindow european(NumberField(1.5, 0, 10, 0.25));
    // The field was already built in the default locale, so the new separators reach its text only
    // through another build.
    european.ui.set_locale(comma);
    european.field.set_value(2.75);
    european.build();
    EXPECT_EQ(european.text(), "2,75");
}

TEST(NumberFieldEvents, AStepIsRoundedToTheDecimals) {
    FieldWindow window(NumberField(0.2, 0, 1, 0.1));
    EXPECT_TRUE(window.click(window.ids.increase));
    // In binary 0.2 + 0.1 is 0.30000000000000004. Rounding to one decimal gives the double nearest
    // 0.3, so the exact comparison holds, and repeated steps do not gather such errors.
    EXPECT_EQ(window.field.value, 0.3);
    EXPECT_EQ(window.text(), "0.3");
    EXPECT_TRUE(window.click(window.ids.decrease));
    EXPECT_TRUE(window.click(window.ids.decrease));
    EXPECT_EQ(window.text(), "0.1");
}

TEST(NumberFieldEvents, NoChangeAtTheBoundLeavesTheTypedText) {
    FieldWindow window(NumberField(5, 0, 5, 1));
    // The typed 12 is not committed yet. The value is already at its maximum, so a step up changes
    // nothing and must not overwrite what the user is typing.
    window.ui.set_input_text(window.ids.input, "12");
    EXPECT_FALSE(window.click(window.ids.increase));
    EXPECT_FALSE(window.key(key_up));
    EXPECT_EQ(window.field.value, 5);
    EXPECT_EQ(window.text(), "12");
}

TEST(NumberFieldEvents, ShiftMovesTenStepsAltATenthAndShiftWins) {
    struct Case {
        double step;
        Modifiers held;
        bool changed;
        double after_increase;
        double after_down_key;
    };
    const Modifiers shift{.shift = true};
    const Modifiers alt{.alt = true};
    const Modifiers both{.shift = true, .alt = true};
    // With a step of 10, Shift moves 100 (50 to 150), Alt moves 1 (50 to 51), and both together
    // move 100. With a step of 1, Alt would move to 50.1, which rounds back to 50 and so counts as
    // no change.
    for (const Case& c : {
             Case{10, {}, true, 60, 50},
             {10, shift, true, 150, 50},
             {10, alt, true, 51, 50},
             {10, both, true, 150, 50},
             {1, alt, false, 50, 50},  // a tenth of 1 rounds to nothing at 0 decimals
         }) {
        FieldWindow window(NumberField(50, 0, 1000, c.step));
        window.hold(c.held);
        EXPECT_EQ(window.click(window.ids.increase), c.changed);
        EXPECT_EQ(window.field.value, c.after_increase);
        // The modifiers are still held, so Down takes back exactly what the click added.
        EXPECT_EQ(window.key(key_down), c.changed);
        EXPECT_EQ(window.field.value, c.after_down_key);
    }
}

TEST(NumberFieldEvents, UpAndDownStepOnlyOnTheInput) {
    FieldWindow window(NumberField(5, 0, 10, 1));
    EXPECT_TRUE(window.key(key_up));
    EXPECT_EQ(window.text(), "6");
    EXPECT_TRUE(window.key(key_down));
    EXPECT_TRUE(window.key(key_down));
    EXPECT_EQ(window.field.value, 4);
    EXPECT_FALSE(window.key(12)) << "Home";
    // Up is sent to the increase button here, not to the input, and must not step.
    EXPECT_FALSE(window.handle(UiEvent::KeyAction{key_up, window.ids.increase, {}}));
    EXPECT_FALSE(window.click(window.ids.input));
    EXPECT_EQ(window.field.value, 4);
}

TEST(NumberFieldEvents, DraggingTheLabelMovesOneStepPerLogicalPixel) {
    FieldWindow window(labelled(NumberField(50, 0, 100, 1), "Size"));
    const WidgetId cell = window.ids.label;
    ASSERT_FALSE(cell.is_none());
    // Without a press there is no start position to measure from, so the move is ignored.
    EXPECT_FALSE(window.handle(UiEvent::PointerDragged{{140, 0}, cell})) << "no drag yet";

    // The press only stores where the drag starts, x 100 and value 50; the value has not changed
    // yet, hence false.
    EXPECT_FALSE(window.handle(UiEvent::PointerPressed{{100, 5}, cell}));
    // 110.4 - 100 is 10.4 steps, so 60.4, which rounds to 60 at no decimals. The change in y has
    // no effect.
    EXPECT_TRUE(window.handle(UiEvent::PointerDragged{{110.4f, 40}, cell}));
    EXPECT_EQ(window.field.value, 60);
    EXPECT_EQ(window.text(), "60");
    // A move reported for another widget is ignored, even in the middle of a drag.
    EXPECT_FALSE(window.handle(UiEvent::PointerDragged{{110.4f, 5}, window.ids.input}));
    // Movement is counted from the press, not from the previous event, so rounding does not add up
    // and returning to x 100 gives back exactly 50. At x 60 the 40 steps to the left give 10.
    EXPECT_TRUE(window.handle(UiEvent::PointerDragged{{100, 5}, cell}));
    EXPECT_EQ(window.field.value, 50) << "back at the start, the start value";
    EXPECT_TRUE(window.handle(UiEvent::PointerDragged{{60, 5}, cell}));
    EXPECT_EQ(window.field.value, 10);

    // The release ends the drag without changing the value, and later moves have no start to count
    // from.
    EXPECT_FALSE(window.handle(UiEvent::PointerReleased{{60, 5}, cell}));
    EXPECT_FALSE(window.handle(UiEvent::PointerDragged{{90, 5}, cell}));
    EXPECT_EQ(window.field.value, 10);

    FieldWindow sharp(labelled(NumberField(50, 0, 100, 1), "Size"), 2.0f);
    sharp.handle(UiEvent::PointerPressed{{100, 5}, sharp.ids.label});
    EXPECT_TRUE(sharp.handle(UiEvent::PointerDragged{{110, 5}, sharp.ids.label}));
    EXPECT_EQ(sharp.field.value, 55) << "10 device pixels at scale 2 are 5 logical pixels";
}

TEST(NumberFieldEvents, AnInfiniteStepNeverStoresNaN) {
    FieldWindow window(labelled(NumberField(3, -10, 10, std::numeric_limits<double>::infinity()),
                                "Size"));
    // No movement times an infinite step is NaN, which would pass through a clamp made of
    // comparisons. The value has to stay at 3.
    window.handle(UiEvent::PointerPressed{{100, 5}, window.ids.label});
    EXPECT_FALSE(window.handle(UiEvent::PointerDragged{{100, 5}, window.ids.label}))
        << "no movement times an infinite step";
    EXPECT_EQ(window.field.value, 3);
    // Here the sum is infinity, not NaN, and is clamped to the maximum.
    EXPECT_TRUE(window.click(window.ids.increase));
    EXPECT_EQ(window.field.value, 10);
}

TEST(NumberFieldEvents, ACommittedTextIsReadRoundedAndClampedAndShownAgain) {
    struct Case {
        const char* typed;
        bool changed;
        double value;
        const char* shown;
    };
    // The step of 0.1 gives one decimal. Text that cannot be read keeps the old value, and even
    // then the input is rewritten, as it is for "5", which becomes "5.0" without counting as a
    // change. The comma in "1,234.5" is dropped as a group separator; " +7.25 " loses its spaces
    // and sign and rounds to 7.3; 20000 and -3 end at the bounds.
    for (const Case& c : {
             Case{"abc", false, 5, "5.0"},
             {"", false, 5, "5.0"},
             {"5", false, 5, "5.0"},
             {"1,234.5", true, 1234.5, "1234.5"},
             {" +7.25 ", true, 7.3, "7.3"},
             {"20000", true, 10000, "10000.0"},
             {"-3", true, 0, "0.0"},
         }) {
        FieldWindow window(NumberField(5, 0, 10000, 0.1));
        EXPECT_EQ(window.commit(c.typed), c.changed) << c.typed;
        EXPECT_EQ(window.field.value, c.value) << c.typed;
        EXPECT_EQ(window.text(), c.shown) << c.typed;
    }
}

TEST(NumberFieldEvents, AFieldNotBuiltIgnoresEverything) {
    FieldWindow window(NumberField(5, 0, 10, 1));
    // The click names a real button, but the ids passed along are empty, so the field must not
    // take it for its own.
    EXPECT_FALSE(window.field.handle_event(window.ui, NumberFieldIds{},
                                           UiEvent::Click{0, 1, window.ids.increase, {}}));
    EXPECT_EQ(window.field.value, 5);
}

TEST(NumberFieldBuild, RowOfLabelStepButtonsAndASpinButtonInput) {
    FieldWindow window(labelled(NumberField(50, 0, 100, 1), "Width"), 2.0f);
    const NumberFieldIds ids = window.ids;
    EXPECT_THAT(window.ui.children(ids.row),
                ElementsAre(ids.label, ids.decrease, ids.input, ids.increase));
    // The label's id is that of a cell around the text; the text itself is the cell's first child.
    EXPECT_EQ(window.ui.text(window.ui.children(ids.label).at(0)), "Width");
    EXPECT_EQ(window.given(ids.row).layout.gap.width, StyleLength::px(4));

    const Style& input = window.given(ids.input);
    EXPECT_EQ(input.layout.size.width, StyleLength::px(72));
    // The minimum equals the width, so a narrow row cannot squeeze the input.
    EXPECT_EQ(input.layout.min_size.width, StyleLength::px(72));
    // The input has to list Up and Down here for them to be reported, and stepping by key depends
    // on those reports.
    EXPECT_THAT(input.reported_keys, ElementsAre(key_up, key_down));
    EXPECT_EQ(input.char_filter, CharFilter::decimal());
    ASSERT_TRUE(input.access_override);
    EXPECT_EQ(input.access_override->role, AccessRole::spin_button);
    struct Property {
        AccessProp id;
        const char* value;
    };
    for (const Property& p : {Property{AccessProp::label, "Width"},
                              {AccessProp::numeric_value, "50"},
                              {AccessProp::min_value, "0"},
                              {AccessProp::max_value, "100"},
                              {AccessProp::value_step, "1"}}) {
        const std::optional<std::string> value = access_property_text(*input.access_override, p.id);
        ASSERT_TRUE(value) << p.value;
        EXPECT_EQ(*value, p.value);
    }

    (void)window.ui.layout(800, 600);
    ASSERT_TRUE(window.ui.rect(ids.input));
    // Styles are in logical pixels but rectangles in device pixels: 72 x 2 = 144.
    EXPECT_EQ(window.ui.rect(ids.input)->width, 144) << "72 logical pixels at scale 2";

    struct Button {
        WidgetId id;
        const char* label;
        const BuiltinSvg& icon;
    };
    for (const Button& b : {Button{ids.decrease, "Decrease", builtin_icons::minus},
                            Button{ids.increase, "Increase", builtin_icons::plus}}) {
        const Style& button = window.given(b.id);
        EXPECT_EQ(button.layout.padding.left, StyleLength::px(8));
        EXPECT_EQ(button.layout.padding.right, StyleLength::px(8));
        ASSERT_TRUE(button.access_override);
        EXPECT_EQ(button.access_override->role, AccessRole::button);
        EXPECT_EQ(*button.access_override->text(AccessProp::label), b.label);
        // The buttons hold an icon and no text, so the access label is the only name they have.
        EXPECT_EQ(window.ui.text(b.id), "");
        const WidgetId icon = window.ui.children(b.id).at(0);
        const auto& content = std::get<IconContent>(window.ui.node(icon).content);
        EXPECT_EQ(content.source.hash(), b.icon.key);
        EXPECT_EQ(window.given(icon).layout.size.width, StyleLength::px(14));
        EXPECT_EQ(window.given(icon).layout.min_size.height, StyleLength::px(14));
    }

    // The ids must outlast a rebuild, since a drag or an edit under way refers to these widgets.
    const NumberFieldIds before = window.ids;
    window.build();
    EXPECT_EQ(window.ids, before) << "a rebuild re-uses every widget";
}

TEST(NumberFieldBuild, OptionalPartsShapeTheRow) {
    FieldWindow bare(NumberField(1, 0, 9, 1));
    // Without a label there is no cell at all: its id is none and the row starts with the decrease
    // button.
    EXPECT_TRUE(bare.ids.label.is_none());
    EXPECT_THAT(bare.ui.children(bare.ids.row),
                ElementsAre(bare.ids.decrease, bare.ids.input, bare.ids.increase));
    const AccessNode& bare_input = *bare.given(bare.ids.input).access_override;
    EXPECT_FALSE(bare_input.has(AccessProp::label));
    EXPECT_EQ(bare_input.number(AccessProp::numeric_value), 1.0) << "numbers without any label";
    EXPECT_EQ(bare_input.number(AccessProp::value_step), 1.0);

    NumberField styled = labelled(NumberField(1, 0, 9, 1), "Size");
    // Takes the place of the visible label "Size" in what assistive technology reads; the cell is
    // still built from the label.
    styled.access_label = "Font size";
    styled.label_width = 80.0f;
    styled.input_width = 50.0f;
    // Receives the row's style as the field made it and returns the one to use, here with the
    // usual gap of 4 raised to 10.
    styled.row_style = [](Style row) {
        row.layout.gap.width = StyleLength::px(10);
        return row;
    };
    FieldWindow window(std::move(styled));
    EXPECT_EQ(*window.given(window.ids.input).access_override->text(AccessProp::label), "Font size");
    const Style& cell = window.given(window.ids.label);
    // Width, equal minimum and no shrinking together hold the cell at 80, so that labels of
    // different lengths can line up.
    EXPECT_EQ(cell.layout.size.width, StyleLength::px(80));
    EXPECT_EQ(cell.layout.min_size.width, StyleLength::px(80));
    EXPECT_EQ(cell.layout.flex_shrink, 0.0f);
    EXPECT_EQ(cell.layout.padding.right, StyleLength::px(4));
    EXPECT_EQ(cell.layout.padding.top, StyleLength::px(2));
    EXPECT_EQ(window.given(window.ids.row).layout.gap.width, StyleLength::px(10));
    EXPECT_EQ(window.given(window.ids.input).layout.size.width, StyleLength::px(50));
}

}  // namespace
}  // namespace vorla
