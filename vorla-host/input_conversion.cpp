/*
 * Turns one window input into the events the Ui takes, appended to the caller's list. A visit
 * picks the case; key presses and typed text first bring the stored modifiers up to date, because
 * both the key code and the decision to type depend on them. A press can therefore make up to
 * three events, in the order modifiers, key, text. The modifiers belong to the caller and must be
 * the same object from call to call. The wipe functions clear the text of records once they are
 * done with.
 */
#include "vorla-host/input_conversion.hpp"

#include <cmath>

#include "vorla-ui/overloaded.hpp"
#include "vorla-ui/text/lower_case.hpp"
#include "vorla-ui/text/secret.hpp"
#include "vorla-ui/text/utf8.hpp"

namespace vorla {

namespace {

constexpr float radians_per_degree = 0.017453292f;

// Covers the codes below 32, and delete together with the second control block, 127 to 159.
bool is_control(char32_t c) { return c < 32 || (c >= 127 && c <= 159); }

// The text without its control characters (a carriage return, a tab, an escape, a delete).
std::string typed_text(std::string_view text) {
    // Kept characters are copied as their original bytes, not encoded again, so "a", tab, "b"
    // becomes "ab". The loop advances by the decoded length, which must be at least one for it to
    // end.
    std::string kept;
    for (std::size_t at = 0; at < text.size();) {
        const text::Decoded d = text::decode_utf8(text, at);
        if (!is_control(d.c)) kept.append(text.substr(at, d.length));
        at += d.length;
    }
    return kept;
}

// The single code point of `characters`, or none.
std::optional<char32_t> single_character(std::string_view characters) {
    if (characters.empty()) return std::nullopt;
    const text::Decoded d = text::decode_utf8(characters, 0);
    // The first code point must span the whole text: a letter followed by a combining accent is
    // two code points and gives none.
    if (d.length != characters.size()) return std::nullopt;
    return d.c;
}

// A held state that differs from the stored one is stored and reported first.
void take_held(const std::optional<Modifiers>& held, Modifiers& modifiers, std::vector<InputEvent>& out) {
    // An input that carries no held state leaves the stored one alone, and an equal one makes no
    // event, so repeated keys don't repeat the modifiers.
    if (!held || *held == modifiers) return;
    modifiers = *held;
    out.emplace_back(InputEvent::Modifiers{modifiers});
}

void add_text(std::string_view text, const Modifiers& modifiers, std::vector<InputEvent>& out) {
    // With a command modifier held the key is a shortcut, so its text is dropped; Control with Alt
    // still types.
    if (text.empty() || command_held(modifiers)) return;
    std::string kept = typed_text(text);
    // Text made only of control characters, such as the carriage return of Enter, makes no text
    // event; the key event alone reports it.
    if (!kept.empty()) out.emplace_back(InputEvent::Text{std::move(kept)});
}

// The first value is 1 when the touch reports a force and 0 when it doesn't, which tells a missing
// force from a force of zero.
std::pair<std::uint32_t, float> touch_force(const WindowInput::Touch& touch) {
    return std::visit(Overloaded{
                          [](std::monostate) { return std::pair<std::uint32_t, float>{0, 0.0f}; },
                          [](double normalised) { return std::pair<std::uint32_t, float>{1, static_cast<float>(normalised)}; },
                          [](const WindowInput::Touch::Calibrated& c) {
                              // The altitude is an angle in radians; dividing by its sine turns
                              // the force along a tilted pen into the force along its axis's full
                              // measure. Force 2 at 30 degrees becomes 4, and with a maximum of 8
                              // the result is 0.5.
                              double force = c.force;
                              if (c.altitude) force /= std::sin(*c.altitude);
                              return std::pair<std::uint32_t, float>{1, static_cast<float>(force / c.max_force)};
                          },
                      },
                      touch.force);
}

}  // namespace

std::optional<Key> key_code(const WindowInput::KeyPress& key, const Modifiers& modifiers) {
    // A named key wins over any characters, so it is never folded or replaced by the physical key.
    if (key.logical.named) return key.logical.named;
    const std::optional<char32_t> c = single_character(key.logical.characters);
    if (!c) return std::nullopt;
    // Lets shortcuts work on non-Latin layouts: Control with a Cyrillic letter on the physical S
    // key gives s. An ASCII character stays as the layout gives it, and without a command modifier
    // so does any other.
    if (command_held(modifiers) && *c >= 128 && key.physical) return Key::character(static_cast<char32_t>(*key.physical));
    const LowerMapping lower = lower_mapping(*c);
    // A key holds one code point, so a character whose lower case takes several keeps its own
    // form.
    return Key::character(lower.count == 1 ? lower.chars[0] : *c);
}

void convert_input(const WindowInput& input, Modifiers& modifiers, float scale, std::vector<InputEvent>& out) {
    using In = WindowInput;
    std::visit(Overloaded{
                   [&](const In::FileHovered& e) { out.emplace_back(InputEvent::FileHovered{e.path}); },
                   [&](const In::FileHoverCancelled&) { out.emplace_back(InputEvent::FileHoverCancelled{}); },
                   [&](const In::FileDropped& e) { out.emplace_back(InputEvent::FileDropped{e.path}); },
                   [&](const In::Focus& e) {
                       if (e.gained) {
                           out.emplace_back(InputEvent::FocusGained{});
                           return;
                       }
                       // Releases that happen while another window has the focus may not arrive
                       // here, so a key held now would otherwise seem stuck later. No modifiers
                       // event is added; the focus loss stands for the change.
                       modifiers = {};
                       out.emplace_back(InputEvent::FocusLost{});
                   },
                   [&](const In::KeyPress& e) {
                       // Leaves before the held state is read, so a synthetic key changes neither
                       // the events nor the stored modifiers.
                       if (e.synthetic) return;
                       take_held(e.held, modifiers, out);
                       if (const std::optional<Key> code = key_code(e, modifiers))
                           out.emplace_back(InputEvent::Key{*code, e.pressed, e.repeat});
                       // A release makes a key event but no text, otherwise each character would
                       // be typed twice.
                       if (e.pressed) add_text(e.text, modifiers, out);
                   },
                   [&](const In::TextTyped& e) {
                       take_held(e.held, modifiers, out);
                       add_text(e.text, modifiers, out);
                   },
                   [&](const In::ModifiersChanged& e) {
                       // Stored and reported without comparing, unlike a held state that comes
                       // with a key.
                       modifiers = e.modifiers;
                       out.emplace_back(InputEvent::Modifiers{modifiers});
                   },
                   [&](const In::Composition& e) {
                       using Kind = In::Composition::Kind;
                       switch (e.kind) {
                           case Kind::switched_on:
                               out.emplace_back(InputEvent::Ime{InputEvent::Ime::Enabled{}});
                               break;
                           case Kind::composing:
                               out.emplace_back(InputEvent::Ime{InputEvent::Ime::Preedit{e.text, e.cursor}});
                               break;
                           case Kind::committed:
                               // Committed text goes out as ordinary text and bypasses add_text,
                               // so neither the held modifiers nor the control character filter
                               // affect it.
                               out.emplace_back(InputEvent::Text{e.text});
                               break;
                           case Kind::switched_off:
                               out.emplace_back(InputEvent::Ime{InputEvent::Ime::Disabled{}});
                               break;
                       }
                   },
                   [&](const In::PointerMoved& e) { out.emplace_back(InputEvent::PointerMoved{e.x, e.y}); },
                   [](const In::PointerEntered&) {},
                   [&](const In::PointerLeft&) { out.emplace_back(InputEvent::PointerLeft{}); },
                   [&](const In::Wheel& e) {
                       // Both kinds of wheel input change sign here. Pixel deltas are otherwise
                       // passed on as they are, without the scale.
                       if (!e.lines) {
                           out.emplace_back(InputEvent::WheelPixels{-e.dx, -e.dy});
                           return;
                       }
                       // Lines become physical pixels: at scale 2 one line is 96, so a dy of 1
                       // gives -96.
                       const float step = -wheel_line_pixels * scale;
                       out.emplace_back(InputEvent::WheelLines{step * e.dx, step * e.dy});
                   },
                   [&](const In::PointerButton& e) {
                       // Higher button numbers make no event, which also keeps the narrowing below
                       // from folding a large number onto a low one.
                       if (e.button > 4) return;
                       out.emplace_back(InputEvent::PointerButton{e.pressed, static_cast<std::uint8_t>(e.button)});
                   },
                   [&](const In::Pinch& e) { out.emplace_back(InputEvent::Pinch{e.delta, e.phase}); },
                   [&](const In::Rotation& e) {
                       out.emplace_back(InputEvent::Rotate{e.degrees * radians_per_degree, e.phase});
                   },
                   [&](const In::Touch& e) {
                       const auto [has_force, force] = touch_force(e);
                       out.emplace_back(InputEvent::Touch{has_force, force, e.finger, e.x, e.y, e.phase});
                   },
               },
               input.what);
}

// The alternatives exclude one another, so at most one of these tests matches; inputs without text
// pass through untouched.
void wipe_input_text(WindowInput& input) {
    if (auto* typed = std::get_if<WindowInput::TextTyped>(&input.what)) wipe_string(typed->text);
    if (auto* composed = std::get_if<WindowInput::Composition>(&input.what)) wipe_string(composed->text);
    if (auto* key = std::get_if<WindowInput::KeyPress>(&input.what)) wipe_string(key->text);
}

void wipe_input_text(InputEvent& event) {
    if (auto* text = std::get_if<InputEvent::Text>(&event.payload)) wipe_string(text->text);
    if (auto* ime = std::get_if<InputEvent::Ime>(&event.payload))
        if (auto* preedit = std::get_if<InputEvent::Ime::Preedit>(&ime->event)) wipe_string(preedit->text);
}

// Unwraps an input event and hands it to the WindowInput overload; other system events are left
// alone.
void wipe_input_text(SystemEvent& event) {
    if (auto* input = std::get_if<SystemEvent::Input>(&event.what)) wipe_input_text(input->input);
}

}  // namespace vorla
