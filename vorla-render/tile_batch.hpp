#pragma once
// What a prepared frame keeps of the tiles it draws: which image and tile, with the bind
// group it binds. The tile batches of the frame just prepared and of every target's stored
// frame make the in-use set that eviction never touches.

#include <cstddef>
#include <unordered_set>

#include "vorla-render/bind_groups.hpp"
#include "vorla-render/tile_set.hpp"
#include "vorla-ui/image_id.hpp"

namespace vorla {

struct ImageTile {
    ImageId image;
    TileKey key;
    bool operator==(const ImageTile&) const = default;
};

struct ImageTileHash {
    std::size_t operator()(const ImageTile& tile) const;
};

using ImageTileSet = std::unordered_set<ImageTile, ImageTileHash>;

struct TileBatch {
    ImageId image;
    TileKey key;
    BindGroup bind_group;
};

}  // namespace vorla
