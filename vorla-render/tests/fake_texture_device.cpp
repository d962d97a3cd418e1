/*
 * Checks texture traffic with non-fatal gtest expectations: creation stores a descriptor under a
 * fresh name, and later writes and releases are held against it. A failed check marks the running
 * test as failed, yet the call carries on and a write is still recorded. Released textures keep
 * their record, which is how a second release is noticed.
 */
#include "vorla-render/tests/fake_texture_device.hpp"

#include <gtest/gtest.h>

namespace vorla::testing {

unsigned FakeTextureDevice::create_texture(const TextureDesc& desc) {
    const unsigned name = next_name_++;
    textures[name] = {desc, false};
    return name;
}

void FakeTextureDevice::write_texture(unsigned texture, TextureFormat format,
                                      const TextureRegion& region,
                                      std::span<const std::uint8_t> texels) {
    auto it = textures.find(texture);
    EXPECT_TRUE(it != textures.end() && !it->second.released) << "a write to texture " << texture;
    if (it != textures.end()) {
        const TextureDesc& desc = it->second.desc;
        EXPECT_EQ(format, desc.format);
        EXPECT_LT(region.mip_level, desc.mip_levels);
        // Widened to 64 bits so that a huge offset cannot wrap back into range. A mip side is at
        // least one texel: width 4 at level 3 shifts to 0 and counts as 1.
        EXPECT_LE(std::uint64_t{region.x} + region.width,
                  std::max(1u, desc.width >> region.mip_level));
        EXPECT_LE(std::uint64_t{region.y} + region.height,
                  std::max(1u, desc.height >> region.mip_level));
    }
    const std::size_t covered = region.source_bytes(format);
    EXPECT_GE(texels.size(), covered) << "the texels cover the region";
    TextureWriteRecord record{texture, region, texels.data(), covered, {}};
    // The size check above does not end the call, so the smaller count keeps the copy inside a
    // span that is too short.
    if (keep_bytes)
        record.bytes.assign(texels.begin(), texels.begin() + std::min(covered, texels.size()));
    writes.push_back(std::move(record));
}

void FakeTextureDevice::release_texture(unsigned texture) {
    auto it = textures.find(texture);
    EXPECT_TRUE(it != textures.end() && !it->second.released) << "a release of texture " << texture;
    if (it != textures.end()) it->second.released = true;
}

unsigned FakeTextureDevice::create_image_sampler(ImageFilter magnification) {
    ++samplers_made;
    ++live_samplers;
    // A filter of value 0 gives 1002 for the first sampler made and 1004 for the second; value 1
    // gives 1003 and 1005.
    return 1000 + static_cast<unsigned>(magnification) + 2 * static_cast<unsigned>(samplers_made);
}

void FakeTextureDevice::release_sampler(unsigned) {
    --live_samplers;
}

std::size_t FakeTextureDevice::live_textures() const {
    std::size_t n = 0;
    for (const auto& [name, record] : textures)
        n += record.released ? 0 : 1;
    return n;
}

// The pointers lead into `writes`, so a later write may reallocate it and leave them dangling.
std::vector<const TextureWriteRecord*> FakeTextureDevice::writes_to(unsigned texture) const {
    std::vector<const TextureWriteRecord*> found;
    for (const TextureWriteRecord& write : writes)
        if (write.texture == texture) found.push_back(&write);
    return found;
}

}  // namespace vorla::testing
