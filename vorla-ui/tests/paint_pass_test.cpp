// The paint pass over a laid-out tree: what is skipped (never laid out, hidden, culled,
// transparent), the order and balance of clips, the static offset with culling off, the
// disabled fade, culling through long lists, degenerate geometry, and a stale widget.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <variant>
#include <vector>

#include "vorla-ui/tests/paint_fixture.hpp"
#include "vorla-ui/tests/test_values.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/side_table.hpp"
#include "vorla-ui/ui/text_state.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace vorla {
namespace {

using testing::commands_of;
using testing::PaintPage;

using testing::green;

// The clip in force after each command, as the renderer keeps it: a stack of intersections.
std::vector<std::optional<Rect>> clips_in_force(const PaintList& list) {
    // Holds rectangles already cut by the ones below them, so the back is the whole clip in force
    // and a pop brings back the outer clip without recomputing it.
    std::vector<Rect> stack;
    std::vector<std::optional<Rect>> out;
    for (const DrawCommand& command : list) {
        if (const auto* push = std::get_if<DrawCommand::PushClip>(&command.value))
            stack.push_back(stack.empty() ? push->rect : intersect_clip(stack.back(), push->rect));
        else if (command.tag() == 10 && !stack.empty())
            stack.pop_back();
        // One entry goes out per command, so clips[i] is the clip after list[i]. A push's own
        // entry already includes its rectangle, and nullopt means that nothing clips.
        out.push_back(stack.empty() ? std::nullopt : std::optional(stack.back()));
    }
    return out;
}

// The bounds table is written by hand, so the cases do not depend on where layout put the box. The
// clip spans 100 to 150 on both axes: bounds from 90 to 100 share an edge with it but no area and
// are culled, while 90.5 to 100.5 reach half a pixel inside and paint. A widget with no entry
// cannot be held against the clip, so it paints.
TEST(PaintPass, CullingIsStrictAndWidgetsWithoutBoundsAlwaysPaint) {
    PaintPage page;
    const WidgetId box = page.ui.panel(page.root, PaintPage::filled(10, 10, green));
    page.lay_out();
    SideTable<Rect>& bounds = UiInternal::layout_pass_state(page.ui).painted_bounds;
    struct Case {
        std::optional<Rect> bounds;
        bool painted;
    };
    const Rect clip{100, 100, 50, 50};
    const Case cases[] = {
        {Rect{90, 120, 10, 10}, false},   // touches the left edge
        {Rect{150, 120, 10, 10}, false},  // touches the right edge
        {Rect{120, 90, 10, 10}, false},   // touches the top edge
        {Rect{120, 150, 10, 10}, false},  // touches the bottom edge
        {Rect{90.5f, 120, 10, 10}, true},
        {Rect{0, 0, 10, 10}, false},
        {std::nullopt, true},
    };
    for (const Case& c : cases) {
        if (c.bounds)
            bounds.entry(box) = *c.bounds;
        else
            bounds.vacate(box);
        // The test calls paint_widget itself because PaintPage::paint would put its own 800 × 600
        // clip in place of this one.
        UiInternal::paint_state(page.ui).culling = CullingClip{true, clip};
        PaintList list;
        page.ui.paint_widget(box, list);
        // The panel's fill is its sole command, so the list size tells whether it was painted.
        EXPECT_EQ(list.size(), c.painted ? 1u : 0u);
    }
    // Without an active clip nothing is culled.
    bounds.entry(box) = Rect{0, 0, 10, 10};
    // The rectangle stays the same and the bounds of 0 to 10 lie outside it, so the flag alone
    // decides here.
    UiInternal::paint_state(page.ui).culling = CullingClip{false, clip};
    PaintList list;
    page.ui.paint_widget(box, list);
    EXPECT_EQ(list.size(), 1u);
}

// A skipped widget leaves no commands and does not move the painted counter. A fully transparent
// one takes its subtree along: its opaque child would otherwise leave a fill in the list.
TEST(PaintPass, SkipsWhatWasNeverLaidOutIsHiddenOrFullyTransparent) {
    PaintPage page;
    Style transparent = PaintPage::filled(10, 10, green);
    transparent.opacity = 0.0f;
    const WidgetId gone = page.ui.panel(page.root, transparent);
    page.ui.panel(gone, PaintPage::filled(5, 5, green));
    Style nan = PaintPage::filled(10, 10, green);
    // Comparisons with NaN are false, so this opacity does not count as zero and the widget still
    // paints.
    nan.opacity = NAN;
    const WidgetId shown = page.ui.panel(page.root, nan);
    Style hidden = PaintPage::filled(10, 10, green);
    hidden.hidden = true;
    const WidgetId hid = page.ui.panel(page.root, hidden);
    page.lay_out();
    // Added after the layout pass, so it has no rectangle yet. Moved above lay_out(), it would be
    // an ordinary visible panel.
    const WidgetId late = page.ui.panel(page.root, PaintPage::filled(10, 10, green));

    // The counter runs on from one paint to the next, so the checks compare against this start
    // value.
    const std::uint64_t before = page.ui.counters().painted_widgets;
    EXPECT_TRUE(page.paint(gone).empty());
    EXPECT_TRUE(page.paint(hid).empty());
    EXPECT_TRUE(page.paint(late).empty());
    EXPECT_EQ(page.ui.counters().painted_widgets, before);
    EXPECT_EQ(page.paint(shown).size(), 1u);
    EXPECT_EQ(page.ui.counters().painted_widgets, before + 1);
}

// The shadow, fill and divider of a widget come before its own push, so its clip cuts its children
// but not its own look. B's pop must come before A's second child, or that child would be cut to
// B's 100 × 100.
TEST(PaintPass, OwnLookThenChildrenThenClipsBalancedAndNested) {
    PaintPage page;
    Style outer = PaintPage::filled(200, 200, green);
    outer.clip = true;
    // Stacks the second child below B, so the two children do not share a row.
    outer.layout.flex_direction = StyleLayout::Direction::column;
    outer.shadow = Shadow{Rgba{0, 0, 0, 0.5f}, 2, 3, 4};
    outer.divider_color = Rgba{1, 1, 1, 1};
    outer.divider_width = 1;
    const WidgetId a = page.ui.panel(page.root, outer);
    Style inner = PaintPage::filled(100, 100, Rgba{1, 0, 0, 1});
    inner.clip = true;
    const WidgetId b = page.ui.panel(a, inner);
    page.ui.panel(b, PaintPage::filled(10, 10, Rgba{0, 0, 1, 1}));
    page.ui.panel(a, PaintPage::filled(10, 10, Rgba{1, 1, 0, 1}));
    page.lay_out();

    const PaintList list = page.paint(a);
    std::vector<std::size_t> tags;
    for (const DrawCommand& command : list) tags.push_back(command.tag());
    // shadow, A's fill, divider, push A, B's fill, push B, B's child, pop B, A's 2nd child, pop A
    EXPECT_THAT(tags, ::testing::ElementsAre(8, 0, 0, 9, 0, 9, 0, 10, 0, 10));
    // The shadow is A's rectangle moved by its offset of 2 and 3, with the size unchanged.
    const auto shadow = std::get<DrawCommand::Shadow>(list[0].value);
    EXPECT_EQ(shadow.rect, (Rect{2, 3, 200, 200}));
    // The divider sits inside the bottom edge: height 200 less width 1 puts it at y 199.
    EXPECT_EQ(std::get<DrawCommand::FilledRect>(list[2].value).rect, (Rect{0, 199, 200, 1}));

    const auto clips = clips_in_force(list);
    EXPECT_EQ(clips[6], (Rect{0, 0, 100, 100}));  // inside A and B
    EXPECT_EQ(clips[8], (Rect{0, 0, 200, 200}));  // after B's pop: A again
    EXPECT_EQ(clips.back(), std::nullopt);
    EXPECT_FALSE(UiInternal::paint_state(page.ui).culling.active);  // left as the caller set it
}

// Painted bounds are not used under a static offset, so a child whose bounds look far away must
// still appear. The offset is handed down once: both widgets start at 0, 0 and both end at 10, -5.
TEST(PaintPass, AStaticOffsetPaintsTheSubtreeUnculledAndMovesEverything) {
    PaintPage page;
    Style moved = PaintPage::filled(100, 100, green);
    moved.offset_x = 10;
    moved.offset_y = -5;
    const WidgetId parent = page.ui.panel(page.root, moved);
    const WidgetId child = page.ui.panel(parent, PaintPage::filled(10, 10, Rgba{1, 0, 0, 1}));
    page.lay_out();
    // Bounds far outside the clip: culled if culling still ran for the subtree.
    UiInternal::layout_pass_state(page.ui).painted_bounds.entry(child) = Rect{5000, 5000, 10, 10};
    // With no bounds of its own the parent cannot be culled, which leaves the child's bounds as
    // the one thing that could drop a fill.
    UiInternal::layout_pass_state(page.ui).painted_bounds.vacate(parent);

    const auto rects = commands_of<DrawCommand::FilledRect>(page.paint(parent));
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].rect, (Rect{10, -5, 100, 100}));
    EXPECT_EQ(rects[1].rect, (Rect{10, -5, 10, 10}));
    EXPECT_EQ(rects[1].color, (Rgba{1, 0, 0, 1}));
}

