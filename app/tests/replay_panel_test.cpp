/*
 * Builds the replay panel of an AnalysisView alone in a Ui without fonts, then reads the widget
 * tree back by position and compares texts, styles and sent messages. A test loads a solve into
 * the view and builds; the panel leaves the ids of its slider, time label and speed segments in
 * the view and its message bindings in AppBindings. Controls and ticks change the replay held by
 * the view, and the tests build again before they look for the change in the tree. Events are
 * turned into messages through the bindings but are not applied to the view.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/analysis_view/analysis_view.hpp"
#include "app/analysis_view/replay_panel.hpp"
#include "app/kit/step_colors.hpp"
#include "app/messages/app_bindings.hpp"
#include "app/tests/analysis_fixture.hpp"
#include "vorla-ui/tests/test_values.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace tarvolen {
namespace {

using namespace std::chrono_literals;
using namespace analysis_fixture;
using vorla::Rgba;
using vorla::WidgetId;

using vorla::testing::t0;

// Holds what one panel needs to live between builds: the tree, the bindings and the view with its
// replay. The accessors look widgets up by their place below root, so a new part in the panel
// shifts the indexes used here.
struct ReplayPanel : ::testing::Test {
    vorla::Ui ui{vorla::Fonts()};
    AppBindings bindings;
    AnalysisView view;
    WidgetId root;
    // A reference into the theme of ui, initialised from it, so ui has to stay declared above this
    // member.
    const vorla::Palette& palette = ui.theme().palette;

    void build() {
        ui.rebuild([&](vorla::Ui& u) {
            root = u.set_root(vorla::Style{});
            view.replay_panel(u, root, bindings);
        });
    }
    // The number given here is the one the header shows as "Solve 3".
    void build(const StoredSolve& solve) {
        view.load_solve(3, solve);
        build();
    }
    const vorla::Style& style(WidgetId id) const { return ui.node(id).build.given_style; }
    // With a solve these are the header, the scramble line, the bar if the solve could be split
    // into steps, and the controls. Without a solve there is one card and nothing else.
    const std::vector<WidgetId>& parts() const { return ui.children(root); }
    const std::vector<WidgetId>& header() const { return ui.children(parts()[0]); }
    // Taken from the end because the bar before it is optional, which puts the controls at index 2
    // or 3.
    WidgetId controls() const { return parts().back(); }
    // The step bar's segments, when the panel has a bar.
    const std::vector<WidgetId>& bar() const { return ui.children(parts()[2]); }
    // The texts of the chips of the header, after its two labels and the spacer.
    std::vector<std::string> chips() const {
        // The text is the last child of a chip: the cross chip has a coloured dot before it, the
        // others hold the text alone.
        std::vector<std::string> out;
        for (std::size_t i = 3; i < header().size(); ++i)
            out.emplace_back(ui.text(ui.children(header()[i]).back()));
        return out;
    }
    std::vector<AppMessage> send(const vorla::UiEvent& event) const {
        return collect_messages(bindings, ui, std::vector<vorla::UiEvent>{event});
    }
};

TEST_F(ReplayPanel, WithoutASolveOnlyTheNoteShows) {
    build();
    ASSERT_EQ(parts().size(), 1u);
    const std::vector<WidgetId>& card = ui.children(parts()[0]);
    ASSERT_EQ(card.size(), 1u);
    EXPECT_EQ(ui.text(card[0]),
              "No solve to analyze yet: time a solve on a smart cube, or pick one in Statistics with "
              "Analyze.");
    EXPECT_EQ(style(card[0]).text_color, palette.text_muted);
    // With no controls built, the view must hold no widget ids for them.
    EXPECT_EQ(view.time_label, WidgetId::none());
    EXPECT_EQ(view.slider, WidgetId::none());
}

TEST_F(ReplayPanel, HeaderNamesTheSolveAndItsResultUnderThePenalty) {
    struct Case {
        Penalty penalty;
        const char* result;
    };
    // The same 12,340 ms read as 12.34, as 14.34 with two seconds added, and as DNF, where the
    // time is not shown at all.
    for (const Case& c : {Case{Penalty::None, "12.34"}, Case{Penalty::PlusTwo, "14.34"},
                          Case{Penalty::Dnf, "DNF"}}) {
        StoredSolve solve = cfop();
        solve.time_ms = 12340;
        solve.penalty = c.penalty;
        build(solve);
        ASSERT_GE(header().size(), 3u);
        EXPECT_EQ(ui.text(header()[0]), "Solve 3");
        EXPECT_EQ(style(header()[0]).font_size, 24);
        EXPECT_EQ(style(header()[0]).font_weight, 700);
        EXPECT_EQ(style(header()[0]).text_color, palette.text_muted);
        EXPECT_EQ(ui.text(header()[1]), c.result);
        EXPECT_EQ(style(header()[1]).font_weight, 700);
        EXPECT_EQ(style(header()[1]).text_color, palette.text);
    }
}

TEST_F(ReplayPanel, ChipsNameTheCrossColourAndTheRecognisedCases) {
    // Indexed by the value of Face, as the names below are, so the two lists have to keep the same
    // order.
    const Rgba face_colors[] = {{0.95f, 0.95f, 0.95f, 1}, {0.8f, 0.1f, 0.12f, 1}, {0, 0.62f, 0.28f, 1},
                                {1, 0.84f, 0, 1},         {1, 0.45f, 0, 1},       {0, 0.32f, 0.75f, 1}};
    const char* names[] = {"cross white", "cross red", "cross green", "cross yellow", "cross orange", "cross blue"};
    for (std::uint8_t f = 0; f < 6; ++f) {
        SCOPED_TRACE(names[f]);
        // The cross colour follows the face that is held down in the solve, while the OLL and PLL
        // cases stay the same in every orientation.
        build(cfop(7, {}, Orientation::face_down(Face{f})));
        EXPECT_EQ(chips(), (std::vector<std::string>{names[f], "OLL 45", "T perm"}));
        const std::vector<WidgetId>& cross = ui.children(header()[3]);
        ASSERT_EQ(cross.size(), 2u);
        EXPECT_EQ(style(cross[0]).background, face_colors[f]);
        EXPECT_EQ(style(cross[1]).text_color, palette.text);
    }
    EXPECT_EQ(style(ui.children(header()[4])[0]).text_color, oll_step_color);
    EXPECT_EQ(ui.children(header()[4]).size(), 1u);  // no dot
    EXPECT_EQ(style(ui.children(header()[5])[0]).text_color, pll_step_color);

    build(cfop(5));  // OLL known, PLL not reached
    EXPECT_EQ(chips(), (std::vector<std::string>{"cross yellow", "OLL 45"}));
    // One less than the build above, and the OLL chip goes too, while the cross chip stays.
    build(cfop(4));
    EXPECT_EQ(chips(), (std::vector<std::string>{"cross yellow"}));
}

TEST_F(ReplayPanel, WithoutACrossThereAreNoChipsAndNoBar) {
    for (const StoredSolve& solve :
         {timed("R U", {0, 100}, "R U F D L B R' U' F' D' L' B'"), timed("", {}, "R U F D L B")}) {
        build(solve);
        // The replay itself exists, so the scramble and the controls are still built; only the
        // split into steps is missing.
        ASSERT_FALSE(view.replay->reconstruction);
        ASSERT_EQ(parts().size(), 3u);  // header, scramble, controls
        EXPECT_EQ(header().size(), 3u);
    }
    EXPECT_EQ(ui.text(parts()[1]), "Scramble  R U F D L B");
    EXPECT_EQ(style(parts()[1]).text_color, palette.text_muted);
    EXPECT_EQ(style(parts()[1]).font_weight, 400);
    // These checks see the last solve of the loop, the one without turns. The slider starts at -1,
    // just below time 0, which leaves a place before a turn made at 0; with no turns its upper end
    // is 0.
    const auto& slider = std::get<vorla::SliderContent>(ui.node(view.slider).content);
    EXPECT_EQ(slider.min, -1.0f);
    EXPECT_EQ(slider.max, 0.0f);
    EXPECT_EQ(ui.text(view.time_label), "0.00 / 0.00");
}

TEST_F(ReplayPanel, TheBarDividesTheSolveByStepDuration) {
    // Cross ends at 300; the first pair takes 900 of 10,000 ms (9 %), the second 899 (8.99 %),
    // the third none: its turns share the second pair's last time.
    Timing timing;
    // A step lasts from the last turn of the step before it to its own last turn, so the first
    // pair runs from 300 to 1200 and the fourth from 2099 to 3300. The six durations add up to the
    // full 10,000 ms.
    timing.first = {0, 900, 1799, 2099, 3000, 5000, 8700};
    timing.gap[3] = 0;
    build(cfop(7, timing));
    ASSERT_EQ(parts().size(), 4u);
    const WidgetId row = parts()[2];
    EXPECT_EQ(style(row).layout.size.height, vorla::StyleLength::px(26));
    // The minimum equals the height, so the column cannot squeeze the bar when space runs short.
    EXPECT_EQ(style(row).layout.min_size.height, vorla::StyleLength::px(26));
    // Six segments for seven steps: the third pair lasts no time and gets none.
    ASSERT_EQ(bar().size(), 6u);

    struct Expected {
        float grow;
        const char* tooltip;
        bool labelled;
    };
    // Growth factors are the durations in milliseconds, so widths share the row in proportion. A
    // label needs at least 9 % of the solve: 900 of 10,000 has one, 899 does not. The tooltip cuts
    // rather than rounds, so 899 ms read 0.89.
    const Expected expected[] = {{300, "Cross: 0.30", false},  {900, "F2L 1: 0.90", true},
                                 {899, "F2L 2: 0.89", false},  {1201, "F2L 4: 1.20", true},
                                 {2200, "OLL: 2.20", true},    {4500, "PLL: 4.50", true}};
    for (std::size_t i = 0; i < bar().size(); ++i) {
        SCOPED_TRACE(i);
        const vorla::Style& segment = style(bar()[i]);
        EXPECT_EQ(segment.layout.flex_grow, expected[i].grow);
        EXPECT_EQ(segment.tooltip, expected[i].tooltip);
        EXPECT_EQ(segment.background.a, i == 0 ? 1.0f : 0.45f);  // the first step at -1
        const std::vector<WidgetId>& inside = ui.children(bar()[i]);
        EXPECT_EQ(inside.size(), expected[i].labelled ? 1u : 0u);
        if (!inside.empty()) {
            EXPECT_EQ(style(inside[0]).text_color, step_bar_text);
            EXPECT_EQ(style(inside[0]).font_weight, 700);
        }
    }
    EXPECT_EQ(ui.text(ui.children(bar()[1])[0]), "F2L 1");
    EXPECT_EQ(style(bar()[4]).background, (Rgba{oll_step_color.r, oll_step_color.g, oll_step_color.b, 0.45f}));

    // Inside the OLL's turns only its segment is opaque.
    view.control(ReplayControl::Seek, 5100, t0);
    // Seeking moves the replay only; the segments get their new opacity from this build. 5100 lies
    // between the OLL's first turn at 5000 and its end at 5500.
    build();
    for (std::size_t i = 0; i < bar().size(); ++i)
        EXPECT_EQ(style(bar()[i]).background.a, i == 4 ? 1.0f : 0.45f) << i;
}

TEST_F(ReplayPanel, TransportButtonsSendTheirControls) {
    build(cfop());
    const std::vector<WidgetId>& row = ui.children(controls());
    ASSERT_EQ(row.size(), 10u);
    struct Expected {
        const char* tooltip;
        ReplayControl control;
    };
    const Expected buttons[] = {{"To the start (Home)", ReplayControl::ToStart},
                                {"One turn back (Left)", ReplayControl::StepBack},
                                {"Play (Space)", ReplayControl::PlayPause},
                                {"One turn on (Right)", ReplayControl::StepForward},
                                {"To the end (End)", ReplayControl::ToEnd}};
    // The buttons carry an icon and no text, so the tooltip is what tells them apart in words. The
    // click goes through the bindings, which must give exactly one message.
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(buttons[i].tooltip);
        EXPECT_EQ(style(row[i]).tooltip, buttons[i].tooltip);
        EXPECT_EQ(ui.text(row[i]), "");
        const std::vector<WidgetId>& icon = ui.children(row[i]);
        ASSERT_EQ(icon.size(), 1u);
        EXPECT_TRUE(std::holds_alternative<vorla::IconContent>(ui.node(icon[0]).content));
        EXPECT_EQ(style(icon[0]).layout.size.width, vorla::StyleLength::px(20));
        const std::vector<AppMessage> sent = send(click(row[i]));
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(std::get<app_message::Replay>(sent[0]).control, buttons[i].control);
    }
    EXPECT_EQ(style(row[2]).layout.padding.left, vorla::StyleLength::px(12));
    EXPECT_EQ(style(row[2]).layout.padding.right, vorla::StyleLength::px(12));

    ASSERT_TRUE(view.speed_segments);
    EXPECT_EQ(view.speed_segments->row, row[6]);
    EXPECT_EQ(view.slider, row[8]);
    EXPECT_EQ(view.time_label, row[9]);
    // The slider works in milliseconds and its upper end is the solve's 6300, shown as 6.30. Its
    // start at -1 reads as 0.00 in the label, not as a negative time.
    const auto& slider = std::get<vorla::SliderContent>(ui.node(view.slider).content);
    EXPECT_EQ(slider.min, -1.0f);
    EXPECT_EQ(slider.max, 6300.0f);
    EXPECT_EQ(slider.value, -1.0f);
    EXPECT_EQ(style(view.slider).layout.flex_grow, 1.0f);
    EXPECT_EQ(style(view.time_label).layout.size.width, vorla::StyleLength::px(130));
    EXPECT_EQ(ui.text(view.time_label), "0.00 / 6.30");

    // The slider's value travels unrounded in the message, fraction included.
    const std::vector<AppMessage> sent = send(vorla::UiEvent::SliderChanged{1234.5f, view.slider});
    ASSERT_EQ(sent.size(), 1u);
    const auto& seek = std::get<app_message::Replay>(sent[0]);
    EXPECT_EQ(seek.control, ReplayControl::Seek);
    EXPECT_EQ(seek.value, 1234.5f);
}

TEST_F(ReplayPanel, PlayReadsPauseWhilePlayingAndPlayAgainOnceItEnds) {
    build(cfop());
    view.control(ReplayControl::PlayPause, 0, t0);
    build();
    EXPECT_EQ(style(ui.children(controls())[2]).tooltip, "Pause (Space)");
    // Ten seconds are past the end of this 6.3 s solve, so the tick has to stop the replay by
    // itself. The time is passed in, so the test does not wait.
    view.tick(t0 + 10s);
    ASSERT_FALSE(view.replay->playing());
    build();
    EXPECT_EQ(style(ui.children(controls())[2]).tooltip, "Play (Space)");
}

}  // namespace
}  // namespace tarvolen
