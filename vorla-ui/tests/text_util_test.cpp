// Text utilities: hit testing hand-made rows, grapheme cluster starts and pasted lines.

#include <gtest/gtest.h>

#include <vector>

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
    using P = std::vector<TextPiece>;
    EXPECT_EQ(text_line_pieces("a\r\nb\rc"), (P{{0, 1}, {3, 1}, {5, 1}}));
    EXPECT_EQ(text_line_pieces("a\n\nb\n"), (P{{0, 1}, {2, 0}, {3, 1}, {5, 0}}));
    EXPECT_EQ(text_line_pieces(""), (P{{0, 0}}));
}

}  // namespace
}  // namespace vorla
