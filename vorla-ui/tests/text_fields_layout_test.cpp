// Text fields in the layout pass: hidden lines from folds, gutter widths, placeholders,
// ellipsis cuts, caret follow, and the gutter and fold placeholders they paint.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "vorla-ui/tests/fixed_styles.hpp"
#include "vorla-ui/tests/paint_fixture.hpp"
#include "vorla-ui/tests/scroll_fixture.hpp"
#include "vorla-ui/tests/text_view_fixture.hpp"
#include "vorla-ui/text/text_buffer.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/builtin_icons.hpp"
#include "vorla-ui/ui/caret_state.hpp"
#include "vorla-ui/ui/edit_state.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/gutter_paint.hpp"
#include "vorla-ui/ui/key_action.hpp"
#include "vorla-ui/ui/scroll_state.hpp"
#include "vorla-ui/ui/text_paint_tables.hpp"
#include "vorla-ui/ui/ui_internal.hpp"

namespace vorla {
namespace {

using testing::commands_of;
using testing::folding_style;
using testing::ViewWindow;

// "l0\nl1\n…": line i starts at 3 × i.
std::string numbered_lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += (i ? "\n" : "") + std::string("l") + std::to_string(i % 10);
    return text;
}

// Writes the ranges straight into the field's state instead of folding through the Ui. They are
// stamped with the field's present revision, because their offsets belong to that text, and the
// field is marked dirty so that the pass works out the hidden lines anew.
void set_folds(ViewWindow& w, std::vector<FoldRange> ranges) {
    Folds& folds = UiInternal::text_state(w.ui).folds.entry(w.input);
    folds.ranges = std::move(ranges);
    folds.revision = w.field().revision();
    ++folds.changes;
    w.ui.mark_layout_dirty(w.input);
    w.lay_out();
}

// Returns a copy, which later passes cannot change. A field without a record gives an empty list,
// the same as a record that hides nothing.
std::vector<HiddenRange> hidden_of(ViewWindow& w) {
    const HiddenLines* lines = UiInternal::text_state(w.ui).hidden_lines.find(w.input);
    return lines ? lines->ranges : std::vector<HiddenRange>{};
}

float gutter_of(ViewWindow& w) {
    const float* width = UiInternal::text_state(w.ui).gutter_widths.find(w.input);
    return width ? *width : 0.0f;
}

// Joins the lines without separators, which is enough for the one-line placeholder and labels it
// is used on.
std::string buffer_text(const text::TextBuffer& buffer) {
    std::string out;
    for (const text::BufferLine& line : buffer.lines()) out += line.text();
    return out;
}

// Goes over the rows after wrapping, not the lines; a buffer without rows gives 0.
float widest_row(const text::TextBuffer& buffer) {
    float widest = 0.0f;
    text::LayoutRunIter rows = buffer.layout_runs();
    while (std::optional<text::LayoutRun> row = rows.next()) widest = std::max(widest, row->line_w);
    return widest;
}

TEST(HiddenLines, FoldsBecomeMergedLineRanges) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<FoldRange> folds;
        std::vector<HiddenRange> hidden;
    };
    const std::string ten = numbered_lines(10);
    const Case cases[] = {
        {"middle of line 3 to middle of line 7", ten, {{10, 22}}, {{4, 8}}},
        {"inside one line", ten, {{9, 10}}, {}},
        {"overlapping", ten, {{1, 10}, {4, 16}}, {{1, 6}}},
        {"touching", ten, {{1, 7}, {7, 13}}, {{1, 5}}},
        {"a carriage return", "l0\r\nl1\nl2\nl3", {{1, 9}}, {}},
    };
    for (const Case& c : cases) {
        ViewWindow w(c.text, folding_style());
        const std::uint64_t before = UiInternal::text_state(w.ui).hidden_revision;
        set_folds(w, c.folds);
        EXPECT_EQ(hidden_of(w), c.hidden) << c.name;
        // The folds of a case arrive in one pass, so a changed list raises the revision by one,
        // not by one per fold. A list that was empty and stays empty leaves it alone.
        EXPECT_EQ(UiInternal::text_state(w.ui).hidden_revision, before + (c.hidden.empty() ? 0 : 1)) << c.name;
    }
}

