#pragma once
// The texture seam over the GPU device: textures and samplers of the device's GL context,
// which must be current whenever one is made, written or released.

#include <memory>

#include "vorla-render/texture_device.hpp"

namespace vorla {

class GlTextureDevice final : public TextureDevice {
  public:
    GlTextureDevice(std::shared_ptr<GpuDevice> device, std::shared_ptr<GpuQueue> queue);

    std::uint32_t max_texture_side() const override;
    unsigned create_texture(const TextureDesc& desc) override;
    void write_texture(unsigned texture, TextureFormat format, const TextureRegion& region,
                       std::span<const std::uint8_t> texels) override;
    void release_texture(unsigned texture) override;
    unsigned create_image_sampler(ImageFilter magnification) override;
    void release_sampler(unsigned sampler) override;

  private:
    std::shared_ptr<GpuDevice> device_;
    std::shared_ptr<GpuQueue> queue_;
};

}  // namespace vorla
