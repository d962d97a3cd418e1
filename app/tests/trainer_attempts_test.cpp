/*
 * Plays whole attempts on a trainer page, by keyboard, with a simulated cube and as recognition
 * questions, and checks both the page's state and the rows that reach the database. Keyboard tests
 * send presses and releases at instants counted from t0, so the stored times follow from their
 * differences. Cube tests first follow the guide to the setup, then turn or escape. A finished
 * drill is stored and the next attempt begins within the same call, so values of the old attempt
 * are copied before the event that ends it. stored_drills() gives the rows as one string, with a
 * dash for a null column.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/tests/trainer_fixture.hpp"

namespace tarvolen::testing {
namespace {

namespace act = trainer_action;
using State = KeyTimer::State;

struct TrainerAttemptsTest : TrainerFixture {
    // Stands for the physical cube. It has to change with every turn reported to the page, or the
    // state passed along would not match the moves.
    CubieCube cube = CubieCube::solved();

    // A linked page on the Cross set with the yellow cross and only `length` chosen.
    TrainerPage linked_cross(std::uint8_t length) {
        // open_with leaves a keyboard attempt behind. ensure_attempt then gets a cube state and
        // the linked flag, and gives a drill on the cube in its place.
        TrainerPage page = open_with(CaseKind::Cross, {Case::cross(length)});
        probe(page).set_cross_face(Face::D, cube);
        page.ensure_attempt(cube, true);
        return page;
    }

    void turn(TrainerPage& page, Move move, Instant at) {
        // The order matters: on_turn expects the state after the move.
        cube.apply_move(move);
        page.on_turn(move, std::nullopt, at, cube, "GAN-1");
    }

    // Follows the guide until the setup is reached.
    void set_up(TrainerPage& page) {
        ASSERT_TRUE(probe(page).drill());
        // The guide is read afresh for each turn because the turn changes it. The bound of 40 ends
        // the loop if the setup is never reached, and the assertion below then fails. All turns
        // are at t0, so planning starts at t0 too.
        for (int i = 0; i < 40 && std::holds_alternative<Guiding>(probe(page).drill()->phase); ++i)
            turn(page, std::get<Guiding>(probe(page).drill()->phase).guide.pending.front(), t0);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(std::holds_alternative<Inspecting>(probe(page).drill()->phase));
    }

    // The drill's optimal cross solution named by the cube's own faces.
    Moves solution_on_cube(TrainerPage& page) {
        Moves out;
        // The stored solution is written for the drill's own orientation. Only the face is mapped
        // to the cube's, and the amount of the turn stays the same.
        for (Move m : probe(page).drill()->cross_solution.value())
            out.push_back(Move{m.amount, probe(page).drill()->setup.orientation.rotate_face(m.face)});
        return out;
    }
};

TEST_F(TrainerAttemptsTest, KeyboardOllStoresTheTimeOnlyAndTheNextCaseWaitsForRelease) {
    TrainerPage page = open_with(CaseKind::Oll, {Case::oll(27), Case::oll(45)});
    ASSERT_TRUE(page.key_drill());
    EXPECT_FALSE(page.key_drill()->timer.inspection());
    // Copied, because the press that stops the timer replaces key_drill with the next case.
    const Case first = page.key_drill()->setup.drill_case;

    page.on_space_down(t0);
    page.on_space_up(t0 + 300ms);
    EXPECT_EQ(page.key_drill()->timer.state(), State::Running);
    // The release at 300 ms started the timer, so this press stores 2800 - 300 = 2500 ms. The
    // drill is recorded on the press, without waiting for the release.
    page.on_space_down(t0 + 2800ms);
    EXPECT_EQ(stored_drills(), first.name() + ":-:2500:0::-");
    EXPECT_EQ(page.drills().back().ended_at, wall_ms());
    EXPECT_EQ(probe(page).case_stats().at(first).timed_sum, 2500u);
    EXPECT_FALSE(probe(page).solution());
    ASSERT_TRUE(page.key_drill());
    EXPECT_NE(page.key_drill()->setup.drill_case, first);
    // The next case is already shown while the key is still down. Its timer stays Stopped until
    // the release, so the press that ended one attempt cannot begin the next.
    EXPECT_EQ(page.key_drill()->timer.state(), State::Stopped);
    page.on_space_up(t0 + 2900ms);
    EXPECT_EQ(page.key_drill()->timer.state(), State::Idle);
}

TEST_F(TrainerAttemptsTest, InspectedCrossStoresTheInspectionAsRecognition) {
    TrainerPage page = open_with(CaseKind::Cross, {Case::cross(3)});
    ASSERT_TRUE(page.key_drill() && page.key_drill()->timer.inspection());
    page.on_space_down(t0);
    page.on_space_up(t0 + 100ms);
    page.on_space_down(t0 + 5000ms);
    page.on_space_up(t0 + 5400ms);
    page.on_key_down(t0 + 7400ms);
    // Inspection runs from the release at 100 ms to the release at 5400 ms, which gives 5300 with
    // the hold included. Execution is 7400 - 5400 = 2000.
    EXPECT_EQ(stored_drills(), "3:5300:2000:0::-");
    ASSERT_TRUE(probe(page).solution());
    EXPECT_EQ(probe(page).solution()->size(), 3u);
}

TEST_F(TrainerAttemptsTest, EscapeWhileTheTimerIsBusyKeepsTheCaseElseSkips) {
    struct Row {
        const char* name;
        std::vector<std::pair<bool, Duration>> keys;  // (down, at) from t0
        bool inspection;
        bool keeps_case;
    };
    // The rows armed and holding send the same key; only inspection tells them apart. Idle and
    // stopped are the two states in which escape moves on to another case.
    const Row rows[] = {
        {"idle", {}, false, false},
        {"armed", {{true, 0ms}}, true, true},
        {"inspecting", {{true, 0ms}, {false, 10ms}}, true, true},
        {"holding", {{true, 0ms}}, false, true},
        {"running", {{true, 0ms}, {false, 400ms}}, false, true},
        {"stopped", {{true, 0ms}, {false, 400ms}, {true, 900ms}}, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets its own database, so drills and selections of earlier rows cannot affect
        // it.
        TempDb fresh;
        auto opened = TrainerPage::open(fresh.path(), sources());
        TrainerPage& page = opened.value();
        // Only crosses inspect.
        probe(page).change_set(row.inspection ? CaseKind::Cross : CaseKind::Oll, std::nullopt);
        // Two cases are chosen so that a skip shows as a change of case.
        probe(page).save_selection(row.inspection ? std::vector{Case::cross(2), Case::cross(3)}
                                           : std::vector{Case::oll(1), Case::oll(2)},
                            std::nullopt);
        ASSERT_TRUE(page.key_drill());
        for (const auto& [down, at] : row.keys)
            down ? page.on_space_down(t0 + at) : page.on_space_up(t0 + at);
        // Read after the keys, because in the stopped row the last press has already stored a
        // drill and brought up the next case. Only what escape does is compared.
        const Case before = page.key_drill()->setup.drill_case;
        const std::size_t stored = page.drills().size();
        page.on_escape(std::nullopt, std::nullopt);
        ASSERT_TRUE(page.key_drill());
        EXPECT_EQ(page.key_drill()->setup.drill_case == before, row.keeps_case);
        EXPECT_EQ(page.drills().size(), stored);
        if (row.keeps_case) {
            EXPECT_EQ(page.key_drill()->timer.state(), State::Idle);
        }
    }
}

TEST_F(TrainerAttemptsTest, ShortHoldGoesBackAndSkipWhileRunningStartsTheNextCaseAfresh) {
    TrainerPage page = open_with(CaseKind::Pll, {Case::pll("T"), Case::pll("Y")});
    page.on_space_down(t0);
    // One millisecond short of the 300 ms hold that starts the timer.
    page.on_space_up(t0 + 299ms);
    EXPECT_EQ(page.key_drill()->timer.state(), State::Idle);

    page.on_space_down(t0 + 1s);
    page.on_space_up(t0 + 2s);
    const Case running = page.key_drill()->setup.drill_case;
    page.handle(act::Skip{}, std::nullopt, std::nullopt, t0 + 3s);
    ASSERT_TRUE(page.key_drill());
    EXPECT_NE(page.key_drill()->setup.drill_case, running);
    // Unlike after a stopping press, no key is down here, so the new timer is Idle and the press
    // at 4 s begins a hold at once.
    EXPECT_EQ(page.key_drill()->timer.state(), State::Idle);
    page.on_space_down(t0 + 4s);
    EXPECT_EQ(page.key_drill()->timer.state(), State::Holding);
    EXPECT_EQ(stored_drills(), "");
}

TEST_F(TrainerAttemptsTest, SmartCubeDrillsWaitForAReachableState) {
    TrainerPage page = open_with(CaseKind::Pll, {Case::pll("T")});
    ASSERT_TRUE(page.key_drill());

    // A cube is linked but its state is unknown, so there is neither a keyboard attempt nor a cube
    // drill.
    page.ensure_attempt(std::nullopt, true);
    EXPECT_FALSE(page.key_drill() || probe(page).drill());

    CubieCube twisted = CubieCube::solved();
    // One corner twisted alone cannot come from turning, since the twists of all corners must add
    // up to a multiple of three.
    twisted.co[0] = 1;
    page.restart_attempt(twisted);
    EXPECT_FALSE(probe(page).drill());
    EXPECT_EQ(page.error(), "cannot lead to the case: the cube state cannot be reached by turning");

    page.restart_attempt(cube);
    ASSERT_TRUE(probe(page).drill());
    EXPECT_EQ(probe(page).drill()->setup.drill_case, Case::pll("T"));
}

TEST_F(TrainerAttemptsTest, OneMoveCrossFinishesAtTheFirstTurnOfPlanning) {
    TrainerPage page = linked_cross(1);
    set_up(page);
    const Moves solution = solution_on_cube(page);
    ASSERT_EQ(solution.size(), 1u);
    // The lambda turns the cube while the arguments are evaluated, so on_turn gets the new state.
    // The turn() helper is not used because it drops the result checked here.
    EXPECT_TRUE(page.on_turn(solution[0], std::nullopt, t0 + 2s,
                             [&] { cube.apply_move(solution[0]); return cube; }(), "GAN-1"));
    // The single turn ends planning and solving together: 2000 ms of recognition, 0 ms of
    // execution, and the move at offset 0.
    EXPECT_EQ(stored_drills(), "1:2000:0:0:" + solution[0].format() + "@0:GAN-1");
    EXPECT_EQ(probe(page).solution().value().size(), 1u);
    ASSERT_TRUE(probe(page).drill());
    EXPECT_TRUE(std::holds_alternative<Guiding>(probe(page).drill()->phase));
}

TEST_F(TrainerAttemptsTest, EscapeStoresAPlanningOrSolvingDrillAsSkippedButNotTheGuide) {
    TrainerPage page = linked_cross(3);
    ASSERT_TRUE(probe(page).drill());
    // One turn along the guide leaves the setup unreached, so escape has nothing to store.
    turn(page, std::get<Guiding>(probe(page).drill()->phase).guide.pending.front(), t0);
    page.on_escape(cube, "GAN-1");
    EXPECT_EQ(stored_drills(), "");

    set_up(page);
    page.on_escape(cube, "GAN-1");
    EXPECT_EQ(stored_drills(), "3:-:-:1::GAN-1");

    set_up(page);
    const Move first = solution_on_cube(page).front();
    // set_up reached the setup at t0, so this first turn fixes recognition at 1500 ms. Execution
    // stays null because the cross is never finished.
    turn(page, first, t0 + 1500ms);
    page.on_escape(cube, "GAN-1");
    EXPECT_EQ(stored_drills(), "3:-:-:1::GAN-1 | 3:1500:-:1:" + first.format() + "@0:GAN-1");
    EXPECT_EQ(probe(page).case_stats().at(Case::cross(3)).skipped, 2u);
}

TEST_F(TrainerAttemptsTest, AnswersAreTimedFromTheirOwnQuestion) {
    TrainerPage page = open_with(CaseKind::Oll, {Case::oll(27), Case::oll(45)});
    probe(page).recognize() = true;
    page.restart_attempt(std::nullopt);
    EXPECT_FALSE(page.key_drill());

    probe(page).next_question(t0);
    ASSERT_TRUE(probe(page).question());
    const Case asked = probe(page).question()->asked;
    page.handle(act::Answer{Case::pll("T")}, std::nullopt, std::nullopt, t0 + 1s);
    // There are 57 OLL cases, so this answer is out of range, and the one before it is from
    // another set. Both leave the question standing and its clock running from t0.
    page.handle(act::Answer{Case::oll(58)}, std::nullopt, std::nullopt, t0 + 1s);
    EXPECT_EQ(probe(page).question()->asked, asked);
    page.handle(act::Answer{asked}, std::nullopt, std::nullopt, t0 + 5s);
    ASSERT_EQ(page.recognitions().size(), 1u);
    EXPECT_EQ(page.recognitions()[0].time_ms, 5000u);
    EXPECT_EQ(page.recognitions()[0].ended_at, wall_ms());
    ASSERT_TRUE(probe(page).question());
    // The next question is shown at the instant of the answer, so no time is lost between them.
    EXPECT_EQ(probe(page).question()->shown_at, t0 + 5s);

    page.on_escape(std::nullopt, std::nullopt);
    EXPECT_FALSE(probe(page).question());
    probe(page).next_question(t0 + 20s);
    const Case other = probe(page).question()->asked;
    const Case wrong = other == Case::oll(27) ? Case::oll(45) : Case::oll(27);
    page.handle(act::Answer{wrong}, std::nullopt, std::nullopt, t0 + 20700ms);
    ASSERT_EQ(page.recognitions().size(), 2u);
    EXPECT_EQ(page.recognitions()[1].time_ms, 700u);
    EXPECT_EQ(page.recognitions()[1].answer, wrong);
    EXPECT_EQ(probe(page).last_answer()->answer, wrong);
    EXPECT_EQ(db.query("SELECT count(*) FROM recognitions"), "2");
    const CaseStats stats = probe(page).recognition_stats();
    // A wrong answer is counted under skipped, and for the case that was asked, not for the one
    // given.
    EXPECT_EQ(stats.at(other).skipped, 1u);
    EXPECT_EQ(stats.at(asked).timed_sum, 5000u);
    EXPECT_EQ(stored_drills(), "");
}

TEST_F(TrainerAttemptsTest, EmptySelectionRunsNoAttemptOfAnyKind) {
    TrainerPage page = open_with(CaseKind::Oll, {});
    EXPECT_FALSE(page.key_drill() || probe(page).drill());
    probe(page).recognize() = true;
    page.restart_attempt(std::nullopt);
    probe(page).next_question(t0);
    EXPECT_FALSE(probe(page).question());
    // Recognition has to be off again, so that the empty selection alone keeps the cube drill from
    // starting.
    probe(page).recognize() = false;
    page.ensure_attempt(cube, true);
    EXPECT_FALSE(probe(page).drill());
}

TEST_F(TrainerAttemptsTest, AClockBefore1970StopsTheProgram) {
    TrainerPage page = open_with(CaseKind::Pll, {Case::pll("T")});
    // The clock is moved back only after the page has opened, so it is the recording of a drill
    // that stops the program.
    wall = std::chrono::system_clock::time_point{} - 1s;
    EXPECT_DEATH(probe(page).record_drill(DrillResult{{}, 0, 100, Case::pll("T"), false}, std::nullopt),
                 ::testing::HasSubstr("the clock is after 1970"));
}

}  // namespace
}  // namespace tarvolen::testing