TEST(HiddenLines, AChangedListRaisesTheRevisionAndIsMeasuredAgain) {
    ViewWindow w(numbered_lines(10), folding_style());
    set_folds(w, {{10, 22}});
    const HiddenLines before = *UiInternal::text_state(w.ui).hidden_lines.find(w.input);
    EXPECT_EQ(UiInternal::text_state(w.ui).line_totals.find(w.input)->lines, 6u);
    EXPECT_EQ(UiInternal::text_state(w.ui).measures.find(w.input)->hidden_revision, before.revision);

    set_folds(w, {});
    // The record outlives the folds and carries a later revision, so the measure taken under the
    // old one no longer matches and all 10 lines count again.
    EXPECT_GT(UiInternal::text_state(w.ui).hidden_lines.find(w.input)->revision, before.revision);
    EXPECT_EQ(UiInternal::text_state(w.ui).line_totals.find(w.input)->lines, 10u);
}

TEST(FoldRecords, AreKeptForInputsThatHoldFolds) {
    ViewWindow w("a\n  b\n  c\nd", folding_style());
    const WidgetId plain = w.ui.add_widget(w.root, TextInputContent{FieldText("x")}, Style{});
    w.lay_out();
    EXPECT_FALSE(UiInternal::text_state(w.ui).fold_records.contains(w.input)) << "no folds, no record";
    EXPECT_FALSE(UiInternal::text_state(w.ui).fold_records.contains(plain));
    ASSERT_TRUE(w.ui.fold_line(w.input, 0));
    w.lay_out();
    ASSERT_TRUE(UiInternal::text_state(w.ui).fold_records.contains(w.input));
    // The content is swapped in place, so the test marks the widget dirty itself. The pass that
    // follows must drop the record, or a panel would go on holding folds of a text it no longer
    // has.
    w.ui.node_mut(w.input).content = PanelContent{};
    w.ui.mark_layout_dirty(w.input);
    w.lay_out();
    EXPECT_FALSE(UiInternal::text_state(w.ui).fold_records.contains(w.input)) << "no longer a text input";
}

// The fold strip is 1.5 times the text size, rounded: 16 gives 24, and 15 gives 22.5 and so 23.
// The number column adds the widest label with an inset on either side, rounded up as a whole.
// Both need a multi-line field; a single-line one gets no gutter even with both styles set.
TEST(GutterWidths, ByFoldStripAndNumberColumn) {
    struct Case {
        const char* name;
        bool multiline, fold_markers, line_numbers;
        float text_size;
        float strip;  // the column of numbers is added when shown
    };
    const Case cases[] = {
        {"folds without numbers, 16 px", true, true, false, 16, 24},
        {"folds without numbers, 15 px rounds 22.5 up", true, true, false, 15, 23},
        {"numbers beside folds", true, true, true, 16, 24},
        {"numbers alone", true, false, true, 16, 0},
        {"single line", false, true, true, 16, 0},
    };
    for (const Case& c : cases) {
        Style style;
        style.multiline = c.multiline;
        style.fold_markers = c.fold_markers;
        style.line_numbers = c.line_numbers;
        ViewWindow w(c.multiline ? "a\nb\nc" : "abc", style, 300, 100, c.text_size);
        float column = 0.0f;
        if (c.multiline && c.line_numbers) {
            const GutterLabels& labels = *UiInternal::text_state(w.ui).gutter_labels.find(w.input);
            const float inset = w.ui.theme().metrics.text_inset;
            column = std::ceil(labels.widest() + 2 * inset);
            EXPECT_EQ(labels.column, column) << c.name;
        }
        EXPECT_EQ(gutter_of(w), c.strip + column) << c.name;
        // Without a gutter the text starts at x = 10, and the gutter's full width is added to
        // that.
        EXPECT_EQ(w.origin().x, 10.0f + gutter_of(w)) << c.name;
    }
}

