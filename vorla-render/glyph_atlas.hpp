#pragma once
// The glyph atlas: the textures every glyph, icon and solid fill is drawn from. The
// coverage page (R8) holds glyph masks, icon masks and a 4 x 4 white block that solid fills
// sample; the colour page (sRGB RGBA, straight alpha) holds colour glyphs and is made with
// the first one. Bitmaps are rasterised on first use, shelf-packed with a one-texel gap
// to the right and below, and then found by key. Nothing is evicted one by one: a page
// that fills is rebuilt within the same frame (doubled when it filled quickly, else
// started over at the base side) and an oversized page is given back once its recent
// working set fits a quarter of a base page. The renderer notices a new page by its
// generation.
//
// A frame: begin_frame once, lookups while the paint list becomes batches, then
// grow_full_pages, preparing the frame again while it answers true. Lookups rasterise
// through the font system, so the caller holds the font lock across the whole preparation.
// What cannot be drawn answers AtlasPageKind::None and is skipped, never reported.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>

#include "vorla-render/gpu_records.hpp"
#include "vorla-render/texture_device.hpp"
#include "vorla-ui/text/glyph_raster.hpp"

namespace vorla {

class FontSystemGuard;
class GlyphRasterizer;
class ParsedIconCache;

enum class AtlasPageKind : std::uint8_t { Coverage = 0, Color = 1, None = 2 };

struct Int2 {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const Int2&) const = default;
};

// What a lookup answers; the renderer makes a quad of it.
struct AtlasEntry {
    Float2 uv_min;
    Float2 uv_max;
    // The bitmap's top-left from the drawing position, x to the right and y upwards: the
    // quad goes at (x + offset.x, y - offset.y).
    Int2 offset;
    // In texels, which are pixels.
    Float2 size;
    AtlasPageKind page = AtlasPageKind::None;
};

struct AtlasPage {
    Texture texture;
    // Shelf cursor: next free column and top row of the current shelf, and its tallest
    // bitmap.
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t shelf_height = 0;
    std::uint32_t side = 0;
    std::uint64_t generation = 0;
    std::uint64_t created_frame = 0;

    // "glyph atlas" (R8, with the white block; shelves from row 5) or "color glyph atlas"
    // (sRGB RGBA; shelves from row 0).
    static AtlasPage create(TextureDevice& device, AtlasPageKind kind, std::uint32_t side,
                            std::uint64_t generation, std::uint64_t created_frame);
};

// The SVG text of an icon draw and the renderer's parsed icons.
struct IconSvg {
    std::span<const std::uint8_t> svg;
    ParsedIconCache& parsed;
};

// Which pages were rebuilt during the current frame; begin_frame answers it cleared and
// every grow_full_pages of the frame takes it.
struct RebuiltPages {
    bool coverage = false;
    bool color = false;
};

class GlyphAtlas {
  public:
    // The coverage page at `side` as given; glyphs through the text engine's rasteriser.
    GlyphAtlas(TextureDevice& device, std::uint32_t side);
    GlyphAtlas(TextureDevice& device, std::uint32_t side,
               std::unique_ptr<GlyphRasterizer> rasterizer);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    AtlasEntry glyph(const FontSystemGuard& fonts, const text::GlyphKey& key);
    // An icon in a box of width x height pixels, each at least 1.
    AtlasEntry icon(std::uint64_t identity, std::uint32_t width, std::uint32_t height,
                    const IconSvg& source);

    RebuiltPages begin_frame();
    // True when a page was rebuilt and the frame must be prepared again.
    bool grow_full_pages(RebuiltPages& rebuilt);
    // One fresh base-side coverage page, no colour page, empty caches.
    void reset();

    // Shelf-packs a w x h bitmap (rows of w texels) into a page; None when it does not fit,
    // which marks the page full. The lookups place through this.
    AtlasEntry place(AtlasPageKind kind, std::uint32_t width, std::uint32_t height,
                     std::span<const std::uint8_t> pixels);

    // Both texture coordinates of a solid fill: the white block's centre.
    Float2 solid_uv() const { return solid_uv_; }
    const AtlasPage& coverage() const { return *pages_[0].page; }
    const AtlasPage* color() const { return pages_[1].page ? &*pages_[1].page : nullptr; }
    std::uint32_t max_side(AtlasPageKind kind) const { return pages_[index(kind)].max_side; }
    std::uint64_t frame() const { return frame_; }

  private:
    struct Usage {
        std::uint64_t used_area = 0;
        std::uint32_t max_width = 0;
        std::uint32_t max_height = 0;
    };
    struct PageState {
        std::optional<AtlasPage> page;
        std::uint32_t max_side = 0;
        Usage usage;
        bool full = false;
    };
    struct Cached {
        std::uint64_t last_used = 0;
        AtlasEntry entry;
    };
    struct IconKey {
        std::uint64_t identity = 0;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        bool operator==(const IconKey&) const = default;
    };
    struct IconKeyHash {
        std::size_t operator()(const IconKey& key) const;
    };

    static std::size_t index(AtlasPageKind kind) { return static_cast<std::size_t>(kind); }
    bool any_full() const { return pages_[0].full || pages_[1].full; }
    std::uint32_t base_side(AtlasPageKind kind) const;
    // A bitmap of this size could never go into a page of its kind.
    bool oversized(AtlasPageKind kind, std::uint32_t width, std::uint32_t height) const;
    const AtlasEntry& hit(Cached& cached);
    AtlasEntry keep(Cached& cached, const AtlasEntry& entry);
    void count(const AtlasEntry& entry);
    void rebuild_page(AtlasPageKind kind, std::uint32_t side);

    TextureDevice& device_;
    std::unique_ptr<GlyphRasterizer> rasterizer_;
    PageState pages_[2];
    std::unordered_map<text::GlyphKey, Cached, text::GlyphKeyHash> glyphs_;
    std::unordered_map<IconKey, Cached, IconKeyHash> icons_;
    std::uint64_t page_counter_ = 0;
    std::uint64_t frame_ = 0;
    std::uint64_t window_start_ = 0;
    Float2 solid_uv_;
};

}  // namespace vorla
