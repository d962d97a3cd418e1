// Visual caret steps: hand-made wrapped rows of either direction, and a Latin word followed
// by a Hebrew one shaped with the built-in fonts.

#include <gtest/gtest.h>

#include <vector>

#include "vorla-ui/fonts.hpp"
#include "vorla-ui/font_content.hpp"
#include "vorla-ui/tests/row_fixture.hpp"
#include "vorla-ui/ui/bidi.hpp"
#include "vorla-ui/ui/visual_step.hpp"

namespace vorla {
namespace {

using testing::test_run;

text::LayoutRun row(std::size_t line, std::string_view text, std::span<const text::VisualRun> runs,
                    bool rtl = false) {
    return testing::test_row(line, text, runs, 0, rtl);
}

TEST(VisualCaretStep, NoStepPastTheEndsOfASingleLine) {
    const text::VisualRun abc[] = {test_run(0, 3, 0, 30, 0)};
    const text::LayoutRun rows[] = {row(0, "abc", abc)};
    EXPECT_EQ(visual_caret_step(rows, {0, 3}, true), std::nullopt);
    EXPECT_EQ(visual_caret_step(rows, {0, 0}, false), std::nullopt);
    EXPECT_EQ(visual_caret_step(rows, {0, 1}, true), (LinePosition{0, 2}));
}

TEST(VisualCaretStep, SharedScreenPositionsTakeTheNearestByteIndex) {
    // "abc" then a right-to-left run 3..6 to its right: offsets 3 and 6 both stand at x 30.
    const text::VisualRun runs[] = {test_run(0, 3, 0, 30, 0), test_run(3, 6, 30, 30, 1)};
    const text::LayoutRun rows[] = {row(0, "abcdef", runs)};
    EXPECT_EQ(visual_caret_step(rows, {0, 2}, true), (LinePosition{0, 3}));
    EXPECT_EQ(visual_caret_step(rows, {0, 5}, false), (LinePosition{0, 6}));
    EXPECT_EQ(visual_caret_step(rows, {0, 3}, true), (LinePosition{0, 5}));
}

TEST(VisualCaretStep, AWrappedRowContinuesOnTheNeighbouringRow) {
    // "ab cd" wrapped after "ab ", left to right; then the same wrapped right to left.
    const text::VisualRun first[] = {test_run(0, 3, 0, 30, 0)};
    const text::VisualRun second[] = {test_run(3, 5, 0, 20, 0)};
    const text::LayoutRun ltr[] = {row(0, "ab cd", first), row(0, "ab cd", second)};
    EXPECT_EQ(visual_caret_step(ltr, {0, 3}, true), (LinePosition{0, 4}));
    EXPECT_EQ(visual_caret_step(ltr, {0, 4}, false), (LinePosition{0, 3}));

    const text::VisualRun first_rtl[] = {test_run(0, 3, 0, 30, 1)};
    const text::VisualRun second_rtl[] = {test_run(3, 5, 0, 20, 1)};
    const text::LayoutRun rtl[] = {row(0, "ab cd", first_rtl, true),
                                   row(0, "ab cd", second_rtl, true)};
    // The left end of the first row is its logical end: Left goes on to the next row's start.
    EXPECT_EQ(visual_caret_step(rtl, {0, 3}, false), (LinePosition{0, 4}));
}

TEST(VisualCaretStep, LinesEndCrossIntoTheNeighbouringParagraph) {
    const text::VisualRun ab[] = {test_run(0, 2, 0, 20, 0)};
    const text::LayoutRun rows[] = {row(0, "ab", ab), row(1, "ab", ab), row(2, "ab", ab)};
    EXPECT_EQ(visual_caret_step(rows, {1, 2}, true), (LinePosition{2, 0}));
    EXPECT_EQ(visual_caret_step(rows, {1, 0}, false), (LinePosition{0, 2}));
}

TEST(VisualCaretStep, RightAcrossALatinHebrewBoundaryMovesRightOnScreen) {
    Fonts fonts = Fonts::with_builtin_fonts();
    auto guard = fonts.lock();
    FontContent& content = guard.content();
    text::TextBuffer buffer({16, 20});
    const std::string text = "abc \u05E9\u05DC\u05D5\u05DD";
    buffer.set_text(text, Fonts::resolve_family({}, content));
    buffer.shape_until_done(content.font_system);
    std::vector<text::LayoutRun> rows;
    for (auto it = buffer.layout_runs(); auto r = it.next();) rows.push_back(*r);
    ASSERT_EQ(rows.size(), 1u);
    std::uint64_t at = 3;
    for (int step = 0; step < 3; ++step) {
        const float x = *run_caret_x(rows[0], at);
        const std::optional<LinePosition> next = visual_caret_step(rows, {0, at}, true);
        ASSERT_TRUE(next) << "step " << step;
        EXPECT_GT(*run_caret_x(rows[0], next->column), x + 0.5f) << "step " << step;
        at = next->column;
    }
}

}  // namespace
}  // namespace vorla