TEST(GutterWidths, FollowTheLineCountInPlace) {
    Style style;
    style.multiline = true;
    style.line_numbers = true;
    ViewWindow w(numbered_lines(9), style);
    const float nine = gutter_of(w);
    w.ui.set_input_text(w.input, numbered_lines(10));
    w.lay_out();
    // This reference is used again after the next text change and pass, so the test relies on the
    // entry staying at its address while its labels are updated.
    GutterLabels& labels = *UiInternal::text_state(w.ui).gutter_labels.find(w.input);
    EXPECT_GT(gutter_of(w), nine);  // "10" is wider than "9"

    // A label the update keeps is not laid out again; a fresh buffer would measure it.
    labels.labels[0].width = -1.0f;
    w.ui.set_input_text(w.input, numbered_lines(11));
    w.lay_out();
    // The first label still has its planted width, while the new line at index 10 is numbered 11,
    // because labels count from 1 and indexes from 0.
    ASSERT_EQ(labels.labels.size(), 11u);
    EXPECT_EQ(labels.labels[0].width, -1.0f);
    EXPECT_EQ(labels.buffer.lines()[10].text(), "11");
}

TEST(GutterWidths, NumbersAreLaidOutAfreshOnceTheFrameCachesAreEmptied) {
    Style style;
    style.multiline = true;
    style.line_numbers = true;
    ViewWindow w(numbered_lines(3), style);
    // A measured width is not negative, so −1 marks a label that was kept. Here it must be gone
    // after the pass, the reverse of the test above.
    UiInternal::text_state(w.ui).gutter_labels.find(w.input)->labels[0].width = -1.0f;
    w.ui.clear_frame_caches();  // as a fonts change does
    w.lay_out();
    const GutterLabels& labels = *UiInternal::text_state(w.ui).gutter_labels.find(w.input);
    ASSERT_EQ(labels.labels.size(), 3u);
    EXPECT_GT(labels.labels[0].width, 0.0f);
}

TEST(GutterWidths, AForeignFamilyStops) {
    Style style;
    style.multiline = true;
    style.line_numbers = true;
    style.font_family = 40;
    // The window is built inside the death statement because its constructor already runs the
    // layout that meets the unknown family. The expected message is a regular expression, hence
    // the escaped parentheses.
    EXPECT_DEATH(ViewWindow(numbered_lines(3), style),
                 "FamilyId\\(40\\) was issued by a different `Fonts`");
}

TEST(Annotations, FollowEditsAndAreStoredBackByTheLayoutPass) {
    // "hello world foo": each word is annotated with the offset it started at.
    auto note = [](std::uint64_t start, std::uint64_t end, int from) {
        // The label keeps the offset from the original text, so a range can be recognised after it
        // has moved: note(14, 17, 12) is the third word shifted by two.
        return AnnotatedRange{start, end, {"from " + std::to_string(from)}};
    };
    struct Case {
        const char* name;
        std::uint64_t start, end;
        const char* inserted;
        std::vector<AnnotatedRange> after;
    };
    // A range survives an edit only if the edit stays clear of it; touching either end is enough
    // to drop it. Ranges behind the edit move by the inserted minus the removed bytes. Replacing 5
    // to 6 with "--" touches the end of the first word and the start of the second, so both go,
    // and the third moves by 2 − 1 from 12 to 13.
    const Case cases[] = {
        {"typing inside the second", 8, 8, "XX", {note(0, 5, 0), note(14, 17, 12)}},
        {"typing at the first's start", 0, 0, "X", {note(7, 12, 6), note(13, 16, 12)}},
        {"typing at the third's end", 15, 15, "X", {note(0, 5, 0), note(6, 11, 6)}},
        {"replacing the space between two", 5, 6, "--", {note(13, 16, 12)}},
        {"deleting between the second and third", 11, 12, "", {note(0, 5, 0)}},
        {"typing before the third", 12, 12, "ab", {note(0, 5, 0), note(6, 11, 6)}},
    };
    for (const Case& c : cases) {
        ViewWindow w("hello world foo");
        // Stamped with the revision before the edit, so that the edit below counts as one the
        // ranges still have to follow.
        UiInternal::text_state(w.ui).annotations.entry(w.input) = AnnotationRecord{
            {note(0, 5, 0), note(6, 11, 6), note(12, 15, 12)}, w.field().revision()};

        w.ui.replace_range(w.input, c.start, c.end, c.inserted);
        // Asked before the pass, the ranges must already fit the edited text although the stored
        // record is older. After the pass the record itself holds the same ranges at the field's
        // revision.
        EXPECT_EQ(w.ui.current_annotations(w.input), c.after) << c.name;
        w.lay_out();
        const AnnotationRecord* stored = UiInternal::text_state(w.ui).annotations.find(w.input);
        ASSERT_NE(stored, nullptr) << c.name;
        EXPECT_EQ(stored->revision, w.field().revision()) << c.name;
        EXPECT_EQ(stored->ranges, c.after) << c.name;
    }

    // A new text has no edits to follow; a widget that is not a text input has no ranges.
    ViewWindow w("hello");
    UiInternal::text_state(w.ui).annotations.entry(w.input) =
        AnnotationRecord{{note(0, 5, 0)}, w.field().revision()};
    EXPECT_EQ(w.ui.current_annotations(w.input).size(), 1u);
    w.ui.set_input_text(w.input, "other");
    EXPECT_TRUE(w.ui.current_annotations(w.input).empty());
    EXPECT_TRUE(w.ui.current_annotations(w.root).empty());
}

