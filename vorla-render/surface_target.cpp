/*
 * Carries a window's frames from draw commands to the screen by way of a kept framebuffer.
 * render() asks the surface for a frame, draws the damaged pixels into the kept frame, then copies
 * them on and presents. The configuration ties these steps together, since the surface, the kept
 * frame and the damage search all take their size from it. Between frames, one flag asks for a
 * full copy and another stops all drawing until a new surface is in place.
 */
#include "vorla-render/surface_target.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <utility>

#include "vorla-render/gpu_device.hpp"
#include "vorla-render/multisample.hpp"
#include "vorla-render/render_pass.hpp"
#include "vorla-ui/base/invariant.hpp"

namespace vorla {

namespace {

// The inner max keeps the upper bound at 1 or more, as std::clamp is undefined when its bounds
// cross. With a limit of 16384, a side of 0 becomes 1 and one of 20000 becomes 16384.
std::uint32_t clamp_side(std::uint32_t side, const Gpu& gpu) {
    return std::clamp(side, 1u, std::max(gpu.device->limits().max_texture_dimension_2d, 1u));
}

// GL's error flags are the error scope: emptied before the scoped calls and read after.
// A lost context may keep reporting, so the flags are read a bounded number of times.
bool take_gl_errors() {
    bool any = false;
    // Reads on past the first error, since one left behind would be blamed on the next scope.
    for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; ++i)
        any = true;
    return any;
}

template <class T>
bool offers(const std::vector<T>& offered, T value) {
    return std::find(offered.begin(), offered.end(), value) != offered.end();
}

RenderError error_of(RenderError::Kind kind, std::string message = {}) {
    return RenderError{.kind = kind, .gpu = {}, .message = std::move(message)};
}

}  // namespace

std::expected<SurfaceConfiguration, RenderError> configure_surface(const Gpu& gpu, Surface& surface,
                                                                   std::uint32_t width,
                                                                   std::uint32_t height) {
    width = clamp_side(width, gpu);
    height = clamp_side(height, gpu);
    std::optional<SurfaceConfiguration> config =
        surface.default_configuration(*gpu.adapter, width, height);
    if (!config) return std::unexpected(error_of(RenderError::Kind::SurfaceUnsupported));
    // The clamped size is written over the surface's answer, so it holds whatever size the default
    // came with.
    config->width = width;
    config->height = height;
    // Blending on encoded values needs a plain format; an sRGB one still draws.
    if (is_srgb(config->format)) {
        const SurfaceCapabilities capabilities = surface.capabilities(*gpu.adapter);
        // The formats run from most preferred down, so the first plain one is the best of them. If
        // there is none, the sRGB format stays.
        const auto plain = std::find_if(capabilities.formats.begin(), capabilities.formats.end(),
                                        [](ColorFormat format) { return !is_srgb(format); });
        if (plain != capabilities.formats.end()) config->format = *plain;
    }
    surface.configure(gpu.device, *config);
    return *config;
}

std::expected<RendererAndTarget, RenderError> SurfaceTarget::with_renderer(
    const Gpu& gpu, std::unique_ptr<Surface> surface, std::uint32_t width, std::uint32_t height) {
    auto config = configure_surface(gpu, *surface, width, height);
    if (!config) return std::unexpected(config.error());
    auto renderer = std::make_unique<Renderer>(gpu.device, gpu.queue,
                                               TargetFormat{config->format, std::nullopt, 1});
    // Read before the renderer is moved into the result; afterwards this pointer would be null.
    const TargetId target = renderer->main_target();
    return RendererAndTarget{std::move(renderer),
                             SurfaceTarget(std::move(surface), target, *config)};
}

std::expected<SurfaceTarget, RenderError> SurfaceTarget::create(const Gpu& gpu, Renderer& renderer,
                                                                std::unique_ptr<Surface> surface,
                                                                std::uint32_t width,
                                                                std::uint32_t height) {
    auto config = configure_surface(gpu, *surface, width, height);
    if (!config) return std::unexpected(config.error());
    const TargetId target = renderer.add_target(TargetFormat{config->format, std::nullopt, 1});
    return SurfaceTarget(std::move(surface), target, *config);
}

