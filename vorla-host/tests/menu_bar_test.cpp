/*
 * Checks how a menu model becomes native menu entries and how later models change them. The first
 * tests cover the text side: shortcuts to accelerator strings, labels, and parsing of the ids that
 * menu entries carry. The others build a MenuBar over an in-memory native library and then compare
 * that library's objects with the bar's own model. The bar takes ownership of the library, so a
 * test copies the shared state pointer before building and looks through it afterwards.
 */
#include "vorla-host/menu_bar.hpp"

#include <gtest/gtest.h>

#include "vorla-host/menu_id.hpp"
#include "vorla-host/menu_labels.hpp"
#include "vorla-ui/tests/test_values.hpp"

namespace vorla {
namespace {

// A shortcut of a single chord; the empty second part is what sets it apart from two_chords.
Shortcut chord(Key key, Modifiers modifiers) { return Shortcut{KeyChord{key, modifiers}, std::nullopt}; }

using testing::ctrl;
constexpr Modifiers ctrl_shift{.shift = true, .control = true};

const Shortcut two_chords{KeyChord{Key::character(U'k'), ctrl}, KeyChord{Key::character(U's'), ctrl}};

TEST(MenuLabels, Accelerators) {
    struct Case {
        std::optional<Shortcut> shortcut;
        std::optional<std::string> accelerator;
    };
    // Modifiers are written in a fixed order and letters in upper case, so s and S give the same
    // string. There is no accelerator for F25, for a letter outside ASCII or for two chords in a
    // row; those give an empty result instead of a partial string.
    const Case cases[] = {
        {chord(Key::character(U's'), ctrl_shift), "Control+Shift+S"},
        {chord(Key::character(U'S'), ctrl_shift), "Control+Shift+S"},
        {chord(Key::function(12), ctrl), "Control+F12"},
        {chord(Key::character(U'7'), Modifiers{.alt = true, .super = true}), "Alt+Super+7"},
        {chord(Key::named(NamedKey::page_down), {}), "PageDown"},
        {chord(Key::function(25), ctrl), std::nullopt},
        {chord(Key::character(U'é'), ctrl), std::nullopt},
        {two_chords, std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shortcut_accelerator(c.shortcut), c.accelerator) << c.accelerator.value_or("none");
}

TEST(MenuLabels, TwoChordsAreWrittenAfterTheLabel) {
    // A native accelerator holds one chord, so a two-chord shortcut is shown as text after a tab.
    // A single chord stays out of the label because it is set as the accelerator, and writing it
    // here too would show it twice.
    EXPECT_EQ(entry_label("Save", two_chords), "Save\t" + two_chords.native_label());
    EXPECT_EQ(entry_label("Save", chord(Key::character(U's'), ctrl)), "Save");
    EXPECT_EQ(entry_label("Save", std::nullopt), "Save");
}

TEST(MenuId, Parses) {
    using Kind = MenuId::Kind;
    struct Case {
        const char* text;
        std::optional<MenuId> id;
    };
    // Numbers are 32-bit: 4294967295 is the largest accepted, and one more is refused, not wrapped
    // to 0. A leading plus is allowed, but a minus, a missing number or anything after the digits
    // makes the whole id invalid.
    const Case cases[] = {
        {"vorla:7", MenuId{Kind::action, 7}},
        {"vorla:+7", MenuId{Kind::action, 7}},
        {"vorla:4294967295", MenuId{Kind::action, 4294967295u}},
        {"vorla:", std::nullopt},
        {"vorla:+", std::nullopt},
        {"vorla:4294967296", std::nullopt},
        {"vorla:-1", std::nullopt},
        {"vorla:7x", std::nullopt},
        {"vorla-tray:", std::nullopt},
        {"vorla:quit", MenuId{Kind::quit, 0}},
        {"vorla-tray:3", MenuId{Kind::tray, 3}},
        {"other:3", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse_menu_id(c.text), c.id) << c.text;
}

// The native library in memory: what was built and which calls changed it.
struct FakeMenus final : NativeMenus {
    struct Object {
        std::string text;
        bool enabled = true;
        std::optional<bool> checked;
        std::optional<std::string> accelerator;
    };
    // sets counts the calls to set_submenu and set_item, so a test can tell an untouched library
    // from one rewritten with equal values. Accelerator changes are not counted.
    struct State {
        std::vector<Object> objects;
        int separators = 0;
        int sets = 0;
        bool reject_accelerators = false;
    };
    // Shared, not a plain member, because the fake is moved into the bar; a copy of this pointer
    // still reaches the same state.
    std::shared_ptr<State> state = std::make_shared<State>();

    NativeMenuHandle add_submenu(std::optional<NativeMenuHandle>, std::string_view title, bool enabled) override {
        // The handle is the index in objects, and submenus and items share that one list, so
        // handles follow the order of building.
        state->objects.push_back({std::string(title), enabled, std::nullopt, std::nullopt});
        return state->objects.size() - 1;
    }
    NativeMenuHandle add_item(NativeMenuHandle, const NativeMenuItem& item) override {
        // Id and label are joined so that one comparison checks both, as in "vorla:1 Save".
        // set_item later writes the label alone, so an updated entry no longer shows its id.
        state->objects.push_back({item.id + " " + item.label, item.enabled, item.checked, item.accelerator});
        return state->objects.size() - 1;
    }
    void add_separator(NativeMenuHandle) override { ++state->separators; }
    // Refuses one well-formed accelerator, the one the Odd entry of file_menu() asks for.
    bool accepts_accelerator(std::string_view text) const override { return text != "Super+A"; }
    void set_submenu(NativeMenuHandle handle, std::string_view title, bool enabled) override {
        ++state->sets;
        state->objects[handle].text = title;
        state->objects[handle].enabled = enabled;
    }
    void set_item(NativeMenuHandle handle, std::string_view label, bool enabled, std::optional<bool> checked) override {
        ++state->sets;
        state->objects[handle].text = label;
        state->objects[handle].enabled = enabled;
        state->objects[handle].checked = checked;
    }
    std::expected<void, std::string> set_accelerator(NativeMenuHandle handle,
                                                     const std::optional<std::string>& accelerator) override {
        // Fails before writing, so the accelerator set earlier stays in the object.
        if (state->reject_accelerators) return std::unexpected(std::string("not an accelerator"));
        state->objects[handle].accelerator = accelerator;
        return {};
    }
    std::expected<void, std::string> attach(const PlatformWindow&) override { return {}; }
    std::expected<void, std::string> detach(const PlatformWindow&) override { return {}; }
};

MenuEntry item(std::string text, std::uint32_t id, std::optional<Shortcut> shortcut = std::nullopt,
               std::uint8_t checked = MenuEntry::no_mark) {
    return MenuEntry{MenuEntry::Item{std::move(text), shortcut, id, true, checked}};
}

// Builds five objects in this order: 0 File, 1 Save, 2 View, 3 Grid, 4 Odd. The separator is
// counted apart and takes no index; the tests below rely on these numbers.
std::vector<MenuBarMenu> file_menu() {
    return {MenuBarMenu{"File",
                        {item("Save", 1, chord(Key::character(U's'), ctrl)), MenuEntry{MenuEntry::Separator{}},
                         MenuEntry{MenuEntry::Submenu{"View", {item("Grid", 2, std::nullopt, MenuEntry::checked_mark),
                                                               item("Odd", 3, chord(Key::character(U'a'),
                                                                                    Modifiers{.super = true}))}}}}}};
}

TEST(MenuBar, BuildsEveryEntryInOrder) {
    FakeMenus menus;
    auto state = menus.state;
    MenuBar bar = MenuBar::build(std::make_unique<FakeMenus>(std::move(menus)), file_menu());
    ASSERT_EQ(state->objects.size(), 5u);
    EXPECT_EQ(state->objects[1].text, "vorla:1 Save");
    EXPECT_EQ(state->objects[1].accelerator, "Control+S");
    EXPECT_EQ(state->objects[1].checked, std::nullopt);
    EXPECT_EQ(state->objects[2].text, "View");
    EXPECT_EQ(state->objects[3].checked, true);
    EXPECT_EQ(state->objects[4].accelerator, std::nullopt) << "the library rejects Super+A";
    EXPECT_EQ(state->separators, 1);
    // The model keeps the shortcut that the library refused, since it records what the app asked
    // for.
    EXPECT_EQ(bar.model(), file_menu());
}

TEST(MenuBar, SameStructureUpdatesInPlace) {
    FakeMenus menus;
    auto state = menus.state;
    MenuBar bar = MenuBar::build(std::make_unique<FakeMenus>(std::move(menus)), file_menu());

    std::vector<MenuBarMenu> changed = file_menu();
    // A reference into changed, so the edits below alter the model that is passed to update.
    auto& save = std::get<MenuEntry::Item>(changed[0].entries[0].kind);
    save.text = "Save all";
    save.enabled = false;
    // Going from one chord to two has to clear the native accelerator and move the shortcut into
    // the label; doing one without the other would leave Control+S active or the new chords
    // unseen.
    save.shortcut = two_chords;
    // Grid has a mark before and after, so switching it off is a change of value and can be made
    // in place. Gaining a mark is a change of structure, as the next test shows.
    std::get<MenuEntry::Item>(std::get<MenuEntry::Submenu>(changed[0].entries[2].kind).entries[0].kind).checked =
        MenuEntry::unchecked;
    EXPECT_TRUE(bar.update(changed, [](std::string_view line) { ADD_FAILURE() << line; }));
    ASSERT_EQ(state->objects.size(), 5u) << "nothing new is built";
    EXPECT_EQ(state->objects[1].text, "Save all\t" + two_chords.native_label());
    EXPECT_FALSE(state->objects[1].enabled);
    EXPECT_EQ(state->objects[1].accelerator, std::nullopt);
    EXPECT_EQ(state->objects[3].checked, false);
    EXPECT_EQ(bar.model(), changed);
}

TEST(MenuBar, OtherStructureChangesNothing) {
    FakeMenus menus;
    auto state = menus.state;
    MenuBar bar = MenuBar::build(std::make_unique<FakeMenus>(std::move(menus)), file_menu());

    std::vector<MenuBarMenu> added = file_menu();
    added[0].entries.push_back(item("Quit", 9));
    std::vector<MenuBarMenu> now_checked = file_menu();
    std::get<MenuEntry::Item>(now_checked[0].entries[0].kind).checked = MenuEntry::unchecked;
    std::vector<MenuBarMenu> other_id = file_menu();
    std::get<MenuEntry::Item>(other_id[0].entries[0].kind).id = 4;
    // Four differences that need a new bar: one more entry, an item that gains a mark, another id,
    // and no menus at all. update() returns false before touching either the library or its own
    // model, so the same bar can serve every round.
    for (const auto& model : {added, now_checked, other_id, std::vector<MenuBarMenu>{}}) {
        EXPECT_FALSE(bar.update(model));
        EXPECT_EQ(state->sets, 0);
        EXPECT_EQ(bar.model(), file_menu());
    }
}

TEST(MenuBar, ARejectedShortcutIsLoggedAndTheRestUpdated) {
    FakeMenus menus;
    auto state = menus.state;
    MenuBar bar = MenuBar::build(std::make_unique<FakeMenus>(std::move(menus)), file_menu());
    // Set after building, so Save already has Control+S when the library starts to refuse.
    state->reject_accelerators = true;
    std::vector<std::string> lines;
    std::vector<MenuBarMenu> changed = file_menu();
    // Only the title differs, yet setting the shortcut of Save fails: an update sends the
    // accelerators again even when they are unchanged.
    changed[0].title = "Document";
    // One refused shortcut does not make the update fail. A false here would mean that the
    // structure differs, which it does not.
    EXPECT_TRUE(bar.update(changed, [&](std::string_view line) { lines.emplace_back(line); }));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "vorla-host: the shortcut of Save could not be set: not an accelerator");
    EXPECT_EQ(state->objects[0].text, "Document");
    EXPECT_EQ(state->objects[1].accelerator, "Control+S") << "the old accelerator stays";
}

TEST(MenuBar, ThisPlatformShowsNoNativeBar) {
    // Building works even where no native bar exists; the error appears only on attaching and
    // detaching, and error() may be read because both calls fail.
    MenuBar bar = MenuBar::build(std::make_unique<NoNativeMenus>(), file_menu());
    const PlatformWindow window{1, 77};
    EXPECT_EQ(bar.attach(window).error(), "this platform shows no native menu bar");
    EXPECT_EQ(bar.detach(window).error(), "this platform shows no native menu bar");
}

}  // namespace
}  // namespace vorla
