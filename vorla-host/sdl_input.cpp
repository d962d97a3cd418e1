/*
 * Translates SDL events into the host's own input events. sdl_input_window decides whether an
 * event is window input and whose it is, and sdl_input_events then appends the matching events to
 * `out`, or none. SdlInputWindow carries what must last between events: the modifiers of the
 * latest key event, whether a composition is under way, and the size and scale used to convert
 * positions. The caller must therefore pass the state that belongs to the event's window and keep
 * it from one event to the next.
 */
#include "vorla-host/sdl_input.hpp"

#include <SDL2/SDL.h>

#include <cmath>

#include "vorla-ui/text/utf8.hpp"

namespace vorla {

namespace {

using In = WindowInput;

// The keypad's Enter counts as enter. Keys without a name here give nullopt, which lets
// logical_key try them as characters.
std::optional<Key> named_key(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::named(NamedKey::enter);
        case SDLK_TAB:
            return Key::named(NamedKey::tab);
        case SDLK_ESCAPE:
            return Key::named(NamedKey::escape);
        case SDLK_BACKSPACE:
            return Key::named(NamedKey::backspace);
        case SDLK_DELETE:
            return Key::named(NamedKey::del);
        case SDLK_INSERT:
            return Key::named(NamedKey::insert);
        case SDLK_SPACE:
            return Key::named(NamedKey::space);
        case SDLK_LEFT:
            return Key::named(NamedKey::left);
        case SDLK_RIGHT:
            return Key::named(NamedKey::right);
        case SDLK_UP:
            return Key::named(NamedKey::up);
        case SDLK_DOWN:
            return Key::named(NamedKey::down);
        case SDLK_HOME:
            return Key::named(NamedKey::home);
        case SDLK_END:
            return Key::named(NamedKey::end);
        case SDLK_PAGEUP:
            return Key::named(NamedKey::page_up);
        case SDLK_PAGEDOWN:
            return Key::named(NamedKey::page_down);
        default:
            break;
    }
    // SDL's codes for F1 to F12 and F13 to F24 are two separate runs, so each has its own base: F5
    // gives 1 + 4 = 5 and F14 gives 13 + 1 = 14.
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return Key::function(static_cast<std::uint8_t>(1 + sym - SDLK_F1));
    if (sym >= SDLK_F13 && sym <= SDLK_F24) return Key::function(static_cast<std::uint8_t>(13 + sym - SDLK_F13));
    return std::nullopt;
}

// A key gets a name or characters, not both, and may get neither. The space bar is named, so its
// characters stay empty; SDLK_a (97) gives "a"; a volume key carries the scancode bit and gives
// neither.
In::LogicalKey logical_key(SDL_Keycode sym) {
    In::LogicalKey key;
    key.named = named_key(sym);
    // Keys that name a character carry its code point; the others carry the scancode bit.
    if (!key.named && (sym & SDLK_SCANCODE_MASK) == 0 && sym >= 32 && sym <= 0x10FFFF)
        text::append_utf8(key.characters, static_cast<char32_t>(sym));
    return key;
}

// Goes by the key's place on the board, not by the layout: on a French keyboard the key that types
// q sits where SDL has A, so it gives 'a' here while the logical key is "q".
std::optional<char> physical_key(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return static_cast<char>('a' + (code - SDL_SCANCODE_A));
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return static_cast<char>('1' + (code - SDL_SCANCODE_1));
    // SDL puts 0 after 9, so the run from '1' cannot cover it.
    if (code == SDL_SCANCODE_0) return '0';
    return std::nullopt;
}

// SDL counts left, middle, right as 1, 2, 3, while the host has right as 1 and middle as 2. A
// button not listed becomes 255.
std::uint32_t pointer_button(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        case SDL_BUTTON_X1:
            return 3;
        case SDL_BUTTON_X2:
            return 4;
        default:
            return 255;
    }
}

// The byte offset of character `chars` of `text`, at most its end.
std::uint64_t byte_offset(std::string_view text, int chars) {
    // SDL counts a composition's cursor in characters, the host in bytes. In "éa" character 1
    // starts at byte 2, since é takes two bytes; a count past the end stops at the end.
    std::size_t at = 0;
    for (int n = 0; n < chars && at < text.size(); ++n) at += text::decode_utf8(text, at).length;
    return at;
}

void add(std::vector<SystemEvent>& out, WindowKey window, In input) {
    out.push_back({SystemEvent::Input{window, std::move(input)}});
}

// A composition from SDL_TEXTEDITING (up to 31 bytes) or, when longer, SDL_TEXTEDITING_EXT.
void add_composition(WindowKey window, const char* chars, int first, int count, SdlInputWindow& state,
                     std::vector<SystemEvent>& out) {
    const std::string_view text = chars != nullptr ? chars : "";
    if (text.empty()) {
        // Empty text ends a composition. The exchange makes switched_off go out once, and a
        // further empty event adds nothing.
        if (!std::exchange(state.composing, false))
            return;
        add(out, window, In{In::Composition{.kind = In::Composition::Kind::switched_off, .text = {}, .cursor = {}}});
        return;
    }
    // The first text of a composition is preceded by switched_on; later ones send the new text
    // alone.
    if (!std::exchange(state.composing, true))
        add(out, window, In{In::Composition{.kind = In::Composition::Kind::switched_on, .text = {}, .cursor = {}}});
    // A negative start or length is taken as 0. For "éa" with start 1 and length 1 the characters
    // 1 to 2 become the bytes 2 to 3.
    const int start = std::max(first, 0);
    const int end = start + std::max(count, 0);
    add(out, window,
        In{In::Composition{.kind = In::Composition::Kind::composing,
                           .text = std::string(text),
                           .cursor = std::pair{byte_offset(text, start), byte_offset(text, end)}}});
}