TEST(Placeholders, AreShapedOnceForTheirTextAndFont) {
    Style style;
    style.placeholder = "Search";
    ViewWindow w("", style);
    const TextLayout* laid = w.ui.placeholder_layout(w.input);
    ASSERT_NE(laid, nullptr);
    EXPECT_EQ(buffer_text(laid->buffer), "Search");
    w.ui.mark_layout_dirty(w.input);
    w.lay_out();
    // The same address shows that the layout was kept in place, and the counter shows that it was
    // not shaped again there.
    EXPECT_EQ(w.ui.placeholder_layout(w.input), laid);
    EXPECT_EQ(w.ui.counters().texts_shaped_last, 0u);
}

// A label cut with an ellipsis in a box of the given width.
struct CutLabel {
    // Members are initialised in the order they are declared, and root calls into ui, so ui has to
    // stay first.
    Ui ui{Fonts::with_builtin_fonts()};
    WidgetId root = ui.set_root(testing::column(800, 600));
    WidgetId label;
    std::string text = "The quick brown fox jumps over the lazy dog";

    explicit CutLabel(float width, float pad_left = 0, float pad_right = 0) {
        Style s = style(width);
        s.layout.padding.left = StyleLength::px(pad_left);
        s.layout.padding.right = StyleLength::px(pad_right);
        label = ui.add_widget(root, LabelContent{text}, s);
        lay_out();
    }
    void lay_out() { (void)ui.layout(800, 600); }
    static Style style(float width) {
        // The height is left to the text, so that the engine measures it.
        Style s;
        s.layout.size.width = StyleLength::px(width);
        s.layout.flex_shrink = 0.0f;
        s.ellipsis = true;
        return s;
    }
    void resize(float width) {
        // The new style has no padding, so a label built with padding would lose it here. The
        // tests resize only labels built without any.
        ui.apply_style(label, style(width), nullptr);
        lay_out();
    }
    // Looks the layout up on each call, so it shows the latest pass. It needs a stored layout,
    // which the constructor's own pass provides.
    const text::TextBuffer& buffer() { return UiInternal::text_state(ui).layouts.find(label)->buffer; }
    std::string shown() { return buffer_text(buffer()); }
};

TEST(Ellipsis, CutsToTheLongestPrefixThatFits) {
    CutLabel cut(100);
    const std::string shown = cut.shown();
    // Fatal on failure, because a shown text of fewer than three bytes would make the subtraction
    // below wrap around.
    ASSERT_TRUE(shown.ends_with("..."));
    const std::size_t kept = shown.size() - 3;
    EXPECT_EQ(shown.substr(0, kept), cut.text.substr(0, kept));
    EXPECT_LE(widest_row(cut.buffer()), 100.0f);
    // The stored range says for which widths this cut stays right: from low up to, but not
    // including, high, where the next longer prefix would fit.
    const EllipsisCut& range = *UiInternal::text_state(cut.ui).ellipsis_cuts.find(cut.label);
    EXPECT_GT(range.high, 100.0f);
    EXPECT_LE(range.low, 100.0f);

    // One more character and the dots no longer fit.
    {
        CutLabel longer(std::ceil(range.high));
        EXPECT_GT(longer.shown().size(), shown.size());
    }

    // Widening inside the range keeps the cut and shapes nothing of it.
    cut.resize(std::floor((100.0f + range.high) / 2));
    EXPECT_EQ(cut.shown(), shown);
    EXPECT_EQ(cut.ui.counters().texts_shaped_last, 0u);
}

