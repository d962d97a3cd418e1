/*
 * Loads a fixed table of chords into a hash map and answers lookups from it. The constructor sends
 * each row through bind, which overwrites, so the later of two rows with the same chord would win.
 * A lookup tries the exact chord first and retries without shift only when that fails, so a
 * chord's own shifted binding takes precedence over the fallback.
 */
#include "vorla-ui/ui/edit_key_map.hpp"

namespace vorla {

namespace {

struct Binding {
    Key key;
    Modifiers modifiers;
    std::uint8_t action;
};

constexpr Modifiers none{};
constexpr Modifiers shift{.shift = true};
constexpr Modifiers control{.control = true};
constexpr Modifiers shift_control{.shift = true, .control = true};

constexpr Key named(NamedKey key) {
    return Key::named(key);
}
// The table binds '[' and '{' to one action, and ']' and '}' to another, so the chord matches
// whether the key press carries the plain or the shifted character.
constexpr Key ch(char32_t c) {
    return Key::character(c);
}

// Plain named keys, then named keys with modifiers, then characters.
constexpr Binding standard_bindings[] = {
    {named(NamedKey::backspace), none, 0},
    {named(NamedKey::del), none, 1},
    {named(NamedKey::left), none, 6},
    {named(NamedKey::right), none, 7},
    {named(NamedKey::up), none, 10},
    {named(NamedKey::down), none, 11},
    {named(NamedKey::page_up), none, 14},
    {named(NamedKey::page_down), none, 15},
    {named(NamedKey::enter), none, 18},
    {named(NamedKey::tab), none, 19},
    {named(NamedKey::escape), none, 28},
    {named(NamedKey::space), none, 29},

    {named(NamedKey::backspace), control, 2},
    {named(NamedKey::backspace), shift_control, 4},
    {named(NamedKey::del), control, 3},
    {named(NamedKey::del), shift_control, 5},
    {named(NamedKey::left), control, 8},
    {named(NamedKey::right), control, 9},
    {named(NamedKey::home), none, 12},
    {named(NamedKey::end), none, 13},
    {named(NamedKey::home), control, 16},
    {named(NamedKey::end), control, 17},
    {named(NamedKey::enter), control, 20},
    {named(NamedKey::enter), shift_control, 21},
    {named(NamedKey::del), shift, 24},
    {named(NamedKey::insert), control, 23},
    {named(NamedKey::insert), shift, 25},

    {ch(U'a'), control, 22},
    {ch(U'c'), control, 23},
    {ch(U'x'), control, 24},
    {ch(U'v'), control, 25},
    {ch(U'z'), control, 26},
    {ch(U'y'), control, 27},
    {ch(U'z'), shift_control, 27},
    {ch(U'd'), control, 30},
    {ch(U'['), shift_control, 31},
    {ch(U'{'), shift_control, 31},
    {ch(U']'), shift_control, 32},
    {ch(U'}'), shift_control, 32},
};

// A plain range test, so the movement actions have to stay numbered without gaps.
bool is_caret_movement(std::uint8_t action) {
    return action >= 6 && action <= 17;
}

}  // namespace

EditKeyMap::EditKeyMap() {
    bindings_.reserve(std::size(standard_bindings));
    for (const Binding& binding : standard_bindings)
        bind(KeyChord{binding.key, binding.modifiers}, binding.action);
}

void EditKeyMap::bind(KeyChord chord, std::uint8_t action) {
    bindings_.insert_or_assign(chord, action);
}

// Shift+Control+Left has no row, so it falls back to Control+Left and gives 8. Shift+Control+Z has
// its own row and gives 27, never reaching the 26 of Control+Z.
std::optional<std::uint8_t> EditKeyMap::action(Key key, Modifiers modifiers) const {
    if (bindings_.empty()) return std::nullopt;
    if (auto found = bindings_.find(KeyChord{key, modifiers}); found != bindings_.end())
        return found->second;
    if (!modifiers.shift) return std::nullopt;
    Modifiers without_shift = modifiers;
    without_shift.shift = false;
    const auto found = bindings_.find(KeyChord{key, without_shift});
    if (found == bindings_.end()) return std::nullopt;
    // No character in the standard table is bound to a movement, so with those bindings alone this
    // refuses each character that gets here, such as Shift+Control+D.
    if (key.tag() == Key::Tag::character && !is_caret_movement(found->second)) return std::nullopt;
    return found->second;
}

}  // namespace vorla
