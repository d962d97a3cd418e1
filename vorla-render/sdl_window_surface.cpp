/*
 * Ties a GL context to an SDL window, hands out the window's framebuffer frame by frame, and shows
 * it by a whole swap or by copying rectangles. create_context comes first and leaves its context
 * current, because configure sets the swap interval and looks at the rasteriser through the
 * current context. configure also records the drawable size that acquire compares with. It fills
 * sub_buffer_ at most once, and present_parts dereferences that unchecked, so present_parts may be
 * called only while presents_parts answers true.
 */
#include "vorla-render/sdl_window_surface.hpp"

#include <epoxy/gl.h>

#include <string_view>
#include <utility>

#include "vorla-render/gpu_instance.hpp"

// Last: Xlib's macros (None, Status, Bool) would shadow names in the headers above.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <epoxy/glx.h>

namespace vorla {

namespace {

// Owns the GL context but only borrows the window. Copying is deleted because two owners would
// delete the same context twice.
class SdlContext final : public GlContext {
  public:
    SdlContext(SDL_Window* window, SDL_GLContext context) : window_(window), context_(context) {}
    SdlContext(const SdlContext&) = delete;
    SdlContext& operator=(const SdlContext&) = delete;
    ~SdlContext() override { SDL_GL_DeleteContext(context_); }

    bool make_current(std::string& error) override {
        if (SDL_GL_MakeCurrent(window_, context_) == 0) return true;
        error = std::string("SDL_GL_MakeCurrent: ") + SDL_GetError();
        return false;
    }

  private:
    SDL_Window* window_;
    SDL_GLContext context_;
};

// Whether the current context rasterises on the CPU (Mesa's llvmpipe, softpipe, swrast).
bool software_renderer() {
    // glGetString needs a current context; a null answer counts as not software, which leaves
    // presenting to whole swaps.
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (renderer == nullptr) return false;
    const std::string_view name(renderer);
    for (const std::string_view software : {"llvmpipe", "softpipe", "swrast"})
        if (name.find(software) != std::string_view::npos) return true;
    return false;
}

}  // namespace

std::expected<std::unique_ptr<GlContext>, std::string> SdlWindowSurface::create_context(
    const GpuInstance& instance) {
    if (instance.platform() != GpuPlatform::Sdl)
        return std::unexpected("a window surface needs the SDL instance");
    if (!instance.setup_error().empty()) return std::unexpected(instance.setup_error());
    SDL_GLContext context = SDL_GL_CreateContext(window_);
    if (context == nullptr)
        return std::unexpected(std::string("SDL_GL_CreateContext: ") + SDL_GetError());
    // Wrapped before the first make_current, so a failure there deletes the context on return.
    auto result = std::make_unique<SdlContext>(window_, context);
    std::string error;
    if (!result->make_current(error)) return std::unexpected(error);
    return result;
}

SurfaceCapabilities SdlWindowSurface::capabilities(const GpuAdapter&) const {
    return {.formats = {ColorFormat::Rgba8Unorm},
            .alpha_modes = {AlphaMode::Opaque},
            .present_modes = {PresentMode::Fifo, PresentMode::Immediate}};
}

std::optional<SurfaceConfiguration> SdlWindowSurface::default_configuration(
    const GpuAdapter&, std::uint32_t width, std::uint32_t height) const {
    if (window_ == nullptr) return std::nullopt;
    return SurfaceConfiguration{.width = width, .height = height};
}

void SdlWindowSurface::configure(const std::shared_ptr<GpuDevice>&,
                                 const SurfaceConfiguration& config) {
    SDL_GL_SetSwapInterval(config.present_mode == PresentMode::Immediate ? 0 : 1);
    width_ = config.width;
    height_ = config.height;
    // Kept to tell a real resize from a configure that changes only the present mode, which needs
    // no extra swap. On the first call sub_buffer_ is still empty, so none is asked for then
    // either.
    const int old_width = drawable_width_;
    const int old_height = drawable_height_;
    SDL_GL_GetDrawableSize(window_, &drawable_width_, &drawable_height_);
    // Software GLX reads a window's size again only after a swap, which copies of parts never
    // are: the next acquire swaps once (showing again what the window shows) for it.
    if (sub_buffer_ && (old_width != drawable_width_ || old_height != drawable_height_))
        size_unread_ = true;
    // The context is current by now; its kind does not change with the size.
    if (std::exchange(sub_buffer_checked_, true)) return;
    // SDL_GetWindowWMInfo refuses a struct whose version is not filled in beforehand.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    // SDL may draw through EGL on X11 too; then no GLX context is current.
    if (glXGetCurrentContext() == nullptr || !software_renderer() ||
        !epoxy_has_glx_extension(display, DefaultScreen(display), "GLX_MESA_copy_sub_buffer"))
        return;
    sub_buffer_ = SubBufferCopy{.display = display, .window = info.info.x11.window};
}

SurfaceTexture SdlWindowSurface::acquire() {
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0)
        return {.status = SurfaceStatus::Occluded};
    // Framebuffer 0 means the window the context is bound to, so the context is bound to this
    // window again before each frame.
    SDL_GLContext context = SDL_GL_GetCurrentContext();
    if (context == nullptr || SDL_GL_MakeCurrent(window_, context) != 0)
        return {.status = SurfaceStatus::Lost};
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    if (width != drawable_width_ || height != drawable_height_) return {.status = SurfaceStatus::Outdated};
    // Reached only once the sizes agree: an Outdated answer leaves the flag set for a later
    // acquire.
    if (std::exchange(size_unread_, false)) SDL_GL_SwapWindow(window_);
    return {.frame = SurfaceFrame{.framebuffer = 0, .width = width_, .height = height_}};
}

void SdlWindowSurface::present() {
    SDL_GL_SwapWindow(window_);
}

// Each part is measured from the top of the configured frame. With height_ 600, a part at y 10 of
// height 20 starts at row 570 from the bottom.
void SdlWindowSurface::present_parts(std::span<const Scissor> parts) {
    auto* display = static_cast<Display*>(sub_buffer_->display);
    // GLX counts rows from the bottom.
    for (const Scissor& part : parts)
        glXCopySubBufferMESA(display, sub_buffer_->window, static_cast<int>(part.x),
                             static_cast<int>(height_ - part.y - part.height),
                             static_cast<int>(part.width), static_cast<int>(part.height));
}

}  // namespace vorla
