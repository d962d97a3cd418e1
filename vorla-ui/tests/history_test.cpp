// The undo history: which edits fold into one group, the group limit, the redo list, undo
// and redo with their carets, and a history that no longer fits its text.

#include <gtest/gtest.h>

#include <chrono>

#include "vorla-ui/tests/typing_fixture.hpp"
#include "vorla-ui/ui/caret_state.hpp"
#include "vorla-ui/ui/ui_internal.hpp"

namespace vorla {
namespace {

using std::chrono::milliseconds;
using testing::caret_at;
using testing::CaretWindow;
using testing::multiline;
using testing::selection;
using testing::typed;
using testing::undo_steps;

// Moves the window's clock and gives the new instant to the Ui in the same step, because the gap
// between two edits is judged by the frame instant and not by real time. It takes nanoseconds, so
// a test can pass the merge limit by a single one.
void later(CaretWindow& w, std::chrono::nanoseconds by) {
    w.clock += by;
    w.ui.set_frame_instant(w.clock);
}

// Sends one call per character, with the clock moved before each, so that every character is an
// edit of its own. The default gap of 200 ms stays under the one-second merge limit. Passing the
// text in one call would count as a different kind of edit, as "cd" shows further down.
void type(CaretWindow& w, std::string_view text, milliseconds gap = milliseconds(200)) {
    for (const char c : text) {
        later(w, gap);
        typed(w, std::string(1, c));
    }
}

// Backspace (true) or Delete at the main caret, as the Deletion edit of one key.
void delete_at_caret(CaretWindow& w, bool backwards) {
    // The lambda makes the change while the history watches. When neither condition below holds it
    // changes nothing, and then no group is recorded.
    w.ui.recorded_edit(EditKind::Deletion, [&] {
        const std::uint64_t head = UiInternal::focus_state(w.ui).caret;
        // Removes from the previous grapheme boundary up to the caret. At 0 there is nothing
        // before the caret, so the text stays as it is.
        if (backwards && head > 0) w.ui.replace_range(w.input, w.field().prev_grapheme(head), head, "");
        if (!backwards && head < w.field().len()) w.ui.replace_range(w.input, head, w.field().next_grapheme(head), "");
    });
}

TEST(History, TypingFoldsIntoWordsAndABlankStartsANewGroup) {
    CaretWindow w("", multiline());
    type(w, "hello world");
    const History& history = *w.ui.history(w.input);
    // Stops the test here on a wrong count, since the next lines index both groups.
    ASSERT_EQ(history.undo.size(), 2u);
    EXPECT_EQ(history.undo[0].edits.front().inserted, "hello");
    EXPECT_EQ(history.undo[1].edits.front().inserted, " world");
    EXPECT_TRUE(w.ui.undo_or_redo(true));
    EXPECT_EQ(w.text(), "hello");
    // The caret returns to where the undone group began: 5, the end of "hello".
    EXPECT_EQ(w.main().second, 5u);
    EXPECT_TRUE(w.ui.undo_or_redo(false));
    EXPECT_EQ(w.text(), "hello world");
    // Blanks after blanks and letters after a blank merge.
    type(w, "  x");
    // The first blank follows a letter and so opens a third group, which the second blank and the
    // "x" then join.
    EXPECT_EQ(w.ui.history(w.input)->undo.size(), 3u);
}

// Pins the limit as inclusive: a gap of exactly one second still merges, and one nanosecond more
// does not. The edits after the first are sent directly, because the typing helper would add its
// own gap.
TEST(History, ASecondApartStillMergesAndOneNanosecondMoreSplits) {
    CaretWindow w("", multiline());
    type(w, "a");
    later(w, std::chrono::seconds(1));
    typed(w, "b");
    EXPECT_EQ(undo_steps(w.ui, w.input), 1u);
    later(w, std::chrono::seconds(1) + std::chrono::nanoseconds(1));
    typed(w, "c");
    EXPECT_EQ(undo_steps(w.ui, w.input), 2u);
}

// The caret starts at 6, so five backspaces take f, e, d, c and b and leave "agh" with the caret
// at 1. The forward delete then takes the g, giving "ah".
TEST(History, BackspacesAndAForwardDeleteAtTheirCaretFormOneGroup) {
    CaretWindow w("abcdefgh", multiline());
    w.ui.set_carets(w.input, std::vector<CaretEntry>{{caret_at(6), true}});
    for (int i = 0; i < 5; ++i) {
        later(w, milliseconds(100));
        delete_at_caret(w, true);
    }
    later(w, milliseconds(100));
    delete_at_caret(w, false);
    EXPECT_EQ(w.text(), "ah");
    const History& history = *w.ui.history(w.input);
    ASSERT_EQ(history.undo.size(), 1u);
    // Text removed by a backspace goes in front of what the group holds and text removed by a
    // forward delete goes behind it: "f", "ef" and so on to "bcdef", then "bcdefg". The start
    // moves down with the backspaces, from 5 to 1.
    EXPECT_EQ(history.undo[0].edits.front().removed, "bcdefg");
    EXPECT_EQ(history.undo[0].edits.front().start, 1u);
    EXPECT_TRUE(w.ui.undo_or_redo(true));
    EXPECT_EQ(w.text(), "abcdefgh");
    // Undo puts the caret back at 6, where it stood before the first backspace, and not at the end
    // of the restored text.
    EXPECT_EQ(w.main().second, 6u);
}

TEST(History, KindsSelectionsAndReceivedTextsKeepGroupsApart) {
    CaretWindow w("xy", multiline());
    w.ui.set_carets(w.input, std::vector<CaretEntry>{{selection(0, 2), true}});
    type(w, "ab");  // the first replaces the selection
    // Replacing "xy" with "a" stands as its own group, so the "b" typed 200 ms later does not join
    // it.
    EXPECT_EQ(undo_steps(w.ui, w.input), 2u);
    later(w, milliseconds(100));
    typed(w, "cd");  // an input method's commit
    type(w, "e");
    later(w, milliseconds(100));
    delete_at_caret(w, false);  // nothing to delete: nothing recorded
    later(w, milliseconds(100));
    // Takes back the "e" just typed, but as a deletion it opens a new group and leaves the typing
    // group as it was.
    delete_at_caret(w, true);
    const History& history = *w.ui.history(w.input);
    ASSERT_EQ(history.undo.size(), 5u);
    EXPECT_EQ(history.undo[2].kind, EditKind::Other);
    EXPECT_EQ(history.undo[2].edits.front().inserted, "cd");
    EXPECT_EQ(history.undo[3].edits.front().inserted, "e");
    EXPECT_EQ(history.undo[4].kind, EditKind::Deletion);
}

TEST(History, KeepsFiveHundredGroupsAndRecordingEmptiesRedo) {
    CaretWindow w("", multiline());
    // The clock stands still here, yet edits of kind Other do not merge, so this records 502
    // separate groups.
    for (int i = 0; i < 502; ++i) w.ui.recorded_edit(EditKind::Other, [&] { w.ui.insert_text("x"); });
    const History& history = *w.ui.history(w.input);
    EXPECT_EQ(history.undo.size(), 500u);
    // The inserts start at 0, 1, 2 and so on. With 502 recorded and 500 kept, the two oldest are
    // gone and the first one left starts at 2.
    EXPECT_EQ(history.undo.front().edits.front().start, 2u);

    EXPECT_TRUE(w.ui.undo_or_redo(true));
    EXPECT_EQ(history.redo.size(), 1u);
    // An edit that changes nothing leaves both lists as they were.
    w.ui.recorded_edit(EditKind::Other, [&] { w.ui.insert_text(""); });
    EXPECT_EQ(history.redo.size(), 1u);
    w.ui.recorded_edit(EditKind::Other, [&] { w.ui.insert_text("y"); });
    EXPECT_TRUE(history.redo.empty());
    EXPECT_FALSE(w.ui.undo_or_redo(false));
}

TEST(History, UndoRestoresEveryCaret) {
    CaretWindow w("a\nb", multiline());
    // The offsets are a = 0, line break = 1, b = 2, end = 3. The main caret sits at the end and a
    // second one selects the "a", so a single "!" both inserts and replaces.
    w.ui.set_carets(w.input, std::vector<CaretEntry>{{caret_at(3), true}, {selection(0, 1), false}});
    typed(w, "!");
    EXPECT_EQ(w.text(), "!\nb!");
    EXPECT_TRUE(w.ui.undo_or_redo(true));
    EXPECT_EQ(w.text(), "a\nb");
    // The empty first half of the pair means that the main caret has no selection.
    EXPECT_EQ(w.main(), std::pair(std::optional<std::uint64_t>(), std::uint64_t{3}));
    // This list holds the additional carets without the main one, hence one entry for two carets.
    ASSERT_EQ(w.ui.carets().size(), 1u);
    EXPECT_EQ(w.ui.carets()[0].anchor, 0u);
    EXPECT_EQ(w.ui.carets()[0].head, 1u);
}

TEST(History, AnOutsideChangeDropsTheHistory) {
    CaretWindow w("", multiline());
    type(w, "abc");
    // Changes the field directly, past the recording. The text keeps its length of three, so a
    // comparison of lengths alone would not notice the change.
    w.field().replace(1, 2, "Z");
    EXPECT_FALSE(w.ui.undo_or_redo(true));
    EXPECT_EQ(w.ui.history(w.input), nullptr);
    EXPECT_FALSE(w.ui.undo_or_redo(false));
    EXPECT_EQ(w.text(), "aZc");
}

TEST(History, PasswordFieldsKeepNone) {
    CaretWindow w("", testing::password());
    typed(w, "p");
    typed(w, "wd");
    EXPECT_EQ(w.text(), "pwd");
    // A null pointer means that no history exists for the field, which is more than an empty undo
    // list.
    EXPECT_EQ(w.ui.history(w.input), nullptr);
}

TEST(History, ASlotTakenByAnotherWidgetStartsAfresh) {
    CaretWindow w("", multiline());
    type(w, "abc");
    w.ui.remove(w.input);
    // The new input has the same text and style as the removed one, so its identity is what keeps
    // the old history from being applied to it.
    const WidgetId next = w.add(w.root, TextInputContent{FieldText("abc")}, testing::placed(0, 0, 100, 20, multiline()));
    // Without the reused slot the checks below would hold trivially, so the test stops if the slot
    // differs.
    ASSERT_EQ(next.slot, w.input.slot);
    w.ui.set_focus(next);
    EXPECT_EQ(w.ui.history(next), nullptr);
    EXPECT_FALSE(w.ui.undo_or_redo(true));
}

}  // namespace
}  // namespace vorla
