/*
 * Exercises a Menu built into a headless Ui: its look, and its answers to keys, clicks, close
 * requests, pointer moves and new entries. MenuWindow keeps the Ui, the Menu and the last
 * MenuBuild; an event names a widget of that build, while the answer changes the menu's own path
 * and focus. The path holds the position of the entry opened at each level, and focus the
 * highlighted position per level, so focus is one longer than path. A test must therefore call
 * show() again before it can reach the rows of a submenu it has just opened.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "input_fixture.hpp"
#include "vorla-ui/access_node.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/key_action.hpp"
#include "vorla-ui/ui/widget_node.hpp"
#include "vorla-ui/widgets/menu.hpp"

namespace vorla {
namespace {

using ::testing::HasSubstr;
using testing::placed;

MenuEntry separator() { return MenuEntry{MenuEntry::Separator{}}; }
MenuEntry submenu(std::string text, std::vector<MenuEntry> entries, bool enabled = true) {
    return MenuEntry{MenuEntry::Submenu{std::move(text), std::move(entries), enabled}};
}

// Open, a separator, a disabled Save, the Recent submenu (a, b) and Quit with Ctrl+Q; ids
// differ from positions.
std::vector<MenuEntry> file_menu() {
    // Made on its own because the shortcut is set inside the variant's Item alternative; std::get
    // throws if the entry is of another kind.
    MenuEntry quit = MenuEntry::item("Quit", 12);
    std::get<MenuEntry::Item>(quit.kind).shortcut = Shortcut::ctrl(Key::character(U'q'));
    // Quit is position 4 but id 12, and b is position 1 of its submenu but id 21, so a mix-up of
    // position and id shows in the results.
    return {MenuEntry::item("Open", 10), separator(), MenuEntry::item("Save", 11, false),
            submenu("Recent", {MenuEntry::item("a", 20),
                               MenuEntry::item("b", 21, true, MenuEntry::checked_mark)}),
            std::move(quit)};
}

// The position of Recent in file_menu(), with the separator counted: Open 0, separator 1, Save 2,
// Recent 3. It must change with that list.
constexpr std::size_t recent = 3;
// The default response, expected where an event neither moves the highlight or the open levels nor
// chooses or closes anything.
const MenuResponse none{};
const MenuResponse menu_changed{MenuResponse::changed};
const MenuResponse close{MenuResponse::close};

// A window whose owner sits at (10, 10); the menu opens at (20, 50).
struct MenuWindow {
    Ui ui{Fonts()};
    Menu menu{file_menu(), 20.0f, 50.0f};
    MenuBuild built;
    WidgetId owner;

    explicit MenuWindow(bool rtl = false) { ui.set_right_to_left(rtl); }

    // Replaces `built` whole. A level the menu has opened or closed since the last call shows up
    // in or leaves `built` only here, so between builds the helpers below still speak of the older
    // levels.
    void build() {
        ui.rebuild([&](Ui& u) {
            owner = u.panel(u.set_root(placed(0, 0, 800, 600)), placed(10, 10, 100, 30));
            built = menu.build(u, owner);
        });
    }
    // Gives the widgets their rectangles, which hover() aims at and a later build reads to put a
    // submenu beside its row.
    void lay_out() { (void)ui.layout(800.0f, 600.0f); }
    void show() {
        build();
        lay_out();
    }
    // Sends the key to the deepest level of the last build, which need not be the deepest one the
    // menu has open now. Needs a build first, as back() on an empty list is undefined.
    MenuResponse key(KeyAction action) {
        return menu.handle_event(built, UiEvent::KeyAction{action_value(action), built.levels.back().popup, {}});
    }
    // Finds a row by its entry's position, not by its place in the list: separators have no row,
    // so row(0, 4) is the fourth listed and row(0, 1) is none. A level that is not in the build
    // makes at() throw.
    WidgetId row(std::size_t level, std::size_t index) {
        for (const auto& [id, at] : built.levels.at(level).items)
            if (at == index) return id;
        return WidgetId::none();
    }
    MenuResponse click(std::size_t level, std::size_t index) {
        return menu.handle_event(built, UiEvent::Click{0, 1, row(level, index), {}});
    }
    // Takes the popup from the last build, so a second call without a rebuild sends a stale
    // request.
    MenuResponse dismiss(std::size_t level) {
        return menu.handle_event(built, UiEvent::DismissPopup{built.levels.at(level).popup});
    }
    // Moves the pointer to the middle of a row and follows it.
    MenuResponse hover(std::size_t level, std::size_t index) {
        // The row must have been laid out, since the optional is dereferenced unchecked. The Ui
        // has to hear of the move first, because follow_hover() is given only the Ui and the
        // build, not the point.
        const Rect r = *ui.rect(row(level, index));
        ui.handle_event(InputEvent::PointerMoved{r.x + r.width / 2, r.y + r.height / 2});
        return menu.follow_hover(ui, built);
    }
    const Style& given(WidgetId id) { return ui.node(id).build.given_style; }
    // For widgets that carry an access override only; it is dereferenced unchecked.
    std::optional<std::string> property(WidgetId id, AccessProp property) {
        return access_property_text(*given(id).access_override, property);
    }
};

TEST(MenuBuild, PanelAndRowsTakeTheirLookFromTheTheme) {
    MenuWindow w;
    // Set before the build, because the highlight is part of the style a row is built with.
    w.menu.focus[0] = 0;
    w.show();
    ASSERT_EQ(w.built.levels.size(), 1u);
    const Style& panel = w.given(w.built.levels[0].popup);
    EXPECT_EQ(panel.layout.min_size.width, StyleLength::px(180.0f));
    EXPECT_EQ(panel.layout.padding, StyleEdges::all(StyleLength::px(4.0f)));
    EXPECT_EQ(panel.corner_radii, (CornerRadii{6, 6, 6, 6}));
    EXPECT_EQ(panel.border_width, 1.0f);
    ASSERT_TRUE(panel.shadow);
    EXPECT_EQ(panel.shadow->offset_x, 0.0f);
    EXPECT_EQ(panel.shadow->offset_y, 4.0f);
    EXPECT_EQ(panel.shadow->blur, 12.0f);
    EXPECT_EQ(panel.access_override->role, AccessRole::menu);
    EXPECT_EQ(panel.role_ref.role, StyleRole::from_name("menu").index());
    EXPECT_EQ(panel.layout.inset.left, StyleLength::px(20.0f));
    EXPECT_EQ(panel.layout.inset.top, StyleLength::px(50.0f));
    EXPECT_EQ(panel.transitions[0]->offset_y, -4.0f);

    // The separator is not listed among the rows.
    ASSERT_EQ(w.built.levels[0].items.size(), 4u);
    const Style& open = w.given(w.row(0, 0));
    EXPECT_EQ(open.layout.padding, (StyleEdges{StyleLength::px(8), StyleLength::px(8),
                                               StyleLength::px(4), StyleLength::px(4)}));
    EXPECT_EQ(open.layout.gap.width, StyleLength::px(8.0f));
    EXPECT_EQ(open.corner_radii, (CornerRadii{4, 4, 4, 4}));
    EXPECT_EQ(open.background, w.ui.theme().palette.highlight);
    // The highlighted row has all four low bits of the mask set; Quit, which is not highlighted,
    // has none of them.
    EXPECT_EQ(open.role_ref.mask & 0x000F, 0x000F);
    EXPECT_EQ(open.role_ref.role, StyleRole::from_name("menu.item").index());
    EXPECT_EQ(*w.property(w.row(0, 0), AccessProp::selected), "true");
    EXPECT_EQ(w.given(w.row(0, 4)).role_ref.mask & 0x000F, 0);
    EXPECT_TRUE(w.given(w.row(0, 2)).disabled);

    // The separator has no entry in `items`, so it is reached as the panel's second child, in the
    // order of the entries.
    const WidgetId line = w.ui.children(w.built.levels[0].popup)[1];
    EXPECT_EQ(w.given(line).layout.size.height, StyleLength::px(1.0f));
    EXPECT_EQ(w.given(line).layout.margin.top, StyleLength::px(4.0f));

    EXPECT_EQ(w.given(w.row(0, 4)).access_override->role, AccessRole::menu_item);
    EXPECT_EQ(*w.property(w.row(0, 4), AccessProp::keyboard_shortcut), "Ctrl+Q");
    EXPECT_EQ(*w.property(w.row(0, recent), AccessProp::expanded), "false");
    // Icon slot, text, shortcut.
    EXPECT_EQ(w.ui.children(w.row(0, 4)).size(), 3u);
    EXPECT_EQ(w.ui.text(w.ui.children(w.row(0, 4))[2]), "Ctrl+Q");

    // The submenu's rows exist only after another build. The row that opened it then reports
    // itself as expanded and keeps the highlight background.
    w.menu.open_submenu(0, recent);
    w.show();
    const WidgetId checked = w.row(1, 1);
    EXPECT_EQ(w.given(checked).access_override->role, AccessRole::menu_item_check_box);
    EXPECT_EQ(*w.property(checked, AccessProp::toggled), "true");
    EXPECT_EQ(*w.property(w.row(0, recent), AccessProp::expanded), "true");
    EXPECT_EQ(w.given(w.row(0, recent)).background, w.ui.theme().palette.highlight);
    // A submenu's offset runs along x where the root panel's ran along y; right to left it changes
    // sign, to 4.
    EXPECT_EQ(w.given(w.built.levels[1].popup).transitions[0]->offset_x, -4.0f);
}

TEST(MenuBuild, ASubmenuOpensBesideItsRowOnceBothAreLaidOut) {
    MenuWindow w;
    w.menu.open_submenu(0, recent);
    w.show();
    ASSERT_EQ(w.built.levels.size(), 2u);
    // Nothing was laid out before this first build, so there is no rectangle to go by. The 200
    // equals the menu's x of 20 plus the panel's minimum width of 180.
    EXPECT_EQ(w.given(w.built.levels[1].popup).layout.inset.left, StyleLength::px(200.0f));

    // The second build can read the first one's layout: the submenu now overlaps its parent's
    // right edge by 2 and starts 4 above the row, as much as the panel's padding.
    w.show();
    const Rect popup = *w.ui.rect(w.built.levels[0].popup);
    const Rect row = *w.ui.rect(w.row(0, recent));
    const StyleEdges& inset = w.given(w.built.levels[1].popup).layout.inset;
    EXPECT_EQ(inset.left, StyleLength::px(popup.x + popup.width - 2.0f));
    EXPECT_EQ(inset.top, StyleLength::px(row.y - 4.0f));
    EXPECT_EQ(w.built.path, (std::vector<std::size_t>{recent}));
}

TEST(MenuBuild, RightToLeftSubmenusOpenLeftOfTheirParent) {
    MenuWindow w(true);
    // Shown once before the submenu opens, so that its first build already finds the parent's
    // rectangle.
    w.show();
    w.menu.open_submenu(0, recent);
    w.show();
    EXPECT_TRUE(w.given(w.built.levels[1].popup).layout.inset.left.is_auto());
    const Rect popup = *w.ui.rect(w.built.levels[0].popup);
    // The right inset counts from the window's right edge, 800, and leaves the same overlap of 2.
    // With popup.x at 20 it would be 800 - 22 = 778.
    EXPECT_EQ(w.given(w.built.levels[1].popup).layout.inset.right,
              StyleLength::px(800.0f - (popup.x + 2.0f)));
    EXPECT_EQ(w.given(w.built.levels[1].popup).transitions[0]->offset_x, 4.0f);
}

TEST(MenuBuild, AnEmptyMenuIsOneEmptyPanelAndAStaleOwnerStops) {
    MenuWindow w;
    w.menu = Menu({}, 0.0f, 0.0f);
    w.show();
    ASSERT_EQ(w.built.levels.size(), 1u);
    EXPECT_TRUE(w.ui.children(w.built.levels[0].popup).empty());
    // With nothing to highlight, the arrows still answer `changed`, but the highlight stays empty
    // and Enter has nothing to choose.
    EXPECT_EQ(w.key(KeyAction::Down), menu_changed);
    EXPECT_EQ(w.key(KeyAction::Up), menu_changed);
    EXPECT_EQ(w.menu.focus[0], std::nullopt);
    EXPECT_EQ(w.key(KeyAction::Enter), none);

    const WidgetId owner = w.owner;
    // Removing the owner makes its id stale. Building on it must stop the program with a message;
    // EXPECT_DEATH runs the call in a child process, so the test itself goes on.
    w.ui.remove(owner);
    EXPECT_DEATH((void)w.menu.build(w.ui, owner), HasSubstr("is not a widget of this Ui"));
}

TEST(MenuKeys, UpAndDownWrapOverSeparatorsAndDisabledEntries) {
    struct Case {
        std::optional<std::size_t> from;
        KeyAction key;
        std::optional<std::size_t> to;
    };
    // Only 0, 3 and 4 can be reached by key. With no highlight Down takes the first and Up the
    // last; from 0 Down passes the separator at 1 and the disabled Save at 2 to reach 3; from 4 it
    // wraps to 0. The last case starts on Save itself, where a hover can leave the highlight.
    for (const Case& c : {Case{std::nullopt, KeyAction::Down, 0}, {std::nullopt, KeyAction::Up, 4},
                          {0, KeyAction::Down, recent}, {recent, KeyAction::Down, 4},
                          {4, KeyAction::Down, 0}, {0, KeyAction::Up, 4}, {recent, KeyAction::Up, 0},
                          {2, KeyAction::Down, recent}}) {
        MenuWindow w;
        w.menu.focus[0] = c.from;
        w.show();
        EXPECT_EQ(w.key(c.key), menu_changed);
        // 99 stands for "no highlight" in a failure's text.
        EXPECT_EQ(w.menu.focus[0], c.to) << c.from.value_or(99);
    }

    // With one enabled entry the search wraps round to where it began: the highlight stays at 0,
    // yet the answer is still `changed`.
    MenuWindow lone;
    lone.menu = Menu({MenuEntry::item("Only", 1), MenuEntry::item("Off", 2, false)}, 0, 0);
    lone.menu.focus_first();
    lone.show();
    EXPECT_EQ(lone.key(KeyAction::Down), menu_changed);
    EXPECT_EQ(lone.menu.focus[0], 0u);
}

TEST(MenuKeys, OpenChooseAndCloseLevels) {
    MenuWindow w;
    w.menu.focus[0] = 0;
    w.show();
    // The root level has no parent level to go back to, so Left does nothing there.
    EXPECT_EQ(w.key(KeyAction::Left), none);
    EXPECT_EQ(w.key(KeyAction::Right), none);  // not a submenu
    EXPECT_EQ(w.key(KeyAction::Enter), MenuResponse::chosen_item(10));
    w.menu.focus[0] = 2;  // a hover may highlight a disabled entry
    EXPECT_EQ(w.key(KeyAction::Enter), none);
    EXPECT_EQ(w.key(KeyAction::Space), none);

    w.menu.focus[0] = recent;
    // Opening by key highlights the submenu's first entry, so focus grows to {3, 0}; opening by
    // hover leaves the new level without a highlight.
    EXPECT_EQ(w.key(KeyAction::Right), menu_changed);
    EXPECT_EQ(w.menu.path, (std::vector<std::size_t>{recent}));
    EXPECT_EQ(w.menu.focus, (std::vector<std::optional<std::size_t>>{recent, 0}));
    // Needed so that key() names the submenu's popup. Down then goes from a to b, whose id is 21.
    w.show();
    EXPECT_EQ(w.key(KeyAction::Down), menu_changed);
    EXPECT_EQ(w.key(KeyAction::Enter), MenuResponse::chosen_item(21));
    // Closes the deepest level only. From here on there is no rebuild, so key() goes on naming the
    // submenu's popup, while the keys act on the levels the menu has open at that moment.
    EXPECT_EQ(w.key(KeyAction::Escape), menu_changed);
    EXPECT_TRUE(w.menu.path.empty());
    EXPECT_EQ(w.menu.focus.size(), 1u);
    EXPECT_EQ(w.key(KeyAction::Space), menu_changed);  // opens the highlighted submenu again
    EXPECT_EQ(w.key(KeyAction::Left), menu_changed);
    // With only the root level left, Escape asks the owner to close the whole menu.
    EXPECT_EQ(w.key(KeyAction::Escape), close);
    // The owner is not a popup of this menu, so a key sent to it is ignored.
    EXPECT_EQ(w.menu.handle_event(w.built, UiEvent::KeyAction{action_value(KeyAction::Down), w.owner, {}}), none);
}

TEST(MenuClicks, ChooseItemsAndToggleSubmenus) {
    MenuWindow w;
    w.show();
    EXPECT_EQ(w.click(0, 4), MenuResponse::chosen_item(12));
    EXPECT_EQ(w.click(0, 2), none);
    EXPECT_EQ(w.click(0, recent), menu_changed);
    EXPECT_EQ(w.menu.path, (std::vector<std::size_t>{recent}));
    w.show();
    EXPECT_EQ(w.click(1, 0), MenuResponse::chosen_item(20));
    // Keeps the build in which level 1 was open, to send a click from it after that level has
    // closed.
    const MenuBuild open = w.built;
    EXPECT_EQ(w.click(0, recent), menu_changed);  // the open submenu's row closes it
    EXPECT_TRUE(w.menu.path.empty());
    EXPECT_EQ(w.menu.handle_event(open, UiEvent::Click{0, 1, open.levels[1].items[0].first, {}}),
              none);  // a level that has closed since the build
    EXPECT_EQ(w.menu.handle_event(open, UiEvent::Click{0, 1, w.owner, {}}), none);
}

TEST(MenuClicks, CloseRequestsCloseTheirLevelOrTheWholeMenu) {
    MenuWindow w;
    w.menu.open_submenu(0, recent);
    w.show();
    // Closing a level cuts both path and focus. The same request again finds the level gone and is
    // ignored, while one for level 0 is passed on as a request to close the menu.
    EXPECT_EQ(w.dismiss(1), menu_changed);
    EXPECT_TRUE(w.menu.path.empty());
    EXPECT_EQ(w.menu.focus.size(), 1u);
    EXPECT_EQ(w.dismiss(1), none);  // stale
    EXPECT_EQ(w.dismiss(0), close);
    EXPECT_EQ(w.menu.handle_event(w.built, UiEvent::DismissPopup{w.owner}), none);
}

TEST(MenuItems, SetItemsCutsThePathAtAVanishedSubmenuAndDropsBadHighlights) {
    Menu menu(file_menu(), 0, 0);
    menu.focus[0] = recent;
    menu.open_submenu(0, recent);
    menu.focus[1] = 1;
    // The path is a list of positions, so it survives new entries as long as those positions still
    // hold submenus; equal entries keep everything.
    menu.set_items(file_menu());
    EXPECT_EQ(menu.path, (std::vector<std::size_t>{recent}));
    EXPECT_EQ(menu.focus, (std::vector<std::optional<std::size_t>>{recent, 1}));

    std::vector<MenuEntry> shorter = file_menu();
    // Position 3 is now a separator: the path is cut there, level 1 loses its focus entry, and the
    // highlight on 3 is dropped as well.
    shorter[recent] = separator();
    menu.set_items(std::move(shorter));
    EXPECT_TRUE(menu.path.empty());
    EXPECT_EQ(menu.focus, (std::vector<std::optional<std::size_t>>{std::nullopt}));

    menu.set_items(file_menu());
    menu.focus[0] = 4;
    // Position 4 lies beyond a list of one, so the highlight is dropped, not moved to a neighbour.
    menu.set_items({MenuEntry::item("one", 1)});
    EXPECT_EQ(menu.focus[0], std::nullopt);
    EXPECT_EQ(Menu::clone_items(file_menu()), file_menu());
}

TEST(MenuHover, FollowsThePointerAndOpensSubmenus) {
    MenuWindow w;
    w.show();
    EXPECT_EQ(w.hover(0, 0), menu_changed);
    EXPECT_EQ(w.menu.focus[0], 0u);
    // The menu remembers the last widget hovered, so a pointer at rest does not take the highlight
    // back after a key has moved it.
    EXPECT_EQ(w.menu.follow_hover(w.ui, w.built), none);  // the same widget

    EXPECT_EQ(w.hover(0, 2), menu_changed);  // disabled entries highlight under the pointer
    EXPECT_EQ(w.menu.focus[0], 2u);
    EXPECT_EQ(w.key(KeyAction::Enter), none);
    EXPECT_EQ(w.key(KeyAction::Down), menu_changed);
    EXPECT_EQ(w.menu.focus[0], recent);

    w.show();
    // The highlight was already on this row; what changes is that the submenu opens.
    EXPECT_EQ(w.hover(0, recent), menu_changed);
    EXPECT_EQ(w.menu.path, (std::vector<std::size_t>{recent}));
    // The rows of level 1 have rectangles for hover() only once they are built and laid out.
    w.show();
    w.show();
    EXPECT_EQ(w.hover(1, 1), menu_changed);
    EXPECT_EQ(w.menu.focus, (std::vector<std::optional<std::size_t>>{recent, 1}));
    EXPECT_EQ(w.hover(0, recent), menu_changed);  // back on the parent row: opened afresh
    EXPECT_EQ(w.menu.path, (std::vector<std::size_t>{recent}));
    EXPECT_EQ(w.menu.focus, (std::vector<std::optional<std::size_t>>{recent, std::nullopt}));
    EXPECT_EQ(w.hover(0, 4), menu_changed);  // a plain item closes the deeper levels
    EXPECT_TRUE(w.menu.path.empty());

    // Far from the menu's rows. The highlight and levels stay as they are, so the answer is
    // `none`, but the remembered widget is cleared.
    w.ui.handle_event(InputEvent::PointerMoved{790.0f, 590.0f});
    EXPECT_EQ(w.menu.follow_hover(w.ui, w.built), none);
    EXPECT_TRUE(w.menu.last_hover.is_none());
}

}  // namespace
}  // namespace vorla
