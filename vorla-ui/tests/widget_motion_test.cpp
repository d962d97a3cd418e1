/*
 * Tests motion through whole frames: restyled properties, children that change place, appearing
 * and leaving widgets, keyed cards that change parent, and animated lengths. Time comes from the
 * tests and not from a clock: a test sets an instant counted from t0, rebuilds a view whose
 * captured variables it has changed, lays out, and then reads the nodes, the paint list or the
 * internal tables. The instant has to be set before the build, because new motions start from the
 * one the Ui holds. The usual motion is linear over 100 ms, so 50 ms is half way.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <variant>
#include <vector>

#include "vorla-ui/style.hpp"
#include "vorla-ui/tests/test_values.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/animated_value.hpp"
#include "vorla-ui/ui/draw_command.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_hooks.hpp"
#include "vorla-ui/ui/widget_node.hpp"
#include "vorla-ui/ui/widget_tables.hpp"

namespace vorla {
namespace {

using namespace std::chrono_literals;
using Direction = StyleLayout::Direction;

using testing::t0;
const Motion linear100 = Motion::timed(100ms, Easing::linear);
using testing::red;
using testing::blue;
using testing::green;
const Rgba gray{0.5f, 0.5f, 0.5f, 1};

Style sized(float w, float h, Rgba fill = {}) {
    Style style;
    style.layout.size = {StyleLength::px(w), StyleLength::px(h)};
    // Without this a container short of room could shrink the box, and the sizes and positions the
    // tests expect would no longer hold.
    style.layout.flex_shrink = 0.0f;
    style.background = fill;
    return style;
}

Style column(float w, float h) {
    Style style = sized(w, h);
    style.layout.flex_direction = Direction::column;
    return style;
}

void expect_color(Rgba got, Rgba want) {
    EXPECT_NEAR(got.r, want.r, 1e-5f);
    EXPECT_NEAR(got.g, want.g, 1e-5f);
    EXPECT_NEAR(got.b, want.b, 1e-5f);
    EXPECT_NEAR(got.a, want.a, 1e-5f);
}

// Nested calls give the colour of a redirected transition: mix(mix(red, blue, 0.5f), green, 0.5f)
// is a quarter red, a quarter blue and half green.
Rgba mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// A Ui driven by frame instants from t0 and rebuilt by a view of the test's own.
struct Scene {
    Ui ui{Fonts()};
    // Must be set before the first build, since calling an empty std::function throws. Tests
    // change the variables it captures and build again to restyle or restructure the tree.
    std::function<void(Ui&, WidgetId root)> view;

    void build() {
        ui.rebuild([&](Ui& u) { view(u, u.set_root(column(400, 300))); });
    }
    void at(std::chrono::nanoseconds since) { ui.set_frame_instant(t0 + since); }
    // The first build, laid out at t0.
    void start() {
        at(0ms);
        build();
        frame(0ms);
    }
    void frame(std::chrono::nanoseconds since) {
        at(since);
        // A failed ASSERT returns from this function only; the calling test goes on.
        ASSERT_TRUE(ui.layout(400, 300));
    }
    PaintList paint() {
        PaintList list;
        ui.paint_widget(*ui.root(), list);
        return list;
    }
    WidgetTables& tables() { return UiInternal::widget_tables(ui); }
};

// Copies the offset out, because the table entry goes when the move ends; nullopt means that no
// move is running.
std::optional<Point> move_of(Scene& s, WidgetId id) {
    const MoveAnimation* move = s.tables().moves.find(id);
    return move ? std::optional<Point>(move->offset) : std::nullopt;
}

// The filled rects of a paint list, in order.
std::vector<DrawCommand::FilledRect> rects_of(const PaintList& list) {
    std::vector<DrawCommand::FilledRect> out;
    for (const DrawCommand& command : list)
        if (const auto* r = std::get_if<DrawCommand::FilledRect>(&command.value)) out.push_back(*r);
    return out;
}

// --- Property transitions ---

TEST(PropertyTransition, ARestyledFillMovesAndIsRedirectedMidWay) {
    Scene s;
    WidgetId box;
    Rgba fill = red;
    s.view = [&](Ui& u, WidgetId root) {
        Style style = sized(50, 50, fill);
        style.transition_motion = linear100;
        box = u.panel(root, style);
    };
    s.start();

    fill = blue;
    // The instant is still 0 ms here, so the transition runs from 0 ms to 100 ms.
    s.build();
    // One fill transition, and the node still shows the old fill.
    ASSERT_EQ(s.tables().transitions.live_count(), 1u);
    const WidgetTransition& t = *s.tables().transitions.find(box);
    EXPECT_FALSE(t.fill.idle());
    EXPECT_TRUE(t.text_color.idle() && t.border_color.idle() && t.offset.idle() &&
                t.opacity.idle());
    expect_color(s.ui.node(box).fill, red);
    s.frame(50ms);
    expect_color(s.ui.node(box).fill, mix(red, blue, 0.5f));

    // Changed again mid-way: from where it is toward the newest value, the full duration.
    fill = green;
    s.at(50ms);
    s.build();
    s.frame(100ms);
    expect_color(s.ui.node(box).fill, mix(mix(red, blue, 0.5f), green, 0.5f));
    // The redirected run began at 50 ms and so ends here: the node keeps the end colour and the
    // entry is dropped.
    s.frame(150ms);
    expect_color(s.ui.node(box).fill, green);
    EXPECT_EQ(s.tables().transitions.live_count(), 0u);
}

TEST(PropertyTransition, TheMotionPolicyShortensOrSkipsTransitions) {
    struct Case {
        const char* name;
        std::optional<Motion> motion;
        bool reduced;
        bool motion_off;
        std::function<void(Style&)> change;
        std::function<void(const WidgetNode&, const Theme&)> at_50ms;
        // Live entries right after the restyle; 0 means that the value jumped and no transition
        // was started.
        std::size_t transitions;
    };
    const Rgba white{1, 1, 1, 1};
    // With 50 of 100 ms gone, linear gives 0.5 and cubic-out gives 1 - 0.5 * 0.5 * 0.5 = 0.875.
    // Reduced motion still animates a colour, in a shorter time, but sends an offset straight to
    // its end value.
    const Case cases[] = {
        {"a 300 ms colour runs 100 ms under reduced motion", Motion::timed(300ms, Easing::linear),
         true, false, [](Style& s) { s.background = blue; },
         [](const WidgetNode& n, const Theme&) { expect_color(n.fill, mix(red, blue, 0.5f)); }, 1},
        {"a spring becomes a fast cubic-out tween under reduced motion",
         Motion::sprung({100.0f, 20.0f}), true, false, [](Style& s) { s.background = blue; },
         [](const WidgetNode& n, const Theme&) { expect_color(n.fill, mix(red, blue, 0.875f)); },
         1},
        {"an offset jumps under reduced motion", linear100, true, false,
         [](Style& s) { s.offset_x = 30; },
         [](const WidgetNode& n, const Theme&) { EXPECT_EQ(n.offset_x, 30.0f); }, 0},
        {"under a motion-off ancestor a colour jumps", linear100, false, true,
         [](Style& s) { s.background = blue; },
         [](const WidgetNode& n, const Theme&) { expect_color(n.fill, blue); }, 0},
        {"a text colour from none starts at the theme's text", linear100, false, false,
         [&](Style& s) { s.text_color = white; },
         [&](const WidgetNode& n, const Theme& theme) {
             ASSERT_TRUE(n.text_color);
             expect_color(*n.text_color, mix(theme.palette.text, white, 0.5f));
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        WidgetId box;
        bool changed = false;
        s.view = [&](Ui& u, WidgetId root) {
            Style holder = column(400, 300);
            holder.motion_off = c.motion_off;
            Style style = sized(50, 50, red);
            style.transition_motion = c.motion;
            if (changed) c.change(style);
            box = u.panel(u.panel(root, holder), style);
        };
        s.ui.set_reduce_motion(c.reduced);
        s.start();
        changed = true;
        s.build();
        EXPECT_EQ(s.tables().transitions.live_count(), c.transitions);
        s.frame(50ms);
        c.at_50ms(s.ui.node(box), s.ui.theme_of(box));
    }
}

TEST(PropertyTransition, EndingEveryMotionWritesTheEndValues) {
    Scene s;
    WidgetId box;
    Rgba fill = red;
    float opacity = 1.0f;
    s.view = [&](Ui& u, WidgetId root) {
        Style style = sized(50, 50, fill);
        style.opacity = opacity;
        style.transition_motion = Motion::sprung({100.0f, 5.0f});
        box = u.panel(root, style);
    };
    s.start();
    fill = blue;
    opacity = 0.25f;
    s.build();
    s.frame(20ms);
    // Fill and opacity of one widget share a single entry.
    ASSERT_EQ(s.tables().transitions.live_count(), 1u);
    // Negative zero has to count as a scale of zero. The end values are on the node at once, with
    // no further frame.
    s.ui.set_motion_scale(-0.0f);
    EXPECT_EQ(s.tables().transitions.live_count(), 0u);
    expect_color(s.ui.node(box).fill, blue);
    EXPECT_EQ(s.ui.node(box).opacity, 0.25f);
}

TEST(PropertyTransition, AFractionFillGlidesToItsNewFraction) {
    Scene s;
    WidgetId bar;
    float fraction = 0.2f;
    s.view = [&](Ui& u, WidgetId root) {
        Style style = sized(50, 10, red);
        style.background_kind = 3;
        style.background_data = fraction;
        bar = u.panel(root, style);
    };
    s.start();
    fraction = 0.6f;
    s.build();
    // motion_normal (200 ms) cubic-out: at 100 ms the eased progress is 0.875.
    s.at(100ms);
    // The value is worked out from the widget's hooks for the instant passed in, with no frame in
    // between: 0.2 + 0.4 * 0.875 = 0.55.
    EXPECT_NEAR(AnimatedValue::value_toward(UiInternal::hooks(s.ui).find(bar), bar, slot_key(3), 0.6f,
                                            t0 + 100ms),
                0.2f + 0.4f * 0.875f, 1e-6f);
}

// --- Child moves ---

struct Columns {
    Scene s;
    std::vector<int> order{0, 1};
    std::optional<Motion> layout_motion = linear100;
    WidgetId rows[2];

    // The view captures this, so the object has to stay at its address for as long as it builds.
    Columns() {
        s.view = [this](Ui& u, WidgetId root) {
            Style list = column(400, 300);
            list.layout_motion = layout_motion;
            const WidgetId parent = u.panel(root, list);
            for (const int row : order) {
                // The key ties the panel to its row number rather than to its place, so a row
                // keeps its id when the order changes.
                u.key(row);
                rows[row] = u.panel(parent, sized(100, 50));
            }
        };
    }
    void build(std::vector<int> rows_in_order, std::chrono::nanoseconds at) {
        order = std::move(rows_in_order);
        s.at(at);
        s.build();
        s.frame(at);
    }
};

TEST(ChildMoves, AMovedChildGlidesAndARepeatedMoveIsRedirected) {
    Columns c;
    c.build({0, 1}, 0ms);
    c.build({1, 0}, 0ms);
    const WidgetId row1 = c.rows[1];
    // Row 1 went from y = 50 to y = 0, so an offset of +50 still paints it where it was.
    EXPECT_EQ(move_of(c.s, row1), (Point{0, 50}));
    c.s.frame(50ms);
    EXPECT_EQ(UiInternal::animated_offset(c.s.ui, row1).offset, (Point{0, 25}));

    // Back again in the next full pass: from where it is (25), not from its old place.
    c.build({0, 1}, 50ms);
    // Laid out at 50 but last painted at 25, hence 25 - 50 = -25.
    EXPECT_EQ(move_of(c.s, row1), (Point{0, -25}));
    c.s.frame(100ms);
    EXPECT_EQ(move_of(c.s, row1), (Point{0, -12.5f}));
    c.s.frame(150ms);
    EXPECT_FALSE(move_of(c.s, row1));
}

TEST(ChildMoves, WithoutALayoutMotionOrUnderReducedMotionNothingMoves) {
    // Two separate reasons for standing still: the first pass has no layout motion, the second has
    // one but asks for reduced motion.
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "no layout motion");
        Columns c;
        if (reduced)
            c.s.ui.set_reduce_motion(true);
        else
            c.layout_motion.reset();
        c.build({0, 1}, 0ms);
        c.build({1, 0}, 0ms);
        EXPECT_FALSE(move_of(c.s, c.rows[1]));
        EXPECT_EQ(c.s.tables().moves.live_count(), 0u);
    }
}

// --- Appear motion ---

TEST(Appear, AStartOpacityAndOffsetRunToTheWidgetsOwn) {
    Scene s;
    bool with_child = false;
    WidgetId child;
    s.view = [&](Ui& u, WidgetId root) {
        const WidgetId parent = u.panel(root, column(400, 300));
        if (!with_child) return;
        Style style = sized(50, 50, red);
        // Entry 0 describes where the appearance starts: 20 px off in y and at half opacity.
        style.transitions[0] = StyleTransition{0.0f, 20.0f, 0.5f, linear100};
        child = u.panel(parent, style);
    };
    s.start();
    with_child = true;
    s.build();
    s.frame(50ms);
    const PaintedOffset painted = UiInternal::animated_offset(s.ui, child);
    // Half way, the offset is 20 * 0.5 = 10 and the opacity 0.5 + 0.5 * 0.5 = 0.75.
    EXPECT_EQ(painted.offset, (Point{0, 10}));
    EXPECT_EQ(painted.opacity, 0.75f);
    s.frame(100ms);
    EXPECT_EQ(UiInternal::animated_offset(s.ui, child).opacity, 1.0f);
    EXPECT_EQ(s.tables().appears.live_count(), 0u);
}

TEST(Appear, SiblingsAreStaggeredByAtMostFiveSteps) {
    Scene s;
    int children = 0;
    std::chrono::nanoseconds step = 10ms;
    std::vector<WidgetId> built;
    s.view = [&](Ui& u, WidgetId root) {
        Style list = column(400, 300);
        list.stagger = step;
        const WidgetId parent = u.panel(root, list);
        built.clear();
        Style style = sized(10, 10, red);
        style.transitions[0] = StyleTransition{0.0f, 0.0f, 0.0f, linear100};
        for (int i = 0; i < children; ++i)
            built.push_back(u.panel(parent, style));
    };
    s.ui.set_motion_scale(2.0f);
    s.start();
    children = 7;
    s.build();
    const std::chrono::milliseconds expected[] = {0ms, 20ms, 40ms, 60ms, 80ms, 100ms, 100ms};
    // The motion scale of 2 stretches the 10 ms step to 20 ms. Child i starts at min(i, 5) * 20
    // ms, so children 5 and 6 both start at 100 ms.
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_EQ(s.tables().appears.find(built[i])->progress.tween.start - t0, expected[i]) << i;

    // The counts start again in the next frame.
    s.frame(0ms);
    children = 9;
    s.build();
    // Child 7 is the first new one in this build, as the seven before it were already there, so it
    // starts without a delay.
    EXPECT_EQ(s.tables().appears.find(built[7])->progress.tween.start - t0, 0ms);

    step = std::chrono::nanoseconds::max() / 2;
    // Emptying the list first makes both children of the last build new, so that the second one
    // needs a delay.
    children = 0;
    s.build();
    s.frame(0ms);
    children = 2;
    // The death test runs the build in a child process, so the scene here stays unchanged. A delay
    // that does not fit the duration type has to stop the program instead of wrapping to a wrong
    // time.
    EXPECT_DEATH(s.build(), "overflow when multiplying duration by scalar");
}

TEST(Appear, ReducedMotionKeepsOnlyAFade) {
    for (const float opacity : {1.0f, 0.0f}) {
        SCOPED_TRACE(opacity);
        Scene s;
        bool with_child = false;
        WidgetId child;
        s.view = [&](Ui& u, WidgetId root) {
            const WidgetId parent = u.panel(root, column(400, 300));
            if (!with_child) return;
            Style style = sized(50, 50, red);
            style.transitions[0] = StyleTransition{0.0f, 20.0f, opacity, Motion::timed(1s, Easing::linear)};
            child = u.panel(parent, style);
        };
        s.ui.set_reduce_motion(true);
        s.start();
        with_child = true;
        s.build();
        s.frame(50ms);
        const PaintedOffset painted = UiInternal::animated_offset(s.ui, child);
        // The slide is dropped from the start rather than shortened, while a fade from 0 is half
        // done at 50 ms.
        EXPECT_EQ(painted.offset, (Point{}));
        // No longer than the theme's fast motion (100 ms).
        EXPECT_EQ(painted.opacity, opacity == 1.0f ? 1.0f : 0.5f);
    }
}

// --- Leaving widgets ---

struct Leaving {
    Scene s;
    WidgetId holder, card, inner, sibling;
    // Applied after the card's defaults, so it can override them. It starts as a no-op because
    // calling an empty std::function would throw.
    std::function<void(Style&)> card_style = [](Style&) {};

    void build() {
        s.view = [this](Ui& u, WidgetId root) {
            Style holder_style = column(400, 200);
            holder_style.background = gray;
            holder = u.panel(root, holder_style);
            Style style = sized(100, 50, red);
            // Entry 1 describes the exit: 40 px along x, ending at opacity 0.
            style.transitions[1] = StyleTransition{40.0f, 0.0f, 0.0f, linear100};
            card_style(style);
            card = u.panel(holder, style);
            inner = u.panel(card, sized(10, 10, green));
            sibling = u.panel(holder, sized(100, 50, blue));
        };
        s.start();
    }
};

TEST(LeavingWidget, ARemovedCardFadesAndSlidesInsideItsParentsPainting) {
    Leaving l;
    l.build();
    // The child is named along with its parent, and before it; still one snapshot comes out,
    // holding the fills of both.
    const WidgetId ids[] = {l.inner, l.card};
    l.s.ui.remove(ids);
    ASSERT_EQ(l.s.ui.leaving_widgets().size(), 1u);
    EXPECT_EQ(l.s.ui.leaving_widgets()[0].commands.size(), 2u);

    l.s.frame(50ms);
    const std::vector<DrawCommand::FilledRect> painted = rects_of(l.s.paint());
    // The holder's fill, then the snapshot (card and inner) half way, then the live sibling.
    ASSERT_EQ(painted.size(), 4u);
    expect_color(painted[0].color, gray);
    EXPECT_EQ(painted[1].rect.x, 20.0f);
    expect_color(painted[1].color, Rgba{1, 0, 0, 0.5f});
    expect_color(painted[2].color, Rgba{0, 1, 0, 0.5f});
    expect_color(painted[3].color, blue);

    l.s.frame(100ms);
    EXPECT_TRUE(l.s.ui.leaving_widgets().empty());
}

TEST(LeavingWidget, RemovingTheAnchorDropsItsSnapshotsNextFrame) {
    Leaving l;
    l.build();
    l.s.ui.remove(l.card);
    l.s.frame(10ms);
    ASSERT_EQ(l.s.ui.leaving_widgets().size(), 1u);
    // The snapshot would last until 100 ms, but it is painted inside the holder and has to go with
    // it. The holder has no exit of its own, so it adds no snapshot.
    l.s.ui.remove(l.holder);
    l.s.frame(20ms);
    EXPECT_TRUE(l.s.ui.leaving_widgets().empty());
}

TEST(LeavingWidget, SomeRemovalsLeaveNoSnapshot) {
    struct Case {
        const char* name;
        std::function<void(Leaving&)> before;
    };
    const Case cases[] = {
        {"hidden", [](Leaving& l) { l.s.ui.set_visible(l.card, false); }},
        {"suppressing appear motion",
         [](Leaving& l) {
             l.card_style = [](Style& s) { s.suppress_appear = true; };
             l.build();
         }},
        {"motion scale 0", [](Leaving& l) { l.s.ui.set_motion_scale(0.0f); }},
        {"reduced motion and an exit that does not fade",
         [](Leaving& l) {
             // With an end opacity of 1 only the slide is left, and reduced motion takes that
             // away. The arrow needs the exit to be set already, which build does before it calls
             // card_style.
             l.card_style = [](Style& s) { s.transitions[1]->opacity = 1.0f; };
             l.build();
             l.s.ui.set_reduce_motion(true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Leaving l;
        l.build();
        c.before(l);
        l.s.ui.remove(l.card);
        EXPECT_TRUE(l.s.ui.leaving_widgets().empty());
    }

    // Never laid out.
    Leaving l;
    l.build();
    Style style = sized(10, 10, red);
    style.transitions[1] = StyleTransition{0.0f, 0.0f, 0.0f, linear100};
    // Added after the last layout and removed before the next, so it has an exit but no laid-out
    // place to show it at.
    const WidgetId fresh = l.s.ui.panel(l.holder, style);
    l.s.ui.remove(fresh);
    EXPECT_TRUE(l.s.ui.leaving_widgets().empty());
}

TEST(LeavingWidget, ASnapshotInACollapsingContainerGoesWhenTheCollapseEnds) {
    // Two cards with a long exit in a revealed column, which collapses after each removal.
    Scene s;
    WidgetId column_id, first, second;
    s.view = [&](Ui& u, WidgetId root) {
        Style holder;
        holder.layout.flex_direction = Direction::column;
        // Only the width is fixed, so the height follows the cards: 100 with two, 50 with one, 0
        // with none.
        holder.layout.size.width = StyleLength::px(400);
        holder.reveal = 1;
        column_id = u.panel(root, holder);
        Style card = sized(100, 50, red);
        card.transitions[1] = StyleTransition{0.0f, 0.0f, 0.0f, Motion::timed(2s, Easing::linear)};
        first = u.panel(column_id, card);
        second = u.panel(column_id, card);
    };
    s.start();
    s.ui.remove(first);  // before the column collapses: lasts its whole exit
    // The collapse starts only in this layout, which sees the smaller height. The first snapshot
    // was taken before it and is therefore not tied to it.
    s.frame(10ms);
    ASSERT_TRUE(s.tables().reveal_heights.find(column_id));
    ASSERT_TRUE(s.tables().reveal_heights.find(column_id)->shrinking);
    s.ui.remove(second);  // while it collapses
    s.frame(20ms);
    ASSERT_EQ(s.ui.leaving_widgets().size(), 2u);
    EXPECT_TRUE(s.ui.leaving_widgets()[0].length_animation.is_none());
    EXPECT_EQ(s.ui.leaving_widgets()[1].length_animation, column_id);

    // The collapse has ended by now and takes the snapshot tied to it along. The first one is only
    // half way through its 2 s exit and stays.
    s.frame(1s);
    EXPECT_FALSE(s.tables().reveal_heights.find(column_id));
    ASSERT_EQ(s.ui.leaving_widgets().size(), 1u);
    EXPECT_TRUE(s.ui.leaving_widgets()[0].length_animation.is_none());
}

TEST(LeavingWidget, AdvanceMovesFadesAndCollapses) {
    LeavingWidget entry;
    entry.progress = Animation::start(0.0f, 1.0f, linear100, t0);
    entry.exit_offset = Point{40, -20};
    entry.end_opacity = 0.0f;
    entry.collapse = LeavingWidget::CollapseClip{Point{0, 0}, 100, 60};
    entry.commands.push_back(DrawCommand::FilledRect{Rect{1, 2, 3, 4}, red});
    Scene s;
    s.view = [](Ui&, WidgetId) {};
    s.at(0ms);
    s.build();
    entry.anchor = *s.ui.root();
    s.tables().leaving.push_back(entry);
    // The entry was pushed into the table directly and not by a removal, so the index has to be
    // rebuilt by hand.
    s.ui.reindex_exiting();
    s.frame(50ms);
    const LeavingWidget& now = s.ui.leaving_widgets()[0];
    // Half way: (40, -20) * 0.5, opacity from 1 toward 0, and a clip height of 60 * 0.5 = 30.
    EXPECT_EQ(now.offset, (Point{20, -10}));
    EXPECT_EQ(now.opacity, 0.5f);
    EXPECT_EQ(now.clip_height, 30.0f);

    PaintList out;
    out.push_back(DrawCommand::PopClip{});
    now.paint_snapshot(Point{5, 5}, out);
    ASSERT_EQ(out.size(), 2u);
    const auto& copied = std::get<DrawCommand::FilledRect>(out[1].value);
    // 1 + 5 = 6: the point passed in is the whole shift, and the entry's own offset of 20 is not
    // added here.
    EXPECT_EQ(copied.rect.x, 6.0f);
    EXPECT_EQ(copied.color.a, 0.5f);
}

// --- The keyed hand-over ---

struct Board {
    Scene s;
    bool moved = false;
    int departing_cards = 1;
    WidgetId card;

    Board() {
        s.view = [this](Ui& u, WidgetId root) {
            Style lane = column(200, 300);
            lane.layout_motion = linear100;
            const WidgetId left = u.panel(root, lane);
            const WidgetId right = u.panel(root, lane);
            Style card_style = sized(100, 50, red);
            card_style.transitions[1] = StyleTransition{0.0f, 0.0f, 0.0f, linear100};
            // This filler puts the moved card at y = 50, so that its slide has a part in both x
            // and y.
            u.panel(right, sized(100, 50));
            for (int i = 0; i < (moved ? 1 : departing_cards); ++i) {
                u.key("card");
                card = u.panel(moved ? right : left, card_style);
            }
        };
    }
    void build() {
        // The root is a row here, so that the lanes stand side by side; Scene::build would make a
        // column. The caller sets the instant first.
        s.ui.rebuild([&](Ui& u) { s.view(u, u.set_root(sized(400, 300))); });
    }
};

TEST(HandOver, AKeyedCardMovedToAnotherColumnSlidesFromItsOldPlace) {
    Board b;
    b.s.at(0ms);
    b.build();
    b.s.frame(0ms);
    b.moved = true;
    b.build();
    // A card that is handed over counts as moved and not as removed, so it leaves no snapshot
    // although its style has an exit.
    EXPECT_TRUE(b.s.ui.leaving_widgets().empty());
    b.s.frame(0ms);
    // Laid out at (200, 50), painted at its old place (0, 0).
    const Rect laid = *b.s.ui.rect(b.card);
    EXPECT_EQ(laid.x, 200.0f);
    EXPECT_EQ(laid.y, 50.0f);
    // Old place minus new place: (0, 0) - (200, 50).
    EXPECT_EQ(UiInternal::animated_offset(b.s.ui, b.card).offset, (Point{-200, -50}));
    b.s.frame(50ms);
    EXPECT_EQ(UiInternal::animated_offset(b.s.ui, b.card).offset, (Point{-100, -25}));
}

TEST(HandOver, PlaysAsRemovedAndNewWhenItCannotSlide) {
    struct Case {
        const char* name;
        std::function<void(Board&)> setup;  // after the first frame
        // The expected count; the value 2 also makes the loop below build two departing cards.
        std::size_t snapshots;
    };
    // Reduced motion still lets the exit fade, so one snapshot is left, and a scale of 0 leaves
    // none. Two cards under one key give no single old place to slide from, so both leave.
    const Case cases[] = {
        {"reduced motion", [](Board& b) { b.s.ui.set_reduce_motion(true); }, 1},
        {"motion scale 0", [](Board& b) { b.s.ui.set_motion_scale(0.0f); }, 0},
        {"a key on two departing cards", [](Board&) {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board b;
        if (c.snapshots == 2) b.departing_cards = 2;
        b.s.at(0ms);
        b.build();
        b.s.frame(0ms);
        c.setup(b);
        b.moved = true;
        b.build();
        EXPECT_EQ(b.s.ui.leaving_widgets().size(), c.snapshots);
        b.s.frame(0ms);
        EXPECT_FALSE(move_of(b.s, b.card));
    }
}

// --- Animated lengths ---

TEST(SpringSlots, AdvanceStartsRedirectsAndDrops) {
    SpringSlots slots;
    const WidgetId w{1, 4};
    EXPECT_TRUE(slots.advance(w, 100.0f, 0.0f, linear100, t0));
    EXPECT_TRUE(slots.find(w)->shrinking);
    auto live = [](WidgetId) { return true; };
    slots.step(t0 + 50ms, live);
    EXPECT_EQ(slots.current(w), 50.0f);
    // Redirected from where it is, without comparing targets.
    EXPECT_TRUE(slots.advance(w, 0.0f, 100.0f, linear100, t0 + 50ms));
    EXPECT_FALSE(slots.find(w)->shrinking);
    slots.step(t0 + 100ms, live);
    EXPECT_EQ(slots.current(w), 75.0f);
    // Without a motion the entry goes.
    EXPECT_FALSE(slots.advance(w, 0.0f, 10.0f, std::nullopt, t0 + 100ms));
    EXPECT_EQ(slots.live_count(), 0u);

    // A gone widget and a finished animation are dropped; values never show below 0.
    slots.advance(w, -5.0f, -10.0f, linear100, t0);
    slots.step(t0, live);
    EXPECT_EQ(slots.current(w), 0.0f);
    slots.step(t0, [](WidgetId) { return false; });
    EXPECT_EQ(slots.live_count(), 0u);
    slots.advance(w, 0.0f, 10.0f, linear100, t0);
    slots.step(t0 + 1s, live);
    EXPECT_EQ(slots.live_count(), 0u);
}

}  // namespace
}  // namespace vorla
