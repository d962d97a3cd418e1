/*
 * Adapts the device and queue to the TextureDevice interface, trading owning handles for bare GL
 * names that the caller must hand back to the release methods.
 */
#include "vorla-render/gl_texture_device.hpp"

#include "vorla-render/bind_groups.hpp"

namespace vorla {

GlTextureDevice::GlTextureDevice(std::shared_ptr<GpuDevice> device, std::shared_ptr<GpuQueue> queue)
    : device_(std::move(device)), queue_(std::move(queue)) {}

std::uint32_t GlTextureDevice::max_texture_side() const {
    return device_->limits().max_texture_dimension_2d;
}

unsigned GlTextureDevice::create_texture(const TextureDesc& desc) {
    // release() takes the name out of the temporary handle, whose destructor would otherwise
    // delete the new texture at the end of this statement.
    return device_
        ->create_texture(desc.label, desc.format, desc.width, desc.height, desc.mip_levels)
        .release();
}

void GlTextureDevice::write_texture(unsigned texture, TextureFormat format,
                                    const TextureRegion& region,
                                    std::span<const std::uint8_t> texels) {
    queue_->write_texture(texture, format, region, std::as_bytes(texels));
}

void GlTextureDevice::release_texture(unsigned texture) {
    gl_delete(GlKind::Texture, texture);
}

unsigned GlTextureDevice::create_image_sampler(ImageFilter magnification) {
    // The qualified name reaches the free function; the bare one would find this member.
    return vorla::create_image_sampler(magnification).release();
}

void GlTextureDevice::release_sampler(unsigned sampler) {
    gl_delete(GlKind::Sampler, sampler);
}

}  // namespace vorla
