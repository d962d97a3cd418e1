/*
 * Answers glyph and icon lookups from a cache, and on a miss rasterises the bitmap, packs it into
 * a page and remembers where it went. A bitmap that finds no room sets its page's full flag and is
 * left out of the cache; from then on misses on either page answer None until grow_full_pages
 * clears the flags and rebuilds. Rebuilding a page drops the cached entries that point into it,
 * since their texture coordinates belong to the old texture. Lookups also add up the space used in
 * the current window, which begin_frame reads to decide whether a large page can shrink.
 */
#include "vorla-render/glyph_atlas.hpp"

#include <algorithm>
#include <array>

#include "vorla-render/bits.hpp"
#include "vorla-render/glyph_rasterizer.hpp"
#include "vorla-render/parsed_icon_cache.hpp"
#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/font_content.hpp"

namespace vorla {

namespace {

constexpr std::uint32_t base_page_side = 1024;
// Upper bounds, lowered to the device's own limit in the constructor. Both come to 64 MiB at full
// size: 8192 x 8192 at one byte a texel, 4096 x 4096 at four.
constexpr std::uint32_t coverage_side_limit = 8192;
constexpr std::uint32_t color_side_limit = 4096;
// The white block takes rows 0 to 3, row 4 is a gap: the coverage page's shelves start
// below it.
constexpr std::uint32_t coverage_first_row = 5;
// Frames in one usage window, and the age after which a page may be given back.
constexpr std::uint64_t window_frames = 60;
constexpr std::uint64_t shrink_age = 600;

// Colour outline layers come premultiplied; the colour page keeps straight alpha.
void unpremultiply(std::span<std::uint8_t> rgba) {
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const unsigned a = rgba[i + 3];
        // Alpha 0 would divide by zero and 255 changes nothing. Otherwise a / 2 rounds to nearest:
        // channel 64 at alpha 128 gives (16320 + 64) / 128 = 128. The clamp catches a channel
        // larger than its alpha, which would not fit a byte.
        if (a == 0 || a == 255) continue;
        for (std::size_t c = 0; c < 3; ++c)
            rgba[i + c] =
                static_cast<std::uint8_t>(std::min(255u, (rgba[i + c] * 255u + a / 2) / a));
    }
}

}  // namespace

AtlasPage AtlasPage::create(TextureDevice& device, AtlasPageKind kind, std::uint32_t side,
                            std::uint64_t generation, std::uint64_t created_frame) {
    const bool coverage = kind == AtlasPageKind::Coverage;
    AtlasPage page;
    page.texture =
        Texture(device, {.label = coverage ? "glyph atlas" : "color glyph atlas",
                         .format = coverage ? TextureFormat::R8 : TextureFormat::Rgba8Srgb,
                         .width = side,
                         .height = side});
    if (coverage) {
        std::array<std::uint8_t, 16> white;
        white.fill(255);
        page.texture.write({.width = 4, .height = 4}, white);
    }
    page.y = coverage ? coverage_first_row : 0;
    page.side = side;
    page.generation = generation;
    page.created_frame = created_frame;
    return page;
}

std::size_t GlyphAtlas::IconKeyHash::operator()(const IconKey& key) const {
    // Width and height fill separate halves of one 64-bit word, so 16 x 32 and 32 x 16 give
    // different words before mixing.
    return static_cast<std::size_t>(mix_bits(
        key.identity ^ (std::uint64_t{key.width} << 32 | key.height) * 0x9E3779B97F4A7C15ull));
}

GlyphAtlas::GlyphAtlas(TextureDevice& device, std::uint32_t side)
    : GlyphAtlas(device, side, std::make_unique<TextGlyphRasterizer>()) {}

