// Chords and shortcuts as values: normalisation and the labels menus show.

#include <string>
#include <string_view>

#include "vorla-ui/text/lower_case.hpp"
#include "vorla-ui/text/utf8.hpp"
#include "vorla-ui/ui/key_chord.hpp"
#include "vorla-ui/ui/shortcuts.hpp"

namespace vorla {

namespace {

struct NamedLabel {
    std::string_view words;
    std::string_view symbol;
};

// By NamedKey, function keys apart.
constexpr NamedLabel named_labels[] = {
    {"Enter", "↩"}, {"Tab", "⇥"},   {"Esc", "⎋"},    {"Backspace", "⌫"}, {"Delete", "⌦"},
    {"Insert", "Insert"}, {"Space", "Space"}, {"Left", "←"}, {"Right", "→"}, {"Up", "↑"},
    {"Down", "↓"},  {"Home", "↖"},  {"End", "↘"},    {"PgUp", "⇞"},      {"PgDn", "⇟"},
};

// Surrogates and values above 0x10FFFF are not characters that UTF-8 can encode, so append_char
// writes U+FFFD for them.
bool is_scalar(char32_t c) {
    return c <= 0x10FFFF && !(c >= 0xD800 && c < 0xE000);
}

void append_char(std::string& out, char32_t c) {
    text::append_utf8(out, is_scalar(c) ? c : U'\uFFFD');
}

}  // namespace

std::string Key::label(LabelStyle style) const {
    std::string out;
    if (tag_ == Tag::character) {
        // The capital is shown only if it is a single character that lowers back to exactly this
        // one. So `a` is shown as A, while ſ stays as it is, because its capital S lowers to s.
        const CaseMapping upper = upper_mapping(char_);
        const bool one_capital = upper.count == 1 && lower_mapping(upper.chars[0]) ==
                                                         CaseMapping{{char_, 0, 0}, 1};
        append_char(out, one_capital ? upper.chars[0] : char_);
        return out;
    }
    if (code_ == NamedKey::function) return "F" + std::to_string(number_);
    // The key's value is the row index, so the rows must follow the order of NamedKey. Function
    // keys have no row and must have returned above.
    const NamedLabel& names = named_labels[static_cast<std::size_t>(code_)];
    out = style == LabelStyle::words ? names.words : names.symbol;
    return out;
}

// Gives equal chords one form, so that they compare equal. A named key keeps its modifiers. A
// character is lowered, and Shift remains only if it has case: Shift with A becomes Shift with a,
// while Shift with ? becomes plain ?.
KeyChord KeyChord::normalize(Key key, Modifiers modifiers) {
    if (key.tag() == Key::Tag::named) return KeyChord{key, modifiers};
    const char32_t lower = lower_mapping(key.character()).chars[0];
    // Equal lower and upper mappings mean the character has no case.
    if (lower_mapping(lower) == upper_mapping(lower)) modifiers.shift = false;
    return KeyChord{Key::character(lower), modifiers};
}

// Modifiers appear in the fixed order of the table below, whatever the style. Control and Shift
// with a give Ctrl+Shift+A in words and ⌃⇧A in symbols, which take no separator.
std::string KeyChord::label(LabelStyle style) const {
    struct Named {
        bool held;
        std::string_view word;
        std::string_view symbol;
    };
    const Named held[] = {{modifiers.control, "Ctrl", "⌃"},
                          {modifiers.alt, "Alt", "⌥"},
                          {modifiers.shift, "Shift", "⇧"},
                          {modifiers.super, "Super", "⌘"}};
    std::string out;
    for (const Named& m : held) {
        if (!m.held) continue;
        if (style == LabelStyle::words) {
            out += m.word;
            out += '+';
        } else {
            out += m.symbol;
        }
    }
    out += key.label(style);
    return out;
}

Shortcut Shortcut::ctrl(Key key) {
    return Shortcut{KeyChord::normalize(key, Modifiers{.control = true}), std::nullopt};
}

Shortcut Shortcut::normalized() const {
    Shortcut out{first.normalized(), std::nullopt};
    if (second) out.second = second->normalized();
    return out;
}

// Labels the normalised form, so differently written but equal shortcuts read the same. Two chords
// are parted by a space, as in Ctrl+K Ctrl+S.
std::string Shortcut::label(LabelStyle style) const {
    const Shortcut shown = normalized();
    std::string out = shown.first.label(style);
    if (shown.second) {
        out += ' ';
        out += shown.second->label(style);
    }
    return out;
}

}  // namespace vorla
