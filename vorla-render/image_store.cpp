/*
 * Uploads pixels into textures kept in a slot table and holds a running byte total of the tiles
 * that belong to those images. Registering an image and updating it to another size both go
 * through make_texture, which fills the texture and the entry's fields together. The tile methods
 * share resident_tile_bytes_: whatever adds or frees tiles must move it by the same bytes, or
 * eviction works from a wrong total. Eviction orders tiles by their last use, so the frame counter
 * has to advance between frames for that order to mean anything.
 */
#include "vorla-render/image_store.hpp"

#include <algorithm>

#include "vorla-render/mip_levels.hpp"

namespace vorla {

ImageStore::ImageStore(TextureDevice& device)
    : device_(device),
      linear_sampler_(device, ImageFilter::Linear),
      nearest_sampler_(device, ImageFilter::Nearest) {}

std::expected<void, ImageError> ImageStore::check(std::uint32_t width, std::uint32_t height,
                                                  std::size_t byte_count) const {
    return check_image(width, height, byte_count, device_.max_texture_side());
}

void ImageStore::make_texture(ImageEntry& entry, std::span<const std::uint8_t> pixels,
                              std::uint32_t width, std::uint32_t height, std::uint32_t mip_levels) {
    entry.texture = Texture(device_, {.label = "registered image",
                                      .format = TextureFormat::Rgba8Srgb,
                                      .width = width,
                                      .height = height,
                                      .mip_levels = mip_levels});
    upload_levels(entry.texture, pixels, width, height, mip_levels, level_scratch_[0],
                  level_scratch_[1]);
    entry.width = width;
    entry.height = height;
    entry.mip_levels = mip_levels;
    // Bind groups hold the texture's name, so they are rebuilt after the texture is assigned;
    // groups kept from before would name the texture just replaced.
    entry.linear = {entry.texture.name(), linear_sampler_.name()};
    entry.nearest = {entry.texture.name(), nearest_sampler_.name()};
}

std::expected<ImageId, ImageError> ImageStore::register_image(std::span<const std::uint8_t> pixels,
                                                              std::uint32_t width,
                                                              std::uint32_t height,
                                                              MipChain chain) {
    if (auto checked = check(width, height, pixels.size()); !checked)
        return std::unexpected(checked.error());
    ImageEntry entry;
    make_texture(entry, pixels, width, height,
                 chain == MipChain::One ? 1 : full_mip_chain(width, height));
    return slots_.insert(std::move(entry));
}

bool ImageStore::update(ImageId id, std::span<const std::uint8_t> pixels, std::uint32_t width,
                        std::uint32_t height) {
    ImageEntry* entry = slots_.find(id);
    if (!entry) return false;
    // Counted once the id is found, ahead of both paths below, since each of them changes pixels.
    ++revision_;
    // Writing in place keeps the texture's name, so the two bind groups stay valid and need no
    // rebuilding.
    if (!entry->tiles && entry->texture && width == entry->width && height == entry->height) {
        upload_levels(entry->texture, pixels, width, height, entry->mip_levels, level_scratch_[0],
                      level_scratch_[1]);
        return true;
    }
    // An image with a longer chain gets one sized anew: 300 x 200 gives 9 levels, whatever it had
    // before.
    const std::uint32_t levels = entry->mip_levels == 1 ? 1 : full_mip_chain(width, height);
    drop_tiles(*entry);
    make_texture(*entry, pixels, width, height, levels);
    return true;
}

const Tile* ImageStore::make_tile_resident(ImageId id, const TileKey& key) {
    ImageEntry* entry = slots_.find(id);
    if (!entry || !entry->tiles) return nullptr;
    resident_tile_bytes_ +=
        entry->tiles->make_resident(device_, key, frame_, linear_sampler_, nearest_sampler_);
    return entry->tiles->tile(key);
}

void ImageStore::evict_tiles(const ImageTileSet& in_use) {
    if (resident_tile_bytes_ <= tile_budget) return;
    candidates_.clear();
    // Tiles are only collected here and released later, because releasing one now would change the
    // resident set while it is being walked.
    slots_.for_each([&](ImageId id, ImageEntry& entry) {
        if (!entry.tiles) return;
        for (const auto& [key, tile] : entry.tiles->resident())
            if (!in_use.contains({id, key}))
                candidates_.push_back({&entry, key, tile.last_use, tile.byte_size});
    });
    std::stable_sort(
        candidates_.begin(), candidates_.end(),
        [](const Candidate& a, const Candidate& b) { return a.last_use < b.last_use; });
    // With 300 MiB resident and candidates of 20, 20 and 30 MiB, oldest first, the total goes 280,
    // 260, 230 and the loop stops there, under the 256 MiB budget.
    std::uint64_t total = resident_tile_bytes_;
    for (const Candidate& candidate : candidates_) {
        if (total <= tile_budget) break;
        total -= candidate.byte_size;
        resident_tile_bytes_ -= candidate.entry->tiles->release(candidate.key);
    }
    candidates_.clear();
}

void ImageStore::drop_tiles(ImageEntry& entry) {
    if (!entry.tiles) return;
    resident_tile_bytes_ -= entry.tiles->clear();
    entry.tiles.reset();
}

void ImageStore::drop_tiles(ImageId id) {
    if (ImageEntry* entry = slots_.find(id)) drop_tiles(*entry);
}

// Each tile set is emptied but stays on its entry, unlike in drop_tiles, so its image can have
// tiles made resident again. With every set emptied, the total is simply 0.
void ImageStore::clear_tiles() {
    slots_.for_each([](ImageId, ImageEntry& entry) {
        if (entry.tiles) entry.tiles->clear();
    });
    resident_tile_bytes_ = 0;
}

}  // namespace vorla