GlyphAtlas::GlyphAtlas(TextureDevice& device, std::uint32_t side,
                       std::unique_ptr<GlyphRasterizer> rasterizer)
    : device_(device), rasterizer_(std::move(rasterizer)) {
    const std::uint32_t limit = device.max_texture_side();
    pages_[index(AtlasPageKind::Coverage)].max_side = std::min(limit, coverage_side_limit);
    pages_[index(AtlasPageKind::Color)].max_side = std::min(limit, color_side_limit);
    // Generations start at 1 and the counter is not set back, not even by reset, so each new page
    // differs from the ones before it.
    page_counter_ = 1;
    pages_[index(AtlasPageKind::Coverage)].page =
        AtlasPage::create(device, AtlasPageKind::Coverage, side, page_counter_, frame_);
    // Two texels in from the corner is the middle of the 4 x 4 block, so linear filtering still
    // reads white texels only. The value depends on the side, so rebuild_page computes it again.
    solid_uv_ = {2.0f / static_cast<float>(side), 2.0f / static_cast<float>(side)};
}

// Defined here because the header only forward-declares GlyphRasterizer, and unique_ptr needs the
// complete type to delete it.
GlyphAtlas::~GlyphAtlas() = default;

std::uint32_t GlyphAtlas::base_side(AtlasPageKind kind) const {
    return std::min(max_side(kind), base_page_side);
}

bool GlyphAtlas::oversized(AtlasPageKind kind, std::uint32_t width, std::uint32_t height) const {
    const std::uint64_t limit = max_side(kind);
    const std::uint64_t reserved = kind == AtlasPageKind::Coverage ? coverage_first_row : 0;
    // The width carries its one-texel gap, the height the rows kept for the white block. With a
    // limit of 8192 a mask may be 8191 wide and 8187 high. The sums are 64-bit so that a huge size
    // cannot wrap round and pass.
    return std::uint64_t{width} + 1 > limit || height > limit ||
           std::uint64_t{height} + reserved > limit;
}

void GlyphAtlas::count(const AtlasEntry& entry) {
    if (entry.page == AtlasPageKind::None) return;
    Usage& usage = pages_[index(entry.page)].usage;
    const std::uint32_t w = saturating_u32(entry.size.x);
    const std::uint32_t h = saturating_u32(entry.size.y);
    // The gaps count as used space: a 10 x 12 bitmap adds 11 x 13 = 143 texels.
    usage.used_area += (std::uint64_t{w} + 1) * (std::uint64_t{h} + 1);
    usage.max_width = std::max(usage.max_width, w);
    usage.max_height = std::max(usage.max_height, h);
}

const AtlasEntry& GlyphAtlas::hit(Cached& cached) {
    // Counted once per window: at its first use since the window began.
    if (cached.last_used < window_start_) count(cached.entry);
    cached.last_used = frame_;
    return cached.entry;
}

AtlasEntry GlyphAtlas::glyph(const FontSystemGuard& fonts, const text::GlyphKey& key) {
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return hit(it->second);
    // The frame is prepared again on a grown page; until then nothing new goes in.
    if (any_full()) return {};

    // Remembers that this key draws nothing, so it is not rasterised again each frame. The entry
    // lasts until a page rebuild or a reset.
    const auto cache_none = [&] {
        glyphs_.insert_or_assign(key, Cached{frame_, {}});
        return AtlasEntry{};
    };
    std::optional<RasterizedGlyph> image = rasterizer_->rasterize(fonts.content().font_system, key);
    if (!image || image->content == GlyphContent::Subpixel) return cache_none();
    const AtlasPageKind kind =
        image->content == GlyphContent::Color ? AtlasPageKind::Color : AtlasPageKind::Coverage;
    const std::uint64_t bytes =
        std::uint64_t{image->width} * image->height * (kind == AtlasPageKind::Color ? 4 : 1);
    // A pixel buffer shorter than its stated size is refused here, before the upload would read
    // past its end.
    if (image->width == 0 || image->height == 0 || image->pixels.size() < bytes ||
        oversized(kind, image->width, image->height))
        return cache_none();
    if (kind == AtlasPageKind::Color && image->source == GlyphSource::ColorOutline)
        unpremultiply(image->pixels);

    PageState& color = pages_[index(AtlasPageKind::Color)];
    // Must come before place, which treats a missing page as a broken invariant.
    if (kind == AtlasPageKind::Color && !color.page)
        color.page = AtlasPage::create(device_, AtlasPageKind::Color,
                                       base_side(AtlasPageKind::Color), ++page_counter_, frame_);

    AtlasEntry entry = place(kind, image->width, image->height, image->pixels);
    // The page was full. Nothing is cached, so the lookup is tried again when the frame is
    // prepared on the rebuilt page.
    if (entry.page == AtlasPageKind::None) return entry;
    entry.offset = {image->left, image->top};
    count(entry);
    glyphs_.insert_or_assign(key, Cached{frame_, entry});
    return entry;
}

