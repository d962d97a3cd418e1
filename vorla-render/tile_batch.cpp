/*
 * Hashes an image tile by mixing the image's version and index into its tile key's hash.
 */
#include "vorla-render/tile_batch.hpp"

namespace vorla {

std::size_t ImageTileHash::operator()(const ImageTile& tile) const {
    const std::uint64_t id = std::uint64_t{tile.image.version} << 32 | tile.image.index;
    return TileKeyHash{}(tile.key) ^ static_cast<std::size_t>(id * 0x9E3779B97F4A7C15ull);
}

}  // namespace vorla
