// Text painting: decorations over rects, span colours and glyph grouping, the run window,
// and a text input's box, clip, selections and composition underline over shaped text.

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "vorla-ui/field_text.hpp"
#include "vorla-ui/field_text_changes.hpp"
#include "vorla-ui/tests/fixed_styles.hpp"
#include "vorla-ui/tests/paint_fixture.hpp"
#include "vorla-ui/tests/test_values.hpp"
#include "vorla-ui/tests/text_view_fixture.hpp"
#include "vorla-ui/text/text_buffer.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/blink_state.hpp"
#include "vorla-ui/ui/caret.hpp"
#include "vorla-ui/ui/caret_state.hpp"
#include "vorla-ui/ui/composition.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/paint_state.hpp"
#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/scroll_state.hpp"
#include "vorla-ui/ui/text_paint.hpp"
#include "vorla-ui/ui/text_state.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {
namespace {

using testing::commands_of;

using testing::red;
using testing::blue;

// Colours are compared exactly and the list's order is kept, so a test can index the result by
// painting order. Glyphs are another command and never come back here, even when they share the
// colour.
std::vector<DrawCommand::FilledRect> fills_in(const PaintList& list, Rgba color) {
    std::vector<DrawCommand::FilledRect> out;
    for (const auto& fill : commands_of<DrawCommand::FilledRect>(list))
        if (fill.color == color) out.push_back(fill);
    return out;
}

std::vector<Rect> rects_of(const PaintList& list) {
    std::vector<Rect> out;
    for (const auto& fill : commands_of<DrawCommand::FilledRect>(list)) out.push_back(fill.rect);
    return out;
}

// Every mark hangs from the rect's bottom edge and is 1.5 high. The underline starts 2 above the
// bottom: 10 + 20 - 2 = 28. The zigzag alternates between 4 and 2 above it in steps 3 wide, and
// the last step is cut to the rect, so a width of 10 gives 3, 3, 3 and 1. Kind 0 fills the whole
// rect, and kind 7 is drawn as kind 2 is. A width of zero or less paints nothing.
TEST(TextDecoration, KindsOverOneRect) {
    struct Case {
        const char* name;
        Rect rect;
        std::uint8_t kind;
        std::vector<Rect> painted;
    };
    const Case cases[] = {
        {"zigzag", {0, 0, 10, 20}, 2,
         {{0, 16, 3, 1.5f}, {3, 18, 3, 1.5f}, {6, 16, 3, 1.5f}, {9, 18, 1, 1.5f}}},
        {"zigzag of a higher kind", {0, 0, 3, 10}, 7, {{0, 6, 3, 1.5f}}},
        {"underline", {5, 10, 40, 20}, 1, {{5, 28, 40, 1.5f}}},
        {"box", {5, 10, 40, 20}, 0, {{5, 10, 40, 20}}},
        {"no width, box", {5, 10, 0, 20}, 0, {}},
        {"no width, underline", {5, 10, 0, 20}, 1, {}},
        {"no width, zigzag", {5, 10, -4, 20}, 2, {}},
    };
    for (const Case& c : cases) {
        PaintList list;
        paint_text_decoration(c.rect, TextDecoration{0, 1, red, c.kind}, list);
        EXPECT_EQ(rects_of(list), c.painted) << c.name;
    }
}

// A label without a colour of its own takes the theme's muted text. One with its own colour keeps
// the hue and is faded instead: an alpha of 1 comes out as 0.55.
TEST(TextDecoration, SecondaryTextColour) {
    testing::PaintPage page;
    const WidgetId label = page.ui.label(page.root, "x", Style{});
    const Theme& theme = page.ui.theme_of(label);
    WidgetNode& record = page.ui.node_mut(label);
    record.text_color.reset();
    EXPECT_EQ(Ui::secondary_text_color(theme, record), theme.palette.text_muted);
    record.text_color = Rgba{0.2f, 0.4f, 0.6f, 1};
    EXPECT_EQ(Ui::secondary_text_color(theme, record), (Rgba{0.2f, 0.4f, 0.6f, 0.55f}));
}

// Spans are half-open and sorted by start. Offset 4 is where red ends and blue begins, so it is
// blue; 5 to 7 lie in the gap after blue, where the last span started has already ended, so the
// fallback colour is returned.
TEST(SpanColour, LastSpanStartingAtOrBefore) {
    const ColorSpan spans[] = {{2, 4, red}, {4, 5, blue}, {8, 10, red}};
    struct Case {
        std::uint64_t offset;
        Rgba color;
    };
    const Rgba none{0, 0, 0, 1};
    for (const Case c : {Case{0, none}, {2, red}, {3, red}, {4, blue}, {5, none}, {7, none},
                         {9, red}, {10, none}, {99, none}})
        EXPECT_EQ(span_color(spans, c.offset, none), c.color) << c.offset;
    EXPECT_EQ(span_color({}, 3, none), none);

    std::vector<std::uint64_t> starts;
    // The break after "bc" is two bytes but one line end, so the next start is 6 and not 5. The
    // lone carriage return at 7 also ends a line, which makes 8 the last start.
    paragraph_starts("a\nbc\r\nd\re", starts);
    EXPECT_EQ(starts, (std::vector<std::uint64_t>{0, 2, 6, 8}));
}

// A page with shaped text: fields, labels and areas 200 pixels wide.
struct TextPage {
    // Members are initialised in the order they are declared: ui is built from fonts and root is
    // made through ui, so the three must stay in this order.
    Fonts fonts = Fonts::with_builtin_fonts();
    Ui ui{fonts};
    WidgetId root = ui.set_root(testing::column(800, 600));