AtlasEntry GlyphAtlas::icon(std::uint64_t identity, std::uint32_t width, std::uint32_t height,
                            const IconSvg& source) {
    ensure(width >= 1 && height >= 1, "GlyphAtlas::icon: a box of at least 1 x 1 pixels");
    const IconKey key{identity, width, height};
    if (auto it = icons_.find(key); it != icons_.end()) return hit(it->second);
    if (any_full()) return {};

    const auto cache_none = [&] {
        icons_.insert_or_assign(key, Cached{frame_, {}});
        return AtlasEntry{};
    };
    // Tested before parsing, so a box too large for any page costs no SVG work.
    if (oversized(AtlasPageKind::Coverage, width, height)) return cache_none();
    const ParsedIcon& parsed = source.parsed.get(identity, source.svg);
    if (!parsed) return cache_none();
    std::optional<IconMask> mask = rasterize_icon(parsed, width, height);
    if (!mask) return cache_none();

    AtlasEntry entry = place(AtlasPageKind::Coverage, mask->width, mask->height, mask->alpha);
    if (entry.page == AtlasPageKind::None) return entry;
    // The y offset changes sign because an entry's offset points upwards: a mask offset of 3
    // becomes -3, and the quad lands at y + 3.
    entry.offset = {static_cast<std::int32_t>(mask->offset_x),
                    -static_cast<std::int32_t>(mask->offset_y)};
    count(entry);
    icons_.insert_or_assign(key, Cached{frame_, entry});
    return entry;
}

AtlasEntry GlyphAtlas::place(AtlasPageKind kind, std::uint32_t width, std::uint32_t height,
                             std::span<const std::uint8_t> pixels) {
    ensure(kind != AtlasPageKind::None, "GlyphAtlas::place: a coverage or colour bitmap");
    PageState& state = pages_[index(kind)];
    if (state.full) return {};
    if (!state.page) broken_invariant("the color page is made before a color glyph goes in");
    AtlasPage& page = *state.page;

    const std::uint64_t side = page.side;
    const std::uint64_t step = std::uint64_t{width} + 1;
    // Too large for this page even when empty. Marking it full makes grow_full_pages rebuild it,
    // larger if need be.
    if (step > side || height > side) {
        state.full = true;
        return {};
    }
    // Opens a new shelf below the tallest bitmap of this one. On a 1024 page with x 1000, y 5 and
    // shelf height 20, a bitmap 30 wide needs 1031 columns, so it goes to x 0, y 26, and row 25
    // stays empty.
    if (page.x + step > side) {
        page.y += page.shelf_height + 1;
        page.x = 0;
        page.shelf_height = 0;
    }
    if (std::uint64_t{page.y} + height > side) {
        state.full = true;
        return {};
    }
    const std::uint32_t x = page.x;
    const std::uint32_t y = page.y;
    page.x += static_cast<std::uint32_t>(step);
    page.shelf_height = std::max(page.shelf_height, height);

    page.texture.write({.x = x, .y = y, .width = width, .height = height}, pixels);
    const float s = static_cast<float>(page.side);
    return AtlasEntry{
        .uv_min = {static_cast<float>(x) / s, static_cast<float>(y) / s},
        .uv_max = {static_cast<float>(x + width) / s, static_cast<float>(y + height) / s},
        .offset = {},
        .size = {static_cast<float>(width), static_cast<float>(height)},
        .page = kind,
    };
}