// SDL gives finger positions as fractions of the window, so 0.5 across a window 800 wide gives x =
// 400. The phase is 0 for down, 1 for motion and 2 for up.
In::Touch touch(const SDL_TouchFingerEvent& e, const SdlInputWindow& state, std::uint8_t phase) {
    return In::Touch{.phase = phase,
                     .finger = static_cast<std::uint64_t>(e.fingerId),
                     .x = e.x * static_cast<float>(state.width),
                     .y = e.y * static_cast<float>(state.height),
                     .force = static_cast<double>(e.pressure)};
}

}  // namespace

// Each KMOD mask covers the left and the right key, so either one sets the flag.
Modifiers sdl_modifiers(std::uint16_t mod_state) {
    return Modifiers{.shift = (mod_state & KMOD_SHIFT) != 0,
                     .control = (mod_state & KMOD_CTRL) != 0,
                     .alt = (mod_state & KMOD_ALT) != 0,
                     .super = (mod_state & KMOD_GUI) != 0};
}

std::optional<WindowKey> sdl_input_window(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            return event.key.windowID;
        case SDL_TEXTINPUT:
            return event.text.windowID;
        case SDL_TEXTEDITING:
            return event.edit.windowID;
        case SDL_TEXTEDITING_EXT:
            return event.editExt.windowID;
        case SDL_MOUSEMOTION:
            return event.motion.windowID;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            return event.button.windowID;
        case SDL_MOUSEWHEEL:
            return event.wheel.windowID;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            return event.tfinger.windowID;
        case SDL_DROPFILE:
            return event.drop.windowID;
        // Enter, leave and the two focus changes count as input. Other window events give nullopt,
        // and sdl_input_events then drops them.
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_ENTER:
                case SDL_WINDOWEVENT_LEAVE:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    return event.window.windowID;
                default:
                    return std::nullopt;
            }
        default:
            return std::nullopt;
    }
}

void sdl_input_events(const SDL_Event& event, SdlInputWindow& state, std::uint16_t mod_state,
                      std::vector<SystemEvent>& out) {
    const std::optional<WindowKey> found = sdl_input_window(event);
    if (!found) return;
    const WindowKey window = *found;
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const SDL_Keysym& sym = event.key.keysym;
            // Text events carry no modifiers, so those of the latest key event are kept for them.
            // `mod_state` stands in while no key event has been seen since the start or since
            // focus was lost.
            state.key_mods = sym.mod;
            add(out, window,
                In{In::KeyPress{.logical = logical_key(sym.sym),
                                .physical = physical_key(sym.scancode),
                                .pressed = event.type == SDL_KEYDOWN,
                                .repeat = event.key.repeat != 0,
                                .synthetic = false,
                                .text = {},
                                .held = sdl_modifiers(sym.mod)}});
            return;
        }
        case SDL_TEXTINPUT:
            add(out, window,
                In{In::TextTyped{.text = event.text.text, .held = sdl_modifiers(state.key_mods.value_or(mod_state))}});
            return;
        case SDL_TEXTEDITING:
            add_composition(window, event.edit.text, event.edit.start, event.edit.length, state, out);
            return;
        case SDL_TEXTEDITING_EXT:
            add_composition(window, event.editExt.text, event.editExt.start, event.editExt.length, state, out);
            return;
        case SDL_MOUSEMOTION:
            // SDL also reports touches as mouse events under this id. The finger events below
            // already carry them, so passing these on would count each touch twice.
            if (event.motion.which == SDL_TOUCH_MOUSEID) return;
            add(out, window,
                In{In::PointerMoved{static_cast<float>(event.motion.x) * state.scale,
                                    static_cast<float>(event.motion.y) * state.scale}});
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID) return;
            add(out, window,
                In{In::PointerButton{event.type == SDL_MOUSEBUTTONDOWN, pointer_button(event.button.button)}});
            return;
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) return;
            // SDL counts right and away from the user as positive; lines count left and up.
            const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            // A normal event with preciseX 2 and preciseY 1 gives dx -2 and dy 1. Flipped, the
            // same numbers give dx 2 and dy -1.
            add(out, window, In{In::Wheel{.lines = true, .dx = -event.wheel.preciseX * flip, .dy = event.wheel.preciseY * flip}});
            return;
        }
        case SDL_FINGERDOWN:
            add(out, window, In{touch(event.tfinger, state, 0)});
            return;
        case SDL_FINGERMOTION:
            add(out, window, In{touch(event.tfinger, state, 1)});
            return;
        case SDL_FINGERUP:
            add(out, window, In{touch(event.tfinger, state, 2)});
            return;
        case SDL_DROPFILE:
            // The path keeps its own copy of SDL's string, which is not freed here.
            if (event.drop.file != nullptr) add(out, window, In{In::FileDropped{std::filesystem::path(event.drop.file)}});
            return;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_ENTER:
                    add(out, window, In{In::PointerEntered{}});
                    return;
                case SDL_WINDOWEVENT_LEAVE:
                    add(out, window, In{In::PointerLeft{}});
                    return;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    add(out, window, In{In::Focus{true}});
                    return;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Keys can be released while another window has the focus, so the kept
                    // modifiers would be out of date when it returns.
                    state.key_mods.reset();
                    add(out, window, In{In::Focus{false}});
                    return;
                default:
                    return;
            }
        default:
            return;
    }
}

}  // namespace vorla
