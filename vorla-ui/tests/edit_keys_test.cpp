// The edit keys in a focused text input: deletions, Home and the text-end moves, Enter and
// Tab with indentation, several carets, and the moves that need the laid-out text.

#include <gtest/gtest.h>

#include <variant>

#include "vorla-ui/tests/typing_fixture.hpp"
#include "vorla-ui/ui/caret_state.hpp"
#include "vorla-ui/ui/edit_state.hpp"
#include "vorla-ui/ui/key_action.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/ui_internal.hpp"

namespace vorla {
namespace {

using testing::caret_at;
using testing::CaretWindow;
using testing::code_style;
using testing::multiline;
using testing::selection;
using testing::undo_steps;

constexpr Modifiers none{};
constexpr Modifiers shift{true, false, false, false};

// The key through keyboard handling; true when it was used.
bool press(CaretWindow& w, KeyAction a, Modifiers held = none) { return !w.ui.handle_key(action_value(a), held); }

// Replaces the input's carets with the given ones. The flag is true for the first caret alone,
// because entries is still empty when that entry is built; list the caret that main() should
// report first.
void place(CaretWindow& w, std::initializer_list<Caret> carets) {
    std::vector<CaretEntry> entries;
    for (const Caret& c : carets) entries.push_back({c, entries.empty()});
    w.ui.set_carets(w.input, entries);
}

// Puts a changed copy of the config into the style. Writing through the shared pointer instead
// would also change the width for other styles that hold the same config.
Style spaces(Style style, std::uint8_t width) {
    auto config = std::make_shared<TextEditConfig>(TextEditConfig::of(style.edit_config));
    config->indent_width = width;
    style.edit_config = config;
    return style;
}

// Code style with automatic pairs off, so that Backspace inside "()" takes just the opener.
Style without_pairs() {
    Style style = code_style();
    style.auto_pairs = false;
    return style;
}

// Each row places one caret, presses one key and compares the text and the caret. With a
// four-space indent, Backspace goes back to the previous multiple of four: six spaces lose 6 mod 4
// = 2, eight lose a full 4. A single-line input has no such step and loses one space.
TEST(EditKeys, DeletionsByClusterIndentationWordAndLine) {
    struct Case {
        const char* name;
        Style style;
        const char* text;
        // Byte offset, not a character count: the joined emoji takes 4 + 3 + 4 = 11 bytes, so the
        // caret behind it and the "a" is at 12, and one Backspace brings it to 1.
        std::uint64_t head;
        KeyAction key;
        const char* after;
        std::uint64_t head_after;
    };
    // In the password row, Control+Backspace removes everything before the caret, "one t", instead
    // of stopping at the blank. In the line rows, Control+Shift+Delete at a line's end takes the
    // line feed itself, which joins the two lines.
    for (const Case& c : {
             Case{"a pair with auto_pairs", code_style(), "()", 1, KeyAction::Backspace, "", 0},
             Case{"only the opener without", without_pairs(), "()", 1, KeyAction::Backspace, ")", 0},
             Case{"two of six spaces", code_style(), "      ", 6, KeyAction::Backspace, "    ", 4},
             Case{"four of eight spaces", code_style(), "        ", 8, KeyAction::Backspace, "    ", 4},
             Case{"a tab", code_style(), "\t", 1, KeyAction::Backspace, "", 0},
             Case{"spaces of a single line", Style{}, "   ", 3, KeyAction::Backspace, "  ", 2},
             Case{"a joined emoji", Style{}, "a\U0001F469\u200D\U0001F4BB", 12, KeyAction::Backspace, "a", 1},
             Case{"at the start", Style{}, "ab", 0, KeyAction::Backspace, "ab", 0},
             Case{"forward", Style{}, "abc", 1, KeyAction::Delete, "ac", 1},
             Case{"forward at the end", Style{}, "abc", 3, KeyAction::Delete, "abc", 3},
             Case{"a word back", Style{}, "one two", 7, KeyAction::CtrlBackspace, "one ", 4},
             Case{"a password before the caret", testing::password(), "one two", 5, KeyAction::CtrlBackspace, "wo", 0},
             Case{"a word forward", Style{}, "one two", 0, KeyAction::CtrlDelete, "two", 0},
             Case{"the line start", multiline(), "ab\ncd", 4, KeyAction::CtrlShiftBackspace, "ab\nd", 3},
             Case{"the text start", Style{}, "abcd", 3, KeyAction::CtrlShiftBackspace, "d", 0},
             Case{"a line end joins", multiline(), "ab\ncd", 2, KeyAction::CtrlShiftDelete, "abcd", 2},
             Case{"to the line end", multiline(), "abc\nd", 1, KeyAction::CtrlShiftDelete, "a\nd", 1},
         }) {
        SCOPED_TRACE(c.name);
        CaretWindow w(c.text, c.style);
        place(w, {caret_at(c.head)});
        // The key counts as used even where it has nothing to delete, as at the start or the end
        // of the text.
        EXPECT_TRUE(press(w, c.key));
        EXPECT_EQ(w.text(), c.after);
        // An empty anchor means a bare caret: no deletion may leave a selection behind.
        EXPECT_EQ(w.main(), (std::pair<std::optional<std::uint64_t>, std::uint64_t>{std::nullopt, c.head_after}));
    }
}

// Bytes 1 to 5, "ne t", go and "o" and "wo" remain. The key would otherwise delete to the line
// end, but with a selection it removes the selected text and nothing more.
TEST(EditKeys, ASelectionIsDeletedFirst) {
    CaretWindow w("one two", multiline());
    place(w, {selection(1, 5)});
    EXPECT_TRUE(press(w, KeyAction::CtrlShiftDelete));
    EXPECT_EQ(w.text(), "owo");
    EXPECT_EQ(w.main().second, 1u);
}

TEST(EditKeys, HomeAlternatesBetweenTheFirstCharacterAndTheLineStart) {
    CaretWindow w("x\n    abc", multiline());
    place(w, {caret_at(9)});
    // The second line starts at 2 and its first character is at 6. Home from the end goes to 6,
    // from there to 2, and from 2 back to 6.
    for (std::uint64_t expected : {6u, 2u, 6u}) {
        EXPECT_TRUE(press(w, KeyAction::Home));
        EXPECT_EQ(w.main().second, expected);
    }
    EXPECT_TRUE(press(w, KeyAction::End));
    EXPECT_EQ(w.main().second, 9u);

    // A single-line input has no alternation: Home goes straight to 0, past the first character at
    // 4.
    CaretWindow single("    abc");
    place(single, {caret_at(5)});
    press(single, KeyAction::Home);
    EXPECT_EQ(single.main().second, 0u);
}

// Control+Home and Control+End move the head and leave the anchor alone, whether Shift is held or
// not. A bare caret gets no anchor even with Shift, and the anchor at 2 survives a move without
// Shift.
TEST(EditKeys, TextEndMovesKeepTheAnchorTheyFound) {
    CaretWindow w("abcdef");
    place(w, {caret_at(3)});
    EXPECT_TRUE(press(w, KeyAction::CtrlHome, shift));
    EXPECT_EQ(w.main(), (std::pair<std::optional<std::uint64_t>, std::uint64_t>{std::nullopt, 0}));
    // The move must also record this input in caret_reveal of the edit state.
    EXPECT_EQ(UiInternal::edit_state(w.ui).caret_reveal, w.input);

    place(w, {selection(2, 4)});
    EXPECT_TRUE(press(w, KeyAction::CtrlHome));
    EXPECT_EQ(w.main(), (std::pair<std::optional<std::uint64_t>, std::uint64_t>{2, 0}));
    EXPECT_TRUE(press(w, KeyAction::CtrlEnd, shift));
    EXPECT_EQ(w.main(), (std::pair<std::optional<std::uint64_t>, std::uint64_t>{2, 6}));
}

// From 5, inside "two", the step right lands on the start of "three" at 8. The step left with
// Shift keeps 8 as the anchor and puts the head on the start of "two" at 4.
TEST(EditKeys, WordStepsAndShiftSelections) {
    CaretWindow w("one two three");
    place(w, {caret_at(5)});
    press(w, KeyAction::CtrlRight);
    EXPECT_EQ(w.main().second, 8u);
    press(w, KeyAction::CtrlLeft, shift);
    EXPECT_EQ(w.main(), (std::pair<std::optional<std::uint64_t>, std::uint64_t>{8, 4}));
    // Left without Shift collapses to the selection's left end.
    press(w, KeyAction::Left);
    EXPECT_EQ(w.main(), (std::pair<std::optional<std::uint64_t>, std::uint64_t>{std::nullopt, 4}));
}

// The new line copies the blanks of the current one and adds one indent after an opener. Between a
// pair the closer gets a line of its own at the old indent: "  f()" with width 4 gives 2 + 4 = 6
// blanks inside and 2 before the closer, and the caret ends at 4 + 1 + 6 = 11.
TEST(EditKeys, EnterIndentsAndSplitsAPair) {
    struct Case {
        const char* name;
        Style style;
        const char* text;
        std::uint64_t head;
        const char* after;
        std::uint64_t head_after;
    };
    for (const Case& c : {
             Case{"between a pair", spaces(code_style(), 4), "  f()", 4, "  f(\n      \n  )", 11},
             Case{"after an opener", code_style(), "f(x", 2, "f(\n    x", 7},
             Case{"after a tab", code_style(), "\tx", 2, "\tx\n\t", 4},
             Case{"the default keeps blanks", multiline(), "  ab", 4, "  ab\n  ", 7},
         }) {
        SCOPED_TRACE(c.name);
        CaretWindow w(c.text, c.style);
        place(w, {caret_at(c.head)});
        EXPECT_TRUE(press(w, KeyAction::Enter));
        EXPECT_EQ(w.text(), c.after);
        EXPECT_EQ(w.main().second, c.head_after);
    }
}

TEST(EditKeys, EnterInTheOnlySingleLineInputSubmitsThenCommits) {
    CaretWindow w("abc");
    (void)w.ui.poll_wakeup();
    EXPECT_TRUE(press(w, KeyAction::Enter));
    std::vector<UiEvent> events = w.ui.poll_wakeup();
    // Other kinds of event may arrive in the same poll, so they are dropped before the count and
    // the order are checked.
    std::erase_if(events, [](const UiEvent& e) {
        return !e.get<UiEvent::Submitted>() && !e.get<UiEvent::EditCommitted>();
    });
    // Stops the test on a wrong count, since the next two lines index the vector.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], UiEvent(UiEvent::Submitted{w.input}));
    EXPECT_EQ(events[1], UiEvent(UiEvent::EditCommitted{w.input}));
}

// A selection is widened to whole lines: 1 to 5 covers three lines, and afterwards it runs from 0
// to the text end at 14. The empty line between gets no blanks, and Shift+Tab restores the text.
TEST(EditKeys, TabIndentsWholeLinesAndShiftTabOutdents) {
    CaretWindow w("ab\n\ncd", multiline());
    place(w, {selection(1, 5)});
    EXPECT_TRUE(press(w, KeyAction::Tab));
    EXPECT_EQ(w.text(), "    ab\n\n    cd");
    EXPECT_EQ(w.main(), (std::pair<std::optional<std::uint64_t>, std::uint64_t>{0, 14}));
    EXPECT_TRUE(press(w, KeyAction::Tab, shift));
    EXPECT_EQ(w.text(), "ab\n\ncd");
    EXPECT_EQ(w.main(), (std::pair<std::optional<std::uint64_t>, std::uint64_t>{0, 6}));

    place(w, {caret_at(1)});
    // With a bare caret, Tab inserts at the caret instead of the line start, and it puts in a full
    // four spaces at column 1 rather than filling up to column 4.
    press(w, KeyAction::Tab);
    EXPECT_EQ(w.text(), "a    b\n\ncd");
    press(w, KeyAction::Tab, shift);  // a line that starts with no blank keeps its text
    EXPECT_EQ(w.text(), "a    b\n\ncd");
}

TEST(EditKeys, SeveralCaretsIndentAndOutdentEachLineOnce) {
    CaretWindow w("        ab\ncd", multiline());
    // Both carets are on the first line. Outdenting once per caret would remove all eight spaces;
    // once per line leaves four.
    place(w, {caret_at(9), caret_at(10)});
    EXPECT_TRUE(press(w, KeyAction::Tab, shift));
    EXPECT_EQ(w.text(), "    ab\ncd");

    // Selections on one line and the next: both lines once, kept selected.
    place(w, {selection(0, 1), selection(3, 8)});
    EXPECT_TRUE(press(w, KeyAction::Tab));
    EXPECT_EQ(w.text(), "        ab\n    cd");
    // One step for each of the two key presses, however many carets or lines a press changed.
    EXPECT_EQ(undo_steps(w.ui, w.input), 2u);
}

// The caret's column does not matter: from column 1 the new line still goes below the whole line,
// which is not split. Its indent is 2 + 4 = 6 after the opener, so the caret is at 4 + 1 + 6 = 11.
// Opening a line above then puts the new line at that same offset and pushes the old one down.
TEST(EditKeys, OpenLineBelowAndAbove) {
    CaretWindow w("  f(", code_style());
    place(w, {caret_at(1)});
    EXPECT_TRUE(press(w, KeyAction::CtrlEnter));
    EXPECT_EQ(w.text(), "  f(\n      ");
    EXPECT_EQ(w.main().second, 11u);
    EXPECT_TRUE(press(w, KeyAction::CtrlShiftEnter));
    EXPECT_EQ(w.text(), "  f(\n      \n      ");
    EXPECT_EQ(w.main().second, 11u);
}

// For these keys handling must report the key as unused and leave the selection as it was, so that
// something else can act on them.
TEST(EditKeys, KeysASingleLineInputLeavesToOthers) {
    CaretWindow w("abc");
    place(w, {selection(1, 3)});
    for (KeyAction a : {KeyAction::Up, KeyAction::Down, KeyAction::PageUp, KeyAction::CtrlEnter}) {
        SCOPED_TRACE(int(action_value(a)));
        EXPECT_FALSE(press(w, a));
        EXPECT_EQ(w.main(), (std::pair<std::optional<std::uint64_t>, std::uint64_t>{1, 3}));
    }
}

TEST(EditKeysDeath, AnActionPastTheEditKeysStops) {
    CaretWindow w("abc");
    // Calls edit_key directly, past the key handling that the other tests go through. An action
    // number outside the edit keys ends the process instead of being ignored.
    EXPECT_DEATH(w.ui.edit_key(22, false, none), "not an edit key");
}

}  // namespace
}  // namespace vorla
