// Visual caret work on a text input laid out with the built-in fonts: steps, their logical
// fall-backs, the visual order of two offsets, and Shift selections by arrow keys.

#include <gtest/gtest.h>

#include "vorla-ui/field_text.hpp"
#include "vorla-ui/fonts.hpp"
#include "vorla-ui/tests/fixed_styles.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/key_action.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {
namespace {

struct ShapedInput {
    Fonts fonts = Fonts::with_builtin_fonts();
    Ui ui{fonts};
    WidgetId input;

    explicit ShapedInput(std::string_view text, Style style = {}) {
        Style column = testing::column(800, 600);
        column.layout.align_items = StyleLayout::Align::start;
        const WidgetId root = ui.set_root(column);
        FieldText field = style.password ? FieldText(FieldText::plain_from(text)) : FieldText(text);
        input = ui.add(root, TextInputContent{std::move(field)}, style);
        ui.set_focus(input);
    }
    void lay_out() { ASSERT_TRUE(ui.layout(800, 600)); }
    FieldText& field() { return std::get<TextInputContent>(ui.node(input).content).text; }
};

Style multi() {
    Style style;
    style.multiline = true;
    return style;
}

TEST(VisualStep, FollowsTheLayoutOnlyWhileItDescribesTheText) {
    ShapedInput w("abcd");
    EXPECT_EQ(w.ui.visual_step(w.input, 2, true), 2u);  // no layout yet
    w.lay_out();
    EXPECT_TRUE(w.ui.bidi_layout_current(w.input));
    EXPECT_EQ(w.ui.visual_step(w.input, 2, true), 3u);
    EXPECT_EQ(w.ui.visual_step(w.input, 2, false), 1u);
    EXPECT_EQ(w.ui.visual_step(w.input, 4, true), 4u);
    EXPECT_EQ(w.ui.visual_step(w.input, 99, false), 3u);

    // A changed text not laid out again: grapheme steps.
    w.field().replace(0, 0, "e\u0301");
    EXPECT_FALSE(w.ui.bidi_layout_current(w.input));
    EXPECT_EQ(w.ui.visual_step(w.input, 0, true), 3u);
}

TEST(VisualStep, TextWithACarriageReturnStepsByGraphemes) {
    ShapedInput w("ab\rcd", multi());
    w.lay_out();
    EXPECT_FALSE(w.ui.bidi_layout_current(w.input));
    EXPECT_EQ(w.ui.visual_step(w.input, 2, true), 3u);
}

TEST(VisualStep, MixedDirectionsAndLinesOfAMultiLineInput) {
    // Latin then Hebrew: Right from the boundary moves right on screen, to the Hebrew word's
    // far (logical) end, not to the next byte.
    ShapedInput w("abc\u05E9\u05DC\u05D5\u05DD\nxy", multi());
    w.lay_out();
    ASSERT_TRUE(w.ui.bidi_layout_current(w.input));
    const std::uint64_t hebrew_end = 3 + 8;
    EXPECT_EQ(w.ui.visual_step(w.input, 3, true), hebrew_end - 2);
    EXPECT_EQ(w.ui.visual_step(w.input, 3, false), 2u);
    // Left at the start of the second line goes back to the first line's logical end.
    EXPECT_EQ(w.ui.visual_step(w.input, hebrew_end + 1, false), hebrew_end);
}

TEST(VisualOrder, ByPositionOnARowElseByTheParagraphDirection) {
    ShapedInput ltr("abc\nde", multi());
    ltr.lay_out();
    EXPECT_EQ(ltr.ui.visual_order(ltr.input, 3, 1), (std::pair<std::uint64_t, std::uint64_t>{1, 3}));
    EXPECT_EQ(ltr.ui.visual_order(ltr.input, 1, 5), (std::pair<std::uint64_t, std::uint64_t>{1, 5}));

    ShapedInput rtl("\u05E9\u05DC\u05D5\u05DD\n\u05D0\u05D1", multi());
    rtl.lay_out();
    EXPECT_EQ(rtl.ui.visual_order(rtl.input, 2, 11), (std::pair<std::uint64_t, std::uint64_t>{11, 2}));
    // On one right-to-left row the later offset stands further left.
    EXPECT_EQ(rtl.ui.visual_order(rtl.input, 2, 6), (std::pair<std::uint64_t, std::uint64_t>{6, 2}));
}

TEST(VisualStep, ShiftRightSelectsAndLeftCollapsesToTheLeftEnd) {
    ShapedInput w("abcdefg");
    w.lay_out();
    w.ui.set_selection(w.input, 2, 2);
    const Modifiers shift{true, false, false, false};
    for (int i = 0; i < 3; ++i) w.ui.handle_key(action_value(KeyAction::Right), shift);
    EXPECT_EQ(UiInternal::focus_state(w.ui).anchor, 2u);
    EXPECT_EQ(UiInternal::focus_state(w.ui).caret, 5u);
    w.ui.handle_key(action_value(KeyAction::Left), {});
    EXPECT_EQ(UiInternal::focus_state(w.ui).anchor, std::nullopt);
    EXPECT_EQ(UiInternal::focus_state(w.ui).caret, 2u);
}

TEST(VisualStep, AMaskedPasswordStepsByItsClusters) {
    Style style;
    style.password = true;
    ShapedInput w("e\u0301x", style);
    w.lay_out();
    ASSERT_TRUE(w.ui.bidi_layout_current(w.input));
    EXPECT_EQ(w.ui.visual_step(w.input, 0, true), 3u);
    EXPECT_EQ(w.ui.visual_step(w.input, 4, false), 3u);
}

}  // namespace
}  // namespace vorla
