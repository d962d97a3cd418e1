// The Play and Settings side panels and the About section, built by the root view.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/settings_view/settings_page.hpp"
#include "app/tests/root_view_fixture.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/access/tree_update.hpp"
#include "vorla-ui/ui/access_ids.hpp"

namespace tarvolen {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using vorla::Rgba;
using vorla::WidgetId;

// A single clockwise turn of R is enough for a cube that does not count as solved.
CubieCube scrambled() {
    CubieCube cube = CubieCube::solved();
    cube.apply_move(Move{TurnAmount::Clockwise, Face::R});
    return cube;
}

// Picks the Play page before anything is built. The fonts are empty unless a derived fixture
// passes some, which is enough for tests that read only texts, styles and messages.
struct PlayPanel : RootViewFixture {
    explicit PlayPanel(vorla::Fonts fonts = vorla::Fonts()) : RootViewFixture(std::move(fonts)) {
        state.page = Page::Play;
    }
    // Needs a build() before it, as the optional is dereferenced unchecked. The id is looked up at
    // each call and not kept across builds.
    WidgetId panel() const { return *side_panel(); }
    // The parts are found by position: 0 is the "Cube" heading, 1 the line with the source and the
    // chip, 2 the "Last turns" heading and 3 the row of turns. A part put in between shifts the
    // indexes in these tests.
    WidgetId part(std::size_t at) const { return child(panel(), at); }
};

TEST_F(PlayPanel, SolvedChipReadsTheShownCube) {
    const vorla::Palette& palette = ui.theme().palette;
    struct Case {
        std::string name;
        LinkStatus link;
        bool cube_known;
        CubieCube reported;
        CubieCube virtual_cube;
        std::string source;
        bool solved;
    };
    // In each case one of the two cubes is solved and the other is not, so a chip that reads the
    // wrong one fails. Scanning still shows the virtual cube. In the last case the cube is linked
    // but has not reported, and the scrambled state left in cube_state must not show.
    const std::vector<Case> cases = {
        {"virtual, solved", LinkStatus::idle(), true, scrambled(), CubieCube::solved(), "Virtual cube", true},
        {"virtual, scrambled", LinkStatus::scanning(), true, CubieCube::solved(), scrambled(), "Virtual cube", false},
        {"smart, reported scrambled", LinkStatus::connected("TestCube"), true, scrambled(), CubieCube::solved(),
         "Smart cube", false},
        {"smart, reported solved", LinkStatus::connected("TestCube"), true, CubieCube::solved(), scrambled(),
         "Smart cube", true},
        {"smart, not reported yet", LinkStatus::connected("TestCube"), false, scrambled(), CubieCube::solved(),
         "Smart cube", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.link_status = c.link;
        state.cube_known = c.cube_known;
        state.cube_state = c.reported;
        state.virtual_cube.cube = c.virtual_cube;
        build();
        EXPECT_EQ(ui.text(part(0)), "Cube");
        const WidgetId line = part(1);
        EXPECT_EQ(ui.text(child(line, 0)), c.source);
        // The chip is a container beside the source text, and its label is its first child, so
        // both text and colour are read from there.
        const WidgetId chip_label = child(child(line, 1), 0);
        EXPECT_EQ(ui.text(chip_label), c.solved ? "Solved" : "Scrambled");
        EXPECT_EQ(style(chip_label).text_color, c.solved ? palette.success : palette.warning);
    }
}

TEST_F(PlayPanel, LastTurnsOldestFirstWithTheNewestMarked) {
    const vorla::Palette& palette = ui.theme().palette;
    build();
    EXPECT_EQ(ui.text(part(2)), "Last turns");
    // The placeholder sits in the row itself, so one child can mean no turns at all; the text
    // tells the two apart.
    ASSERT_EQ(ui.children(part(3)).size(), 1u);
    EXPECT_EQ(ui.text(child(part(3), 0)), "None yet");
    EXPECT_EQ(style(child(part(3), 0)).text_color, palette.text_muted);

    // Added from oldest to newest, with one of each amount: a clockwise turn has no suffix, a half
    // turn gets 2 and a counterclockwise one an apostrophe.
    state.recent_turns.add({Face::R, TurnAmount::Clockwise});
    state.recent_turns.add({Face::U, TurnAmount::Half});
    state.recent_turns.add({Face::F, TurnAmount::CounterClockwise});
    build();
    const std::vector<WidgetId>& turns = ui.children(part(3));
    ASSERT_EQ(turns.size(), 3u);
    const std::vector<std::string> expected = {"R", "U2", "F'"};
    for (std::size_t i = 0; i < turns.size(); ++i) {
        // The newest turn is the last child: of three, index 2, which is F'. It alone gets the
        // accent colour and the bold weight.
        const bool newest = i + 1 == turns.size();
        EXPECT_EQ(ui.text(turns[i]), expected[i]);
        EXPECT_EQ(style(turns[i]).font_size, 18.0f);
        EXPECT_EQ(style(turns[i]).text_color, newest ? palette.accent : palette.text_muted);
        EXPECT_EQ(style(turns[i]).font_weight, newest ? 700 : 400);
    }
    // Only the style is checked here, since texts without fonts take no room; PlayPanelLaidOut
    // measures the wrapping itself.
    EXPECT_EQ(style(part(3)).layout.flex_wrap, vorla::StyleLayout::Wrap::wrap);
}

TEST_F(PlayPanel, ButtonsAndKeyHelpFollowTheLink) {
    struct Case {
        LinkStatus link;
        bool mark_disabled;
        std::vector<std::string> keys;
    };
    // A flat list of pairs, a key and then what it does, in the order the panel shows them. With a
    // smart cube connected the two pairs about turning faces by key go, and the others stay.
    const std::vector<std::string> all_keys = {"u r f d l b", "turn a face", "Shift", "counterclockwise",
                                               "Drag",        "look around", "Ctrl+F", "focus mode"};
    const std::vector<std::string> smart_keys = {"Drag", "look around", "Ctrl+F", "focus mode"};
    // The button is off only while a link is being made. A failed link enables it again, as if
    // idle, and brings no change to the keys.
    const std::vector<Case> cases = {
        {LinkStatus::idle(), false, all_keys},
        {LinkStatus::scanning(), true, all_keys},
        {LinkStatus::connecting("TestCube"), true, all_keys},
        {LinkStatus::connected("TestCube"), false, smart_keys},
        {LinkStatus::failed("x"), false, all_keys},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.link.tag));
        state.link_status = c.link;
        build();
        const WidgetId mark = must_find("Mark solved", panel());
        const WidgetId reset = must_find("Reset view", panel());
        EXPECT_EQ(style(mark).disabled, c.mark_disabled);
        EXPECT_FALSE(style(reset).disabled);
        EXPECT_TRUE(style(mark).flat);
        // Checked in the disabled cases too, so it shows which message the button is bound to, not
        // that a press gets through. With no message at(0) throws, which also fails the test.
        EXPECT_TRUE(std::holds_alternative<app_message::ResetCubeState>(clicked(mark).at(0)));
        EXPECT_TRUE(std::holds_alternative<app_message::ResetView>(clicked(reset).at(0)));

        const std::vector<std::string> texts = shown_texts(panel());
        // Takes everything from "Keys" to the end of the panel, so the key help has to stay the
        // last section: a text added below it would end up in this comparison.
        const auto keys = std::find(texts.begin(), texts.end(), "Keys");
        ASSERT_NE(keys, texts.end());
        EXPECT_EQ(std::vector<std::string>(keys + 1, texts.end()), c.keys);
    }
}

