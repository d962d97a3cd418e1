/*
 * Reports a failed start on stderr and, where a box is given, in a message box.
 */
#include "app/main/start_error.hpp"

#include <cstdio>
#include <string>

#include <SDL.h>

namespace tarvolen {

// SDL needs null-terminated text, which a string_view does not promise, hence the copies. SDL
// answers 0 on success, which becomes true.
bool show_sdl_error_box(std::string_view caption, std::string_view text) {
    const std::string title(caption);
    const std::string body(text);
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), body.c_str(), nullptr) == 0;
}

// Written and flushed first, so the message is out even when `box` is empty or fails.
void show_start_error(std::string_view message, const ErrorBox& box) {
    std::fprintf(stderr, "tarvolen: %.*s\n", static_cast<int>(message.size()), message.data());
    std::fflush(stderr);
    if (box) box("tarvolen", message);
}

}  // namespace tarvolen
