/*
 * Feeds pointer, key and file input to a laid-out window and checks when a press turns into a
 * drag, which widget is its source, which target takes it and how it ends. The tests lay out
 * before any input, because finding the widget under the pointer needs the rectangles. A source
 * and a target match when their kind masks share a bit. Results are read from the queued events,
 * which reading empties, or from the boxes, fills and shadows of a painted frame.
 */
#include <gtest/gtest.h>

#include "vorla-ui/tests/input_fixture.hpp"
#include "vorla-ui/tests/paint_fixture.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/ui_internal.hpp"

namespace vorla {
namespace {

using testing::commands_of;
using testing::InputWindow;
using testing::placed;

// The default mask has all bits set, so such a source matches any target whose own mask is not
// zero.
Style draggable(float x, float y, float w, float h, std::uint32_t kinds = ~0u) {
    Style style = placed(x, y, w, h);
    style.draggable = true;
    style.drag_kinds = kinds;
    return style;
}

Style target(float x, float y, float w, float h, std::uint32_t kinds) {
    Style style = placed(x, y, w, h);
    style.drop_target = true;
    style.drop_kinds = kinds;
    return style;
}

// The highlights a frame paints over everything: boxes bordered in the accent colour.
std::vector<Rect> highlights(Ui& ui) {
    // A highlight is known by its accent border and its width of 2 logical pixels, 4 physical ones
    // at a scale of 2. A widget with that same border would be counted too. The rectangles keep
    // their paint order.
    std::vector<Rect> found;
    for (const DrawCommand::Box& box : commands_of<DrawCommand::Box>(ui.paint_frame()))
        if (box.border_color == ui.theme().palette.accent && box.border_width == 2.0f * ui.scale_factor())
            found.push_back(box.rect);
    return found;
}

// The limit is strict: a move of exactly 4 pixels still ends as a click, one of 4.01 starts a
// drag.
TEST(DragAndDrop, ADragStartsOnlyBeyondFourPixelsAndThenNoClickFollows) {
    for (const float distance : {4.0f, 4.01f}) {
        InputWindow w;
        const WidgetId button = w.button(w.root, draggable(100, 100, 80, 30));
        w.lay_out();
        w.move(110, 110);
        w.press();
        w.move(110 + distance, 110);
        const bool started = distance > 4.0f;
        // Starting a drag clears the pressed widget, so the release has nothing left to click.
        EXPECT_EQ(UiInternal::pointer(w.ui).pressed, started ? WidgetId::none() : button) << distance;
        w.release();
        std::vector<UiEvent> events;
        // Other kinds are left out, so the comparison depends only on the events listed below.
        for (UiEvent& event : w.events())
            if (event.kind() == 0 || event.kind() == 15 || event.kind() == 16)
                events.push_back(std::move(event));
        std::vector<UiEvent> expected;
        if (started) {
            // The target comes first and the source second; nothing here accepts drops, so the
            // target is none.
            expected = {UiEvent::DragStarted{button}, UiEvent::Dropped{WidgetId::none(), button}};
        } else {
            expected = {UiEvent::Click{0, 1, button, {}}};
        }
        EXPECT_EQ(events, expected) << distance;
    }
}

// The press at (10, 10) lies on both the list and the row inside it. Only the inner one may report
// a start.
TEST(DragAndDrop, TheNearestDraggableIsTheSource) {
    InputWindow w;
    const WidgetId list = w.panel(w.root, draggable(0, 0, 400, 400));
    const WidgetId row = w.panel(list, draggable(0, 0, 400, 40));
    w.lay_out();
    w.move(10, 10);
    w.press();
    w.move(30, 10);
    EXPECT_EQ(w.events_of<UiEvent::DragStarted>(), (std::vector<UiEvent::DragStarted>{{row}}));
}

// The source's 0010 shares no bit with the inner target's 0101 but does with the outer's 0010, so
// the drop passes through to the outer one.
TEST(DragAndDrop, ATargetTakesASourceThatSharesAKindAndItAloneLightsUp) {
    InputWindow w;
    const WidgetId source = w.panel(w.root, draggable(0, 0, 50, 50, 0b0010));
    const WidgetId outer = w.panel(w.root, target(100, 100, 300, 300, 0b0010));
    // Placed relative to its parent, it covers 150 to 250 in the window both ways, so (200, 200)
    // is over both targets.
    const WidgetId inner = w.panel(outer, target(50, 50, 100, 100, 0b0101));
    w.lay_out();
    w.move(10, 10);
    w.press();
    w.move(200, 200);  // over the inner target
    EXPECT_EQ(w.ui.drop_target_at(200, 200), outer);
    EXPECT_EQ(highlights(w.ui), (std::vector<Rect>{*w.ui.rect(outer)}));
    w.release();
    EXPECT_EQ(w.events_of<UiEvent::Dropped>(), (std::vector<UiEvent::Dropped>{{outer, source}}));

    // An external drag lights up every accepting target on the way up from the pointer.
    w.ui.set_external_drag(0b0111);
    EXPECT_EQ(w.ui.drop_target_at(200, 200), inner);
    EXPECT_EQ(highlights(w.ui), (std::vector<Rect>{*w.ui.rect(inner), *w.ui.rect(outer)}));
    w.ui.set_external_drag(std::nullopt);
    EXPECT_TRUE(highlights(w.ui).empty());
}

TEST(DragAndDrop, ADropOutsideAnyTargetHasNoTargetAndAHandedOnDragWaitsForItsOutcome) {
    InputWindow w;
    const WidgetId source = w.panel(w.root, draggable(0, 0, 50, 50));
    w.lay_out();
    w.move(10, 10);
    w.press();
    w.move(300, 300);
    w.release();
    EXPECT_EQ(w.events_of<UiEvent::Dropped>(),
              (std::vector<UiEvent::Dropped>{{WidgetId::none(), source}}));

    w.move(10, 10);
    w.press();
    // Handed on after the press and before the move that passes the limit, so this drag's result
    // comes later as an outcome.
    w.ui.hand_on_drag();
    w.move(100, 10);
    w.send(InputEvent::PointerLeft{});
    w.release();
    // The source is remembered after the pointer has left and the button is up; the outcome event
    // needs it, since the input brings only a number.
    EXPECT_EQ(UiInternal::pointer(w.ui).drag_left_window, source);
    (void)w.events();
    w.send(InputEvent::DragOutcome{7});
    EXPECT_EQ(w.events_of<UiEvent::DragOutcome>(),
              (std::vector<UiEvent::DragOutcome>{{source, 7}}));
}

// The pointer is over a target that takes every kind, so the missing target in the event comes
// from the key and not from the place.
TEST(DragAndDrop, EscapeCancelsAStartedDragAsADropOnNothing) {
    InputWindow w;
    const WidgetId source = w.panel(w.root, draggable(0, 0, 50, 50));
    w.panel(w.root, target(100, 100, 100, 100, ~0u));
    w.lay_out();
    w.move(10, 10);
    w.press();
    w.move(150, 150);  // over the target
    (void)w.events();
    w.key(Key::named(NamedKey::escape));
    EXPECT_EQ(w.events_of<UiEvent::Dropped>(),
              (std::vector<UiEvent::Dropped>{{WidgetId::none(), source}}));
    w.release();
    EXPECT_TRUE(w.events_of<UiEvent::Dropped>().empty()) << "the release drops nothing more";
}

// At a scale of 2 the source measures 80 by 20 physical pixels, and 85 percent of that is 68 by
// 17. With the pointer at (300, 200) the preview's corner lies 10 to the left and 28 below.
TEST(DragAndDrop, ThePreviewFollowsThePointerAtEightyFivePercentWithAShadow) {
    InputWindow w(2.0f);
    Style look = draggable(50, 25, 40, 10);  // (100, 50, 80, 20) in physical pixels
    look.background = Rgba{1, 0, 0, 1};
    const WidgetId source = w.panel(w.root, look);
    w.lay_out();
    ASSERT_EQ(w.ui.rect(source), (Rect{100, 50, 80, 20}));
    w.move(110, 55);
    w.press();
    w.move(300, 200);

    const PaintList frame = w.ui.paint_frame();
    const std::vector<DrawCommand::Shadow> shadows = commands_of<DrawCommand::Shadow>(frame);
    // The source has no shadow of its own, so the single one belongs to the preview and shares its
    // rectangle.
    ASSERT_EQ(shadows.size(), 1u);
    EXPECT_EQ(shadows[0].rect, (Rect{290, 228, 68, 17}));
    EXPECT_EQ(shadows[0].blur, 20.0f);
    EXPECT_EQ(shadows[0].color, w.ui.theme().palette.shadow);
    const std::vector<DrawCommand::FilledRect> fills = commands_of<DrawCommand::FilledRect>(frame);
    ASSERT_EQ(fills.size(), 2u);  // the source in place, then its preview
    EXPECT_EQ(fills[0].rect, (Rect{100, 50, 80, 20}));
    EXPECT_EQ(fills[1].rect, (Rect{290, 228, 68, 17}));
}

// The hover event carries only a path, so the move before it is what puts the pointer over the
// target. Files use a flag of their own and no kind mask.
TEST(DragAndDrop, FilesHoveringATargetLightItUp) {
    InputWindow w;
    Style drop = placed(100, 100, 200, 200);
    drop.file_drop_target = true;
    const WidgetId files = w.panel(w.root, drop);
    w.lay_out();
    w.move(150, 150);
    w.send(InputEvent::FileHovered{"/tmp/a.txt"});
    EXPECT_EQ(highlights(w.ui), (std::vector<Rect>{*w.ui.rect(files)}));
}

}  // namespace
}  // namespace vorla
