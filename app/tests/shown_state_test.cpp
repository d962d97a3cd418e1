// What a page shows that follows from its state, brought to it after every hook: the
// Trainer's clock and the shared cube view after each of the page's options and keys, each
// taken with an attempt under way and its clock run on.
#include <gtest/gtest.h>

#include <functional>

#include "app/tests/app_fixture.hpp"
#include "app/tests/trainer_page_probe.hpp"
#include "cube-core/orientation.hpp"
#include "vorla-ui/ui/key_action.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace tarvolen {
namespace {

using namespace testing;

struct ShownState : AppFixture {
    // The whole window, as the host's rebuild makes it.
    void rebuild() {
        ui.rebuild([&](vorla::Ui& u) { state.view(u); });
    }
    TrainerPageProbe trainer() { return TrainerPageProbe{*state.trainer}; }

    // The attempt under way and shown so (a first turn or a key rebuilds), then timed on
    // for a while without a rebuild, as its clock runs in place.
    void run_attempt_on() {
        const vorla::Instant now = ui.now();
        if (trainer().drill()) {
            trainer().drill()->phase = Inspecting{now};
        } else if (state.trainer->key_drill()) {
            state.trainer->on_space_down(now);
            state.trainer->on_space_up(now + 1s);
        }
        rebuild();
        ui.set_frame_instant(now + 11'410ms);
        update();
    }

    // What the state says the clock shows, and the cube: a keyboard-timer case set up from
    // solved, else the keyboard cube as it stands, held with the cross face down.
    void expect_shown(const char* what) {
        SCOPED_TRACE(what);
        const vorla::WidgetId clock = trainer().clock();
        ASSERT_TRUE(ui.contains(clock));
        const TrainerClock expected = trainer().clock_text(ui.now(), ui);
        EXPECT_EQ(ui.text(clock), expected.text);
        EXPECT_EQ(ui.node(clock).build.given_style.text_color, expected.color);

        CubieCube attempt = state.virtual_cube.cube;
        if (const auto& key_drill = state.trainer->key_drill()) {
            attempt = CubieCube::solved();
            attempt.apply_moves(key_drill->setup.moves);
        }
        EXPECT_EQ(view().target_state(), attempt);
        const Orientation hold = orientation_with_face_down(state.trainer->cross_face());
        EXPECT_EQ(view().home(), home_orientation(hold.rotate_face(Face::U), hold.rotate_face(Face::F)));
    }
};

using Act = std::function<void(ShownState&)>;

Act segment(SegmentedState& (TrainerPageProbe::*control)(), std::size_t at) {
    return [=](ShownState& f) {
        TrainerPageProbe probe = f.trainer();
        const std::vector<vorla::UiEvent> events{
            vorla::UiEvent::Click{0, 1, (probe.*control)().built->segments.at(at), {}}};
        f.update(events);
    };
}

Act next_colour() {
    return [](ShownState& f) {
        const vorla::WidgetId select = f.trainer().cross_color_select().last_build->button;
        const std::vector<vorla::UiEvent> events{
            vorla::UiEvent::KeyAction{vorla::action_value(vorla::KeyAction::Down), select, {}}};
        f.update(events);
    };
}

Act escape() {
    return [](ShownState& f) { f.input({key(vorla::NamedKey::escape)}); };
}

TEST_F(ShownState, EveryTrainerOptionAndSkipShowsTheNewAttemptOnTheClockAndTheCube) {
    open_database();
    trainer().keyboard_cube() = true;
    rebuild();
    state.open_page(ui, Page::Trainer);
    rebuild();
    ASSERT_TRUE(trainer().drill().has_value());

    struct Step {
        const char* what;
        Act act;
    };
    const Step steps[] = {
        {"PLL to OLL", segment(&TrainerPageProbe::set_control, 1)},
        {"OLL to Cross", segment(&TrainerPageProbe::set_control, 0)},
        {"15 s to Free", segment(&TrainerPageProbe::inspection_control, 1)},
        {"Escape skips the cross", escape()},
        {"Cross to PLL", segment(&TrainerPageProbe::set_control, 2)},
        {"Random to Focus on slow", segment(&TrainerPageProbe::order_control, 1)},
        {"Solve to Recognize", segment(&TrainerPageProbe::mode_control, 1)},
        {"PLL to OLL while recognizing", segment(&TrainerPageProbe::set_control, 1)},
        {"Escape drops the question", escape()},
        {"Recognize to Solve", segment(&TrainerPageProbe::mode_control, 0)},
        {"Keyboard cube to Plain cube", segment(&TrainerPageProbe::cube_control, 0)},
        {"White to Yellow", next_colour()},
        {"OLL to PLL on the plain cube", segment(&TrainerPageProbe::set_control, 2)},
        {"Escape cancels the running time", escape()},
        {"Plain cube to Keyboard cube", segment(&TrainerPageProbe::cube_control, 1)},
    };
    for (const Step& step : steps) {
        run_attempt_on();
        step.act(*this);
        rebuild();
        expect_shown(step.what);
    }
}

// A turn's animation outlasts the step after its hook: the view already heads for the state
// the page shows, typed on Play and on the Trainer's keyboard cube, or reported by a smart cube.
TEST_F(ShownState, TurnsStayQueuedOnTheCubeView) {
    open_database();
    input({text("r")});
    EXPECT_EQ(view().turns().size(), 1u) << "Play";
    EXPECT_EQ(view().target_state(), state.virtual_cube.cube);

    trainer().keyboard_cube() = true;
    state.open_page(ui, Page::Trainer);
    update();
    input({text("u")});
    EXPECT_EQ(view().turns().size(), 2u) << "the Trainer's keyboard cube";
    EXPECT_EQ(view().target_state(), state.virtual_cube.cube);

    connect();
    send(report(CubieCube::solved(), 0));
    update();
    send(turn(Face::F, 0, 1));
    update();
    EXPECT_EQ(view().turns().size(), 1u) << "a linked cube";
    EXPECT_EQ(view().target_state(), state.cube_state);
}

}  // namespace
}  // namespace tarvolen
