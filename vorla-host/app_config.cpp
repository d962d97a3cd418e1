/*
 * Builds the main window's description from the app's configuration, taking over remembered
 * geometry where it is usable.
 */
#include "vorla-host/app_config.hpp"

#include <cmath>

namespace vorla {

namespace {

constexpr double smallest_usable_side = 32.0;

// Infinity would pass the comparisons alone, hence the finite checks. A remembered 20 by 700 is
// refused as a whole, not widened to 32.
bool usable_size(const WindowSize& size) {
    return std::isfinite(size.width) && std::isfinite(size.height) && size.width >= smallest_usable_side &&
           size.height >= smallest_usable_side;
}

}  // namespace

WindowDesc main_window_desc(const AppConfig& config) {
    WindowDesc desc;
    desc.title = config.name;
    desc.size = config.size;
    if (config.geometry) {
        const WindowGeometry& geometry = *config.geometry;
        if (usable_size(geometry.size)) desc.size = geometry.size;
        // Judged apart from the size: a refused size still lets the position, maximized and
        // fullscreen through.
        if (geometry.kind == 1 && std::isfinite(geometry.position.x) && std::isfinite(geometry.position.y))
            desc.position = geometry.position;
        desc.maximized = geometry.maximized;
        desc.fullscreen = geometry.fullscreen;
    }
    desc.icon = config.icon;
    desc.resize_border = config.resize_border;
    desc.samples = config.samples;
    desc.decorations = config.decorations;
    desc.keep_out_of_screenshots = config.keep_out_of_screenshots;
    desc.resizable = true;
    desc.always_on_top = false;
    return desc;
}

}  // namespace vorla
