/*
 * Builds the trainer's cases panel without a window and checks the widget tree that comes out:
 * texts, colours, hidden flags, tab order and the message a click sends. A test first writes page
 * state through probe(page), then calls build_panel(), then looks widgets up by text or tooltip.
 * The tree does not follow the state by itself, so a look-up made before the rebuild still reads
 * the old panel. Two tests also hold widget ids across a rebuild, to check that focus and list
 * rows stay with their widgets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/tests/cases_view_fixture.hpp"
#include "vorla-ui/ui/input_event.hpp"

namespace tarvolen {
namespace {

using namespace testing;
using vorla::Rgba;
using vorla::WidgetId;

// Adds quiz answers and list look-ups to the shared view fixture. answer() and quiz() only change
// page state, so a test calls build_panel() after them and before tile() or recent_rows().
struct CasesPanelFixture : CasesViewFixture {
    std::int64_t next_id = 1;

    // A stored answer; the page's last answer follows it.
    void answer(const Case& shown, const Case& named, std::uint32_t ms) {
        // Answers go on the end, so the last one pushed is the newest and comes out as the top row
        // of the recent list. Each gets its own id from next_id.
        probe(page).recognitions().push_back(StoredRecognition{next_id++, shown, named, 0, ms});
        probe(page).last_answer() = QuizAnswer{shown, named, ms};
    }
    void quiz(CaseKind kind) {
        // on_set does nothing when the page is already on `kind`, so a second quiz() for the same
        // set keeps the answers stored so far.
        on_set(kind);
        probe(page).recognize() = true;
    }
    // The texts of the stat tile whose caption is `caption`.
    std::vector<std::string> tile(std::string_view caption) const {
        // The caption sits beside its values, so its parent is the whole tile. find matches the
        // full text, so "right" does not hit "0 right", but the caption has to be in the tree for
        // the parent to exist.
        return texts(*ui.parent(find(caption)));
    }
    // The rows of the "Recent" list, top first.
    std::vector<WidgetId> recent_rows() const {
        // The list is taken to be the root's last child; a panel that adds something after it
        // breaks this look-up.
        const std::vector<WidgetId>& top = ui.children(root);
        // Returned by value, because a test keeps the ids over a rebuild and compares them with
        // the new ones.
        return ui.children(top.back());
    }
};

// One set with its chosen cases and what the options then show. mode_control stands for the Solve
// and Recognize segments, inspection_row for the inspection label with its "15 s" choice.
struct OptionsCase {
    CaseKind set;
    std::vector<Case> chosen;
    bool mode_control;
    bool inspection_row;
    std::string count;
    std::string choose;
};

// The cross gets the inspection row and no mode control, OLL and PLL the other way round, while
// the remaining options show for all three sets.
TEST_F(CasesPanelFixture, OptionsFollowTheSet) {
    const std::vector<OptionsCase> cases{
        {CaseKind::Cross, {}, false, true, "0 of 8 Cross levels chosen", "Choose levels"},
        {CaseKind::Oll,
         {Case::oll(1), Case::oll(2), Case::oll(3), Case::oll(4), Case::oll(5), Case::oll(6),
          Case::oll(7), Case::oll(8), Case::oll(9), Case::oll(10), Case::oll(11), Case::oll(12)},
         true, false, "12 of 57 OLL cases chosen", "Choose cases"},
        {CaseKind::Pll, all_cases(CaseKind::Pll), true, false, "21 of 21 PLL cases chosen",
         "Choose cases"},
    };
    for (const OptionsCase& c : cases) {
        on_set(c.set);
        // Saved after the set is changed. The count line then gives the number chosen out of the
        // whole set: twelve OLL cases read "12 of 57", and all_cases for PLL reads "21 of 21".
        probe(page).save_selection(c.chosen, std::nullopt);
        build_panel();
        EXPECT_EQ(shows("Solve"), c.mode_control) << c.count;
        EXPECT_EQ(shows("Recognize"), c.mode_control) << c.count;
        EXPECT_EQ(shows("Inspection"), c.inspection_row) << c.count;
        EXPECT_EQ(shows("15 s"), c.inspection_row) << c.count;
        for (std::string_view text : {"Cases", "Cross on", "White", "Random", "Plain cube"})
            EXPECT_TRUE(shows(text)) << text;
        EXPECT_TRUE(shows(c.count)) << c.count;
        const WidgetId choose = find(c.choose);
        // find returns none() when no widget has the text, so the id is checked before its style
        // is read.
        ASSERT_TRUE(ui.contains(choose)) << c.choose;
        EXPECT_TRUE(style(choose).flat);
        // shown_panel gives a value only when the click sends exactly one message and that is a
        // ShowPanel, so this also rules out extra messages.
        EXPECT_EQ(shown_panel(choose), TrainerPanel::Selection);
        EXPECT_TRUE(probe(page).set_control().built && probe(page).order_control().built &&
                    probe(page).cube_control().built);
    }
}

// Tab onto a segment and Enter: the page takes the choice from the pass's events, as the
// shell hands them over, and the panel is built again, the options above it changed with
// the set; the focus stays on that segment with its ring, and the next Tab goes on from it.
TEST_F(CasesPanelFixture, EnterOnAFocusedSegmentKeepsTheFocusOnIt) {
    // One choice made by keyboard. `control` is a pointer to the probe's accessor, which lets one
    // loop drive different segmented controls; `segment` counts from 0, so on the set control 0 is
    // Cross, 1 OLL and 2 PLL.
    struct Press {
        const char* what;
        CaseKind set;
        bool recognize;
        SegmentedState& (TrainerPageProbe::*control)();
        std::size_t segment;
    };
    const Press presses[] = {
        {"Cross to PLL", CaseKind::Cross, false, &TrainerPageProbe::set_control, 2},
        {"Cross to OLL", CaseKind::Cross, false, &TrainerPageProbe::set_control, 1},
        {"PLL to Cross", CaseKind::Pll, false, &TrainerPageProbe::set_control, 0},
        {"OLL to PLL", CaseKind::Oll, false, &TrainerPageProbe::set_control, 2},
        {"Solve to Recognize", CaseKind::Pll, false, &TrainerPageProbe::mode_control, 1},
        {"Recognize to Solve", CaseKind::Oll, true, &TrainerPageProbe::mode_control, 0},
        {"15 s to Free", CaseKind::Cross, false, &TrainerPageProbe::inspection_control, 1},
        {"Random to Focus on slow", CaseKind::Pll, false, &TrainerPageProbe::order_control, 1},
        {"Plain cube to Keyboard cube", CaseKind::Oll, false, &TrainerPageProbe::cube_control, 1},
    };
    // Returns the events the key caused. The Tab presses drop them; those of Enter are handed to
    // the page, which makes the choice from them.
    const auto press_key = [&](vorla::NamedKey key) {
        ui.handle_event(vorla::InputEvent::Key{vorla::Key::named(key), true, false});
        return ui.poll_wakeup();
    };
    for (const Press& press : presses) {
        SCOPED_TRACE(press.what);
        on_set(press.set);
        // The page carries over from the row before, and a mode row changes this flag, so it is
        // written for each row, also when it is false.
        probe(page).recognize() = press.recognize;
        build_panel();
        // Read after build_panel, since the segment ids belong to the control as it was last
        // built.
        const WidgetId target = (probe(page).*press.control)().built->segments.at(press.segment);
        // With no focus, tabbing starts afresh for each row. The limit of 40 ends the loop when
        // the segment cannot be reached, and the ASSERT below then reports it. The focus is moved
        // by Tab and not set directly, as a keyboard user would move it, because the focus ring is
        // checked too.
        ui.set_focus(std::nullopt);
        for (int tabs = 0; tabs < 40 && ui.focused() != target; ++tabs) press_key(vorla::NamedKey::tab);
        ASSERT_EQ(ui.focused(), target);

        EXPECT_TRUE(page.take_events(ui, press_key(vorla::NamedKey::enter), std::nullopt));
        build_panel();
        EXPECT_EQ((probe(page).*press.control)().control.selected_index(), press.segment);
        // `target` was read before the rebuild, so this holds only if the segment kept its widget
        // id, even where the change of set swapped the inspection row for the mode control.
        EXPECT_EQ(ui.focused(), target);
        EXPECT_TRUE(ui.focus_visible());
        const std::vector<WidgetId> order = ui.tab_order();
        const auto at = std::ranges::find(order, target);
        if (at == order.end()) continue;  // the segment is gone: failed above
        press_key(vorla::NamedKey::tab);
        // Tab wraps: from the last widget in the tab order it goes to the first.
        EXPECT_EQ(ui.focused(), std::next(at) == order.end() ? order.front() : *std::next(at));
    }
}

// The button carries only an 18 px icon and no text of its own, so it is looked up by its tooltip.
TEST_F(CasesPanelFixture, CaseStatisticsButtonOpensTheCaseView) {
    build_panel();
    const WidgetId button = with_tooltip("Case statistics");
    ASSERT_TRUE(ui.contains(button));
    EXPECT_EQ(shown_panel(button), TrainerPanel::CaseView);
    const std::vector<WidgetId>& inside = ui.children(button);
    // Fatal, because the lines below index the first child.
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<vorla::IconContent>(ui.node(inside[0]).content));
    EXPECT_EQ(style(inside[0]).layout.size, (vorla::StyleSize{vorla::StyleLength::px(18), vorla::StyleLength::px(18)}));
}

// Recognition mode hides the statistics button and the cube choice for OLL and PLL, and a linked
// cube hides the cube choice alone. On the cross the recognition flag has no effect, not even on
// the heading.
TEST_F(CasesPanelFixture, RecognitionModeAndALinkedCubeHideControls) {
    struct Hiding {
        CaseKind set;
        bool recognize, linked;
        bool statistics_hidden, cube_hidden;
        std::string heading;
    };
    const std::vector<Hiding> cases{
        {CaseKind::Oll, false, false, false, false, "Last case"},
        {CaseKind::Oll, true, false, true, true, "Last answer"},
        {CaseKind::Pll, true, false, true, true, "Last answer"},
        {CaseKind::Cross, true, false, false, false, "Last case"},  // the cross always drills
        {CaseKind::Pll, false, true, false, true, "Last case"},
    };
    for (const Hiding& c : cases) {
        on_set(c.set);
        probe(page).recognize() = c.recognize;
        probe(page).linked() = c.linked;
        build_panel();
        // Both look-ups also return hidden widgets, so these controls are expected to stay in the
        // tree with a hidden flag on themselves or on a parent, and not to be left out.
        EXPECT_EQ(hidden(with_tooltip("Case statistics")), c.statistics_hidden) << c.heading;
        EXPECT_EQ(hidden(find("Plain cube")), c.cube_hidden) << c.heading;
        EXPECT_TRUE(shows(c.heading)) << c.heading;
    }
}

// Covers the card before an answer, after a right one and after a wrong one. The heading names the
// case that was shown; the case the user named gets its own line only when it differs.
TEST_F(CasesPanelFixture, LastAnswerSaysRightOrWrong) {
    quiz(CaseKind::Oll);
    build_panel();
    EXPECT_TRUE(shows("Name a case to see it here."));

    answer(Case::oll(27), Case::oll(27), 2340);
    build_panel();
    EXPECT_EQ(style(find("Right: OLL 27")).text_color, palette.success);
    EXPECT_EQ(style(find("Right: OLL 27")).font_size, 18.0f);
    EXPECT_EQ(style(find("Right: OLL 27")).font_weight, 700);
    EXPECT_FALSE(shows("You said OLL 27"));

    answer(Case::oll(27), Case::oll(21), 1500);
    build_panel();
    const WidgetId wrong = find("Wrong: OLL 27");
    // Stops here when the heading is missing, since its style and parent are read next.
    ASSERT_TRUE(ui.contains(wrong));
    EXPECT_EQ(style(wrong).text_color, palette.danger);
    // The heading's parent holds the complete card, so this also fixes the order of its lines;
    // 1500 ms reads as 1.50.
    EXPECT_EQ(texts(*ui.parent(wrong)), (std::vector<std::string>{"Wrong: OLL 27", "You said OLL 21", "1.50"}));
}

// The share is rounded to a whole percent: 1 of 8 is 12.5 and shows 13%, 2 of 3 shows 67%. With no
// answers the share is a dash, but with only wrong ones it is 0%. The mean takes right answers
// only, so two wrong answers of 1 s each still leave a dash.
TEST_F(CasesPanelFixture, QuizTilesCountNamedRightAndTheMeanOfRightAnswers) {
    struct Tally {
        std::vector<bool> right;  // each answer, oldest first, 1 s each
        std::vector<std::string> named, share, mean;
    };
    const std::vector<Tally> cases{
        {{}, {"named", "0", "0 right"}, {"right", "-"}, {"mean", "-"}},
        {{false, false}, {"named", "2", "0 right"}, {"right", "0%"}, {"mean", "-"}},
        {{true, false, false, false, false, false, false, false},
         {"named", "8", "1 right"}, {"right", "13%"}, {"mean", "1.00"}},
        {{true, true, false}, {"named", "3", "2 right"}, {"right", "67%"}, {"mean", "1.00"}},
    };
    for (const Tally& c : cases) {
        // All rows use PLL, so quiz() does not change the set after the first one, and the answers
        // of the row before have to be cleared here.
        probe(page).recognitions().clear();
        quiz(CaseKind::Pll);
        // An answer counts as right when the shown and the named case are the same, so T named as
        // Aa is a wrong one.
        for (bool right : c.right) answer(Case::pll("T"), right ? Case::pll("T") : Case::pll("Aa"), 1000);
        build_panel();
        EXPECT_EQ(tile("named"), c.named);
        EXPECT_EQ(tile("right"), c.share);
        EXPECT_EQ(tile("mean"), c.mean);
    }
}

// One kind of recent list. `quiz` picks answers or attempts, `empty` is the text shown without
// records, and the two functions add records through the fixture they are given.
struct RecentCase {
    std::string name;
    bool quiz;
    std::string empty;
    std::function<void(CasesPanelFixture&)> add_31;  // 31 records, the newest unlike the rest
    std::function<void(CasesPanelFixture&)> add_one;
    std::vector<std::string> newest, second, thirtieth;
    Rgba newest_color;  // the newest row's value
};

// Runs the same steps for answers and attempts: the empty list, 31 records cut to 30, then one
// more record on top.
TEST_F(CasesPanelFixture, RecentListsShowTheNewestThirtyAndKeepTheirRows) {
    const std::vector<RecentCase> cases{
        {"answers", true, "No answers yet",
         [](CasesPanelFixture& f) {
             // Times run from 1.00 to 1.29 s. With the wrong answer on top, row 1 is i = 29 (1.29)
             // and row 29 is i = 1 (1.01); i = 0 is the one cut off.
             for (std::uint32_t i = 0; i < 30; ++i) f.answer(Case::oll(27), Case::oll(27), 1000 + 10 * i);
             f.answer(Case::oll(27), Case::oll(21), 999);
         },
         [](CasesPanelFixture& f) { f.answer(Case::oll(3), Case::oll(3), 500); },
         {"OLL 27", "said 21"}, {"OLL 27", "1.29"}, {"OLL 27", "1.01"}, palette.danger},
        {"attempts", false, "No attempts yet",
         [](CasesPanelFixture& f) {
             // The row shows recognition plus execution, so the totals run from 3.00 to 3.29 s and
             // row 29 is again i = 1, at 3.01.
             for (std::uint32_t i = 0; i < 30; ++i) f.drill(Case::oll(27), 1000, 2000 + 10 * i);
             // A skipped attempt has no times, and its row shows the word in the muted colour
             // instead of a total.
             f.drill(Case::oll(21), std::nullopt, std::nullopt, true);
         },
         [](CasesPanelFixture& f) { f.drill(Case::oll(3), 1000, 2000); },
         {"OLL 21", "skipped"}, {"OLL 27", "3.29"}, {"OLL 27", "3.01"}, palette.text_muted},
    };
    for (const RecentCase& c : cases) {
        // Going through PLL makes the on_set inside quiz() really change the set for each row;
        // already on OLL it would do nothing.
        probe(page).change_set(CaseKind::Pll, std::nullopt);
        quiz(CaseKind::Oll);
        // quiz() has just turned recognition on, so the attempts row has to turn it off again.
        probe(page).recognize() = c.quiz;
        build_panel();
        // An empty list still has one row, which holds the placeholder text.
        EXPECT_EQ(texts(recent_rows().front()), std::vector<std::string>{c.empty}) << c.name;

        c.add_31(*this);
        build_panel();
        const std::vector<WidgetId> rows = recent_rows();
        ASSERT_EQ(rows.size(), 30u) << c.name;
        EXPECT_EQ(texts(rows[0]), c.newest) << c.name;
        // A row's children are the case name and then the value, so index 1 is the coloured one.
        EXPECT_EQ(style(ui.children(rows[0])[1]).text_color, c.newest_color) << c.name;
        EXPECT_EQ(texts(rows[1]), c.second) << c.name;
        EXPECT_EQ(texts(rows[29]), c.thirtieth) << c.name;  // the oldest fell off
        // Stripes go by position: odd rows get the alternate surface, even rows keep the default
        // background.
        for (std::size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(style(rows[i]).background, i % 2 == 1 ? palette.surface_alt : vorla::Style{}.background)
                << c.name << i;

        // One more pushes the rows down, each keeping its widget.
        c.add_one(*this);
        build_panel();
        const std::vector<WidgetId> after = recent_rows();
        // Old rows 0 to 28 are now rows 1 to 29, and old row 29 is gone. Ids given out by position
        // would make after[1] equal rows[1] and not rows[0].
        EXPECT_EQ(std::vector<WidgetId>(after.begin() + 1, after.end()),
                  std::vector<WidgetId>(rows.begin(), rows.end() - 1))
            << c.name;
    }
}

// Totals of 3.00 and 3.30 s average to 3.15. The skipped attempt counts among the three but has no
// time to add to the mean.
TEST_F(CasesPanelFixture, AttemptTilesCountSkipsAndAverageTheTimedTotals) {
    on_set(CaseKind::Pll);
    drill(Case::pll("T"), 1000, 2000);
    drill(Case::pll("T"), 1000, 2300);
    drill(Case::pll("Ua"), std::nullopt, std::nullopt, true);
    build_panel();
    EXPECT_EQ(tile("attempts"), (std::vector<std::string>{"attempts", "3", "1 skipped"}));
    EXPECT_EQ(tile("mean"), (std::vector<std::string>{"mean", "3.15"}));
}

// A PLL row gives the shown case as "T perm" and the wrongly named one by its bare name, where an
// OLL row says the number.
TEST_F(CasesPanelFixture, AWrongPllAnswerShowsTheNamedPerm) {
    quiz(CaseKind::Pll);
    answer(Case::pll("T"), Case::pll("Aa"), 700);
    build_panel();
    EXPECT_EQ(texts(recent_rows()[0]), (std::vector<std::string>{"T perm", "said Aa"}));
}

// Parses a move list and stamps the turns 100 ms apart, the first at 100. The text has to be valid
// notation, as the result is taken without a check.
std::vector<TimedMove> turns(std::string_view text) {
    std::vector<TimedMove> out;
    std::uint32_t at = 0;
    const Moves list = parse_moves(text).value();
    for (const Move& m : list) out.push_back({at += 100, m});
    return out;
}

// The large time differs by set. For the cross it is the turn time alone, 1.50 next to an
// inspection of 3.00; for OLL it is the sum, 0.80 + 1.20 = 2.00. The turn count is green only in
// the cross row that matches its reference, 4 / 4; the OLL row stays plain at 7 / 7.
TEST_F(CasesPanelFixture, LastCaseShowsItsPartsAndTurnsAgainstTheReference) {
    struct LastCase {
        CaseKind set;
        DrillResult last;
        std::vector<std::string> card;
        std::optional<Rgba> turns_color;
        Rgba name_color;
    };
    // Left empty: the label is expected to set no text colour of its own.
    const std::optional<Rgba> plain;
    constexpr Rgba blue{0.40f, 0.659f, 0.988f, 1.0f};
    const std::vector<LastCase> cases{
        {CaseKind::Cross, {turns("R U F D"), 3000, 1500, Case::cross(4), false},
         {"4-move cross", "1.50", "inspection", "3.00", "turn", "1.50", "turns", "4 / 4"},
         palette.success, blue},
        {CaseKind::Cross, {turns("R U F D L"), 3000, 1500, Case::cross(4), false},
         {"4-move cross", "1.50", "inspection", "3.00", "turn", "1.50", "turns", "5 / 4"}, plain, blue},
        {CaseKind::Oll, {turns("R U R' U R U2 R'"), 800, 1200, Case::oll(27), false},
         {"OLL 27", "2.00", std::string(Case::oll(27).group_name()), "look", "0.80", "turn", "1.20",
          "turns", "7 / 7", "R U R' U R U2 R'"},
         plain, {0.929f, 0.682f, 0.259f, 1.0f}},
        {CaseKind::Pll, {{}, std::nullopt, std::nullopt, Case::pll("T"), true},
         {"T perm", "skipped", std::string(Case::pll("T").group_name()), "R U R' U' R' F R2 U' R' U' R U R' F'"},
         plain, {0.69f, 0.533f, 0.965f, 1.0f}},
    };
    for (const LastCase& c : cases) {
        on_set(c.set);
        // Written straight to the page and not recorded as an attempt, since only the last-case
        // card is read here.
        probe(page).last_drill() = c.last;
        build_panel();
        const WidgetId name = find(c.card[0]);
        ASSERT_TRUE(ui.contains(name)) << c.card[0];
        // The name sits three levels below the card, so this climb has to change together with the
        // card's nesting.
        const WidgetId card = *ui.parent(*ui.parent(*ui.parent(name)));
        EXPECT_EQ(texts(card), c.card);
        EXPECT_EQ(style(name).text_color, c.name_color);
        EXPECT_EQ(style(name).font_size, 20.0f);
        EXPECT_EQ(style(find(c.card[1])).font_size, 26.0f);
        const WidgetId used = find("turns");
        // The skipped case has no parts row and so no turn count; the colour is compared only
        // where one is shown.
        if (ui.contains(used)) {
            EXPECT_EQ(style(ui.children(*ui.parent(used))[1]).text_color, c.turns_color);
        }
    }
}

// With no attempts the tiles still show, with zero counts and a dash for the mean, and the prompt
// speaks of a cross or a case to suit the set.
TEST_F(CasesPanelFixture, WithoutALastCaseTheSummaryAsksForOne) {
    struct Empty {
        CaseKind set;
        std::string prompt;
    };
    for (const Empty& c : {Empty{CaseKind::Cross, "Solve a cross to see it here."},
                           Empty{CaseKind::Oll, "Solve a case to see it here."}}) {
        on_set(c.set);
        build_panel();
        EXPECT_TRUE(shows(c.prompt)) << c.prompt;
        EXPECT_EQ(tile("attempts"), (std::vector<std::string>{"attempts", "0", "0 skipped"}));
        EXPECT_EQ(tile("mean"), (std::vector<std::string>{"mean", "-"}));
    }
}

// The line comes from the page's solution, which is separate from the last drill, so both are set
// before the panel is built.
TEST_F(CasesPanelFixture, ACrossWithoutABookAlgorithmShowsItsOptimalSolution) {
    on_set(CaseKind::Cross);
    probe(page).last_drill() = DrillResult{turns("F R"), std::nullopt, 900, Case::cross(2), false};
    probe(page).solution() = parse_moves("F R").value();
    build_panel();
    const WidgetId line = find("Optimal: F R");
    ASSERT_TRUE(ui.contains(line));
    // The style keeps the text role as a plain byte, hence the cast.
    EXPECT_EQ(style(line).text_style, static_cast<std::uint8_t>(vorla::TextRole::mono));
    EXPECT_FALSE(shows("inspection"));  // no recognition time: no parts row
}

}  // namespace
}  // namespace tarvolen
