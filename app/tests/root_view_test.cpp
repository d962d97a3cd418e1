/*
 * Builds the whole window from an AppState in a headless Ui and checks what each page shows, hides
 * and sends. A test sets fields of the state, calls build() and then walks the tree by position or
 * by text; a later change of the state is looked for only after another build. Clicks are turned
 * into messages through the state's bindings but are not applied, so a click here does not change
 * the page or the link. Pages that need the database are opened with with_timing() and
 * with_trainer(), and probes set the internals of the timing and trainer pages directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/cube_view/confetti.hpp"
#include "app/cube_view/cube_view.hpp"
#include "app/main/frame_icons.hpp"
#include "app/tests/analysis_fixture.hpp"
#include "app/tests/root_view_fixture.hpp"
#include "app/tests/timing_page_probe.hpp"
#include "app/tests/trainer_page_probe.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/access/tree_update.hpp"
#include "vorla-ui/ui/custom.hpp"
#include "vorla-ui/ui/input_event.hpp"

namespace tarvolen {
namespace {

using namespace testing;
using vorla::Rgba;
using vorla::WidgetId;

// In the order of the values of Page: the rail test casts an index in this list to a Page, for the
// icon, the tint and the message alike.
const std::vector<std::string> tab_labels = {"Play", "Timer", "Trainer", "Statistics", "Analysis", "Settings"};

// Fills in the version alone, the one part of a release that the header's text is checked for.
Release release(std::string version) {
    Release out;
    out.version = std::move(version);
    return out;
}

TEST_F(RootViewFixture, RailListsThePagesAndTintsTheCurrentOne) {
    state.page = Page::Trainer;
    build();
    const std::vector<WidgetId>& parts = ui.children(rail());
    ASSERT_EQ(parts.size(), 2u + tab_labels.size());  // logo block, spacer, tabs
    EXPECT_EQ(ui.text(child(parts[0], 1)), "tarvolen");
    const vorla::Palette& palette = ui.theme().palette;
    for (std::size_t i = 0; i < tab_labels.size(); ++i) {
        SCOPED_TRACE(tab_labels[i]);
        // The tabs come after the logo block and the spacer, so tab i is child 2 + i of the rail.
        const WidgetId tab = parts[2 + i];
        const bool current = static_cast<Page>(i) == Page::Trainer;
        EXPECT_EQ(ui.text(child(tab, 1)), tab_labels[i]);
        EXPECT_EQ(icon(child(tab, 0)), page_icon(static_cast<Page>(i)));
        const Rgba color = current ? palette.accent : palette.text_muted;
        EXPECT_EQ(style(child(tab, 0)).text_color, color);
        EXPECT_EQ(style(child(tab, 1)).text_color, color);
        // A tab that is not current has the default, fully transparent colour, so the rail shows
        // through.
        EXPECT_EQ(style(tab).background, current ? palette.selected : Rgba{});
        // The message is collected and not carried out, so the Trainer stays the current page for
        // the rest of the loop.
        const std::vector<AppMessage> sent = clicked(tab);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(std::get<app_message::OpenPage>(sent[0]).page, static_cast<Page>(i));
    }
}

TEST_F(RootViewFixture, SubtitleFollowsThePageAndItsState) {
    struct Case {
        std::string name;
        Page page;
        // Prepares the fixture for one case; it runs after the loop has cleared what the case
        // before it left.
        std::function<void(RootViewFixture&)> setup;
        std::string title;
        std::string subtitle;
    };
    const auto nothing = [](RootViewFixture&) {};
    // The counts cover both forms of the noun, "0 solves" and "1 solve". The bytes C2 B7 in the
    // texts are the middle dot in UTF-8.
    const std::vector<Case> cases = {
        {"play", Page::Play, nothing, "Free play", "No smart cube: the keyboard turns a virtual one."},
        {"play connected", Page::Play,
         [](RootViewFixture& f) { f.state.link_status = LinkStatus::connected("TestCube"); }, "Free play",
         "The view follows the cube. Reset view takes the way it lies now as home."},
        {"timer, no solve", Page::Timer, [](RootViewFixture& f) { f.with_timing(); }, "Timer",
         "Session 1  \xC2\xB7  0 solves"},
        {"statistics, one solve", Page::Statistics,
         [](RootViewFixture& f) {
             f.with_timing();
             // The subtitle counts the page's list in memory, so resizing the list is enough and
             // no solve has to be timed or stored.
             TimingPageProbe{*f.state.timing}.solves().resize(1);
         },
         "Statistics", "Session 1  \xC2\xB7  1 solve"},
        {"trainer", Page::Trainer,
         [](RootViewFixture& f) {
             f.with_trainer();
             TrainerPageProbe{*f.state.trainer}.set() = CaseKind::Oll;
             TrainerPageProbe{*f.state.trainer}.drills().resize(3);
         },
         "Trainer", "OLL  \xC2\xB7  3 attempts"},
        {"trainer recognising", Page::Trainer,
         [](RootViewFixture& f) {
             // While recognising, the subtitle counts the named cases and not the drills. The set
             // is left as the page opens with it, which is PLL.
             f.with_trainer();
             TrainerPageProbe{*f.state.trainer}.recognize() = true;
             TrainerPageProbe{*f.state.trainer}.recognitions().resize(2);
         },
         "Trainer", "PLL  \xC2\xB7  2 named"},
        {"analysis", Page::Analysis, nothing, "Analysis", "A solve split into its CFOP steps, replayed."},
        {"settings", Page::Settings, nothing, "Settings", "How the cube looks."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The state lives through the whole loop, so each case starts with no page open and no
        // link. The setup comes after this and can open what it needs; build() comes last, to see
        // it all.
        state.timing.reset();
        state.trainer.reset();
        state.link_status = LinkStatus::idle();
        state.page = c.page;
        c.setup(*this);
        build();
        const WidgetId titles = child(header_bar(), 0);
        EXPECT_EQ(ui.text(child(titles, 0)), c.title);
        EXPECT_EQ(ui.text(child(titles, 1)), c.subtitle);
    }
}

TEST_F(RootViewFixture, HeaderOffersTheUpdateOnlyWhenReadyOrInstalling) {
    struct Case {
        UpdateState update;
        std::optional<std::string> shown;
        bool button;
    };
    // Only the last two states add a widget to the header. A failed check is silent there, like
    // one that is still running or found nothing new.
    const std::vector<Case> cases = {
        {update_state::Idle{}, std::nullopt, false},
        {update_state::Checking{}, std::nullopt, false},
        {update_state::UpToDate{}, std::nullopt, false},
        {update_state::Failed{"offline"}, std::nullopt, false},
        {update_state::Ready{release("0.2.0")}, "Update to 0.2.0", true},
        {update_state::Installing{"0.2.0"}, "Updating to 0.2.0 ...", false},
    };
    for (const Case& c : cases) {
        // The cases have no names, so a failure is traced by the index of the alternative that the
        // update state holds.
        SCOPED_TRACE(c.update.index());
        state.update_state = c.update;
        build();
        const std::vector<WidgetId>& parts = ui.children(header_bar());
        // titles, [update], chip, link button, reset view, focus
        ASSERT_EQ(parts.size(), c.shown ? 6u : 5u);
        if (!c.shown) continue;
        EXPECT_EQ(ui.text(parts[1]), *c.shown);
        // Both states show a text in the same place, but during the installation it is not a
        // button, so the update cannot be asked for a second time from here.
        const bool button = std::holds_alternative<vorla::ButtonContent>(ui.node(parts[1]).content);
        EXPECT_EQ(button, c.button);
        if (!c.button) continue;
        // Variant 1 is also what the Connect button and the greeting's button use, while
        // Disconnect has variant 0.
        EXPECT_EQ(style(parts[1]).variant, 1);
        EXPECT_EQ(style(parts[1]).tooltip, "Download the new version, install it and start again");
        const std::vector<AppMessage> sent = clicked(parts[1]);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_TRUE(std::holds_alternative<app_message::InstallUpdate>(sent[0]));
    }
}

TEST_F(RootViewFixture, ChipShowsTheLinkAndTheBattery) {
    const vorla::Palette& palette = ui.theme().palette;
    struct Case {
        LinkStatus link;
        std::optional<std::uint8_t> battery;
        LinkIcon icon;
        Rgba color;
        std::string text;
        std::optional<BatteryIcon> level;
        Rgba battery_color;
    };
    // The battery cases sit on the edges of the levels: 71 is full and 70 is already half, and 20
    // is low and changes to the warning colour. Without a charge the chip has neither the battery
    // icon nor a percentage.
    const std::vector<Case> cases = {
        {LinkStatus::idle(), std::nullopt, LinkIcon::off, palette.text_muted, "No smart cube", {}, {}},
        {LinkStatus::scanning(), std::nullopt, LinkIcon::searching, palette.info, "Searching ...", {}, {}},
        {LinkStatus::connecting("TestCube"), std::nullopt, LinkIcon::searching, palette.info,
         "Connecting to TestCube", {}, {}},
        {LinkStatus::connected("TestCube"), 71, LinkIcon::connected, palette.accent, "TestCube",
         BatteryIcon::full, palette.text_muted},
        {LinkStatus::connected("TestCube"), 70, LinkIcon::connected, palette.accent, "TestCube",
         BatteryIcon::half, palette.text_muted},
        {LinkStatus::connected("TestCube"), 20, LinkIcon::connected, palette.accent, "TestCube",
         BatteryIcon::low, palette.warning},
        {LinkStatus::failed("no adapter"), std::nullopt, LinkIcon::off, palette.danger, "Connection failed", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " " + std::to_string(c.battery.value_or(0)));
        state.link_status = c.link;
        state.battery = c.battery;
        // Only a connected cube has a device text. The tooltip is compared as an optional below,
        // so for the other cases the check is that there is no tooltip.
        state.device_info = c.link.tag == LinkStatus::Connected ? std::optional<std::string>("GAN 12 ui v4") : std::nullopt;
        build();
        // Child 1 is the chip only because no update is offered in this test; an offered one would
        // stand between the titles and the chip.
        const WidgetId chip = child(header_bar(), 1);
        const std::vector<WidgetId>& parts = ui.children(chip);
        // Link icon and text, and with a known charge also the battery icon and the percentage.
        ASSERT_EQ(parts.size(), c.level ? 4u : 2u);
        EXPECT_EQ(icon(parts[0]), link_icon(c.icon));
        EXPECT_EQ(style(parts[0]).text_color, c.color);
        EXPECT_EQ(ui.text(parts[1]), c.text);
        EXPECT_EQ(style(parts[1]).tooltip, state.device_info);
        if (c.level) {
            EXPECT_EQ(icon(parts[2]), battery_icon(*c.level));
            EXPECT_EQ(style(parts[2]).text_color, c.battery_color);
            EXPECT_EQ(ui.text(parts[3]), std::to_string(*c.battery) + "%");
        }
        // Said beside Connect instead, while the user has not moved on.
        EXPECT_FALSE(find("Smart cube: no adapter", region(0)));
    }
}

TEST_F(RootViewFixture, LinkAndViewButtons) {
    struct Case {
        LinkStatus link;
        Page page;
        std::string label;
        bool disabled;
        bool reset_hidden;
    };
    // The button keeps reading "Connect" while a search or a connection is under way and is
    // disabled for that time; after a failure it can be pressed again. Reset view is hidden on
    // Statistics, the page that does not show the cube.
    const std::vector<Case> cases = {
        {LinkStatus::idle(), Page::Play, "Connect", false, false},
        {LinkStatus::scanning(), Page::Timer, "Connect", true, false},
        {LinkStatus::connecting("TestCube"), Page::Play, "Connect", true, false},
        {LinkStatus::failed("x"), Page::Analysis, "Connect", false, false},
        {LinkStatus::connected("TestCube"), Page::Statistics, "Disconnect", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label + " " + std::to_string(static_cast<int>(c.page)));
        state.link_status = c.link;
        state.page = c.page;
        build();
        const std::vector<WidgetId>& parts = ui.children(header_bar());
        const WidgetId link = parts[2];
        EXPECT_EQ(ui.text(link), c.label);
        EXPECT_EQ(style(link).variant, c.label == "Connect" ? 1 : 0);
        EXPECT_EQ(style(link).disabled, c.disabled);
        // The click is made by hand and handed to the bindings, so the disabled button gives its
        // message here too. This checks the binding, and the style check above it covers the
        // disabling.
        const std::vector<AppMessage> sent = clicked(link);
        ASSERT_EQ(sent.size(), 1u);
        // Compares which kind of message was sent; neither of the two has contents that matter
        // here.
        EXPECT_EQ(message_tag(sent[0]), c.label == "Connect" ? message_tag(app_message::Connect{})
                                                             : message_tag(app_message::Disconnect{}));
        EXPECT_EQ(style(parts[3]).tooltip, "Reset view (Ctrl+R)");
        EXPECT_EQ(style(parts[3]).hidden, c.reset_hidden);
        // Checked for the hidden button as well: hiding leaves the widget and its binding in
        // place. at(0) throws if nothing was sent, which fails the test.
        EXPECT_TRUE(std::holds_alternative<app_message::ResetView>(clicked(parts[3]).at(0)));
        EXPECT_EQ(style(parts[4]).tooltip, "Focus mode (Ctrl+F)");
        EXPECT_TRUE(std::holds_alternative<app_message::ToggleFocusMode>(clicked(parts[4]).at(0)));
    }
}

TEST_F(RootViewFixture, FocusModeHidesTheFrameButKeepsTheCubeAndRegions) {
    // Play and Settings have a side panel and Analysis has none, so the frame is checked in both
    // forms.
    for (Page page : {Page::Play, Page::Settings, Page::Analysis}) {
        SCOPED_TRACE(static_cast<int>(page));
        state.page = page;
        state.focus_mode = true;
        build();
        // The frame's parts are hidden and not left out of the tree, which is why the lookups by
        // position still find them in focus mode.
        EXPECT_TRUE(hidden(rail()));
        EXPECT_TRUE(hidden(header_bar()));
        if (side_panel()) {
            EXPECT_TRUE(hidden(*side_panel()));
        }
        // This region must stay visible because it holds the button that leads out of focus mode,
        // when the header's own button is hidden with its bar.
        EXPECT_FALSE(hidden(region(0)));
        EXPECT_FALSE(hidden(region(1)));
        EXPECT_FALSE(hidden(child(region(1), 0)));  // the cube view
        const WidgetId exit = must_find("Exit focus  (Ctrl+F)", region(0));
        // The button sits at the end of its row, so the row around it is what gets checked.
        EXPECT_EQ(style(*ui.parent(exit)).layout.justify_content, vorla::StyleLayout::Align::end);
        EXPECT_TRUE(std::holds_alternative<app_message::ToggleFocusMode>(clicked(exit).at(0)));

        state.focus_mode = false;
        build();
        EXPECT_FALSE(hidden(rail()));
        EXPECT_FALSE(hidden(header_bar()));
        // Searches the whole tree and not just the visible part: outside focus mode the button is
        // not built at all.
        EXPECT_FALSE(find("Exit focus  (Ctrl+F)"));
    }
}

TEST_F(RootViewFixture, PagesChooseTheirCubeViewSidePanelAndFooter) {
    struct Case {
        Page page;
        bool cube_shown;
        std::optional<float> side_width;
        bool footer_shown;
    };
    // A missing width means that the page has no side panel, which holds for Statistics and
    // Analysis. The footer belongs to the Timer alone, and Statistics is the one page that hides
    // the cube.
    const std::vector<Case> cases = {
        {Page::Play, true, 300, false},      {Page::Timer, true, 340, true},
        {Page::Trainer, true, 340, false},   {Page::Statistics, false, std::nullopt, false},
        {Page::Analysis, true, std::nullopt, false}, {Page::Settings, true, 340, false},
    };
    // Both pages are opened before the loop, since without them the Timer and the Trainer would
    // build a notice and no side panel.
    with_timing();
    with_trainer();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.page));
        state.page = c.page;
        build();
        if (c.side_width) {
            ASSERT_TRUE(side_panel());
            EXPECT_FALSE(ui.children(*side_panel()).empty());
        }
        // The cube view stays the first child of the middle region on every page and keeps the id
        // held in the state. Statistics hides it and does not remove it, so its contents outlast a
        // visit there.
        const WidgetId cube = child(region(1), 0);
        EXPECT_EQ(cube, state.cube_view);
        EXPECT_NE(ui.custom_widget<CubeView>(cube), nullptr);
        EXPECT_EQ(hidden(cube), !c.cube_shown);
        ASSERT_EQ(side_panel().has_value(), c.side_width.has_value());
        if (c.side_width) {
            EXPECT_EQ(style(*side_panel()).layout.size.width, vorla::StyleLength::px(*c.side_width));
            // The Timer's panel narrows in a small window; the others keep their width.
            const bool narrows = c.page == Page::Timer;
            // A minimum equal to the width keeps a panel from shrinking. The Timer's may go from
            // 340 down to 264 pixels.
            EXPECT_EQ(style(*side_panel()).layout.min_size.width,
                      vorla::StyleLength::px(narrows ? 264.0f : *c.side_width));
        }
        // The third region is in the tree on every page, so it is its visibility that counts and
        // not its presence.
        EXPECT_EQ(hidden(region(2)), !c.footer_shown);
    }
}

TEST_F(RootViewFixture, TrainerPanelsCoverTheCube) {
    with_trainer();
    state.page = Page::Trainer;
    struct Case {
        TrainerPanel panel;
        bool recognize;
        CaseKind set;
        bool covered;
    };
    // The selection and the case view cover the cube whatever the set is. During a run the
    // recognition quiz covers it with OLL but not with Cross, where the cube stays in view
    // although recognize is on.
    const std::vector<Case> cases = {
        {TrainerPanel::Run, false, CaseKind::Pll, false},
        {TrainerPanel::Run, true, CaseKind::Cross, false},
        {TrainerPanel::Run, true, CaseKind::Oll, true},
        {TrainerPanel::Selection, false, CaseKind::Pll, true},
        {TrainerPanel::CaseView, false, CaseKind::Cross, true},
    };
    for (const Case& c : cases) {
        // Puts the panel and the quiz flag into one number: the panel's value times ten, plus one
        // when recognising.
        SCOPED_TRACE(static_cast<int>(c.panel) * 10 + c.recognize);
        TrainerPageProbe{*state.trainer}.panel() = c.panel;
        TrainerPageProbe{*state.trainer}.recognize() = c.recognize;
        TrainerPageProbe{*state.trainer}.set() = c.set;
        // The turn before this one left a notice, and a notice would keep the first region visible
        // and spoil the check below.
        state.notice.reset();
        build();
        EXPECT_EQ(hidden(child(region(1), 0)), c.covered);
        EXPECT_EQ(hidden(region(0)), c.covered);
        // The page's view stands after the cube in "content" when it covers it, else the
        // drill run fills "header"; the cases panel is beside them either way.
        EXPECT_EQ(ui.children(region(1)).size() > 1, c.covered);
        EXPECT_EQ(ui.children(region(0)).empty(), c.covered);
        ASSERT_TRUE(side_panel());
        EXPECT_FALSE(ui.children(*side_panel()).empty());
        // Set while everything else stays the same, so the second build shows that a notice alone
        // brings the first region back, even when the page covers the cube.
        state.notice = "Settings: broken";
        build();
        EXPECT_FALSE(hidden(region(0)));  // a notice always shows
    }
}

// Walks the access tree of every page, and of the Trainer's quiz and panels, for controls that a
// screen reader could not announce. A tooltip or description does not replace the name; it is
// printed to help find the widget.
TEST_F(RootViewFixture, EveryControlOnEveryPageHasANameToRead) {
    with_timing();
    with_trainer();
    state.analysis.load_solve(1, analysis_fixture::cfop());  // the replay's transport buttons
    struct Case {
        const char* shown;
        Page page;
        TrainerPanel panel = TrainerPanel::Run;
        bool recognize = false;
    };
    const std::vector<Case> cases = {
        {"Play", Page::Play},
        {"Timer", Page::Timer},
        {"Trainer", Page::Trainer},
        {"Trainer's quiz", Page::Trainer, TrainerPanel::Run, true},
        {"Trainer's cases", Page::Trainer, TrainerPanel::Selection},
        {"Trainer's case view", Page::Trainer, TrainerPanel::CaseView},
        {"Statistics", Page::Statistics},
        {"Analysis", Page::Analysis},
        {"Settings", Page::Settings},
    };
    using vorla::AccessRole;
    // Roles that a user can operate. Records with other roles, such as plain texts, are passed
    // over and may go without a label.
    const std::vector<AccessRole> controls = {AccessRole::button,       AccessRole::toggle_switch,
                                              AccessRole::combo_box,    AccessRole::slider,
                                              AccessRole::check_box,    AccessRole::radio_button,
                                              AccessRole::spin_button};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        state.page = c.page;
        // Set for every case, also on pages that do not show the Trainer, so that no panel carries
        // over from the case before.
        TrainerPageProbe{*state.trainer}.panel() = c.panel;
        TrainerPageProbe{*state.trainer}.recognize() = c.recognize;
        build();
        std::size_t named = 0;
        for (const vorla::AccessRecord& record : ui.access_tree().nodes) {
            if (std::ranges::find(controls, record.node.role) == controls.end()) continue;
            const std::string* label = record.node.text(vorla::AccessProp::label);
            const std::string* description = record.node.text(vorla::AccessProp::description);
            if (!label || label->empty())
                ADD_FAILURE() << "a control of role " << static_cast<int>(record.node.role)
                              << " has no name; its description: " << (description ? *description : "none");
            else
                ++named;
        }
        // More than six, so the rail's tabs alone do not satisfy it. It also keeps the loop from
        // passing on an empty tree, where there would be no control to complain about.
        EXPECT_GT(named, 6u);  // the rail's tabs at least
    }
}

// Neither page is opened in this test, so timing and trainer are both empty, as they are when the
// database cannot be used.
TEST_F(RootViewFixture, WithoutTheDatabaseThePagesSayWhy) {
    state.database_error = "this system has no data directory";
    for (Page page : {Page::Timer, Page::Trainer, Page::Statistics}) {
        SCOPED_TRACE(static_cast<int>(page));
        state.page = page;
        build();
        // Compares the full list of visible texts, so the reason has to appear once and with
        // nothing beside it.
        EXPECT_EQ(shown_texts(region(0)),
                  std::vector<std::string>{"Timing is not available: this system has no data directory"});
        EXPECT_FALSE(side_panel());
        EXPECT_EQ(ui.children(region(1)).size(), 1u);  // the cube view alone
        EXPECT_TRUE(hidden(region(2)));
        EXPECT_NE(ui.custom_widget<Confetti>(state.confetti), nullptr);
    }
    // With no error recorded and still no page open, the message falls back to a general reason
    // and does not end after the colon.
    state.database_error.reset();
    state.page = Page::Timer;
    build();
    EXPECT_TRUE(find("Timing is not available: the solves database is not open", region(0)));
}

// A database that is not open is said above every page, as the settings notices are: once,
// in the danger colour; the pages it stands in for say it in their panel instead.
TEST_F(RootViewFixture, ADatabaseThatIsNotOpenIsSaidAboveEveryPage) {
    // The error text passes through unchanged after the fixed beginning, the path and its inner
    // colons included.
    const std::string text = "Timing is not available: cannot open /x/tarvolen.db: database: file is not a database";
    state.database_error = "cannot open /x/tarvolen.db: database: file is not a database";
    state.notice = "Settings: the settings file /x/settings.json is not valid; using the defaults";
    for (Page page : {Page::Play, Page::Timer, Page::Trainer, Page::Statistics, Page::Analysis, Page::Settings}) {
        SCOPED_TRACE(static_cast<int>(page));
        state.page = page;
        build();
        const std::vector<std::string> texts = shown_texts(region(0));
        // At least the database's message and the notice; a page may add texts of its own to this
        // region.
        ASSERT_GE(texts.size(), 2u);
        // Counted and not just found, because the Timer, Trainer and Statistics pages report the
        // same error themselves and could easily repeat it here.
        EXPECT_EQ(std::ranges::count(texts, text), 1);
        EXPECT_EQ(style(must_find(text, region(0))).text_color, ui.theme().palette.danger);
        EXPECT_EQ(std::ranges::count(texts, *state.notice), 1);
    }
}

TEST_F(RootViewFixture, TheKeyboardTimerKeepsItsKeysFromTheFocusedControls) {
    with_timing();
    state.page = Page::Timer;
    build();
    // Presses one key and tells whether it is left to the app. The first poll throws away events
    // from earlier steps, so that those read afterwards belong to this key. The key must go to
    // exactly one side: either the app gets it or the focused control answers with a click or a
    // toggle, never both and never neither.
    const auto press = [&](vorla::NamedKey key) {
        ui.poll_wakeup();
        const bool to_app = ui.handle_event(vorla::InputEvent::Key{vorla::Key::named(key), true, false});
        const std::vector<vorla::UiEvent> events = ui.poll_wakeup();
        const bool used = std::ranges::any_of(events, [](const vorla::UiEvent& e) {
            return e.get<vorla::UiEvent::Click>() || e.get<vorla::UiEvent::Toggled>();
        });
        EXPECT_NE(to_app, used);
        return to_app;
    };
    // Looks the button up by its tooltip. If it is missing, the failure is recorded and root is
    // returned, so the calls that follow still have a valid widget.
    const auto plus = [&] {
        for (WidgetId id : ui.subtree(root))
            if (style(id).tooltip == std::optional<std::string>("New session")) return id;
        ADD_FAILURE() << "no \"+\" button";
        return root;
    };
    // A button and a switch, both of which would normally answer to Space. On this page the key
    // starts the timer, so a control that was clicked earlier and kept the focus must not swallow
    // it.
    for (const WidgetId control : {plus(), must_find("WCA inspection (15 s)")}) {
        ui.set_focus(control);
        EXPECT_TRUE(press(vorla::NamedKey::space)) << "Space is the timer's";
    }
    // Enter still works the focused button, switch and select while the timer is idle.
    const WidgetId chooser = *ui.parent(must_find("Session 1", *side_panel()));
    // The events are looked at and not passed on to the state, so pressing "+" creates no session
    // and the ids stay good for the next turn.
    for (const WidgetId control : {plus(), must_find("WCA inspection (15 s)"), chooser}) {
        ui.set_focus(control);
        EXPECT_FALSE(press(vorla::NamedKey::enter)) << ui.text(control);
    }

    // A running time takes every key, since any key stops it.
    state.timing->on_space_down(t0);
    // Space held for a second and then released sets the time running.
    state.timing->on_space_up(t0 + 1s);
    // Built again with the time running, so that the tree and its focus handling are those of a
    // running timer before Enter is tried.
    build();
    ui.set_focus(plus());
    EXPECT_TRUE(press(vorla::NamedKey::enter));

    // The time is still running here, so it is the page and not the timer alone that decides who
    // gets the key.
    state.page = Page::Statistics;
    build();
    const WidgetId tab = child(rail(), 2);
    ui.set_focus(tab);
    EXPECT_FALSE(press(vorla::NamedKey::space)) << "other pages keep the usual keys";
}

TEST_F(RootViewFixture, GreetingOverlayWhileOneIsHeldAndConfettiAlways) {
    build();
    ASSERT_EQ(ui.children(root).size(), 3u);  // rail, main column, confetti
    EXPECT_EQ(child(root, 2), state.confetti);
    // The confetti lies over the whole window, so it has to let clicks through to the widgets
    // below it.
    EXPECT_TRUE(style(state.confetti).hit_transparent);

    state.greeting = Greeting{"Happy birthday", "30 today.", "Thanks"};
    build();
    ASSERT_EQ(ui.children(root).size(), 4u);
    // The overlay takes the place before the confetti, which stays last, so the confetti comes
    // after the card in the tree.
    EXPECT_EQ(child(root, 3), state.confetti);
    const WidgetId overlay = child(root, 2);
    // Placed absolutely, the overlay takes no room beside the rail and the main column. Its black
    // at 0.6 opacity dims the frame behind the card without hiding it.
    EXPECT_EQ(style(overlay).layout.position, vorla::StyleLayout::Position::absolute);
    EXPECT_EQ(style(overlay).background, (Rgba{0, 0, 0, 0.6f}));
    const WidgetId card = child(overlay, 0);
    EXPECT_EQ(style(card).layout.size.width, vorla::StyleLength::px(480));
    EXPECT_EQ(icon(child(card, 0)), celebration_icon());
    EXPECT_EQ(ui.text(child(card, 1)), "Happy birthday");
    EXPECT_EQ(style(child(card, 1)).font_size, 28.0f);
    EXPECT_EQ(style(child(card, 1)).font_weight, 700);
    EXPECT_EQ(ui.text(child(card, 2)), "30 today.");
    const WidgetId button = child(card, 3);
    EXPECT_EQ(ui.text(button), "Thanks");
    EXPECT_EQ(style(button).variant, 1);
    EXPECT_TRUE(std::holds_alternative<app_message::DismissGreeting>(clicked(button).at(0)));

    // Remembered while the greeting is up, since closing it moves the confetti from place 3 back
    // to 2 and a widget matched by place alone would be made anew.
    const WidgetId confetti = state.confetti;
    state.greeting.reset();
    build();
    EXPECT_EQ(state.confetti, confetti);  // the burst in flight survives the card
}

TEST_F(RootViewFixture, BindingsFollowTheBuiltWidgets) {
    state.page = Page::Settings;
    build();
    // The id is kept across the builds below, which works because a widget that is built again in
    // the same place keeps its id.
    const WidgetId reset = must_find("Reset shape");
    EXPECT_EQ(state.bindings.bindings_of(reset), 1u);
    build();
    build();
    EXPECT_EQ(state.bindings.bindings_of(reset), 1u);  // rebinding replaces

    state.page = Page::Play;
    build();  // drops the Settings panel at its end
    // The panel leaves the tree at the end of the build before, after that build's bindings were
    // made. Only after this second one are the bindings of the removed button expected to be gone.
    build();
    EXPECT_FALSE(ui.contains(reset));
    EXPECT_EQ(state.bindings.bindings_of(reset), 0u);
}

TEST_F(RootViewFixture, TheCubeViewKeepsItsStateAndTakesTheLook) {
    build();
    const WidgetId id = state.cube_view;
    CubeView* view = ui.custom_widget<CubeView>(id);
    ASSERT_NE(view, nullptr);
    // A queued turn lives in the widget and not in the AppState, so it would be lost if a build
    // made a new CubeView.
    view->queue_turn(TurnAmount::Clockwise, Face::R, t0);
    state.look.roundness = 0.1f;
    state.page = Page::Settings;
    build();
    EXPECT_EQ(state.cube_view, id);
    // Fetched again after the build and not reused, so the checks read the widget that the tree
    // holds now.
    view = ui.custom_widget<CubeView>(id);
    ASSERT_NE(view, nullptr);
    // The turn survived both the build and the change of page, while the new roundness from the
    // state reached the scene: the look is handed over in each build, the rest stays with the
    // widget.
    EXPECT_EQ(view->turns().size(), 1u);
    EXPECT_EQ(view->scene().look.roundness, 0.1f);
}

}  // namespace
}  // namespace tarvolen
