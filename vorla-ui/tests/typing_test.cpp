// Typing into the edited text input: pairing, stepping over and dedenting in a code-editor
// input, what single-line inputs and control characters do, the block-comment record,
// typing at several carets, and pastes split over carets.

#include <gtest/gtest.h>

#include "vorla-ui/tests/typing_fixture.hpp"
#include "vorla-ui/ui/caret_state.hpp"
#include "vorla-ui/ui/edit_state.hpp"
#include "vorla-ui/ui/ui_internal.hpp"

namespace vorla {
namespace {

using testing::caret_at;
using testing::CaretWindow;
using testing::code_style;
using testing::multiline;
using testing::selection;
using testing::typed;
using testing::undo_steps;

// Replaces the whole caret list with one main caret, so each test starts from a known position
// whatever the window set up.
void place(CaretWindow& w, Caret main) {
    w.ui.set_carets(w.input, std::vector<CaretEntry>{{main, true}});
}

// Each row types one key into a fresh window and compares the text and the main caret. Quotes go
// by parity: in "\"a" one quote stands before the caret, so the typed one closes it and the head
// lands at 3; in "\"a\" " there are two, so a new pair is made with the head between its halves at
// 5.
TEST(Typing, PairsStepsOverAndDedentsInACodeInput) {
    struct Case {
        const char* name;
        const char* text;
        Caret caret;
        const char* keys;
        const char* after;
        // Empty when nothing is selected. The wrapping row expects 1 and 4: the selection 0 to 3
        // moves one place right behind the inserted bracket and still covers "abc".
        std::optional<std::uint64_t> anchor;
        std::uint64_t head;
    };
    for (const Case& c : {
             Case{"pair at the end", "", caret_at(0), "(", "()", std::nullopt, 1},
             Case{"before a letter", "abc", caret_at(0), "(", "(abc", std::nullopt, 1},
             Case{"before a blank", "a b", caret_at(1), "[", "a[] b", std::nullopt, 2},
             Case{"step over", "()", caret_at(1), ")", "()", std::nullopt, 2},
             Case{"an odd quote closes", "\"a", caret_at(2), "\"", "\"a\"", std::nullopt, 3},
             Case{"an even quote pairs", "\"a\" ", caret_at(4), "\"", "\"a\" \"\"", std::nullopt, 5},
             Case{"wraps a selection", "abc", selection(0, 3), "(", "(abc)", 1, 4},
             Case{"no pair in a quote", "\"x ", caret_at(3), "(", "\"x (", std::nullopt, 4},
             Case{"no pair after an escaped quote", "\"\\\" ", caret_at(4), "(", "\"\\\" (", std::nullopt, 5},
             Case{"no pair in a line comment", "// ", caret_at(3), "(", "// (", std::nullopt, 4},
             Case{"no pair in an earlier block comment", "/* a\n", caret_at(5), "(", "/* a\n(", std::nullopt, 6},
             Case{"pairs after a closed block comment", "/* a */ ", caret_at(8), "(", "/* a */ ()", std::nullopt, 9},
             Case{"dedents four of six spaces", "      ", caret_at(6), "}", "  }", std::nullopt, 3},
             Case{"dedents a tab", "x\n\t", caret_at(3), "}", "x\n}", std::nullopt, 3},
             Case{"no dedent after text", "  a", caret_at(3), "}", "  a}", std::nullopt, 4},
         }) {
        // A window per row keeps text, history and comment record of one case out of the next.
        CaretWindow w(c.text, code_style());
        place(w, c.caret);
        typed(w, c.keys);
        EXPECT_EQ(w.text(), c.after) << c.name;
        EXPECT_EQ(w.main(), std::pair(c.anchor, c.head)) << c.name;
    }
}

// The style still has pairing switched on and the full code configuration, so being single-line is
// the only thing that stops both behaviours. In a multi-line input the same "}" would take four of
// the six spaces away.
TEST(Typing, SingleLineInputsNeverPairOrDedent) {
    CaretWindow w("      ", code_style(false));
    place(w, caret_at(6));
    typed(w, "}");
    typed(w, "(");
    EXPECT_EQ(w.text(), "      }(");
}

// U+009B takes two bytes in UTF-8, so a test for single bytes below 0x20 would let it through.
TEST(Typing, ControlCharactersTypedAloneChangeNothing) {
    CaretWindow w("ab", multiline());
    place(w, caret_at(1));
    for (const char* control : {"\t", "\b", "\u009b"}) typed(w, control);
    EXPECT_EQ(w.text(), "ab");
    // Not even an empty step may be recorded, or the next undo would appear to do nothing.
    EXPECT_EQ(undo_steps(w.ui, w.input), 0u);
    // Inside a longer text they pass the input filter instead.
    typed(w, "x\ty");
    EXPECT_EQ(w.text(), "ax\tyb");
}

// The digit filter refuses the bracket, so the head must not advance as it does after a pair.
// U+00A0 is two bytes long: a head moved to 1 would stand inside it.
TEST(Typing, ARefusedPairLeavesTheCaretOnACharacterBoundary) {
    Style style = code_style();
    style.char_filter = CharFilter::digits();
    CaretWindow w("\u00a0", style);
    place(w, caret_at(0));
    typed(w, "(");
    EXPECT_EQ(w.text(), "\u00a0");
    EXPECT_EQ(w.main(), std::pair(std::optional<std::uint64_t>(), std::uint64_t{0}));
    // Deleting the character after the head works from there.
    w.ui.recorded_edit(EditKind::Deletion, [&] {
        // From head 0 the next grapheme boundary is the end of the character, so the range covers
        // both bytes and the text ends up empty.
        const std::uint64_t head = UiInternal::focus_state(w.ui).caret;
        w.ui.replace_range(w.input, head, w.field().next_grapheme(head), "");
    });
    EXPECT_EQ(w.text(), "");
}

// Typing on the second line leaves a record that this place lies in a block comment. It depends on
// the text before it, so an edit further up must invalidate it.
TEST(Typing, TheBlockCommentRecordIsDroppedByAnEditBeforeIt) {
    CaretWindow w("/*\n\n", code_style());
    place(w, caret_at(3));
    typed(w, "(");
    EXPECT_EQ(w.text(), "/*\n(\n");
    const CommentRecord* record = UiInternal::edit_state(w.ui).comment_cache.find(w.input);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->in_block_comment);

