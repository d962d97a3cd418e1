#pragma once
// Key chords: a key with the modifier keys held, as the input dispatch delivers them and the
// editing key map binds them. Shortcuts compare chords only in their normalised form
// (KeyChord::normalize), in which a letter and its capital are one key.

#include <cstddef>
#include <cstdint>
#include <string>

namespace vorla {

// The keys that have names rather than characters, by code.
enum class NamedKey : std::uint8_t {
    enter,
    tab,
    escape,
    backspace,
    del,
    insert,
    space,
    left,
    right,
    up,
    down,
    home,
    end,
    page_up,
    page_down,
    function,  // F1, F2, ...: told apart by their number
};

// How a key or a shortcut is written: in words (Ctrl+Shift+K) or in symbols (⌃⇧K).
enum class LabelStyle : std::uint8_t { words, symbols };

// A named key or a character key (its code point as the dispatch delivers it). Built only
// through the factories, so that two named keys are equal exactly when their codes are equal
// and, for function keys, their numbers too.
class Key {
  public:
    enum class Tag : std::uint8_t { named, character };

    static constexpr Key named(NamedKey key) { return Key(Tag::named, key, 0, 0); }
    static constexpr Key function(std::uint8_t number) {
        return Key(Tag::named, NamedKey::function, number, 0);
    }
    static constexpr Key character(char32_t c) { return Key(Tag::character, NamedKey{}, 0, c); }

    constexpr Tag tag() const { return tag_; }
    constexpr NamedKey code() const { return code_; }
    constexpr std::uint8_t function_number() const { return number_; }
    constexpr char32_t character() const { return char_; }

    constexpr bool operator==(const Key&) const = default;

    // "Enter" / "↩", "F12" in both styles; a letter in upper case when it has exactly one
    // capital that maps back to it (a shows as A; ß and the dotless ı stay as they are).
    std::string label(LabelStyle style) const;

  private:
    constexpr Key(Tag tag, NamedKey code, std::uint8_t number, char32_t c)
        : tag_(tag), code_(code), number_(number), char_(c) {}

    Tag tag_;
    NamedKey code_;
    std::uint8_t number_;
    char32_t char_;
};

// The modifier keys held, in the dispatch's order: shift, control, alt, super.
struct Modifiers {
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool super = false;

    constexpr bool operator==(const Modifiers&) const = default;
};

struct KeyChord {
    Key key;
    Modifiers modifiers;

    // A named key keeps its modifiers. A character becomes the first character of its lower
    // case, and Shift is dropped from a character without case (a digit, a bracket, a blank),
    // so Ctrl+Shift+A is Ctrl+Shift+a and Shift+[ is [; ß keeps Shift.
    static KeyChord normalize(Key key, Modifiers modifiers);
    KeyChord normalized() const { return normalize(key, modifiers); }

    // The modifiers in the order Ctrl, Alt, Shift, Super and then the key: joined by "+" in
    // words (Ctrl+Shift+Delete), side by side in symbols (⌃⇧⌦).
    std::string label(LabelStyle style) const;

    constexpr bool operator==(const KeyChord&) const = default;
};

// The names shortcuts use for the same two types.
using ChordKey = Key;
using Chord = KeyChord;

struct KeyChordHash {
    std::size_t operator()(const KeyChord& chord) const {
        const Key& k = chord.key;
        const Modifiers& m = chord.modifiers;
        std::uint64_t bits =
            std::uint64_t{k.character()} << 24 | std::uint64_t{k.function_number()} << 16 |
            std::uint64_t{static_cast<std::uint8_t>(k.code())} << 8 |
            std::uint64_t{static_cast<std::uint8_t>(k.tag())} << 4 | std::uint64_t{m.shift} |
            std::uint64_t{m.control} << 1 | std::uint64_t{m.alt} << 2 | std::uint64_t{m.super} << 3;
        return static_cast<std::size_t>(bits * 0x9E3779B97F4A7C15ull >> 16);
    }
};

}  // namespace vorla
