/*
 * Checks how text enters an input and how its carets and selections respond: cleaning inserted
 * text, reading selections, replacing, deleting and filtering. Each test makes a CaretWindow with
 * one input, calls the Ui directly and compares the text with the main caret, given as an optional
 * anchor and a position. Offsets are in bytes, and a selection may run backwards, with its anchor
 * after its caret. Widgets that are not text inputs, and disabled inputs, get calls too, to show
 * that these have no effect.
 */
#include <gtest/gtest.h>

#include "vorla-ui/locale.hpp"
#include "vorla-ui/tests/caret_fixture.hpp"
#include "vorla-ui/ui/caret_state.hpp"
#include "vorla-ui/ui/ui_internal.hpp"

namespace vorla {
namespace {

using testing::caret_at;
using testing::CaretWindow;
using testing::multiline;
using testing::selection;

// With `tabs` unset, the kind of input decides: a single-line input turns a tab into a space,
// while multi-line and password inputs keep it.
Style with(bool multi, bool password, std::optional<TabInput> tabs = std::nullopt) {
    Style style;
    style.multiline = multi;
    style.password = password;
    style.tab_input = tabs;
    return style;
}

TEST(FilterInputText, HandlesLineBreaksTabsAndControlCharacters) {
    struct Case {
        const char* name;
        Style style;
        const char* text;
        const char* inserted;
    };
    // A single-line input drops the break in "a\r\nb", while a multi-line one turns CR LF into one
    // "\n". In "\n\r" the two are separate breaks, so two remain. U+0085 and U+009F are removed as
    // controls, but U+00A0, just past that range, stays. An invalid byte becomes U+FFFD.
    for (const Case& c : {Case{"single-line", with(false, false), "a\r\nb\tc", "ab c"},
                          {"multi-line", with(true, false), "a\r\nb\tc", "a\nb\tc"},
                          {"lone CR", with(true, false), "a\rb\n\rc", "a\nb\n\nc"},
                          {"password keeps tabs", with(false, true), "a\tb", "a\tb"},
                          {"tabs dropped", with(true, false, TabInput::Drop), "a\tb", "ab"},
                          {"tabs as spaces", with(true, false, TabInput::Space), "a\tb", "a b"},
                          {"tabs kept", with(false, false, TabInput::Keep), "a\tb", "a\tb"},
                          {"controls", with(true, false), "a\x01\x7f\u0085\u009f\u00a0b", "a\u00a0b"},
                          {"bad bytes", with(false, false), "a\xff" "b", "a\uFFFDb"}}) {
        CaretWindow w("", c.style);
        EXPECT_EQ(w.ui.filter_input_text(w.input, c.text), c.inserted) << c.name;
    }
}

TEST(SelectedText, JoinsTheSelectionsInTextOrder) {
    CaretWindow w("0123456789ab", multiline());
    // The entries are out of text order on purpose, and the flag marks the main caret. Sorted by
    // position they give "12" and "89" joined by a line break, and the bare caret at 5 adds no
    // empty line. The ranges keep their direction, so {3, 1} is not turned round.
    w.ui.set_carets(w.input, std::vector<CaretEntry>{{selection(8, 10), true}, {selection(3, 1), false}, {caret_at(5), false}});
    EXPECT_EQ(w.ui.selected_text(), "12\n89");
    EXPECT_EQ(w.ui.selection_ranges(),
              (std::vector<SelectionPair>{{3, 1}, {5, 5}, {8, 10}}));

    w.ui.set_carets(w.input, std::vector<CaretEntry>{{caret_at(4), true}, {caret_at(7), false}});
    // Carets without any selected text give nullopt, not an empty string.
    EXPECT_EQ(w.ui.selected_text(), std::nullopt);
    w.ui.set_carets(w.input, std::vector<CaretEntry>{{selection(6, 2), true}});
    EXPECT_EQ(w.ui.selected_text(), "2345");

    CaretWindow secret("hunter2", with(false, true));
    secret.ui.set_carets(secret.input, std::vector<CaretEntry>{{selection(0, 7), true}});
    // A password's text is not handed out, even with all of it selected.
    EXPECT_EQ(secret.ui.selected_text(), std::nullopt);
}

TEST(ReplaceRange, ClampsItsRangeAndMovesTheMainCaret) {
    CaretWindow w("héllo");
    // The end, 2, lies before the start, 4, so the range becomes empty at 4 and nothing is
    // removed. The "é" takes two bytes, which puts offset 4 between the two l's. The result is the
    // range of the inserted text.
    EXPECT_EQ(w.ui.replace_range(w.input, 4, 2, "XY"), (std::pair<std::uint64_t, std::uint64_t>{4, 6}));
    EXPECT_EQ(w.text(), "hélXYlo");
    EXPECT_EQ(w.main(), std::pair(std::optional<std::uint64_t>(), std::uint64_t{6}));
    // Offset 2 is inside the two-byte "é", so the start moves back to 1, and 99 is cut to the
    // text's end. Only "h" survives in front of "!".
    EXPECT_EQ(w.ui.replace_range(w.input, 2, 99, "!"), (std::pair<std::uint64_t, std::uint64_t>{1, 2}));
    EXPECT_EQ(w.text(), "h!");
    const WidgetId label = w.add(w.root, LabelContent{"label"}, {});
    EXPECT_EQ(w.ui.replace_range(label, 0, 1, "x"), (std::pair<std::uint64_t, std::uint64_t>{0, 0}));
}

TEST(CharacterFilter, ARefusedEditChangesNothing) {
    Style digits;
    digits.char_filter = CharFilter::integer();
    CaretWindow w("12", digits);
    w.ui.set_carets(w.input, std::vector<CaretEntry>{{selection(0, 1), true}});
    const std::uint64_t revision = w.field().revision();
    // The filter judges the text the edit would leave, here "a2". On refusal the text, the
    // revision and the selection all stay as they were.
    w.ui.replace_selection("a");
    EXPECT_EQ(w.text(), "12");
    EXPECT_EQ(w.field().revision(), revision);
    EXPECT_EQ(w.main(), std::pair(std::optional<std::uint64_t>(0), std::uint64_t{1}));
    // "12-" is not an integer, so the answer is an empty range at the start offset. The same "-"
    // is accepted below, where it replaces "1" and leaves "-2".
    EXPECT_EQ(w.ui.replace_range(w.input, 2, 2, "-"), (std::pair<std::uint64_t, std::uint64_t>{2, 2}));
    EXPECT_EQ(w.field().revision(), revision);
    w.ui.replace_selection("-");
    EXPECT_EQ(w.text(), "-2");
    EXPECT_EQ(w.main(), std::pair(std::optional<std::uint64_t>(), std::uint64_t{1}));
}

TEST(CharacterFilter, DecimalsFollowTheLocale) {
    Style decimal;
    decimal.char_filter = CharFilter::decimal();
    CaretWindow w("3", decimal);
    EXPECT_TRUE(w.ui.accepts_edit(w.input, 1, 1, ".5"));
    Locale comma;
    comma.decimal_separator = U',';
    // The separator is looked up at each query, so the same filter now refuses "3.5" and accepts
    // "3,5".
    w.ui.set_locale(comma);
    EXPECT_FALSE(w.ui.accepts_edit(w.input, 1, 1, ".5"));
    EXPECT_TRUE(w.ui.accepts_edit(w.input, 1, 1, ",5"));

    Style pin = with(false, true);
    pin.char_filter = CharFilter::digits();
    CaretWindow secret("12", pin);
    // The filter works on the password's real text: "123" passes and "x2" does not.
    EXPECT_TRUE(secret.ui.accepts_edit(secret.input, 2, 2, "3"));
    EXPECT_FALSE(secret.ui.accepts_edit(secret.input, 0, 1, "x"));
}

TEST(SetSelection, FocusesAndGivesOneCaret) {
    CaretWindow w("0123456789", multiline());
    const WidgetId other = w.add(w.root, TextInputContent{FieldText("xyz")}, multiline());
    w.ui.set_carets(w.input, std::vector<CaretEntry>{{caret_at(1), true}, {caret_at(5), false}});
    // Focus moves to the other input, the end is cut from 99 to its length of 3, and the second
    // caret left from the first input is dropped.
    w.ui.set_selection(other, 1, 99);
    EXPECT_EQ(w.ui.focused(), other);
    EXPECT_EQ(w.main(), std::pair(std::optional<std::uint64_t>(1), std::uint64_t{3}));
    EXPECT_TRUE(UiInternal::caret_state(w.ui).extra.empty());
    w.ui.set_selection(other, 2, 2);
    EXPECT_EQ(w.main(), std::pair(std::optional<std::uint64_t>(), std::uint64_t{2}));

    Style disabled = multiline();
    disabled.disabled = true;
    const WidgetId off = w.add(w.root, TextInputContent{FieldText("abc")}, disabled);
    // A disabled input cannot be selected in, so both the focus and the caret stay with the
    // previous input.
    w.ui.set_selection(off, 0, 3);
    EXPECT_EQ(w.ui.focused(), other);
    EXPECT_EQ(w.main(), std::pair(std::optional<std::uint64_t>(), std::uint64_t{2}));
}

TEST(DeleteSelection, NeedsANonEmptySelection) {
    CaretWindow w("abcdef");
    // An anchor equal to the caret counts as no selection, so nothing is deleted.
    w.ui.set_carets(w.input, std::vector<CaretEntry>{{selection(3, 3), true}});
    EXPECT_FALSE(w.ui.delete_selection());
    // A backward selection from 4 to 1 removes "bcd" and leaves the caret at its lower end.
    w.ui.set_carets(w.input, std::vector<CaretEntry>{{selection(4, 1), true}});
    EXPECT_TRUE(w.ui.delete_selection());
    EXPECT_EQ(w.text(), "aef");
    EXPECT_EQ(w.main(), std::pair(std::optional<std::uint64_t>(), std::uint64_t{1}));
}

TEST(TextQueries, LimitOffsetsToTheText) {
    CaretWindow w("ab\ncd", multiline());
    const WidgetId label = w.add(w.root, LabelContent{"label"}, {});
    // The second line starts at 3, just after the break. A line's end comes before its break, so
    // the first ends at 2, and 99 is cut to the text length, 5.
    EXPECT_EQ(w.ui.line_start_at(w.input, 4), 3u);
    EXPECT_EQ(w.ui.line_end_at(w.input, 1), 2u);
    EXPECT_EQ(w.ui.line_end_at(w.input, 99), 5u);
    // A label has no input text to search, so the offset comes back unchanged and its length is 0.
    EXPECT_EQ(w.ui.line_start_at(label, 7), 7u);
    EXPECT_EQ(w.ui.text_len(w.input), 5u);
    EXPECT_EQ(w.ui.text_len(label), 0u);
}

}  // namespace
}  // namespace vorla