// The two ends of the range have no neighbouring cut. Once the whole text fits, no greater width
// can change it, so high is infinite. When not even one character fits beside the dots, low is 0,
// and the dots stay even where they are wider than the box.
TEST(Ellipsis, WholeTextOrDotsAtTheEnds) {
    CutLabel wide(800);
    EXPECT_EQ(wide.shown(), wide.text);
    EXPECT_TRUE(std::isinf(UiInternal::text_state(wide.ui).ellipsis_cuts.find(wide.label)->high));

    CutLabel narrow(2);
    EXPECT_EQ(narrow.shown(), "...");
    EXPECT_EQ(UiInternal::text_state(narrow.ui).ellipsis_cuts.find(narrow.label)->low, 0.0f);
    narrow.resize(1);
    EXPECT_EQ(narrow.shown(), "...");
}

// Each case leaves 160 − 60 = 100 px for the text, however the 60 px are split, so the cut must
// equal that of an unpadded label 100 px wide. Counting only one side would give the unequal case
// 145 or 115 px.
TEST(Ellipsis, CutsToTheWidthInsideBothPaddings) {
    const std::string plain = CutLabel(100).shown();
    struct Case {
        const char* name;
        float left, right;
    };
    const Case cases[] = {
        {"padded right", 0, 60},
        {"padded left", 60, 0},
        {"padded unequally", 15, 45},
    };
    for (const Case& c : cases) {
        CutLabel cut(160, c.left, c.right);
        EXPECT_EQ(cut.shown(), plain) << c.name;
        EXPECT_LE(widest_row(cut.buffer()), 100.0f) << c.name;
    }
}

TEST(CaretFollow, ASingleLineFieldKeepsTheCaretInside) {
    ViewWindow w(std::string(200, 'm'), Style{}, 100, 30);
    w.edit();
    w.caret(200);
    // The caret is placed by hand, so the test asks for the layout pass that makes the scroll
    // offset follow it.
    w.ui.mark_layout_dirty(w.input);
    w.lay_out();
    const Rect caret = *w.ui.caret_rect(w.input);
    // The 200 letters are far wider than the 100 px field, so the offset moves until the caret
    // stands 94 px from the text's origin. Back at the start of the text, the offset has to return
    // to exactly 0.
    EXPECT_NEAR(caret.x, w.origin().x + 100.0f - 6.0f, 0.01f);

    w.caret(0);
    w.ui.mark_layout_dirty(w.input);
    w.lay_out();
    EXPECT_EQ(*UiInternal::scroll_state(w.ui).text_scroll_x.find(w.input), 0.0f);
}

TEST(CaretFollow, AMultiLineCaretBelowTheBoxScrollsItsLineIntoView) {
    Style style;
    style.multiline = true;
    ViewWindow w(numbered_lines(30), style, 300, 100, 16, 20);
    w.edit();
    w.caret(3 * 12);  // line 12: its bottom at 260
    w.ui.mark_layout_dirty(w.input);
    w.lay_out();
    EXPECT_EQ(*UiInternal::scroll_state(w.ui).text_scroll_y.find(w.input), 160.0f);
    EXPECT_FALSE(UiInternal::scroll_state(w.ui).smooth.contains(w.input));

    // Typing that moves the caret further down scrolls there smoothly.
    w.caret(3 * 20 + 2);
    w.send(InputEvent::Text{"x"});
    w.lay_out();
    const SmoothScroll* running = UiInternal::scroll_state(w.ui).smooth.find(w.input);
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->motion.to.y, 320.0f);
}

