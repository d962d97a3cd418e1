#pragma once
// SVG icons as single-colour masks. An icon's SVG text is parsed once (librsvg, from
// memory with no base URI, so a reference inside an icon reaches no file or URL) and
// rasterised at the exact pixel box it is drawn in: scaled to fit, centred, aspect kept,
// reduced to its alpha. Colours inside the SVG are dropped; the draw colour tints the mask.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace vorla {

// A parsed document with its intrinsic size in user units, or nothing when the text did
// not parse. Copies share the document.
class ParsedIcon {
  public:
    ParsedIcon() = default;

    explicit operator bool() const { return document_ != nullptr; }
    float width() const { return width_; }
    float height() const { return height_; }

  private:
    friend ParsedIcon parse_icon(std::span<const std::uint8_t> svg);
    friend struct IconRenderer;

    std::shared_ptr<void> document_;
    float width_ = 0.0f;
    float height_ = 0.0f;
};

struct IconMask {
    // One alpha byte a pixel, rows top to bottom, no padding.
    std::vector<std::uint8_t> alpha;
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    // Where the mask's top-left corner lies inside the requested box, downwards.
    std::uint32_t offset_x = 0;
    std::uint32_t offset_y = 0;
};

// Any parse error gives nothing; a document without a size (no width and height, no
// viewBox) cannot be fitted to a box and gives nothing too.
ParsedIcon parse_icon(std::span<const std::uint8_t> svg);

// The icon fitted into a box of box_width x box_height pixels; nothing for an empty box or
// when the pixel buffer cannot be made.
std::optional<IconMask> rasterize_icon(const ParsedIcon& icon, std::uint32_t box_width,
                                       std::uint32_t box_height);

}  // namespace vorla
