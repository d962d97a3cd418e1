#pragma once
// A window's drawing surface in the renderer: the Surface, its configuration, the
// renderer's target it draws and its sample count, which the target's meshes are drawn with
// (in layers of their own, see mesh_layer.hpp; the rest of the frame antialiases itself).
// The window host makes one when a window opens, resizes it, renders a frame through it,
// gives it a new surface when it is lost, and closes it.
//
// The host owns the Renderer: the first window's record is made together with it
// (with_renderer), every further one over it (create), and closing any record removes only
// its own target, so the other windows keep drawing.
//
// A frame: ask the surface for its frame first (a hidden window draws nothing, and what
// changes meanwhile is drawn when it shows again, since damage is found against the last frame
// drawn); prepare the target's batches (drawing the mesh layers that changed), clear and
// replay them into the window's kept frame over the pixels that changed since the last (see
// frame_damage.hpp); then, unless the window already shows all of it, copy the kept frame
// into the surface's frame, submit and present. Where the surface can show parts of a frame
// alone, only the changed pixels are copied and shown; else the whole frame is. The
// surface's own frame is never read, so whatever a swap leaves in it does not matter; a
// window whose contents the window system lost is shown again whole after expose(). A surface
// that is lost stays lost, drawing nothing, until replace_surface succeeds.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>

#include "vorla-render/frame_damage.hpp"
#include "vorla-render/framebuffer.hpp"
#include "vorla-render/render_error.hpp"
#include "vorla-render/renderer.hpp"
#include "vorla-render/surface.hpp"
#include "vorla-ui/palette.hpp"
#include "vorla-ui/ui/draw_command.hpp"

namespace vorla {

class FontSystemGuard;
struct Gpu;

enum class FrameOutcome : std::uint8_t {
    Drawn = 0,
    // Nothing drawn; ask for another frame.
    Retry = 1,
    // Nothing drawn: the window is not visible; wait for a window event.
    Occluded = 2,
    // Nothing drawn: the window needs a new surface (replace_surface).
    Lost = 3,
};

// Configures `surface` for the device at width x height, each clamped to 1 ..
// the device's largest texture side: the surface's default configuration, with a plain
// colour format in place of an sRGB one when the surface offers one.
std::expected<SurfaceConfiguration, RenderError> configure_surface(const Gpu& gpu, Surface& surface,
                                                                   std::uint32_t width,
                                                                   std::uint32_t height);

struct RendererAndTarget;

class SurfaceTarget {
  public:
    static constexpr std::string_view kept_frame_label = "vorla kept frame";

    // The first window: configures the surface and makes the renderer for its format; the
    // record draws the renderer's main target.
    static std::expected<RendererAndTarget, RenderError> with_renderer(
        const Gpu& gpu, std::unique_ptr<Surface> surface, std::uint32_t width,
        std::uint32_t height);
    // Every further window: configures the surface and adds a target to the renderer.
    static std::expected<SurfaceTarget, RenderError> create(const Gpu& gpu, Renderer& renderer,
                                                            std::unique_ptr<Surface> surface,
                                                            std::uint32_t width,
                                                            std::uint32_t height);

    SurfaceTarget(SurfaceTarget&&) = default;
    SurfaceTarget& operator=(SurfaceTarget&&) = default;

    // The sample count used for a request (see pick_sample_count): the target's mesh layers
    // are let go and made again with the new count.
    std::uint32_t set_sample_count(const Gpu& gpu, Renderer& renderer, std::uint32_t requested);
    // Configures the surface at the new size (clamped as by configure_surface).
    void resize(const Gpu& gpu, std::uint32_t width, std::uint32_t height);
    // The window system lost what the window showed: the next frame is presented even when
    // nothing in it changed.
    void expose() { show_whole_ = true; }
    // One frame of `commands` over `clear` (sRGB, straight alpha). The caller holds `fonts`
    // for the whole call.
    std::expected<FrameOutcome, RenderError> render(const Gpu& gpu, Renderer& renderer,
                                                    std::span<const DrawCommand> commands,
                                                    const FontSystemGuard& fonts,
                                                    const Rgba& clear);
    // A freshly made surface for the same window, configured as the old one was; refused
    // with SurfaceUnsupported when it lacks the format or alpha mode in use, keeping the old.
    std::expected<void, RenderError> replace_surface(const Gpu& gpu,
                                                     std::unique_ptr<Surface> surface);
    // Removes this record's target and lets the surface go; the record draws no more.
    void close(Renderer& renderer);

    TargetId target() const { return target_; }
    const SurfaceConfiguration& config() const { return config_; }
    std::uint32_t samples() const { return samples_; }
    // What the last frame drawn found changed.
    const FrameDamage& last_damage() const { return last_damage_; }
    // Frames that drew anything into the kept frame.
    std::uint64_t frames_rasterised() const { return frames_rasterised_; }
    bool lost() const { return lost_; }
    Surface* surface() const { return surface_.get(); }

  private:
    SurfaceTarget(std::unique_ptr<Surface> surface, TargetId target, SurfaceConfiguration config)
        : surface_(std::move(surface)), target_(target), config_(config) {}

    // Brings the kept frame up to the commands.
    void draw_kept_frame(const Gpu& gpu, Renderer& renderer, std::span<const DrawCommand> commands,
                         const FontSystemGuard& fonts, const Rgba& clear);
    // Copies what the window does not show yet of the kept frame into `framebuffer`, the
    // surface's frame, and presents it.
    void present_kept_frame(const Gpu& gpu, Surface& surface, unsigned framebuffer);
    // Configures the surface with `config_` inside an error scope; an error marks it lost.
    void reconfigure(const Gpu& gpu);
    Surface& open_surface() const;

    std::unique_ptr<Surface> surface_;
    // The last frame drawn, which the next one draws over where it differs.
    std::optional<Framebuffer> kept_frame_;
    DamageTracker damage_;
    FrameDamage last_damage_;
    Rgba kept_clear_{};
    // What the window shows cannot be built on (it is new, was resized or exposed, or the
    // surface was replaced): the next frame is presented whole.
    bool show_whole_ = true;
    std::uint64_t frames_rasterised_ = 0;
    TargetId target_;
    SurfaceConfiguration config_;
    std::uint32_t samples_ = 1;
    bool lost_ = false;
    // The last frame found the surface outdated and configured it again.
    bool outdated_ = false;
};

struct RendererAndTarget {
    std::unique_ptr<Renderer> renderer;
    SurfaceTarget target;
};

}  // namespace vorla
