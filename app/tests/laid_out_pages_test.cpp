// The pages laid out with the built-in fonts, in the smallest window and the usual one: what
// long solve numbers and times leave of the Timer's list and the Statistics table, where the
// tables' and columns' scroll bars leave their content, and where a long setup leaves the
// Trainer's cube.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/tests/root_view_fixture.hpp"
#include "app/tests/statistics_view_probe.hpp"
#include "app/tests/timing_page_probe.hpp"
#include "app/tests/trainer_page_probe.hpp"
#include "vorla-ui/text/text_buffer.hpp"
#include "vorla-ui/ui/input_event.hpp"
#include "vorla-ui/ui/scroll_values.hpp"
#include "vorla-ui/ui/text_layout.hpp"

namespace tarvolen {
namespace {

using namespace testing;
using vorla::Rect;
using vorla::WidgetId;

// What a laid-out label shows, and how wide that text is.
struct ShownText {
    std::string text;
    float width = 0;
};

struct LaidOutPages : RootViewFixture {
    LaidOutPages() : RootViewFixture(vorla::Fonts::with_builtin_fonts()) {}

    // Built and laid out twice: views that read their last layout (a table's sideways
    // overflow) settle on the second pass, as the program's next frame does.
    void lay_out(float width, float height) {
        for (int pass = 0; pass < 2; ++pass) {
            build();
            ASSERT_TRUE(ui.layout(width, height).has_value());
        }
    }
    ShownText shown(WidgetId label) {
        ShownText out;
        const vorla::TextLayout* laid = ui.text_layout(label);
        if (!laid) return out;
        for (const vorla::text::BufferLine& line : laid->buffer.lines()) out.text += line.text();
        vorla::text::LayoutRunIter rows = laid->buffer.layout_runs();
        while (std::optional<vorla::text::LayoutRun> row = rows.next()) out.width = std::max(out.width, row->line_w);
        return out;
    }
    Rect rect(WidgetId id) const { return ui.rect(id).value_or(Rect{}); }
    // `left`'s whole text ends at least `room` before `right`'s text begins (both start at
    // their box's left edge).
    ::testing::AssertionResult apart(WidgetId left, WidgetId right, float room) {
        const ShownText text = shown(left);
        const float end = rect(left).x + text.width;
        if (end + room <= rect(right).x) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "\"" << text.text << "\" ends at " << end << ", "
                                             << rect(right).x - end << " before \"" << shown(right).text << "\"";
    }
    // A key drill whose setup has 27 moves, five lines of the setup card, in the smallest
    // window.
    void show_long_trainer_setup() {
        with_timing();
        with_trainer();
        state.page = Page::Trainer;
        state.trainer->enter(std::nullopt, false);
        ASSERT_TRUE(state.trainer->key_drill());
        TrainerPageProbe{*state.trainer}.key_drill()->setup.moves =
            moves("R U2 R' U' R U' R' F R U R' U' F' R U R' U R U2 R' F R U R' U' F'");
        lay_out(800, 600);
    }
    void add_solve(std::uint32_t ms) {
        NewSolve solve;
        solve.time_ms = ms;
        solve.ended_at = 1 + static_cast<std::int64_t>(state.timing->solves().size());
        ASSERT_TRUE(TimingPageProbe{*state.timing}.store().add_solve(state.timing->current_session().id, solve));
        ASSERT_TRUE(state.timing->select_session(state.timing->current_index()));
    }
};

// The widest solve number: seven digits.
constexpr const char* most_number = "9999999";

TEST_F(LaidOutPages, SolveNumbersOfEveryLengthStayApartFromTheirTimesInTheNarrowestTimerList) {
    with_timing();
    for (int i = 0; i < 5; ++i) add_solve(9000);
    state.page = Page::Timer;
    struct Case {
        const char* time;
        const char* average;
        bool average_whole;
    };
    // Up to seven digits, the most a real history reaches: a session of a million solves has
    // no store behind it, but only the rows in view are built.
    for (const std::size_t count : {5u, 99'999u, 100'000u, 1'000'000u}) {
        SCOPED_TRACE(count);
        std::vector<StoredSolve>& solves = TimingPageProbe{*state.timing}.solves();
        const StoredSolve newest = solves.back();
        solves.resize(count, newest);
        for (std::size_t i = 5; i < count; ++i) solves[i].id = static_cast<std::int64_t>(i) + 1;
        lay_out(800, 600);
        const WidgetId number = must_find(std::to_string(count), *side_panel());
        const std::vector<WidgetId>& row = ui.children(*ui.parent(number));
        ASSERT_EQ(row.size(), 3u);  // number, time, ao5
        for (const Case c : {Case{"12.34+", "12.34", true}, Case{"1:02.37", "1:05.12", true},
                             Case{"59:59.99", "59:59.99", count < 100'000}, Case{"59:59.99+", "59:59.99", false}}) {
            SCOPED_TRACE(c.time);
            ui.set_text(row[1], c.time);
            ui.set_text(row[2], c.average);
            ASSERT_TRUE(ui.layout(800, 600).has_value());
            EXPECT_EQ(shown(row[0]).text, std::to_string(count));
            EXPECT_EQ(shown(row[1]).text, c.time);
            EXPECT_TRUE(apart(row[0], row[1], 8));
            // The average is cut off in the extreme, never drawn over the time.
            EXPECT_TRUE(apart(row[1], row[2], 8));
            if (c.average_whole) {
                const Rect line = rect(*ui.parent(number));
                EXPECT_LE(rect(row[2]).x + shown(row[2]).width, line.x + line.width - 8) << "the average is cut off";
            }
            // The oldest solve's number, as short as they come, leaves its time where it is.
            const float time_at = rect(row[1]).x;
            ui.set_text(row[0], "1");
            ASSERT_TRUE(ui.layout(800, 600).has_value());
            EXPECT_EQ(rect(row[1]).x, time_at) << "every row's time starts at the same place";
            ui.set_text(row[0], std::to_string(count));
        }
    }
}

// A penalty changes the card's time, never where its buttons are: the delete button stays
// under the pointer that gave the solve its +2 or its DNF.
TEST_F(LaidOutPages, ThePenaltyMovesNothingOnTheSolveCard) {
    with_timing();
    add_solve(9870);
    state.page = Page::Timer;
    TimingPageProbe{*state.timing}.shown_solve() = state.timing->solves().back().id;
    const std::pair<Penalty, const char*> penalties[] = {
        {Penalty::None, "9.87"}, {Penalty::PlusTwo, "11.87+"}, {Penalty::Dnf, "DNF"}};
    for (const auto& [width, height] : {std::pair{800.0f, 600.0f}, {1000.0f, 760.0f}, {1280.0f, 900.0f}}) {
        SCOPED_TRACE(width);
        std::optional<Rect> first;
        for (const auto& [penalty, time] : penalties) {
            SCOPED_TRACE(time);
            TimingPageProbe{*state.timing}.solves().back().penalty = penalty;
            lay_out(width, height);
            EXPECT_EQ(shown(must_find(time, region(2))).text, time);
            std::optional<WidgetId> remove;
            for (WidgetId id : ui.subtree(region(2)))
                if (style(id).tooltip == "Delete this solve") remove = id;
            ASSERT_TRUE(remove);
            const Rect place = rect(*remove);
            if (!first) first = place;
            EXPECT_EQ(place.x, first->x);
            EXPECT_EQ(place.y, first->y);
        }
    }
}

// A session's name is one line in the session chooser: a long one is cut with "..." where the
// side panel ends, never wrapped on to a second line.
TEST_F(LaidOutPages, ALongSessionNameIsCutOnOneLineInTheChooser) {
    with_timing();
    state.page = Page::Timer;
    const std::string name = "Evening practice with the new cube, one-handed and blindfolded";
    for (const std::string& shown_name : {std::string("Session 1"), name}) {
        SCOPED_TRACE(shown_name);
        if (shown_name != "Session 1") state.timing->handle(timing_action::RenameSession{shown_name}, std::nullopt);
        for (const auto& [width, height] : {std::pair{800.0f, 600.0f}, {1280.0f, 900.0f}}) {
            SCOPED_TRACE(width);
            lay_out(width, height);
            const WidgetId label = must_find(shown_name, *side_panel());
            const vorla::TextLayout* laid = ui.text_layout(label);
            ASSERT_NE(laid, nullptr);
            std::size_t rows = 0;
            vorla::text::LayoutRunIter runs = laid->buffer.layout_runs();
            while (runs.next()) ++rows;
            EXPECT_EQ(rows, 1u);
            const ShownText text = shown(label);
            if (shown_name == name) {
                EXPECT_TRUE(text.text.ends_with("...")) << text.text;
                EXPECT_TRUE(name.starts_with(text.text.substr(0, text.text.size() - 3))) << text.text;
            } else {
                EXPECT_EQ(text.text, shown_name);
            }
            // The chooser and the new-session button share one line of the panel's width.
            const Rect button = rect(*ui.parent(label));
            EXPECT_LE(rect(label).x + text.width, button.x + button.width);
            const Rect panel = rect(*side_panel());
            EXPECT_LE(button.x + button.width, panel.x + panel.width);
        }
    }
}

TEST_F(LaidOutPages, TheSolvesTableFitsAtTheUsualSizeAndScrollsBesideItsBarInTheSmallest) {
    with_timing();
    state.page = Page::Statistics;
    const std::vector<std::string> widest = {most_number, "59:59.99+", "59:59.99", "59:59.98",
                                             "9999",      "99.99",     "2026-12-24 23:59"};
    StatisticsViewProbe{state.statistics}.solves().table.set_rows({vorla::ModelRow{1, widest}});
    for (const auto& [width, height] : {std::pair(1000.0f, 760.0f), std::pair(800.0f, 600.0f)}) {
        SCOPED_TRACE(width);
        lay_out(width, height);
        const vorla::TableWidgets& table = *StatisticsViewProbe{state.statistics}.solves().built;
        ASSERT_FALSE(table.hscroll.is_none()) << "the number column stays while the others scroll";
        const vorla::ScrollExtent sideways = ui.scroll_extents(table.hscroll, vorla::axis_x).value();
        EXPECT_EQ(sideways.range() > 0, width < 1000) << "the columns fit the usual window";

        std::vector<WidgetId> cells;
        for (const std::string& text : widest) cells.push_back(must_find(text, table.body.viewport));
        for (std::size_t c = 0; c < cells.size(); ++c) {
            EXPECT_EQ(shown(cells[c]).text, widest[c]) << "cut short";
            if (c + 1 < cells.size()) {
                EXPECT_TRUE(apart(cells[c], cells[c + 1], 6));
            }
        }
        // The sideways bar lies in a strip of its own, under the last row it scrolls.
        if (width < 1000) {
            EXPECT_GE(rect(table.hscroll).y, rect(table.body.viewport).y + rect(table.body.viewport).height);
        }
    }
}

// A window made smaller while the Statistics page is open is only laid out again: the solves
// table's sideways bar then has its strip below the rows, not over the last of them, and made
// larger again the columns fit without it.
TEST_F(LaidOutPages, TheSolvesTablesSidewaysBarFollowsAResizeBelowItsRows) {
    with_timing();
    for (int i = 0; i < 40; ++i) add_solve(9990);
    StatisticsViewProbe{state.statistics}.refresh(*state.timing);
    state.page = Page::Statistics;
    lay_out(1000, 760);
    for (const auto& [width, height] :
         {std::pair(800.0f, 600.0f), std::pair(1000.0f, 760.0f), std::pair(800.0f, 600.0f)}) {
        SCOPED_TRACE(width);
        ASSERT_TRUE(ui.layout(width, height).has_value());
        const vorla::TableWidgets& table = *StatisticsViewProbe{state.statistics}.solves().built;
        const bool narrow = width < 1000;
        ASSERT_EQ(ui.scrollbar_shown(table.hscroll, vorla::axis_x), narrow) << "the columns fit the usual window";
        if (!narrow) continue;
        const Rect thumb = ui.scrollbar_thumb(table.hscroll, vorla::axis_x)->rect;
        const Rect body = rect(table.body.viewport);
        EXPECT_GE(thumb.y, body.y + body.height) << "the sideways bar lies over the last row in view";
    }
}

// The case statistics' eight columns need more room than the case view has beside the
// cases panel in the usual window, so its rows scroll sideways; scrolled to the end both
// ways, the last row ends above the sideways bar and the header stays in line with it.
TEST_F(LaidOutPages, TheCaseStatisticsEndAboveTheirSidewaysBar) {
    with_timing();
    with_trainer();
    state.page = Page::Trainer;
    TrainerPageProbe{*state.trainer}.panel() = TrainerPanel::CaseView;
    lay_out(1000, 760);
    const auto built = [&] { return *TrainerPageProbe{*state.trainer}.cases_table().built; };
    const WidgetId body = built().body.viewport;
    ASSERT_TRUE(ui.scrollbar_shown(body, vorla::axis_x)) << "the columns fit";
    ui.set_scroll_offset(body, 1e6f, 1e6f);
    lay_out(1000, 760);
    const vorla::TableWidgets table = built();
    const Rect thumb = ui.scrollbar_thumb(table.body.viewport, vorla::axis_x)->rect;
    const auto last = std::ranges::find(table.body.rows, table.body.row_count - 1, &vorla::ListRow::row);
    ASSERT_NE(last, table.body.rows.end());
    const Rect row = rect(last->widget);
    EXPECT_LE(row.y + row.height, thumb.y) << "the sideways bar lies over the last row";
    const Rect look = rect(ui.children(last->widget).back());
    EXPECT_EQ(look.x, rect(table.header_cells.back()).x) << "the header is out of line with the rows";
    const auto down = ui.scrollbar_thumb(table.body.viewport, vorla::axis_y);
    ASSERT_TRUE(down) << "the rows fit the body";
    EXPECT_LE(look.x + look.width, down->rect.x) << "\"Look\" cannot be scrolled into view";
}

// The main column scrolls past a long setup in the smallest window; its bar takes a strip
// beside the clock and the setup card rather than lying over them.
TEST_F(LaidOutPages, ALongTrainerSetupsClockAndCardStayClearOfTheColumnsBar) {
    show_long_trainer_setup();
    const WidgetId column = child(content_row(), 0);
    ASSERT_TRUE(ui.scrollbar_shown(column, vorla::axis_y));
    const Rect bar = ui.scrollbar_thumb(column, vorla::axis_y)->rect;
    ASSERT_FALSE(ui.children(region(0)).empty());
    for (const WidgetId id : ui.children(region(0))) {
        const Rect box = rect(id);
        EXPECT_LE(box.x + box.width, bar.x) << "\"" << shown(id).text << "\" lies under the bar";
    }
    const WidgetId clock = must_find("0.00", region(0));
    EXPECT_LE(rect(clock).x + shown(clock).width, bar.x) << "the clock's last digit is under the bar";
}

TEST_F(LaidOutPages, ALongTrainerSetupLeavesTheCubeRoomThatTheWheelScrollsTo) {
    show_long_trainer_setup();
    const WidgetId column = child(content_row(), 0);
    const Rect page = rect(column);
    EXPECT_GE(rect(state.cube_view).height, 140.0f) << "the cube keeps room to show the case";
    const vorla::ScrollExtent down = ui.scroll_extents(column, vorla::axis_y).value();
    ASSERT_GT(down.range(), 0.0f) << "the column does not scroll";

    ui.handle_event(vorla::InputEvent::PointerMoved{page.x + 20, page.y + 20});
    ui.handle_event(vorla::InputEvent::WheelPixels{0, 2000});
    for (int frame = 0; frame < 60; ++frame) {
        ui.set_frame_instant(t0 + std::chrono::milliseconds(50 * frame));
        ASSERT_TRUE(ui.layout(800, 600).has_value());
    }
    const Rect cube = rect(state.cube_view);
    EXPECT_LE(cube.y + cube.height, page.y + page.height) << "the wheel does not bring the cube into view";
}

}  // namespace
}  // namespace tarvolen