    // Closing the comment on the first line: the record no longer holds, and the line
    // after it is code.
    w.ui.replace_range(w.input, 2, 2, "*/");
    place(w, caret_at(6));
    typed(w, "(");
    EXPECT_EQ(w.text(), "/**/\n(()\n");
}

TEST(Typing, ThreeCaretsTypeThreeCharactersAsOneStep) {
    CaretWindow w("a\nb\nc", multiline());
    // The offsets are the three line ends before typing. Each insertion pushes the later carets on
    // by one, so the characters land at 1, 4 and 7.
    w.ui.set_carets(w.input, std::vector<CaretEntry>{{caret_at(1), true}, {caret_at(3), false}, {caret_at(5), false}});
    typed(w, "!");
    EXPECT_EQ(w.text(), "a!\nb!\nc!");
    EXPECT_EQ(undo_steps(w.ui, w.input), 1u);
    EXPECT_TRUE(w.ui.undo_or_redo(true));
    EXPECT_EQ(w.text(), "a\nb\nc");
}

// The newline at the end of the pasted text does not count as a further line: "a\nb\n" is two
// lines for two carets.
TEST(Paste, SplitsLinesOverCaretsOnlyWhenTheCountsMatch) {
    {
        CaretWindow w("12", multiline());
        // The main caret is listed first but stands later in the text. Lines are dealt out in text
        // order, so "a" goes to offset 1 and "b" to offset 2.
        w.ui.set_carets(w.input, std::vector<CaretEntry>{{caret_at(2), true}, {caret_at(1), false}});
        w.ui.recorded_paste("a\nb\n");
        EXPECT_EQ(w.text(), "1a2b");
    }
    {
        CaretWindow w("123", multiline());
        w.ui.set_carets(w.input,
                        std::vector<CaretEntry>{{caret_at(1), true}, {caret_at(2), false}, {caret_at(3), false}});
        // Two lines do not fit three carets, so each caret receives the whole text, final newline
        // included, and one undo takes all three copies back.
        w.ui.recorded_paste("a\nb\n");
        EXPECT_EQ(w.text(), "1a\nb\n2a\nb\n3a\nb\n");
        EXPECT_EQ(undo_steps(w.ui, w.input), 1u);
        EXPECT_TRUE(w.ui.undo_or_redo(true));
        EXPECT_EQ(w.text(), "123");
    }
    {
        CaretWindow w("", testing::password());
        w.ui.recorded_paste("pw\n");
        EXPECT_EQ(w.text(), "pw");
        // Asks for the history itself, since undo_steps gives 0 both for a missing history and for
        // an empty one.
        EXPECT_EQ(w.ui.history(w.input), nullptr);
    }
}

}  // namespace
}  // namespace vorla
