#pragma once
// HostGraphics: the GPU as the window host uses it: one device and Renderer for the run,
// made with the first window's surface, and one drawing target per window. GpuGraphics
// serves it over vorla-render; tests use a fake. Apps reach it through their FrameContext to
// register and update images.

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <span>

#include "vorla-host/window_system.hpp"
#include "vorla-render/gpu_instance.hpp"
#include "vorla-render/image_error.hpp"
#include "vorla-render/render_error.hpp"
#include "vorla-render/surface_target.hpp"
#include "vorla-ui/image_id.hpp"
#include "vorla-ui/palette.hpp"
#include "vorla-ui/ui/draw_command.hpp"

namespace vorla {

class FontSystemGuard;
class Renderer;

class HostGraphics {
  public:
    virtual ~HostGraphics() = default;

    // Whether the device exists (it does from the first window on).
    virtual bool has_gpu() const = 0;
    // The window's target at a physical size; the first makes the device and the renderer.
    virtual std::expected<void, RenderError> open_target(WindowKey window, std::unique_ptr<Surface> surface,
                                                         std::uint32_t width, std::uint32_t height) = 0;
    // The count used: the largest the device can do, at most `samples`.
    virtual std::uint32_t set_sample_count(WindowKey window, std::uint32_t samples) = 0;
    virtual void resize(WindowKey window, std::uint32_t width, std::uint32_t height) = 0;
    // The window system lost what the window showed: its next frame is shown whole, even
    // when nothing in it changed.
    virtual void expose(WindowKey window) = 0;
    virtual std::expected<FrameOutcome, RenderError> render(WindowKey window, std::span<const DrawCommand> commands,
                                                            const FontSystemGuard& fonts, const Rgba& clear) = 0;
    virtual std::expected<void, RenderError> replace_surface(WindowKey window, std::unique_ptr<Surface> surface) = 0;
    // Removes the window's target; nothing for a window without one.
    virtual void close_target(WindowKey window) = 0;

    virtual std::expected<ImageId, ImageError> register_image(std::span<const std::uint8_t> pixels,
                                                              std::uint32_t width, std::uint32_t height) = 0;
    // False for a stale id.
    virtual std::expected<bool, ImageError> update_image(ImageId id, std::span<const std::uint8_t> pixels,
                                                         std::uint32_t width, std::uint32_t height) = 0;
};

// The real GPU: the device is made from the instance that `instance` answers when the first
// target opens, with its GL context made for the surface `context_surface` answers, or for
// the first window's surface without one. A context surface that outlives every window lets
// the device and its objects go after the last window, as the run ends.
class GpuGraphics final : public HostGraphics {
  public:
    using ContextSurface = std::function<std::expected<std::unique_ptr<Surface>, std::string>()>;

    explicit GpuGraphics(std::function<GpuInstance()> instance, ContextSurface context_surface = nullptr);
    ~GpuGraphics() override;

    bool has_gpu() const override { return gpu_ != nullptr; }
    std::expected<void, RenderError> open_target(WindowKey window, std::unique_ptr<Surface> surface,
                                                 std::uint32_t width, std::uint32_t height) override;
    std::uint32_t set_sample_count(WindowKey window, std::uint32_t samples) override;
    void resize(WindowKey window, std::uint32_t width, std::uint32_t height) override;
    void expose(WindowKey window) override;
    std::expected<FrameOutcome, RenderError> render(WindowKey window, std::span<const DrawCommand> commands,
                                                    const FontSystemGuard& fonts, const Rgba& clear) override;
    std::expected<void, RenderError> replace_surface(WindowKey window, std::unique_ptr<Surface> surface) override;
    void close_target(WindowKey window) override;
    std::expected<ImageId, ImageError> register_image(std::span<const std::uint8_t> pixels, std::uint32_t width,
                                                      std::uint32_t height) override;
    std::expected<bool, ImageError> update_image(ImageId id, std::span<const std::uint8_t> pixels,
                                                 std::uint32_t width, std::uint32_t height) override;

    // Null before the first target.
    Renderer* renderer() const { return renderer_.get(); }

  private:
    struct Targets;
    SurfaceTarget& target(WindowKey window);

    // Makes the device's context current, so that GL objects can go.
    void make_context_current() const;

    std::function<GpuInstance()> instance_;
    ContextSurface context_surface_;
    std::unique_ptr<Surface> context_target_;
    std::unique_ptr<Gpu> gpu_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<Targets> targets_;
};

}  // namespace vorla