    // The size and shrink in the caller's style are overwritten; the rest of it is kept. The
    // height follows the text, and a shrink of 0 keeps the column from squeezing a field that is
    // taller than the page.
    WidgetId field(std::string_view text, Style style = {}) {
        style.layout.size = StyleSize{StyleLength::px(200), StyleLength::automatic()};
        style.layout.flex_shrink = 0.0f;
        return ui.add(root, TextInputContent{FieldText(text)}, style);
    }
    WidgetId area(std::string_view text) {
        Style style;
        style.multiline = true;
        return field(text, style);
    }
    // A failed ASSERT returns from this helper only, so the calling test carries on after a layout
    // that failed.
    void lay_out() { ASSERT_TRUE(ui.layout(800, 600)); }
    // Paints one input into a fresh list, without laying anything out, so a test can edit the text
    // and paint again to see what the painter does with the older layout. Without a clip the
    // culling is inactive and every line is a candidate. The culling is reset afterwards so that
    // one call's clip can't leak into the next.
    PaintList paint(WidgetId id, std::optional<Rect> clip = std::nullopt) {
        UiInternal::paint_state(ui).culling = clip ? CullingClip{true, *clip} : CullingClip{};
        PaintList list;
        UiInternal::paint_text_input(ui, id, list);
        EXPECT_EQ(UiInternal::paint_state(ui).culling.active, clip.has_value()) << "the clip is put back";
        UiInternal::paint_state(ui).culling = CullingClip{};
        return list;
    }
    const Palette& palette() { return ui.theme_of(root).palette; }
    // One text may be spread over several glyph commands, one for each stretch of colour, so the
    // glyphs are summed over all of them.
    std::size_t glyph_count(const PaintList& list) {
        std::size_t n = 0;
        for (const auto& run : commands_of<DrawCommand::Glyphs>(list)) n += run.glyphs.size();
        return n;
    }
};

TEST(TextInputPaint, BoxBorderByState) {
    struct Case {
        const char* name;
        float border_width;
        Rgba border;
        bool focused;
        bool error;
        bool hovered;
        std::size_t tag;  // 0 FilledRect, 1 Box
        float drawn_width;
        int drawn_color;  // 0 the border colour, 1 accent, 2 danger, 3 text at 0.3
    };
    const Rgba clear{};
    // Focus and error raise the border to at least 1.5: widths 0 and 1 become 1.5, while 3 stays
    // 3. The danger colour wins over the accent when a field has both states. Hovering keeps the
    // width of 1 and only replaces the clear colour. With no border and no state, a plain filled
    // rect is painted instead of a Box.
    const Case cases[] = {
        {"no border", 0, clear, false, false, false, 0, 0, 0},
        {"focused, no border", 0, clear, true, false, false, 1, 1.5f, 1},
        {"focused, wide border", 3, red, true, false, false, 1, 3, 1},
        {"error", 0, clear, false, true, false, 1, 1.5f, 2},
        {"error while focused", 1, red, true, true, false, 1, 1.5f, 2},
        {"hovered, clear border", 1, clear, false, false, true, 1, 1, 3},
        {"plain border", 1, red, false, false, false, 1, 1, 0},
    };
    for (const Case& c : cases) {
        TextPage page;
        Style style;
        style.border_width = c.border_width;
        style.border_color = c.border;
        style.background = Rgba{};
        style.flat = true;
        const WidgetId field = page.field("text", style);
        page.lay_out();
        if (c.error) page.ui.set_error_text(field, std::string("bad"));
        if (c.focused) UiInternal::focus_state(page.ui).focused = field;
        if (c.hovered) UiInternal::pointer(page.ui).hovered = field;
        // The values under test are written to the node after layout, so the painter sees exactly
        // the row's border and an unset fill, whatever styling made of them.
        page.ui.node_mut(field).border_width = c.border_width;
        page.ui.node_mut(field).border_color = c.border;
        page.ui.node_mut(field).fill = Rgba{};
        page.ui.node_mut(field).corner_radii = CornerRadii{0, 0, 0, 0};
        const PaintList list = page.paint(field);
        ASSERT_FALSE(list.empty());
        // This has to be an ASSERT: the std::get calls below throw when the first command holds
        // another alternative.
        ASSERT_EQ(list[0].tag(), c.tag) << c.name;
        EXPECT_EQ(list[1].tag(), 9u) << c.name;
        EXPECT_EQ(list.back().tag(), 10u) << c.name;
        const Palette& palette = page.palette();
        // The node's fill is Rgba{}, so the colour checked here is the palette's field colour,
        // which the painter puts in its place. There is no Box to look at, hence the early
        // continue.
        if (c.tag == 0) {
            EXPECT_EQ(std::get<DrawCommand::FilledRect>(list[0].value).color, palette.field);
            continue;
        }
        const auto& box = std::get<DrawCommand::Box>(list[0].value);
        EXPECT_EQ(box.border_width, c.drawn_width) << c.name;
        Rgba expected = c.border;
        if (c.drawn_color == 1) expected = palette.accent;
        if (c.drawn_color == 2) expected = palette.danger;
        if (c.drawn_color == 3) {
            // The hover border is the text colour with its own alpha scaled by 0.3, so a theme
            // with translucent text gets a fainter border still.
            expected = palette.text;
            expected.a *= 0.3f;
        }
        EXPECT_NEAR(box.border_color.r, expected.r, 1e-5) << c.name;
        EXPECT_NEAR(box.border_color.a, expected.a, 1e-5) << c.name;
    }
}

// The painter starts a new glyph command when the colour changes, not when the line does. The line
// break counts as a byte of the text but yields no glyph, so "ab\ncd" has five bytes and four
// glyphs.
TEST(TextInputPaint, GlyphsGroupByColourAcrossLines) {
    TextPage page;
    const WidgetId area = page.area("ab\ncd");
    page.lay_out();
    const auto one = commands_of<DrawCommand::Glyphs>(page.paint(area));
    ASSERT_EQ(one.size(), 1u) << "two lines of one colour";
    EXPECT_EQ(one[0].glyphs.size(), 4u);
    EXPECT_EQ(one[0].color, page.palette().text);
    // Glyphs 0 and 2 are a and c, the first of each line; y grows downwards.
    EXPECT_LT(one[0].glyphs[0].y, one[0].glyphs[2].y);

    // This refers to the entry in the table itself, so each assignment below changes what the next
    // paint reads. No layout is needed, as colours don't affect shaping.
    auto& spans = UiInternal::text_paint_tables(page.ui).color_spans.entry(area);
    spans = {{0, 4, page.palette().text}};
    EXPECT_EQ(commands_of<DrawCommand::Glyphs>(page.paint(area)).size(), 1u)
        << "spans in the default colour";

    spans = {{1, 3, red}};  // b and the line break; c (at the span's end) is default again
    const auto split = commands_of<DrawCommand::Glyphs>(page.paint(area));
    // The commands are a, then b in red, then c and d together: the span ends at 3, where c
    // begins, so c joins d in the default colour.
    ASSERT_EQ(split.size(), 3u);
    EXPECT_EQ(split[0].glyphs.size(), 1u);
    EXPECT_EQ(split[1].color, red);
    EXPECT_EQ(split[1].glyphs.size(), 1u);
    EXPECT_EQ(split[2].glyphs.size(), 2u);
}

// Only lines near the clip are turned into glyphs. Unclipped, 400 lines of four letters give 1600
// glyphs; a clip 60 high must leave fewer than 40, which is fewer than ten lines.
TEST(TextInputPaint, TheRunWindowCullsLinesOutsideTheClip) {
    TextPage page;
    std::string text;
    for (int i = 0; i < 400; ++i) text += "line\n";
    const WidgetId area = page.area(text);
    page.lay_out();
    const std::size_t all = page.glyph_count(page.paint(area));
    EXPECT_EQ(all, 400u * 4u);
    const Rect rect = *page.ui.rect(area);
    // The clip begins 40 below the area's top, so lines have to be skipped before the window as
    // well as after it.
    const std::size_t some = page.glyph_count(page.paint(area, Rect{0, rect.y + 40, 800, 60}));
    EXPECT_GT(some, 0u);
    EXPECT_LT(some, 40u);
    const PaintList clipped = page.paint(area, Rect{0, rect.y + 40, 800, 60});
    // The culling clip chooses which lines are painted but must not narrow the clip that the field
    // pushes for itself, so the pushed top is the field's and not 40 lower.
    const auto push = std::get<DrawCommand::PushClip>(clipped[1].value);
    EXPECT_EQ(push.rect.y, rect.y) << "the field's own clip is pushed whole";
}

TEST(TextInputPaint, SelectionsReachTheEndAndFollowTheMask) {
    TextPage page;
    const WidgetId plain = page.field("abcd");
    Style secret;
    secret.password = true;
    const WidgetId password = page.field("abcd", secret);
    page.lay_out();
    const Rect rect = *page.ui.rect(plain);

    UiInternal::focus_state(page.ui).focused = plain;
    UiInternal::focus_state(page.ui).caret = 1;
    // Written straight into the focus state, so the painter itself meets an anchor far past the
    // four bytes of text and has to stop at the end. The anchor lies after the caret here, so the
    // two must be put in order first.
    UiInternal::focus_state(page.ui).anchor = 400;
    const Rgba selection = page.palette().text_selection;
    const auto fills = fills_in(page.paint(plain), selection);
    ASSERT_EQ(fills.size(), 1u);
    const Rect selected = fills[0].rect;
    // In a single-line field the band takes its height from the box, inset by 3 at the top and at
    // the bottom, and not from the line of text.
    EXPECT_EQ(selected.y, rect.y + 3);
    EXPECT_EQ(selected.height, std::max(rect.height - 6, 0.0f));
    const text::LayoutRun run =
        *UiInternal::text_state(page.ui).layouts.find(plain)->buffer.layout_runs().next();
    // cursor_x(1) is the edge between a and b, so the width is the rest of the line: b, c and d.
    EXPECT_NEAR(selected.width, run.line_w - *run.cursor_x(1), 0.01) << "up to the end";

    // Caret and anchor are offsets in the real text, while the width has to be measured over the
    // shaped mask. Offsets 1 to 3 cover the second and third characters, so the second and third
    // dots are selected.
    UiInternal::focus_state(page.ui).focused = password;
    UiInternal::focus_state(page.ui).caret = 1;
    UiInternal::focus_state(page.ui).anchor = 3;
    const auto masked = fills_in(page.paint(password), selection);
    ASSERT_EQ(masked.size(), 1u);
    const text::LayoutRun dots =
        *UiInternal::text_state(page.ui).layouts.find(password)->buffer.layout_runs().next();
    ASSERT_EQ(dots.glyphs.size(), 4u);
    EXPECT_NEAR(masked[0].rect.width, dots.glyphs[1].w + dots.glyphs[2].w, 0.01)
        << "two masked characters";

    // The field keeps the focus and the caret but has no anchor, so there is nothing to select.
    UiInternal::focus_state(page.ui).anchor.reset();
    const PaintList unselected = page.paint(password);
    EXPECT_TRUE(fills_in(unselected, selection).empty());
    EXPECT_TRUE(fills_in(unselected, page.palette().caret).empty())
        << "no caret while the blink is off";
}

// Annotated ranges are filled as selections are, under them, at the revision painted: a
// single-line range as high as the selection band, a multi-line one a rectangle a row.
TEST(TextInputPaint, AnnotatedRangesAreFilledUnderTheSelection) {
    TextPage page;
    const WidgetId field = page.field("hello world foo");
    const WidgetId area = page.area("one\ntwo\nthree");
    page.lay_out();
    const Rgba highlight = page.palette().highlight;
    // The record is stamped with the text's current revision, which tells the painter that the
    // ranges fit the text as it stands.
    const auto annotate = [&](WidgetId id, std::vector<AnnotatedRange> ranges) {
        const FieldText& text = std::get<TextInputContent>(page.ui.node(id).content).text;
        UiInternal::text_state(page.ui).annotations.entry(id) = AnnotationRecord{std::move(ranges), text.revision()};
    };
    // "world" is bytes 6 to 11. The range from 12 to 400 runs past the 15 bytes of text and is cut
    // to "foo". The one from 3 to 3 has no width and is left out.
    annotate(field, {{6, 11, {"world"}}, {12, 400, {"past the end"}}, {3, 3, {"empty"}}});
    UiInternal::focus_state(page.ui).focused = field;
    UiInternal::focus_state(page.ui).caret = 0;
    UiInternal::focus_state(page.ui).anchor = 2;
    const PaintList list = page.paint(field);
    const auto notes = fills_in(list, highlight);
    ASSERT_EQ(notes.size(), 2u) << "the empty range paints nothing";
    const Rect rect = *page.ui.rect(field);
    const text::LayoutRun run = *UiInternal::text_state(page.ui).layouts.find(field)->buffer.layout_runs().next();
    // cursor_x counts from the start of the line, so the content origin is added to compare it
    // with painted positions.
    const float x = UiInternal::layout_pass_state(page.ui).content_origins.find(field)->x;
    EXPECT_NEAR(notes[0].rect.x, x + *run.cursor_x(6), 0.01);
    EXPECT_NEAR(notes[0].rect.width, *run.cursor_x(11) - *run.cursor_x(6), 0.01);
    EXPECT_EQ(notes[0].rect.y, rect.y + 3);
    EXPECT_EQ(notes[0].rect.height, std::max(rect.height - 6, 0.0f));
    EXPECT_NEAR(notes[1].rect.x + notes[1].rect.width, x + run.line_w, 0.01) << "up to the end";
    // Gives the position of the first fill of a colour in the list, or the list's size if there is
    // none. A smaller position is painted earlier and so lies underneath.
    const auto first_of = [&](Rgba color) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (const auto* fill = std::get_if<DrawCommand::FilledRect>(&list[i].value); fill && fill->color == color)
                return i;
        return list.size();
    };
    EXPECT_LT(first_of(highlight), first_of(page.palette().text_selection));

