/*
 * Checks what a painted frame holds and what painting leaves behind. The frame tests lay a window
 * out, call paint_frame and reduce the list to its fill colours, so that their order tells root,
 * popups and drag preview apart. The text tests ask the Ui for alignment and colour directly, with
 * no painting. The caret test moves the fixture's clock and paints between its questions, because
 * wants_frame depends on both the current time and the caret state that was last painted.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "vorla-ui/tests/caret_fixture.hpp"
#include "vorla-ui/tests/paint_fixture.hpp"
#include "vorla-ui/tests/test_values.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/blink_state.hpp"
#include "vorla-ui/ui/input_refs.hpp"
#include "vorla-ui/ui/layers.hpp"
#include "vorla-ui/ui/text_paint.hpp"
#include "vorla-ui/ui/ui_internal.hpp"

namespace vorla {
namespace {

using namespace std::chrono_literals;
using testing::CaretWindow;
using testing::InputWindow;
using testing::placed;

Style filled(float x, float y, float w, float h, Rgba fill) {
    Style style = placed(x, y, w, h);
    style.background = fill;
    return style;
}

// The fills of the list's rectangles and boxes, in painting order.
std::vector<Rgba> fills(const PaintList& list) {
    std::vector<Rgba> found;
    for (const DrawCommand& command : list) {
        // get_if gives null for the other kinds of command, so those leave no trace in the result.
        if (const auto* rect = std::get_if<DrawCommand::FilledRect>(&command.value))
            found.push_back(rect->color);
        if (const auto* box = std::get_if<DrawCommand::Box>(&command.value)) found.push_back(box->fill);
    }
    return found;
}

using testing::red;
using testing::blue;
using testing::green;
constexpr Rgba grey{0.5f, 0.5f, 0.5f, 1};

TEST(PaintFrame, PaintsTheRootThenEachLayerFromTheBottomAndCountsTheFrame) {
    InputWindow w;
    w.panel(w.root, filled(0, 0, 100, 100, red));
    w.panel(w.root, filled(0, 700, 100, 100, grey));  // below the window: culled
    const WidgetId lower = w.ui.popup(StyleLength::px(10), StyleLength::px(10), filled(0, 0, 50, 50, green));
    w.ui.popup(StyleLength::px(20), StyleLength::px(20), filled(0, 0, 50, 50, blue));
    w.lay_out();
    // Raised by hand so that the check after painting shows paint_frame lowering it; otherwise it
    // could have been false all along.
    w.ui.frame_flags().keep_painting = true;

    const PaintList list = w.ui.paint_frame();
    EXPECT_EQ(fills(list), (std::vector<Rgba>{red, green, blue}));
    EXPECT_FALSE(w.ui.frame_flags().needs_frame);
    EXPECT_FALSE(w.ui.frame_flags().keep_painting);
    EXPECT_EQ(w.ui.counters().frames_painted, 1u);
    EXPECT_EQ(w.ui.counters().paint_commands, list.size());
    EXPECT_FALSE(UiInternal::paint_state(w.ui).culling.active);

    // The layer order is the layer stack's: the lower popup raised to the top paints last.
    auto& popups = UiInternal::layers(w.ui).open_popups;
    // With the popups held as lower, upper, the rotation starts at the second and leaves upper,
    // lower. The id must be in the list, since end() + 1 would be out of range.
    std::rotate(popups.begin(), std::find(popups.begin(), popups.end(), lower) + 1, popups.end());
    EXPECT_EQ(fills(w.ui.paint_frame()), (std::vector<Rgba>{red, blue, green}));
    EXPECT_EQ(w.ui.counters().frames_painted, 2u);
}

TEST(PaintFrame, AGhostBelongsToTheLastLayerAmongItsRecordedIds) {
    // Made-up ids are enough here: ghost_layer is called on the class, without a Ui, and sees just
    // the two lists.
    const WidgetId a{1, 1}, b{1, 2}, popup1{1, 3}, popup2{1, 4};
    const std::vector<WidgetId> layers{popup1, popup2};
    struct Case {
        std::vector<WidgetId> ids;
        std::optional<std::size_t> layer;
    };
    const Case cases[] = {
        {{}, std::nullopt},
        {{a, b}, std::nullopt},            // of the main tree: painted after the root
        {{a, popup1, b}, 0},               // fading out of the lower popup: above the root,
        {{popup2, a}, 1},                  // below the later layers
        {{popup2, popup1}, 0},             // the last layer root in the list decides
    };
    for (const Case& c : cases) EXPECT_EQ(Ui::ghost_layer(c.ids, layers), c.layer);
}

TEST(PaintFrame, TheDragPreviewPaintsAboveEveryLayer) {
    InputWindow w;
    Style source = filled(0, 0, 100, 40, red);
    source.draggable = true;
    w.panel(w.root, source);
    w.ui.popup(StyleLength::px(300), StyleLength::px(300), filled(0, 0, 50, 50, blue));
    w.lay_out();
    // press takes no position, so the pointer is put over the source first; the 50 pixels moved
    // while pressed then start the drag.
    w.move(10, 10);
    w.press();
    w.move(60, 10);
    const std::vector<Rgba> painted = fills(w.ui.paint_frame());
    // The source stays painted in its place, so red appears twice: first the panel, last its
    // preview above the popup.
    EXPECT_EQ(painted, (std::vector<Rgba>{red, blue, red}));
}

TEST(PaintWidgetText, AlignsCentredTextBySpareHeightAndRightToLeftTextToTheEnd) {
    InputWindow w;
    Style centred = placed(0, 0, 200, 40);
    centred.layout.align_items = StyleLayout::Align::center;
    centred.layout.padding = StyleEdges{StyleLength::px(4), StyleLength::px(4), StyleLength::px(8),
                                        StyleLength::px(8)};
    const WidgetId label = w.add(w.root, LabelContent{"centred"}, centred);
    const WidgetId plain = w.add(w.root, LabelContent{"plain"}, placed(0, 50, 200, 40));
    w.lay_out();
    // Added after lay_out with the same centred style as label, so the missing layout alone
    // accounts for the different answer.
    const WidgetId unplaced = w.add(w.root, LabelContent{"not laid out yet"}, centred);

    const TextAlignment got = w.ui.text_alignment(label);
    EXPECT_TRUE(got.enabled);
    EXPECT_EQ(got.available_width, 24.0f);  // 40 less twice the 8 above the text
    EXPECT_EQ(got.factor, 0.5f);
    EXPECT_FALSE(w.ui.text_alignment(plain).enabled);
    EXPECT_FALSE(w.ui.text_alignment(unplaced).enabled);  // no rect: no adjustment

    // No second lay_out follows: the alignment comes from the rects already stored and the
    // direction at the time of the question.
    w.ui.set_right_to_left(true);
    const TextAlignment mirrored = w.ui.text_alignment(plain);
    EXPECT_TRUE(mirrored.enabled);
    EXPECT_EQ(mirrored.available_width, 200.0f);  // the content width: the text ends at its right
    EXPECT_EQ(mirrored.factor, 1.0f);
}

TEST(PaintWidgetText, TheTextColourIsTheWidgetsOwnElseItsThemes) {
    InputWindow w;
    Style own = placed(0, 0, 10, 10);
    own.text_color = red;
    const WidgetId coloured = w.add(w.root, LabelContent{"a"}, own);
    const WidgetId plain = w.add(w.root, LabelContent{"b"}, placed(0, 0, 10, 10));
    EXPECT_EQ(w.ui.text_color(coloured), red);
    EXPECT_EQ(w.ui.text_color(plain), w.ui.theme().palette.text);
}

TEST(CaretBlink, AMovedCaretShowsInTheNextFrameAndAnUnfocusedWindowShowsItAlways) {
    CaretWindow w("hello");
    const Instant t0 = w.clock;
    w.lay_out();
    (void)w.ui.paint_frame();
    EXPECT_EQ(UiInternal::blink_state(w.ui).start, t0);
    EXPECT_TRUE(w.ui.caret_blink_visible());

    w.at(600ms);  // the second period: hidden
    // The last frame showed the caret and the clock now says hidden, so the two differ until the
    // next paint.
    EXPECT_TRUE(w.ui.wants_frame());
    (void)w.ui.paint_frame();
    EXPECT_FALSE(w.ui.caret_blink_visible());
    EXPECT_FALSE(w.ui.wants_frame());

    w.at(100ms);
    // 700 ms after t0 is still inside the hidden period from 530 to 1060 ms, so the caret can show
    // only because the move restarted the blink.
    w.ui.set_selection(w.input, 2, 2);  // as an arrow key moves it
    (void)w.ui.paint_frame();
    EXPECT_TRUE(w.ui.caret_blink_visible());
    EXPECT_EQ(UiInternal::blink_state(w.ui).start, w.clock);

    UiInternal::input_refs(w.ui).window_focused = false;
    // The steps land 530, 1060 and 1325 ms after the restart. A blinking caret would be hidden at
    // the first of them.
    for (const auto step : {530ms, 530ms, 265ms}) {
        w.at(step);
        (void)w.ui.paint_frame();
        EXPECT_TRUE(w.ui.caret_blink_visible());
    }
}

}  // namespace
}  // namespace vorla
