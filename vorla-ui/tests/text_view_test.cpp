/*
 * Exercises a text input through a laid-out window: scrolling, caret geometry, offsets under a
 * point, folds, input method compositions, passwords and pointer presses. Tests send events or set
 * the caret and scroll state directly, then read the result back from the Ui or its internal
 * state. Three kinds of position are in play: byte offsets into the field, columns of the
 * displayed text, and window points. The first two differ while a composition is shown. State tied
 * to editing needs edit() first, and a composition needs a new layout before its rows can be read.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "vorla-ui/field_text.hpp"
#include "vorla-ui/tests/fixed_styles.hpp"
#include "vorla-ui/tests/text_view_fixture.hpp"
#include "vorla-ui/text/secret.hpp"
#include "vorla-ui/text/text_buffer.hpp"
#include "vorla-ui/ui/bidi.hpp"
#include "vorla-ui/ui/caret_state.hpp"
#include "vorla-ui/ui/draw_command.hpp"
#include "vorla-ui/ui/edit_state.hpp"
#include "vorla-ui/ui/scroll_state.hpp"
#include "vorla-ui/ui/text_view.hpp"
#include "vorla-ui/ui/ui_internal.hpp"

namespace vorla {
namespace {

using std::chrono::milliseconds;
using testing::folding_style;
using testing::ViewWindow;
using Main = std::pair<std::optional<std::uint64_t>, std::uint64_t>;

using testing::multiline;

// The widest line of `text` in a single-line field.
float text_width(const char* text) {
    // The probe's box is wide enough not to limit the text. The 6 pixels taken off are the room
    // the extent leaves past the text, the same room that makes a text 3 pixels too wide scroll as
    // far as 9 below.
    ViewWindow probe(text, {}, 600, 30);
    return probe.ui.text_x_extent(probe.input)->second - 6;
}

// x of display column `column` on the input's first laid-out row.
float column_x(ViewWindow& w, std::uint64_t column) {
    // The result is relative to the text's origin, so callers add origin().x for a window point.
    // The column counts bytes of the displayed text, composition included.
    text::LayoutRunIter rows = UiInternal::text_state(w.ui).layouts.find(w.input)->buffer.layout_runs();
    return *run_caret_x(*rows.next(), column);
}

TEST(TextScroll, SingleLineRangesAgainstTheBox) {
    struct Case {
        const char* name;
        const char* text;
        float wider;  // text width less box width
        std::optional<std::pair<float, float>> bounds;
        float unedited;
    };
    // Unedited right-to-left text keeps its right end at the box's right edge: 3 pixels narrower
    // scrolls by -3, 3 wider by 3. Left-to-right text rests at 0 either way.
    const Case cases[] = {
        {"narrower", "abc def", -3, std::nullopt, 0},
        {"wider", "abc def", 3, std::pair{0.0f, 9.0f}, 0},
        {"right to left, narrower", "שלום עולם", -3, std::nullopt, -3},
        {"right to left, wider", "שלום עולם", 3, std::pair{-6.0f, 3.0f}, 3},
    };
    for (const Case& c : cases) {
        ViewWindow w(c.text, {}, text_width(c.text) - c.wider, 30);
        // Read before edit(), because the resting scroll of an unedited field is what is wanted
        // here.
        EXPECT_NEAR(w.ui.text_scroll_x(w.input), c.unedited, 0.51f) << c.name;
        w.edit();
        const auto bounds = w.ui.text_scroll_x_bounds(w.input);
        ASSERT_EQ(bounds.has_value(), c.bounds.has_value()) << c.name;
        // No bounds means the text fits, so there is no range to clamp a stored scroll to.
        if (!bounds) continue;
        EXPECT_NEAR(bounds->first, c.bounds->first, 0.51f) << c.name;
        EXPECT_NEAR(bounds->second, c.bounds->second, 0.51f) << c.name;
        // A stored value past the range is clamped when it is read, so 100 comes back as the upper
        // bound.
        UiInternal::scroll_state(w.ui).text_scroll_x.entry(w.input) = 100;
        EXPECT_NEAR(w.ui.text_scroll_x(w.input), c.bounds->second, 0.51f) << c.name;
    }
}

// An unedited single-line field ignores its stored scroll and reads 0, while an unwrapped
// multi-line field uses it even without being edited.
TEST(TextScroll, OnlyTheEditedSingleLineFieldKeepsItsStoredScroll) {
    ViewWindow single("a long line of text", {}, 40, 30);
    UiInternal::scroll_state(single.ui).text_scroll_x.entry(single.input) = 5;
    EXPECT_EQ(single.ui.text_scroll_x(single.input), 0.0f);

    Style unwrapped = multiline();
    unwrapped.no_wrap = true;
    ViewWindow multi("a long line of text\nb", unwrapped, 40, 60);
    UiInternal::scroll_state(multi.ui).text_scroll_x.entry(multi.input) = 5;
    EXPECT_EQ(multi.ui.text_scroll_x(multi.input), 5.0f);
    // The reset leaves a multi-line field's scroll alone, so 5 survives.
    multi.ui.reset_text_scroll_x(multi.input);
    EXPECT_EQ(multi.ui.text_scroll_x(multi.input), 5.0f);
}

TEST(TextScroll, VerticalScrollIsClampedAndMarksTheCaret) {
    ViewWindow w("1\n2\n3\n4\n5\n6\n7\n8", multiline(), 300, 100, 16, 20);
    w.edit();
    w.caret(3);
    w.ui.set_text_scroll_y(w.input, 500);
    EXPECT_EQ(*UiInternal::scroll_state(w.ui).text_scroll_y.find(w.input), 60.0f);  // 8 × 20 − 100
    // The mark records the caret offset at the time of the scroll, here 3.
    EXPECT_EQ(*UiInternal::text_state(w.ui).scroll_marks.find(w.input), 3u);
    // Caret rectangles already include the scroll: the first line starts at the box top, 10, and
    // moves up by 60.
    EXPECT_EQ(w.ui.multiline_caret_rect(w.input, 0)->y, 10.0f - 60.0f);
}

TEST(TextScroll, AFingerScrollsTheEditedSingleLineFieldsTextFirst) {
    ViewWindow w("a single line much wider than its box", {}, 60, 30);
    EXPECT_FALSE(w.ui.can_scroll_at(w.input));  // not edited: its text does not scroll
    w.edit();
    w.caret(0);
    ASSERT_TRUE(w.ui.can_scroll_at(w.input));
    // The starting scroll is read rather than assumed, and the expected value is clamped, so the
    // check holds wherever the step lands in the range.
    const auto [low, high] = *w.ui.text_scroll_x_bounds(w.input);
    const float from = w.ui.text_scroll_x(w.input);
    w.ui.touch_scroll_step(w.input, 10.0f, 0.0f);
    EXPECT_FLOAT_EQ(w.ui.text_scroll_x(w.input), std::clamp(from + 10.0f, low, high));
    ASSERT_TRUE(UiInternal::edit_state(w.ui).scroll_mark);
    EXPECT_EQ(UiInternal::edit_state(w.ui).scroll_mark->widget, w.input);
    w.ui.touch_scroll_step(w.input, 1e6f, 0.0f);  // held at the far end
    EXPECT_FLOAT_EQ(w.ui.text_scroll_x(w.input), high);
}

// A page is one line less than the whole lines that fit, but at least one: 100 / 20 = 5 gives 4,
// while 100 / 60 leaves room for one line and still gives 1. A single-line field gives 1 whatever
// its height.
TEST(TextView, PageLines) {
    ViewWindow short_lines("a", multiline(), 300, 100, 16, 20);
    EXPECT_EQ(short_lines.ui.page_lines(short_lines.input), 4u);
    ViewWindow tall_lines("a", multiline(), 300, 100, 16, 60);
    EXPECT_EQ(tall_lines.ui.page_lines(tall_lines.input), 1u);
    ViewWindow single("a", {}, 300, 100);
    EXPECT_EQ(single.ui.page_lines(single.input), 1u);
}

TEST(TextView, CaretOfAnEmptySingleLineField) {
    ViewWindow w("", {}, 200, 20);  // a box 30 high at y 5
    ASSERT_EQ(w.ui.rect(w.input)->height, 30.0f);
    EXPECT_FALSE(w.ui.caret_rect(w.input));  // not edited
    w.edit();
    // The caret is centred in the widget's box: (30 − 24) / 2 = 3 below its top at 5 gives y 8.
    // The input method's area is the same rectangle.
    EXPECT_EQ(w.ui.caret_rect(w.input), (Rect{10, 8, 1.5f, 24}));
    EXPECT_EQ(w.ui.ime_area(), (Rect{10, 8, 1.5f, 24}));
}

TEST(TextView, OffsetAtPointClampsToTheText) {
    ViewWindow w("abc\ndef", multiline(), 300, 100);
    const Point origin = w.origin();
    const Point b = w.point_of(1);
    const Point e = w.point_of(5);
    // A point left of the text takes the start of the line at its height, here offset 4. A point
    // above the text keeps its x and uses the first line. A point below ignores x and gives the
    // end of the text, 7, as does having no point.
    EXPECT_EQ(w.ui.offset_at_point(w.input, Point{origin.x - 50, e.y}), 4u);  // x 0 of line 1
    EXPECT_EQ(w.ui.offset_at_point(w.input, Point{b.x, origin.y - 50}), 1u);  // y 0
    EXPECT_EQ(w.ui.offset_at_point(w.input, Point{e.x, origin.y + 500}), 7u);  // below: the end
    EXPECT_EQ(w.ui.offset_at_point(w.input, std::nullopt), 7u);

    // This widget is added after the layout pass and so has no rows to test against; the answer
    // falls back to the text's length.
    const WidgetId unlaid = w.ui.add_widget(w.root, TextInputContent{FieldText("xyz")}, multiline());
    EXPECT_EQ(w.ui.offset_at_point(unlaid, Point{0, 0}), 3u);
}

// The lines start at 0, 9 and 12. Column 6 is cut to the short line's end, 9 + 2 = 11, yet the
// next step lands on 12 + 6 = 18. The wanted column therefore outlives the caret's stop at column
// 2.
TEST(TextView, MovingDownOverAShortLineKeepsTheColumn) {
    ViewWindow w("abcdefgh\nab\nabcdefgh", multiline(), 300, 100);
    w.edit();
    w.caret(6);
    const std::uint64_t short_end = w.ui.offset_on_other_line(w.input, 1);
    EXPECT_EQ(short_end, 11u);
    w.caret(short_end);
    EXPECT_EQ(w.ui.offset_on_other_line(w.input, 1), 18u);
    w.caret(18);
    EXPECT_EQ(w.ui.offset_on_other_line(w.input, -2), 6u);
}

TEST(TextView, MovingOverAFoldLandsBelowIt) {
    ViewWindow w("a\n  b\n  c\nd", folding_style(), 300, 100);
    ASSERT_TRUE(w.ui.fold_line(w.input, 0));
    // No layout pass follows the fold, so the hidden ranges are written to the text state here,
    // before the moves that must skip them.
    w.ui.folded_hidden_lines(w.input, UiInternal::text_state(w.ui).hidden_lines.entry(w.input).ranges);
    w.edit();
    w.caret(0);
    EXPECT_EQ(w.ui.offset_on_other_line(w.input, 1), 10u);
    EXPECT_FALSE(w.ui.locate_offset(w.input, 4));  // folded away
}

TEST(TextView, CaretsOverRowsThePainterChose) {
    ViewWindow w("ab\ncd\n", multiline());
    std::vector<text::LayoutRun> rows;
    text::LayoutRunIter iter = UiInternal::text_state(w.ui).layouts.find(w.input)->buffer.layout_runs();
    while (std::optional<text::LayoutRun> row = iter.next()) rows.push_back(*row);
    const Point origin = w.origin();
    // The offsets cover the first row, the second, and the empty row after the final line feed.
    for (const std::uint64_t offset : {1u, 4u, 6u}) {
        const Rect own = *w.ui.multiline_caret_rect(w.input, offset);
        const std::optional<Rect> chosen = w.ui.caret_rect_in_runs(w.input, rows, offset, 100, 200);
        ASSERT_TRUE(chosen) << offset;
        // Only the origin differs between the two rectangles: the chosen rows are drawn from (100,
        // 200), so the window's own origin is taken out first.
        EXPECT_EQ(*chosen, (Rect{own.x - origin.x + 100, own.y - origin.y + 200, 1.5f, own.height}))
            << offset;
    }
    // Offset 4 lies on the second row. With only the first row passed there is nowhere to put the
    // caret, so no rectangle comes back.
    EXPECT_FALSE(w.ui.caret_rect_in_runs(w.input, std::span(rows).first(1), 4, 0, 0));
}

TEST(TextView, LineSpanGivesWholeLinesWithoutTheLastLineFeed) {
    ViewWindow w("ab\ncd\nef", multiline());
    EXPECT_EQ(w.ui.line_span(w.input, 4, 4), (std::tuple<std::uint64_t, std::uint64_t, std::string>{3, 5, "cd"}));
    // An end before the start is not swapped, which would have included "ab"; it counts as an
    // empty range at the start, offset 4.
    EXPECT_EQ(w.ui.line_span(w.input, 4, 1), (std::tuple<std::uint64_t, std::uint64_t, std::string>{3, 5, "cd"}));
    // An end past the text is cut to its length, 8.
    EXPECT_EQ(w.ui.line_span(w.input, 1, 99),
              (std::tuple<std::uint64_t, std::uint64_t, std::string>{0, 8, "ab\ncd\nef"}));
}

TEST(TextView, LineDirection) {
    ViewWindow w("abc\nשלום", multiline());
    // The direction belongs to the line holding the offset. Offset 5 is inside the first two-byte
    // letter of the second line, and 500 falls back to the last line.
    EXPECT_FALSE(w.ui.line_is_rtl(w.input, 1));
    EXPECT_TRUE(w.ui.line_is_rtl(w.input, 5));
    EXPECT_TRUE(w.ui.line_is_rtl(w.input, 500));
}

// abcd with the caret after b, composing xyz.
struct Composing : ViewWindow {
    // The order matters: the composition goes to the focused field at its caret, so both are set
    // before the event, and the layout after it puts the composed text into the rows.
    explicit Composing(std::optional<std::pair<std::uint64_t, std::uint64_t>> cursor = std::nullopt)
        : ViewWindow("abcd", {}, 300, 30) {
        edit();
        caret(2);
        send(InputEvent::Ime{InputEvent::Ime::Preedit{"xyz", cursor}});
        lay_out();
    }
};

TEST(Composition, DisplayAndOffsetMaps) {
    Composing w;
    const DisplayText display = w.ui.display_text(w.input);
    ASSERT_TRUE(display.composition);
    // The layout holds the composed text while the field still holds "abcd". Offsets from the
    // caret on move right by the composition's three bytes: 2 becomes column 5 and 3 becomes 6.
    EXPECT_EQ(std::string(UiInternal::text_state(w.ui).layouts.find(w.input)->buffer.lines()[0].text()), "abxyzcd");
    EXPECT_EQ(w.ui.display_position(w.input, w.field(), 2), (std::pair<std::uint64_t, std::uint64_t>{0, 5}));
    EXPECT_EQ(w.ui.display_position(w.input, w.field(), 3), (std::pair<std::uint64_t, std::uint64_t>{0, 6}));
    EXPECT_EQ(w.ui.main_caret_x(w.input), column_x(w, 5));
    const float origin_x = w.origin().x;
    // Going back, columns 3 and 4 lie inside the composition and have no offset of their own, so
    // both give the caret's offset, 2. Column 6 is past it: 6 − 3 = 3.
    for (const auto& [column, offset] : {std::pair{3u, 2u}, std::pair{4u, 2u}, std::pair{6u, 3u}})
        EXPECT_EQ(w.ui.offset_at_point(w.input, Point{origin_x + column_x(w, column), 20}), offset)
            << "column " << column;
}

TEST(Composition, TheInputMethodsCursorPlacesTheCaret) {
    Composing w(std::pair<std::uint64_t, std::uint64_t>{1, 1});
    // The input method's cursor counts from the start of the composition: 2 + 1 = 3. Without one,
    // the caret sits after the composition, at column 5.
    EXPECT_EQ(w.ui.main_caret_x(w.input), column_x(w, 3));
}

TEST(Composition, IsShownOnlyForTheTextItWasMadeFor) {
    Composing w;
    // Editing the field under a composition makes it stale, so it is no longer shown and offsets
    // equal columns again.
    w.field().replace(0, 0, "q");
    EXPECT_FALSE(w.ui.display_text(w.input).composition);
    EXPECT_EQ(w.ui.display_position(w.input, w.field(), 3), (std::pair<std::uint64_t, std::uint64_t>{0, 3}));

    ViewWindow cr("a\r\nb", multiline());
    cr.edit();
    cr.send(InputEvent::Ime{InputEvent::Ime::Preedit{"xyz", std::nullopt}});
    cr.lay_out();
    EXPECT_FALSE(cr.ui.display_text(cr.input).composition);
}

// The release observer is a lambda without captures, so it reaches the test's vector through this
// pointer, which must be set before the observer is installed.
std::vector<std::string>* released_buffers = nullptr;

TEST(TextView, RangeRectsCoverTheShownTextOfTheRange) {
    const auto rows_of = [](ViewWindow& w) {
        std::vector<text::LayoutRun> rows;
        text::LayoutRunIter iter = UiInternal::text_state(w.ui).layouts.find(w.input)->buffer.layout_runs();
        while (std::optional<text::LayoutRun> row = iter.next()) rows.push_back(*row);
        return rows;
    };
    ViewWindow plain("abcd", {}, 300, 30);
    const std::vector<text::LayoutRun> rows = rows_of(plain);
    const std::vector<Rect> bc = plain.ui.text_range_rects(plain.input, rows, 1, 3, {100, 200});
    ASSERT_EQ(bc.size(), 1u);
    const float a_end = *run_caret_x(rows[0], 1);
    // The band follows the shaped glyphs; the caret stops sit within a pixel of its ends.
    EXPECT_NEAR(bc[0].x, 100 + a_end, 1.0f);
    EXPECT_NEAR(bc[0].x + bc[0].width, 100 + *run_caret_x(rows[0], 3), 1.0f);
    EXPECT_GT(bc[0].width, 10.0f);

    // "ab" is shown as two mask characters of equal width: the range [1, 2) is the second.
    Style secret;
    secret.password = true;
    ViewWindow masked("ab", secret, 300, 30);
    const std::vector<text::LayoutRun> mask_rows = rows_of(masked);
    const std::vector<Rect> second = masked.ui.text_range_rects(masked.input, mask_rows, 1, 2, {0, 0});
    const std::vector<Rect> first = masked.ui.text_range_rects(masked.input, mask_rows, 0, 1, {0, 0});
    ASSERT_EQ(second.size(), 1u);
    ASSERT_EQ(first.size(), 1u);
    // Two equal masks side by side: the second band starts where the first ends, so the rectangles
    // follow the mask's glyphs and not the widths of "a" and "b".
    EXPECT_FLOAT_EQ(second[0].x, first[0].x + first[0].width);
    EXPECT_FLOAT_EQ(second[0].width, first[0].width);
}

TEST(Composition, APasswordsMaskCoversTheCompositionAndItsCopyIsWiped) {
    Style secret;
    secret.password = true;
    ViewWindow w("ab", secret, 300, 30);
    w.edit();
    w.caret(2);
    w.send(InputEvent::Ime{InputEvent::Ime::Preedit{"é", std::nullopt}});
    w.lay_out();
    std::vector<std::string> released;
    released_buffers = &released;
    // Installed only around display_text, so the list holds just the buffers released during that
    // call. Each is copied at full capacity, so bytes beyond the string's length are checked as
    // well.
    SecretString::set_release_observer([](const char* buffer, std::size_t capacity) {
        released_buffers->emplace_back(buffer, capacity);
    });
    const DisplayText display = w.ui.display_text(w.input);
    SecretString::set_release_observer(nullptr);
    ASSERT_TRUE(display.mask);
    // The mask has one character per cluster, not per byte: "ab" and the two-byte "é" make 3.
    EXPECT_EQ(display.mask->clusters(), 3u);
    // Without this check the loop below would pass with nothing released.
    ASSERT_FALSE(released.empty());
    for (const std::string& buffer : released)
        EXPECT_EQ(buffer.find_first_not_of('\0'), std::string::npos);
}

TEST(TextPresses, QuickPressesAtOneOffsetCycleCaretWordLine) {
    ViewWindow w("hello world", {}, 300, 30);
    const Point at = w.point_of(2);
    const Main expected[] = {{2, 2}, {0, 5}, {0, 11}, {2, 2}};
    for (const Main& selection : expected) {
        w.click_at(at);
        EXPECT_EQ(w.main(), selection);
        w.at(milliseconds(100));
    }
}

TEST(TextPresses, ADoublePressInAPasswordSelectsAllAndMovingKeepsTheWord) {
    Style secret;
    secret.password = true;
    ViewWindow password("abc def", secret, 300, 30);
    const Point in = password.point_of(2);
    password.click_at(in);
    password.click_at(in);
    // The second press takes the whole text, 0 to 7, rather than the word 0 to 3, so it does not
    // show where a password's words end.
    EXPECT_EQ(password.main(), (Main{0, 7}));

    ViewWindow w("hello world", {}, 300, 30);
    const Point at = w.point_of(2);
    w.click_at(at);
    // The second press is left held, so the move that follows is a drag; the selected word must
    // survive it.
    w.press_at(at);
    w.send(InputEvent::PointerMoved{at.x + 30, at.y});
    EXPECT_EQ(w.main(), (Main{0, 5}));
}

TEST(TextPresses, ShiftKeepsTheAnchorOnlyInAnEditedField) {
    ViewWindow w("hello world", {}, 300, 30);
    const Point at = w.point_of(4);
    w.click_at(at, Modifiers{.shift = true});
    // The field was not being edited, so there is no earlier caret to extend from and Shift acts
    // as a plain press.
    EXPECT_EQ(w.main(), (Main{4, 4}));
    w.caret(1);
    w.at(milliseconds(500));
    w.click_at(w.point_of(8), Modifiers{.shift = true});
    // Now the field is edited with its caret at 1, and that caret becomes the anchor of the
    // selection up to 8.
    EXPECT_EQ(w.main(), (Main{1, 8}));
}

TEST(TextPresses, AltAddsACaretAndRemovesItAgain) {
    ViewWindow w("abc\ndef", multiline(), 300, 100);
    w.edit();
    w.caret(0);
    const Point at = w.point_of(5);
    w.click_at(at, Modifiers{.alt = true});
    // The new caret becomes the main one and the old caret, at 0, moves to the extras.
    EXPECT_EQ(w.main(), (Main{5, 5}));
    ASSERT_EQ(UiInternal::caret_state(w.ui).extra.size(), 1u);
    // Half a second passes, so that the press at the same offset is not taken as a quick repeat.
    w.at(milliseconds(500));
    w.click_at(at, Modifiers{.alt = true});
    // Pressing on the main caret removes it, and the remaining extra at 0 takes its place.
    EXPECT_EQ(w.main().second, 0u);
    EXPECT_TRUE(UiInternal::caret_state(w.ui).extra.empty());
}

TEST(TextPresses, TheGutterReportsLinesAndTogglesFolds) {
    // The fold strip alone: round(1.5 × the text size) left of the text.
    ViewWindow w("a\n  b\nc", folding_style(), 300, 100);
    const float strip = std::round(1.5f * w.ui.node(w.input).text_size);
    ASSERT_EQ(w.origin().x, 10.0f + strip);
    const float toggle = w.origin().x - 2;
    // Polling empties the queue, so this drops what the setup queued and the exact comparisons
    // below see only events from their own press.
    w.events_of<UiEvent::FoldToggled>();

    w.click_at(Point{12, w.point_of(6).y});
    EXPECT_EQ(w.events_of<UiEvent::GutterClicked>(), (std::vector{UiEvent::GutterClicked{2, w.input}}));
    w.at(milliseconds(500));
    w.click_at(Point{toggle, w.point_of(0).y});
    EXPECT_EQ(w.events_of<UiEvent::FoldToggled>(), (std::vector{UiEvent::FoldToggled{true, 0, w.input}}));
    w.at(milliseconds(500));
    w.click_at(Point{toggle, w.point_of(0).y});
    EXPECT_EQ(w.events_of<UiEvent::FoldToggled>(), (std::vector{UiEvent::FoldToggled{false, 0, w.input}}));
    // Presses in the gutter must not move the focus to the input.
    EXPECT_NE(w.ui.focused(), std::optional(w.input));
}

TEST(RangeHighlight, SitsAtTheBottomOfTheLineBoxLessTheScroll) {
    ViewWindow w("abc", {}, 300, 30);
    text::LayoutRunIter rows = UiInternal::text_state(w.ui).layouts.find(w.input)->buffer.layout_runs();
    // The row is a copy, so its new top and height do not reach the window's layout.
    text::LayoutRun row = *rows.next();
    row.line_top = 40;
    row.line_height = 20;
    PaintList list;
    paint_range_highlight(row, text::Cursor{0, 0}, text::Cursor{0, 2}, 2, Point{5, 0}, 10,
                          Rgba{1, 0, 0, 1}, list);
    ASSERT_EQ(list.size(), 1u);
    const auto* band = std::get_if<DrawCommand::FilledRect>(&list[0].value);
    ASSERT_TRUE(band);
    // The line box ends at 40 + 20 = 60; less the band's height of 2 and the scroll of 10, the
    // band starts at 48.
    EXPECT_EQ(band->rect.y, 48.0f);
    EXPECT_EQ(band->rect.height, 2.0f);
    EXPECT_EQ(band->rect.x, 5.0f + column_x(w, 0));
}

}  // namespace
}  // namespace vorla