RebuiltPages GlyphAtlas::begin_frame() {
    ++frame_;
    // Runs once every 60 frames, before any lookup of the frame. Shrinking first and then clearing
    // the usage lets the decision see the whole finished window.
    if (frame_ - window_start_ >= window_frames) {
        for (AtlasPageKind kind : {AtlasPageKind::Coverage, AtlasPageKind::Color}) {
            PageState& state = pages_[index(kind)];
            if (!state.page) continue;
            const std::uint64_t base = base_side(kind);
            const std::uint64_t reserved = kind == AtlasPageKind::Coverage ? coverage_first_row : 0;
            const Usage& usage = state.usage;
            // The window's working set would fit a quarter of a base page, its largest
            // bitmap an empty one.
            if (state.page->side > base && frame_ - state.page->created_frame >= shrink_age &&
                4 * usage.used_area < base * base && std::uint64_t{usage.max_width} + 1 <= base &&
                std::uint64_t{usage.max_height} + reserved <= base)
                rebuild_page(kind, static_cast<std::uint32_t>(base));
        }
        pages_[0].usage = {};
        pages_[1].usage = {};
        window_start_ = frame_;
    }
    // A page shrunk above is not reported as rebuilt, so it still has its first rebuild of the
    // frame to come if it fills.
    return {};
}

bool GlyphAtlas::grow_full_pages(RebuiltPages& rebuilt) {
    bool any = false;
    for (AtlasPageKind kind : {AtlasPageKind::Coverage, AtlasPageKind::Color}) {
        PageState& state = pages_[index(kind)];
        // Takes the flag and clears it, so lookups can place again in the next preparation.
        const bool full = std::exchange(state.full, false);
        if (!full) continue;
        ensure(state.page.has_value(), "a full page exists");
        const AtlasPage& page = *state.page;
        bool& rebuilt_now = kind == AtlasPageKind::Coverage ? rebuilt.coverage : rebuilt.color;
        const std::uint32_t doubled =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(state.max_side, 2ull * page.side));
        if (!rebuilt_now) {
            rebuilt_now = true;
            // A page in use for a while starts over at the base side (which may shrink it);
            // one that filled quickly doubles.
            const bool old = frame_ - page.created_frame >= window_frames;
            rebuild_page(kind, old ? base_side(kind) : doubled);
            any = true;
        } else if (doubled > page.side) {
            rebuild_page(kind, doubled);
            any = true;
        }
    }
    return any;
}

void GlyphAtlas::rebuild_page(AtlasPageKind kind, std::uint32_t side) {
    PageState& state = pages_[index(kind)];
    state.page = AtlasPage::create(device_, kind, side, ++page_counter_, frame_);
    // A glyph that did not fit before may fit now, so None entries go too.
    std::erase_if(glyphs_, [kind](const auto& item) {
        const AtlasPageKind page = item.second.entry.page;
        return page == kind || page == AtlasPageKind::None;
    });
    if (kind == AtlasPageKind::Coverage) {
        solid_uv_ = {2.0f / static_cast<float>(side), 2.0f / static_cast<float>(side)};
        // Icon masks live on the coverage page alone, so a colour rebuild leaves them valid.
        icons_.clear();
    }
    state.usage = {};
}

void GlyphAtlas::reset() {
    // Replaces the coverage page rather than emptying it, because coverage() dereferences it
    // unchecked. The colour page may be absent and returns with the next colour glyph.
    rebuild_page(AtlasPageKind::Coverage, base_side(AtlasPageKind::Coverage));
    pages_[index(AtlasPageKind::Color)].page.reset();
    glyphs_.clear();
    icons_.clear();
    for (PageState& state : pages_) {
        state.full = false;
        state.usage = {};
    }
}

}  // namespace vorla
