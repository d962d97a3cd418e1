/*
 * Works out which tiles of which level a draw shows, and keeps the uploaded ones in a map by key.
 * plan only computes; the level, column and row it reports form the key for make_resident, which
 * does the upload. Both take the texture's extent from tile_span, and they must agree on it, or
 * the planned texture coordinates would sample shifted pixels. make_resident, release and clear
 * answer byte counts from which a caller can keep a running total.
 */
#include "vorla-render/tile_set.hpp"

#include <algorithm>
#include <cmath>

#include "vorla-render/bits.hpp"
#include "vorla-ui/base/invariant.hpp"

namespace vorla {

namespace {

// Rounds up, so a partly covered tile counts: 3000 gives 3, 1024 gives 1. The result serves as an
// exclusive end index.
std::uint32_t tiles_over(float extent) {
    return static_cast<std::uint32_t>(std::ceil(extent / static_cast<float>(tile_side)));
}

}  // namespace

std::size_t TileKeyHash::operator()(const TileKey& key) const {
    // The level sits in the top 8 bits, where it overlaps the column only from column 2^24 on. An
    // overlap could cost a collision but not a wrong tile, as the map still compares whole keys.
    return static_cast<std::size_t>(
        mix_bits((std::uint64_t{key.column} << 32 | key.row) ^ (std::uint64_t{key.level} << 56)));
}

// For a 3000 pixel level, index 0 covers 0 to 1025, index 1 covers 1023 to 2049 and index 2 covers
// 2047 to 3000. The first tile has no pixel before it and the last is cut at the level's end, so
// those sides get no apron.
TileSpan tile_span(std::uint32_t index, std::uint32_t level_extent) {
    const std::uint64_t first = std::uint64_t{tile_side} * index;
    const std::uint64_t start = index == 0 ? 0 : first - 1;
    const std::uint64_t end = std::min<std::uint64_t>(first + tile_side + 1, level_extent);
    return {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end)};
}

TileSet::TileSet(std::vector<RgbaImage> levels, std::uint64_t tiled_level_count)
    : levels_(std::move(levels)), tiled_level_count_(tiled_level_count) {
    // Tests levels_, as the parameter has been moved from. A tiled count of 0 is allowed.
    ensure(!levels_.empty() && tiled_level_count_ <= levels_.size(),
           "a tile set has a level 0 and tiles no more levels than it has");
}

TilePlan TileSet::plan(const Rect& destination, const UvRect& source, const Rect& clip,
                       std::vector<TilePlacement>& placements) const {
    placements.clear();
    const float w0 = static_cast<float>(levels_[0].width());
    // Scale in target pixels per level 0 pixel, taken from the axis that is shrunk more.
    const float h0 = static_cast<float>(levels_[0].height());
    const float s = std::min(destination.width / (w0 * source.u_extent),
                             destination.height / (h0 * source.v_extent));
    // Written as a negation so that a NaN scale also ends here, with zero, negative and infinite
    // ones. Nothing can be drawn then, so the answer is Tiles with no placements.
    if (!(s > 0.0f && std::isfinite(s))) return TilePlan::Tiles;
    // The coarsest level still at least as detailed as the screen.
    const double level = s >= 1.0f ? 0.0 : std::floor(std::log2(1.0 / s));
    // Compared before the cast: a tiny scale can give a level far past the vector, and the
    // constructor's check makes this bound enough for the index below.
    if (level >= static_cast<double>(tiled_level_count_)) return TilePlan::NoTiles;

    const RgbaImage& image = levels_[static_cast<std::size_t>(level)];
    const float lw = static_cast<float>(image.width());
    const float lh = static_cast<float>(image.height());
    // The source is cut to the level here, while to_x and to_y keep using the uncut source, so the
    // visible part stays where it belongs on the target.
    const float lo_x = std::max(source.u * lw, 0.0f);
    const float lo_y = std::max(source.v * lh, 0.0f);
    const float hi_x = std::min((source.u + source.u_extent) * lw, lw);
    const float hi_y = std::min((source.v + source.v_extent) * lh, lh);
    if (!(hi_x > lo_x && hi_y > lo_y)) return TilePlan::Tiles;

    const float side = static_cast<float>(tile_side);
    // Level pixel to target position. For the right half of a 3000 pixel level drawn 1500 wide at
    // x = 0, pixel 2048 lands at 548.
    const auto to_x = [&](float px) {
        return (px / lw - source.u) / source.u_extent * destination.width + destination.x;
    };
    const auto to_y = [&](float py) {
        return (py / lh - source.v) / source.v_extent * destination.height + destination.y;
    };
    const std::uint32_t row_end = std::min(tiles_over(hi_y), tiles_over(lh));
    const std::uint32_t column_end = std::min(tiles_over(hi_x), tiles_over(lw));
    for (auto r = static_cast<std::uint32_t>(lo_y / side); r < row_end; ++r) {
        for (auto c = static_cast<std::uint32_t>(lo_x / side); c < column_end; ++c) {
            const float x0 = std::max(side * static_cast<float>(c), lo_x);
            const float x1 = std::min(std::min(lw, side * static_cast<float>(c + 1)), hi_x);
            const float y0 = std::max(side * static_cast<float>(r), lo_y);
            const float y1 = std::min(std::min(lh, side * static_cast<float>(r + 1)), hi_y);
            if (!(x1 > x0 && y1 > y0)) continue;

            // Neighbouring tiles map the same pixel edge through the same formula, so one tile's
            // right equals the next one's left.
            const float left = to_x(x0);
            const float right = to_x(x1);
            const float top = to_y(y0);
            const float bottom = to_y(y1);
            // Strict comparisons leave out a tile that only touches the clip's edge.
            if (!(right > clip.x && left < clip.x + clip.width && bottom > clip.y &&
                  top < clip.y + clip.height))
                continue;

            const TileSpan columns = tile_span(c, image.width());
            const TileSpan rows = tile_span(r, image.height());
            const float tw = static_cast<float>(columns.end - columns.start);
            const float th = static_cast<float>(rows.end - rows.start);
            // Texture coordinates count from the start of the tile's texture, apron included.
            // Column 1 of a 3000 pixel level has a 1026 texel wide texture starting at 1023, so a
            // whole tile gets u = 1/1026 and extent 1024/1026.
            placements.push_back({
                .destination = {left, top, right - left, bottom - top},
                .texture = {(x0 - static_cast<float>(columns.start)) / tw,
                            (y0 - static_cast<float>(rows.start)) / th, (x1 - x0) / tw,
                            (y1 - y0) / th},
                .column = c,
                .row = r,
                .level = static_cast<std::uint8_t>(level),
            });
        }
    }
    return TilePlan::Tiles;
}

