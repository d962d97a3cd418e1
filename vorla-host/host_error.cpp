/*
 * Puts a HostError into words: a fixed phrase for its kind, then the detail if there is any.
 */
#include "vorla-host/host_error.hpp"

namespace vorla {

std::string_view HostError::message() const {
    switch (kind) {
        case Kind::EventLoop:
            return "the event loop failed";
        case Kind::Window:
            return "the window could not be created";
        case Kind::Layout:
            return "layout failed";
        case Kind::Render:
            return "rendering failed";
    }
    // Reached only by a value outside the enum.
    return "the event loop failed";
}

std::string HostError::format() const {
    std::string text(message());
    // A render failure leaves `cause` empty and carries its text in `render`.
    const std::string detail = kind == Kind::Render ? render.format() : cause;
    if (!detail.empty()) text += ": " + detail;
    return text;
}

}  // namespace vorla
