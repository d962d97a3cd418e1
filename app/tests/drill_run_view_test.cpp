/*
 * Builds the drill page's widgets from prepared trainer states and checks what they show: an
 * optional error line, a card with the moves and a skip button, the clock, and an instruction. A
 * test opens a page, adjusts its state through probe, calls build_drill and then reads the widgets
 * below root. State changes show only after the next build_drill, so each step of a test builds
 * again before it looks. Expected moves are turned into the names they have as the cube is held,
 * because the page's state keeps them in the cube's own frame.
 */
#include <gtest/gtest.h>

#include <functional>

#include "analysis/drill_setup.hpp"
#include "app/tests/move_label.hpp"
#include "app/tests/trainer_view_fixture.hpp"

namespace tarvolen::testing {
namespace {

using vorla::Rgba;
using vorla::WidgetId;

struct DrillViewTest : TrainerViewFixture {
    // Has to stay in step with the page: cube_page hands it over as the starting state, and turn
    // advances it before telling the page.
    CubieCube cube = CubieCube::solved();

    // Takes the first panel below root instead of a fixed position, because an error line moves
    // the card from the first place to the second.
    WidgetId card() const {
        for (WidgetId id : children(root))
            if (is_panel(id)) return id;
        return WidgetId::none();
    }
    // The card's children have a fixed order: the row of moves, then this button.
    WidgetId skip_button() const { return children(card())[1]; }
    // The instruction is the last child with or without an error line, so counting from the end
    // finds it in both cases.
    WidgetId instruction() const { return children(root).back(); }
    // Reads the row back as text, colour and weight, so one comparison covers both the moves and
    // their look. The font size is checked here for each label and is not part of the result. A
    // label must set its own colour, since the optional is read without a test.
    std::vector<MoveLabel> row() const {
        std::vector<MoveLabel> out;
        for (WidgetId id : children(children(card())[0])) {
            EXPECT_EQ(style(id).font_size, 26);
            out.push_back({text(id), *style(id).text_color, style(id).font_weight});
        }
        return out;
    }
    // `moves` of the cube named as held with `cross_face` down, in one look.
    static std::vector<MoveLabel> held(std::span<const Move> moves, Face cross_face, Rgba color,
                                   std::uint16_t weight) {
        // Only the face's name depends on how the cube is held; the amount of the turn is passed
        // on unchanged. With U down and F still in front, R is named L and U is named D, while F
        // keeps its name.
        const Orientation hold = orientation_with_face_down(cross_face);
        std::vector<MoveLabel> out;
        for (const Move& m : moves)
            out.push_back({Move{m.amount, hold.unrotate_face(m.face)}.format(), color, weight});
        return out;
    }
    static void append(std::vector<MoveLabel>& to, const std::vector<MoveLabel>& more) {
        to.insert(to.end(), more.begin(), more.end());
    }