    // Across two lines of an area; after an edit before it, painted where the text went.
    annotate(area, {{1, 6, {"ne\ntw"}}});
    const auto rows = fills_in(page.paint(area), highlight);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_LT(rows[0].rect.y, rows[1].rect.y);
    // The new line break pushes every line down by one row, while the record still has the old
    // revision and offsets. The first piece must now stand where the second one stood.
    page.ui.replace_range(area, 0, 0, "\n");
    const auto moved = fills_in(page.paint(area), highlight);
    ASSERT_EQ(moved.size(), 2u) << "carried without a layout in between";
    EXPECT_EQ(moved[0].rect.y, rows[1].rect.y);
}

TEST(TextInputPaint, ExtraCaretSelectionsAndTheSelectionKeptWithoutFocus) {
    TextPage page;
    const WidgetId area = page.area("one\ntwo\nthree");
    page.lay_out();
    const Rgba selection = page.palette().text_selection;
    page.ui.set_focus(area);
    // The first entry is the main caret with 0 to 2 selected, the second selects 4 to 7, and the
    // third has no selection, so three carets give only two fills.
    page.ui.set_carets(area, std::vector<CaretEntry>{
                                 {Caret{0, std::nullopt, 2, 0}, true},
                                 {Caret{4, std::nullopt, 7, 0}, false},  // "two"
                                 {Caret{std::nullopt, std::nullopt, 9, 0}, false}});
    const auto fills = fills_in(page.paint(area), selection);
    ASSERT_EQ(fills.size(), 2u) << "the extra selection, then the main one";
    const Rect two = fills[0].rect;
    EXPECT_GT(two.y, fills[1].rect.y);

    // An edit the carets were not stored after: the extra selection is carried with "two".
    page.ui.replace_range(area, 0, 0, "xx");
    page.lay_out();
    const auto carried = fills_in(page.paint(area), selection);
    ASSERT_EQ(carried.size(), 1u) << "the main caret lost its selection in the edit";
    EXPECT_EQ(carried[0].rect, two);

    const WidgetId other = page.field("kept");
    page.lay_out();
    // The focus was given to the area, so this field paints its remembered selection instead of a
    // live one, in the secondary colour.
    UiInternal::caret_state(page.ui).remembered.entry(other) = RememberedSelection{1, 3, 3};
    const auto kept = fills_in(page.paint(other), page.palette().selection_secondary);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_GT(kept[0].rect.width, 0);
}