Surface& SurfaceTarget::open_surface() const {
    // close() leaves `surface_` null, so a later call that needs the surface, a second close()
    // included, is caught here before the pointer is followed.
    ensure(surface_ != nullptr, "a surface target is used before it is closed");
    return *surface_;
}

std::uint32_t SurfaceTarget::set_sample_count(const Gpu&, Renderer& renderer,
                                              std::uint32_t requested) {
    const std::uint32_t count =
        pick_sample_count(requested, query_sample_abilities(config_.format));
    samples_ = count;
    // The pass keeps one sample: only meshes need more, and they get it in layers.
    renderer.set_mesh_samples(target_, count);
    // The same commands can give other pixels under the new count, so what the kept frame holds no
    // longer counts as up to date.
    damage_.forget();
    return count;
}

void SurfaceTarget::resize(const Gpu& gpu, std::uint32_t width, std::uint32_t height) {
    config_.width = clamp_side(width, gpu);
    config_.height = clamp_side(height, gpu);
    // A new size gives the surface a fresh start: the next Outdated is answered by configuring
    // again, not by waiting.
    outdated_ = false;
    show_whole_ = true;
    reconfigure(gpu);
}

void SurfaceTarget::reconfigure(const Gpu& gpu) {
    Surface& surface = open_surface();
    if (lost_) return;
    // Errors left over from earlier calls are dropped first; otherwise they would mark a working
    // surface as lost.
    take_gl_errors();
    surface.configure(gpu.device, config_);
    if (take_gl_errors()) lost_ = true;
}

void SurfaceTarget::draw_kept_frame(const Gpu& gpu, Renderer& renderer,
                                    std::span<const DrawCommand> commands,
                                    const FontSystemGuard& fonts, const Rgba& clear) {
    // Comes first because the damage below is worked out from the batches and arrays that this
    // leaves in the renderer.
    renderer.prepare(target_, commands, fonts, config_.width, config_.height);
    if (!kept_frame_ || kept_frame_->desc().width != config_.width ||
        kept_frame_->desc().height != config_.height ||
        kept_frame_->desc().format.color != config_.format) {
        // The old framebuffer is let go before the new one is made, so two of window size are not
        // held at once.
        kept_frame_.reset();
        kept_frame_ =
            Framebuffer::create(gpu.device, kept_frame_label,
                                {config_.width, config_.height, {config_.format, std::nullopt, 1}});
        // A new framebuffer holds nothing of the last frame, so there is nothing to draw over in
        // part.
        damage_.forget();
    }
    // The clear colour is not among the things next() is given to compare, so a change of it has
    // to be signalled here.
    if (clear != kept_clear_) damage_.forget();
    kept_clear_ = clear;
    last_damage_ = damage_.next(renderer.target(target_).batches, renderer.last_arrays(),
                                renderer.texture_revision(), config_.width, config_.height);
    // `last_damage_` stays as none, which render() reads to skip presenting as well.
    if (last_damage_.none()) return;
    // Damage to the whole of an 800 x 600 frame makes the single pass {0, 0, 800, 600}. Otherwise
    // there is a pass for each rectangle, and each replays the target's batches, so more
    // rectangles mean more replays.
    const std::vector<Scissor> passes =
        last_damage_.whole ? std::vector<Scissor>{{0, 0, config_.width, config_.height}}
                           : draw_passes(last_damage_.rects);
    for (const Scissor& rect : passes) {
        const RenderPass pass(kept_frame_->name(), config_.width, config_.height, config_.format,
                              clear_color_for(clear, config_.format), rect);
        renderer.draw(target_, pass);
    }
    // Counts frames, not passes: a frame drawn in three rectangles adds 1.
    ++frames_rasterised_;
}