// With real fonts, so that texts take room.
struct PlayPanelLaidOut : PlayPanel {
    PlayPanelLaidOut() : PlayPanel(vorla::Fonts::with_builtin_fonts()) {}
};

TEST_F(PlayPanelLaidOut, TwentyFourTurnsWrapWithinThePanel) {
    // Fills the list up to its limit, running through the six faces and three amounts so that
    // labels with and without a suffix are mixed.
    for (std::size_t i = 0; i < RecentTurns::limit; ++i)
        state.recent_turns.add({Face{static_cast<std::uint8_t>(i % 6)}, TurnAmount{static_cast<std::uint8_t>(i % 3)}});
    build();
    // The rectangles read below come from this layout, so it has to follow the build and succeed
    // first.
    ASSERT_TRUE(ui.layout(1000, 760));
    const vorla::Rect row = ui.rect(part(3)).value();
    const vorla::Rect side = ui.rect(panel()).value();
    std::set<float> lines;
    for (WidgetId turn : ui.children(part(3))) {
        const vorla::Rect at = ui.rect(turn).value();
        // Turns on one line share their top edge, so the number of different y values is the
        // number of lines.
        lines.insert(at.y);
        // Each turn is checked as well as the row, because children can stick out of a row that
        // itself fits.
        EXPECT_LE(at.x + at.width, side.x + side.width);
    }
    EXPECT_GT(lines.size(), 1u);
    EXPECT_LE(row.width, side.width);
}

