#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/analysis_view/analysis_view.hpp"
#include "app/analysis_view/steps_table.hpp"
#include "app/main/step_colors.hpp"
#include "app/tests/analysis_fixture.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace tarvolen {
namespace {

using namespace std::chrono_literals;
using namespace analysis_fixture;
using vorla::StyleLength;
using vorla::WidgetId;

const vorla::Instant t0 = vorla::Instant{} + 100s;

struct StepsCard : ::testing::Test {
    vorla::Ui ui{vorla::Fonts()};
    AnalysisView view;
    WidgetId card;
    WidgetId last;
    const vorla::Palette& palette = ui.theme().palette;

    void build() {
        ui.rebuild([&](vorla::Ui& u) {
            const WidgetId root = u.set_root(vorla::Style{});
            last = view.steps_table(u, root);
            card = u.children(root).at(0);
        });
    }
    void build(const StoredSolve& solve) {
        view.load_solve(1, solve);
        build();
    }
    const vorla::Style& style(WidgetId id) const { return ui.node(id).build.given_style; }
    const std::vector<WidgetId>& in(WidgetId id) const { return ui.children(id); }
    std::vector<std::string> texts(WidgetId id) const {
        std::vector<std::string> out;
        for (WidgetId child : in(id)) out.emplace_back(ui.text(child));
        return out;
    }
    // The card's children that are labels, by text.
    std::vector<std::string> card_lines() const {
        std::vector<std::string> out;
        for (WidgetId child : in(card))
            if (in(child).empty() && !ui.text(child).empty()) out.emplace_back(ui.text(child));
        return out;
    }
    // The highlighted step rows' first labels.
    std::vector<std::string> highlighted() const {
        std::vector<std::string> out;
        for (WidgetId child : in(card))
            if (style(child).background == palette.highlight)
                out.emplace_back(ui.text(in(in(child)[0])[1]));
        return out;
    }
};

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
        view = AnalysisView();
        if (c.solve) view.load_solve(1, *c.solve);
        build();
        EXPECT_EQ(texts(card), c.lines);
        EXPECT_EQ(last, in(card).back());
        EXPECT_EQ(style(last).text_color, palette.text_muted);
        EXPECT_EQ(style(card).layout.size.width, StyleLength::px(500));
        EXPECT_EQ(style(card).layout.min_size.width, StyleLength::px(500));
    }
}

TEST_F(StepsCard, ACompleteSolveListsItsSevenStepsAndTheirTurns) {
    build(cfop());
    const std::vector<WidgetId>& parts = in(card);
    // Title, header, seven rows, the F2L line, the spacer, "Turns" and seven turn rows.
    ASSERT_EQ(parts.size(), 19u);
    EXPECT_EQ(ui.text(parts[0]), "Steps");
    EXPECT_EQ(texts(parts[1]), (std::vector<std::string>{"", "Time", "Look", "Turn", "Moves", "TPS"}));
    const float widths[] = {86, 62, 62, 62, 56, 50};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(style(in(parts[1])[i]).layout.size.width, StyleLength::px(widths[i]));
        EXPECT_EQ(style(in(parts[1])[i]).text_color, palette.text_muted);
    }

    // The first pair: its first turn at 800 after the cross ended at 300, its last at 1100.
    const WidgetId pair = parts[3];
    const std::vector<WidgetId>& cells = in(pair);
    ASSERT_EQ(cells.size(), 6u);
    EXPECT_EQ(style(in(cells[0])[0]).background, f2l_step_color);
    EXPECT_EQ(ui.text(in(cells[0])[1]), "F2L 1");
    const std::vector<std::string> values = texts(pair);
    EXPECT_EQ((std::vector<std::string>(values.begin() + 1, values.end())),
              (std::vector<std::string>{"0.80", "0.50", "0.30", "4", "13.3"}));
    EXPECT_EQ(style(cells[5]).layout.size.width, StyleLength::px(50));

    EXPECT_EQ(ui.text(parts[9]), "F2L together 3.20");
    EXPECT_EQ(style(parts[9]).text_color, palette.text_muted);
    EXPECT_EQ(style(parts[10]).layout.size.height, StyleLength::px(8));
    EXPECT_EQ(ui.text(parts[11]), "Turns");
    const std::vector<WidgetId>& pll = in(parts[18]);
    EXPECT_EQ(ui.text(in(pll[0])[1]), "PLL");
    EXPECT_EQ(style(in(pll[0])[1]).text_color, palette.text_muted);
    EXPECT_EQ(ui.text(pll[1]), "R U R' U' R' F R2 U' R' U' R U R' F'");
    EXPECT_EQ(style(pll[1]).layout.flex_grow, 1.0f);
    EXPECT_EQ(last, pll[1]);
}

