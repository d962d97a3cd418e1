#include "vorla-app/sdl_clipboard.hpp"

#include <SDL.h>

#include <cstring>
#include <span>
#include <string>

#include "vorla-ui/base/wipe_bytes.hpp"
#include "vorla-ui/text/secret.hpp"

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
    // The text may be a password on its way into a field: SDL's copy is wiped before SDL
    // frees it, and ours lives on the heap, so that the moves that hand it on copy nothing
    // (the field wipes it once inserted).
    const std::span<char> bytes(held, std::strlen(held));
    std::string text = heap_string({bytes.data(), bytes.size()});
    wipe_bytes(std::as_writable_bytes(bytes));
    SDL_free(held);
    if (!text.empty()) return text;
    if (*SDL_GetError()) return std::unexpected(sdl_error("the clipboard could not be read"));
    return std::unexpected(ClipboardError::no_text());
}

ClipboardResult<void> SdlClipboard::set_text(std::string_view text) {
    SDL_ClearError();
    // A timed secret copy goes through here too: the terminated copy SDL needs is wiped.
    std::string terminated = heap_string(text);
    const int failed = SDL_SetClipboardText(terminated.c_str());
    wipe_string(terminated);
    if (failed != 0) return std::unexpected(sdl_error("the clipboard could not be written"));
    return {};
}

ClipboardResult<void> SdlClipboard::clear() { return set_text({}); }

}  // namespace vorla
