#include "vorla-app/sdl_clipboard.hpp"

#include <SDL.h>

#include <string>

namespace vorla {

namespace {

// SDL's own message when it left one.
ClipboardError sdl_error(const char* otherwise) {
    const char* message = SDL_GetError();
    return ClipboardError::other(*message ? message : otherwise);
}

}  // namespace

ClipboardResult<std::string> SdlClipboard::text() {
    // SDL answers "" both for an empty clipboard and for a failure; only the error tells.
    SDL_ClearError();
    char* held = SDL_GetClipboardText();
    if (!held) return std::unexpected(sdl_error("the clipboard could not be read"));
    std::string text(held);
    SDL_free(held);
    if (!text.empty()) return text;
    if (*SDL_GetError()) return std::unexpected(sdl_error("the clipboard could not be read"));
    return std::unexpected(ClipboardError::no_text());
}

ClipboardResult<void> SdlClipboard::set_text(std::string_view text) {
    SDL_ClearError();
    if (SDL_SetClipboardText(std::string(text).c_str()) != 0)
        return std::unexpected(sdl_error("the clipboard could not be written"));
    return {};
}

ClipboardResult<void> SdlClipboard::clear() { return set_text({}); }

}  // namespace vorla
