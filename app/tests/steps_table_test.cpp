/*
 * Builds the steps card into a headless Ui and reads the resulting widget tree back by child
 * position, so a change in child order breaks these checks even when the screen looks the same. A
 * solve is loaded into the view, the replay may then be moved by a seek, and a rebuild turns that
 * state into widgets; a change made after the rebuild does not show until the next one. Later
 * tests go below the card, to the grid builder and to the plain row data, where times can be
 * checked without widgets.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/analysis_view/analysis_view.hpp"
#include "app/analysis_view/steps_table.hpp"
#include "app/kit/step_colors.hpp"
#include "app/tests/analysis_fixture.hpp"
#include "vorla-ui/tests/test_values.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/key_action.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace tarvolen {
namespace {

using namespace std::chrono_literals;
using namespace analysis_fixture;
using vorla::StyleLength;
using vorla::WidgetId;

using vorla::testing::t0;

struct StepsCard : ::testing::Test {
    vorla::Ui ui{vorla::Fonts()};
    AnalysisView view;
    WidgetId card;
    WidgetId last;
    // Bound to the theme inside ui, so ui has to stay declared above it: members are initialised
    // in declaration order.
    const vorla::Palette& palette = ui.theme().palette;

    // Keeps two ids from the rebuild: the card, taken as the root's first child, and the widget
    // that steps_table returns. Both are replaced by the next build, so ids copied earlier should
    // be fetched again.
    void build() {
        ui.rebuild([&](vorla::Ui& u) {
            const WidgetId root = u.set_root(vorla::Style{});
            last = view.steps_table(u, root);
            card = u.children(root).at(0);
        });
    }
    // Loads and builds in one go. A test that seeks calls load_solve itself and then the plain
    // build(), since the seek has to come between the two.
    void build(const StoredSolve& solve) {
        view.load_solve(1, solve);
        build();
    }
    const vorla::Style& style(WidgetId id) const { return ui.node(id).build.given_style; }
    const std::vector<WidgetId>& in(WidgetId id) const { return ui.children(id); }
    // Gives one entry per direct child, with an empty string where a child has no text, so an
    // index here equals the index in the child list.
    std::vector<std::string> texts(WidgetId id) const {
        std::vector<std::string> out;
        for (WidgetId child : in(id)) out.emplace_back(ui.text(child));
        return out;
    }
    // The card's children that are labels, by text.
    std::vector<std::string> card_lines() const {
        // The table and the turn rows drop out because they have children, the spacer because it
        // has no text.
        std::vector<std::string> out;
        for (WidgetId child : in(card))
            if (in(child).empty() && !ui.text(child).empty()) out.emplace_back(ui.text(child));
        return out;
    }
    // The card's table: its root is the card's second child, under the "Steps" title.
    WidgetId table_root() const { return in(card).at(1); }
    // The table's built step rows, top to bottom.
    std::vector<WidgetId> step_rows() const {
        // The header is the table root's child 0 and the body is child 1. Skipping the sizer needs
        // a body with at least one child.
        const WidgetId body = in(table_root()).at(1);
        return std::vector<WidgetId>(in(body).begin() + 1, in(body).end());  // after the sizer
    }
    // The names of the step rows on the highlight colour.
    std::vector<std::string> highlighted() const {
        std::vector<std::string> out;
        for (WidgetId row : step_rows())
            if (style(row).background == palette.highlight) out.emplace_back(ui.text(in(row)[0]));
        return out;
    }
};

// A view without a solve keeps the title and shows a dash. The two solves that cannot be split
// into steps replace the whole card content, title included, with one sentence.
TEST_F(StepsCard, WithoutATableTheCardSaysWhy) {
    struct Case {
        std::optional<StoredSolve> solve;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {std::nullopt, {"Steps", "-"}},
        {timed("", {}, "R U F D L B"), {"This solve has no recorded turns (it was timed with the spacebar)."}},
        {timed("R U", {0, 100}, "R U F D L B R' U' F' D' L' B'"), {"No cross was found in this solve."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.back());
        // A fresh view per case, so that the solve of the case before cannot show through.
        view = AnalysisView();
        if (c.solve) view.load_solve(1, *c.solve);
        build();
        EXPECT_EQ(texts(card), c.lines);
        // The returned widget is the message line itself, the card's last child in these cases,
        // and not the card.
        EXPECT_EQ(last, in(card).back());
        EXPECT_EQ(style(last).text_color, palette.text_muted);
        // Width and minimum width are both 500, so the card neither narrows around a short message
        // nor gives way to its neighbours.
        EXPECT_EQ(style(card).layout.size.width, StyleLength::px(500));
        EXPECT_EQ(style(card).layout.min_size.width, StyleLength::px(500));
    }
}

TEST_F(StepsCard, ACompleteSolveListsItsSevenStepsAndTheirTurns) {
    build(cfop());
    // A reference to the child list held by the Ui, so it is read before any further rebuild.
    const std::vector<WidgetId>& parts = in(card);
    // Title, table, the F2L line, the spacer, "Turns" and seven turn rows.
    ASSERT_EQ(parts.size(), 12u);
    EXPECT_EQ(ui.text(parts[0]), "Steps");
    const std::vector<WidgetId> rows = step_rows();
    ASSERT_EQ(rows.size(), 7u);
    std::vector<std::string> names;
    for (WidgetId row : rows) names.emplace_back(ui.text(in(row)[0]));
    EXPECT_EQ(names, (std::vector<std::string>{"Cross", "F2L 1", "F2L 2", "F2L 3", "F2L 4", "OLL", "PLL"}));
    // The first pair: its first turn at 800 after the cross ended at 300, its last at 1100.
    const std::vector<std::string> pair = texts(rows[1]);
    // Cells 1 to 5 are time, look, turn, moves and TPS; the name before them and the dot after
    // them are left out. Time is 1100 - 300 = 800 ms, look 800 - 300 = 500 ms, turn 1100 - 800 =
    // 300 ms, and 4 moves in 0.30 s give 13.3.
    EXPECT_EQ((std::vector<std::string>(pair.begin() + 1, pair.begin() + 6)),
              (std::vector<std::string>{"0.80", "0.50", "0.30", "4", "13.3"}));

    EXPECT_EQ(ui.text(parts[2]), "F2L together 3.20");
    EXPECT_EQ(style(parts[2]).text_color, palette.text_muted);
    EXPECT_EQ(style(parts[3]).layout.size.height, StyleLength::px(8));
    EXPECT_EQ(ui.text(parts[4]), "Turns");
    // A turn row has two children: a group with the dot and the step's name, then the notation.
    const std::vector<WidgetId>& pll = in(parts[11]);
    EXPECT_EQ(ui.text(in(pll[0])[1]), "PLL");
    EXPECT_EQ(style(in(pll[0])[1]).text_color, palette.text_muted);
    EXPECT_EQ(style(in(pll[0])[0]).background, pll_step_color);
    EXPECT_EQ(ui.text(pll[1]), "R U R' U' R' F R2 U' R' U' R U R' F'");
    EXPECT_EQ(style(pll[1]).layout.flex_grow, 1.0f);
    // On a complete solve the returned widget lies one level deeper than in the message cases: the
    // notation inside the last turn row, not the row.
    EXPECT_EQ(last, pll[1]);
}

TEST_F(StepsCard, TheTableShowsEveryStepWithoutScrolling) {
    build(cfop());
    ASSERT_TRUE(ui.layout(600, 300));  // shorter than the card
    const std::optional<vorla::Rect> body = ui.rect(in(table_root()).at(1));
    ASSERT_TRUE(body);
    // The body is as high as its seven rows together although the window is only 300 high, which
    // leaves nothing to scroll. The row height is unscaled, hence the scale factor.
    EXPECT_FLOAT_EQ(body->height, 7 * steps_row_height * ui.scale_factor());
    // The current step's row is drawn on the highlight colour, not the table's selection.
    ASSERT_NE(palette.highlight, palette.selected);
    EXPECT_EQ(ui.node(step_rows()[0]).fill, palette.highlight);
    // Each header stands over its column's values.
    const WidgetId header = in(table_root()).at(0);
    const WidgetId cross = step_rows()[0];
    for (std::size_t i = 0; i < 6; ++i) {
        // Header cells sit at the even positions with another child between them, so column i is
        // child 2 * i. The title is that cell's first child, while a step row has its value cells
        // side by side at index i.
        const std::optional<vorla::Rect> title = ui.rect(in(in(header)[2 * i]).at(0));
        const std::optional<vorla::Rect> value = ui.rect(in(cross)[i]);
        ASSERT_TRUE(title && value);
        EXPECT_EQ(title->x, value->x) << i;
    }
    // Each dot sits in its row's step cell, before the name.
    for (WidgetId row : step_rows()) {
        const std::optional<vorla::Rect> name = ui.rect(in(row)[0]);
        // The dot is the row's last child, after the six value cells, yet its rect begins at the
        // left edge of cell 0. Its place comes from positioning over that cell, not from the order
        // of the children.
        const std::optional<vorla::Rect> dot = ui.rect(in(row).back());
        ASSERT_TRUE(name && dot);
        EXPECT_EQ(dot->x, name->x);
        EXPECT_GT(dot->y, name->y);
        EXPECT_LT(dot->y + dot->height, name->y + name->height);
    }
}

TEST_F(StepsCard, AnUnfinishedSolveListsTheStepsItReachedAndWarns) {
    struct Case {
        std::size_t steps;
        std::size_t rows;
        bool f2l;
    };
    // Six steps are the cross, four pairs and OLL, so the F2L total can be given. Three steps stop
    // after the second pair, and the total line is left out.
    for (const Case& c : {Case{6, 6, true}, Case{3, 3, false}}) {
        SCOPED_TRACE(c.steps);
        build(cfop(c.steps));
        const StepsTable table = steps_table_of(*view.replay);
        EXPECT_EQ(table.rows.size(), c.rows);
        EXPECT_TRUE(table.unfinished);
        const std::vector<std::string> lines = card_lines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "F2L together 3.20"), c.f2l ? 1 : 0);
        // An assertion rather than an expectation, because the colour loop below would pass
        // silently if the line were absent.
        ASSERT_EQ(std::count(lines.begin(), lines.end(), "The solve did not reach the solved state."), 1);
        for (WidgetId child : in(card)) {
            if (ui.text(child) == "The solve did not reach the solved state.") {
                EXPECT_EQ(style(child).text_color, palette.warning);
            }
        }
    }
}

TEST_F(StepsCard, TheStepOfTheReplayPositionIsHighlighted) {
    struct Case {
        float seek;
        const char* step;
    };
    // The first pair runs from 300 to 1100 ms, so 850 falls inside it. A seek to -1 lies before
    // the start and still gives the first step, so some row is highlighted there too.
    for (const Case& c : {Case{-1, "Cross"}, Case{850, "F2L 1"}, Case{6300, "PLL"}, Case{4000, "OLL"}}) {
        view.load_solve(1, cfop());
        view.control(ReplayControl::Seek, c.seek, t0);
        build();
        // Comparing the whole list also proves that no second row is highlighted.
        EXPECT_EQ(highlighted(), std::vector<std::string>{c.step}) << c.seek;
    }
}

TEST_F(StepsCard, TheGridHasTheSixColumnsAndOneRowPerStepByItsPlace) {
    // Three steps with the replay at 850 ms put the current step in the middle row, which leaves a
    // row on either side that must stay plain.
    view.load_solve(1, cfop(3));
    view.control(ReplayControl::Seek, 850, t0);
    const StepsTable content = steps_table_of(*view.replay);
    const vorla::Table grid = steps_grid(content);
    EXPECT_FALSE(grid.striped);
    // The current id is the step's place in the table, counted from 0, so F2L 1 after the cross is
    // 1. This works because the model's row ids are the same places, as the loop below checks.
    EXPECT_EQ(grid.current_id, std::optional<std::uint64_t>(1));
    ASSERT_EQ(grid.model.display_count(), 3u);
    for (std::size_t r = 0; r < 3; ++r) EXPECT_EQ(grid.model.id_at(r), r);

    vorla::TableWidgets built;
    // Builds the grid directly under the root, without the card, to get at the TableWidgets the
    // builder returns.
    ui.rebuild([&](vorla::Ui& u) {
        const WidgetId root = u.set_root(vorla::Style{});
        built = build_steps_grid(u, root, grid, content);
    });
    const std::vector<std::string> titles{"", "Time", "Look", "Turn", "Moves", "TPS"};
    const float widths[] = {86, 62, 62, 62, 56, 50};
    ASSERT_EQ(built.header_cells.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(titles[i]);
        const WidgetId header = built.header_cells[i];
        EXPECT_EQ(ui.text(in(header).at(0)), titles[i]);
        EXPECT_EQ(style(in(header).at(0)).text_color, palette.text_muted);
        EXPECT_EQ(style(header).layout.size.width, StyleLength::px(widths[i]));
    }
    ASSERT_EQ(built.body.rows.size(), 3u);
    const StepKind kinds[] = {StepKind::Cross, StepKind::F2lPair, StepKind::F2lPair};
    for (std::size_t r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(built.row_ids[r], r);
        const WidgetId row = built.body.rows[r].widget;
        EXPECT_EQ(ui.text(in(row)[0]), content.rows[r].label);
        EXPECT_EQ(style(in(row).back()).background, step_color(kinds[r]));
        // Compares two truth values, so it fails for a missing highlight on row 1 as well as for
        // an extra one on row 0 or 2.
        EXPECT_EQ(style(row).background == palette.highlight, r == 1);
        // Row cells repeat the header's widths; if the two differed, the values would drift away
        // from their titles.
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_EQ(style(in(row)[i]).layout.size.width, StyleLength::px(widths[i]));
    }
}

TEST_F(StepsCard, AClickOnTheTableLeavesTheReplayKeysToThePage) {
    build(cfop());
    ASSERT_TRUE(ui.layout(600, 800));
    // Rects come from the layout pass, so layout has to run before the pointer can be aimed at the
    // middle of the third row.
    const std::optional<vorla::Rect> row = ui.rect(step_rows()[2]);
    ASSERT_TRUE(row);
    ui.pointer_moved(row->x + row->width / 2, row->y + row->height / 2);
    ui.handle_pointer(0, true);
    ui.handle_pointer(0, false);
    for (const vorla::KeyAction key : {vorla::KeyAction::Home, vorla::KeyAction::End,
                                       vorla::KeyAction::Left, vorla::KeyAction::Right}) {
        EXPECT_TRUE(ui.handle_key(vorla::action_value(key), vorla::Modifiers{}))
            << vorla::action_value(key);
    }
}

TEST(StepsRows, ValuesFollowEachStepsTimesAndMoves) {
    // Twelve moves turned in 2,500 ms; a step reached by the previous one's last turn; a step
    // whose turns cancel out.
    Step turned{parse_moves("R U R' U' R U R' U' R U R' U'").value(), 1000, 0, 12, 400, 3500,
                StepKind::Cross, 0};
    // Has no first turn and starts and ends at 3500, so look and turn must come out as zero
    // without a first-turn time to subtract.
    Step empty{{}, std::nullopt, 12, 12, 3500, 3500, StepKind::F2lPair, 1};
    // Turns 12 to 14 took place but left no moves. Its time still counts, 3700 - 3500 = 0.20 s
    // split at 3600, while the move count follows the empty move list and is 0.
    Step cancelled{{}, 3600, 12, 14, 3500, 3700, StepKind::F2lPair, 2};
    Replay replay;
    replay.reconstruction = Reconstruction{Face::D, {turned, empty, cancelled}, std::nullopt, std::nullopt};
    const StepsTable table = steps_table_of(replay);
    ASSERT_EQ(table.rows.size(), 3u);
    const StepsRow& a = table.rows[0];
    EXPECT_EQ((std::vector<std::string>{a.label, a.time, a.look, a.turn, a.moves}),
              (std::vector<std::string>{"Cross", "3.10", "0.60", "2.50", "12"}));
    EXPECT_EQ(a.tps, "4.8");
    // This replay was not moved, and its first step is current although that step starts at 400
    // ms.
    EXPECT_TRUE(a.current);
    const StepsRow& b = table.rows[1];
    EXPECT_EQ((std::vector<std::string>{b.label, b.time, b.look, b.turn, b.moves, b.notation}),
              (std::vector<std::string>{"F2L 1", "0.00", "0.00", "0.00", "0", ""}));
    // A rate that makes no sense is absent rather than "0.0"; here both the moves and the turning
    // time are zero.
    EXPECT_FALSE(b.tps);
    const StepsRow& c = table.rows[2];
    EXPECT_EQ((std::vector<std::string>{c.time, c.look, c.turn, c.moves, c.notation}),
              (std::vector<std::string>{"0.20", "0.10", "0.10", "0", ""}));
    EXPECT_FALSE(c.tps);
    EXPECT_FALSE(table.f2l);
    EXPECT_TRUE(table.unfinished);
    // The model turns the absent rate into an empty cell, so a row keeps six cells and its columns
    // stay in place.
    const std::vector<vorla::ModelRow> model = steps_model_rows(table);
    ASSERT_EQ(model.size(), 3u);
    EXPECT_EQ(model[0].cells, (std::vector<std::string>{"Cross", "3.10", "0.60", "2.50", "12", "4.8"}));
    EXPECT_EQ(model[1].cells, (std::vector<std::string>{"F2L 1", "0.00", "0.00", "0.00", "0", ""}));
}

}  // namespace
}  // namespace tarvolen