std::uint64_t TileSet::make_resident(TextureDevice& device, const TileKey& key, std::uint64_t frame,
                                     const Sampler& linear, const Sampler& nearest) {
    if (auto it = resident_.find(key); it != resident_.end()) {
        it->second.last_use = frame;
        return 0;
    }
    // A resident key skips this check, having passed it when its tile was made.
    ensure(key.level < levels_.size(), "a tile key names one of the tile set's levels");
    const RgbaImage& image = levels_[key.level];
    const TileSpan columns = tile_span(key.column, image.width());
    const TileSpan rows = tile_span(key.row, image.height());
    ensure(columns.start < columns.end && rows.start < rows.end,
           "a tile key names a tile of its level");
    const std::uint32_t width = columns.end - columns.start;
    const std::uint32_t height = rows.end - rows.start;

    Tile tile;
    tile.texture = Texture(device, {.label = "large image tile",
                                    .format = TextureFormat::Rgba8Srgb,
                                    .width = width,
                                    .height = height});
    // Byte offset of the span's first pixel. The data handed over runs on to the level's end, and
    // row_length makes each tile row start a full level row after the last.
    const std::size_t offset = (std::size_t{rows.start} * image.width() + columns.start) * 4;
    tile.texture.write({.width = width, .height = height, .row_length = image.width()},
                       image.pixels().subspan(offset));
    // The names stay valid when the tile moves into the map, since moving a Texture hands its name
    // on.
    tile.linear = {tile.texture.name(), linear.name()};
    tile.nearest = {tile.texture.name(), nearest.name()};
    tile.byte_size = std::uint64_t{width} * height * 4;
    tile.last_use = frame;
    const std::uint64_t bytes = tile.byte_size;
    resident_.emplace(key, std::move(tile));
    return bytes;
}

// The pointer holds until that tile is released or the set cleared; adding other tiles does not
// move map elements.
const Tile* TileSet::tile(const TileKey& key) const {
    auto it = resident_.find(key);
    return it == resident_.end() ? nullptr : &it->second;
}

std::uint64_t TileSet::release(const TileKey& key) {
    auto it = resident_.find(key);
    if (it == resident_.end()) return 0;
    // Read before the erase, which destroys the Tile and with it releases its texture.
    const std::uint64_t bytes = it->second.byte_size;
    resident_.erase(it);
    return bytes;
}

std::uint64_t TileSet::clear() {
    std::uint64_t bytes = 0;
    for (const auto& [key, tile] : resident_)
        bytes += tile.byte_size;
    resident_.clear();
    return bytes;
}

}  // namespace vorla