struct SettingsPanel : RootViewFixture {
    SettingsPanel() { state.page = Page::Settings; }
    // The panel's first child is the scrolling column that holds the settings. It needs a build()
    // before it, as the optional is dereferenced unchecked.
    WidgetId scroll() const { return child(*side_panel(), 0); }
};

TEST_F(SettingsPanel, ShapeSlidersInFourGroups) {
    struct Slider {
        std::string group;
        std::string label;
        float min;
        float max;
    };
    // The position in this table is also the index of the shape: entry 7, the side of the edge
    // pieces, is read with shape(7) and changed with SetShape{7, ...}. Moving a line here without
    // moving the shape breaks the match. The two sides run from -1 through straight at 0 to 1, and
    // the size starts at 0.5.
    const std::vector<Slider> sliders = {
        {"All pieces", "Roundness of the edges", 0, 1},
        {"All pieces", "Space between the panels", 0, 1},
        {"Corner pieces", "Corner at the cube's corner", 0, 1},
        {"Corner pieces", "Corners along the cube's edges", 0, 1},
        {"Corner pieces", "Corner toward the center", 0, 1},
        {"Edge pieces", "Corners at the cube's edge", 0, 1},
        {"Edge pieces", "Corners toward the center", 0, 1},
        {"Edge pieces", "Side toward the center: in, straight, out", -1, 1},
        {"Center pieces", "Size", 0.5f, 1},
        {"Center pieces", "Corners", 0, 1},
        {"Center pieces", "Sides: in, straight, out", -1, 1},
    };
    // A negative value away from the default, so that slider 7 has to show the look's own number
    // and not a fixed one.
    state.look.edge_curve = -0.5f;
    build();
    EXPECT_TRUE(style(scroll()).scroll_y);
    std::vector<WidgetId> found;
    std::vector<std::string> groups;
    // The walk gives the sliders in tree order, and they are paired with the table by that order
    // alone. The headings are known by their ending "pieces", which none of the slider labels has.
    for (WidgetId id : ui.subtree(scroll())) {
        if (std::holds_alternative<vorla::SliderContent>(ui.node(id).content)) found.push_back(id);
        const std::string_view text = ui.text(id);
        if (text.ends_with("pieces")) groups.emplace_back(text);
    }
    EXPECT_EQ(groups, (std::vector<std::string>{"All pieces", "Corner pieces", "Edge pieces", "Center pieces"}));
    // Has to stop the test when it fails, as the loop below indexes found by the table's size.
    ASSERT_EQ(found.size(), sliders.size());
    const vorla::TreeUpdate tree = ui.access_tree();
    // Searches the accessibility tree for the widget's record. A missing record and a missing
    // label both give "", which matches none of the expected names and so fails the comparison.
    const auto read_name = [&](WidgetId id) -> std::string {
        for (const vorla::AccessRecord& record : tree.nodes)
            if (record.id == vorla::access_widget_id(id)) {
                const std::string* label = record.node.text(vorla::AccessProp::label);
                return label ? *label : "";
            }
        return "";
    };
    for (std::size_t which = 0; which < sliders.size(); ++which) {
        const Slider& s = sliders[which];
        SCOPED_TRACE(s.label);
        const auto& content = std::get<vorla::SliderContent>(ui.node(found[which]).content);
        EXPECT_EQ(content.min, s.min);
        EXPECT_EQ(content.max, s.max);
        EXPECT_EQ(content.value, state.look.shape(which));
        EXPECT_EQ(style(found[which]).tooltip, s.group + ": " + s.label);
        EXPECT_EQ(read_name(found[which]), s.group + ": " + s.label) << "a reader hears the group too";
        // The visible label, the first child beside the slider, goes without the group, since the
        // heading above it says that. Tooltip and spoken name stand alone and need it: "Corner
        // toward the center" and "Corners toward the center" are hard to tell apart.
        EXPECT_EQ(ui.text(child(*ui.parent(found[which]), 0)), s.label);
        // The value is passed on as it comes: 0.25 is sent for "Size" too, although that slider
        // starts at 0.5, so the view does no clamping of its own.
        const std::vector<AppMessage> sent = messages(vorla::UiEvent::SliderChanged{0.25f, found[which]});
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(std::get<app_message::Look>(sent[0]).change,
                  CubeLookChange(cube_look_change::SetShape{static_cast<std::uint8_t>(which), 0.25f}));
    }
}