TEST_F(StepsCard, AnUnfinishedSolveListsTheStepsItReachedAndWarns) {
    struct Case {
        std::size_t steps;
        std::size_t rows;
        bool f2l;
    };
    for (const Case& c : {Case{6, 6, true}, Case{3, 3, false}}) {
        SCOPED_TRACE(c.steps);
        build(cfop(c.steps));
        const StepsTable table = steps_table_of(*view.replay);
        EXPECT_EQ(table.rows.size(), c.rows);
        EXPECT_TRUE(table.unfinished);
        const std::vector<std::string> lines = card_lines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "F2L together 3.20"), c.f2l ? 1 : 0);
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
    for (const Case& c : {Case{-1, "Cross"}, Case{850, "F2L 1"}, Case{6300, "PLL"}, Case{4000, "OLL"}}) {
        view.load_solve(1, cfop());
        view.control(ReplayControl::Seek, c.seek, t0);
        build();
        EXPECT_EQ(highlighted(), std::vector<std::string>{c.step}) << c.seek;
    }
}

TEST(StepsRows, ValuesFollowEachStepsTimesAndMoves) {
    // Twelve moves turned in 2,500 ms; a step reached by the previous one's last turn; a step
    // whose turns cancel out.
    Step turned{parse_moves("R U R' U' R U R' U' R U R' U'").value(), 1000, 0, 12, 400, 3500,
                StepKind::Cross, 0};
    Step empty{{}, std::nullopt, 12, 12, 3500, 3500, StepKind::F2lPair, 1};
    Step cancelled{{}, 3600, 12, 14, 3500, 3700, StepKind::F2lPair, 2};
    Replay replay;
    replay.reconstruction = Reconstruction{Face::D, {turned, empty, cancelled}, std::nullopt, std::nullopt};
    const StepsTable table = steps_table_of(replay);
    ASSERT_EQ(table.rows.size(), 3u);
    const StepsRow& a = table.rows[0];
    EXPECT_EQ((std::vector<std::string>{a.label, a.time, a.look, a.turn, a.moves}),
              (std::vector<std::string>{"Cross", "3.10", "0.60", "2.50", "12"}));
    EXPECT_EQ(a.tps, "4.8");
    EXPECT_TRUE(a.current);
    const StepsRow& b = table.rows[1];
    EXPECT_EQ((std::vector<std::string>{b.label, b.time, b.look, b.turn, b.moves, b.notation}),
              (std::vector<std::string>{"F2L 1", "0.00", "0.00", "0.00", "0", ""}));
    EXPECT_FALSE(b.tps);
    const StepsRow& c = table.rows[2];
    EXPECT_EQ((std::vector<std::string>{c.time, c.look, c.turn, c.moves, c.notation}),
              (std::vector<std::string>{"0.20", "0.10", "0.10", "0", ""}));
    EXPECT_FALSE(c.tps);
    EXPECT_FALSE(table.f2l);
    EXPECT_TRUE(table.unfinished);
}

}  // namespace
}  // namespace tarvolen
