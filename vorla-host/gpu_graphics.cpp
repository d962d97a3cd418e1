/*
 * Keeps one GPU device, one renderer and a table of drawing targets by window, and hands each
 * window's calls to its target. The first open_target makes the device and renderer, which later
 * windows and the image calls share. A window's target therefore has to be opened before it is
 * rendered, given a sample count or given a new surface; exposing or closing a window without one
 * does nothing. Objects made through the device are released with its context current.
 */
#include <unordered_map>

#include "vorla-host/host_graphics.hpp"
#include "vorla-render/gpu_device.hpp"
#include "vorla-render/renderer.hpp"
#include "vorla-ui/base/invariant.hpp"

namespace vorla {

// The map's elements keep their addresses when others come or go, so a reference from target()
// stays valid until its own window is closed.
struct GpuGraphics::Targets {
    std::unordered_map<WindowKey, SurfaceTarget> by_window;
};

// Only stores the two functions; neither runs before the first open_target.
GpuGraphics::GpuGraphics(std::function<GpuInstance()> instance, ContextSurface context_surface)
    : instance_(std::move(instance)),
      context_surface_(std::move(context_surface)), targets_(std::make_unique<Targets>()) {}

void GpuGraphics::make_context_current() const {
    std::string error;
    if (gpu_) gpu_->adapter->context().make_current(error);
}

GpuGraphics::~GpuGraphics() {
    // Targets, then the renderer, then the device: everything made through the device goes first.
    make_context_current();
    // Without a renderer no target was ever opened, so there is nothing to close.
    if (renderer_)
        for (auto& [key, target] : targets_->by_window) target.close(*renderer_);
    targets_.reset();
    renderer_.reset();
    // context_target_ is destroyed after this body, so the surface the context was made for
    // outlives the device.
    gpu_.reset();
}

SurfaceTarget& GpuGraphics::target(WindowKey window) {
    const auto found = targets_->by_window.find(window);
    ensure(found != targets_->by_window.end(), "a window of the host has a drawing target");
    return found->second;
}

std::expected<void, RenderError> GpuGraphics::open_target(WindowKey window, std::unique_ptr<Surface> surface,
                                                          std::uint32_t width, std::uint32_t height) {
    // gpu_ and renderer_ are set only after all steps have succeeded. A failure on the way leaves
    // gpu_ null, and the next call starts again from the context surface.
    if (!gpu_) {
        if (context_surface_) {
            auto made = context_surface_();
            if (!made)
                return std::unexpected(
                    RenderError{.kind = RenderError::Kind::CreateSurface, .gpu = {}, .message = made.error()});
            context_target_ = std::move(*made);
        }
        // `surface` is only lent here when there is no context surface; the next step takes it
        // over, so this order matters.
        auto gpu = Gpu::create(instance_(), context_target_ ? *context_target_ : *surface);
        if (!gpu) return std::unexpected(RenderError{.kind = RenderError::Kind::Gpu, .gpu = gpu.error(), .message = {}});
        auto made = SurfaceTarget::with_renderer(*gpu, std::move(surface), width, height);
        if (!made) return std::unexpected(made.error());
        gpu_ = std::make_unique<Gpu>(std::move(*gpu));
        renderer_ = std::move(made->renderer);
        targets_->by_window.insert_or_assign(window, std::move(made->target));
        return {};
    }
    auto made = SurfaceTarget::create(*gpu_, *renderer_, std::move(surface), width, height);
    if (!made) return std::unexpected(made.error());
    targets_->by_window.insert_or_assign(window, std::move(*made));
    return {};
}

std::uint32_t GpuGraphics::set_sample_count(WindowKey window, std::uint32_t samples) {
    // Holds only after a successful open_target.
    ensure(gpu_ != nullptr, "the GPU was acquired above");
    return target(window).set_sample_count(*gpu_, *renderer_, samples);
}

void GpuGraphics::resize(WindowKey window, std::uint32_t width, std::uint32_t height) {
    // A resize that arrives before the device exists is dropped; after that, the window must have
    // a target.
    if (gpu_) target(window).resize(*gpu_, width, height);
}

void GpuGraphics::expose(WindowKey window) {
    // A window shown before its target opens draws its first frame whole anyway.
    const auto found = targets_->by_window.find(window);
    if (found != targets_->by_window.end()) found->second.expose();
}

std::expected<FrameOutcome, RenderError> GpuGraphics::render(WindowKey window, std::span<const DrawCommand> commands,
                                                             const FontSystemGuard& fonts, const Rgba& clear) {
    // target() also vouches for the two pointers: a window enters the table only once gpu_ and
    // renderer_ are set.
    return target(window).render(*gpu_, *renderer_, commands, fonts, clear);
}

std::expected<void, RenderError> GpuGraphics::replace_surface(WindowKey window, std::unique_ptr<Surface> surface) {
    return target(window).replace_surface(*gpu_, std::move(surface));
}

void GpuGraphics::close_target(WindowKey window) {
    const auto found = targets_->by_window.find(window);
    if (found == targets_->by_window.end()) return;
    // The context has to be current before the target gives up its GL objects, and close has to
    // come before the erase destroys the target.
    make_context_current();
    if (renderer_) found->second.close(*renderer_);
    targets_->by_window.erase(found);
}

std::expected<ImageId, ImageError> GpuGraphics::register_image(std::span<const std::uint8_t> pixels,
                                                               std::uint32_t width, std::uint32_t height) {
    // The renderer exists from the first successful open_target on, so an earlier call fails this
    // check.
    ensure(renderer_ != nullptr, "images are registered once the first window is open");
    return renderer_->register_image(pixels, width, height);
}

std::expected<bool, ImageError> GpuGraphics::update_image(ImageId id, std::span<const std::uint8_t> pixels,
                                                          std::uint32_t width, std::uint32_t height) {
    ensure(renderer_ != nullptr, "images are updated once the first window is open");
    return renderer_->update_image(id, pixels, width, height);
}

}  // namespace vorla
