/*
 * Changes live widgets through the Ui's setters and checks what each call touches: the node's
 * content, its flex style, the focus and caret, the frame flags and whether the layout has to run
 * again. Most tests use Tree, which runs the flex engine directly and asks the root whether its
 * layout still holds; that question tells something only after lay_out has made the tree clean.
 * ShapedPage goes through the Ui's full layout with built-in fonts, for the cases that depend on
 * shaped text. The last tests ask which cursor applies at a widget.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "vorla-ui/flex/style.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/tests/fixed_styles.hpp"
#include "vorla-ui/tests/paint_fixture.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/input_refs.hpp"
#include "vorla-ui/ui/layers.hpp"
#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/layout_tree.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {
namespace {

using flex::Length;
using ::testing::HasSubstr;

// A root 400 x 300 with one child of each kind that the tests change.
struct Tree {
    // Members are initialised in the order they are declared, so ui and root must stay above the
    // widgets whose initialisers use them.
    Ui ui{Fonts()};
    WidgetId root = ui.set_root(fixed(400, 300));
    WidgetId label = ui.label(root, "label", Style{});
    WidgetId button = ui.add(root, ButtonContent{"button"}, Style{});
    // Four bytes of UTF-8: one for the a, two for the accented letter, one for the z. Caret
    // offsets count bytes, so an offset can fall inside a character.
    WidgetId input = ui.add(root, TextInputContent{FieldText("a\xC3\xA9z")}, Style{});
    WidgetId slider = ui.slider(root, 5, 0, 10, Style{});

    static Style fixed(float width, float height) {
        Style style;
        style.layout.size = {StyleLength::px(width), StyleLength::px(height)};
        return style;
    }
    LayoutTree::Node layout_node(WidgetId id) { return ui.node(id).layout_node; }
    // Refers to the style held by the layout tree, so a later setter changes what the reference
    // shows. Copy it to compare before and after.
    const flex::Style& layout(WidgetId id) { return UiInternal::layout_tree(ui).style(layout_node(id)); }
    // Runs the engine on the root node without the rest of the Ui's layout pass, so widgets get no
    // rectangles from it. A failing ASSERT leaves only this helper, and the calling test goes on.
    void lay_out() {
        ASSERT_TRUE(UiInternal::layout_tree(ui).engine().compute_layout(LayoutTree::node_id(layout_node(root)),
                                                             400, 300));
    }
    // Whether the last layout still holds: marking any node dirty clears its ancestors'.
    bool layout_clean() { return UiInternal::layout_tree(ui).is_clean(layout_node(root)); }
    // Writes the focus directly instead of calling set_focus, so a test can choose any caret and
    // anchor, even offsets that suit no character.
    void focus_input(std::uint64_t caret, std::optional<std::uint64_t> anchor) {
        FocusState& focus = UiInternal::focus_state(ui);
        focus.focused = input;
        focus.caret = caret;
        focus.anchor = anchor;
    }
};

TEST(WidgetProperties, EveryCallMarksTheFrameEvenWhenItChangesNothing) {
    Tree t;
    // The calls either repeat the present value, as showing a visible label does, name a widget of
    // the wrong kind, as set_text on a button does, or set a size. The flags must rise in all
    // three situations.
    const std::function<void()> calls[] = {
        [&] { t.ui.set_text(t.button, "other"); },
        [&] { t.ui.set_input_text(t.label, "other"); },
        [&] { t.ui.set_tooltip(t.label, std::nullopt); },
        [&] { t.ui.set_error_text(t.label, std::nullopt); },
        [&] { t.ui.set_visible(t.label, true); },
        [&] { t.ui.change_slider_value(t.button, 1, false); },
        [&] { t.ui.set_slider_value(t.slider, 5); },
        [&] { t.ui.set_width(t.label, 10); },
        [&] { t.ui.set_height(t.label, 10); },
    };
    for (std::size_t i = 0; i < std::size(calls); ++i) {
        // Cleared before each call, or the flags left by the previous one would hide a setter that
        // sets none.
        t.ui.frame_flags() = FrameFlags{false, false, false, false};
        calls[i]();
        EXPECT_TRUE(t.ui.frame_flags().needs_frame) << i;
        EXPECT_TRUE(t.ui.frame_flags().needs_layout) << i;
    }
    // The calls on the wrong kind raised the flags but left both texts as they were built.
    EXPECT_EQ(t.ui.text(t.button), "button");
    EXPECT_EQ(t.ui.text(t.label), "label");
}

TEST(WidgetProperties, SetTextRelaysOutOnlyForANewText) {
    Tree t;
    t.lay_out();
    // The text is compared before the node is marked dirty, so setting the same one keeps the
    // layout.
    t.ui.set_text(t.label, "label");
    EXPECT_TRUE(t.layout_clean());
    t.ui.set_text(t.label, "longer label");
    EXPECT_FALSE(t.layout_clean());
    EXPECT_EQ(t.ui.text(t.label), "longer label");
    // The given kind, which the next rebuild compares with, keeps the built text.
    EXPECT_EQ(std::get<LabelContent>(t.ui.node(t.label).build.given_kind).text, "label");
}

TEST(WidgetProperties, SetInputTextMovesTheCaretsOntoCharacterBoundaries) {
    struct Case {
        std::uint64_t caret;
        std::optional<std::uint64_t> anchor;
        const char* text;
        std::uint64_t new_caret;
        std::optional<std::uint64_t> new_anchor;
    };
    // In the first row byte 2 lies just behind the accented letter, so the caret stays. In the
    // second that letter takes bytes 1 and 2, so the caret goes back to 1. In the third caret 4
    // and anchor 3 both stop at the length 2; the selection is then empty, yet the anchor stays
    // set.
    const Case cases[] = {
        {2, std::nullopt, "\xC3\xA9xy", 2, std::nullopt},  // a boundary in the new text
        {2, 0, "x\xC3\xA9", 1, 0},                         // inside the two-byte character
        {4, 3, "ab", 2, 2},                                // past the end
    };
    for (const Case& c : cases) {
        Tree t;
        t.focus_input(c.caret, c.anchor);
        t.ui.set_input_text(t.input, c.text);
        EXPECT_EQ(t.ui.text(t.input), c.text);
        EXPECT_EQ(UiInternal::focus_state(t.ui).caret, c.new_caret) << c.text;
        EXPECT_EQ(UiInternal::focus_state(t.ui).anchor, c.new_anchor) << c.text;
    }
}

TEST(WidgetProperties, SetInputTextGivesTheFieldANewTextOnlyWhenItDiffers) {
    Tree t;
    t.lay_out();
    // Kept by reference across the calls, so the checks below see the node's present field. The
    // revision is copied, because it is the value to compare with.
    const auto& field = std::get<TextInputContent>(t.ui.node(t.input).content).text;
    const std::uint64_t revision = field.revision();
    t.ui.set_input_text(t.input, "a\xC3\xA9z");
    EXPECT_EQ(field.revision(), revision);
    EXPECT_TRUE(t.layout_clean());
    EXPECT_FALSE(UiInternal::input_refs(t.ui).last_changed_field);

    t.ui.set_input_text(t.input, "new");
    EXPECT_GT(field.revision(), revision);
    // The replaced text starts with an empty log; the change shows in the revision instead.
    EXPECT_TRUE(field.log().empty());
    EXPECT_FALSE(t.layout_clean());  // no shaped text yet: laid out again
    EXPECT_EQ(UiInternal::input_refs(t.ui).last_changed_field, t.input);

    t.focus_input(1, std::nullopt);
    // A call on a label, which is no text input, must move neither the label's text nor the caret
    // of the focused field.
    t.ui.set_input_text(t.label, "x");
    EXPECT_EQ(t.ui.text(t.label), "label");
    EXPECT_EQ(UiInternal::focus_state(t.ui).caret, 1u);
}

// A page whose texts are shaped with the built-in fonts.
struct ShapedPage {
    Ui ui{Fonts::with_builtin_fonts()};
    WidgetId root = ui.set_root(testing::column(800, 600));

    void lay_out() { ASSERT_TRUE(ui.layout(800, 600)); }
    PaintList paint(WidgetId id) {
        PaintList list;
        ui.paint_widget(id, list);
        return list;
    }
};

// A shaped single-line field changes its text in place: the window keeps its layout, the
// next frame shapes nothing and paints the new text. A multi-line field is laid out anew.
TEST(WidgetProperties, ASetTextIsShapedInPlaceInAShapedSingleLineField) {
    struct Case {
        const char* name;
        bool multiline;
        bool password;
        // Whether the root's layout is still clean right after the text is set, before the second
        // layout.
        bool in_place;
        std::size_t painted;  // glyphs of "abcdef"
    };
    const Case cases[] = {
        {"single line", false, false, true, 6},
        {"password", false, true, true, 6},
        {"multi-line", true, false, false, 6},
    };
    for (const Case& c : cases) {
        ShapedPage page;
        Style style = testing::sized(300, 30);
        style.multiline = c.multiline;
        style.password = c.password;
        const WidgetId input = page.ui.add(page.root, TextInputContent{FieldText("ab")}, style);
        page.lay_out();
        // Read after the first layout, so the second one below accounts for the whole difference.
        const std::uint64_t full_passes = page.ui.counters().full_layouts;

        page.ui.set_input_text(input, "abcdef");
        const bool clean = UiInternal::layout_tree(page.ui).is_clean(page.ui.node(page.root).layout_node);
        EXPECT_EQ(clean, c.in_place) << c.name;
        page.lay_out();
        // The pass is counted in each case, even where the layout was still clean, so this counter
        // can't tell the cases apart. The number of texts shaped can: a field changed in place has
        // its glyphs before the frame begins.
        EXPECT_EQ(page.ui.counters().full_layouts, full_passes + 1) << c.name;
        if (c.in_place) {
            EXPECT_EQ(page.ui.counters().texts_shaped_last, 0u) << c.name;
        }
        // The glyphs may be spread over several runs, so they are summed. The password field
        // paints six as well, one for each character.
        std::size_t glyphs = 0;
        for (const auto& run : testing::commands_of<DrawCommand::Glyphs>(page.paint(input)))
            glyphs += run.glyphs.size();
        EXPECT_EQ(glyphs, c.painted) << c.name;
    }
}

// Hiding an unrelated label first shows that the focus is lost only when the hidden widget
// contains the focused one.
TEST(WidgetProperties, HidingTheFocusedWidgetsAncestorClearsTheFocus) {
    Tree t;
    const WidgetId box = t.ui.panel(t.root, Style{});
    const WidgetId inner = t.ui.add(box, TextInputContent{}, Style{});
    t.ui.set_focus(inner);
    t.ui.set_visible(t.label, false);
    EXPECT_EQ(t.ui.focused(), inner);
    t.ui.set_visible(box, false);
    EXPECT_EQ(t.ui.focused(), std::nullopt);
    EXPECT_TRUE(t.ui.node(box).hidden);
    EXPECT_EQ(t.layout(box).display, flex::Display::None);
}

TEST(WidgetProperties, ShowingRestoresTheDisplayOfTheStyle) {
    for (const auto display :
         {StyleLayout::Display::flex, StyleLayout::Display::grid, StyleLayout::Display::block}) {
        Tree t;
        Style style;
        style.layout.display = display;
        const WidgetId box = t.ui.panel(t.root, style);
        // A copy, since hiding and showing change the style that layout() refers to.
        const flex::Style built = t.layout(box);
        t.lay_out();
        t.ui.set_visible(box, false);
        t.ui.set_visible(box, true);
        // The whole flex style has to come back, not just the display value that hiding set to
        // None.
        EXPECT_EQ(t.layout(box), built) << static_cast<int>(display);
        EXPECT_FALSE(t.ui.node(box).hidden);
        // Hiding and showing end at the same style, yet the layout must run again.
        EXPECT_FALSE(t.layout_clean());
    }

    // A widget built hidden has never had a visible display. Showing it takes the one in its
    // style, which is flex by default.
    Tree t;
    Style hidden;
    hidden.hidden = true;
    const WidgetId box = t.ui.panel(t.root, hidden);
    EXPECT_EQ(t.layout(box).display, flex::Display::None);
    t.ui.set_visible(box, true);
    EXPECT_EQ(t.layout(box).display, flex::Display::Flex);
}

// The answer compares the clamped value with the old one. From 5, asking for 12 stores 10 and
// answers true; asking for 40 then clamps to 10 again and answers false. NaN is ignored and keeps
// the old value, and a widget that is no slider answers false.
TEST(WidgetProperties, SliderValuesAreClampedAndAnswerWhetherTheyChanged) {
    Tree t;
    const auto& slider = std::get<SliderContent>(t.ui.node(t.slider).content);
    EXPECT_TRUE(t.ui.change_slider_value(t.slider, 12, true));
    EXPECT_EQ(slider.value, 10);
    EXPECT_FALSE(t.ui.change_slider_value(t.slider, 10, true));
    EXPECT_FALSE(t.ui.change_slider_value(t.slider, 40, false));
    EXPECT_TRUE(t.ui.set_slider_value(t.slider, -3));
    EXPECT_EQ(slider.value, 0);
    EXPECT_FALSE(t.ui.change_slider_value(t.slider, std::nanf(""), false));
    EXPECT_EQ(slider.value, 0);
    EXPECT_FALSE(t.ui.change_slider_value(t.label, 3, false));

    // Bounds given in reverse still form the range 0 to 10, so 7 is accepted.
    const WidgetId reversed = t.ui.slider(t.root, 5, 10, 0, Style{});
    EXPECT_TRUE(t.ui.set_slider_value(reversed, 7));
    EXPECT_EQ(std::get<SliderContent>(t.ui.node(reversed).content).value, 7);
}

TEST(WidgetPropertiesDeathTest, NanSliderBoundsStop) {
    Tree t;
    // A NaN value is ignored, but a NaN bound leaves no range to clamp to, so the process stops
    // with a message. EXPECT_DEATH runs the call in a child process, so the tree here stays
    // usable.
    const WidgetId broken = t.ui.add(t.root, SliderContent{0, 0, std::nanf("")}, Style{});
    EXPECT_DEATH(t.ui.change_slider_value(broken, 1, false),
                 HasSubstr("min > max, or either was NaN. min = 0, max = nan"));
    // An id that names no widget stops the process too. The message prints the id's second number
    // first.
    EXPECT_DEATH(t.ui.set_text(WidgetId{7, 40}, "x"),
                 HasSubstr("WidgetId(40v7) is not a widget of this Ui"));
}

// The size is set as the minimum as well, so flex shrinking can't make the widget smaller than
// asked.
TEST(WidgetProperties, FixedSizesAreLengthsAndMinimums) {
    Tree t;
    t.ui.set_width(t.label, 80);
    t.ui.set_height(t.label, 40);
    EXPECT_EQ(t.layout(t.label).size.width, Length::px(80));
    EXPECT_EQ(t.layout(t.label).min_size.width, Length::px(80));
    EXPECT_EQ(t.layout(t.label).size.height, Length::px(40));
    EXPECT_EQ(t.layout(t.label).min_size.height, Length::px(40));
}

// Tooltip and error text are stored apart: clearing the first leaves the second in place.
TEST(WidgetProperties, TooltipsAndErrorTextsAreSetAndCleared) {
    Tree t;
    t.ui.set_tooltip(t.button, "tip");
    t.ui.set_error_text(t.button, "wrong");
    EXPECT_EQ(t.ui.node(t.button).tooltip, "tip");
    EXPECT_EQ(t.ui.node(t.button).error_text, "wrong");
    t.ui.set_tooltip(t.button, std::nullopt);
    EXPECT_EQ(t.ui.node(t.button).tooltip, std::nullopt);
    EXPECT_EQ(t.ui.node(t.button).error_text, "wrong");
}

TEST(WidgetProperties, TextIsEmptyForKindsWithoutOne) {
    Tree t;
    const WidgetKind kinds[] = {PanelContent{},  ImageContent{1, 2}, SliderContent{},
                                CustomContent{}, IconContent{},      SplitterContent{}};
    for (const WidgetKind& kind : kinds)
        EXPECT_EQ(t.ui.text(t.ui.add(t.root, kind, Style{})), "") << kind.index();
    EXPECT_EQ(t.ui.text(t.ui.add(t.root, CheckboxContent{"check", true}, Style{})), "check");
    EXPECT_EQ(t.ui.text(t.ui.add(t.root, RichTextContent{"rich", {}}, Style{})), "rich");
    EXPECT_EQ(t.ui.text(t.input), "a\xC3\xA9z");
}

// The search starts at the given widget and climbs through its parents. An explicit cursor ends it
// with that value. A control without one ends it with 254, the answer for no cursor, so the card's
// cursor doesn't reach through its button.
TEST(WidgetProperties, CursorAtTakesTheNearestExplicitCursorBeforeAControl) {
    Tree t;
    Style pointer;
    pointer.cursor = 3;
    const WidgetId card = t.ui.panel(t.root, pointer);
    const WidgetId text = t.ui.label(card, "x", Style{});
    const WidgetId button = t.ui.add(card, ButtonContent{"b"}, Style{});
    Style clickable;
    clickable.clickable = true;
    const WidgetId pressable = t.ui.panel(card, clickable);
    RichSpan link;
    link.link = "https://example.org";
    const WidgetId linked = t.ui.add(card, RichTextContent{"l", {link}}, Style{});
    Style off;
    off.disabled = true;
    const WidgetId disabled = t.ui.panel(card, off);

    EXPECT_EQ(t.ui.cursor_at(0, 0, text), 3);
    EXPECT_EQ(t.ui.cursor_at(0, 0, card), 3);
    // Not only buttons stop the search: a clickable panel, a rich text with a link and a disabled
    // panel do so as well.
    for (WidgetId ends : {button, pressable, linked, disabled})
        EXPECT_EQ(t.ui.cursor_at(0, 0, ends), 254) << ends;
    EXPECT_EQ(t.ui.cursor_at(0, 0, t.label), 254);
    EXPECT_EQ(t.ui.cursor_at(0, 0, std::nullopt), 254);
}

// A modal layer without a cursor of its own passes the question on to what lies under the point.
TEST(WidgetProperties, CursorAtOnAModalLayerLooksBeneathIt) {
    Tree t;
    Style modal;
    modal.modal = true;
    const WidgetId layer = t.ui.popup_at(0, 0, modal);
    EXPECT_EQ(t.ui.cursor_at(5, 5, layer), 254);  // the root has no rect yet
    // Tree runs no full layout pass, so the root's rectangle is entered by hand. It covers the
    // point 5, 5.
    UiInternal::layout_pass_state(t.ui).rects.entry(t.root) = Rect{0, 0, 400, 300};
    EXPECT_EQ(t.ui.cursor_at(5, 5, layer), 254);  // the root beneath shows none

    Style pointer;
    pointer.cursor = 2;
    const WidgetId inside = t.ui.panel(layer, pointer);
    // A widget inside the layer with an explicit cursor answers for itself, and nothing beneath is
    // asked.
    EXPECT_EQ(t.ui.cursor_at(5, 5, inside), 2);
    const WidgetId newer = t.ui.popup_at(0, 0, Style{});
    EXPECT_EQ(t.ui.cursor_at(5, 5, layer), 254);  // no longer the top layer
    t.ui.set_visible(newer, false);
    UiInternal::layers(t.ui).tooltip = layer;  // the layout pass's own layers are passed over
    EXPECT_EQ(t.ui.cursor_at(5, 5, layer), 254);
}

}  // namespace
}  // namespace vorla
