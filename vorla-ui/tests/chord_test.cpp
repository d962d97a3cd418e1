// Chords and the shortcut table as values: normalisation, labels, binding and matching.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "vorla-ui/tests/test_values.hpp"
#include "vorla-ui/ui/key_chord.hpp"
#include "vorla-ui/ui/shortcuts.hpp"

namespace vorla {
namespace {

constexpr Modifiers none{};
constexpr Modifiers shift{.shift = true};
using testing::ctrl;
constexpr Modifiers ctrl_shift{.shift = true, .control = true};

Key ch(char32_t c) {
    return Key::character(c);
}

// A pressed chord and a bound one can only meet if both have the same normal form, so each row
// gives a chord as pressed and the single form it must come out as.
TEST(Chord, NormalisesCaseAndShiftOfCharactersWithoutCase) {
    struct Case {
        const char* name;
        KeyChord pressed;
        KeyChord normal;
    };
    // Shift stays on a letter, because it tells Ctrl+Shift+A from Ctrl+A, while the letter itself
    // goes to its small form. On a character without case Shift is dropped, so a bracket or digit
    // gives one chord whether or not the keyboard needs Shift to type it: Ctrl+Shift+1 becomes
    // Ctrl+1.
    const Case cases[] = {
        {"a capital is its small letter", {ch(U'A'), ctrl_shift}, {ch(U'a'), ctrl_shift}},
        {"a small letter keeps Shift", {ch(U'a'), ctrl_shift}, {ch(U'a'), ctrl_shift}},
        {"a bracket drops Shift", {ch(U'['), shift}, {ch(U'['), none}},
        {"a digit drops Shift", {ch(U'1'), ctrl_shift}, {ch(U'1'), ctrl}},
        {"ß keeps Shift (its capital is SS)", {ch(U'ß'), shift}, {ch(U'ß'), shift}},
        {"a capital sigma lowers", {ch(U'Σ'), shift}, {ch(U'σ'), shift}},
        {"İ takes the first character of its mapping", {ch(U'İ'), none}, {ch(U'i'), none}},
        {"a named key keeps every modifier", {Key::named(NamedKey::tab), shift},
         {Key::named(NamedKey::tab), shift}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyChord::normalize(c.pressed.key, c.pressed.modifiers), c.normal) << c.name;
}

TEST(Chord, LabelsInWordsAndSymbols) {
    constexpr Modifiers all{.shift = true, .control = true, .alt = true, .super = true};
    struct Case {
        Shortcut shortcut;
        const char* words;
        const char* symbols;
    };
    // The order of modifiers in a label is fixed and does not follow the fields of Modifiers: the
    // words run Ctrl, Alt, Shift, Super. Letters are shown as capitals, but ß and ı stay as they
    // are, because their capitals are SS and a plain I, which would read as other keys. The two
    // chords of a sequence are joined by a space.
    const Case cases[] = {
        {{{Key::named(NamedKey::del), ctrl_shift}, {}}, "Ctrl+Shift+Delete", "⌃⇧⌦"},
        {{{Key::function(12), none}, {}}, "F12", "F12"},
        {{{ch(U'k'), ctrl}, KeyChord{ch(U'c'), ctrl}}, "Ctrl+K Ctrl+C", "⌃K ⌃C"},
        {{{ch(U'a'), all}, {}}, "Ctrl+Alt+Shift+Super+A", "⌃⌥⇧⌘A"},
        {{{ch(U'ß'), none}, {}}, "ß", "ß"},
        {{{ch(U'ı'), none}, {}}, "ı", "ı"},
        {{{Key::named(NamedKey::enter), none}, {}}, "Enter", "↩"},
        {{{Key::named(NamedKey::page_down), none}, {}}, "PgDn", "⇟"},
        {{{Key::named(NamedKey::space), ctrl}, {}}, "Ctrl+Space", "⌃Space"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.shortcut.label(LabelStyle::words), c.words);
        EXPECT_EQ(c.shortcut.label(LabelStyle::symbols), c.symbols);
        EXPECT_EQ(c.shortcut.native_label(), c.words);
    }
}

TEST(Shortcuts, BindingTheSameShortcutAgainReplacesItWhateverTheCommand) {
    Shortcuts table;
    table.bind(1, Shortcut{{ch(U'F'), ctrl}, {}});
    // The capital F above was bound without Shift and lowers to f, so this is the same Ctrl+F and
    // command 3 takes the place of command 1.
    table.bind(3, Shortcut::ctrl(ch(U'f')));
    ASSERT_EQ(table.bindings().size(), 1u);
    EXPECT_EQ(table.bindings()[0].command, 3u);

    // One command may have several shortcuts; another scope is another binding.
    table.bind(3, Shortcut::ctrl(ch(U'g')));
    table.bind(4, Shortcut::ctrl(ch(U'f')), WidgetId{1, 7});
    EXPECT_EQ(table.bindings().size(), 3u);
}

TEST(Shortcuts, MatchesNearestScopeFirstAndATwoChordBindingHidesItsFirstChord) {
    const WidgetId near{1, 2};
    const WidgetId far{1, 3};
    Shortcuts table;
    table.bind(10, Shortcut::ctrl(ch(U'k')));
    // Ctrl+K is now both a whole binding and the start of a longer one. Pressing it has to wait
    // for a second chord, so command 10 does not fire.
    table.bind(11, Shortcut{{ch(U'k'), ctrl}, KeyChord{ch(U'c'), ctrl}});
    // The far scope is bound before the near one, so a lookup that took the first fit in table
    // order would answer 20 instead of 21.
    table.bind(20, Shortcut::ctrl(ch(U'e')), far);
    table.bind(21, Shortcut::ctrl(ch(U'e')), near);
    table.bind(30, Shortcut::ctrl(ch(U'1')));
    table.bind(40, Shortcut::ctrl(ch(U'g')));
    // The last argument lets this binding fire even when the caller passes false for globals;
    // command 40 lacks it and stays silent then.
    table.bind(41, Shortcut::ctrl(ch(U'h')), WidgetId::none(), true);

    // Scopes are listed from nearest to farthest, and this order decides which of the two Ctrl+E
    // bindings wins.
    const std::vector<WidgetId> scopes{near, far};
    using K = ChordMatch::Kind;
    struct Case {
        const char* name;
        KeyChord pressed;
        bool globals;
        ChordMatch match;
    };
    const Case cases[] = {
        {"the first chord of a sequence waits", {ch(U'k'), ctrl}, true, {K::pending, 0}},
        {"the nearer scope wins", {ch(U'e'), ctrl}, true, {K::command, 21}},
        {"Ctrl+Shift+1 is Ctrl+1", {ch(U'1'), ctrl_shift}, true, {K::command, 30}},
        {"Ctrl+Shift+G is not Ctrl+G", {ch(U'G'), ctrl_shift}, true, {}},
        {"a global binding is silent when globals may not fire", {ch(U'g'), ctrl}, false, {}},
        {"one marked everywhere fires", {ch(U'h'), ctrl}, false, {K::command, 41}},
        {"scoped bindings fire under a modal layer", {ch(U'e'), ctrl}, false, {K::command, 21}},
        {"nothing bound", {ch(U'q'), ctrl}, true, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(table.match_chord(c.pressed, scopes, c.globals), c.match) << c.name;

    // Both chords are normalised for the lookup, so capital K and C find the sequence bound with
    // small letters.
    EXPECT_EQ(table.match_sequence({ch(U'K'), ctrl}, {ch(U'C'), ctrl}, scopes, true), 11u);
    // The sequence was bound without a scope, so the globals flag silences it just as it does a
    // single chord.
    EXPECT_EQ(table.match_sequence({ch(U'k'), ctrl}, {ch(U'c'), ctrl}, scopes, false),
              std::nullopt);
    // A second chord that fits nothing gives no command at all; it does not fall back to command
    // 10 on Ctrl+K alone.
    EXPECT_EQ(table.match_sequence({ch(U'k'), ctrl}, {ch(U'x'), ctrl}, scopes, true),
              std::nullopt);
}

TEST(Shortcuts, ForgettingAScopeDropsOnlyItsBindings) {
    const WidgetId gone{1, 4};
    Shortcuts table;
    table.bind(1, Shortcut::ctrl(ch(U'a')), gone);
    table.bind(2, Shortcut::ctrl(ch(U'b')));
    // A true answer from the predicate means the scope is dropped; the binding made without a
    // scope stays.
    table.forget_scopes([&](WidgetId id) { return id == gone; });
    ASSERT_EQ(table.bindings().size(), 1u);
    EXPECT_EQ(table.bindings()[0].command, 2u);
}

}  // namespace
}  // namespace vorla