// Spans hold offsets in the whole text, while glyphs are placed by line, so the painter needs the
// current start of each line. In "xab\ncd" the second line starts at 4 and the span from 4 to 6
// covers c and d. With the old start of 3, c would fall before the span and only d would be red.
TEST(TextInputPaint, ColoursFollowTheLinesOfAnEditedText) {
    TextPage page;
    const WidgetId area = page.area("ab\ncd");
    page.lay_out();
    auto& spans = UiInternal::text_paint_tables(page.ui).color_spans.entry(area);
    spans = {{3, 4, red}};  // c
    // Paints anew on each call, so it counts under the spans and text of that moment.
    const auto red_glyphs = [&] {
        std::size_t n = 0;
        for (const auto& run : commands_of<DrawCommand::Glyphs>(page.paint(area)))
            if (run.color == red) n += run.glyphs.size();
        return n;
    };
    EXPECT_EQ(red_glyphs(), 1u);
    page.ui.replace_range(area, 0, 0, "x");
    page.lay_out();
    UiInternal::text_paint_tables(page.ui).color_spans.entry(area) = {{4, 6, red}};  // cd, one byte on
    EXPECT_EQ(red_glyphs(), 2u) << "the second line starts one byte later";
}

// Two lines are drawn: a thin one under the whole composition and a thicker one under its cursor
// range. At a scale factor of 2 they are 2 and 4 high and share their bottom edge.
TEST(TextInputPaint, CompositionUnderlinesTheWholeAndTheClause) {
    TextPage page;
    page.ui.set_scale_factor(2);
    const WidgetId field = page.field("abcd");
    page.lay_out();
    CompositionRecord& record = UiInternal::text_state(page.ui).compositions.entry(field);
    record.text = SecretString("bc");
    record.offset = 1;
    record.column = 1;
    // These offsets count within the composition and not the field: 1 to 2 is the c of "bc", so
    // the thick line is narrower than the thin one.
    record.cursor = std::pair{std::uint64_t{1}, std::uint64_t{2}};
    record.revision = std::get<TextInputContent>(page.ui.node(field).content).text.revision();
    const auto fills = fills_in(page.paint(field), page.palette().text);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].rect.height, 2);
    EXPECT_EQ(fills[1].rect.height, 4);
    EXPECT_EQ(fills[0].rect.y + fills[0].rect.height, fills[1].rect.y + fills[1].rect.height);
    EXPECT_LT(fills[1].rect.width, fills[0].rect.width);

    // The record's offset is only meaningful for the text it was made for, so a revision that
    // doesn't match drops both underlines.
    record.revision += 1;
    EXPECT_TRUE(fills_in(page.paint(field), page.palette().text).empty())
        << "a composition of another revision paints nothing";
}