TEST_F(SettingsPanel, LogoSwitchAndResetButtons) {
    struct Case {
        std::string text;
        CubeLookChange change;
    };
    // Off, against the default of on, so that an unchecked switch proves that the look was read
    // and the toggle to true is a real change.
    state.look.logo = false;
    build();
    const WidgetId logo = must_find("tarvolen logo on the white center", scroll());
    EXPECT_TRUE(style(logo).is_switch);
    EXPECT_FALSE(std::get<vorla::CheckboxContent>(ui.node(logo).content).checked);
    const std::vector<AppMessage> toggled = messages(vorla::UiEvent::Toggled{true, logo});
    ASSERT_EQ(toggled.size(), 1u);
    EXPECT_EQ(std::get<app_message::Look>(toggled[0]).change, CubeLookChange(cube_look_change::SetLogo{true}));
    for (const Case& c : {Case{"Reset shape", cube_look_change::ResetShape{}},
                          Case{"Reset colors", cube_look_change::ResetColors{}}}) {
        const WidgetId button = must_find(c.text, scroll());
        EXPECT_TRUE(style(button).flat);
        const std::vector<AppMessage> sent = clicked(button);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(std::get<app_message::Look>(sent[0]).change, c.change);
    }
}

TEST_F(SettingsPanel, ColorRowsEndWithTheLogoOnlyWhileItIsOn) {
    const std::vector<std::string> faces = {"Up", "Right", "Front", "Down", "Left", "Back", "Between the panels"};
    // The same state goes from off to on and back, so the logo's row has to appear and then be
    // gone again, not linger from the build before.
    for (bool logo : {false, true, false}) {
        SCOPED_TRACE(logo);
        state.look.logo = logo;
        // A colour unlike the default, so the value compared below must come from the look at this
        // build.
        state.look.colors[ColorTarget::Gap.slot] = Rgba{0.1f, 0.2f, 0.3f, 1};
        build();
        std::vector<std::string> labels;
        std::vector<std::uint8_t> slots;
        for (const vorla::Property<ColorTarget>& p : state.settings_grid.properties) {
            labels.push_back(p.label);
            slots.push_back(p.key.slot);
            EXPECT_EQ(p.value.get<vorla::PropertyValue::Color>()->value, state.look.color(p.key));
        }
        std::vector<std::string> expected = faces;
        // The slots run in the order of the rows: 0 to 5 are the faces, 6 the gap and 7 the logo.
        // The logo comes last, so leaving it out shifts no other slot.
        std::vector<std::uint8_t> expected_slots = {0, 1, 2, 3, 4, 5, 6};
        if (logo) {
            expected.push_back("Logo");
            expected_slots.push_back(7);
        }
        EXPECT_EQ(labels, expected);
        EXPECT_EQ(slots, expected_slots);
        ASSERT_TRUE(state.settings_grid.last_build);
        // A recorded build is not enough: its root must also be in the current tree, or the grid
        // was built but is not on show.
        EXPECT_TRUE(ui.contains(state.settings_grid.last_build->root));
        EXPECT_TRUE(find("Colors", scroll()));
    }
}

