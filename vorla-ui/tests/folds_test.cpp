/*
 * Checks code folding in a text view: which lines can fold, what a fold hides, how folds survive
 * edits and where carets go when text under them disappears. Folds are kept as byte ranges from
 * the header line's line feed to the end of the last hidden line, while hidden lines are line
 * ranges with an exclusive end. `VisibleRuns` walks laid-out rows with those lines left out, and
 * the tests compare its quick skips with a plain walk. The last tests cover the marker drawn after
 * a folded header and the line number labels of the gutter.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorla-ui/field_text.hpp"
#include "vorla-ui/font_content.hpp"
#include "vorla-ui/tests/text_view_fixture.hpp"
#include "vorla-ui/ui/caret.hpp"
#include "vorla-ui/ui/caret_state.hpp"
#include "vorla-ui/ui/folds.hpp"
#include "vorla-ui/ui/line_sizes.hpp"
#include "vorla-ui/ui/gutter.hpp"
#include "vorla-ui/ui/ui_internal.hpp"

namespace vorla {
namespace {

using ::testing::ElementsAre;
using testing::folding_style;
using testing::ViewWindow;

std::vector<HiddenRange> hidden(ViewWindow& w) {
    std::vector<HiddenRange> out;
    w.ui.folded_hidden_lines(w.input, out);
    return out;
}

TEST(Folds, IndentationRegions) {
    struct Case {
        const char* name;
        const char* text;
        std::uint64_t line;
        bool folds;
        std::vector<HiddenRange> hides;
    };
    const Case cases[] = {
        {"two indented lines", "a\n  b\n  c\nd", 0, true, {{1, 3}}},
        {"a blank line inside", "a\n  b\n\n  c\nd", 0, true, {{1, 4}}},
        {"a blank last line after", "a\n  b\n  c\n", 0, true, {{1, 3}}},
        {"same indentation below", "a\nb\nc", 0, false, {}},
        {"only its own indentation below", "  a\n  b", 0, false, {}},
        {"the last line", "a\n  b", 1, false, {}},
    };
    for (const Case& c : cases) {
        ViewWindow w(c.text, folding_style());
        EXPECT_EQ(w.ui.fold_state_at_line(w.input, c.line),
                  c.folds ? FoldState::foldable : FoldState::none)
            << c.name;
        // The return value tells whether a fold was made, so it must agree with the state asked
        // for just before.
        EXPECT_EQ(w.ui.fold_line(w.input, c.line), c.folds) << c.name;
        EXPECT_EQ(hidden(w), c.hides) << c.name;
        if (c.folds) {
            EXPECT_EQ(w.ui.fold_state_at_line(w.input, c.line), FoldState::folded) << c.name;
        }
    }
}

// A fold is carried through edits that leave its range whole and dropped by one that touches its
// inside or its header's line feed. Typing "xy" at 1 pushes that line feed to 3, so {1, 9} becomes
// {3, 11}; typing at 10 lies past the end and moves nothing.
TEST(Folds, FollowEditsOfTheText) {
    // "a\n  b\n  c\nd": the fold runs from the line feed at 1 to the one at 9.
    struct Case {
        const char* name;
        std::uint64_t start, end;
        const char* inserted;
        std::vector<FoldRange> after;
    };
    const Case cases[] = {
        {"typing inside", 4, 4, "x", {}},
        {"typing at the header line's end", 1, 1, "xy", {{3, 11}}},
        {"typing before the header", 0, 0, "x", {{2, 10}}},
        {"deleting the header's line feed", 1, 2, "", {}},
        {"typing after the region", 10, 10, "x", {{1, 9}}},
    };
    for (const Case& c : cases) {
        ViewWindow w("a\n  b\n  c\nd", folding_style());
        ASSERT_TRUE(w.ui.fold_line(w.input, 0));
        // Taken before the edit, to show below that `current_folds` works out the moved ranges
        // without writing them back. Only `update_folds` stores them.
        const std::uint64_t folded_at = w.field().revision();
        w.field().replace(c.start, c.end, c.inserted);
        std::vector<FoldRange> current;
        w.ui.current_folds(w.input, current);
        EXPECT_EQ(current, c.after) << c.name;
        EXPECT_EQ(UiInternal::text_state(w.ui).folds.find(w.input)->revision, folded_at)
            << c.name << ": asking stores nothing";
        w.ui.update_folds(w.input);
        EXPECT_EQ(UiInternal::text_state(w.ui).folds.find(w.input)->ranges, c.after) << c.name;

        // The layout pass keeps what it laid out in the field's fold record.
        w.ui.mark_layout_dirty(w.input);
        w.lay_out();
        // The record pairs the ranges with the text revision they were laid out for, so both must
        // match the state after the edit.
        const FoldRecord* record = UiInternal::text_state(w.ui).fold_records.find(w.input);
        ASSERT_NE(record, nullptr) << c.name;
        EXPECT_EQ(*record, (FoldRecord{w.field().revision(), c.after})) << c.name;
    }
}

TEST(Folds, ATextWhoseLogNoLongerReachesThemDropsThemAll) {
    ViewWindow w("a\n  b\nc\n  d\n", folding_style());
    ASSERT_TRUE(w.ui.fold_line(w.input, 0));
    ASSERT_TRUE(w.ui.fold_line(w.input, 2));
    // The characters are the same, but this is a new `FieldText` whose log holds no edits leading
    // from the old revision. The folds cannot be carried over, so equal text does not save them.
    w.field() = FieldText("a\n  b\nc\n  d\n");
    w.ui.update_folds(w.input);
    EXPECT_TRUE(UiInternal::text_state(w.ui).folds.find(w.input)->ranges.empty());
}

TEST(Folds, FoldingOverCaretsMovesThemToTheHeaderLinesEnd) {
    // The fold runs from the line feed at 2 to the one at 10; "e" is at 11.
    ViewWindow w("ab\n  c\n  d\ne", folding_style());
    w.edit();
    // The main caret at 5 and the one at 8 lie inside the fold, and both land on 2, the end of
    // "ab". The caret at 11 is outside it and keeps its place.
    w.ui.set_carets(w.input, std::vector<CaretEntry>{{Caret{std::nullopt, 40.0f, 5, 0}, true},
                                                     {Caret{std::nullopt, std::nullopt, 8, 1}, false},
                                                     {Caret{std::nullopt, 30.0f, 11, 2}, false}});
    ASSERT_TRUE(w.ui.fold_line(w.input, 0));
    EXPECT_EQ(w.main(), (std::pair<std::optional<std::uint64_t>, std::uint64_t>{std::nullopt, 2}));
    ASSERT_EQ(UiInternal::caret_state(w.ui).extra.size(), 1u);  // the caret at 8 joined the main one
    EXPECT_EQ(UiInternal::caret_state(w.ui).extra[0].head, 11u);
    // The remembered x of 30 is forgotten even for the caret that did not move, as is the main
    // caret's 40 below.
    EXPECT_FALSE(UiInternal::caret_state(w.ui).extra[0].preferred_x);
    EXPECT_FALSE(UiInternal::caret_state(w.ui).preferred_x.contains(w.input));
}

TEST(Folds, UnfoldingALineWithoutAFoldChangesNothing) {
    ViewWindow w("a\n  b\nc", folding_style());
    EXPECT_FALSE(w.ui.unfold_line(w.input, 0));
    ASSERT_TRUE(w.ui.fold_line(w.input, 0));
    EXPECT_FALSE(w.ui.unfold_line(w.input, 2));
    EXPECT_TRUE(w.ui.unfold_line(w.input, 0));
    EXPECT_TRUE(hidden(w).empty());
}

TEST(Folds, ExplicitRegionsTakeThePlaceOfIndentation) {
    ViewWindow w("a\nb\nc\nd", testing::folding_style());
    w.ui.set_fold_regions(w.input, std::vector<FoldRegion>{{1, 3}, {3, 4}});
    EXPECT_EQ(w.ui.fold_state_at_line(w.input, 0), FoldState::none);
    EXPECT_EQ(w.ui.fold_state_at_line(w.input, 3), FoldState::none);  // one line only
    ASSERT_TRUE(w.ui.fold_line(w.input, 1));
    EXPECT_THAT(hidden(w), ElementsAre(HiddenRange{2, 3}));
}

TEST(Folds, TheFoldKeyFoldsTheNearestRegionReachingTheCaretsLine) {
    ViewWindow w("a\n  b\n    c\n  d\ne", folding_style());
    w.edit();
    w.caret(w.text().find('d'));
    EXPECT_TRUE(w.ui.fold_at_caret(true));  // "  d" heads nothing: "a" folds
    EXPECT_THAT(hidden(w), ElementsAre(HiddenRange{1, 4}));
    EXPECT_EQ(UiInternal::focus_state(w.ui).caret, 1u);
    EXPECT_TRUE(w.ui.fold_at_caret(false));
    // The fold is already open after the call above, so there is nothing left to unfold and the
    // answer is false.
    EXPECT_FALSE(w.ui.fold_at_caret(false));
}

// The old head gives the direction of the move, and so the side on which the caret leaves the
// fold. The range leaves out its start and includes its end: 1 is a valid resting place, 9 is not.
// Moving forward from 0 to 5 ends at 10, moving backward from 10 to 5 ends at 1. If the fold runs
// to the text's end there is no place after it, so even a forward move falls back to the start.
TEST(Folds, AMovedCaretNeverRestsInsideAFoldedRange) {
    struct Case {
        const char* name;
        const char* text;
        std::uint64_t head_before, head, kept;
    };
    // "a\n  b\n  c\nd" folds (1, 9]; "a\n  b" folds (1, 5], the text's end.
    const Case cases[] = {
        {"forward goes past the fold", "a\n  b\n  c\nd", 0, 5, 10},
        {"forward onto the fold's end", "a\n  b\n  c\nd", 0, 9, 10},
        {"backward goes to its start", "a\n  b\n  c\nd", 10, 5, 1},
        {"at the start it stays", "a\n  b\n  c\nd", 0, 1, 1},
        {"a fold ending the text", "a\n  b", 0, 4, 1},
    };
    for (const Case& c : cases) {
        ViewWindow w(c.text, folding_style());
        w.edit();
        ASSERT_TRUE(w.ui.fold_line(w.input, 0)) << c.name;
        w.caret(c.head);
        w.ui.keep_caret_out_of_folds(w.input, c.head_before);
        EXPECT_EQ(UiInternal::focus_state(w.ui).caret, c.kept) << c.name;
    }
}

TEST(VisibleRuns, FoldedLinesAreLeftOutAndTheRowsBelowMoveUp) {
    Fonts fonts = Fonts::with_builtin_fonts();
    FontSystemGuard guard = fonts.lock();
    text::TextBuffer buffer(text::Metrics{16, 20});
    set_buffer_text(buffer, "a\nb\nc\nd", text::Attrs{}, guard.content());
    buffer.shape_until_done(guard.content().font_system);
    const HiddenRange folded[] = {{1, 3}};
    VisibleRuns rows(buffer, folded);
    std::vector<std::pair<std::size_t, float>> seen;
    while (std::optional<text::LayoutRun> row = rows.next()) seen.emplace_back(row->line_i, row->line_top);
    EXPECT_THAT(seen, ElementsAre(std::pair<std::size_t, float>{0, 0}, std::pair<std::size_t, float>{3, 20}));

    VisibleRuns skipping(buffer, folded);
    skipping.skip_to(2);
    EXPECT_EQ(skipping.next()->line_i, 3u);
    VisibleRuns below(buffer, folded);
    below.skip_to_y(500);  // the last line stays
    EXPECT_EQ(below.next()->line_i, 3u);
}

TEST(VisibleRuns, BlockSkipsLandWhereTheLineWalkDoes) {
    Fonts fonts = Fonts::with_builtin_fonts();
    FontSystemGuard guard = fonts.lock();
    text::TextBuffer buffer(text::Metrics{16, 20});
    std::string text;
    // Each of the 1300 pieces ends in a line feed, which leaves an empty last line and makes 1301
    // lines. Every seventh is blank, so the rows differ in content.
    for (int i = 0; i < 1300; ++i) text += i % 7 == 0 ? "\n" : "line\n";
    set_buffer_text(buffer, text, text::Attrs{}, guard.content());
    buffer.shape_until_done(guard.content().font_system);
    const LineSizes sizes = LineSizes::row_extents(buffer);
    ASSERT_EQ(sizes.blocks.size(), 3u);
    // Folds inside a block, across a block edge, and one hiding everything after line 1020.
    const HiddenRange folded[] = {{3, 10}, {500, 530}, {1020, 1301}};
    // Takes the walker by value, so reading its next row does not advance the caller's. When no
    // row is left it gives a marker pair, which lets two walkers agree on the end as well.
    auto landing = [](VisibleRuns rows) {
        const std::optional<text::LayoutRun> row = rows.next();
        return row ? std::pair{row->line_i, row->line_top} : std::pair{std::size_t(-1), -1.0f};
    };
    // Picks lines inside each fold (5, 511 to 515, 1024 and 1030), on both sides of the block edge
    // at 512, and one far past the text's end.
    for (const std::size_t line : {0u, 5u, 511u, 512u, 515u, 1024u, 1030u, 5000u}) {
        // `walk` gets no sizes and goes line by line; `blocks` gets them and may jump whole
        // blocks. Both must land on the same line at the same top, or folded lines were miscounted
        // in a jump.
        VisibleRuns walk(buffer, folded), blocks(buffer, folded, &sizes, 20);
        walk.skip_to(line);
        blocks.skip_to(line);
        EXPECT_EQ(landing(blocks), landing(walk)) << "line " << line;
    }
    // The folds leave 983 lines visible, 19,660 high in all, so the last two values lie below
    // every row.
    for (const float y : {-1.0f, 0.0f, 19.9f, 20.0f, 10'000.0f, 10'250.0f, 19'999.0f, 1e9f}) {
        VisibleRuns walk(buffer, folded), blocks(buffer, folded, &sizes, 20);
        walk.skip_to_y(y);
        blocks.skip_to_y(y);
        EXPECT_EQ(landing(blocks), landing(walk)) << "y " << y;
    }
}

TEST(FoldMarkers, SitAfterTheHeaderLineInsideItsLineBox) {
    ViewWindow w("ab\n  c\nd", folding_style(), 300, 100, 11, 20);
    ASSERT_TRUE(w.ui.fold_line(w.input, 0));
    // Fills the stored hidden lines for this input before the markers are asked for.
    w.ui.folded_hidden_lines(w.input, UiInternal::text_state(w.ui).hidden_lines.entry(w.input).ranges);
    const std::vector<FoldMarker> markers(w.ui.fold_markers(w.input, Point{100, 50}).begin(),
                                          w.ui.fold_markers(w.input, Point{100, 50}).end());
    ASSERT_EQ(markers.size(), 1u);
    text::LayoutRunIter rows = UiInternal::text_state(w.ui).layouts.find(w.input)->buffer.layout_runs();
    const float header_width = rows.next()->line_w;
    // The marker starts 6 past the measured end of the header's text and 4 below the origin's y of
    // 50. The width is read from the layout, so the check does not depend on the font's exact
    // metrics.
    EXPECT_EQ(markers[0].rect, (Rect{100 + header_width + 6, 54, 22, 12}));
    EXPECT_EQ(markers[0].range, (FoldRange{2, 6}));
}

TEST(Gutter, LabelsFollowTheLineCount) {
    Fonts fonts = Fonts::with_builtin_fonts();
    FontSystemGuard guard = fonts.lock();
    GutterLabels gutter;
    const text::Metrics metrics{16, 20};
    layout_gutter(gutter, guard.content(), text::Attrs{}, metrics, 9);
    ASSERT_EQ(gutter.labels.size(), 9u);
    EXPECT_TRUE(gutter.labels.back().last);
    const float one_digit = gutter.widest();
    EXPECT_GT(one_digit, 0.0f);

    // The same `GutterLabels` is laid out again with one more line. The `last` flag must leave
    // label 8 for label 9, and the two digits of "10" make the gutter wider.
    layout_gutter(gutter, guard.content(), text::Attrs{}, metrics, 10);
    ASSERT_EQ(gutter.labels.size(), 10u);
    EXPECT_FALSE(gutter.labels[8].last);
    EXPECT_TRUE(gutter.labels[9].last);
    EXPECT_GT(gutter.widest(), one_digit);

    // Going back to nine lines must drop the tenth label, return the flag to label 8 and shrink
    // the width to exactly what it was.
    layout_gutter(gutter, guard.content(), text::Attrs{}, metrics, 9);
    ASSERT_EQ(gutter.labels.size(), 9u);
    EXPECT_TRUE(gutter.labels[8].last);
    EXPECT_EQ(gutter.widest(), one_digit);
}

}  // namespace
}  // namespace vorla
