/*
 * Empties a built frame for reuse and picks the tile steps out of a batch list, to drop one
 * image's or to gather their keys.
 */
#include "vorla-render/batch.hpp"

namespace vorla {

void BuiltFrame::clear() {
    quads.clear();
    images.clear();
    vertices.clear();
    indices.clear();
    batches.clear();
}

void forget_image_tiles(std::vector<Batch>& batches, ImageId image) {
    std::erase_if(batches, [image](const Batch& batch) {
        // Null for the other kinds of step, which are therefore kept.
        const auto* tile = std::get_if<Batch::Tile>(&batch.value);
        return tile && tile->tile.image == image;
    });
}

void collect_tiles(const std::vector<Batch>& batches, ImageTileSet& tiles) {
    for (const Batch& batch : batches)
        if (const auto* tile = std::get_if<Batch::Tile>(&batch.value))
            tiles.insert({tile->tile.image, tile->tile.key});
}

}  // namespace vorla