    // A page on `kind` with `only` chosen, following the keyboard cube from the solved state.
    TrainerPage cube_page(CaseKind kind, Case only) {
        TrainerPage page = open_with(kind, {only});
        probe(page).keyboard_cube() = true;
        // The restart picks the kind of attempt from the keyboard cube flag and the state it is
        // given, so the flag has to be set before it. The check after it stops a test from going
        // on with a page that has no cube drill.
        page.restart_attempt(cube);
        EXPECT_TRUE(probe(page).drill());
        return page;
    }
    // The cube is turned first because the page is given the state after the move. Each turn
    // carries the time t0, so no time passes between turns.
    void turn(TrainerPage& page, Move move) {
        cube.apply_move(move);
        page.on_turn(move, std::nullopt, t0, cube, std::nullopt);
    }
};

TEST_F(DrillViewTest, ErrorAndEmptySelectionShowTheCardDisabledAndSayWhichSet) {
    struct Row {
        CaseKind kind;
        std::optional<DrillResult> last;
        const char* clock;
        const char* line;
    };
    // The clock shows the last result as the sum of its two times: 500 and 1200 milliseconds give
    // 1.70. Without a last result it shows 0.00.
    const Row rows[] = {
        {CaseKind::Cross, std::nullopt, "0.00", "No Cross levels chosen."},
        {CaseKind::Oll, DrillResult{{}, 500, 1200, Case::oll(3), false}, "1.70",
         "No OLL cases chosen."},
        {CaseKind::Pll, std::nullopt, "0.00", "No PLL cases chosen."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        TrainerPage page = open_with(r.kind, {});
        probe(page).error() = "database: disk I/O error";
        probe(page).last_drill() = r.last;
        build_drill(page);
        const std::vector<WidgetId>& parts = children(root);
        // The four parts are the error, the card, the clock and the instruction. The card and its
        // button stay even with nothing to drill; a muted dash stands in for the moves.
        ASSERT_EQ(parts.size(), 4u);
        EXPECT_EQ(text(parts[0]), "database: disk I/O error");
        EXPECT_EQ(style(parts[0]).text_color, palette.danger);
        EXPECT_EQ(parts[1], card());
        EXPECT_EQ(row(), (std::vector<MoveLabel>{{"-", palette.text_muted, 400}}));
        EXPECT_TRUE(style(skip_button()).disabled);
        EXPECT_EQ(parts[2], probe(page).clock());
        EXPECT_EQ(text(parts[2]), r.clock);
        EXPECT_EQ(text(parts[3]), r.line);
        EXPECT_EQ(style(parts[3]).text_color, palette.text_muted);
        EXPECT_EQ(style(parts[3]).font_weight, 400);
    }
}

TEST_F(DrillViewTest, LayoutOfTheCardClockAndInstruction) {
    TrainerPage page = open_with(CaseKind::Pll, {Case::pll("T")});
    build_drill(page);
    // Without an error the line is left out altogether, not kept as an empty label, so the card
    // comes first and the clock second.
    ASSERT_EQ(children(root).size(), 3u);
    const vorla::Style& card_look = style(card());
    EXPECT_EQ(card_look.layout.flex_direction, vorla::StyleLayout::Direction::row);
    EXPECT_EQ(card_look.layout.align_items, vorla::StyleLayout::Align::center);
    EXPECT_EQ(card_look.layout.gap.width, vorla::StyleLength::px(16));
    EXPECT_EQ(card_look.background, palette.surface);
    const vorla::Style& row_look = style(children(card())[0]);
    EXPECT_EQ(row_look.layout.flex_grow, 1);
    EXPECT_EQ(row_look.layout.min_size.height, vorla::StyleLength::px(34));
    EXPECT_EQ(row_look.layout.gap.width, vorla::StyleLength::px(12));
    EXPECT_EQ(row_look.layout.align_items, vorla::StyleLayout::Align::center);

    const WidgetId clock = probe(page).clock();
    EXPECT_EQ(children(root)[1], clock);
    EXPECT_EQ(style(clock).font_size, 128);
    EXPECT_EQ(style(clock).font_weight, 700);

    // The error line comes and goes around the same card and clock.
    const WidgetId kept_card = card();
    probe(page).error() = "cannot lead to the case: the cube state cannot be reached by turning";
    build_drill(page);
    EXPECT_EQ(children(root).size(), 4u);
    // Building again must reuse the widgets: the same ids come back although the error line now
    // stands in front of them.
    EXPECT_EQ(card(), kept_card);
    EXPECT_EQ(probe(page).clock(), clock);
}

TEST_F(DrillViewTest, KeyboardSetupReadsAsHeldWithTheCrossFaceDown) {
    struct Row {
        Face cross;
        const char* shown;
    };
    // With F down, U comes to the front and R stays on the right, so R U F' reads R F D'. With D
    // down the names are the cube's own, which would hide a missing conversion; the other two rows
    // would show it.
    for (const Row& r : {Row{Face::U, "L D F'"}, Row{Face::D, "R U F'"}, Row{Face::F, "R F D'"}}) {
        TrainerPage page = open_with(CaseKind::Oll, {Case::oll(21)});
        probe(page).set_cross_face(r.cross, std::nullopt);
        ASSERT_TRUE(page.key_drill());
        // The setup the page chose is overwritten with known moves so that the expected text can
        // be written out. The cross face is set before this, and the conversion of names happens
        // only when the card is built.
        probe(page).key_drill()->setup.moves = moves_of("R U F'");
        build_drill(page);
        std::vector<MoveLabel> expected;
        for (const Move& m : moves_of(r.shown))
            expected.push_back({m.format(), palette.text, 400});
        EXPECT_EQ(row(), expected) << r.shown;
    }
}

TEST_F(DrillViewTest, GuideShowsDoneNextAndPendingThenTheUndoAfterAWrongTurn) {
    TrainerPage page = cube_page(CaseKind::Pll, Case::pll("Aa"));
    const Face face = page.cross_face();
    // The path is copied because later turns change the guide, and the rows below are still
    // compared with the path as it was at the start.
    const Moves path = std::get<Guiding>(probe(page).drill()->phase).guide.path;
    // Three moves are the fewest that can show one done, one next and one still to come at the
    // same time.
    ASSERT_GE(path.size(), 3u);
    build_drill(page);
    // The next move is bold in the accent colour and the later ones are plain; nothing is marked
    // as done yet.
    std::vector<MoveLabel> fresh{held(std::span(path).first(1), face, palette.accent, 700)};
    append(fresh, held(std::span(path).subspan(1), face, palette.text, 400));
    EXPECT_EQ(row(), fresh);

    // A turn that does part of the first one leaves what is left of it next.
    const Move part{path[0].amount == TurnAmount::CounterClockwise ? TurnAmount::Clockwise
                                                                   : TurnAmount::CounterClockwise,
                    path[0].face};
    // The part turn never equals the first move, so something of it always remains. If the path
    // asks for a clockwise turn, the part goes the other way and a half turn is left; if it asks
    // for a half turn, a counter-clockwise quarter is left.
    turn(page, part);
    build_drill(page);
    // The remainder stands at the front of the pending moves. The row has to show it in place of
    // the path's first move, while the moves after it stay as they were.
    const Move left = std::get<Guiding>(probe(page).drill()->phase).guide.pending.front();
    ASSERT_EQ(left.face, path[0].face);
    ASSERT_NE(left.amount, path[0].amount);
    std::vector<MoveLabel> partly = held(std::array{left}, face, palette.accent, 700);
    append(partly, held(std::span(path).subspan(1), face, palette.text, 400));
    EXPECT_EQ(row(), partly);

    // Turning the remainder completes the first move: it becomes muted, and the accent passes to
    // the second.
    turn(page, left);
    build_drill(page);
    std::vector<MoveLabel> one_done = held(std::span(path).first(1), face, palette.text_muted, 400);
    append(one_done, held(std::span(path).subspan(1, 1), face, palette.accent, 700));
    append(one_done, held(std::span(path).subspan(2), face, palette.text, 400));
    EXPECT_EQ(row(), one_done);

    // A turn of the face opposite the next one leaves the path.
    const Move wrong{TurnAmount{0}, path[1].face.opposite()};
    turn(page, wrong);
    build_drill(page);
    const Moves pending = std::get<Guiding>(probe(page).drill()->phase).guide.pending;
    // Off the path the guide has no count of finished moves at all, which is different from a
    // count of zero.
    ASSERT_FALSE(std::get<Guiding>(probe(page).drill()->phase).guide.done_count());
    std::vector<MoveLabel> undo{{"Undo:", palette.warning, 400}};
    append(undo, held(pending, face, palette.warning, 700));
    EXPECT_EQ(row(), undo);
    // The first move after the word Undo must be the inverse of the wrong turn, written as held.
    // Checking this separately matters because the row above was built from the guide's own
    // pending moves and would agree with it even if they were wrong.
    EXPECT_EQ(undo[1].text, held(std::array{wrong.inverse()}, face, palette.warning, 700)[0].text);

    turn(page, wrong.inverse());
    build_drill(page);
    // Taking the wrong turn back restores the very same row, so the progress made before it is not
    // lost.
    EXPECT_EQ(row(), one_done);
}

TEST_F(DrillViewTest, PlanningAndSolvingShowTheSetupMuted) {
    for (const DrillPhase& phase :
         {DrillPhase{Inspecting{t0}}, DrillPhase{Solving{{}, std::nullopt, t0, t0}}}) {
        TrainerPage page = cube_page(CaseKind::Oll, Case::oll(45));
        // The phase is put in place directly, without turning the cube through the whole setup.
        // The drill keeps its setup moves, and the row shows all of them in one look, with none
        // marked as done or next.
        probe(page).drill()->phase = phase;
        build_drill(page);
        EXPECT_EQ(row(), held(probe(page).drill()->setup.moves, page.cross_face(), palette.text_muted, 400));
    }
}

TEST_F(DrillViewTest, SkipIsAnIconButtonSendingSkipWhileACaseIsUnderWay) {
    TrainerPage page = open_with(CaseKind::Pll, {Case::pll("T")});
    build_drill(page);
    const WidgetId button = skip_button();
    EXPECT_FALSE(style(button).disabled);
    EXPECT_TRUE(style(button).icon_only);
    EXPECT_EQ(style(button).tooltip, "Skip this case (Esc)");
    // The button has no text, so the tooltip is what explains it and the picture is a child widget
    // of its own.
    EXPECT_EQ(text(button), "");
    const WidgetId icon = children(button)[0];
    EXPECT_TRUE(std::holds_alternative<vorla::IconContent>(ui.node(icon).content));
    EXPECT_EQ(style(icon).layout.size,
              (vorla::StyleSize{vorla::StyleLength::px(20), vorla::StyleLength::px(20)}));
    const std::optional<TrainerAction> sent = click(button);
    ASSERT_TRUE(sent);
    EXPECT_TRUE(std::holds_alternative<trainer_action::Skip>(*sent));

    // A cube drill counts as a case too; no attempt at all disables the button in place.
    TrainerPage followed = cube_page(CaseKind::Pll, Case::pll("T"));
    build_drill(followed);
    // Another page built into the same root finds the same button again, so the id taken from the
    // first page can still be used for the checks below.
    EXPECT_EQ(skip_button(), button);
    EXPECT_FALSE(style(button).disabled);
    // Removing the drill leaves the page without an attempt, so there is nothing to skip. The
    // button is disabled but keeps its place.
    probe(followed).drill().reset();
    build_drill(followed);
    EXPECT_EQ(skip_button(), button);
    EXPECT_TRUE(style(button).disabled);
}

TEST_F(DrillViewTest, InstructionFollowsTheFirstMatchingState) {
    // Expected by the cases that leave the cross face alone: the white cross is down, so its
    // opposite, Yellow, is on top.
    const std::string hold_white = "Hold Yellow on top and Green in front";
    using Setup = std::function<TrainerPage()>;
    const auto keyboard = [&](CaseKind kind, Case only, bool free,
                              std::vector<std::pair<bool, Duration>> keys) {
        // The returned function runs only after this call has ended, so it copies the arguments; a
        // reference to them would dangle. Free inspection is set before the restart so that the
        // new attempt starts with it.
        return [=, this] {
            TrainerPage page = open_with(kind, {only});
            probe(page).free_inspection() = free;
            page.restart_attempt(std::nullopt);
            // Replays the key events in order, each at its offset from t0: true presses Space and
            // false releases it.
            for (const auto& [down, at] : keys)
                down ? page.on_space_down(t0 + at) : page.on_space_up(t0 + at);
            return page;
        };
    };
    const auto followed = [&](CaseKind kind, Case only, std::optional<DrillPhase> phase) {
        return [=, this] {
            TrainerPage page = cube_page(kind, only);
            // Without a phase the drill stays in the guiding phase in which cube_page starts it.
            if (phase) probe(page).drill()->phase = *phase;
            return page;
        };
    };
    struct Row {
        const char* what;
        Setup setup;
        bool waiting;
        std::string line;
    };
    // A cross with 15 seconds of inspection is armed by a press, and the release at 1 s starts the
    // inspection; both read the same. An OLL or PLL case is held from 0 s, the release at 1 s
    // starts the clock, and a press at 2 s stops it, which brings the setup line back. Free
    // inspection makes a cross start by holding as well. Waiting for the cube comes before all of
    // these.
    const Row rows[] = {
        {"waiting beats all", keyboard(CaseKind::Oll, Case::oll(1), false, {}), true,
         "Waiting for the cube to report its state."},
        {"empty selection", [&] { return open_with(CaseKind::Oll, {}); }, false,
         "No OLL cases chosen."},
        {"armed", keyboard(CaseKind::Cross, Case::cross(2), false, {{true, 0s}}), false,
         "Inspecting: hold Space and release to start. Esc cancels."},
        {"inspecting", keyboard(CaseKind::Cross, Case::cross(2), false, {{true, 0s}, {false, 1s}}),
         false, "Inspecting: hold Space and release to start. Esc cancels."},
        {"holding", keyboard(CaseKind::Oll, Case::oll(1), false, {{true, 0s}}), false,
         "Release when green."},
        {"running", keyboard(CaseKind::Oll, Case::oll(1), false, {{true, 0s}, {false, 1s}}), false,
         "Any key stops, Esc cancels."},
        {"cross, 15 s", keyboard(CaseKind::Cross, Case::cross(2), false, {}), false,
         hold_white + ", turn these from a solved cross, then press Space to start inspecting."},
        {"cross, free", keyboard(CaseKind::Cross, Case::cross(2), true, {}), false,
         hold_white +
             ", turn these from a solved cross, then hold Space until the time turns green and "
             "release to start."},
        {"pll, stopped",
         keyboard(CaseKind::Pll, Case::pll("T"), false, {{true, 0s}, {false, 1s}, {true, 2s}}),
         false,
         hold_white +
             ", set the case up, then hold Space until the time turns green and release to start."},
        {"no attempt",
         [&] {
             TrainerPage page = open_with(CaseKind::Pll, {Case::pll("T")});
             probe(page).keyboard_cube() = true;
             // A drill on the keyboard cube needs a cube state to start from. Without one the
             // restart leaves no attempt, and the instruction is empty but still present.
             page.restart_attempt(std::nullopt);
             return page;
         },
         false, ""},
        {"guide, cross", followed(CaseKind::Cross, Case::cross(2), std::nullopt), false,
         hold_white + ", and set the cross up."},
        {"guide, oll", followed(CaseKind::Oll, Case::oll(1), std::nullopt), false,
         hold_white + ", and set the case up."},
        {"planning, cross", followed(CaseKind::Cross, Case::cross(2), Inspecting{t0}), false,
         "Plan the cross: the first turn starts the clock. Esc skips."},
        {"planning, pll", followed(CaseKind::Pll, Case::pll("T"), Inspecting{t0}), false,
         "Solve the case: the first turn starts the clock. Esc skips."},
        {"solving", followed(CaseKind::Pll, Case::pll("T"), Solving{{}, std::nullopt, t0, t0}),
         false, "Solving. Esc skips."},
        {"finished", followed(CaseKind::Pll, Case::pll("T"), Done{}), false, ""},
        {"green cross",
         [&] {
             TrainerPage page = open_with(CaseKind::Pll, {Case::pll("T")});
             // F is the green face. With it down, Blue from the opposite side is on top and White,
             // the U face, comes to the front.
             probe(page).set_cross_face(Face::F, std::nullopt);
             return page;
         },
         false,
         "Hold Blue on top and White in front, set the case up, then hold Space until the time "
         "turns green and release to start."},
    };
    for (const Row& r : rows) {
        TrainerPage page = r.setup();
        build_drill(page, r.waiting);
        EXPECT_EQ(text(instruction()), r.line) << r.what;
    }
}

}  // namespace
}  // namespace tarvolen::testing