void SurfaceTarget::present_kept_frame(const Gpu& gpu, Surface& surface, unsigned framebuffer) {
    // Partial copies build on what the window already shows, so they need a surface that can do
    // them and a window whose contents still match the previous frame.
    const bool whole = show_whole_ || last_damage_.whole || !surface.presents_parts();
    show_whole_ = false;
    if (whole) {
        kept_frame_->resolve_into(framebuffer);
        gpu.queue->submit();
        surface.present();
        return;
    }
    // The rectangles drawn are the ones sent: each copy goes through the rasteriser and the
    // window system again, so overlapping ones would be copied more than once.
    const std::vector<Scissor> parts = draw_passes(last_damage_.rects);
    for (const Scissor& part : parts)
        kept_frame_->resolve_into(framebuffer, part);
    gpu.queue->submit();
    surface.present_parts(parts);
}

std::expected<FrameOutcome, RenderError> SurfaceTarget::render(
    const Gpu& gpu, Renderer& renderer, std::span<const DrawCommand> commands,
    const FontSystemGuard& fonts, const Rgba& clear) {
    Surface& surface = open_surface();
    // Asked before acquire(), so that a lost surface is not asked for further frames.
    if (lost_) return FrameOutcome::Lost;
    // The surface first: a window that cannot show a frame gets none drawn. What changes
    // meanwhile stays pending, as the next frame's damage is found against the last drawn.
    SurfaceTexture texture = surface.acquire();
    bool suboptimal = false;
    switch (texture.status) {
        case SurfaceStatus::Good:
            break;
        case SurfaceStatus::Suboptimal:
            suboptimal = true;
            break;
        case SurfaceStatus::Timeout:
            return FrameOutcome::Retry;
        case SurfaceStatus::Occluded:
            return FrameOutcome::Occluded;
        case SurfaceStatus::Outdated:
            // Still outdated after configuring again: retrying each turn would spin at a full
            // core, so the window waits for its next event (a resize configures it anew).
            if (std::exchange(outdated_, true)) return FrameOutcome::Occluded;
            // If this fails it sets `lost_`, and the retried call then reports Lost.
            reconfigure(gpu);
            return FrameOutcome::Retry;
        case SurfaceStatus::Lost:
            lost_ = true;
            return FrameOutcome::Lost;
        case SurfaceStatus::Error:
            return std::unexpected(
                error_of(RenderError::Kind::SurfaceTexture, std::move(texture.error)));
    }
    // Without a frame there is no framebuffer to copy into, so this counts as a loss even under a
    // good status.
    if (!texture.frame) {
        lost_ = true;
        return FrameOutcome::Lost;
    }
    outdated_ = false;

    draw_kept_frame(gpu, renderer, commands, fonts, clear);
    // Unless the window already shows all of it.
    if (show_whole_ || !last_damage_.none())
        present_kept_frame(gpu, surface, texture.frame->framebuffer);
    // Left until after presenting, because the frame just shown was acquired under the old
    // configuration.
    if (suboptimal) reconfigure(gpu);
    return FrameOutcome::Drawn;
}

std::expected<void, RenderError> SurfaceTarget::replace_surface(const Gpu& gpu,
                                                                std::unique_ptr<Surface> surface) {
    open_surface();
    const SurfaceCapabilities capabilities = surface->capabilities(*gpu.adapter);
    // The renderer's target was made for this format, so a surface without it cannot take over.
    // Returning here leaves the old surface and `lost_` as they were, and the new surface is
    // dropped.
    if (!offers(capabilities.formats, config_.format) ||
        !offers(capabilities.alpha_modes, config_.alpha_mode))
        return std::unexpected(error_of(RenderError::Kind::SurfaceUnsupported));
    surface->configure(gpu.device, config_);
    surface_ = std::move(surface);
    lost_ = false;
    // The kept frame and its damage record stay, so unchanged commands need only a full copy to
    // fill the new surface.
    show_whole_ = true;
    return {};
}

void SurfaceTarget::close(Renderer& renderer) {
    open_surface();
    renderer.remove_target(target_);
    kept_frame_.reset();
    // The surface goes last, after what was drawn for it. The plain getters such as config() still
    // answer from here on.
    surface_.reset();
}

}  // namespace vorla
