/*
 * Turns shortcuts into the two texts a native menu item can carry. A single chord becomes an
 * accelerator, its held modifiers followed by the key's name; a shortcut of two chords has no
 * accelerator and is written into the label instead.
 */
#include "vorla-host/menu_labels.hpp"

namespace vorla {

namespace {

std::optional<std::string> key_name(Key key) {
    if (key.tag() == Key::Tag::character) {
        const char32_t c = key.character();
        // Letters are named in upper case whichever case the key holds; Shift is expressed only by
        // the modifiers. Other characters, such as a comma, have no name here.
        if (c >= U'a' && c <= U'z') return std::string(1, static_cast<char>(c - U'a' + 'A'));
        if ((c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9')) return std::string(1, static_cast<char>(c));
        return std::nullopt;
    }
    switch (key.code()) {
        case NamedKey::tab: return "Tab";
        case NamedKey::escape: return "Escape";
        case NamedKey::backspace: return "Backspace";
        case NamedKey::del: return "Delete";
        case NamedKey::insert: return "Insert";
        case NamedKey::space: return "Space";
        case NamedKey::left: return "ArrowLeft";
        case NamedKey::right: return "ArrowRight";
        case NamedKey::up: return "ArrowUp";
        case NamedKey::down: return "ArrowDown";
        case NamedKey::home: return "Home";
        case NamedKey::end: return "End";
        case NamedKey::page_up: return "PageUp";
        case NamedKey::page_down: return "PageDown";
        case NamedKey::enter: return "Enter";
        case NamedKey::function: {
            const int number = key.function_number();
            // F1 to F24 have names; 0 or 25 gives none, and so no accelerator.
            if (number < 1 || number > 24) return std::nullopt;
            return "F" + std::to_string(number);
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> shortcut_accelerator(const std::optional<Shortcut>& shortcut) {
    if (!shortcut || shortcut->second) return std::nullopt;
    std::optional<std::string> key = key_name(shortcut->first.key);
    if (!key) return std::nullopt;
    const Modifiers& held = shortcut->first.modifiers;
    std::string text;
    // The order is fixed, so equal chords give equal texts: Super and Shift with F5 gives
    // "Shift+Super+F5".
    for (auto [on, name] : {std::pair{held.control, "Control+"}, std::pair{held.alt, "Alt+"},
                            std::pair{held.shift, "Shift+"}, std::pair{held.super, "Super+"}})
        if (on) text += name;
    return text + *key;
}

std::string entry_label(std::string_view label, const std::optional<Shortcut>& shortcut) {
    std::string text(label);
    // Only a second chord adds to the label, so an accelerator and a written shortcut never appear
    // together.
    if (shortcut && shortcut->second) text += "\t" + shortcut->native_label();
    return text;
}

}  // namespace vorla
