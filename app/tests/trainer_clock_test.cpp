/*
 * Pins the text and colour of the trainer's clock for keyboard attempts, cube drills and
 * recognition questions. Most checks ask the page for the clock at a chosen offset from t0, so no
 * time has to pass. The last test builds the view and follows the live label through update_clock,
 * which takes its time from the Ui's frame instant.
 */
#include <gtest/gtest.h>

#include "app/tests/trainer_view_fixture.hpp"

namespace tarvolen::testing {
namespace {

using vorla::Rgba;

struct TrainerClockTest : TrainerViewFixture {
    // A page with only `only` chosen, following the keyboard cube, its drill in `phase`.
    TrainerPage cube_drill(Case only, DrillPhase phase) {
        // With the keyboard cube on, restarting from a solved state gives a cube drill. Its phase
        // is then overwritten, so no guide has to be followed to reach the one under test.
        TrainerPage page = open_with(only.kind, {only});
        probe(page).keyboard_cube() = true;
        page.restart_attempt(CubieCube::solved());
        // ASSERT cannot be used in a function that returns a value, so the check is repeated below
        // before the drill is touched.
        EXPECT_TRUE(probe(page).drill());
        if (probe(page).drill()) probe(page).drill()->phase = std::move(phase);
        return page;
    }
    TrainerClock at(TrainerPage& page, Duration after) const {
        return probe(page).clock_text(t0 + after, ui);
    }
};

TEST_F(TrainerClockTest, CountdownRoundsUpAndOverrunsWithoutEnd) {
    // The two colours are made up and differ from each other, so a row also shows which of them
    // was picked.
    const Rgba counting{1, 0, 0, 1};
    const Rgba over{0, 1, 0, 1};
    struct Row {
        Duration inspected;
        TrainerClock shown;
    };
    // What is left of 15 s is rounded up: after 14.1 s, 0.9 s remain and show as 1. Exactly 15 s
    // still counts as 0 in the first colour. The overrun is rounded up too, so one nanosecond more
    // gives +1, and 16.5 s gives +2.
    for (const Row& row : {
             Row{0s, {"15", counting}},
             {999ms, {"15", counting}},
             {1s, {"14", counting}},
             {14'100ms, {"1", counting}},
             {15s, {"0", counting}},
             {15s + 1ns, {"+1", over}},
             {15'200ms, {"+1", over}},
             {16'500ms, {"+2", over}},
             {17s + 1ms, {"+3", over}},
             {100s, {"+85", over}},
         }) {
        EXPECT_EQ(trainer_countdown(row.inspected, counting, over), row.shown)
            << row.inspected.count();
    }
}

TEST_F(TrainerClockTest, KeyboardCrossWithInspectionThroughEveryState) {
    TrainerPage page = open_with(CaseKind::Cross, {Case::cross(3)});
    ASSERT_TRUE(page.key_drill() && page.key_drill()->timer.inspection());
    struct Step {
        const char* what;
        std::optional<bool> space_down;  // none: only time passes
        Duration at;
        TrainerClock shown;
    };
    // Inspection starts at the release at 10 s, not at the press, so 24.1 s means 14.1 s inspected
    // and shows 1. The press at 25.3 s turns green after 300 ms. The solve runs from 26 s, and
    // 87.005 - 26 = 61.005 s shows as 1:01.00, without the inspection.
    const Step steps[] = {
        {"idle", std::nullopt, 0s, {"0.00", palette.text}},
        {"armed", true, 0s, {"15", palette.accent}},
        {"armed later", std::nullopt, 5s, {"15", palette.accent}},
        {"inspection starts", false, 10s, {"15", palette.accent}},
        {"last second", std::nullopt, 24'100ms, {"1", palette.accent}},
        {"at 15 s", std::nullopt, 25s, {"0", palette.accent}},
        {"over", std::nullopt, 25'200ms, {"+1", palette.warning}},
        {"short hold", true, 25'300ms, {"+1", palette.danger}},
        {"still short", std::nullopt, 25'599ms, {"+1", palette.danger}},
        {"held long enough: the count in green", std::nullopt, 25'600ms, {"+1", palette.success}},
        {"running", false, 26s, {"0.00", palette.text}},
        {"running later", std::nullopt, 87'005ms, {"1:01.00", palette.text}},
        {"stopped: the total", true, 87'005ms, {"1:01.00", palette.text}},
    };
    for (const Step& step : steps) {
        if (step.space_down)
            *step.space_down ? page.on_space_down(t0 + step.at) : page.on_space_up(t0 + step.at);
        EXPECT_EQ(at(page, step.at), step.shown) << step.what;
    }
}

TEST_F(TrainerClockTest, ShortHoldWithoutInspectionShowsTheLastTotalInTheErrorColour) {
    TrainerPage page = open_with(CaseKind::Oll, {Case::oll(27)});
    probe(page).last_drill() = DrillResult{{}, 400, 1800, Case::oll(27), false};
    page.on_space_down(t0);
    // The total of an OLL drill adds recognition to execution: 400 + 1800 = 2200 ms. It stays
    // visible until the hold is long enough, and then gives way to a green zero.
    EXPECT_EQ(at(page, 100ms), (TrainerClock{"2.20", palette.danger}));
    EXPECT_EQ(at(page, 300ms), (TrainerClock{"0.00", palette.success}));
}

TEST_F(TrainerClockTest, LastTotalOrZero) {
    struct Row {
        const char* what;
        std::optional<DrillResult> last;
        std::string text;
    };
    // A cross leaves out its 5000 ms of planning. The OLL row adds 1234 + 2000 = 3234 ms, shown as
    // 3.23. Without an execution time there is no total, even if recognition was measured.
    const Row rows[] = {
        {"none", std::nullopt, "0.00"},
        {"cross: execution only", DrillResult{{}, 5000, 61'005, Case::cross(3), false}, "1:01.00"},
        {"oll: recognition and execution", DrillResult{{}, 1234, 2000, Case::oll(5), false},
         "3.23"},
        {"oll without recognition", DrillResult{{}, std::nullopt, 2000, Case::oll(5), false},
         "2.00"},
        {"skipped", DrillResult{{}, 1234, std::nullopt, Case::oll(5), true}, "0.00"},
    };
    // Nothing is chosen, so no attempt hides the last total. The page stays on OLL for the cross
    // row as well, so the rule follows the result's case and not the page's set.
    TrainerPage page = open_with(CaseKind::Oll, {});
    for (const Row& row : rows) {
        probe(page).last_drill() = row.last;
        EXPECT_EQ(at(page, 0s), (TrainerClock{row.text, palette.text})) << row.what;
    }
}

TEST_F(TrainerClockTest, CubeDrillsCountFromThePhasesStart) {
    const DrillPhase planning = Inspecting{t0};
    const DrillPhase solving = Solving{{}, std::nullopt, t0, t0 + 2s};  // first turn at 2 s
    const Case cross = Case::cross(2);
    struct Row {
        const char* what;
        Case only;
        bool free;
        DrillPhase phase;
        Duration after;
        TrainerClock shown;
    };
    // At 3.5 s the cross counts from its first turn, 3.5 - 2 = 1.5, while the PLL counts from the
    // start of planning and shows 3.50. Free inspection shows a plain 0.00, with neither countdown
    // nor overrun.
    const Row rows[] = {
        {"cross planning, 15 s", cross, false, planning, 3s, {"12", palette.accent}},
        {"cross planned too long", cross, false, planning, 16'500ms, {"+2", palette.warning}},
        {"cross planning, free", cross, true, planning, 16'500ms, {"0.00", palette.accent}},
        {"oll planning", Case::oll(27), false, planning, 1'230ms, {"1.23", palette.accent}},
        {"cross solving: from turn 1", cross, false, solving, 3'500ms, {"1.50", palette.text}},
        {"pll solving: from plan", Case::pll("T"), false, solving, 3'500ms, {"3.50", palette.text}},
        {"guide: the last total", Case::pll("T"), false, Guiding{}, 3s, {"0.00", palette.text}},
    };
    for (const Row& row : rows) {
        TrainerPage page = cube_drill(row.only, row.phase);
        probe(page).free_inspection() = row.free;
        EXPECT_EQ(at(page, row.after), row.shown) << row.what;
    }
}

TEST_F(TrainerClockTest, RecognitionCountsFromTheQuestionsDisplay) {
    TrainerPage page = open_with(CaseKind::Pll, {});
    probe(page).recognize() = true;
    page.restart_attempt(std::nullopt);
    probe(page).next_question(t0);
    EXPECT_EQ(at(page, 1s), (TrainerClock{"0.00", palette.text}));  // nothing chosen, nothing asked
    EXPECT_FALSE(page.clock_runs());

    probe(page).save_selection({Case::pll("T")}, std::nullopt);
    // The question is shown at 2 s, so the clock reads zero there. At 4.567 s it has run for 2.567
    // s and shows 2.56, because hundredths are cut off and not rounded.
    probe(page).next_question(t0 + 2s);
    EXPECT_TRUE(page.clock_runs());
    EXPECT_EQ(at(page, 2s), (TrainerClock{"0.00", palette.accent}));
    EXPECT_EQ(at(page, 4'567ms), (TrainerClock{"2.56", palette.accent}));
}

TEST_F(TrainerClockTest, UpdateClockRewritesTheLiveLabelOnlyUntilItIsGone) {
    TrainerPage page = open_with(CaseKind::Cross, {Case::cross(3)});
    page.update_clock(ui);  // nothing built yet
    build_drill(page);
    const vorla::WidgetId label = probe(page).clock();
    // Compared again after the updates, to show that update_clock changes the label in place and
    // neither adds nor removes widgets.
    const std::uint32_t widgets = ui.live_widgets();
    EXPECT_FALSE(page.clock_runs());

    page.on_space_down(t0);
    page.on_space_up(t0 + 1s);
    EXPECT_TRUE(page.clock_runs());
    // Inspection began at the release at 1 s, so 3.5 s have passed and the 11.5 s left round up to
    // 12. At 16.1 s the overrun of 0.1 s shows as +1.
    ui.set_frame_instant(t0 + 4'500ms);
    page.update_clock(ui);
    EXPECT_EQ(text(label), "12");
    EXPECT_EQ(style(label).text_color, palette.accent);
    ui.set_frame_instant(t0 + 16'100ms);
    page.update_clock(ui);
    EXPECT_EQ(text(label), "+1");
    EXPECT_EQ(style(label).text_color, palette.warning);
    // Size and weight have to survive the updates, which change only the text and its colour.
    EXPECT_EQ(style(label).font_size, 128);
    EXPECT_EQ(style(label).font_weight, 700);
    EXPECT_EQ(ui.live_widgets(), widgets);

    // A rebuild without the view leaves `clock` stale: nothing happens, nothing stops.
    build([](vorla::Ui&, vorla::WidgetId) {});
    ASSERT_FALSE(ui.contains(probe(page).clock()));
    page.update_clock(ui);
    const std::uint32_t left = ui.live_widgets();
    build_drill(page);
    // The rebuilt view gets a new id, so the page must store it again and `label` must not be used
    // from here on.
    EXPECT_NE(probe(page).clock(), label);
    EXPECT_TRUE(ui.contains(probe(page).clock()));
    EXPECT_GT(ui.live_widgets(), left);
}

}  // namespace
}  // namespace tarvolen::testing
