#include "vorla-render/tests/fake_surface.hpp"

#include <epoxy/gl.h>

namespace vorla::testing {

std::optional<SurfaceConfiguration> FakeSurface::default_configuration(const GpuAdapter&,
                                                                       std::uint32_t width,
                                                                       std::uint32_t height) const {
    if (!default_format) return std::nullopt;
    return SurfaceConfiguration{.format = *default_format, .width = width, .height = height};
}

void FakeSurface::configure(const std::shared_ptr<GpuDevice>& device,
                            const SurfaceConfiguration& config) {
    configures.push_back(config);
    inner.configure(device, config);
    // Binding a name no one made is an invalid operation in a core context.
    if (configure_raises_error) glBindTexture(GL_TEXTURE_2D, 0x7fffffff);
}

SurfaceTexture FakeSurface::acquire() {
    ++acquires;
    SurfaceStatus status = SurfaceStatus::Good;
    if (!statuses.empty()) {
        status = statuses.front();
        statuses.pop_front();
    }
    SurfaceTexture texture = inner.acquire();
    texture.status = status;
    if (status != SurfaceStatus::Good && status != SurfaceStatus::Suboptimal) texture.frame.reset();
    if (status == SurfaceStatus::Error) texture.error = "the swap chain went away";
    return texture;
}

void FakeSurface::present() {
    ++presents;
    inner.present();
    presented = read_back(inner.frame());
}

}  // namespace vorla::testing