TEST(TextInputPaint, DecorationsAndDiagnosticsAroundTheGlyphs) {
    TextPage page;
    const WidgetId area = page.area("one two");
    page.lay_out();
    // Kind 0 is a box behind "one" and kind 1 an underline below "two". The box must come before
    // the glyphs or it would cover them.
    UiInternal::text_paint_tables(page.ui).decorations.entry(area) = {{0, 3, blue, 0}, {4, 7, red, 1}};
    const PaintList list = page.paint(area);
    std::size_t glyphs_at = 0;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].tag() == 2) glyphs_at = i;
    const auto is_fill_in = [&](std::size_t i, Rgba color) {
        const auto* fill = std::get_if<DrawCommand::FilledRect>(&list[i].value);
        return fill && fill->color == color;
    };
    // The field's background, its clip and the blue box all precede the glyphs. The check also
    // stops the test when no glyphs were found, before glyphs_at - 1 could wrap below zero.
    ASSERT_GT(glyphs_at, 2u);
    EXPECT_TRUE(is_fill_in(glyphs_at - 1, blue)) << "the box before the glyphs";
    EXPECT_TRUE(is_fill_in(glyphs_at + 1, red)) << "the underline after them";

    FieldText& text = std::get<TextInputContent>(page.ui.node_mut(area).content).text;
    UiInternal::text_paint_tables(page.ui).decorations.vacate(area);
    UiInternal::text_paint_tables(page.ui).diagnostics.entry(area) = Diagnostics{text.revision(), {{0, 3}}};
    // The zigzag is a row of small rects at most 3 wide, so more than two of them show that it
    // runs on under the word.
    EXPECT_GT(fills_in(page.paint(area), page.palette().danger).size(), 2u) << "a zigzag";
    UiInternal::text_paint_tables(page.ui).diagnostics.entry(area).revision += 1;
    EXPECT_TRUE(fills_in(page.paint(area), page.palette().danger).empty());
}

