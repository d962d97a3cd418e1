#pragma once
// Large images drawn through tiles. A TileSet keeps an image's pixels on the CPU as levels
// (level 0 full size, each further level about half the one above) and makes 1024 x 1024
// tile textures only for what a draw shows, at the one level that suits its scale. Each
// tile texture has a one-pixel apron wherever the level has pixels beyond the tile, so
// linear filtering crosses seams without joins. At coarse scales (levels at or past the
// tiled level count) the image is drawn from its own texture instead.
//
// Tiles stay resident across frames and targets until the image store evicts them (oldest
// first, never one in use), the tile set is dropped, or the renderer's last target goes.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "vorla-render/bind_groups.hpp"
#include "vorla-render/rgba_image.hpp"
#include "vorla-render/texture_device.hpp"
#include "vorla-ui/base/rect.hpp"

namespace vorla {

inline constexpr std::uint32_t tile_side = 1024;

struct TileKey {
    std::uint8_t level = 0;
    std::uint32_t column = 0;
    std::uint32_t row = 0;
    bool operator==(const TileKey&) const = default;
};

struct TileKeyHash {
    std::size_t operator()(const TileKey& key) const;
};

// A draw's source rectangle in the image's normalised coordinates.
struct UvRect {
    float u = 0.0f;
    float v = 0.0f;
    float u_extent = 1.0f;
    float v_extent = 1.0f;
};

// One tile of one draw: where it goes on the target and which part of its texture.
struct TilePlacement {
    Rect destination;
    UvRect texture;
    std::uint32_t column = 0;
    std::uint32_t row = 0;
    std::uint8_t level = 0;
};

struct Tile {
    Texture texture;
    BindGroup linear;
    BindGroup nearest;
    std::uint64_t byte_size = 0;
    std::uint64_t last_use = 0;

    const BindGroup& bind_group(ImageFilter filter) const {
        return filter == ImageFilter::Nearest ? nearest : linear;
    }
};

// The pixels of one axis a tile texture covers: the tile's own and the apron, half-open.
struct TileSpan {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
};
TileSpan tile_span(std::uint32_t index, std::uint32_t level_extent);

enum class TilePlan : std::uint8_t {
    // Draw the image's own texture.
    NoTiles,
    // Draw the placements (maybe none: nothing of the image is visible).
    Tiles,
};

class TileSet {
  public:
    // `tiled_level_count` is at most the number of levels.
    TileSet(std::vector<RgbaImage> levels, std::uint64_t tiled_level_count);

    // The tiles a draw of `source` into `destination` needs inside `clip`, rows outer and
    // columns inner, both ascending, into `placements` (emptied first).
    TilePlan plan(const Rect& destination, const UvRect& source, const Rect& clip,
                  std::vector<TilePlacement>& placements) const;

    // Makes the tile's texture when it is not resident and stamps it with `frame`; answers
    // the bytes uploaded (0 for a tile already resident).
    std::uint64_t make_resident(TextureDevice& device, const TileKey& key, std::uint64_t frame,
                                const Sampler& linear, const Sampler& nearest);

    const Tile* tile(const TileKey& key) const;
    const std::unordered_map<TileKey, Tile, TileKeyHash>& resident() const { return resident_; }
    // Releases the tile; answers its byte size (0 when it was not resident).
    std::uint64_t release(const TileKey& key);
    // Releases every resident tile, keeps the levels; answers the bytes released.
    std::uint64_t clear();

    const std::vector<RgbaImage>& levels() const { return levels_; }
    std::uint64_t tiled_level_count() const { return tiled_level_count_; }

  private:
    std::vector<RgbaImage> levels_;
    std::uint64_t tiled_level_count_ = 0;
    std::unordered_map<TileKey, Tile, TileKeyHash> resident_;
};

}  // namespace vorla
