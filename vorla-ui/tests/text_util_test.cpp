// Text utilities: hit testing hand-made rows, grapheme cluster starts and pasted lines.

#include <gtest/gtest.h>

#include <vector>

#include "vorla-ui/field_text.hpp"
#include "vorla-ui/fonts.hpp"
#include "vorla-ui/font_content.hpp"
#include "vorla-ui/tests/row_fixture.hpp"
#include "vorla-ui/ui/text_util.hpp"

namespace vorla {
namespace {

using testing::test_row;
using testing::test_run;

TEST(LayoutHit, FindsTheRowAndItsNearestStop) {
    const text::VisualRun abc[] = {test_run(0, 3, 0, 30)};
    const text::VisualRun de[] = {test_run(0, 2, 0, 20)};
    const text::LayoutRun rows[] = {test_row(0, "abc", abc, 0), test_row(1, "", {}, 20),
                                    test_row(2, "de", de, 40)};
    struct Case {
        float x, y;
        std::optional<LinePosition> hit;
    };
    const Case cases[] = {
        {25, -4, LinePosition{0, 0}},   // above the first row: its start
        {15, 5, LinePosition{0, 2}},    // midway between stops: the right one
        {14, 5, LinePosition{0, 1}},
        {-9, 5, LinePosition{0, 0}},    // left of every stop: the leftmost
        {99, 25, LinePosition{1, 0}},   // a row without runs
        {5, 200, LinePosition{2, 2}},   // below the last row: the end of its line
    };
    for (const Case& c : cases) EXPECT_EQ(layout_hit(rows, c.x, c.y), c.hit) << c.x << "," << c.y;
    EXPECT_EQ(layout_hit({}, 0, 0), std::nullopt);
}

TEST(LayoutHit, AGapBetweenRowsAboveTheLastBaselineHitsNothing) {
    const text::VisualRun a[] = {test_run(0, 1, 0, 10)};
    text::LayoutRun rows[] = {test_row(0, "a", a, 0), test_row(1, "a", a, 30)};
    EXPECT_EQ(layout_hit(rows, 0, 25), std::nullopt);
}

TEST(GraphemeStarts, ClustersThenTheExtraOffset) {
    EXPECT_EQ(grapheme_starts("e\xCC\x81x", 4), (std::vector<std::uint64_t>{0, 3, 4}));
    EXPECT_EQ(grapheme_starts("a\r\nb"), (std::vector<std::uint64_t>{0, 1, 3}));
    // A ZWJ family is one cluster.
    EXPECT_EQ(grapheme_starts("\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7x"),
              (std::vector<std::uint64_t>{0, 11}));
    EXPECT_EQ(grapheme_starts("", 7), (std::vector<std::uint64_t>{7}));
    EXPECT_TRUE(grapheme_starts("").empty());
}

TEST(TextLinePieces, SplitsAtEveryKindOfLineBreak) {
    using P = std::vector<LinePiece>;
    EXPECT_EQ(text_line_pieces("a\r\nb\rc"), (P{{0, 1}, {3, 1}, {5, 1}}));
    EXPECT_EQ(text_line_pieces("a\n\nb\n"), (P{{0, 1}, {2, 0}, {3, 1}, {5, 0}}));
    EXPECT_EQ(text_line_pieces(""), (P{{0, 0}}));
}

// Three laid-out lines, the second empty, with the built-in fonts.
struct LaidOut {
    Fonts fonts = Fonts::with_builtin_fonts();
    text::TextBuffer buffer{{16, 20}};
    std::vector<text::LayoutRun> rows;

    explicit LaidOut(std::string_view text) {
        auto guard = fonts.lock();
        FontContent& content = guard.content();
        buffer.set_text(text, Fonts::resolve_family({}, content));
        buffer.shape_until_done(content.font_system);
        for (auto it = buffer.layout_runs(); auto r = it.next();) rows.push_back(*r);
    }
};

TEST(RangeRects, EmptyRangesWidenAndEmptyLinesGetAMark) {
    const std::string text = "abc\n\ndef";
    LaidOut laid(text);
    ASSERT_EQ(laid.rows.size(), 3u);
    const FieldText field(text);
    const Point origin{100, 50};

    // Mid line 1 to mid line 3: a rect, the 5-pixel mark at the alignment offset, a rect.
    const std::vector<Rect> across = range_rects(laid.rows, field, 1, 6, nullptr, origin, 12);
    ASSERT_EQ(across.size(), 3u);
    const auto& abc = laid.rows[0].glyphs;
    const auto& def = laid.rows[2].glyphs;
    EXPECT_FLOAT_EQ(across[0].x, origin.x + abc[1].x);
    EXPECT_FLOAT_EQ(across[0].y, origin.y + laid.rows[0].line_top);
    EXPECT_EQ(across[1], (Rect{origin.x + 7, origin.y + laid.rows[1].line_top, 5, laid.rows[1].line_height}));
    EXPECT_FLOAT_EQ(across[2].x, origin.x);
    EXPECT_FLOAT_EQ(across[2].width, def[0].w);

    // An empty range after a letter covers the letter; at a line start the first cluster.
    const std::vector<Rect> after_b = range_rects(laid.rows, field, 2, 2, nullptr, origin, 0);
    ASSERT_EQ(after_b.size(), 1u);
    EXPECT_FLOAT_EQ(after_b[0].x, origin.x + abc[1].x);
    EXPECT_FLOAT_EQ(after_b[0].width, abc[1].w);
    const std::vector<Rect> line_start = range_rects(laid.rows, field, 5, 5, nullptr, origin, 0);
    ASSERT_EQ(line_start.size(), 1u);
    EXPECT_FLOAT_EQ(line_start[0].x, origin.x);
    EXPECT_FLOAT_EQ(line_start[0].width, def[0].w);

    // The same over a plain string, and a composition shown before the range.
    EXPECT_EQ(plain_range_rects(laid.rows, text, 1, 6, nullptr, origin, 12), across);
    const CompositionShift shift{0, 0, 1};
    const std::vector<Rect> shifted = range_rects(laid.rows, field, 1, 2, &shift, origin, 0);
    ASSERT_EQ(shifted.size(), 1u);
    EXPECT_FLOAT_EQ(shifted[0].x, origin.x + abc[2].x);
}

}  // namespace
}  // namespace vorla