TEST(TextInputPaint, AFoldHidesItsLinesAndMovesTheRestUp) {
    TextPage page;
    Style style;
    style.multiline = true;
    style.fold_markers = true;
    const WidgetId area = page.field("a\n  bb\n  cc\nd", style);  // d at 12
    page.lay_out();
    // Bytes 4 to 6 are "bb" and 9 to 11 are "cc". Red thus marks just the lines that the fold
    // hides, and any red glyph left afterwards belongs to a hidden line.
    UiInternal::text_paint_tables(page.ui).color_spans.entry(area) = {{4, 6, red}, {9, 11, red}};
    // Collects the heights at which glyphs of one colour appear, dropping a height equal to the
    // one before. Spaces are glyphs too, so the two indents count as rows in the default colour.
    const auto glyph_rows = [&](const PaintList& list, Rgba color) {
        std::vector<float> ys;
        for (const auto& run : commands_of<DrawCommand::Glyphs>(list))
            for (const Glyph& glyph : run.glyphs)
                if (run.color == color && (ys.empty() || ys.back() != glyph.y)) ys.push_back(glyph.y);
        return ys;
    };
    const PaintList open = page.paint(area);
    ASSERT_EQ(glyph_rows(open, red).size(), 2u);
    const std::vector<float> open_rows = glyph_rows(open, page.palette().text);
    ASSERT_EQ(open_rows.size(), 4u) << "a, the indents, d";
    const float d_caret_open = page.ui.multiline_caret_rect(area, 12)->y;

    ASSERT_TRUE(page.ui.fold_line(area, 0));
    page.lay_out();
    page.ui.set_focus(area);
    UiInternal::blink_state(page.ui).painted_visible = true;
    // Offset 13 is the end of the text, after d, and the anchor is at 0, so the selection runs
    // across the hidden lines.
    UiInternal::focus_state(page.ui).caret = 13;
    UiInternal::focus_state(page.ui).anchor = 0;
    const PaintList folded = page.paint(area);
    EXPECT_TRUE(glyph_rows(folded, red).empty()) << "no glyph of a folded line";
    const std::vector<float> rows = glyph_rows(folded, page.palette().text);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], open_rows[0]);
    EXPECT_EQ(rows[1], open_rows[1]) << "d moved up to the row under a";

    const Rect caret = *page.ui.multiline_caret_rect(area, 13);
    EXPECT_LT(caret.y, d_caret_open);
    const auto carets = fills_in(folded, page.palette().caret);
    ASSERT_EQ(carets.size(), 1u);
    EXPECT_EQ(carets[0].rect, caret) << "the caret is painted where the geometry puts it";
    const auto selected = fills_in(folded, page.palette().text_selection);
    ASSERT_FALSE(selected.empty());
    // The hidden lines may not add rows of selection: no piece lies below d's new row, and the
    // last piece stands on it.
    for (const auto& piece : selected) EXPECT_LE(piece.rect.y, caret.y) << "no row below d";
    EXPECT_EQ(selected.back().rect.y, caret.y) << "the selection reaches d's moved row";
}