// The field spans 150 to 250 in a container 200 high, so its last lines lie below the visible part
// even after the field has scrolled its own text. A requested reveal must scroll the container too
// and leave 16 px, times the scale, under the caret. Without a request the caret stays out of
// view.
TEST(CaretFollow, ARevealShowsTheCaretInTheScrollingContainersWithRoom) {
    struct Case {
        const char* name;
        float scale;
        bool reveal;  // Ctrl+End asks for one; a caret set by hand does not
    };
    for (const Case c : {Case{"at scale 1", 1, true}, {"at scale 2", 2, true},
                         {"without a request", 1, false}}) {
        testing::ScrollWindow w(c.scale, Fonts::with_builtin_fonts());
        const WidgetId scroller = w.column(Rect{0, 0, 300, 200}, 600);
        Style style;
        style.multiline = true;
        style.flat = true;
        style = testing::placed(0, 150, 300, 100, style);
        style.layout.size.height = StyleLength::automatic();  // so that the text is measured
        // Equal minimum and maximum heights hold the field at 100 px while its height is formally
        // automatic.
        style.layout.min_size.height = style.layout.max_size.height = StyleLength::px(100);
        const WidgetId field =
            w.add(scroller, TextInputContent{FieldText(numbered_lines(30))}, style);
        w.lay_out();
        w.ui.set_focus(field);
        w.lay_out();
        if (c.reveal) {
            w.ui.handle_key(action_value(KeyAction::CtrlEnd), {});
            ASSERT_EQ(UiInternal::edit_state(w.ui).caret_reveal, field) << c.name;
        } else {
            // Offset 87 is the start of the last line, 29. Writing the caret directly leaves no
            // reveal request, unlike the key press above.
            UiInternal::focus_state(w.ui).caret = 3 * 29;
            w.ui.mark_layout_dirty(field);
        }
        w.lay_out();
        w.at(std::chrono::seconds(2));  // past any smooth scroll
        w.lay_out();
        w.lay_out();
        const Rect caret = *w.ui.caret_rect(field);
        const Rect view = *w.ui.rect(scroller);
        const float below = caret.y + caret.height - (view.y + view.height);
        if (c.reveal)
            EXPECT_NEAR(below, -16.0f * c.scale, 0.01f) << c.name;
        else
            EXPECT_GT(below, 0.0f) << c.name;
    }
}

TEST(GutterPaint, CaretLinesFromOffsets) {
    const FieldText text("ab\ncé\nd");
    std::vector<std::uint64_t> lines;
    const Caret extra[] = {Caret{std::nullopt, std::nullopt, 5, 0}, Caret{std::nullopt, std::nullopt, 99, 1}};
    caret_positions(0, extra, lines);
    positions_to_lines(lines, text);
    // 5 lies inside "é": it counts for that character's line; 99 is clamped to the end.
    EXPECT_EQ(lines, (std::vector<std::uint64_t>{0, 1, 2}));
}

TEST(GutterPaint, FoldDotsGrowWithThePill) {
    // A 20 px pill gives dots of 3.6 px, 18% of its height. The same share of a 6 px pill would be
    // 1.08 px, yet 3 px are expected at scale 2, so small pills get a lower bound instead.
    EXPECT_FLOAT_EQ(fold_dot_diameter(20, 1), 3.6f);
    EXPECT_FLOAT_EQ(fold_dot_diameter(6, 2), 3.0f);
}

}  // namespace
}  // namespace vorla

namespace vorla {
namespace {

// A text area with line numbers and folding: line 1 wraps into several rows at 16 px in
// a 120 px box, line 3 heads an indented region.
struct GutterArea {
    ViewWindow w;
    Rect box;