// Without the database nothing is written, so the panel says so before any change: its
// first line, in the warning colour; with the database there is no such line.
TEST_F(SettingsPanel, WithoutTheDatabaseTheFirstLineSaysChangesAreNotKept) {
    // The file would lie beside the fixture's database. The store is set up with a path it could
    // write to, so that only the missing database can keep the file from appearing.
    const fs::path file = fs::path(db.path()).parent_path() / "settings.json";
    state.settings.emplace(file, Settings{});
    build();
    const std::vector<std::string> texts = shown_texts(scroll());
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), settings_not_kept_text);
    EXPECT_EQ(style(must_find(settings_not_kept_text, scroll())).text_color, ui.theme().palette.warning);
    // A real change comes before the save; without one there would be nothing to write, and the
    // missing file would prove nothing.
    state.handle_message(ui, app_message::Look{cube_look_change::SetShape{0, 0.9f}});
    state.save_settings();
    EXPECT_FALSE(fs::exists(file));

    // The same panel is built again once the trainer is there, which shows that the line depends
    // on the state at each build.
    with_trainer();
    build();
    EXPECT_FALSE(find(settings_not_kept_text, scroll()));
}

TEST_F(SettingsPanel, AboutSectionFollowsTheUpdateState) {
    struct Case {
        UpdateState update;
        std::string status;
        bool disabled;
        bool looks = true;  // the build names an update server
    };
    // The first two cases share the Idle state and differ only in whether there is an updater:
    // without one the button is off and the status says why. With one it is off only during work,
    // while checking or installing, and after a failure it can be pressed again.
    const std::vector<Case> cases = {
        {update_state::Idle{}, "This build does not look for updates.", true, false},
        {update_state::Idle{}, "", false},
        {update_state::Checking{}, "Looking for a new version ...", true},
        {update_state::UpToDate{}, "This is the newest version.", false},
        {update_state::Ready{Release{"0.2.0", "", "", 0}}, "Version 0.2.0 is ready.", false},
        {update_state::Installing{"0.2.0"}, "Updating to 0.2.0 ...", true},
        {update_state::Failed{"the server did not answer"},
         "Could not look for a new version: the server did not answer", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        state.update_state = c.update;
        // Clears what the case before left behind; otherwise the updater would depend on the order
        // of the cases.
        state.updater.reset();
        if (c.looks) state.updater.emplace(UpdateEndpoint{}, std::filesystem::path(db.path()).parent_path() / "update",
                                              ContextHandle{});
        build();
        // The parts are counted from the end because About is the last section, and what stands
        // above it can vary, such as the line about the missing database. The size check comes
        // first, since n - 5 on an unsigned number would wrap around for a shorter list.
        const std::vector<WidgetId>& parts = ui.children(scroll());
        const std::size_t n = parts.size();
        ASSERT_GE(n, 5u);
        EXPECT_EQ(ui.text(parts[n - 5]), "About");
        EXPECT_EQ(ui.text(parts[n - 4]), "tarvolen 0.1.0");
        EXPECT_FALSE(ui.text(parts[n - 3]).empty());  // the credits line
        // The status has its own widget in each state, even with nothing to say, so the offsets of
        // the lines around it hold in all cases.
        EXPECT_EQ(ui.text(parts[n - 2]), c.status);
        const WidgetId button = parts[n - 1];
        EXPECT_EQ(ui.text(button), "Check for updates");
        EXPECT_EQ(style(button).disabled, c.disabled);
        // The tooltip repeats the status only when there is no updater, to explain a button that
        // stays off. While checking or installing the button is off as well, but without a
        // tooltip.
        EXPECT_EQ(style(button).tooltip, c.looks ? std::nullopt : std::optional<std::string>(c.status));
        EXPECT_TRUE(std::holds_alternative<app_message::CheckForUpdates>(clicked(button).at(0)));
    }
}

}  // namespace
}  // namespace tarvolen