// The fade multiplies on the way down. The panel's fill has alpha 1 × 0.5, and the label inside
// it, disabled through its parent, fades again to 0.5 × 0.5 = 0.25.
TEST(PaintPass, DisabledFadesEachLevelAgainButKeepsImageTints) {
    PaintPage page;
    Style disabled = PaintPage::filled(200, 200, green);
    disabled.disabled = true;
    const WidgetId panel = page.ui.panel(page.root, disabled);
    const WidgetId label = page.ui.label(panel, "", PaintPage::filled(50, 20, Rgba{1, 0, 0, 1}));
    page.ui.add(panel, ImageContent{1, 2}, testing::sized(20, 20));
    page.lay_out();
    const float dim = page.ui.theme().metrics.dim_opacity;
    // The alphas below are written out for a dim of 0.5, so another theme value stops the test
    // here instead of failing them one by one.
    ASSERT_EQ(dim, 0.5f);

    const PaintList list = page.paint(panel);
    const auto rects = commands_of<DrawCommand::FilledRect>(list);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_FLOAT_EQ(rects[0].color.a, 0.5f);
    EXPECT_FLOAT_EQ(rects[1].color.a, 0.25f);  // the label inside: dim squared
    const auto images = commands_of<DrawCommand::Image>(list);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].tint, (Rgba{1, 1, 1, 1}));
    // Painting from the label leaves out the panel's step, so one fade remains.
    EXPECT_FLOAT_EQ(commands_of<DrawCommand::FilledRect>(page.paint(label))[0].color.a, 0.5f);
}

