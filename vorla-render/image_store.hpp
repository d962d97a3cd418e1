#pragma once
// The renderer's registered images. Each image has its own sRGB texture with two bind
// groups (smooth and pixel-exact magnification), so switching sampling costs nothing; an
// update of unchanged size writes into the texture it has. Ids are generation-checked:
// a stale id is answered, never trusted. Images live as long as the store.
//
// The store also keeps the tiles of large images within a budget of 256 MiB of tile
// textures: tiles are stamped with the store's frame counter at each draw and evicted
// oldest first, never while a target draws them.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <vector>

#include "vorla-render/bind_groups.hpp"
#include "vorla-render/image_error.hpp"
#include "vorla-render/slot_table.hpp"
#include "vorla-render/texture_device.hpp"
#include "vorla-render/tile_batch.hpp"
#include "vorla-render/tile_set.hpp"
#include "vorla-ui/image_id.hpp"

namespace vorla {

struct ImageEntry {
    // Only a large image has one.
    std::optional<TileSet> tiles;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t mip_levels = 1;
    // "registered image".
    Texture texture;
    BindGroup linear;
    BindGroup nearest;

    const BindGroup& bind_group(ImageFilter filter) const {
        return filter == ImageFilter::Nearest ? nearest : linear;
    }
};

// Registered images have one level; a full chain is there for an image that asks for it.
enum class MipChain : std::uint8_t { One, Full };

class ImageStore {
  public:
    static constexpr std::uint64_t tile_budget = 256ull << 20;

    explicit ImageStore(TextureDevice& device);

    // The checks an image passes before it is registered or updated.
    std::expected<void, ImageError> check(std::uint32_t width, std::uint32_t height,
                                          std::size_t byte_count) const;
    std::expected<ImageId, ImageError> register_image(std::span<const std::uint8_t> pixels,
                                                      std::uint32_t width, std::uint32_t height,
                                                      MipChain chain = MipChain::One);
    // New pixels for a checked image: false for a stale id. The same size rewrites the
    // texture in place; another size, or an image with tiles, gets a new texture (one level
    // when it had one, else a full chain) and loses its tiles.
    bool update(ImageId id, std::span<const std::uint8_t> pixels, std::uint32_t width,
                std::uint32_t height);

    // Null for a stale id; the pointer lasts until the next register_image.
    ImageEntry* find(ImageId id) { return slots_.find(id); }
    const ImageEntry* find(ImageId id) const { return slots_.find(id); }

    // Grows whenever a registered image's pixels change, so that a kept frame that drew it
    // knows it is stale.
    std::uint64_t revision() const { return revision_; }

    // Once per prepared target frame.
    void advance_frame() { ++frame_; }
    std::uint64_t frame() const { return frame_; }

    // Makes the image's tile resident, stamped with this frame, and counts its bytes; null
    // for a stale id or an image without tiles.
    const Tile* make_tile_resident(ImageId id, const TileKey& key);
    std::uint64_t resident_tile_bytes() const { return resident_tile_bytes_; }
    // When the tiles exceed the budget: drops the oldest tiles not in `in_use` until they
    // fit or no candidate is left.
    void evict_tiles(const ImageTileSet& in_use);
    // Removes the image's tile set and its tiles' bytes.
    void drop_tiles(ImageId id);
    // Releases every image's tiles, keeping their levels (the renderer's last target went).
    void clear_tiles();

  private:
    struct Candidate {
        ImageEntry* entry;
        TileKey key;
        std::uint64_t last_use;
        std::uint64_t byte_size;
    };

    void make_texture(ImageEntry& entry, std::span<const std::uint8_t> pixels, std::uint32_t width,
                      std::uint32_t height, std::uint32_t mip_levels);
    void drop_tiles(ImageEntry& entry);

    TextureDevice& device_;
    // "image sampler" and "nearest image sampler".
    Sampler linear_sampler_;
    Sampler nearest_sampler_;
    SlotTable<ImageEntry, ImageId> slots_;
    std::uint64_t frame_ = 0;
    std::uint64_t revision_ = 0;
    std::uint64_t resident_tile_bytes_ = 0;
    std::vector<std::uint8_t> level_scratch_[2];
    std::vector<Candidate> candidates_;
};

}  // namespace vorla
