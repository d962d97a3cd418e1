#pragma once
// What changed between a target's last two frames: the pixels whose drawing differs, as a few
// rectangles. A window keeps its last frame and draws the next one again only there, so a
// running clock costs the rasteriser its own few pixels rather than the whole window.
//
// A frame is read as its draw items in the painter's order (a quad, an image, a tile, a
// mesh), each with the pixels it can touch: its bounds inside its scissor. Items that both
// frames draw, byte for byte and in the same order (the shared start and end, and between
// them the items a walk finds again within a short reach), draw alike; so a pixel that none
// of the other items of either frame touches keeps its colour, and the damage covers those
// other items' pixels, in a few rectangles: past `damage_rects`, the two whose union adds the
// least area become one, unless that union would add more than a 32nd of the frame's pixels
// (changes far apart: a few labels, a picture and a list at once); past `most_damage_rects`,
// always. Textures that changed under unchanged items
// (a new atlas page, an image's new pixels) damage the whole frame, as does an item whose
// bounds are not numbers.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "vorla-render/batch.hpp"

namespace vorla {

inline constexpr std::size_t damage_rects = 4;
inline constexpr std::size_t most_damage_rects = 12;

struct FrameDamage {
    // The whole target must be drawn.
    bool whole = true;
    // Otherwise these pixels (origin top-left, none empty, at most most_damage_rects); none
    // when nothing differs.
    std::vector<Scissor> rects;

    bool none() const { return !whole && rects.empty(); }
};

// The rectangles to draw `rects` in, one pass each. Every pass goes over all the frame's
// items (a software rasteriser shades each item's vertices in every pass, wherever its
// scissor lies), so rectangles whose union adds at most a quarter to their own pixels, as
// overlapping ones do, are drawn as that union. What they draw outside the damage draws as
// before, so the frame shows the same.
std::vector<Scissor> draw_passes(std::span<const Scissor> rects);

// The pixels that `batch`, of a frame whose arrays are `arrays`, can touch: its items'
// rectangles (a mesh's bounds) inside its scissor, as the damage reads them; its scissor when
// an edge is not a number. A pass over other pixels need not replay it.
Scissor batch_reach(const Batch& batch, const BuiltFrame& arrays);

// What the textures frames draw from hold: the atlas pages' generations and the image
// store's revision. Any change means that unchanged items may now draw other pixels.
struct TextureRevision {
    std::uint64_t coverage = 0;
    std::uint64_t color = 0;
    std::uint64_t images = 0;

    bool operator==(const TextureRevision&) const = default;
};

class DamageTracker {
  public:
    // Reads a frame of width x height pixels, its batches and the arrays they index, drawn
    // over `textures`, and answers its damage against the frame read before. The first
    // frame, and one after forget(), is damaged whole.
    FrameDamage next(std::span<const Batch> batches, const BuiltFrame& arrays,
                     const TextureRevision& textures, std::uint32_t width, std::uint32_t height);
    // The next frame is damaged whole.
    void forget() { known_ = false; }

  private:
    enum class ItemKind : std::uint8_t { Quad, ColorGlyph, Image, Tile, Mesh };
    // One draw item. The image and tile tell apart what the instance's bytes do not.
    struct Item {
        ItemKind kind = ItemKind::Quad;
        Scissor scissor{};
        Scissor touched{};  // bounds inside the scissor
        ImageId image{};
        TileKey tile{};
        bool nearest = false;
        std::uint32_t first = 0;  // instance, or first index of a mesh
        std::uint32_t count = 1;  // indices of a mesh
        std::uint32_t vertex_first = 0;
        std::uint32_t vertex_count = 0;
    };
    // A frame as read: its items and a copy of the arrays they point into.
    struct Frame {
        std::vector<Item> items;
        std::vector<Instance> quads;
        std::vector<Instance> images;
        std::vector<Vertex> vertices;
        std::vector<std::uint32_t> indices;
    };

    // Appends the frame's items; false when one has bounds that are not numbers.
    bool read(std::span<const Batch> batches, const BuiltFrame& arrays, std::uint32_t width,
              std::uint32_t height);
    static bool same(const Item& a, const Frame& in_a, const Item& b, const Frame& in_b);

    Frame last_;
    Frame next_;
    TextureRevision textures_;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    bool known_ = false;
};

}  // namespace vorla
