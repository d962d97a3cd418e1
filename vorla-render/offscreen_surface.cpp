/*
 * Stands in for a window: it makes an OpenGL context without any EGL surface and offers one
 * framebuffer as the frame to draw to. create_context leaves the new context current on the
 * calling thread. configure then makes the framebuffer, and until it has run, acquire answers Lost
 * and frame fails its check. Every acquire hands out that same framebuffer until the next
 * configure, so there is no chain of images to swap.
 */
#include "vorla-render/offscreen_surface.hpp"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <vector>

#include "vorla-render/gpu_instance.hpp"
#include "vorla-ui/base/invariant.hpp"

namespace vorla {

namespace {

class EglContext final : public GlContext {
  public:
    // Keeps the instance so that the display outlives the context.
    EglContext(GpuInstance instance, EGLContext context)
        : instance_(std::move(instance)), context_(context) {}
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    // A context that is still current is finished and released first, because EGL puts off
    // destroying a context while it is current. The instance is a member, so its display is still
    // there while this body runs.
    ~EglContext() override {
        const auto display = static_cast<EGLDisplay>(instance_.egl_display());
        if (eglGetCurrentContext() == context_) {
            glFinish();
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        }
        eglDestroyContext(display, context_);
    }

    bool make_current(std::string& error) override {
        // Binding a context with no draw or read surface relies on EGL_KHR_surfaceless_context,
        // which create_context checks for before it makes one.
        if (eglMakeCurrent(static_cast<EGLDisplay>(instance_.egl_display()), EGL_NO_SURFACE,
                           EGL_NO_SURFACE, context_))
            return true;
        error = "eglMakeCurrent: " + egl_error_text();
        return false;
    }

  private:
    GpuInstance instance_;
    EGLContext context_;
};

}  // namespace

OffscreenSurface::OffscreenSurface(std::vector<ColorFormat> formats)
    : formats_(std::move(formats)) {}

std::expected<std::unique_ptr<GlContext>, std::string> OffscreenSurface::create_context(
    const GpuInstance& instance) {
    // The platform and setup checks come before the display is used, so a failed instance is
    // answered with its own error and not a later EGL one.
    if (instance.platform() != GpuPlatform::EglSurfaceless)
        return std::unexpected("an offscreen surface needs the EGL surfaceless instance");
    if (!instance.setup_error().empty()) return std::unexpected(instance.setup_error());
    const auto display = static_cast<EGLDisplay>(instance.egl_display());
    for (const char* extension : {"EGL_KHR_no_config_context", "EGL_KHR_surfaceless_context"})
        if (!epoxy_has_egl_extension(display, extension))
            return std::unexpected(std::string("the EGL display lacks ") + extension);

    // The bound API is state of the calling thread and decides what kind of context
    // eglCreateContext makes, so this has to come first.
    if (!eglBindAPI(EGL_OPENGL_API)) return std::unexpected("eglBindAPI: " + egl_error_text());
    std::vector<EGLint> attributes = {
        EGL_CONTEXT_MAJOR_VERSION,       3,
        EGL_CONTEXT_MINOR_VERSION,       3,
        EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
    };
    if (instance.validation())
        attributes.insert(attributes.end(), {EGL_CONTEXT_OPENGL_DEBUG, EGL_TRUE});
    // EGL reads the list up to this terminator, so optional attributes must be added before it.
    attributes.push_back(EGL_NONE);
    EGLContext context =
        eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes.data());
    if (context == EGL_NO_CONTEXT) return std::unexpected("eglCreateContext: " + egl_error_text());

    // Owned from here on, so that the context is destroyed if making it current fails.
    auto result = std::make_unique<EglContext>(instance, context);
    std::string error;
    if (!result->make_current(error)) return std::unexpected(error);
    return result;
}

void OffscreenSurface::configure(std::shared_ptr<const GpuDevice> device, std::uint32_t width,
                                 std::uint32_t height, ColorFormat format) {
    // Drops the old framebuffer before the new one is created, so that the two do not take up
    // memory together.
    frame_.reset();
    frame_ = Framebuffer::create(
        std::move(device), "offscreen surface",
        {.width = width, .height = height, .format = TargetFormat{format, std::nullopt, 1}});
}

const Framebuffer& OffscreenSurface::frame() const {
    ensure(frame_.has_value(), "an offscreen surface is configured before it is drawn to");
    return *frame_;
}

SurfaceCapabilities OffscreenSurface::capabilities(const GpuAdapter&) const {
    return {.formats = formats_,
            .alpha_modes = {AlphaMode::Opaque},
            .present_modes = {PresentMode::Fifo}};
}

std::optional<SurfaceConfiguration> OffscreenSurface::default_configuration(
    const GpuAdapter&, std::uint32_t width, std::uint32_t height) const {
    // The order of the formats given to the constructor matters: the first is the default, and an
    // empty list has no default.
    if (formats_.empty()) return std::nullopt;
    return SurfaceConfiguration{.format = formats_.front(), .width = width, .height = height};
}

// Only the size and format are used; the configuration's other settings have no effect on a plain
// framebuffer.
void OffscreenSurface::configure(const std::shared_ptr<GpuDevice>& device,
                                 const SurfaceConfiguration& config) {
    configure(device, config.width, config.height, config.format);
}

SurfaceTexture OffscreenSurface::acquire() {
    // The frame carries the framebuffer's GL name and not ownership, so it is valid only until the
    // surface is configured again.
    if (!frame_) return {.status = SurfaceStatus::Lost};
    return {.frame = SurfaceFrame{.framebuffer = frame_->name(),
                                  .width = frame_->desc().width,
                                  .height = frame_->desc().height}};
}

void OffscreenSurface::present() {
    // With nothing to swap, this only sends the queued commands on to the GPU and does not wait
    // for them to finish.
    glFlush();
}

}  // namespace vorla
