#pragma once
// HostError: why a run of the window host ended in failure. The first failure is kept and
// the event loop ends at once; later failures are dropped.

#include <cstdint>
#include <string>
#include <string_view>

#include "vorla-render/render_error.hpp"

namespace vorla {

struct HostError {
    enum class Kind : std::uint8_t {
        EventLoop,  // the event loop could not be made or did not end cleanly
        Window,     // the window library could not make a window
        Layout,     // a layout pass failed
        Render,     // the GPU, a surface or a frame failed; `render` says how
    };
    Kind kind = Kind::EventLoop;
    // The platform's or the layout pass's own text, when it gave one.
    std::string cause;
    RenderError render;

    static HostError event_loop(std::string cause) { return {Kind::EventLoop, std::move(cause), {}}; }
    static HostError window(std::string cause) { return {Kind::Window, std::move(cause), {}}; }
    static HostError layout(std::string cause) { return {Kind::Layout, std::move(cause), {}}; }
    static HostError rendering(RenderError error) { return {Kind::Render, {}, std::move(error)}; }

    // "the event loop failed", "the window could not be created", "layout failed" or
    // "rendering failed".
    std::string_view message() const;
    // The message, then ": " and the cause when there is one.
    std::string format() const;
};

}  // namespace vorla