// The painter's marks probed against the geometry that hit testing and the input method's
// window use, in a window laid out and driven through its input.
struct ProbedField : testing::ViewWindow {
    using ViewWindow::ViewWindow;
    PaintList paint() {
        PaintList list;
        UiInternal::paint_text_input(ui, input, list);
        return list;
    }
    const Palette& palette() { return ui.theme_of(input).palette; }
    // Opens a composition the way the input method does, as a preedit event, and lays out again
    // because the composed text takes up room in the line. The blink is switched on last, so a
    // paint straight after shows the caret.
    void compose(std::string text, std::optional<std::pair<std::uint64_t, std::uint64_t>> cursor = {}) {
        send(InputEvent::Ime{InputEvent::Ime::Preedit{std::move(text), cursor}});
        lay_out();
        UiInternal::blink_state(ui).painted_visible = true;
    }
};

using testing::multiline;

TEST(TextInputPaint, AMultiLineCaretStandsAfterAnOpenComposition) {
    ProbedField w("ab\ncd", multiline());
    w.edit();
    w.caret(4);  // after c
    const Rect before = *w.ui.caret_rect(w.input);
    w.compose("xyz");
    const Rect told = *w.ui.caret_rect(w.input);  // where the input method's window goes
    ASSERT_GT(told.x, before.x);
    std::vector<DrawCommand::FilledRect> carets = fills_in(w.paint(), w.palette().caret);
    // The caret and the underlines can share a colour, so they are told apart by the caret's width
    // of 1.5.
    std::erase_if(carets, [](const auto& fill) { return fill.rect.width != 1.5f; });  // underlines
    ASSERT_EQ(carets.size(), 1u);
    // The painter and caret_rect must agree on the position after "xyz"; otherwise the input
    // method's window would open away from the visible caret.
    EXPECT_EQ(carets[0].rect, told);
}