    static Style style(bool fold_markers) {
        Style s;
        s.multiline = true;
        s.line_numbers = true;
        s.fold_markers = fold_markers;
        return s;
    }
    explicit GutterArea(bool fold_markers = true)
        : w("a\nwords words words words words words\nb\nc\n  d\ne", style(fold_markers), 120, 400,
            16) {
        // Read once after the first pass. The filters below compare against it exactly, so a test
        // that moved or resized the field would have to read it again.
        box = *w.ui.rect(w.input);
    }
    // Paints the one widget directly, without a whole frame, so the culling clip is set by hand to
    // the full 800 × 600 and cleared again afterwards.
    PaintList paint() {
        UiInternal::paint_state(w.ui).culling = CullingClip{true, Rect{0, 0, 800, 600}};
        PaintList list;
        w.ui.paint_widget(w.input, list);
        UiInternal::paint_state(w.ui).culling = CullingClip{};
        return list;
    }
    const Palette& palette() { return w.ui.theme().palette; }
    // Scales only the alpha of the selection colour. The tests use 0.35 for a focused field and
    // 0.1575, which is 0.35 × 0.45, for an unfocused one.
    Rgba highlight(float factor) {
        Rgba c = palette().text_selection;
        c.a *= factor;
        return c;
    }
    // Full-width rows in `color`: the caret-line highlight.
    std::vector<Rect> highlights(const PaintList& list, Rgba color) {
        // Position, width and colour must match exactly, so a selection over part of a row is not
        // counted as a highlight.
        std::vector<Rect> found;
        for (const auto& r : commands_of<DrawCommand::FilledRect>(list))
            if (r.rect.x == box.x && r.rect.width == box.width && r.color == color) found.push_back(r.rect);
        return found;
    }
    // Glyph runs left of the content: the line numbers, in paint order.
    std::vector<DrawCommand::Glyphs> numbers(const PaintList& list) {
        // Empty runs are skipped before their first glyph is read. The first glyph alone decides,
        // as the numbers lie wholly left of the text's origin.
        std::vector<DrawCommand::Glyphs> found;
        for (const auto& g : commands_of<DrawCommand::Glyphs>(list))
            if (!g.glyphs.empty() && g.glyphs.front().x < w.origin().x) found.push_back(g);
        return found;
    }
};

TEST(GutterPaint, AWrappedCaretLineIsHighlightedOnEachRowAndNumberedOnce) {
    GutterArea area;
    area.w.edit();
    area.w.caret(5);  // line 1
    UiInternal::caret_state(area.w.ui).extra = {Caret{std::nullopt, std::nullopt, 8, 1}};
    UiInternal::caret_state(area.w.ui).revision = area.w.field().revision();
    const PaintList list = area.paint();
    std::size_t wrapped = 0;
    text::LayoutRunIter runs = UiInternal::text_state(area.w.ui).layouts.find(area.w.input)->buffer.layout_runs();
    while (std::optional<text::LayoutRun> run = runs.next()) wrapped += run->line_i == 1;
    // Makes sure that the line really wraps; on a single row the test could not tell one highlight
    // per row from one per line.
    ASSERT_GE(wrapped, 3u);
    const std::vector<Rect> rows = area.highlights(list, area.highlight(0.35f));
    EXPECT_EQ(rows.size(), wrapped);  // two carets on the line, still one highlight a row
    EXPECT_LT(rows[0].y, rows[1].y);

    const std::vector<DrawCommand::Glyphs> numbers = area.numbers(list);
    ASSERT_EQ(numbers.size(), 6u);  // one a line, not one a row
    const Rgba secondary = Ui::secondary_text_color(area.w.ui.theme(), area.w.ui.node(area.w.input));
    EXPECT_EQ(numbers[0].color, secondary);
    EXPECT_EQ(numbers[1].color, area.palette().text);
}

TEST(GutterPaint, HighlightFollowsFocusAndTheRememberedSelection) {
    struct Case {
        const char* name;
        bool focused;
        bool remembered;
        float factor;  // 0: nothing highlighted
    };
    const Case cases[] = {
        {"focused", true, false, 0.35f},
        {"unfocused with a remembered selection", false, true, 0.1575f},
        {"unfocused without one", false, false, 0.0f},
    };
    for (const Case& c : cases) {
        GutterArea area;
        if (c.focused) area.w.edit();
        if (c.remembered)
            UiInternal::caret_state(area.w.ui).remembered.entry(area.w.input) = RememberedSelection{0, 1, 1};
        const PaintList list = area.paint();
        const std::size_t rows = c.factor > 0 ? 1 : 0;
        // Both unfocused cases look for the dimmer colour, and the one without a remembered
        // selection must find no row in it. The factor in the table only decides whether a row is
        // expected.
        EXPECT_EQ(area.highlights(list, area.highlight(c.focused ? 0.35f : 0.1575f)).size(), rows)
            << c.name;
    }
}

TEST(GutterPaint, AMarkedCaretLineIsNumberedInTheMarkersColour) {
    GutterArea area;
    const Rgba red{1, 0, 0, 1};
    UiInternal::text_paint_tables(area.w.ui).line_markers.entry(area.w.input) = {LineMarker{0, red}};
    area.w.edit();
    area.w.caret(0);
    const PaintList list = area.paint();
    EXPECT_EQ(area.numbers(list).front().color, red);
    const float inset = area.w.ui.theme().metrics.text_inset;
    bool bar = false;
    for (const auto& r : commands_of<DrawCommand::FilledRect>(list))
        bar = bar || (r.color == red && r.rect.x == area.box.x + inset && r.rect.width == 3.0f);
    EXPECT_TRUE(bar);
}

TEST(GutterPaint, ChevronsShowTheFoldState) {
    GutterArea area;
    const Rgba secondary = Ui::secondary_text_color(area.w.ui.theme(), area.w.ui.node(area.w.input));
    // Paints afresh on each call, so the second list shows the state after folding.
    auto chevrons = [&] { return commands_of<DrawCommand::Svg>(area.paint()); };
    std::vector<DrawCommand::Svg> open = chevrons();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].key, builtin_icons::chevron_down.key);
    EXPECT_EQ(open[0].color, secondary);
    EXPECT_EQ(open[0].width, std::round(16 * 0.8f));

