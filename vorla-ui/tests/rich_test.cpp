// Rich text laid out with the built-in fonts: pieces by span, link rectangles over wrapped
// rows and within one row, the link under a point and its activation, decoration thickness,
// and which new content lays the text out again.

#include <gtest/gtest.h>

#include <algorithm>

#include "vorla-ui/fonts.hpp"
#include "vorla-ui/tests/fixed_styles.hpp"
#include "vorla-ui/tests/paint_fixture.hpp"
#include "vorla-ui/ui/draw_command.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/layout_tree.hpp"
#include "vorla-ui/ui/rich.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {
namespace {

// The range is half-open: span(0, 3) and span(3, 6) over "abcdef gh" cover "abc" and "def" without
// overlapping. Without a link the span only carries the styling its caller sets afterwards.
RichSpan span(std::uint64_t start, std::uint64_t end, std::optional<std::string> link = std::nullopt) {
    RichSpan s;
    s.start = start;
    s.end = end;
    s.link = std::move(link);
    return s;
}

struct RichPage {
    // Has to stay declared before ui, which is built from it: members are initialised in the order
    // of their declaration.
    Fonts fonts = Fonts::with_builtin_fonts();
    Ui ui{fonts};
    WidgetId text;

    // With `own` given, `width` is ignored. Otherwise the box is `width` across with an automatic
    // height, so longer text wraps and adds rows. The page is laid out at the end, so a test can
    // read pieces and rectangles at once.
    RichPage(std::string words, std::vector<RichSpan> spans, float width = 400,
             std::optional<Style> own = std::nullopt) {
        Style column = testing::column(800, 600);
        // Keeps the column from stretching the text box across its own width.
        column.layout.align_items = StyleLayout::Align::start;
        const WidgetId root = ui.set_root(column);
        Style box = own.value_or(Style{});
        if (!own) box.layout.size = StyleSize{StyleLength::px(width), StyleLength::automatic()};
        text = ui.add(root, RichTextContent{std::move(words), std::move(spans)}, box);
        lay_out();
    }
    // A function of its own because ASSERT_TRUE returns from the function it stands in, which a
    // constructor does not allow. A failure ends only this call, not the test.
    void lay_out() { ASSERT_TRUE(ui.layout(800, 600)); }
    // Tells whether new content has marked the text for another layout since the last pass.
    bool clean() { return UiInternal::layout_tree(ui).is_clean(ui.node(text).layout_node); }
};

TEST(RichText, PiecesFollowSpansAndLinkRectsJoinPiecesOfARow) {
    RichSpan coloured = span(3, 6, "x");
    coloured.color = Rgba{1, 0, 0, 1};
    // Two spans with the same target touch but differ in colour, so the text falls into three
    // pieces, "abc", "def" and " gh", of which the first two form one link.
    RichPage page("abcdef gh", {span(0, 3, "x"), coloured});
    const std::vector<RichPiece> pieces = page.ui.rich_pieces(page.text);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].span, 0u);
    EXPECT_EQ(pieces[1].span, 1u);
    EXPECT_EQ(pieces[2].span, std::nullopt);
    EXPECT_FLOAT_EQ(pieces[1].x, pieces[0].x + pieces[0].width);

    const std::vector<Rect> rects = page.ui.link_rects(page.text, 0);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_FLOAT_EQ(rects[0].x, pieces[0].x);
    EXPECT_FLOAT_EQ(rects[0].width, pieces[0].width + pieces[1].width);
    // Links are numbered apart from spans: two spans joined into one link leave no link 1.
    EXPECT_TRUE(page.ui.link_rects(page.text, 1).empty());

    const float mid_y = pieces[1].y + pieces[1].height / 2;
    // One point inside the link's second piece, one inside the plain text at the row's end and one
    // just above the row.
    EXPECT_EQ(page.ui.link_at(page.text, pieces[1].x + 1, mid_y), 0u);
    EXPECT_EQ(page.ui.link_at(page.text, pieces[2].x + pieces[2].width - 1, mid_y), std::nullopt);
    EXPECT_EQ(page.ui.link_at(page.text, pieces[0].x, pieces[0].y - 1), std::nullopt);
}

TEST(RichText, AWrappedLinkHasARectPerRow) {
    // At a width of 50 each of the three words gets a row of its own.
    RichPage page("aaaa bbbb cccc", {span(0, 14, "x")}, 50);
    const std::vector<Rect> rects = page.ui.link_rects(page.text, 0);
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_LT(rects[0].y, rects[1].y);
    EXPECT_LT(rects[1].y, rects[2].y);
}

TEST(RichText, ActivatingALinkReportsItsTarget) {
    RichPage page("ab cd", {span(0, 2, "first"), span(3, 5, "second")});
    (void)page.ui.poll_wakeup();
    page.ui.activate_link(page.text, 1);
    page.ui.activate_link(page.text, 2);  // past the last link: nothing
    // The poll ahead of the two activations took what was waiting, so these events come from the
    // activations alone.
    const std::vector<UiEvent> events = page.ui.poll_wakeup();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], UiEvent(UiEvent::LinkActivated{page.text, "second"}));
}

