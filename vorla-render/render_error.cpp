/*
 * Turns a rendering failure into readable text: a GPU error formats itself, while the other kinds
 * join a fixed sentence with the platform's message.
 */
#include "vorla-render/render_error.hpp"

namespace vorla {

namespace {

std::string with_detail(std::string text, const std::string& detail) {
    // An empty detail leaves the sentence without a trailing colon.
    if (!detail.empty()) text += ": " + detail;
    return text;
}

}  // namespace

std::string RenderError::format() const {
    switch (kind) {
        case Kind::Gpu:
            return gpu.format();
        case Kind::CreateSurface:
            return with_detail("no surface could be made for the window", message);
        case Kind::SurfaceUnsupported:
            return with_detail("the window's surface cannot be used with this GPU", message);
        case Kind::SurfaceTexture:
            return with_detail("the window's surface gave no frame to draw", message);
    }
    // Reached only when kind holds a value outside the enum.
    return "unknown rendering error";
}

}  // namespace vorla
