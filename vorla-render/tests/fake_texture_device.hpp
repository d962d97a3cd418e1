#pragma once
// A texture device that makes nothing on a GPU: it numbers the textures and samplers it is
// asked for and records every creation, write and release, so tests can see what went
// where. Writes keep a copy of their bytes unless `keep_bytes` is off (for tests that move
// hundreds of megabytes of tiles).

#include <cstdint>
#include <map>
#include <vector>

#include "vorla-render/texture_device.hpp"

namespace vorla::testing {

struct TextureWriteRecord {
    unsigned texture = 0;
    TextureRegion region;
    // Where the source began and how much of it the write covers.
    const std::uint8_t* source = nullptr;
    std::size_t source_bytes = 0;
    std::vector<std::uint8_t> bytes;
};

struct TextureRecord {
    TextureDesc desc;
    bool released = false;
};

class FakeTextureDevice final : public TextureDevice {
  public:
    explicit FakeTextureDevice(std::uint32_t max_side = 16384) : max_side_(max_side) {}

    std::uint32_t max_texture_side() const override { return max_side_; }
    unsigned create_texture(const TextureDesc& desc) override;
    void write_texture(unsigned texture, TextureFormat format, const TextureRegion& region,
                       std::span<const std::uint8_t> texels) override;
    void release_texture(unsigned texture) override;
    unsigned create_image_sampler(ImageFilter magnification) override;
    void release_sampler(unsigned sampler) override;

    bool keep_bytes = true;

    // By name; names start at 1.
    std::map<unsigned, TextureRecord> textures;
    std::vector<TextureWriteRecord> writes;
    std::size_t samplers_made = 0;
    std::size_t live_samplers = 0;

    std::size_t live_textures() const;
    // The writes into one texture, in order.
    std::vector<const TextureWriteRecord*> writes_to(unsigned texture) const;

  private:
    std::uint32_t max_side_;
    unsigned next_name_ = 1;
};

}  // namespace vorla::testing
