/*
 * Checks the table that turns a key and its held modifiers into an edit action number, or into
 * nothing when the chord is unbound. A list of chords covers plain lookups, the fallback that
 * drops Shift, and chords the fallback must not reach. The rest look at the map a Ui starts with,
 * at how function keys compare, and at how bind adds or replaces entries.
 */
#include <gtest/gtest.h>

#include <optional>

#include "vorla-ui/ui/edit_key_map.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"

namespace vorla {
namespace {

constexpr Modifiers none{};
constexpr Modifiers shift{.shift = true};
constexpr Modifiers control{.control = true};
constexpr Modifiers alt{.alt = true};
constexpr Modifiers shift_control{.shift = true, .control = true};

struct Case {
    const char* name;
    Key key;
    Modifiers modifiers;
    // Empty when the lookup must find no binding, which differs from action 0, a real action used
    // by Backspace.
    std::optional<std::uint8_t> action;
};

// A chord with Shift and no entry of its own is tried again without Shift, so Shift+Control+Right
// gives the 9 of Control+Right. An own entry wins: Shift+Control+Z gives 27 where Control+Z gives
// 26. Shift+Control+C stays empty although Control+C is bound, so the fallback has exceptions.
TEST(EditKeyMap, LooksChordsUpWithTheShiftFallback) {
    const EditKeyMap map;
    const Key right = Key::named(NamedKey::right);
    const Case cases[] = {
        {"Right", right, none, 7},
        {"Shift+Right extends", right, shift, 7},
        {"Control+Right", right, control, 9},
        {"Shift+Control+Right falls back to Control+Right", right, shift_control, 9},
        {"Shift+Control+Z has its own binding", Key::character(U'z'), shift_control, 27},
        {"Control+Z", Key::character(U'z'), control, 26},
        {"Shift+Control+C reaches no copy", Key::character(U'c'), shift_control, std::nullopt},
        {"Shift+Backspace deletes as Backspace", Key::named(NamedKey::backspace), shift, 0},
        {"Shift+Control+Backspace", Key::named(NamedKey::backspace), shift_control, 4},
        {"Shift+Delete cuts", Key::named(NamedKey::del), shift, 24},
        {"Shift+Enter", Key::named(NamedKey::enter), shift, 18},
        {"Shift+Tab", Key::named(NamedKey::tab), shift, 19},
        {"Shift+Escape", Key::named(NamedKey::escape), shift, 28},
        {"Alt+Left", Key::named(NamedKey::left), alt, std::nullopt},
        {"a without control", Key::character(U'a'), none, std::nullopt},
        {"Shift+Control+{ folds", Key::character(U'{'), shift_control, 31},
        {"Shift+Control+] unfolds", Key::character(U']'), shift_control, 32},
        {"Control+[ needs shift", Key::character(U'['), control, std::nullopt},
        {"F1", Key::function(1), none, std::nullopt},
        {"Shift+F2", Key::function(2), shift, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(map.action(c.key, c.modifiers), c.action) << c.name;
}

TEST(EditKeyMap, EveryUiMakesTheStandardMap) {
    const Ui ui{Fonts()};
    EXPECT_EQ(UiInternal::edit_key_map(ui).size(), 39u);
    EXPECT_EQ(UiInternal::edit_key_map(ui).action(Key::named(NamedKey::page_down), none), 15);
}

TEST(EditKeyMap, FunctionKeysDifferByNumberOnly) {
    EXPECT_NE(Key::function(1), Key::function(2));
    EXPECT_EQ(Key::function(3), Key::function(3));
    EXPECT_NE(Key::named(NamedKey::home), Key::function(0));

    EditKeyMap map;
    // F1 has no entry in the standard map, so this binding adds one; F2 must stay unbound.
    map.bind({Key::function(1), none}, 28);
    EXPECT_EQ(map.action(Key::function(1), none), 28);
    EXPECT_EQ(map.action(Key::function(2), none), std::nullopt);
}

TEST(EditKeyMap, BindingAChordAgainReplacesItsAction) {
    EditKeyMap map;
    map.bind({Key::character(U'c'), control}, 24);
    // Still the 39 entries of the standard map: Control+C was bound already, and bind overwrote it
    // instead of adding a second entry.
    EXPECT_EQ(map.size(), 39u);
    EXPECT_EQ(map.action(Key::character(U'c'), control), 24);
}

}  // namespace
}  // namespace vorla
