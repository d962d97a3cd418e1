#pragma once
// AppConfig: what an app hands the window host with its state when the run starts, and the
// main window's description made from it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vorla-app/context.hpp"
#include "vorla-app/window_desc.hpp"
#include "vorla-ui/palette.hpp"
#include "vorla-ui/ui/key_chord.hpp"
#include "vorla-ui/widgets/menu_entry.hpp"

namespace vorla {

class RgbaImage;

// The main window's remembered geometry, logical pixels.
struct WindowGeometry {
    std::uint8_t kind = 0;  // 0 size only, 1 size and position
    WindowPosition position;
    WindowSize size;
    bool maximized = false;
    bool fullscreen = false;
};

// Which theme the windows take.
enum class ThemeChoice : std::uint8_t { follow_system = 0, light = 1, dark = 2 };

struct AppConfig {
    std::optional<WindowGeometry> geometry;
    std::string name;
    // Empty: no native menu bar.
    std::vector<MenuBarMenu> menu;
    // When set, every window gets a hidden inspector that this chord shows and hides.
    std::optional<KeyChord> inspector_key;
    WindowSize size{1000.0, 760.0};
    std::shared_ptr<const RgbaImage> icon;
    double resize_border = 5.0;
    // None: the window theme's background.
    std::optional<Rgba> clear_color;
    std::uint32_t samples = 4;
    bool load_system_fonts = false;
    bool open_main_window = true;
    bool decorations = true;
    bool keep_out_of_screenshots = true;
    QuitPolicy quit_policy = QuitPolicy::last_window_closed;
    ThemeChoice theme = ThemeChoice::follow_system;
};

// The main window's description: title the app's name; the geometry's size when both sides
// are finite and at least 32, else the configured size; its position only for kind 1 with
// both values finite; resizable, never on top, no minimum size.
WindowDesc main_window_desc(const AppConfig& config);

}  // namespace vorla
