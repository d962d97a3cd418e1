/*
 * Tests how the trainer page opens, how settings, selections and clicks change it, and what
 * remains when a write or a load fails. A test opens a page on the fixture's database, drives it
 * through its public calls or the probe, then checks the page and, for saved state, the store.
 * Pages opened in turn within one test share that database, so a later page shows what an earlier
 * one left there. Times are passed in as offsets from t0, so nothing sleeps. Click tests build the
 * controls first, because a click names a widget recorded by the last build.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "analysis/reconstruction.hpp"
#include "app/tests/trainer_fixture.hpp"
#include "vorla-ui/ui/key_action.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"

namespace tarvolen::testing {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace act = trainer_action;

using TrainerPageTest = TrainerFixture;

// The cases of `kind` among `cases`, in the set's own order.
std::vector<Case> canonical(CaseKind kind, const std::vector<Case>& cases) {
    // Walking the full set and looking each case up in `cases` gives the order: {T, Ua} comes out
    // as {Ua, T}. A case of another kind is silently dropped.
    std::vector<Case> out;
    for (const Case& c : all_cases(kind))
        if (std::ranges::find(cases, c) != cases.end()) out.push_back(c);
    return out;
}

// Kept as an optional, so that a control with nothing selected fails a comparison with an index
// instead of being dereferenced.
std::optional<std::size_t> chosen(const SegmentedState& state) {
    return state.control.selected_index();
}

TEST_F(TrainerPageTest, FreshDatabaseOpensOnEveryPllCaseWithWhiteAndTheFirstOptions) {
    TrainerPage page = open();
    EXPECT_EQ(page.set(), CaseKind::Pll);
    EXPECT_THAT(probe(page).selection(), ElementsAreArray(all_cases(CaseKind::Pll)));
    EXPECT_EQ(page.cross_face(), Face::U);
    EXPECT_EQ(page.panel(), TrainerPanel::Run);
    EXPECT_FALSE(probe(page).focus_slow() || page.keyboard_cube() || probe(page).recognize() ||
                 probe(page).free_inspection() || page.linked());
    // Segment 2 is PLL. The other controls below start at segment 0, which stands for their option
    // being off.
    EXPECT_EQ(chosen(probe(page).set_control()), 2u);
    EXPECT_EQ(probe(page).set_control().control.label, "Case set");
    for (const SegmentedState* control :
         {&probe(page).order_control(), &probe(page).cube_control(), &probe(page).mode_control(),
          &probe(page).inspection_control()})
        EXPECT_EQ(chosen(*control), 0u);
    const vorla::Select& select = probe(page).cross_color_select().select;
    EXPECT_EQ(select.options.at(select.selected), "White");
    EXPECT_FALSE(probe(page).drill() || page.key_drill() || probe(page).question() || probe(page).last_drill() ||
                 page.error());
    EXPECT_EQ(probe(page).cases_table().table.columns.at(1).title, "Group");
    // The attempts chart of no attempts, not yet built.
    EXPECT_EQ(probe(page).attempts_chart().chart.x_axis.range, (vorla::PlotSpan{0.5, 10.5}));
    EXPECT_FALSE(probe(page).attempts_chart().built);
}

TEST_F(TrainerPageTest, SettingsApplyInOrderAndTheFirstRefusedTextStopsThem) {
    struct Row {
        TrainerSettings given;
        std::optional<std::string> refused;
        CaseKind set;
        Face cross;
        bool focus_slow;
    };
    // Settings are applied set first, then cross, then the switches, and a refusal keeps what came
    // before it. "OLL" is refused for its capitals, so even the valid "D" after it is not applied;
    // with "oll" and "UR" the set has already changed, but the cross stays U and focus_slow stays
    // false.
    const Row rows[] = {
        {{"OLL", "D", true}, "unknown case set OLL in the settings", CaseKind::Pll, Face::U, false},
        {{"oll", "UR", true}, "unknown cross color UR in the settings", CaseKind::Oll, Face::U, false},
        {{"cross", "x", true}, "unknown cross color x in the settings", CaseKind::Cross, Face::U, false},
        {{"pll", "D", true}, std::nullopt, CaseKind::Pll, Face::D, true},
        {{std::nullopt, "F", false, true}, std::nullopt, CaseKind::Pll, Face::F, false},
        {{}, std::nullopt, CaseKind::Pll, Face::U, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.given.set.value_or("-") + " " + row.given.cross.value_or("-"));
        // A new page for each row, so that no row starts from what the previous one applied.
        TrainerPage page = open();
        const auto applied = page.apply_settings(row.given, std::nullopt);
        if (row.refused)
            EXPECT_EQ(applied ? std::string() : applied.error(), *row.refused);
        else
            EXPECT_TRUE(applied.has_value());
        EXPECT_EQ(page.set(), row.set);
        // The cast relies on the CaseKind values matching the segment order: Oll is 1 and Pll is
        // 2. Reordering either one alone breaks this check.
        EXPECT_EQ(chosen(probe(page).set_control()), static_cast<std::size_t>(row.set));
        EXPECT_EQ(page.cross_face(), row.cross);
        EXPECT_EQ(probe(page).focus_slow(), row.focus_slow);
        EXPECT_EQ(chosen(probe(page).order_control()), std::size_t{row.focus_slow});
    }
}

TEST_F(TrainerPageTest, YellowFromTheLetterDAndGreenWrittenBackAsF) {
    TrainerPage page = open();
    // The values after the cross are, in order, focus_slow, keyboard cube, recognition and free
    // inspection, so this row turns on the second and the fourth.
    ASSERT_TRUE(page.apply_settings({std::nullopt, "D", false, true, false, true}, std::nullopt).has_value());
    // Face index and option index are different numberings: D is face 3 but the second entry of
    // the select, so one must not be used for the other.
    EXPECT_EQ(page.cross_face().index, 3);
    const vorla::Select& select = probe(page).cross_color_select().select;
    EXPECT_EQ(select.selected, 1u);
    EXPECT_EQ(select.options.at(select.selected), "Yellow");
    EXPECT_EQ(chosen(probe(page).cube_control()), 1u);
    EXPECT_EQ(chosen(probe(page).inspection_control()), 1u);

    probe(page).set_cross_face(Face::F, std::nullopt);
    EXPECT_EQ(page.settings(), (TrainerSettings{"pll", "F", false, true, false, true}));
}

TEST(MostUsedCrossFace, CountsAndBreaksTiesTowardsWhiteThenTheLaterColour) {
    struct Row {
        std::vector<Face> crosses;
        Face expected;
    };
    // The tie rows keep two simpler rules out. F and R at three each give R, but L and R at one
    // each give L, so neither the first nor the last solve in the list decides. U wins its two-all
    // tie with D, yet loses to B by one to two, so white is preferred only on equal counts.
    const Row rows[] = {
        {{}, Face::U},
        {{Face::F, Face::R, Face::F, Face::R, Face::F, Face::R}, Face::R},
        {{Face::U, Face::D, Face::D, Face::U}, Face::U},
        {{Face::D, Face::B}, Face::B},
        {{Face::L, Face::R}, Face::L},
        {{Face::B, Face::B, Face::U}, Face::B},
    };
    for (const Row& row : rows) {
        std::vector<Reconstruction> solves;
        for (Face face : row.crosses)
            solves.push_back(Reconstruction{face, {}, std::nullopt, std::nullopt});
        // Pointers are taken only once `solves` is complete; a push_back that reallocates would
        // leave earlier ones dangling.
        std::vector<const Reconstruction*> list;
        for (const Reconstruction& r : solves)
            list.push_back(&r);
        EXPECT_EQ(most_used_cross_face(list), row.expected) << row.crosses.size();
    }
}

TEST_F(TrainerPageTest, FirstEntryTakesTheMostUsedCrossUnlessTheSettingsNamedOne) {
    const std::vector<Reconstruction> solves(2, Reconstruction{Face::R, {}, std::nullopt, std::nullopt});
    const std::vector<const Reconstruction*> list{&solves[0], &solves[1]};
    // Both solves were crossed on R. Without a named cross the page takes R from them; with one it
    // keeps the U it already has, although the solves say otherwise.
    for (bool named : {false, true}) {
        TrainerPage page = open();
        page.first_entry(list, named, std::nullopt);
        page.enter(std::nullopt, false);
        EXPECT_EQ(page.cross_face(), named ? Face::U : Face::R) << named;
        EXPECT_EQ(page.settings().cross, named ? "U" : "R");
        // The solves carry no steps or times, so they give a cross color but no figures for the
        // cases.
        EXPECT_TRUE(probe(page).case_times().empty());
        EXPECT_TRUE(page.key_drill());
    }
}

TEST_F(TrainerPageTest, SelectionIsSavedInCanonicalOrderAndChangesEndTheAttempt) {
    TrainerPage page = open();
    page.restart_attempt(std::nullopt);
    ASSERT_TRUE(page.key_drill());

    // Everything is selected on a fresh database, so turning a group on changes nothing, and an
    // unchanged selection writes no row.
    page.handle(act::SelectGroup{5, true}, std::nullopt, std::nullopt, t0);
    EXPECT_EQ(db.query("SELECT count(*) FROM drill_selections"), "0");

    page.handle(act::SelectAll{false}, std::nullopt, std::nullopt, t0);
    EXPECT_TRUE(probe(page).selection().empty());
    EXPECT_FALSE(probe(page).drill() || page.key_drill() || probe(page).question());

    // T is toggled before Ua, yet the store returns Ua first. The OLL case belongs to another set
    // than the one shown and is ignored, so it never reaches the saved PLL selection.
    page.handle(act::ToggleCase{Case::pll("T")}, std::nullopt, std::nullopt, t0);
    page.handle(act::ToggleCase{Case::pll("Ua")}, std::nullopt, std::nullopt, t0);
    page.handle(act::ToggleCase{Case::oll(3)}, std::nullopt, std::nullopt, t0);
    EXPECT_EQ(probe(page).store().drill_selection(CaseKind::Pll).value(),
              (std::vector<Case>{Case::pll("Ua"), Case::pll("T")}));
    ASSERT_TRUE(page.key_drill());

    // Turning off the edges-only group drops Ua but keeps T.
    page.handle(act::SelectGroup{0, false}, std::nullopt, std::nullopt, t0);
    EXPECT_EQ(probe(page).selection(), (std::vector<Case>{Case::pll("T")}));
    ASSERT_TRUE(page.key_drill());
    // With T as the only case left, the new attempt has no other case to draw, which makes this
    // check independent of the random choice.
    EXPECT_EQ(page.key_drill()->setup.drill_case, Case::pll("T"));

    // A second page on the same database reads the selection back from the store, not from the
    // first page's memory.
    TrainerPage again = open();
    EXPECT_EQ(probe(again).selection(), (std::vector<Case>{Case::pll("T")}));
}

TEST_F(TrainerPageTest, RecognitionSelectionChangeDropsTheQuestion) {
    TrainerPage page = open();
    ASSERT_TRUE(page.apply_settings({"oll", std::nullopt, false, false, true}, std::nullopt).has_value());
    probe(page).next_question(t0);
    ASSERT_TRUE(probe(page).question());
    page.handle(act::SelectAll{false}, std::nullopt, std::nullopt, t0);
    // The question is asked from the selected cases, so with OLL 27 alone the next one is certain.
    page.handle(act::ToggleCase{Case::oll(27)}, std::nullopt, std::nullopt, t0);
    EXPECT_FALSE(probe(page).question());
    probe(page).next_question(t0);
    ASSERT_TRUE(probe(page).question());
    EXPECT_EQ(probe(page).question()->asked, Case::oll(27));
}

// Adds timed PLL attempts straight into the store: one per (case, ms).
void add_times(Store& store, const std::vector<std::pair<std::string_view, std::uint32_t>>& times) {
    // End times count up from 1, so that the attempts have distinct times in the order given.
    std::int64_t ended_at = 1;
    for (const auto& [name, ms] : times)
        store.add_drill(DrillResult{{}, 0, ms, Case::pll(name), false}, ended_at++, std::nullopt).value();
}

TEST_F(TrainerPageTest, SlowestTenTakesDrillMeansFromTenCasesElseTheSolveFigures) {
    // Eleven cases for ten places. Nine of them, from 3000 ms down to 500 ms, are in without
    // doubt, and Ja and Jb at 400 ms compete for the last one.
    const std::vector<std::pair<std::string_view, std::uint32_t>> ten = {
        {"Aa", 1000}, {"Ab", 3000}, {"E", 2000}, {"F", 3000}, {"Ga", 500}, {"Gb", 900},
        {"Gc", 800},  {"Gd", 700},  {"H", 600},  {"Ja", 400}, {"Jb", 400}};
    {
        // The rows go into the store directly, so this page is closed and another opened, whose
        // statistics are loaded with them.
        TrainerPage page = open();
        add_times(probe(page).store(), ten);
    }
    TrainerPage page = open();
    page.handle(act::SelectSlowest{}, std::nullopt, std::nullopt, t0);
    // Ja and Jb tie for the tenth place: the one earlier in the set's order is kept.
    const std::vector<Case> pll = all_cases(CaseKind::Pll);
    // The order of the two is looked up in the set instead of assumed, so the test still holds if
    // the set is rearranged.
    const bool ja_first = std::ranges::find(pll, Case::pll("Ja")) < std::ranges::find(pll, Case::pll("Jb"));
    // Expected are the drilled cases without the loser of the tie, in the set's order and not from
    // slowest to fastest.
    std::vector<Case> expected;
    for (const Case& c : pll)
        if (c != Case::pll(ja_first ? "Jb" : "Ja") && probe(page).case_stats().contains(c)) expected.push_back(c);
    EXPECT_EQ(probe(page).selection(), expected);
    EXPECT_EQ(probe(page).store().drill_selection(CaseKind::Pll).value(), expected);
    EXPECT_FALSE(page.error());
}

TEST_F(TrainerPageTest, SlowestTenWithNineDrilledCasesUsesOnlyTheSolveFigures) {
    {
        // One drilled case short of the ten that drill means need.
        TrainerPage page = open();
        add_times(probe(page).store(), {{"Aa", 1000}, {"Ab", 3000}, {"E", 2000}, {"F", 3000}, {"Ga", 500},
                               {"Gb", 900}, {"Gc", 800}, {"Gd", 700}, {"H", 600}});
    }
    TrainerPage page = open();
    // Ab and F have drill means of 3000 ms, far above these figures, yet must not appear: the two
    // sources are not mixed. With only three cases known, all three are taken and the selection
    // stays below ten.
    probe(page).case_times() = {{Case::pll("T"), 900.0}, {Case::pll("Y"), 1200.0}, {Case::pll("Z"), 900.0}};
    page.handle(act::SelectSlowest{}, std::nullopt, std::nullopt, t0);
    EXPECT_EQ(probe(page).selection(), canonical(CaseKind::Pll, {Case::pll("T"), Case::pll("Y"), Case::pll("Z")}));

    // With neither source left the request is refused with an error, and the three cases chosen
    // before stay selected.
    probe(page).case_times().clear();
    probe(page).case_stats().clear();
    page.handle(act::SelectSlowest{}, std::nullopt, std::nullopt, t0);
    EXPECT_EQ(page.error(), "no PLL times yet to find the slowest cases");
    EXPECT_EQ(probe(page).selection().size(), 3u);
}

TEST_F(TrainerPageTest, FailingWritesNameWhatFailedAndKeepThePageGoing) {
    TrainerPage page = open_with(CaseKind::Oll, {Case::oll(27)});
    // The triggers refuse inserts into three tables, so each kind of write can fail in turn while
    // reads go on working. They are added after the page is open, and their text reappears at the
    // end of the page's error.
    db.raw("CREATE TRIGGER refuse_drill BEFORE INSERT ON drills BEGIN SELECT RAISE(ABORT, 'no room'); END;"
           "CREATE TRIGGER refuse_answer BEFORE INSERT ON recognitions BEGIN SELECT RAISE(ABORT, 'no room'); END;"
           "CREATE TRIGGER refuse_choice BEFORE INSERT ON drill_selections BEGIN SELECT RAISE(ABORT, 'no room'); END;");

    // The release at 300 ms starts the solve and the press at 1300 ms ends it, so the execution
    // time is 1000 ms.
    page.on_space_down(t0);
    page.on_space_up(t0 + 300ms);
    page.on_space_down(t0 + 1300ms);
    EXPECT_EQ(page.error(), "the attempt at OLL 27 could not be saved: database: no room");
    // The finished attempt can still be shown as the last one, but it enters neither the list nor
    // the statistics, which hold only what was stored.
    ASSERT_TRUE(probe(page).last_drill());
    EXPECT_EQ(probe(page).last_drill()->execution_ms, 1000u);
    EXPECT_TRUE(page.drills().empty());
    EXPECT_FALSE(probe(page).case_stats().contains(Case::oll(27)));

    // Setting the flag through the probe does not end the running attempt as a click would, hence
    // the restart before the first question.
    probe(page).recognize() = true;
    page.restart_attempt(std::nullopt);
    probe(page).next_question(t0);
    page.handle(act::Answer{Case::oll(27)}, std::nullopt, std::nullopt, t0 + 1s);
    EXPECT_EQ(page.error(), "the answer could not be saved: database: no room");
    EXPECT_TRUE(page.recognitions().empty());
    ASSERT_TRUE(probe(page).last_answer());
    EXPECT_EQ(probe(page).last_answer()->time_ms, 1000u);

    page.handle(act::ToggleCase{Case::oll(1)}, std::nullopt, std::nullopt, t0);
    EXPECT_EQ(page.error(), "the chosen cases could not be saved: database: no room");
    // Unlike an attempt, a selection that could not be saved still takes effect on the page.
    EXPECT_EQ(probe(page).selection(), canonical(CaseKind::Oll, {Case::oll(1), Case::oll(27)}));
}

TEST_F(TrainerPageTest, ASetThatCannotBeLoadedLeavesTheOldSetWhole) {
    {
        TrainerPage page = open();
        add_times(probe(page).store(), {{"T", 1500}});
        probe(page).save_selection({Case::pll("T"), Case::pll("Y")}, std::nullopt);
    }
    // The broken row belongs to OLL. The page below opens on PLL and does not read it, so the
    // failure comes only with the change of set.
    db.raw("INSERT INTO drills (kind, case_name, ended_at, recognition_ms, execution_ms, skipped, moves) "
           "VALUES ('oll', '27', 5, 0, 100, 0, 'not moves')");
    TrainerPage page = open();
    page.restart_attempt(std::nullopt);
    // A copy, taken before the change, so that the comparison afterwards is with the old list and
    // not with the page's own.
    const std::vector<StoredDrill> before = page.drills();
    probe(page).change_set(CaseKind::Oll, std::nullopt);
    EXPECT_THAT(page.error().value_or(""), StartsWith("drill "));
    EXPECT_THAT(page.error().value_or(""), HasSubstr("unreadable moves"));
    EXPECT_EQ(page.set(), CaseKind::Pll);
    // The control must return to PLL too, or it would show a set the page is not on.
    EXPECT_EQ(chosen(probe(page).set_control()), 2u);
    EXPECT_EQ(page.drills(), before);
    EXPECT_EQ(probe(page).selection(), canonical(CaseKind::Pll, {Case::pll("T"), Case::pll("Y")}));
    EXPECT_TRUE(probe(page).case_stats().contains(Case::pll("T")));
    ASSERT_TRUE(page.key_drill());
    EXPECT_EQ(page.key_drill()->setup.drill_case.kind, CaseKind::Pll);
}

TEST_F(TrainerPageTest, UnreadableRowsMakeOpeningFailWithTheStoreText) {
    { open(); }
    db.raw("INSERT INTO recognitions (kind, case_name, answer, ended_at, time_ms) "
           "VALUES ('pll', 'Qq', 'T', 5, 100)");
    // Opened directly and not through the fixture's open(), which hands back a page and so has no
    // way to return the error. The row names a case, Qq, that is not in the set.
    auto page = TrainerPage::open(db.path(), sources());
    ASSERT_FALSE(page);
    EXPECT_THAT(page.error().format(), StartsWith("recognition "));
}

// Builds the option controls as the cases panel does, so that their clicks come back.
void build_controls(vorla::Ui& ui, TrainerPage& page) {
    // Each `built` records the widgets of this rebuild, and events are matched against them, so
    // the tests call this again before each new batch of clicks.
    ui.rebuild([&](vorla::Ui& u) {
        const vorla::WidgetId root = u.set_root(vorla::Style{});
        TrainerPageProbe probe{page};
        for (SegmentedState* state : {&probe.set_control(), &probe.mode_control(), &probe.cube_control(),
                                      &probe.inspection_control(), &probe.order_control()})
            state->built = state->control.build(u, root);
        probe.cross_color_select().show(u, root);
    });
}

// The control must have been built: `built` is dereferenced unchecked, and at() throws for a
// segment past the end.
vorla::UiEvent click(const SegmentedState& state, std::size_t segment) {
    return vorla::UiEvent::Click{0, 1, state.built->segments.at(segment), {}};
}

TEST_F(TrainerPageTest, ControlEventsChangeTheSetAndTheOptions) {
    vorla::Ui ui{vorla::Fonts()};
    TrainerPage page = open();
    page.restart_attempt(std::nullopt);
    EXPECT_FALSE(page.take_events(ui, {}, std::nullopt));

    build_controls(ui, page);
    const vorla::UiEvent to_oll[] = {click(probe(page).set_control(), 1)};
    EXPECT_TRUE(page.take_events(ui, to_oll, std::nullopt));
    EXPECT_EQ(page.set(), CaseKind::Oll);
    EXPECT_EQ(probe(page).selection(), all_cases(CaseKind::Oll));
    ASSERT_TRUE(page.key_drill());
    EXPECT_EQ(page.key_drill()->setup.drill_case.kind, CaseKind::Oll);

    build_controls(ui, page);
    // Three clicks in one batch: each must be handled, not just the first.
    const vorla::UiEvent options[] = {click(probe(page).order_control(), 1), click(probe(page).cube_control(), 1),
                                      click(probe(page).inspection_control(), 1)};
    EXPECT_TRUE(page.take_events(ui, options, std::nullopt));
    EXPECT_TRUE(probe(page).focus_slow() && page.keyboard_cube() && probe(page).free_inspection());
    // The keyboard cube waits for the cube's state.
    EXPECT_FALSE(page.key_drill() || probe(page).drill());
    EXPECT_EQ(page.settings(), (TrainerSettings{"oll", "U", true, true, false, true}));

    build_controls(ui, page);
    // One step down from White chooses Yellow, so the cross goes from U to D. This time the cube's
    // state is passed along, and the attempt that was waiting for it can start.
    const vorla::UiEvent yellow[] = {vorla::UiEvent::KeyAction{
        vorla::action_value(vorla::KeyAction::Down), probe(page).cross_color_select().last_build->button, {}}};
    EXPECT_TRUE(page.take_events(ui, yellow, CubieCube::solved()));
    EXPECT_EQ(page.cross_face(), Face::D);
    ASSERT_TRUE(probe(page).drill());

    build_controls(ui, page);
    const vorla::UiEvent recognize[] = {click(probe(page).mode_control(), 1)};
    EXPECT_TRUE(page.take_events(ui, recognize, CubieCube::solved()));
    EXPECT_TRUE(page.recognition_mode());
    // Changing the mode also forgets the built widgets, so another click on this control needs a
    // new build first.
    EXPECT_FALSE(probe(page).mode_control().built);
    EXPECT_FALSE(probe(page).drill());
}

TEST_F(TrainerPageTest, ARowOfTheCasesTableShowsItsCaseAndAnIdPastTheEndIsIgnored) {
    vorla::Ui ui{vorla::Fonts()};
    TrainerPage page = open();
    TableState& cases = probe(page).cases_table();
    // A row's id, not its text, is the index into the set's cases: 2 is valid, 999 is past the
    // end.
    cases.table.set_rows(std::vector<vorla::ModelRow>{{2, {"H"}}, {999, {"?"}}});
    for (int frame = 0; frame < 2; ++frame) {
        ui.rebuild([&](vorla::Ui& u) { cases.built = cases.table.build(u, u.set_root(vorla::Style{})); });
        (void)ui.layout(800.0f, 600.0f);
    }
    // The widgets clicked below are those of the second build, since each pass overwrites `built`.
    ASSERT_EQ(cases.built->body.rows.size(), 2u);
    const auto click_row = [&](std::size_t row) {
        const vorla::UiEvent events[] = {vorla::UiEvent::Click{0, 1, cases.built->body.rows[row].widget, {}}};
        return page.take_events(ui, events, std::nullopt);
    };
    EXPECT_TRUE(click_row(0));
    EXPECT_EQ(probe(page).shown_case(), all_cases(CaseKind::Pll).at(2));
    // The result is left aside; what counts is that the case shown before stays.
    click_row(1);
    EXPECT_EQ(probe(page).shown_case(), all_cases(CaseKind::Pll).at(2));
}

}  // namespace
}  // namespace tarvolen::testing