// Rows of 20 in a height of 200 make 10 in view, and the scroller itself brings the painted count
// to at least 11. The upper bound leaves room for a few rows at the edges while staying far below
// the 1000 that exist.
TEST(PaintPass, ALongListPaintsOnlyTheRowsInView) {
    PaintPage page;
    Style scroller = testing::column(300, 200);
    scroller.scroll_y = true;
    const WidgetId list_box = page.ui.panel(page.root, scroller);
    for (int i = 0; i < 1000; ++i) page.ui.panel(list_box, PaintPage::filled(300, 20, green));
    page.lay_out();
    const std::uint64_t before = page.ui.counters().painted_widgets;
    const PaintList list = page.paint(list_box);
    const std::uint64_t painted = page.ui.counters().painted_widgets - before;
    EXPECT_GE(painted, 11u);
    EXPECT_LT(painted, 20u);
    // The scroller clips: one push, one pop, around the rows; its scroll bar's thumb follows.
    EXPECT_EQ(list.front().tag(), 9u);
    // Guards the index below, since size() - 2 would wrap round on a shorter list.
    ASSERT_GE(list.size(), 2u);
    EXPECT_EQ(list[list.size() - 2].tag(), 10u);
    EXPECT_TRUE(std::holds_alternative<DrawCommand::Box>(list.back().value));
}

// The rectangle is overwritten after layout, because layout would not produce such values from
// this style. The paint pass hands a negative width and a NaN height on unchanged.
TEST(PaintPass, DegenerateGeometryIsRecordedAsGiven) {
    PaintPage page;
    const WidgetId zero = page.ui.panel(page.root, PaintPage::filled(0, 0, green));
    page.lay_out();
    UiInternal::layout_pass_state(page.ui).rects.entry(zero) = Rect{5, 5, -10, NAN};
    // Removes the bounds so that culling has no say in whether the odd rectangle is painted.
    UiInternal::layout_pass_state(page.ui).painted_bounds.vacate(zero);
    const auto rects = commands_of<DrawCommand::FilledRect>(page.paint(zero));
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].rect.width, -10);
    EXPECT_TRUE(std::isnan(rects[0].rect.height));
}

// Red marks the popup's fill, so finding it in the root's list would mean the popup was painted
// along with the page.
TEST(PaintPass, LayerRootsAreLeftForTheirOwnLayer) {
    PaintPage page;
    page.ui.popup_at(10, 10, PaintPage::filled(20, 20, Rgba{1, 0, 0, 1}));
    page.lay_out();
    for (const auto& rect : commands_of<DrawCommand::FilledRect>(page.paint(page.root)))
        EXPECT_NE(rect.color, (Rgba{1, 0, 0, 1}));
}

// Without a rectangle a removed widget would be skipped like one never laid out. Writing one back
// by hand gets past that check, and painting must then stop the process with a message that names
// the id.
TEST(PaintPassDeathTest, ALiveRectOfAStaleWidgetStops) {
    PaintPage page;
    const WidgetId box = page.ui.panel(page.root, PaintPage::filled(10, 10, green));
    page.lay_out();
    page.ui.remove(box);
    UiInternal::layout_pass_state(page.ui).rects.entry(box) = Rect{0, 0, 10, 10};
    PaintList list;
    EXPECT_DEATH(page.ui.paint_widget(box, list), "WidgetId\\(");
}

}  // namespace
}  // namespace vorla
