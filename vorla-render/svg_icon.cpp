/*
 * Turns SVG bytes into an alpha mask that fits a pixel box. parse_icon() loads the document with
 * librsvg and settles its natural size once; rasterize_icon() can then draw it through cairo for
 * one box after another, scaling both axes alike and keeping coverage but no colour. An icon that
 * tests false gives no mask, and neither does an empty box.
 */
#include "vorla-render/svg_icon.hpp"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>

#include "vorla-render/bits.hpp"

namespace vorla {

namespace {

std::uint32_t centre_offset(std::uint32_t box, float extent) {
    // Half of the space left over, rounded to a whole pixel: a box of 24 and an extent of 15 leave
    // 4.5, which becomes 5.
    return saturating_u32(std::round((static_cast<float>(box) - extent) * 0.5f));
}

}  // namespace

struct IconRenderer {
    static RsvgHandle* handle(const ParsedIcon& icon) {
        // The document is held as a void pointer; the cast is right because parse_icon() stores an
        // RsvgHandle there.
        return static_cast<RsvgHandle*>(icon.document_.get());
    }
};

ParsedIcon parse_icon(std::span<const std::uint8_t> svg) {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(svg.data(), svg.size(), &error);
    if (error) g_error_free(error);
    if (!handle) return {};
    ParsedIcon icon;
    // The shared pointer owns the handle from here on, so the early return below releases it too.
    icon.document_ = std::shared_ptr<void>(handle, [](void* h) { g_object_unref(h); });

    // CSS pixels: lengths in absolute units convert at 96 per inch.
    rsvg_handle_set_dpi(handle, 96.0);
    double width = 0.0;
    double height = 0.0;
    // Fails when the document gives no absolute size. The viewBox then stands in: one of "0 0 24
    // 24" makes the icon 24 x 24. With neither there is nothing to scale from.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height)) {
        gboolean has_width = FALSE;
        gboolean has_height = FALSE;
        gboolean has_viewbox = FALSE;
        RsvgLength w{};
        RsvgLength h{};
        RsvgRectangle viewbox{};
        rsvg_handle_get_intrinsic_dimensions(handle, &has_width, &w, &has_height, &h, &has_viewbox,
                                             &viewbox);
        if (!has_viewbox) return {};
        width = viewbox.width;
        height = viewbox.height;
    }
    icon.width_ = static_cast<float>(width);
    icon.height_ = static_cast<float>(height);
    return icon;
}

std::optional<IconMask> rasterize_icon(const ParsedIcon& icon, std::uint32_t box_width,
                                       std::uint32_t box_height) {
    if (!icon || box_width == 0 || box_height == 0) return std::nullopt;
    const float tw = icon.width();
    const float th = icon.height();
    const float sx = static_cast<float>(box_width) / tw;
    const float sy = static_cast<float>(box_height) / th;
    // The smaller scale fits the whole icon into the box; a NaN on one axis leaves the choice to
    // the other. An icon of 48 x 24 in a 32 x 32 box has scales of about 0.67 and 1.33, so it
    // becomes 32 x 16 with a vertical offset of 8.
    const float s = std::isnan(sx) ? sy : std::isnan(sy) ? sx : std::min(sx, sy);

    IconMask mask;
    // The 0.001 keeps rounding noise from adding a column or row.
    mask.width = std::clamp(saturating_u32(std::ceil(tw * s - 0.001f)), 1u, box_width);
    // The lower bound of 1 keeps a very flat icon from ending up with no rows at all.
    mask.height = std::clamp(saturating_u32(std::ceil(th * s - 0.001f)), 1u, box_height);
    mask.offset_x = centre_offset(box_width, tw * s);
    mask.offset_y = centre_offset(box_height, th * s);

    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, static_cast<int>(mask.width), static_cast<int>(mask.height));
    // Cairo hands back a surface object even on failure, so the status tells, and the object is
    // destroyed in either case.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return std::nullopt;
    }
    // A document of size 0 x 0 gives an infinite scale, which cairo cannot use. Drawing is then
    // skipped, and the mask stays zero because cairo clears a new image surface.
    if (std::isfinite(s) && s > 0.0f) {
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, s, s);
        // In the icon's own units, as the scale is already set on the context.
        const RsvgRectangle viewport{0.0, 0.0, tw, th};
        GError* error = nullptr;
        // A document that fails to draw leaves what it drew, usually nothing.
        rsvg_handle_render_document(IconRenderer::handle(icon), cr, &viewport, &error);
        if (error) g_error_free(error);
        cairo_destroy(cr);
    }
    // Cairo asks for a flush before the pixels are read directly, so that pending drawing has
    // reached them.
    cairo_surface_flush(surface);

    // ARGB32 pixels are native-endian 32-bit words with alpha in the top byte.
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // Rows are stepped by the stride, which may be wider than the pixels need, while the mask is
    // packed with no gaps.
    const int stride = cairo_image_surface_get_stride(surface);
    mask.alpha.resize(std::size_t{mask.width} * mask.height);
    for (std::uint32_t y = 0; y < mask.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t{y} * stride);
        for (std::uint32_t x = 0; x < mask.width; ++x)
            mask.alpha[std::size_t{y} * mask.width + x] = static_cast<std::uint8_t>(row[x] >> 24);
    }
    cairo_surface_destroy(surface);
    return mask;
}

}  // namespace vorla
