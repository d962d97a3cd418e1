/*
 * Checks how solves are drawn on the solve card, the timer's session panel and the statistics
 * page's sessions panel, and which messages their widgets send. A test opens a page, plants solves
 * in it through a probe, builds one view under a fresh root and reads the widget tree back by
 * text, tooltip or child position. ViewsFixture holds the Ui, the bindings and the lookups, while
 * PanelFixture and SessionsFixture add names for positions inside their panels. State changed
 * after a build shows up in the tree after the next build, so tests change, rebuild and then look.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/kit/step_colors.hpp"
#include "app/messages/app_bindings.hpp"
#include "app/statistics/statistics_view.hpp"
#include "app/tests/statistics_view_probe.hpp"
#include "app/tests/stored_solves.hpp"
#include "app/tests/timing_fixture.hpp"
#include "app/tests/timing_page_probe.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/key_action.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace tarvolen {
namespace {

using namespace testing;
using namespace testing::stored_solves;
using namespace std::chrono_literals;
using vorla::Rgba;
using vorla::WidgetId;
namespace ta = timing_action;

// Lookups start at the root left by the last build(), so build() has to run before them. Clicks
// are turned into messages and returned to the test; the page does not handle them here, so a
// click leaves its state as it was.
struct ViewsFixture : TimingFixture {
    vorla::Ui ui{vorla::Fonts()};
    AppBindings bindings;
    WidgetId root;
    // Refers into ui's own theme, so ui has to stay declared above it: members are initialised in
    // declaration order.
    const vorla::Palette& palette = ui.theme().palette;

    template <class Build>
    void build(Build&& view) {
        // The root is stored before the view runs, because the view hangs its widgets under it and
        // the lookups read it afterwards. Widget ids can carry over from one rebuild to the next,
        // and several tests rely on that to see whether a widget was kept.
        ui.rebuild([&](vorla::Ui& u) {
            root = u.set_root(vorla::Style{});
            view(u, root);
        });
    }
    // The page with these rows as its current session's solves.
    void give(TimingPage& page, std::vector<StoredSolve> rows) {
        // The solves are written straight into the page, past its own handlers, so the two steps
        // below have to follow. Without the refresh the averages would still describe the earlier
        // solves, and without a new revision a view that remembers the last one it saw could not
        // tell that the solves changed.
        TimingPageProbe{page}.solves() = std::move(rows);
        TimingPageProbe{page}.refresh_stats();
        ++TimingPageProbe{page}.revision();
    }
    const vorla::Style& style(WidgetId id) const { return ui.node(id).build.given_style; }
    // Walks the tree parent first and children in order, so the texts come out in the order of the
    // tree. Widgets without text are skipped, which means an index into the result counts texts
    // and not widgets.
    void texts_under(WidgetId id, std::vector<std::string>& out) const {
        const std::string_view text = ui.text(id);
        if (!text.empty()) out.emplace_back(text);
        for (WidgetId child : ui.children(id)) texts_under(child, out);
    }
    std::vector<std::string> texts(WidgetId from) const {
        std::vector<std::string> out;
        texts_under(from, out);
        return out;
    }
    std::vector<std::string> texts() const { return texts(root); }
    bool shows(std::string_view text) const {
        const auto all = texts();
        return std::ranges::find(all, text) != all.end();
    }
    // Depth-first search for a widget whose whole text equals the one given; "best 12.00" does not
    // match "12.00". The first match wins, so a text that occurs in several places needs a
    // narrower start in from. none() as from means the root, and none() as the result means no
    // match.
    WidgetId find(std::string_view text, WidgetId from = WidgetId::none()) const {
        const WidgetId start = from == WidgetId::none() ? root : from;
        if (ui.text(start) == text) return start;
        for (WidgetId child : ui.children(start)) {
            if (const WidgetId found = find(text, child); found != WidgetId::none()) return found;
        }
        return WidgetId::none();
    }
    // The same walk as find(), matched on the tooltip. It reaches icon buttons that have no text
    // to search for.
    WidgetId with_tooltip(std::string_view tooltip, WidgetId from = WidgetId::none()) const {
        const WidgetId start = from == WidgetId::none() ? root : from;
        if (style(start).tooltip == tooltip) return start;
        for (WidgetId child : ui.children(start)) {
            if (const WidgetId found = with_tooltip(tooltip, child); found != WidgetId::none()) return found;
        }
        return WidgetId::none();
    }
    // Makes the click event by hand, without a pointer position or a hit test, so it tests what a
    // widget is bound to even where the widget is disabled or out of view. The first message is
    // returned, or nullopt when the widget is bound to none.
    std::optional<AppMessage> click(WidgetId id) const {
        const std::vector<vorla::UiEvent> events{vorla::UiEvent::Click{0, 1, id, {}}};
        const std::vector<AppMessage> sent = collect_messages(bindings, ui, events);
        if (sent.empty()) return std::nullopt;
        return sent.front();
    }
    // Unwraps a click in three steps: a message was sent, it is a Timing message, and its action
    // is of the asked type. A miss at one of them gives nullopt. The action is copied out because
    // it lives inside the local message.
    template <class Action>
    std::optional<Action> timing_click(WidgetId id) const {
        const std::optional<AppMessage> sent = click(id);
        if (!sent) return std::nullopt;
        const auto* timing = std::get_if<app_message::Timing>(&*sent);
        if (!timing) return std::nullopt;
        const auto* action = std::get_if<Action>(&timing->action);
        if (!action) return std::nullopt;
        return *action;
    }
};

// --- The solve card ---

TEST_F(ViewsFixture, KeyboardCardShowsNumberTimeAndPenaltiesWithoutAnalysis) {
    TimingPage page = open();
    // The ids 3 and 5 leave a gap on purpose. The card's title "Solve 2" below is the place in the
    // session, while the messages carry the id 5.
    give(page, {keyboard(3, 8'000), keyboard(5, 9'870, Penalty::PlusTwo)});
    build([&](vorla::Ui& u, WidgetId r) { page.solve_card(u, r, bindings); });
    EXPECT_TRUE(ui.children(root).empty()) << "nothing is shown yet";

    TimingPageProbe{page}.shown_solve() = 5;
    build([&](vorla::Ui& u, WidgetId r) { page.solve_card(u, r, bindings); });
    ASSERT_EQ(ui.children(root).size(), 1u);
    const WidgetId card = ui.children(root)[0];
    // The time includes the penalty: 9.870 s plus 2 s gives 11.87, and the plus sign marks it. The
    // three penalty buttons follow, and the variants below set the current one, "+2", apart from
    // the other two.
    EXPECT_EQ(texts(card), (std::vector<std::string>{"Solve 2", "11.87+", "OK", "+2", "DNF"}));
    EXPECT_EQ(style(find("+2")).variant, 1);
    EXPECT_EQ(style(find("OK")).variant, 3);
    EXPECT_EQ(style(find("DNF")).variant, 3);
    EXPECT_EQ(page.analysis_cache()->solve_id, 5);
    // A keyboard solve has no turns to analyse, yet the cache is still filled for solve 5. The
    // empty reconstruction is the result of the analysis and not a sign that it has not run.
    EXPECT_FALSE(page.analysis_cache()->reconstruction);

    const vorla::StyleTransition reveal{0.0f, 40.0f, 0.0f, vorla::Motion::timed(260ms, vorla::Easing::cubic_out)};
    EXPECT_EQ(style(card).transitions[static_cast<std::size_t>(vorla::TransitionSlot::appear)], reveal);

    // Each button carries both the penalty to set and the solve to set it on; one half is checked
    // on "DNF" and the other on "OK".
    EXPECT_EQ(timing_click<ta::SetPenalty>(find("DNF"))->penalty, Penalty::Dnf);
    EXPECT_EQ(timing_click<ta::SetPenalty>(find("OK"))->solve_id, 5);
    EXPECT_EQ(timing_click<ta::AskDeleteSolve>(with_tooltip("Delete this solve"))->solve_id, 5);

    // Another solve gets a card of its own; the same solve keeps its card.
    TimingPageProbe{page}.shown_solve() = 3;
    build([&](vorla::Ui& u, WidgetId r) { page.solve_card(u, r, bindings); });
    EXPECT_NE(ui.children(root)[0], card);
    const WidgetId third = ui.children(root)[0];
    // The solve is changed in place, so its id stays 3 and the card keeps its widget. A new widget
    // here would be a new card to the Ui, although the same solve is still shown.
    TimingPageProbe{page}.solves()[0].penalty = Penalty::Dnf;
    build([&](vorla::Ui& u, WidgetId r) { page.solve_card(u, r, bindings); });
    EXPECT_EQ(ui.children(root)[0], third);
    EXPECT_TRUE(shows("DNF"));
}

TEST_F(ViewsFixture, RecordsOnlyOnTheSavingSolvesCard) {
    TimingPage page = open();
    give(page, {keyboard(1, 12'000), keyboard(2, 11'200)});
    // The records belong to solve 2, the first field. The flag at the end of each one picks the
    // wording: true gives "New best" with the old time in brackets and the accent colour, false
    // gives "Session best" in the muted colour without the old time 12.10.
    TimingPageProbe{page}.last_records() = LastRecords{2,
                                    {NewRecord{5, SolveTime::time(11'200), SolveTime::time(11'500), true},
                                     NewRecord{12, SolveTime::time(12'000), SolveTime::time(12'100), false}}};
    TimingPageProbe{page}.shown_solve() = 2;
    build([&](vorla::Ui& u, WidgetId r) { page.solve_card(u, r, bindings); });
    const WidgetId best = find("New best ao5: 11.20 (was 11.50)");
    const WidgetId session = find("Session best ao12: 12.00");
    ASSERT_NE(best, WidgetId::none());
    ASSERT_NE(session, WidgetId::none());
    EXPECT_EQ(style(best).text_color, palette.accent);
    EXPECT_EQ(style(session).text_color, palette.text_muted);

    // The records are still stored on the page, but they name solve 2, so the card of solve 1 must
    // leave them out.
    TimingPageProbe{page}.shown_solve() = 1;
    build([&](vorla::Ui& u, WidgetId r) { page.solve_card(u, r, bindings); });
    EXPECT_EQ(find("New best ao5: 11.20 (was 11.50)"), WidgetId::none());
}

TEST_F(ViewsFixture, SmartSolveWithoutMovesShowsTheNote) {
    TimingPage page = open();
    // A keyboard solve with its source changed stands for a smart cube solve whose turns are
    // missing. The source alone tells the two apart, and it is what makes the card show the note
    // instead of staying silent as it does for a keyboard solve.
    StoredSolve lost = keyboard(4, 14'000);
    lost.source = SolveSource::SmartCube;
    give(page, {lost});
    TimingPageProbe{page}.shown_solve() = 4;
    build([&](vorla::Ui& u, WidgetId r) { page.solve_card(u, r, bindings); });
    const WidgetId note = find("Moves were lost mid-solve: the time is the cube's, the turns were not kept.");
    ASSERT_NE(note, WidgetId::none());
    EXPECT_EQ(style(note).text_color, palette.warning);
    EXPECT_EQ(find("Analyze"), WidgetId::none());
}

TEST_F(ViewsFixture, SmartSolveShowsItsStepsAndFacts) {
    TimingPage page = open();
    // The first pair takes a second longer, so that it is wide enough for a label.
    StoredSolve solve = smart(8);
    std::vector<TimedMove> turns = solve.moves.unpacked();
    // The turn times count from the start of the solve, so moving every turn from 400 ms on by a
    // second stretches the one step that spans that moment. The first pair grows from 400 to 1400
    // ms, and the later steps start later but keep their lengths.
    for (TimedMove& turn : turns) {
        if (turn.ms >= 400) turn.ms += 1000;
    }
    solve.moves = PackedTimedMoves(turns);
    // The total has to grow with the turns, or the turns per second would be worked out from a
    // time shorter than the solve.
    solve.time_ms += 1000;
    give(page, {solve});
    TimingPageProbe{page}.shown_solve() = 8;
    build([&](vorla::Ui& u, WidgetId r) { page.solve_card(u, r, bindings); });
    ASSERT_TRUE(page.analysis_cache()->reconstruction);
    const WidgetId card = ui.children(root)[0];
    ASSERT_EQ(ui.children(card).size(), 3u);  // header, steps bar, facts

    struct Segment {
        float grow;
        std::string tooltip;
        std::vector<std::string> label;
        bool operator==(const Segment&) const = default;
    };
    std::vector<Segment> segments;
    for (WidgetId id : ui.children(ui.children(card)[1])) {
        segments.push_back({style(id).layout.flex_grow, style(id).tooltip.value_or(""), texts(id)});
    }
    // A segment grows by its step's milliseconds, so widths are in proportion to time: 1400 for
    // 1.40 s. The label depends on the width: the steps of 300 and 400 have none, those of 600 and
    // more do. The tooltip keeps the full name, "F2L 1", where the label shortens it to "P1".
    EXPECT_EQ(segments, (std::vector<Segment>{
                            {300, "Cross: 0.30", {}},
                            {1400, "F2L 1: 1.40", {"P1 1.40"}},
                            {400, "F2L 2: 0.40", {}},
                            {400, "F2L 3: 0.40", {}},
                            {400, "F2L 4: 0.40", {}},
                            {600, "OLL: 0.60", {"OLL 0.60"}},
                            {1400, "PLL: 1.40", {"PLL 1.40"}},
                        }));
    EXPECT_EQ(style(find("P1 1.40")).text_color, palette.background);
    EXPECT_EQ(style(ui.children(ui.children(card)[1])[0]).background, cross_step_color);

    // 40 moves at 8.00 a second make a solve of 5.00 s, while the segments add up to 4900 ms. The
    // rate is therefore taken over the solve's time and not over the sum of its steps.
    EXPECT_EQ(texts(ui.children(card)[2]),
              (std::vector<std::string>{"cross yellow", "OLL 45", "T perm", "40 moves  \u00b7  8.00 TPS"}));
    EXPECT_EQ(style(find("OLL 45")).text_color, oll_step_color);
    const auto analyze = click(find("Analyze"));
    ASSERT_TRUE(analyze);
    EXPECT_EQ(std::get<app_message::AnalyzeSolve>(*analyze).solve_id, 8);
}

TEST_F(ViewsFixture, AnXCrossSkipsAndOneMove) {
    TimingPage page = open();
    // One D turn off: the cross, every pair and the last layer come back with D' alone.
    StoredSolve solve = keyboard(2, 1'000);
    solve.scramble = moves_of("D");
    solve.moves = PackedTimedMoves(timed("D'"));
    solve.source = SolveSource::SmartCube;
    give(page, {solve});
    TimingPageProbe{page}.shown_solve() = 2;
    build([&](vorla::Ui& u, WidgetId r) { page.solve_card(u, r, bindings); });
    ASSERT_TRUE(page.analysis_cache()->reconstruction);
    const WidgetId card = ui.children(root)[0];
    // One turn in 1'000 ms gives 1.00 TPS, and "move" loses its plural. Steps that took no turns
    // are listed as skips instead of by a case name.
    EXPECT_EQ(texts(ui.children(card)[2]),
              (std::vector<std::string>{"cross white", "XCross", "OLL skip", "PLL skip", "1 move  \u00b7  1.00 TPS"}));
    EXPECT_EQ(style(find("XCross")).text_color, palette.accent);
}

// --- The Timer page's side panel ---

struct Tile {
    std::string label;
    std::string value;
    std::string detail;
    bool operator==(const Tile&) const = default;
    friend void PrintTo(const Tile& t, std::ostream* out) { *out << t.label << " | " << t.value << " | " << t.detail; }
};

// The tiles of a gap row: label, value and the detail when there is one.
std::vector<Tile> tiles_of(const ViewsFixture& f, WidgetId row) {
    std::vector<Tile> out;
    for (WidgetId tile : f.ui.children(row)) {
        // Relies on texts() dropping empty widgets: a tile has its label, its value and perhaps a
        // detail, in that order. A tile with fewer than two texts makes at() throw, so the test
        // fails there.
        const std::vector<std::string> parts = f.texts(tile);
        out.push_back({parts.at(0), parts.at(1), parts.size() > 2 ? parts[2] : ""});
    }
    return out;
}

struct PanelFixture : ViewsFixture {
    // The children of the panel: "Session", chooser row, switch, two tile rows, "Solves", the
    // list and the dialog.
    void build_panel(TimingPage& page) {
        build([&](vorla::Ui& u, WidgetId r) { page.session_panel(u, r, bindings); });
    }
    // Position in the order listed above, so a widget added to the panel shifts the numbers used
    // in the tests. at() throws when the panel has fewer parts.
    WidgetId part(std::size_t i) const { return ui.children(root).at(i); }
    // The solve rows the list built, top first: each sits in the list's place for its row.
    std::vector<WidgetId> rows() const {
        std::vector<WidgetId> out;
        for (WidgetId place : ui.children(ui.children(part(6)).at(0))) out.push_back(ui.children(place).at(0));
        return out;
    }
    // The first text of a row is the solve's number in the session, so this gives the order of the
    // built rows without their times.
    std::vector<std::string> numbers() const {
        std::vector<std::string> out;
        for (WidgetId row : rows()) out.push_back(texts(row).at(0));
        return out;
    }
};

TEST_F(PanelFixture, AnEmptySessionShowsDashesAndNoBests) {
    TimingPage page = open();
    build_panel(page);
    // Seven parts and not eight, because the dialog takes a place in the panel just while it is
    // asked for.
    ASSERT_EQ(ui.children(root).size(), 7u);
    EXPECT_EQ(ui.text(part(0)), "Session");
    EXPECT_EQ(tiles_of(*this, part(3)), (std::vector<Tile>{{"ao5", "-", ""}, {"ao12", "-", ""}}));
    EXPECT_EQ(tiles_of(*this, part(4)), (std::vector<Tile>{{"best", "-", ""}, {"mean", "-", ""}}));
    EXPECT_EQ(ui.text(part(5)), "Solves");
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(style(part(6)).scroll_y);
    EXPECT_FALSE(ui.node(part(6)).focusable) << "a click on a row leaves the keys to the timer";

    EXPECT_TRUE(timing_click<ta::NewSession>(with_tooltip("New session")));
    const WidgetId inspection = find("WCA inspection (15 s)");
    EXPECT_TRUE(style(inspection).is_switch);
    // A switch answers to a Toggled event, so click() does not serve here. The new state travels
    // in the event and must arrive unchanged in SetInspection.
    const std::vector<vorla::UiEvent> toggle{vorla::UiEvent::Toggled{true, inspection}};
    const std::vector<AppMessage> sent = collect_messages(bindings, ui, toggle);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(std::get<ta::SetInspection>(std::get<app_message::Timing>(sent[0]).action).on);
}

TEST_F(PanelFixture, RowsNewestFirstTintedAndColoured) {
    TimingPage page = open();
    give(page, {keyboard(1, 10'000), keyboard(2, 11'000, Penalty::Dnf), keyboard(3, 12'000),
                keyboard(4, 9'000, Penalty::PlusTwo), keyboard(5, 13'000), keyboard(6, 14'000)});
    TimingPageProbe{page}.shown_solve() = 3;
    build_panel(page);
    // The last five solves count as DNF, 12, 11 (9 plus 2), 13 and 14. The average drops the best,
    // 11, and the worst, the DNF, and (12 + 13 + 14) / 3 gives 13.00. One solve earlier 10 and the
    // DNF drop out, and (12 + 11 + 13) / 3 gives the best of 12.00.
    EXPECT_EQ(tiles_of(*this, part(3)), (std::vector<Tile>{{"ao5", "13.00", "best 12.00"}, {"ao12", "-", ""}}));
    // The mean leaves the DNF out of both the sum and the count: (10 + 12 + 11 + 13 + 14) / 5 is
    // 12.00.
    EXPECT_EQ(tiles_of(*this, part(4)), (std::vector<Tile>{{"best", "10.00", ""}, {"mean", "12.00", ""}}));
    EXPECT_EQ(style(ui.children(ui.children(part(4))[0])[1]).text_color, palette.accent);

    struct Row {
        std::vector<std::string> texts;
        Rgba background;
        bool operator==(const Row&) const = default;
    };
    std::vector<Row> rows;
    for (WidgetId row : this->rows()) rows.push_back({texts(row), style(row).background});
    // The third text is the ao5 ending at that solve, so it first appears at solve 5. Every second
    // row is striped, and solve 3 would be too, but the tint of the shown solve takes the stripe's
    // place.
    EXPECT_EQ(rows, (std::vector<Row>{
                        {{"6", "14.00", "13.00"}, Rgba{}},
                        {{"5", "13.00", "12.00"}, palette.stripe},
                        {{"4", "11.00+"}, Rgba{}},
                        {{"3", "12.00"}, palette.selected},
                        {{"2", "DNF"}, Rgba{}},
                        {{"1", "10.00"}, palette.stripe},
                    }));
    EXPECT_EQ(style(find("DNF", part(6))).text_color, palette.danger);
    // The search is held to one row because "12.00" is also the text of the mean tile and of the
    // average in row 5. this-> is needed since the local vector hides the method.
    EXPECT_EQ(style(find("12.00", this->rows()[3])).text_color, palette.text);
    EXPECT_EQ(timing_click<ta::SelectSolve>(this->rows()[1])->solve_id, 5);
}

TEST_F(PanelFixture, ALargeSessionBuildsTheRowsInViewAndScrollsToTheOldest) {
    TimingPage page = open();
    std::vector<StoredSolve> many;
    // Each solve has a time of its own, and the ids match the numbers in the session, so "2000" is
    // the newest row and "1" the oldest.
    for (std::int64_t id = 1; id <= 2'000; ++id) many.push_back(keyboard(id, 10'000 + static_cast<std::uint32_t>(id)));
    give(page, many);
    TimingPageProbe{page}.shown_solve() = 1;
    build_panel(page);
    (void)ui.layout(360, 760);
    // The second build comes after a layout, when the list has a size to choose its rows by. Rows
    // are 27 apart, so even the full height of 760 would hold no more than about 29 of them, well
    // under the 40 allowed below.
    build_panel(page);
    const std::vector<std::string> top = numbers();
    ASSERT_FALSE(top.empty());
    EXPECT_EQ(top.front(), "2000") << "newest first";
    EXPECT_LT(top.size(), 40u) << "only the rows near the viewport";
    EXPECT_FALSE(page.take_events(ui, {}));

    // Scrolled to the end, the page asks to be built again and then shows the oldest solve,
    // tinted as the shown one, and its row still selects it.
    ui.set_scroll_offset(part(6), 0.0f, 2'000 * 27.0f - ui.rect(part(6))->height);
    ui.mark_frame();
    (void)ui.layout(360, 760);
    // The rows in the tree are still those of the top, so take_events() has to report that a
    // rebuild is needed. Before the scroll it returned false for the same empty list of events.
    EXPECT_TRUE(page.take_events(ui, {}));
    build_panel(page);
    (void)ui.layout(360, 760);
    const std::vector<std::string> bottom = numbers();
    ASSERT_FALSE(bottom.empty());
    EXPECT_EQ(bottom.back(), "1");
    EXPECT_EQ(style(rows().back()).background, palette.selected);
    EXPECT_EQ(timing_click<ta::SelectSolve>(rows().back())->solve_id, 1);
    const vorla::Rect oldest_rect = *ui.rect(rows().back());
    const vorla::Rect above_rect = *ui.rect(rows()[rows().size() - 2]);
    EXPECT_EQ(oldest_rect.height, 26.0f);
    EXPECT_EQ(oldest_rect.y - above_rect.y, 27.0f) << "a pixel between rows";
    // The extra 1.0 is the gap pixel, which also follows the last row. That is why the row ends
    // one pixel above the bottom edge of the list.
    EXPECT_EQ(oldest_rect.y + oldest_rect.height + 1.0f, ui.rect(part(6))->y + ui.rect(part(6))->height)
        << "the oldest row at the bottom of the scrolled list";

    // A new solve pushes the rows down a place; the oldest keeps its widget.
    const WidgetId oldest = rows().back();
    many.push_back(keyboard(2'001, 9'000));
    give(page, many);
    build_panel(page);
    EXPECT_EQ(numbers().back(), "1");
    // The widget goes with the solve and not with its place in the list. Tied to the place, the
    // oldest solve would have changed widgets when it moved down by one.
    EXPECT_EQ(rows().back(), oldest);
}

TEST_F(PanelFixture, OnlyDnfsHaveNoMeanAndADnfBest) {
    TimingPage page = open();
    give(page, {keyboard(1, 10'000, Penalty::Dnf), keyboard(2, 11'000, Penalty::Dnf)});
    build_panel(page);
    // The two tiles treat DNFs differently: a best can be a DNF when there is nothing better, but
    // a mean needs at least one time to average.
    EXPECT_EQ(tiles_of(*this, part(4)), (std::vector<Tile>{{"best", "DNF", ""}, {"mean", "-", ""}}));
}

TEST_F(PanelFixture, TheDeleteDialogShowsUnderThePanelWithCancelFocused) {
    TimingPage page = open();
    give(page, {keyboard(1, 10'000)});
    // Asking to delete only opens the question. The dialog's widgets come with the build that
    // follows, so built has to be read after it.
    page.handle(ta::AskDeleteSolve{1}, std::nullopt);
    build_panel(page);
    ASSERT_TRUE(page.delete_dialog()->built);
    EXPECT_TRUE(shows("Delete solve?"));
    EXPECT_EQ(ui.focused(), page.delete_dialog()->built->buttons[1]);
}

TEST_F(PanelFixture, ChoosingASessionSwitchesToItAndAFailedReadKeepsTheChooser) {
    {
        // The inner block closes this Store once the three sessions are written, before the page
        // is opened on them.
        Store store = Store::open(db.path()).value();
        add_session(store, "A", {1'000});
        add_session(store, "B", {2'000});
        add_session(store, "C", {3'000});
    }
    TimingPage page = open();
    // Sends one key to the chooser and returns whether the page asks to be built again. It builds
    // first because the event must name the button of the current tree.
    const auto step = [&](vorla::KeyAction action) {
        build_panel(page);
        const WidgetId button = page.session_chooser().last_build->button;
        const std::vector<vorla::UiEvent> key{
            vorla::UiEvent::KeyAction{static_cast<std::uint8_t>(action), button, {}}};
        return page.take_events(ui, key);
    };
    EXPECT_TRUE(step(vorla::KeyAction::Up));
    EXPECT_EQ(page.current_session().name, "B");
    EXPECT_EQ(page.solves().at(0).time_ms, 2'000u);

    // Spoils the single solve of session A, the one with 1'000 ms, so that reading A fails after B
    // has been read without trouble.
    db.raw("UPDATE solves SET scramble = 'Q' WHERE time_ms = 1000");
    // The failed switch still asks for a rebuild, since the status has changed. The session stays
    // B and the chooser's selection goes back to index 1, so the two do not disagree.
    EXPECT_TRUE(step(vorla::KeyAction::Up));
    EXPECT_EQ(page.current_session().name, "B");
    EXPECT_EQ(page.session_chooser().select.selected, 1u);
    EXPECT_THAT(page.status().value_or(""), ::testing::HasSubstr("unreadable scramble: Q"));
}

// --- The Statistics page's sessions panel ---

struct SessionsFixture : ViewsFixture {
    StatisticsView view = StatisticsView::make();
    // Declared after view because it is made from it.
    StatisticsViewProbe probe{view};

    // The children of the panel: the control row, the status, the notice, the tile row.
    void build_panel(TimingPage& page) {
        build([&](vorla::Ui& u, WidgetId r) { view.sessions_panel(u, r, page, bindings); });
    }
    WidgetId controls() const { return ui.children(root).at(0); }
    // The places in the control row are: 0 the Times and CFOP switch, 1 a fixed gap, 2 the chooser
    // or the name field, 3 the rename button, 4 a gap that takes the spare width, 5 import and 6
    // delete.
    WidgetId control(std::size_t i) const { return ui.children(controls()).at(i); }
    // ConfirmDelete also carries the start and the end of renaming, so its kind has to be read to
    // know what a button does. Other messages give nullopt.
    std::optional<ConfirmKind> confirm_kind(WidgetId id) const {
        const std::optional<AppMessage> sent = click(id);
        if (!sent || !std::holds_alternative<app_message::ConfirmDelete>(*sent)) return std::nullopt;
        return std::get<app_message::ConfirmDelete>(*sent).kind;
    }
};

TEST_F(SessionsFixture, ControlRowAndItsMessages) {
    TimingPage page = open();
    build_panel(page);
    EXPECT_EQ(probe.seen_revision(), page.revision()) << "the panel refreshes first";
    ASSERT_EQ(ui.children(controls()).size(), 7u);
    EXPECT_EQ(texts(control(0)), (std::vector<std::string>{"Times", "CFOP"}));
    EXPECT_EQ(style(control(1)).layout.size.width, vorla::StyleLength::px(8));
    EXPECT_EQ(control(2), page.session_chooser().last_build->button);
    EXPECT_EQ(style(control(3)).tooltip, "Rename this session");
    EXPECT_EQ(style(control(4)).layout.flex_grow, 1.0f);
    EXPECT_EQ(style(control(5)).tooltip, "Import a csTimer export");
    EXPECT_EQ(texts(control(5)), std::vector<std::string>{"Import csTimer..."});
    EXPECT_EQ(style(control(6)).tooltip, "Delete this session");
    EXPECT_TRUE(style(control(6)).disabled) << "the only session";
    EXPECT_EQ(style(ui.children(control(6))[0]).text_color, palette.danger);

    EXPECT_EQ(confirm_kind(control(3)), ConfirmKind::StartRenaming);
    // The button is disabled at this point, but click() makes the event itself, so the binding can
    // be checked all the same.
    EXPECT_EQ(confirm_kind(control(6)), ConfirmKind::Session);
    const std::optional<AppMessage> import = click(control(5));
    ASSERT_TRUE(import);
    EXPECT_TRUE(std::holds_alternative<app_message::ImportCsTimer>(*import));

    // With a second session there is one left to fall back on, so delete becomes available.
    page.handle(ta::NewSession{}, std::nullopt);
    build_panel(page);
    EXPECT_FALSE(style(control(6)).disabled);
}

TEST_F(SessionsFixture, RenamingShowsTheFieldFocusedOnce) {
    TimingPage page = open();
    view.start_renaming();
    build_panel(page);
    const WidgetId field = control(2);
    EXPECT_EQ(ui.text(field), "Session 1");
    EXPECT_EQ(style(field).layout.size.width, vorla::StyleLength::px(240));
    EXPECT_EQ(style(field).tooltip, "Enter saves the new name");
    // The first build after start_renaming() gives the field the focus and moves the state on to
    // Renaming. Later builds find that state and leave the focus alone.
    EXPECT_EQ(ui.focused(), field);
    EXPECT_EQ(probe.rename_state(), RenameState::Renaming);
    EXPECT_EQ(style(control(3)).tooltip, "Keep the name");
    EXPECT_EQ(confirm_kind(control(3)), ConfirmKind::StopRenaming);

    const std::vector<vorla::UiEvent> enter{vorla::UiEvent::Submitted{field}};
    const std::vector<AppMessage> sent = collect_messages(bindings, ui, enter);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(std::get<ta::RenameSession>(std::get<app_message::Timing>(sent[0]).action).name, "Session 1");

    // Stands for the user moving away from the field. The rebuild must keep the same field without
    // pulling the focus back, or no other widget could hold it while a name is being edited.
    ui.set_focus(std::nullopt);
    build_panel(page);
    EXPECT_EQ(control(2), field);
    EXPECT_NE(ui.focused(), field);

    view.stop_renaming();
    build_panel(page);
    EXPECT_EQ(control(2), page.session_chooser().last_build->button);
}

TEST_F(SessionsFixture, StatusInTheErrorColourNoticeInTheSuccessColour) {
    TimingPage page = open();
    TimingPageProbe{page}.status() = "database: disk I/O error";
    TimingPageProbe{page}.import_notice() = "Imported 2 solves into 1 session.";
    build_panel(page);
    // The status and the notice have a place just when they are set, so all four parts are there
    // and the tile row moves to index 3. Other tests find it at index 1 or with back().
    ASSERT_EQ(ui.children(root).size(), 4u);
    EXPECT_EQ(ui.text(ui.children(root)[1]), "database: disk I/O error");
    EXPECT_EQ(style(ui.children(root)[1]).text_color, palette.danger);
    EXPECT_EQ(ui.text(ui.children(root)[2]), "Imported 2 solves into 1 session.");
    EXPECT_EQ(style(ui.children(root)[2]).text_color, palette.success);
}

TEST_F(SessionsFixture, TimesTiles) {
    struct Case {
        std::vector<StoredSolve> solves;
        std::vector<Tile> tiles;
    };
    const std::vector<Tile> dashes{{"mo3", "-", ""}, {"ao5", "-", ""}, {"ao12", "-", ""}, {"ao50", "-", ""},
                                   {"ao100", "-", ""}};
    // Puts the five empty averages between a first and a last tile, for the cases with too few
    // solves for an average.
    const auto with = [&](Tile first, Tile last) {
        std::vector<Tile> all{std::move(first)};
        all.insert(all.end(), dashes.begin(), dashes.end());
        all.push_back(std::move(last));
        return all;
    };
    // In the last case the times are 10, 12 and 13 (11 plus 2). Their mean 35 / 3 = 11.666 shows
    // as 11.66, so it is cut and not rounded. The deviation divides by the count of three: the
    // square root of 4.667 / 3 is 1.247, shown as 1.24. A single time has a mean but no deviation,
    // hence the dash in the second case.
    for (const Case& c : {
             Case{{}, with({"best single", "-", ""}, {"mean", "-", "\u03c3 -"})},
             Case{{keyboard(1, 10'000), keyboard(2, 11'000, Penalty::Dnf)},
                  with({"best single", "10.00", "last DNF"}, {"mean", "10.00", "\u03c3 -, 1 DNF"})},
             Case{{keyboard(1, 10'000), keyboard(2, 12'000), keyboard(3, 11'000, Penalty::PlusTwo)},
                  {{"best single", "10.00", "last 13.00"},
                   {"mo3", "11.66", "best 11.66"},
                   {"ao5", "-", ""},
                   {"ao12", "-", ""},
                   {"ao50", "-", ""},
                   {"ao100", "-", ""},
                   {"mean", "11.66", "\u03c3 1.24"}}},
         }) {
        TimingPage page = open();
        give(page, c.solves);
        build_panel(page);
        EXPECT_EQ(tiles_of(*this, ui.children(root).back()), c.tiles) << c.solves.size();
        EXPECT_EQ(style(ui.children(ui.children(ui.children(root).back())[0])[1]).text_color, palette.accent);
    }
}

TEST_F(SessionsFixture, CfopTilesOnlyWithACompleteAnalysis) {
    TimingPage page = open();
    give(page, {smart(1, false), keyboard(2, 9'000)});
    // Index 1 is "CFOP" in the switch.
    probe.tab_switch().select(1);
    build_panel(page);
    EXPECT_EQ(ui.children(root).size(), 1u) << "no tile row";

    // Five smart solves, three of them with a complete analysis, give "3 of 5 solves". The
    // keyboard solve is left out of both numbers.
    give(page, {smart(1), smart(2, false), smart(3), smart(4, false), smart(5), keyboard(6, 9'000)});
    build_panel(page);
    ASSERT_EQ(ui.children(root).size(), 2u);
    const std::vector<Tile> tiles = tiles_of(*this, ui.children(root)[1]);
    // Turns per second are counted over the time without the look: F2L has 1.60 - 0.40 = 1.20 s
    // for 16 moves, which is 13.3, and PLL has 14 moves in 1.30 s, which rounds to 10.8. The four
    // steps add up to the 3.90 of the last tile.
    EXPECT_EQ(tiles, (std::vector<Tile>{
                         {"Cross", "0.30", "look 0.00, 4.0 moves, 13.3 tps"},
                         {"F2L", "1.60", "look 0.40, 16.0 moves, 13.3 tps"},
                         {"OLL", "0.60", "look 0.10, 6.0 moves, 12.0 tps"},
                         {"PLL", "1.40", "look 0.10, 14.0 moves, 10.8 tps"},
                         {"all steps", "3.90", "3 of 5 solves"},
                     }));
    const WidgetId row = ui.children(root)[1];
    EXPECT_EQ(style(ui.children(ui.children(row)[1])[1]).text_color, f2l_step_color);
    EXPECT_EQ(style(ui.children(ui.children(row)[4])[1]).text_color, palette.text);

    // The cross is solved before the first turn: no execution time, so no turns per second.
    StoredSolve quick = keyboard(7, 1'000);
    quick.scramble = moves_of("D");
    quick.moves = PackedTimedMoves(timed("D'"));
    quick.source = SolveSource::SmartCube;
    give(page, {quick});
    build_panel(page);
    EXPECT_EQ(tiles_of(*this, ui.children(root)[1]).front(), (Tile{"Cross", "0.00", "look 0.00, 0.0 moves"}));

    // The switch changes only the tile row.
    probe.tab_switch().select(0);
    // No solves are given between the two builds, so the tiles have to follow the switch even when
    // the revision stays the same.
    build_panel(page);
    EXPECT_EQ(tiles_of(*this, ui.children(root)[1]).front().label, "best single");
    EXPECT_EQ(ui.children(controls()).size(), 7u);
}

}  // namespace
}  // namespace tarvolen
