#pragma once
// The paint list: what a frame of a Ui produces and the renderer draws, an ordered list of
// DrawCommands drawn first to last, later commands over earlier ones. Every painter appends
// to such a list; nothing else passes between the widget tree and the GPU renderer.
//
// Coordinates are physical pixels of the Ui's viewport, origin top-left, y downwards; colours
// are sRGB with straight alpha; corner radii run top-left, top-right, bottom-right,
// bottom-left. The variant order is the command's tag and is fixed. A list is a plain value:
// releasing it releases what its commands own (glyph, point, vertex and index lists, an
// owned SVG text); a borrowed SVG text is never released.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "vorla-ui/base/point.hpp"
#include "vorla-ui/base/rect.hpp"
#include "vorla-ui/image_id.hpp"
#include "vorla-ui/palette.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/text/glyph_raster.hpp"

namespace vorla {

// One glyph of a run: its origin on the baseline, in whole pixels as the shaper placed it,
// and the key the renderer rasterises and caches it by without looking inside.
struct Glyph {
    float x = 0.0f;
    float y = 0.0f;
    text::GlyphKey key{};

    bool operator==(const Glyph&) const = default;
};

struct MeshVertex {
    Rgba color{};
    float x = 0.0f;
    float y = 0.0f;

    bool operator==(const MeshVertex&) const = default;
};

struct DrawCommand {
    // A plain rectangle: sharp corners, no border.
    struct FilledRect {
        Rect rect{};
        Rgba color{};
    };

    // A rounded rectangle drawn as a distance field; the outer band of `border_width` takes
    // the border colour on the sides whose flag is set. A transparent fill gives an outline.
    struct Box {
        BorderSides sides{true, true, true, true};
        Rect rect{};
        Rgba fill{};
        CornerRadii radii{0.0f, 0.0f, 0.0f, 0.0f};
        float border_width = 0.0f;
        Rgba border_color{};
    };

    // One run of glyphs in one colour.
    struct Glyphs {
        std::vector<Glyph> glyphs{};
        Rgba color{};
    };

    // A registered image; nothing is drawn once its id is stale. `source` is in texture units
    // (u, v, width, height): (0, 0, 1, 1) is the whole image. `tint` multiplies the texel.
    struct Image {
        ImageId image{};
        Rect rect{};
        Rgba tint{1.0f, 1.0f, 1.0f, 1.0f};
        Rect source{0.0f, 0.0f, 1.0f, 1.0f};
        // 0 the default (smooth) image sampler, 1 the nearest-neighbour one.
        std::uint8_t sampling = 0;
    };

    // An SVG icon tinted in one colour, drawn at its size rounded to whole pixels, scaled to
    // fit and centred; a size that rounds to 0 draws nothing. `key` is the FNV-1a hash of the
    // text's bytes, computed where the text is defined; the renderer caches by it.
    struct Svg {
        // Borrowed (a built-in text that outlives every list) or owned.
        std::variant<std::string_view, std::string> text{};
        std::uint64_t key = 0;
        Point position{};
        float width = 0.0f;
        float height = 0.0f;
        Rgba color{};

        std::string_view svg() const {
            if (const auto* owned = std::get_if<std::string>(&text)) return *owned;
            return std::get<std::string_view>(text);
        }
    };

    // A straight segment with round ends, anti-aliased over one pixel.
    struct Line {
        Rgba color{};
        Point start{};
        Point end{};
        float width = 0.0f;
    };

    // Segments between consecutive points; each pixel of a joint belongs to the nearest
    // segment, so a translucent line is blended once. Fewer than two points draw nothing.
    struct Polyline {
        std::vector<Point> points{};
        Rgba color{};
        float width = 0.0f;
    };

    // Triangles, three indices each, every index naming a vertex; colours interpolate and
    // edges are not anti-aliased. A mesh that breaks this is not drawn.
    struct Mesh {
        std::vector<MeshVertex> vertices{};
        std::vector<std::uint32_t> indices{};
    };

    // The soft shadow of a rounded rectangle (already moved by its offset): its edge fades
    // over `blur` on each side, so it covers the rect grown by the blur.
    struct Shadow {
        Rect rect{};
        CornerRadii radii{0.0f, 0.0f, 0.0f, 0.0f};
        Rgba color{};
        float blur = 0.0f;
    };

    // Clips what follows to this rect within the clip in force.
    struct PushClip {
        Rect rect{};
    };

    // Ends the innermost open clip; with none open it ends nothing.
    struct PopClip {};

    using Variant = std::variant<FilledRect, Box, Glyphs, Image, Svg, Line, Polyline, Mesh, Shadow,
                                 PushClip, PopClip>;

    template <class Command>
    requires std::is_constructible_v<Variant, Command&&> DrawCommand(Command&& command)
        : value(std::forward<Command>(command)) {}

    // The variant's tag: 0 FilledRect .. 10 PopClip.
    std::size_t tag() const { return value.index(); }

    // Moves the command by (dx, dy) and multiplies the alpha of each of its colours by
    // `factor`; sizes, widths, radii and blur stay. A clip moves and has no colour.
    void offset_and_fade(float dx, float dy, float factor);
    // Moves the command by (dx, dy) and multiplies the width and height of its rects and
    // icon by `factor`, each from its own top-left corner; colours, radii, widths and blur
    // stay.
    void offset_scaled(float dx, float dy, float factor);
    // The disabled fade: every colour's alpha times `factor`, except an Image's tint.
    void dim(float factor);

    Variant value;
};

// The paint list of one frame (or of a snapshot that is painted again).
using PaintList = std::vector<DrawCommand>;

// offset_and_fade on every command of list[start, end of list).
void offset_and_fade(PaintList& list, std::size_t start, float dx, float dy, float factor);

}  // namespace vorla
