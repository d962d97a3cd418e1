#pragma once
// What a paint list becomes: four arrays the GPU reads (quad instances, image instances, mesh
// vertices and mesh indices) and the ordered draw steps over them. Batches replay in the
// order appended, and instances inside one in index order, so the painter's order holds
// whatever pipeline a command needs.

#include <cstdint>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "vorla-render/gpu_records.hpp"
#include "vorla-render/scissor.hpp"
#include "vorla-render/tile_batch.hpp"
#include "vorla-ui/image_id.hpp"

namespace vorla {

struct Batch {
    // Quad pipeline over the atlas's coverage page: instances first..end.
    struct Quads {
        std::uint32_t first = 0;
        std::uint32_t end = 0;
        Scissor scissor;
    };
    // Image pipeline, one image instance with the image's smooth or nearest bind group; draws
    // nothing once the id is stale.
    struct Image {
        bool nearest = false;
        Scissor scissor;
        std::uint32_t instance = 0;
        ImageId image;
    };
    // Mesh pipeline: indices first..end, base vertex 0, over the vertices
    // vertex_first..vertex_end. `bounds` holds the whole pixels the vertices touch inside the
    // scissor (empty when none); `layer` is the image instance that lays the mesh's
    // multisampled layer over the frame on a target that draws meshes in layers.
    struct Mesh {
        std::uint32_t first = 0;
        std::uint32_t end = 0;
        Scissor scissor;
        std::uint32_t vertex_first = 0;
        std::uint32_t vertex_end = 0;
        Scissor bounds;
        std::uint32_t layer = 0;
    };
    // Image pipeline, one instance of one resident tile through the bind group it holds.
    struct Tile {
        TileBatch tile;
        std::uint32_t instance = 0;
        Scissor scissor;
    };
    // Image pipeline over the atlas's colour page: image instances first..end.
    struct ColorGlyphs {
        std::uint32_t first = 0;
        std::uint32_t end = 0;
        Scissor scissor;
    };

    using Variant = std::variant<Quads, Image, Mesh, Tile, ColorGlyphs>;

    template <class Step>
    requires std::is_constructible_v<Variant, Step&&> Batch(Step&& step)
        : value(std::forward<Step>(step)) {}

    Variant value;
};

struct BuiltFrame {
    std::vector<Instance> quads;
    std::vector<Instance> images;
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<Batch> batches;

    // Empties every array, keeping their room.
    void clear();
};

// Removes the tile batches of `image`, keeping every other batch in order (before the
// image's tiles are dropped, so that no target holds a stale one).
void forget_image_tiles(std::vector<Batch>& batches, ImageId image);

// Adds the tiles that `batches` draw.
void collect_tiles(const std::vector<Batch>& batches, ImageTileSet& tiles);

}  // namespace vorla
