// Focus and Tab order: wrapping, the modal scope and the move into it at the next layout,
// popovers after their anchors, rich-text links, the selecting and restoring moves, what
// cannot take focus, the slider step and a composition left behind.

#include <gtest/gtest.h>

#include <limits>

#include "vorla-ui/tests/paint_fixture.hpp"
#include "vorla-ui/tests/typing_fixture.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/caret_state.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/input_refs.hpp"
#include "vorla-ui/ui/ui_internal.hpp"

namespace vorla {
namespace {

using testing::caret_at;
using testing::CaretWindow;
using testing::InputWindow;
using testing::multiline;
using testing::placed;

constexpr Modifiers shift{.shift = true};

// Three buttons laid out side by side, added to the root as a, b, c, which is also the Tab order
// the tests expect. `focused` turns "no focus" into `WidgetId::none()`, so a missing focus
// compares as a plain id instead of needing an optional.
struct Row : InputWindow {
    WidgetId a, b, c;
    Row() {
        a = button(root, placed(0, 0, 50, 20));
        b = button(root, placed(60, 0, 50, 20));
        c = button(root, placed(120, 0, 50, 20));
        lay_out();
    }
    bool tab(bool back = false) { return key(Key::named(NamedKey::tab), back ? shift : Modifiers{}); }
    WidgetId focused() { return ui.focused().value_or(WidgetId::none()); }
};

TEST(TabOrder, WrapsBothWays) {
    Row w;
    w.tab();
    EXPECT_EQ(w.focused(), w.a);
    // Clearing the focus makes the next Shift+Tab start from nothing, which enters at the last
    // button, just as a plain Tab entered at the first.
    w.ui.set_focus(std::nullopt);
    w.tab(true);
    EXPECT_EQ(w.focused(), w.c);
    w.tab();
    EXPECT_EQ(w.focused(), w.a);
    w.tab(true);
    EXPECT_EQ(w.focused(), w.c);
    EXPECT_TRUE(UiInternal::focus_state(w.ui).focus_visible);
}

// The ring depends on how the focus came, not just on which widget holds it: `focus_visible` turns
// on with Tab and off with a pointer press, and `set_focus` alone does not turn it on.
TEST(TabOrder, TheFocusRingShowsAfterTabUntilAPointerPress) {
    Row w;
    const Rgba ring = w.ui.theme().palette.focus_outline;
    // Counts painted rings. It lays out and paints anew on each call, so it sees the current
    // state, and it skips boxes that carry the ring colour with a zero border width.
    const auto rings = [&] {
        w.lay_out();
        const auto boxes = testing::commands_of<DrawCommand::Box>(w.ui.paint_frame());
        return std::count_if(boxes.begin(), boxes.end(),
                             [&](const DrawCommand::Box& b) { return b.border_color == ring && b.border_width > 0; });
    };
    w.ui.set_focus(w.a);
    EXPECT_EQ(rings(), 0) << "focus given by the program shows no ring";
    w.tab();
    EXPECT_EQ(rings(), 1);
    // The point lies outside all three buttons, which end at x 170 and y 20, so the press changes
    // the focus mode without itself focusing one of them.
    w.click(400, 400);
    w.ui.set_focus(w.b);
    EXPECT_EQ(rings(), 0);
}

TEST(TabOrder, StaysInsideAModalDialogThatTakesTheFocusAtTheNextLayout) {
    Row w;
    w.ui.set_focus(w.a);
    Style modal = placed(200, 200, 200, 200);
    modal.modal = true;
    const WidgetId dialog = w.ui.popup_at(200, 200, modal);
    const WidgetId ok = w.button(dialog, placed(0, 0, 50, 20));
    const WidgetId cancel = w.button(dialog, placed(60, 0, 50, 20));
    // Drains the queue, so the event from `set_focus(a)` is gone and the check below sees only
    // what the layout queued.
    w.events();
    w.lay_out();
    EXPECT_EQ(w.focused(), ok);
    // The move is told as one step from a to ok, with no stop at "no focus" between them.
    EXPECT_EQ(w.events_of<UiEvent::FocusChanged>(), (std::vector<UiEvent::FocusChanged>{{w.a, ok}}));
    w.tab();
    EXPECT_EQ(w.focused(), cancel);
    // From the dialog's last button Tab wraps to its first; the row's buttons outside the modal
    // are skipped.
    w.tab();
    EXPECT_EQ(w.focused(), ok);
}

TEST(Focus, RemovingTheFocusedWidgetTellsTheAppItsFocusWent) {
    Row w;
    w.tab();  // onto a, queuing FocusChanged (none, a)
    w.ui.remove(w.a);
    EXPECT_EQ(w.focused(), WidgetId::none());
    EXPECT_EQ(w.events_of<UiEvent::FocusChanged>(),
              (std::vector<UiEvent::FocusChanged>{{w.a, WidgetId::none()}}))
        << "the move onto the removed widget is withdrawn, its loss is told";
    // The check above emptied the queue, so an event found now could come only from removing b.
    w.ui.remove(w.b);
    EXPECT_TRUE(w.events_of<UiEvent::FocusChanged>().empty()) << "b had no focus to lose";
}

TEST(TabOrder, APopoverFollowsItsAnchorsSubtree) {
    Row w;
    const WidgetId popover = w.ui.popup_at(0, 30, placed(0, 30, 100, 50));
    const WidgetId inside = w.button(popover, placed(0, 0, 50, 20));
    w.ui.set_popover_anchor(popover, w.a);
    // The popup was made after all three buttons, yet its button is visited straight after its
    // anchor a and before b.
    EXPECT_EQ(w.ui.tab_order(), (std::vector<WidgetId>{w.a, inside, w.b, w.c}));
    // A hidden anchor hides its popover from the order.
    w.ui.set_visible(w.a, false);
    EXPECT_EQ(w.ui.tab_order(), (std::vector<WidgetId>{w.b, w.c}));
}

TEST(TabOrder, ARichTextTakesATabPerLink) {
    Row w;
    RichTextContent rich{"one two six", {}};
    // The link spans cover 0 to 3, 4 to 7 and 8 to 11, with exclusive ends, so the spaces at 3 and
    // 7 belong to no link.
    for (std::uint64_t at : {0, 4, 8}) {
        RichSpan span;
        span.start = at;
        span.end = at + 3;
        span.link = "link" + std::to_string(at);
        rich.spans.push_back(span);
    }
    const WidgetId links = w.add(w.root, rich, placed(200, 0, 100, 20));
    w.lay_out();
    w.ui.set_focus(w.c);
    w.tab();
    EXPECT_EQ(w.focused(), links);
    // Tab from c enters at link 0, and two more Tabs reach link 2 while the widget keeps the
    // focus. Only a Tab past the last link leaves it and wraps to a.
    EXPECT_EQ(UiInternal::focus_state(w.ui).focused_link, 0u);
    w.tab();
    w.tab();
    EXPECT_EQ(UiInternal::focus_state(w.ui).focused_link, 2u);
    w.tab();
    EXPECT_EQ(w.focused(), w.a);
    // Going backward enters the text at its last link, so Shift+Tab retraces the forward order.
    w.tab(true);
    EXPECT_EQ(w.focused(), links);
    EXPECT_EQ(UiInternal::focus_state(w.ui).focused_link, 2u);
}

TEST(Focus, MovesIntoTextInputsSelectOrRestore) {
    InputWindow w;
    const WidgetId line = w.add(w.root, TextInputContent{FieldText("hello")}, placed(0, 0, 100, 20));
    const WidgetId area = w.add(w.root, TextInputContent{FieldText("a\nb")}, placed(0, 30, 100, 40, multiline()));
    w.lay_out();
    // `focus` selects the whole single-line text: anchor 0 and caret 5 for the five bytes of
    // "hello".
    EXPECT_TRUE(w.ui.focus(line));
    EXPECT_EQ(UiInternal::focus_state(w.ui).anchor, 0u);
    EXPECT_EQ(UiInternal::focus_state(w.ui).caret, 5u);

    // The area has no earlier caret to return to, so the caret goes to the text's end, 3 for
    // "a\nb".
    w.ui.focus_text(area);
    EXPECT_EQ(UiInternal::focus_state(w.ui).caret, 3u);
    w.ui.set_carets(area, std::vector<CaretEntry>{{caret_at(1), true}, {caret_at(3), false}});
    // Leaving and coming back through `focus_text` restores just the main caret at 1; the second
    // caret at 3 and any selection are dropped.
    w.ui.focus_text(line);
    w.ui.focus_text(area);
    EXPECT_EQ(UiInternal::focus_state(w.ui).caret, 1u);
    EXPECT_EQ(UiInternal::focus_state(w.ui).anchor, std::nullopt);
    EXPECT_TRUE(w.ui.carets().empty());

    // Restoring brings back every caret, carried through an edit made meanwhile.
    w.ui.set_carets(area, std::vector<CaretEntry>{{caret_at(1), true}, {caret_at(3), false}});
    w.ui.focus_text(line);
    // Two bytes go in at the start while the area is unfocused, so the remembered carets must
    // shift from 1 and 3 to 3 and 5.
    std::get<TextInputContent>(w.ui.node(area).content).text.replace(0, 0, "xy");
    w.ui.focus_restoring_carets(area);
    EXPECT_EQ(UiInternal::focus_state(w.ui).caret, 3u);
    // `carets()` holds the extra carets only; the main one is read from the focus state.
    ASSERT_EQ(w.ui.carets().size(), 1u);
    EXPECT_EQ(w.ui.carets()[0].head, 5u);
}

TEST(Focus, WidgetsThatCannotTakeFocusAnswerFalse) {
    InputWindow w;
    Style disabled_panel = placed(0, 0, 300, 100);
    disabled_panel.disabled = true;
    const WidgetId off = w.panel(w.root, disabled_panel);
    const WidgetId hidden = w.button(w.root, placed(0, 120, 50, 20));
    Style enabled = placed(0, 0, 50, 20);
    // The button's own style is enabled; it refuses the focus because an ancestor is disabled.
    const WidgetId inside = w.button(off, enabled);
    w.ui.set_visible(hidden, false);
    EXPECT_FALSE(w.ui.focus(hidden));
    EXPECT_FALSE(w.ui.focus(inside));  // disabled with its panel
    EXPECT_EQ(w.ui.focused(), std::nullopt);
    EXPECT_FALSE(w.ui.is_focusable(off));
}

TEST(Focus, SliderStepsClampToItsRange) {
    InputWindow w;
    const WidgetId slider = w.ui.slider(w.root, 0.0f, 0.0f, 10.0f, placed(0, 0, 100, 20));
    w.lay_out();
    w.events();
    auto value = [&] { return std::get<SliderContent>(w.ui.node(slider).content).value; };
    // The step is a fraction of the range, not a value: 0.01 of the span from 0 to 10 moves the
    // slider by 0.1.
    w.ui.step_slider(slider, 0.01f);
    EXPECT_FLOAT_EQ(value(), 0.1f);
    w.ui.step_slider(slider, std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(value(), 10.0f);
    EXPECT_EQ(w.events_of<UiEvent::SliderChanged>().size(), 2u);
    // The slider already stands at 10, so clamping leaves the value as it was and no event is
    // queued.
    w.ui.step_slider(slider, std::numeric_limits<float>::infinity());
    EXPECT_TRUE(w.events_of<UiEvent::SliderChanged>().empty());
}

TEST(Focus, LeavingAComposingInputWipesTheComposition) {
    CaretWindow w("abc", multiline());
    const WidgetId other = w.button(w.root, placed(300, 0, 50, 20));
    // An unfinished preedit makes the composition active. Moving the focus to a button must end it
    // and clear its text, or the leftover state would outlive the input it belongs to.
    w.send(InputEvent::Ime{InputEvent::Ime::Preedit{"ka", std::nullopt}});
    ASSERT_TRUE(UiInternal::input_refs(w.ui).composition.active);
    w.ui.set_focus(other);
    EXPECT_FALSE(UiInternal::input_refs(w.ui).composition.active);
    EXPECT_TRUE(UiInternal::input_refs(w.ui).composition.text.empty());
    EXPECT_FALSE(w.ui.edited_text_is_password());
}

}  // namespace
}  // namespace vorla
