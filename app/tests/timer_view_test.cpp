/*
 * Puts the Timer page into one phase after another, rebuilds its view and checks the widgets under
 * the root: an optional failure line, the scramble card, an optional note, the clock and the
 * prompt. Phases are mostly written through the probe instead of being reached by playing a solve,
 * and each takes effect at the next build. For a smart timer the move row follows the guide while
 * the cube is being scrambled; in the other phases tested it shows the page's scramble in one
 * colour.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/messages/app_bindings.hpp"
#include "app/tests/move_label.hpp"
#include "app/tests/timing_fixture.hpp"
#include "app/tests/timing_page_probe.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace tarvolen {
namespace {

using namespace testing;
using vorla::Rgba;
using vorla::WidgetId;

constexpr std::string_view twenty = "R U F L D B R2 U2 F2 L2 D' B' R' U' F' L' D2 B2 R U";

struct TimerViewFixture : TimingFixture {
    vorla::Ui ui{vorla::Fonts()};
    AppBindings bindings;
    WidgetId root;
    // Refers into ui, which therefore has to be declared before it.
    const vorla::Palette& palette = ui.theme().palette;

    // The same bindings object goes into each build, so a test can send an event through it
    // afterwards, also after a second build.
    void build(TimingPage& page) {
        ui.rebuild([&](vorla::Ui& u) {
            root = u.set_root(vorla::Style{});
            page.timer_view(u, root, bindings);
        });
    }
    const vorla::Style& style(WidgetId id) const { return ui.node(id).build.given_style; }
    // Looks for the panel by its content, because its index moves from 0 to 1 when a failure line
    // stands above it.
    WidgetId card() const {
        for (WidgetId id : ui.children(root))
            if (std::holds_alternative<vorla::PanelContent>(ui.node(id).content)) return id;
        return WidgetId::none();
    }
    // Reads the card's first child, which holds one label per move. The colour is dereferenced, so
    // a label built without an explicit colour cannot be read here.
    std::vector<MoveLabel> row() const {
        std::vector<MoveLabel> out;
        for (WidgetId id : ui.children(ui.children(card())[0]))
            out.push_back({std::string(ui.text(id)), *style(id).text_color, style(id).font_weight});
        return out;
    }
    // The row of the given moves in one colour and weight.
    static std::vector<MoveLabel> all(std::string_view text, Rgba color, std::uint16_t weight) {
        std::vector<MoveLabel> out;
        const Moves list = moves(text);
        for (const Move& move : list) out.push_back({move.format(), color, weight});
        return out;
    }
};

// A smart timer guiding a solved cube to `scramble`, after `turns`.
SmartTimer smart_after(std::string_view scramble, std::string_view turns, bool inspection = false) {
    // The timer starts on a solved cube, so its guide begins as the scramble itself. A creation
    // that fails throws here at value().
    SmartTimer timer = SmartTimer::create(moves(scramble), CubieCube::solved(), inspection).value();
    CubieCube cube = CubieCube::solved();
    for (const Move& turn : moves(turns)) {
        // The cube is turned before the timer is told, because on_turn takes the state after the
        // turn.
        cube.apply_move(turn);
        timer.on_turn(turn, std::nullopt, Instant{} + 1s, cube);
    }
    return timer;
}

TEST_F(TimerViewFixture, KeyboardWithoutSolvesShowsZeroAndAsksToHoldSpace) {
    TimingPage page = open();
    build(page);
    const std::vector<WidgetId>& parts = ui.children(root);
    ASSERT_EQ(parts.size(), 3u);  // card, clock, prompt
    EXPECT_EQ(parts[0], card());
    // Stops the test before the optional is dereferenced.
    ASSERT_TRUE(page.clock_label());
    EXPECT_EQ(*page.clock_label(), parts[1]);
    EXPECT_EQ(ui.text(parts[1]), "0.00");
    EXPECT_EQ(style(parts[1]).text_color, palette.text);
    EXPECT_EQ(style(parts[1]).font_size, 128);
    EXPECT_EQ(style(parts[1]).font_family, 1);
    EXPECT_EQ(style(parts[1]).font_weight, 700);
    EXPECT_EQ(ui.text(parts[2]), "Hold Space until the time turns green, release to start.");
    EXPECT_EQ(style(parts[2]).text_color, palette.text_muted);
    EXPECT_EQ(style(parts[2]).text_style, 1);
    EXPECT_EQ(row(), all(format_moves(page.scramble()), palette.text, 400));
}

// Both optional lines appear at once, which fixes their places: failure above the card, note
// between card and clock.
TEST_F(TimerViewFixture, FailureAndNoteStandAroundTheCardInOrder) {
    TimingPage page = open();
    TimingPageProbe{page}.status() = "database: disk full";
    TimingPageProbe{page}.scramble() = moves("U F");
    CubieCube turned = CubieCube::solved();
    turned.apply_move(moves("R")[0]);
    // The cube starts one R away from solved, so the way to the scramble is no longer U F itself
    // and the note has to explain the different moves. smart_after cannot make this case, as it
    // starts from a solved cube.
    TimingPageProbe{page}.phase() = SmartTimer::create(page.scramble(), turned, false).value();
    build(page);
    const std::vector<WidgetId>& parts = ui.children(root);
    ASSERT_EQ(parts.size(), 5u);
    EXPECT_EQ(ui.text(parts[0]), "database: disk full");
    EXPECT_EQ(style(parts[0]).text_color, palette.danger);
    EXPECT_EQ(parts[1], card());
    EXPECT_EQ(ui.text(parts[2]), "The cube was not solved: these moves lead to the scramble U F");
    EXPECT_EQ(style(parts[2]).text_color, palette.text_muted);
    EXPECT_EQ(style(parts[2]).text_style, 1);
    EXPECT_EQ(*page.clock_label(), parts[3]);
    EXPECT_EQ(ui.text(parts[4]), "Turn the cube to the scramble.");
    // Two variants are nested: the page's phase holds the smart timer, whose own phase holds the
    // guide. The row is compared with that guide's path rather than with moves written out here.
    const auto& guide = std::get<SmartTimer::Scrambling>(std::get<SmartTimer>(page.phase()).phase()).guide;
    ASSERT_FALSE(guide.path.empty());
    EXPECT_EQ(row()[0].text, guide.path[0].format());
    EXPECT_EQ(row().size(), guide.path.size());

    // From a solved cube the path is the scramble: no note, and a cleared failure goes.
    TimingPageProbe{page}.status().reset();
    TimingPageProbe{page}.phase() = smart_after("U F", "");
    build(page);
    // Card, clock and prompt remain; the failure and the note leave no empty widget behind.
    EXPECT_EQ(ui.children(root).size(), 3u);
}

// Walks one guide through a correct start, a wrong turn and its undoing, then checks half turns
// that are partly done.
TEST_F(TimerViewFixture, GuideRowShowsDoneNextAndPendingThenCorrections) {
    TimingPage page = open();
    TimingPageProbe{page}.scramble() = moves(twenty);
    TimingPageProbe{page}.phase() = smart_after(twenty, "R U");
    build(page);
    std::vector<MoveLabel> expected = all("R U", palette.text_muted, 400);
    expected.push_back({"F", palette.accent, 700});
    for (const MoveLabel& s : all("L D B R2 U2 F2 L2 D' B' R' U' F' L' D2 B2 R U", palette.text, 400))
        expected.push_back(s);
    EXPECT_EQ(row(), expected);

    // A reference into the page, so the turns below change the phase that the next build draws.
    SmartTimer& timer = std::get<SmartTimer>(TimingPageProbe{page}.phase());
    // The test keeps its own copy of the cube's state: R U as already turned, then the wrong D on
    // top.
    CubieCube cube = CubieCube::from_moves(moves("R U"));
    cube.apply_move(moves("D")[0]);
    timer.on_turn(moves("D")[0], std::nullopt, Instant{} + 2s, cube);
    build(page);
    std::vector<MoveLabel> undo{{"Undo:", palette.warning, 400}};
    // The way back is D' followed by the moves still open. Dropping the first four characters, "R
    // U ", leaves the text from F on, so the finished moves vanish from the row while it shows a
    // correction.
    for (const MoveLabel& s : all(std::string("D' ") + std::string(twenty.substr(4)), palette.warning, 700))
        undo.push_back(s);
    EXPECT_EQ(row(), undo);

    cube.apply_move(moves("D'")[0]);
    timer.on_turn(moves("D'")[0], std::nullopt, Instant{} + 3s, cube);
    build(page);
    // Once D' is turned the row is exactly as before, with F next again.
    EXPECT_EQ(row(), expected);

    // A half turn partly done is next with what is left of it.
    TimingPageProbe{page}.scramble() = moves("R2 U");
    TimingPageProbe{page}.phase() = smart_after("R2 U", "R");
    build(page);
    // One R of the R2 is done, which leaves R.
    EXPECT_EQ(row(), (std::vector<MoveLabel>{{"R", palette.accent, 700}, {"U", palette.text, 400}}));
    TimingPageProbe{page}.phase() = smart_after("U R2", "U R'");
    build(page);
    // The half turn was begun the other way round, so what is left is R', not R: the guide keeps
    // the direction already taken.
    EXPECT_EQ(row(), (std::vector<MoveLabel>{{"U", palette.text_muted, 400}, {"R'", palette.accent, 700}}));
}

// The scramble text stays the same in these cases and the colour alone tells the phases apart. It
// is muted once the cube has reached the scramble, from there through solving to finished, and
// plain while waiting for a cube or timing by keyboard.
TEST_F(TimerViewFixture, RowColourFollowsThePhase) {
    TimingPage page = open();
    TimingPageProbe{page}.scramble() = moves("R U");
    struct Case {
        const char* what;
        TimerPhase phase;
        Rgba color;
    };
    const Case cases[] = {
        {"inspecting", smart_after("R U", "R U"), palette.text_muted},
        {"solving", smart_after("R U", "R U R"), palette.text_muted},
        {"finished", smart_after("R U", "R U U' R'"), palette.text_muted},
        {"waiting", WaitingForCube{}, palette.text},
        {"keyboard", KeyTimer(moves("R U"), false), palette.text},
    };
    for (const Case& c : cases) {
        TimingPageProbe{page}.phase() = c.phase;
        build(page);
        EXPECT_EQ(row(), all("R U", c.color, 400)) << c.what;
    }
}

TEST_F(TimerViewFixture, NewScrambleButtonIsAnIconSendingNextScramble) {
    TimingPage page = open();
    build(page);
    // The card's second child, after the row of moves.
    const WidgetId button = ui.children(card())[1];
    EXPECT_TRUE(style(button).icon_only);
    // With no text on the button, the tooltip is what names it.
    EXPECT_EQ(style(button).tooltip, "New scramble");
    EXPECT_EQ(ui.text(button), "");
    const WidgetId icon = ui.children(button)[0];
    EXPECT_TRUE(std::holds_alternative<vorla::IconContent>(ui.node(icon).content));
    EXPECT_EQ(style(icon).layout.min_size.width, vorla::StyleLength::px(20));

    // A click event made by hand, so neither layout nor pointer movement is needed to test the
    // binding.
    const std::vector<vorla::UiEvent> events{vorla::UiEvent::Click{0, 1, button, {}}};
    const std::vector<AppMessage> messages = collect_messages(bindings, ui, events);
    ASSERT_EQ(messages.size(), 1u);
    const auto& timing = std::get<app_message::Timing>(messages[0]);
    EXPECT_TRUE(std::holds_alternative<timing_action::NextScramble>(timing.action));

    // The rebuild keeps the button and its binding.
    build(page);
    EXPECT_EQ(ui.children(card())[1], button);
    // The event from before the rebuild still gives exactly one message: the binding was neither
    // lost nor added a second time.
    EXPECT_EQ(collect_messages(bindings, ui, events).size(), 1u);
}

TEST_F(TimerViewFixture, PromptForEveryTimerState) {
    TimingPage page = open();
    // Replays a list of key changes on a new timer; a pair is whether the key goes down and when.
    const auto keyboard = [](bool inspection, std::initializer_list<std::pair<bool, Duration>> keys) {
        KeyTimer timer(moves("R U"), inspection);
        for (const auto& [down, at] : keys)
            down ? (void)timer.press(Instant{} + at) : timer.release(Instant{} + at);
        return timer;
    };
    struct Case {
        TimerPhase phase;
        bool session_inspection;
        std::string_view prompt;
    };
    // The session switch is set against the timer's own in several cases, to show which one is
    // read: a scrambled smart timer follows its own, an idle keyboard timer the session's. With
    // inspection the first press starts it and the release does not end it; without it, press,
    // release and press go through holding, running and stopped.
    const Case cases[] = {
        {WaitingForCube{}, false, "Waiting for the cube to report its state."},
        {smart_after("R U", ""), false, "Turn the cube to the scramble."},
        {smart_after("R U", "R U", false), true, "Scrambled: the first turn starts the timer."},
        {smart_after("R U", "R U", true), false, "Scrambled: inspect, the first turn starts the timer."},
        {smart_after("R U", "R U R"), false, "Solving. Esc cancels."},
        {smart_after("R U", "R U U' R'"), false, ""},
        // Idle reads the session's switch, not the timer's.
        {keyboard(true, {}), false, "Hold Space until the time turns green, release to start."},
        {keyboard(false, {}), true, "Press Space to start inspection, then hold Space and release to start."},
        {keyboard(true, {{true, 1s}}), true, "Inspecting: hold Space and release to start. Esc cancels."},
        {keyboard(true, {{true, 1s}, {false, 2s}}), true, "Inspecting: hold Space and release to start. Esc cancels."},
        {keyboard(false, {{true, 1s}}), false, "Release when green."},
        {keyboard(false, {{true, 1s}, {false, 2s}}), false, "Any key stops."},
        {keyboard(false, {{true, 1s}, {false, 2s}, {true, 3s}}), false, ""},
    };
    for (const Case& c : cases) {
        TimingPageProbe{page}.phase() = c.phase;
        // Has to be set before the prompt is asked for, and in the current session, as that is the
        // one the idle prompt reads.
        TimingPageProbe{page}.sessions()[page.current_index()].inspection = c.session_inspection;
        EXPECT_EQ(TimingPageProbe{page}.prompt(), c.prompt);
        build(page);
        // An empty prompt must still leave a last child without text; if the label were left out,
        // the clock would be last and its text would fail the comparison.
        EXPECT_EQ(ui.text(ui.children(root).back()), c.prompt);
    }
}

}  // namespace
}  // namespace tarvolen
