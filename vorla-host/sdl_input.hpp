#pragma once
// The SDL2 layer of the input conversion: an SDL_Event of the input kinds becomes the
// window's neutral WindowInput records, which the host converts further. SDL2's positions
// are in window points: they become physical pixels with the window's scale, touch positions
// (0..1 of the window) with its physical size. A composition's offsets come in characters and
// leave in bytes; the first composing event after none also switches composition on, an empty
// one switches it off. SDL2 reports no pinch, rotation or file hover.

#include <cstdint>
#include <optional>
#include <vector>

#include "vorla-host/window_system.hpp"

union SDL_Event;

namespace vorla {

// What the layer keeps of one window.
struct SdlInputWindow {
    float scale = 1.0f;  // physical pixels per window point
    std::uint32_t width = 0;  // physical inner size
    std::uint32_t height = 0;
    bool composing = false;
    // The modifiers of the latest key event: typed text follows the key that typed it, not
    // the state when its batch is drained (a "c" then Ctrl in one frame still types "c").
    std::optional<std::uint16_t> key_mods;
};

// The window an input event names; none for any other event.
std::optional<WindowKey> sdl_input_window(const SDL_Event& event);

// Appends the window's input records for `event`; `mod_state` (SDL's modifier state when the
// batch is drained) serves typed text only before the window had any key event.
void sdl_input_events(const SDL_Event& event, SdlInputWindow& window, std::uint16_t mod_state,
                      std::vector<SystemEvent>& out);

// SDL's modifier bits as the four flags.
Modifiers sdl_modifiers(std::uint16_t mod_state);

}  // namespace vorla