TEST(RichText, DecorationsAreAFourteenthOfTheSizeThickLinksUnderlinedAnyway) {
    // 7 / 14 = 0.5 comes out as 1, 21 / 14 = 1.5 as 2, and 28 / 14 is 2 exactly.
    for (const auto& [size, thickness] : {std::pair{7.0f, 1.0f}, {21.0f, 2.0f}, {28.0f, 2.0f}}) {
        SCOPED_TRACE(size);
        // No underline is asked for here; the link alone brings it.
        RichSpan linked = span(0, 2, "x");
        linked.size = size;
        RichSpan struck = span(3, 5);
        struck.size = size;
        struck.strikethrough = true;
        RichPage page("ab cd", {linked, struck});
        PaintList list;
        UiInternal::paint_rich_text(page.ui, page.text, list);
        const std::vector<RichPiece> pieces = page.ui.rich_pieces(page.text);
        std::vector<Rect> lines;
        // Glyphs are commands of another kind, so the filled rectangles are just the two
        // decorations, the underline first.
        for (const DrawCommand& command : list)
            if (const auto* rect = std::get_if<DrawCommand::FilledRect>(&command.value)) lines.push_back(rect->rect);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].height, thickness);
        // y grows downwards, so the underline lies below the baseline and the strike above it. At
        // size 21 the offsets are 2.52 and 6.3, and the sum with the baseline is rounded to a
        // whole pixel.
        EXPECT_EQ(lines[0].y, std::round(pieces[0].baseline + 0.12f * size));
        EXPECT_EQ(lines[1].height, thickness);
        // Piece 1 is the space between the spans, so "cd" is piece 2.
        EXPECT_EQ(lines[1].y, std::round(pieces[2].baseline - 0.3f * size));
    }
}

TEST(RichText, CentredTextPaintsItsGlyphsWhereItsUnderlineAndLinkArea) {
    Style centred = testing::sized(300, 40);
    centred.layout.align_items = StyleLayout::Align::center;
    // Equal insets on both sides leave the middle of the text at the middle of the box.
    centred.layout.padding.left = StyleLength::px(8);
    centred.layout.padding.right = StyleLength::px(8);
    RichPage page("link", {span(0, 4, "x")}, 0, centred);
    const std::vector<RichPiece> pieces = page.ui.rich_pieces(page.text);
    ASSERT_EQ(pieces.size(), 1u);
    const Rect box = *page.ui.rect(page.text);
    // Halfway along the box, whatever part of it the inset takes.
    EXPECT_NEAR(pieces[0].x + pieces[0].width / 2, box.x + box.width / 2, 0.5f);

    PaintList list;
    page.ui.paint_widget(page.text, list);
    const auto glyphs = testing::commands_of<DrawCommand::Glyphs>(list);
    const auto rects = testing::commands_of<DrawCommand::FilledRect>(list);
    ASSERT_EQ(glyphs.size(), 1u);
    ASSERT_EQ(rects.size(), 1u);  // the underline
    // Glyphs, underline, link rectangle and hit test are all held against the same piece, so an
    // offset applied to only some of them shows up.
    EXPECT_NEAR(glyphs[0].glyphs.front().x, pieces[0].x, 1.0f);
    EXPECT_FLOAT_EQ(rects[0].rect.x, pieces[0].x);
    const std::vector<Rect> ring = page.ui.link_rects(page.text, 0);
    ASSERT_EQ(ring.size(), 1u);
    EXPECT_FLOAT_EQ(ring[0].x, pieces[0].x);
    EXPECT_EQ(page.ui.link_at(page.text, glyphs[0].glyphs.front().x + 1, pieces[0].baseline - 2), 0u);
}

TEST(RichText, EqualContentLeavesTheLayoutAndFewerLinksResetTheFocusedOne) {
    RichPage page("ab cd", {span(0, 2, "x"), span(3, 5, "y")});
    ASSERT_TRUE(page.clean());
    // Newly built but equal spans: the content is compared by value, and nothing is marked for
    // layout.
    page.ui.set_rich_text(page.text, "ab cd", {span(0, 2, "x"), span(3, 5, "y")});
    EXPECT_TRUE(page.clean());

    UiInternal::focus_state(page.ui).focused_link = 1;
    RichSpan red = span(0, 2, "x");
    red.color = Rgba{1, 0, 0, 1};
    // A change of colour alone is enough for a new layout. There are still two links, so the
    // focused index 1 stays valid.
    page.ui.set_rich_text(page.text, "ab cd", {red, span(3, 5, "y")});
    EXPECT_FALSE(page.clean());
    EXPECT_EQ(UiInternal::focus_state(page.ui).focused_link, 1u);

    // One link is left, so index 1 would point past it and goes back to 0.
    page.ui.set_rich_text(page.text, "ab cd", {red});
    EXPECT_EQ(UiInternal::focus_state(page.ui).focused_link, 0u);
}

}  // namespace
}  // namespace vorla
