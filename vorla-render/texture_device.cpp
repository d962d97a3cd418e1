/*
 * Creates, moves and releases the device objects that Texture and Sampler own. A name of 0 means
 * nothing is owned: moving and releasing both leave 0 behind, so each object is given back once.
 */
#include "vorla-render/texture_device.hpp"

#include "vorla-ui/base/invariant.hpp"

namespace vorla {

Texture::Texture(TextureDevice& device, const TextureDesc& desc)
    : device_(&device),
      name_(device.create_texture(desc)),
      format_(desc.format),
      width_(desc.width),
      height_(desc.height),
      mip_levels_(desc.mip_levels) {}

Texture& Texture::operator=(Texture&& other) noexcept {
    if (this != &other) {
        // Releases the object held so far; overwriting its name would leave nothing to release it
        // by.
        reset();
        device_ = std::exchange(other.device_, nullptr);
        name_ = std::exchange(other.name_, 0u);
        format_ = other.format_;
        width_ = std::exchange(other.width_, 0u);
        height_ = std::exchange(other.height_, 0u);
        mip_levels_ = std::exchange(other.mip_levels_, 0u);
    }
    return *this;
}

void Texture::write(const TextureRegion& region, std::span<const std::uint8_t> texels) const {
    ensure(name_ != 0, "Texture::write: a texture that exists");
    device_->write_texture(name_, format_, region, texels);
}

// Calling it again does nothing. Width, height and format keep their old values, so only the name
// tells whether a texture exists.
void Texture::reset() {
    if (name_ != 0) device_->release_texture(std::exchange(name_, 0u));
}

Sampler::Sampler(TextureDevice& device, ImageFilter magnification)
    : device_(&device), name_(device.create_image_sampler(magnification)) {}

Sampler& Sampler::operator=(Sampler&& other) noexcept {
    if (this != &other) {
        reset();
        device_ = std::exchange(other.device_, nullptr);
        name_ = std::exchange(other.name_, 0u);
    }
    return *this;
}

void Sampler::reset() {
    if (name_ != 0) device_->release_sampler(std::exchange(name_, 0u));
}

}  // namespace vorla