    ASSERT_TRUE(area.w.ui.fold_line(area.w.input, 3));
    // Folding alone changes the state; the layout pass has to run before painting can show it.
    area.w.lay_out();
    std::vector<DrawCommand::Svg> folded = chevrons();
    ASSERT_EQ(folded.size(), 1u);
    EXPECT_EQ(folded[0].key, builtin_icons::chevron_right.key);
    EXPECT_EQ(folded[0].color, area.palette().text);
}

TEST(GutterPaint, NumbersAloneEndAnInsetLeftOfTheText) {
    GutterArea area(false);
    const PaintList list = area.paint();
    EXPECT_TRUE(commands_of<DrawCommand::Svg>(list).empty());
    const GutterLabels& labels = *UiInternal::text_state(area.w.ui).gutter_labels.find(area.w.input);
    // The width comes from the label's own laid-out row, so the expected x does not depend on the
    // font: the number ends one inset left of the text and starts its own width before that.
    const float label_width = labels.buffer.lines()[0].layout()->front().width;
    const float inset = area.w.ui.theme().metrics.text_inset;
    EXPECT_NEAR(area.numbers(list).front().glyphs.front().x,
                area.w.origin().x - inset - label_width, 1.0f);
}

TEST(GutterPaint, NoGutterPaintsNothingOfIt) {
    Style style;
    style.multiline = true;
    ViewWindow w("a\nb", style);
    // The field is focused so that a caret-line highlight would be due if it had a gutter.
    w.edit();
    UiInternal::paint_state(w.ui).culling = CullingClip{true, Rect{0, 0, 800, 600}};
    PaintList list;
    w.ui.paint_widget(w.input, list);
    const Rect box = *w.ui.rect(w.input);
    // A rectangle of the box's full width counts as a highlight only when it is lower than the
    // box, which leaves room for the field's own background.
    for (const auto& r : commands_of<DrawCommand::FilledRect>(list))
        EXPECT_FALSE(r.rect.x == box.x && r.rect.width == box.width && r.rect.height < box.height);
    EXPECT_TRUE(commands_of<DrawCommand::Svg>(list).empty());
}

TEST(FoldPlaceholders, APillWithThreeDotsAfterTheFoldedHeader) {
    ViewWindow w("a\n  b\n  c\nd", folding_style());
    ASSERT_TRUE(w.ui.fold_line(w.input, 0));
    w.lay_out();
    PaintList list;
    const Theme& theme = w.ui.theme();
    w.ui.paint_fold_placeholders(w.input, w.origin().x, w.origin().y, theme, list);
    const std::vector<DrawCommand::Box> boxes = commands_of<DrawCommand::Box>(list);
    // The pill comes first and its three dots after it, which the indexes below rely on.
    ASSERT_EQ(boxes.size(), 4u);
    const Rect pill = boxes[0].rect;
    EXPECT_EQ(boxes[0].fill, theme.palette.selection_secondary);
    EXPECT_EQ(boxes[0].radii[0], pill.height / 2);
    const float d = fold_dot_diameter(pill.height, 1);
    for (int i = 1; i <= 3; ++i) {
        // Adding half the diameter to a dot's corner gives its centre. The centres lie at a
        // quarter, half and three quarters of the pill's width, on its middle line.
        EXPECT_FLOAT_EQ(boxes[i].rect.x + d / 2, pill.x + pill.width * 0.25f * float(i));
        EXPECT_FLOAT_EQ(boxes[i].rect.y + d / 2, pill.y + pill.height / 2);
        EXPECT_FLOAT_EQ(boxes[i].fill.a, theme.palette.text.a * 0.7f);
    }
}

}  // namespace
}  // namespace vorla