TEST(TextInputPaint, TheCompositionUnderlineSitsOnTheBottomOfItsScrolledLine) {
    ProbedField w("1\n2\n3\n4\n5\n6\n7\n8", multiline(), 300, 100, 16, 20);
    w.ui.set_scale_factor(2);
    w.lay_out();
    w.edit();
    // Eight digits and seven line breaks make 15 bytes, so this is the end of the last line.
    w.caret(15);
    w.ui.set_text_scroll_y(w.input, 60);
    w.compose("xy", std::pair{0u, 1u});
    // Read after the scroll and the composition are in place, so it gives the line box as it
    // stands in the scrolled view.
    const Rect caret = *w.ui.caret_rect(w.input);
    UiInternal::blink_state(w.ui).painted_visible = false;  // the caret is painted in the text colour too
    const auto bands = fills_in(w.paint(), w.palette().text);
    ASSERT_EQ(bands.size(), 2u) << "the whole composition, then its cursor range";
    EXPECT_EQ(bands[0].rect.height, 2);
    EXPECT_EQ(bands[1].rect.height, 4);
    for (const auto& band : bands)
        EXPECT_FLOAT_EQ(band.rect.y + band.rect.height, caret.y + caret.height)
            << "on the line box's bottom, moved by the scroll";
}

TEST(TextInputPaint, ASingleLineFieldThatLostTheFocusShowsItsStart) {
    ProbedField w("a single line much wider than its box", {}, 60, 30);
    const auto first_glyph_x = [&] {
        return commands_of<DrawCommand::Glyphs>(w.paint()).at(0).glyphs.at(0).x;
    };
    // Taken before the field is edited, as the position to which it must return once the focus is
    // gone.
    const float unscrolled = first_glyph_x();
    w.edit();
    w.caret(w.field().len());
    // The scroll is put in by hand and then goes through a layout, so the check below asks only
    // for a shift of more than 50 and not for exactly 100.
    UiInternal::scroll_state(w.ui).text_scroll_x.entry(w.input) = 100;
    w.lay_out();
    ASSERT_LT(first_glyph_x(), unscrolled - 50) << "the edited field scrolls";
    // Dropping the focus and laying out brings the stored scroll to 0, and the glyphs must follow
    // it back to the start exactly.
    w.ui.set_focus(std::nullopt);
    w.lay_out();
    ASSERT_EQ(w.ui.text_scroll_x(w.input), 0);
    EXPECT_EQ(first_glyph_x(), unscrolled);
}

TEST(TextInputPaint, ASelectedEmptyLineShowsAMark) {
    ProbedField w("ab\n\ncd", multiline());
    w.edit();
    // The selection runs from b at 1 to just before d at 5, across the empty line at 3. That line
    // has no glyph to measure, so it gets a mark 5 wide at the text's left edge to show that it is
    // selected.
    UiInternal::focus_state(w.ui).anchor = 1;
    UiInternal::focus_state(w.ui).caret = 5;
    const auto pieces = fills_in(w.paint(), w.palette().text_selection);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[1].rect.width, 5);
    EXPECT_EQ(pieces[1].rect.x, w.origin().x);
    EXPECT_GT(pieces[1].rect.y, pieces[0].rect.y);
    EXPECT_LT(pieces[1].rect.y, pieces[2].rect.y);
}

TEST(TextLayoutPaint, AlignmentKeepsANegativeGapWhenRightAligned) {
    TextPage page;
    const WidgetId label = page.ui.label(page.root, "wide text here", Style{});
    page.lay_out();
    const TextLayout& layout = *UiInternal::text_state(page.ui).layouts.find(label);
    const float width = layout.buffer.layout_runs().next()->line_w;
    ASSERT_GT(width, 10);
    const auto first_x = [&](TextAlignment alignment) {
        PaintList list;
        paint_text_layout(page.ui, layout, 100, 0, red, alignment, std::nullopt, list);
        return commands_of<DrawCommand::Glyphs>(list).at(0).glyphs.at(0).x;
    };
    const float left = first_x(TextAlignment{});
    EXPECT_NEAR(first_x(TextAlignment{true, 10, 1}), left + 10 - width, 1.01)
        << "overflows to the left";
    EXPECT_NEAR(first_x(TextAlignment{true, 10, 0.5f}), left, 1.01) << "a centred gap stops at 0";
    EXPECT_NEAR(first_x(TextAlignment{true, width + 40, 1}), left + 40, 1.01);
}

}  // namespace
}  // namespace vorla
