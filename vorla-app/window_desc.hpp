#pragma once
// What the app context knows of windows: their ids, the description a window is opened
// from, and the geometry a window reports so the main window re-opens where it was.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vorla {

class RgbaImage;

// An app window's number; 0 is the main window.
using AppWindowId = std::uint32_t;

struct WindowSize {
    double width = 0.0;
    double height = 0.0;

    bool operator==(const WindowSize&) const = default;
};

struct WindowPosition {
    double x = 0.0;
    double y = 0.0;

    bool operator==(const WindowPosition&) const = default;
};

// One window to open. Sizes and positions are logical pixels.
struct WindowDesc {
    std::optional<WindowSize> min_size;
    std::optional<WindowPosition> position;
    std::string title;
    WindowSize size;
    std::shared_ptr<const RgbaImage> icon;
    double resize_border = 0.0;
    std::uint32_t samples = 4;
    bool resizable = true;
    bool decorations = true;
    bool maximized = false;
    bool fullscreen = false;
    bool always_on_top = false;
    bool keep_out_of_screenshots = true;
};

// A window's size, position and state as it reports them.
struct GeometryUpdate {
    WindowSize size;
    std::optional<WindowPosition> position;
    bool maximized = false;
    bool fullscreen = false;
};

}  // namespace vorla
