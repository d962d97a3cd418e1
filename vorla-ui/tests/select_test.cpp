/*
 * Takes a select through showing, opening its menu, choosing and closing, and checks the changes
 * reported at each step. SelectWindow puts a SelectView in a Ui: `show` builds and lays out the
 * tree, and `pass` hands events to the view and returns its changes. An event only updates the
 * state held in the select, such as its open menu, so another `show` is needed before the menu has
 * widgets to look up or press. Some events are made by hand and others come from simulated pointer
 * input that the Ui turns into its own events.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input_fixture.hpp"
#include "vorla-ui/access_node.hpp"
#include "vorla-ui/text/text_buffer.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/key_action.hpp"
#include "vorla-ui/ui/text_layout.hpp"
#include "vorla-ui/ui/widget_node.hpp"
#include "vorla-ui/widgets/select.hpp"

namespace vorla {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::placed;

// A default change says that something other than the choice moved: the menu opened or closed, or
// its highlight shifted. A choice is reported as `SelectChange::chosen` with its index.
const SelectChange select_changed{};

// A select of three sizes whose button sits at (40, 30), 120 × 28, in an 800 × 600 window.
struct SelectWindow {
    Ui ui{Fonts()};
    SelectView view;
    WidgetId parent;

    SelectWindow() {
        view.select.options = {"2x2", "3x3", "4x4"};
        // Starts on the middle option, so both Up and Down have somewhere to go.
        view.select.selected = 1;
        view.select.style = placed(40, 30, 120, 28);
    }
    void show() {
        ui.rebuild([&](Ui& u) {
            parent = u.panel(u.set_root(placed(0, 0, 800, 600)), Style{});
            view.show(u, parent);
        });
        (void)ui.layout(800.0f, 600.0f);
    }
    Select& select() { return view.select; }
    // Valid only after a `show`, since `last_build` is empty until then.
    const SelectBuild& built() { return *view.last_build; }
    WidgetId button() { return built().button; }
    std::vector<SelectChange> pass(std::vector<UiEvent> events) {
        return view.take_changes(ui, events);
    }
    // The key is addressed to the button even when a menu is open. Keys meant for the menu have to
    // name its popup.
    std::vector<SelectChange> key(KeyAction action) {
        return pass({UiEvent::KeyAction{action_value(action), button(), {}}});
    }
    // A real press and release at a window point; the Ui's own events go to the select.
    std::vector<SelectChange> click_at(float x, float y) {
        // The button events carry no position, so the pointer has to be moved first for the press
        // to land at this point.
        ui.handle_event(InputEvent::PointerMoved{x, y});
        ui.handle_event(InputEvent::PointerButton{true, 0});
        ui.handle_event(InputEvent::PointerButton{false, 0});
        return pass(ui.poll_wakeup());
    }
    // The middle of the button: 40 + 120 / 2 = 100 and 30 + 28 / 2 = 44.
    std::vector<SelectChange> click_button() { return click_at(100.0f, 44.0f); }
    const Style& given(WidgetId id) { return ui.node(id).build.given_style; }
};

TEST(SelectBuild, AButtonWithTheChosenTextAndAChevron) {
    SelectWindow w;
    w.show();
    const Style& button = w.given(w.button());
    ASSERT_TRUE(button.access_override);
    EXPECT_EQ(button.access_override->role, AccessRole::combo_box);
    EXPECT_EQ(button.access_override->properties.size(), 2u);
    EXPECT_EQ(access_property_text(*button.access_override, AccessProp::value), "3x3");
    EXPECT_EQ(button.access_override->boolean(AccessProp::expanded), false);
    EXPECT_THAT(button.reported_keys, ElementsAre(action_value(KeyAction::Up), action_value(KeyAction::Down)));
    EXPECT_EQ(button.layout.gap.width, StyleLength::px(8.0f));
    const std::vector<WidgetId>& parts = w.ui.children(w.button());
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(w.ui.text(parts[0]), "3x3");
    EXPECT_EQ(w.given(parts[1]).layout.size.width, StyleLength::px(14.0f));
    EXPECT_EQ(w.given(parts[1]).text_color, w.ui.theme().palette.text_muted);
    EXPECT_FALSE(w.built().menu);

    // Index 7 is past the three options. The button then shows empty text and no menu entry is
    // checked, rather than an option being read out of range.
    w.select().selected = 7;
    w.show();
    EXPECT_EQ(w.ui.text(w.ui.children(w.button())[0]), "");
    for (const MenuEntry& entry : Select::menu_entries(w.select().options, 7))
        EXPECT_EQ(std::get<MenuEntry::Item>(entry.kind).checked, MenuEntry::unchecked);
}

// In a row narrower than its option the select keeps to one line, its text cut with "...";
// with room to spare it is as wide as its text, whole.
TEST(SelectBuild, ALongOptionIsCutOnOneLineWhereTheRowEnds) {
    struct Case {
        float row_width;
        const char* option;
        bool cut;
    };
    // The same long option is tried in a narrow and a wide row, so only the room decides whether
    // it is cut. The short one shows that a narrow row alone does not cause a cut.
    const Case cases[] = {
        {200, "Evening practice with the new cube, one-handed and blindfolded", true},
        {600, "Evening practice with the new cube, one-handed and blindfolded", false},
        {200, "Session 1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.row_width << " " << c.option);
        // Whether the text fits depends on its measured width, so this test loads real fonts,
        // unlike the others here.
        Ui ui{Fonts::with_builtin_fonts()};
        SelectView view;
        view.select.options = {c.option};
        WidgetId row;
        ui.rebuild([&](Ui& u) {
            row = u.panel(u.set_root(placed(0, 0, 800, 600)), placed(0, 0, c.row_width, 100));
            view.show(u, row);
        });
        ASSERT_TRUE(ui.layout(800.0f, 600.0f).has_value());
        const WidgetId label = ui.children(view.last_build->button).at(0);
        const TextLayout* laid = ui.text_layout(label);
        ASSERT_NE(laid, nullptr);
        std::string shown;
        // The dots are part of the laid-out text itself, so joining the buffer's lines gives
        // exactly what is drawn.
        for (const text::BufferLine& line : laid->buffer.lines()) shown += line.text();
        std::size_t rows = 0;
        float widest = 0.0f;
        text::LayoutRunIter runs = laid->buffer.layout_runs();
        // Each run is one visual row, so text that wrapped would count as two or more even within
        // a single buffer line.
        while (const std::optional<text::LayoutRun> run = runs.next()) {
            ++rows;
            widest = std::max(widest, run->line_w);
        }
        EXPECT_EQ(rows, 1u);
        const Rect button = ui.rect(view.last_build->button).value();
        EXPECT_LE(button.width, c.row_width);
        if (c.cut) {
            EXPECT_TRUE(shown.ends_with("...")) << shown;
            // With the three dots taken off, the rest must be an unchanged beginning of the
            // option.
            EXPECT_TRUE(std::string_view(c.option).starts_with(shown.substr(0, shown.size() - 3))) << shown;
        } else {
            EXPECT_EQ(shown, c.option);
            // The half pixel allows for rounding in the layout.
            EXPECT_GE(ui.rect(label).value().width + 0.5f, widest) << "the text has its own width";
        }
    }
}

TEST(SelectEvents, NothingBeforeTheFirstShow) {
    // Nothing has been shown, so there is no build to match the click against and the event is
    // dropped.
    SelectWindow w;
    EXPECT_THAT(w.pass({UiEvent::Click{0, 1, WidgetId{1, 1}, {}}}), IsEmpty());
    Select select;
    // Default ids in both the build and the event must not count as a press on the button.
    EXPECT_EQ(select.handle_event(w.ui, SelectBuild{}, UiEvent::Click{0, 1, WidgetId{}, {}}),
              std::nullopt);
}

TEST(SelectEvents, UpAndDownOnTheClosedButtonStopAtTheEnds) {
    struct Case {
        std::size_t from;
        KeyAction key;
        std::vector<SelectChange> answer;
    };
    // From 1 of 0 to 2, Down chooses 2 and Up chooses 0. From either end, a further step gives no
    // change instead of going round. Enter as a key action does not move the choice.
    for (const Case& c : {Case{1, KeyAction::Down, {SelectChange::chosen(2)}},
                          {2, KeyAction::Down, {}},
                          {1, KeyAction::Up, {SelectChange::chosen(0)}},
                          {0, KeyAction::Up, {}},
                          {1, KeyAction::Enter, {}}}) {
        SelectWindow w;
        w.select().selected = c.from;
        w.show();
        EXPECT_EQ(w.key(c.key), c.answer) << c.from;
    }

    SelectWindow empty;
    // With no options even index 0 is out of range, so the text is empty and both arrow keys must
    // do nothing. A click still opens a menu, whose single level has no rows.
    empty.select().options.clear();
    empty.select().selected = 0;
    empty.show();
    EXPECT_EQ(empty.ui.text(empty.ui.children(empty.button())[0]), "");
    EXPECT_THAT(empty.key(KeyAction::Down), IsEmpty());
    EXPECT_THAT(empty.key(KeyAction::Up), IsEmpty());
    EXPECT_THAT(empty.click_button(), ElementsAre(select_changed));
    empty.show();
    ASSERT_EQ(empty.built().menu->levels.size(), 1u);
    EXPECT_TRUE(empty.ui.children(empty.built().menu->levels[0].popup).empty());
}

TEST(SelectEvents, TheMenuOpensBelowTheButtonWithTheChosenOptionHighlightedAndChecked) {
    SelectWindow w;
    w.show();
    EXPECT_THAT(w.click_button(), ElementsAre(select_changed));
    ASSERT_TRUE(w.select().menu);
    const Menu& menu = *w.select().menu;
    // The menu lines up with the button's left edge and starts 2 pixels below its bottom: 30 + 28
    // + 2 = 60.
    EXPECT_EQ(menu.position, (Point{40.0f, 30.0f + 28.0f + 2.0f}));
    EXPECT_EQ(menu.focus[0], 1u);
    EXPECT_EQ(menu.items, Select::menu_entries(w.select().options, 1));
    EXPECT_EQ(std::get<MenuEntry::Item>(menu.items[1].kind).checked, MenuEntry::checked_mark);
    // An entry's id is its option's index, which is how a chosen row leads back to an option.
    EXPECT_EQ(std::get<MenuEntry::Item>(menu.items[2].kind).id, 2u);

    w.show();
    EXPECT_EQ(w.given(w.button()).access_override->boolean(AccessProp::expanded), true);
    // Keys now reach the open menu's panel, and Up and Down move its highlight.
    const WidgetId popup = w.built().menu->levels[0].popup;
    EXPECT_THAT(w.pass({UiEvent::KeyAction{action_value(KeyAction::Down), popup, {}}}), ElementsAre(select_changed));
    EXPECT_EQ(w.select().menu->focus[0], 2u);
    // Moving the highlight does not choose: `selected` stays at 1 until a row is picked.
    EXPECT_EQ(w.select().selected, 1u);

    SelectWindow unplaced;
    // Built without any layout, so the button has no rectangle to place the menu under. The menu
    // still opens, at the origin.
    unplaced.view.last_build = unplaced.select().build(unplaced.ui, unplaced.ui.set_root(Style{}));
    EXPECT_THAT(unplaced.pass({UiEvent::Click{0, 1, unplaced.button(), {}}}), ElementsAre(select_changed));
    EXPECT_EQ(unplaced.select().menu->position, (Point{0.0f, 0.0f}));
}

TEST(SelectEvents, ChoosingClosesTheMenuAndRefocusesTheButton) {
    for (std::size_t option : {std::size_t{0}, std::size_t{1}}) {
        SelectWindow w;
        w.show();
        w.click_button();
        w.show();
        // The rows exist only because of the second `show`. Their rectangles are read before the
        // click, while the menu is still open.
        const MenuLevel& level = w.built().menu->levels[0];
        const Rect row = *w.ui.rect(level.items[option].first);
        EXPECT_THAT(w.click_at(row.x + 10.0f, row.y + row.height / 2),
                    ElementsAre(SelectChange::chosen(option)))
            << option;  // also the option that was already chosen
        EXPECT_FALSE(w.select().menu);
        EXPECT_EQ(w.select().selected, option);
        // Choosing takes the menu away, so focus goes back to the button and the keyboard can
        // carry on from there.
        EXPECT_EQ(w.ui.focused(), w.button());
    }
}

TEST(SelectEvents, APressOnTheOpenSelectsButtonClosesItOnce) {
    SelectWindow w;
    w.show();
    w.click_button();
    w.show();
    // This press is on the button but also outside the popup. Acting on both would close the menu
    // and open it again, so exactly one change is expected and the menu must stay closed.
    EXPECT_THAT(w.click_button(), ElementsAre(select_changed));
    EXPECT_FALSE(w.select().menu);
}

TEST(SelectEvents, APressOutsideClosesTheMenuThatAClickOpened) {
    SelectWindow w;
    // Makes the button take focus when clicked, so focus is not in the popup while the menu is
    // open. Closing therefore has to come from the outside press itself, not from the popup losing
    // focus.
    w.select().style->focusable = w.select().style->clickable = true;
    w.show();
    w.click_button();  // leaves the focus on the button
    w.show();
    EXPECT_EQ(w.ui.focused(), w.button());
    EXPECT_THAT(w.click_at(600.0f, 500.0f), ElementsAre(select_changed));
    EXPECT_FALSE(w.select().menu);
}

TEST(SelectEvents, HoveringTheOpenMenuMovesItsHighlight) {
    SelectWindow w;
    w.show();
    w.click_button();
    w.show();
    const Rect row = *w.ui.rect(w.built().menu->levels[0].items[0].first);
    // Only a move, with no press. The highlight starts on the chosen option, 1, and goes to row 0
    // under the pointer.
    w.ui.handle_event(InputEvent::PointerMoved{row.x + 10.0f, row.y + row.height / 2});
    EXPECT_THAT(w.pass(w.ui.poll_wakeup()), ElementsAre(select_changed));
    EXPECT_EQ(w.select().menu->focus[0], 0u);
}

}  // namespace
}  // namespace vorla
