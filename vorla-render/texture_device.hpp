#pragma once
// The texture seam: everything textured (atlas pages, registered images, large-image tiles)
// reaches the GPU through these few operations: make a texture, write a rectangle of one
// of its levels, release it, and make the two image samplers. GlTextureDevice serves them
// with OpenGL; tests use a fake that records what was asked, so packing, page life, mip
// levels and tiles are checked without a GPU.
//
// Texture and Sampler own what they were made with and give it back when they go; the
// device must outlive them.

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "vorla-render/gpu_device.hpp"

namespace vorla {

struct TextureDesc {
    std::string_view label;
    TextureFormat format = TextureFormat::Rgba8Srgb;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t mip_levels = 1;
};

// Samplers of registered images and tiles: clamp to edge, linear minification and
// mipmapping, level of detail 0 to 32; magnification linear ("image sampler") or nearest
// ("nearest image sampler": pixel-exact enlargement, smooth reduction).
enum class ImageFilter : std::uint8_t { Linear, Nearest };

class TextureDevice {
  public:
    virtual ~TextureDevice() = default;

    // The largest width or height of a 2D texture.
    virtual std::uint32_t max_texture_side() const = 0;

    virtual unsigned create_texture(const TextureDesc& desc) = 0;
    // `texels` covers region.source_bytes(format).
    virtual void write_texture(unsigned texture, TextureFormat format, const TextureRegion& region,
                               std::span<const std::uint8_t> texels) = 0;
    virtual void release_texture(unsigned texture) = 0;

    virtual unsigned create_image_sampler(ImageFilter magnification) = 0;
    virtual void release_sampler(unsigned sampler) = 0;
};

class Texture {
  public:
    Texture() = default;
    Texture(TextureDevice& device, const TextureDesc& desc);
    Texture(Texture&& other) noexcept { *this = std::move(other); }
    Texture& operator=(Texture&& other) noexcept;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    ~Texture() { reset(); }

    // Its view is the texture itself: GL samples a texture by its name.
    unsigned name() const { return name_; }
    explicit operator bool() const { return name_ != 0; }
    TextureFormat format() const { return format_; }
    std::uint32_t width() const { return width_; }
    std::uint32_t height() const { return height_; }
    std::uint32_t mip_levels() const { return mip_levels_; }

    void write(const TextureRegion& region, std::span<const std::uint8_t> texels) const;
    void reset();

  private:
    TextureDevice* device_ = nullptr;
    unsigned name_ = 0;
    TextureFormat format_ = TextureFormat::Rgba8Srgb;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    std::uint32_t mip_levels_ = 0;
};

class Sampler {
  public:
    Sampler() = default;
    Sampler(TextureDevice& device, ImageFilter magnification);
    Sampler(Sampler&& other) noexcept { *this = std::move(other); }
    Sampler& operator=(Sampler&& other) noexcept;
    Sampler(const Sampler&) = delete;
    Sampler& operator=(const Sampler&) = delete;
    ~Sampler() { reset(); }

    unsigned name() const { return name_; }
    void reset();

  private:
    TextureDevice* device_ = nullptr;
    unsigned name_ = 0;
};

}  // namespace vorla
