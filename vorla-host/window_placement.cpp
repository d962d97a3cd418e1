/*
 * Works out the geometry a window opens with: a size no smaller than its minimum, and a physical
 * position scaled by the monitor that shows enough of its top band.
 */
#include "vorla-host/window_placement.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vorla {

namespace {

constexpr double title_band = 48.0;
constexpr double least_band_overlap = 24.0;

// The length two intervals share, zero when they are apart: 0..10 against 4..20 gives 6.
double overlap(double start, double end, double low, double high) {
    return std::max(0.0, std::min(end, high) - std::max(start, low));
}

std::int32_t to_i32(double value) {
    const double rounded = std::round(value);
    // std::clamp would pass a NaN on, and casting one to an integer is undefined.
    if (std::isnan(rounded)) return 0;
    return static_cast<std::int32_t>(std::clamp(rounded, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                                                static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

}  // namespace

WindowSize opening_size(const WindowDesc& desc) {
    WindowSize size = desc.size;
    if (desc.min_size) {
        size.width = std::max(size.width, desc.min_size->width);
        size.height = std::max(size.height, desc.min_size->height);
    }
    return size;
}

std::optional<PhysicalPosition> physical_position(WindowPosition position, double width,
                                                  std::span<const Monitor> monitors) {
    if (monitors.empty()) return PhysicalPosition{to_i32(position.x), to_i32(position.y)};
    const Monitor* best = nullptr;
    // Below zero, so that a window of width 0, whose product is 0, can still win.
    double best_product = -1.0;
    for (const Monitor& monitor : monitors) {
        const double across = overlap(position.x, position.x + width, monitor.x, monitor.x + monitor.width);
        const double down = overlap(position.y, position.y + title_band, monitor.y, monitor.y + monitor.height);
        if (across < std::min(width, title_band) || down < least_band_overlap) continue;
        if (const double product = across * down; product >= best_product) {
            best = &monitor;
            best_product = product;
        }
    }
    if (best == nullptr) return std::nullopt;
    // At scale 1.5 a logical x of 101 becomes 151.5 and rounds to 152.
    return PhysicalPosition{to_i32(position.x * best->scale), to_i32(position.y * best->scale)};
}

double logical_from_physical(double physical, float scale) {
    // A zero, negative or NaN scale leaves the value as it is.
    return scale > 0.0f ? physical / static_cast<double>(scale) : physical;
}

}  // namespace vorla
