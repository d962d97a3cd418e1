// Keyboard handling of the editing actions: binding lookup reaching the shortcuts, keys on
// focused controls, the clipboard actions, Esc, select next match and the claims.

#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <vector>

#include "vorla-ui/tests/test_values.hpp"
#include "vorla-ui/tests/typing_fixture.hpp"
#include "vorla-ui/ui/caret_state.hpp"
#include "vorla-ui/ui/key_action.hpp"
#include "vorla-ui/ui/layers.hpp"
#include "vorla-ui/ui/shortcuts.hpp"
#include "vorla-ui/ui/ui_internal.hpp"

namespace vorla {
namespace {

using testing::caret_at;
using testing::CaretWindow;
using testing::InputWindow;
using testing::multiline;
using testing::placed;
using testing::script_clipboard;
using testing::selection;
using testing::typed;

using testing::ctrl;
constexpr Modifiers ctrl_shift{.shift = true, .control = true};
// The tests use these numeric action values where a style claims keys in reported_keys or
// keys_when_empty, where a test calls handle_key directly, and in the KeyAction events they expect
// back.
constexpr std::uint8_t left = action_value(KeyAction::Left), enter = action_value(KeyAction::Enter),
                       up = action_value(KeyAction::Up),
                       copy = action_value(KeyAction::Copy), cut = action_value(KeyAction::Cut),
                       paste = action_value(KeyAction::Paste), undo = action_value(KeyAction::Undo);

Key ch(char32_t c) { return Key::character(c); }
Key named(NamedKey key) { return Key::named(key); }

// The first press must find the shortcut bound to both modifiers and leave the caret at 1. The
// second, without Shift, must not match that binding and selects 0 to 3 instead. In both cases the
// key call returns false, which in these tests means the key was used up; true means it is left to
// the app.
TEST(KeyHandling, CtrlShiftAReachesTheShortcuts) {
    CaretWindow w("abc", multiline());
    w.ui.shortcuts().bind(7, Shortcut{{ch(U'a'), ctrl_shift}, {}});
    // The caret starts at 1, away from both ends, so a wrongly triggered select all would show as
    // a head of 3 in the check below.
    w.ui.set_carets(w.input, std::vector<CaretEntry>{{caret_at(1), true}});
    EXPECT_FALSE(w.key(ch(U'a'), ctrl_shift));
    EXPECT_EQ(w.events_of<UiEvent::Shortcut>(), (std::vector<UiEvent::Shortcut>{{7}}));
    EXPECT_EQ(w.main().second, 1u);
    // Ctrl+a itself selects all.
    EXPECT_FALSE(w.key(ch(U'a'), ctrl));
    EXPECT_EQ(w.main(), std::pair(std::optional<std::uint64_t>(0), std::uint64_t{3}));
}

TEST(KeyHandling, FocusedControlsTakeTheirKeys) {
    InputWindow w;
    const WidgetId button = w.button(w.root, placed(0, 0, 50, 20));
    const WidgetId box = w.add(w.root, CheckboxContent{"box", false}, placed(0, 30, 50, 20));
    const WidgetId slider = w.ui.slider(w.root, 5.0f, 0.0f, 10.0f, placed(0, 60, 100, 20));
    w.lay_out();
    // Reading the events here empties the queue, so the lists compared below hold just what the
    // key presses cause.
    w.events();

    w.ui.set_focus(button);
    EXPECT_FALSE(w.key(named(NamedKey::enter)));
    EXPECT_FALSE(w.key(named(NamedKey::space)));
    EXPECT_EQ(w.events_of<UiEvent::Click>(),
              (std::vector<UiEvent::Click>{{0, 1, button, {}}, {0, 1, button, {}}}));

    // The box starts unchecked, so Space reports true and Enter then reports false. The order of
    // the two presses decides the expected list.
    w.ui.set_focus(box);
    EXPECT_FALSE(w.key(named(NamedKey::space)));
    EXPECT_FALSE(w.key(named(NamedKey::enter)));
    EXPECT_EQ(w.events_of<UiEvent::Toggled>(), (std::vector<UiEvent::Toggled>{{true, box}, {false, box}}));

    // A right-to-left locale turns Left into a raise of a focused slider.
    w.ui.set_right_to_left(true);
    // The range 0 to 10 gives a key step of 0.1, so a raise takes 5.0 to 5.1. Without the
    // mirroring, Left would lower the value.
    w.ui.set_focus(slider);
    EXPECT_FALSE(w.key(named(NamedKey::left)));
    EXPECT_FLOAT_EQ(std::get<SliderContent>(w.ui.node(slider).content).value, 5.1f);
}

// A slider's key steps land on the grid of their step, so that a stored value is the decimal
// the user stepped to: three steps up from 0.45 are 0.48, not the float sum 0.47999996.
TEST(KeyHandling, SliderKeysStepOnTheGridOfTheirStep) {
    // One slider, the keys pressed on it in order, and the value expected at the end, both as a
    // float and as its shortest decimal text.
    struct Case {
        float min, max, start;
        std::vector<NamedKey> keys;
        float value;
        const char* shortest;
    };
    const NamedKey right = NamedKey::right, left_key = NamedKey::left;
    // The step is a hundredth of the range: 0.01 for 0 to 1, 0.02 for -1 to 1, 0.005 for 0.5 to 1
    // and 0.1 for 0 to 10. From 0.15 on the 0.02 grid, two steps left go to 0.14 and then 0.12.
    // From 0.98, three steps right reach 0.99 and 1.0 and then stay at the maximum. From
    // 0.47999996, one step right must give 0.49; merely snapping to the next grid point would give
    // 0.48.
    const Case cases[] = {
        {0.0f, 1.0f, 0.45f, {right, right, right}, 0.48f, "0.48"},
        {0.0f, 1.0f, 0.45f, {right, right, right, right}, 0.49f, "0.49"},
        {0.0f, 1.0f, 0.45f, {left_key, left_key, left_key}, 0.42f, "0.42"},
        {0.0f, 1.0f, 0.45f, {NamedKey::page_up}, 0.5f, "0.5"},
        {0.0f, 1.0f, 0.98f, {right, right, right}, 1.0f, "1"},
        // Off the grid of 0.02 steps: to the next grid point either way.
        {-1.0f, 1.0f, 0.15f, {right}, 0.16f, "0.16"},
        {-1.0f, 1.0f, 0.15f, {left_key, left_key}, 0.12f, "0.12"},
        {0.5f, 1.0f, 1.0f, {left_key, left_key, left_key}, 0.985f, "0.985"},
        {0.0f, 10.0f, 0.0f, {right, right, right, right, right, right, right}, 0.7f, "0.7"},
        // A value stored with the old noise steps from the decimal it stands for.
        {0.0f, 1.0f, 0.47999996f, {right}, 0.49f, "0.49"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.min << ".." << c.max << " from " << c.start << ", "
                                        << c.keys.size() << " keys");
        // A new window per case keeps values and events of one case out of the next.
        InputWindow w;
        const WidgetId slider = w.ui.slider(w.root, c.start, c.min, c.max, placed(0, 0, 100, 20));
        w.lay_out();
        w.ui.set_focus(slider);
        w.events();
        for (const NamedKey key : c.keys) EXPECT_FALSE(w.key(named(key)));
        const float value = std::get<SliderContent>(w.ui.node(slider).content).value;
        // The comparison is exact on purpose: EXPECT_FLOAT_EQ accepts a few units in the last
        // place and would let 0.47999996 pass for 0.48.
        EXPECT_EQ(value, c.value);
        char digits[32];
        // to_chars without a precision writes the shortest text that reads back as the same float,
        // so any leftover noise shows up as extra digits. It writes no terminating zero, hence the
        // string is built from the start and end pointers.
        EXPECT_EQ(std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr), c.shortest);
        const std::vector<UiEvent::SliderChanged> changes = w.events_of<UiEvent::SliderChanged>();
        // This must be an ASSERT, because back() on an empty vector is undefined.
        ASSERT_FALSE(changes.empty());
        EXPECT_EQ(changes.back().value, c.value);
    }
}

// In contrast to the focused slider, the input's claim on Left must receive Left itself and not
// its mirror image, even though the locale runs right to left.
TEST(KeyHandling, LeftStaysLeftInAnEditedInputOfARightToLeftLocale) {
    Style style = multiline();
    style.reported_keys = {left};
    CaretWindow w("abc", style);
    w.ui.set_right_to_left(true);
    w.events();
    EXPECT_FALSE(w.key(named(NamedKey::left)));
    EXPECT_EQ(w.events_of<UiEvent::KeyAction>(), (std::vector<UiEvent::KeyAction>{{left, w.input, {}}}));
}

TEST(KeyHandling, CopyCutAndPasteGoThroughTheClipboard) {
    CaretWindow w("hello", multiline());
    testing::ScriptedClipboard& clipboard = script_clipboard(w.ui);
    w.ui.set_carets(w.input, std::vector<CaretEntry>{{selection(0, 2), true}});
    // handle_key takes the action value directly, so this test does not depend on which keys are
    // bound to the actions.
    EXPECT_FALSE(w.ui.handle_key(copy, ctrl));
    EXPECT_EQ(clipboard.written, (std::vector<std::string>{"he"}));

    // While write_error is set, the clipboard refuses writes. Cut may then remove nothing, or the
    // user would lose the text: it stays "hello" and an event carries the message. In these events
    // a failed write is marked 1 and a failed read 0.
    clipboard.write_error = ClipboardError::other("the clipboard is busy");
    EXPECT_FALSE(w.ui.handle_key(cut, ctrl));
    EXPECT_EQ(w.text(), "hello");
    EXPECT_EQ(w.events_of<UiEvent::ClipboardError>(),
              (std::vector<UiEvent::ClipboardError>{{1, "the clipboard is busy"}}));
    clipboard.write_error.reset();
    EXPECT_FALSE(w.ui.handle_key(cut, ctrl));
    EXPECT_EQ(w.text(), "llo");
    // Without a selection, Cut goes on to the claims and then to the app.
    EXPECT_TRUE(w.ui.handle_key(cut, ctrl));

    // An empty clipboard is nothing to paste; a failed read is reported.
    EXPECT_FALSE(w.ui.handle_key(paste, ctrl));
    // The queued reads are taken in order: the first paste below meets the error and changes
    // nothing, the second inserts "a\nb" at the caret, which the cut left at 0. The error list
    // further down has one entry, so the earlier paste from the empty clipboard reported nothing.
    clipboard.reads.push_back(std::unexpected(ClipboardError(ClipboardUnsupported{"text"})));
    clipboard.reads.push_back(std::string("a\nb"));
    EXPECT_FALSE(w.ui.handle_key(paste, ctrl));
    EXPECT_FALSE(w.ui.handle_key(paste, ctrl));
    EXPECT_EQ(w.text(), "a\nbllo");
    EXPECT_EQ(w.events_of<UiEvent::ClipboardError>(),
              (std::vector<UiEvent::ClipboardError>{{0, "this clipboard holds no text"}}));
    // One undo takes back the whole paste, line break included, and stops at "llo" without also
    // undoing the cut.
    EXPECT_TRUE(w.ui.undo_or_redo(true));
    EXPECT_EQ(w.text(), "llo");
}

TEST(KeyHandling, APasswordFieldCopiesNothing) {
    CaretWindow w("hunter2", testing::password());
    testing::ScriptedClipboard& clipboard = script_clipboard(w.ui);
    // The whole text is selected, so the empty clipboard cannot be put down to a missing
    // selection. Both keys still return false: they are used up here and do not reach the app.
    w.ui.set_carets(w.input, std::vector<CaretEntry>{{selection(0, 7), true}});
    EXPECT_FALSE(w.key(ch(U'c'), ctrl));
    EXPECT_FALSE(w.key(ch(U'x'), ctrl));
    EXPECT_TRUE(clipboard.written.empty());
    EXPECT_EQ(w.text(), "hunter2");
}

TEST(KeyHandling, EscapeDropsCaretsThenTheSelectionThenThePopup) {
    CaretWindow w("one two three", multiline());
    const WidgetId popup = w.ui.popup_at(0, 0, placed(0, 0, 10, 10));
    const WidgetId tip = w.ui.popup_at(0, 0, placed(0, 0, 10, 10));
    // The tooltip was opened after the popup, yet Esc must pass over it and name the popup in its
    // event.
    UiInternal::layers(w.ui).tooltip = tip;
    // The main selection covers 0 to 3, and two extra carets stand at 5 and 9. The list from
    // carets() holds the extra ones, as it is empty after the first Esc while the main selection
    // is still there.
    w.ui.set_carets(w.input, std::vector<CaretEntry>{
                                 {selection(0, 3), true}, {caret_at(5), false}, {caret_at(9), false}});
    w.events();
    EXPECT_FALSE(w.key(named(NamedKey::escape)));
    EXPECT_TRUE(w.ui.carets().empty());
    EXPECT_EQ(w.main(), std::pair(std::optional<std::uint64_t>(0), std::uint64_t{3}));
    // The second Esc drops the anchor and leaves the caret at the head of the old selection, 3.
    EXPECT_FALSE(w.key(named(NamedKey::escape)));
    EXPECT_EQ(w.main(), std::pair(std::optional<std::uint64_t>(), std::uint64_t{3}));
    EXPECT_FALSE(w.key(named(NamedKey::escape)));
    EXPECT_EQ(w.events_of<UiEvent::DismissPopup>(), (std::vector<UiEvent::DismissPopup>{{popup}}));
    w.ui.remove(popup);
    // Only the tooltip is left now, and it does not hold the key back, so Esc goes to the app.
    EXPECT_TRUE(w.key(named(NamedKey::escape)));
}

TEST(KeyHandling, SelectNextMatchTakesWholeWordsAndWraps) {
    CaretWindow w("ab xab ab ab", multiline());
    // Offset 11 lies inside the last word, which spans 10 to 12. With nothing selected, the first
    // press selects that word, and later presses look for further copies of it. The "ab" at 4 to 6
    // is the tail of "xab" and must not be taken.
    w.ui.set_carets(w.input, std::vector<CaretEntry>{{caret_at(11), true}});
    auto ranges = [&] { return w.ui.selection_ranges(); };
    EXPECT_FALSE(w.key(ch(U'd'), ctrl));
    EXPECT_EQ(ranges(), (std::vector<SelectionPair>{{10, 12}}));
    EXPECT_FALSE(w.key(ch(U'd'), ctrl));  // wraps past "xab" to the start
    EXPECT_EQ(ranges(), (std::vector<SelectionPair>{{0, 2}, {10, 12}}));
    EXPECT_FALSE(w.key(ch(U'd'), ctrl));
    // The new match at 7 to 9 appears between the older two because the ranges come back in text
    // order, not in the order they were selected.
    EXPECT_EQ(ranges(), (std::vector<SelectionPair>{{0, 2}, {7, 9}, {10, 12}}));
    EXPECT_FALSE(w.key(ch(U'd'), ctrl));  // every whole word is taken: nothing more
    EXPECT_EQ(ranges().size(), 3u);
}

TEST(KeyHandling, ClaimsGoToTheTopLayerTheFocusAndItsAncestors) {
    InputWindow w;
    Style claiming = placed(0, 0, 200, 200);
    claiming.reported_keys = {up};  // a single-line input leaves Up
    const WidgetId list = w.panel(w.root, claiming);
    Style claims_when_empty = placed(0, 0, 100, 20);
    // This claim holds only while the field has no text, so the same Ctrl+z can be a claimed key
    // or an undo depending on the content.
    claims_when_empty.keys_when_empty = {{undo, true}};
    const WidgetId field = w.add(list, TextInputContent{FieldText("")}, claims_when_empty);
    w.lay_out();
    w.ui.set_focus(field);
    w.events();

    // The field neither uses nor claims Up, so the key climbs to its parent, the list, and the
    // event names the list.
    EXPECT_FALSE(w.key(named(NamedKey::up)));
    EXPECT_FALSE(w.key(ch(U'z'), ctrl));
    EXPECT_EQ(w.events_of<UiEvent::KeyAction>(),
              (std::vector<UiEvent::KeyAction>{{up, list, {}}, {undo, field, ctrl}}));

    // Once the field holds text, Ctrl+z undoes; with nothing to undo it goes to the app.
    typed(w, "q");
    EXPECT_FALSE(w.key(ch(U'z'), ctrl));
    EXPECT_EQ(w.ui.text(field), "");
    EXPECT_FALSE(w.key(ch(U'z'), ctrl));  // empty again: claimed
    typed(w, "q");
    // The text is changed directly in the node, so the undo history still describes "q" while the
    // field holds "r". The undo cannot apply, and the claim for an empty field does not hold
    // either.
    std::get<TextInputContent>(w.ui.node(field).content).text.replace(0, 1, "r");
    EXPECT_TRUE(w.key(ch(U'z'), ctrl));  // the history no longer fits: to the app

    Style layer = placed(0, 0, 10, 10);
    layer.reported_keys = {enter};
    // The popup is not given the focus by the test, yet its claim on Enter is answered because it
    // is the top layer.
    const WidgetId popup = w.ui.popup_at(0, 0, layer);
    w.events();
    EXPECT_FALSE(w.key(named(NamedKey::enter)));
    EXPECT_EQ(w.events_of<UiEvent::KeyAction>(), (std::vector<UiEvent::KeyAction>{{enter, popup, {}}}));
}

}  // namespace
}  // namespace vorla
