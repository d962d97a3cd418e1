/*
 * Passes frames through to the inner offscreen surface while following the test's script and
 * counting the calls. Every present reads the inner frame into `presented` and only then paints
 * over it, so the order of those two steps is what the fake rests on.
 */
#include "vorla-render/tests/fake_surface.hpp"

#include <epoxy/gl.h>

#include <algorithm>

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
    // The inner surface is set up before the error is raised, so that error is still pending when
    // this returns.
    inner.configure(device, config);
    // Binding a name no one made is an invalid operation in a core context.
    if (configure_raises_error) glBindTexture(GL_TEXTURE_2D, 0x7fffffff);
}

SurfaceTexture FakeSurface::acquire() {
    ++acquires;
    // Each call uses up one scripted status.
    SurfaceStatus status = SurfaceStatus::Good;
    if (!statuses.empty()) {
        status = statuses.front();
        statuses.pop_front();
    }
    SurfaceTexture texture = inner.acquire();
    texture.status = status;
    // The inner frame is acquired whatever the status and dropped here for the failing ones.
    if (status != SurfaceStatus::Good && status != SurfaceStatus::Suboptimal) texture.frame.reset();
    if (status == SurfaceStatus::Error) texture.error = "the swap chain went away";
    return texture;
}

void FakeSurface::present() {
    ++presents;
    ++whole_presents;
    inner.present();
    // Must run before scribble(), or the test would see magenta.
    presented = read_back(inner.frame());
    scribble();
}

void FakeSurface::present_parts(std::span<const Scissor> parts) {
    ++presents;
    inner.present();
    const ReadbackImage frame = read_back(inner.frame());
    // After a change of size the old picture no longer fits, so it restarts with all bytes zero.
    if (presented.width != frame.width || presented.height != frame.height)
        presented = {frame.width, frame.height, std::vector<std::uint8_t>(frame.rgba.size())};
    for (const Scissor& part : parts)
        for (std::uint32_t y = part.y; y < part.y + part.height; ++y) {
            // Byte offset of the part's first pixel in this row: with x 2, y 3 and a frame 10
            // wide, (3 * 10 + 2) * 4 = 128. Nothing is clamped, so parts must lie inside the
            // frame.
            const std::size_t row = (std::size_t{y} * frame.width + part.x) * 4;
            std::copy_n(frame.rgba.begin() + static_cast<std::ptrdiff_t>(row),
                        std::size_t{part.width} * 4,
                        presented.rgba.begin() + static_cast<std::ptrdiff_t>(row));
        }
    presented_parts.emplace_back(parts.begin(), parts.end());
    scribble();
}

void FakeSurface::scribble() {
    inner.frame().bind_for_drawing();
    inner.frame().clear(1, 0, 1, 1);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace vorla::testing
