/*
 * Prepares EGL or SDL for making OpenGL contexts and records the outcome in a state shared by all
 * copies of the instance. Setup never reports failure through its return value:
 * create_gpu_instance hands back an instance either way, and setup_error() holds the reason when a
 * step failed, so it has to be consulted before the platform is used.
 */
#include "vorla-render/gpu_instance.hpp"

#include <SDL2/SDL.h>
#include <epoxy/egl.h>
#include <fmt/format.h>

#include <cstdlib>
#include <string>

namespace vorla {

// Owned jointly by the copies of an instance, so the display is terminated when the last copy
// goes. It cannot be copied itself, because two states would terminate the same display twice.
struct GpuInstance::State {
    GpuPlatform platform = GpuPlatform::EglSurfaceless;
    bool validation = false;
    EGLDisplay display = EGL_NO_DISPLAY;
    std::string setup_error;

    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() {
        if (display != EGL_NO_DISPLAY) eglTerminate(display);
    }
};

// Only create_gpu_instance sets state_. A default-constructed or moved-from instance holds null,
// so none of these accessors may be called on one.
GpuPlatform GpuInstance::platform() const {
    return state_->platform;
}
bool GpuInstance::validation() const {
    return state_->validation;
}
// The handle is borrowed: it stays valid only while some copy of the instance is alive.
void* GpuInstance::egl_display() const {
    return state_->display;
}
const std::string& GpuInstance::setup_error() const {
    return state_->setup_error;
}

// eglGetError also resets the error to EGL_SUCCESS, so call this once, directly after the failing
// call. An unlisted code keeps the fallback name and still shows its number, as in "unknown EGL
// error (0x30AA)".
std::string egl_error_text() {
    EGLint code = eglGetError();
    const char* name = "unknown EGL error";
    switch (code) {
        case EGL_SUCCESS:
            name = "EGL_SUCCESS";
            break;
        case EGL_NOT_INITIALIZED:
            name = "EGL_NOT_INITIALIZED";
            break;
        case EGL_BAD_ACCESS:
            name = "EGL_BAD_ACCESS";
            break;
        case EGL_BAD_ALLOC:
            name = "EGL_BAD_ALLOC";
            break;
        case EGL_BAD_ATTRIBUTE:
            name = "EGL_BAD_ATTRIBUTE";
            break;
        case EGL_BAD_CONFIG:
            name = "EGL_BAD_CONFIG";
            break;
        case EGL_BAD_CONTEXT:
            name = "EGL_BAD_CONTEXT";
            break;
        case EGL_BAD_CURRENT_SURFACE:
            name = "EGL_BAD_CURRENT_SURFACE";
            break;
        case EGL_BAD_DISPLAY:
            name = "EGL_BAD_DISPLAY";
            break;
        case EGL_BAD_MATCH:
            name = "EGL_BAD_MATCH";
            break;
        case EGL_BAD_NATIVE_PIXMAP:
            name = "EGL_BAD_NATIVE_PIXMAP";
            break;
        case EGL_BAD_NATIVE_WINDOW:
            name = "EGL_BAD_NATIVE_WINDOW";
            break;
        case EGL_BAD_PARAMETER:
            name = "EGL_BAD_PARAMETER";
            break;
        case EGL_BAD_SURFACE:
            name = "EGL_BAD_SURFACE";
            break;
        case EGL_CONTEXT_LOST:
            name = "EGL_CONTEXT_LOST";
            break;
        default:
            break;
    }
    return fmt::format("{} (0x{:04X})", name, static_cast<unsigned>(code));
}

GpuInstance create_gpu_instance(GpuPlatform platform) {
    auto state = std::make_shared<GpuInstance::State>();
    state->platform = platform;
    // Absent means no validation, even where a build would default to it; any value,
    // "0" included, asks for it.
    state->validation = std::getenv(std::string(gpu_validation_variable).c_str()) != nullptr;

    if (platform == GpuPlatform::EglSurfaceless) {
        state->display =
            eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (state->display == EGL_NO_DISPLAY) {
            state->setup_error = "eglGetPlatformDisplayEXT (surfaceless): " + egl_error_text();
        } else if (EGLint major = 0, minor = 0; !eglInitialize(state->display, &major, &minor)) {
            state->setup_error = "eglInitialize: " + egl_error_text();
            // Cleared only after the error text is taken. It keeps ~State from terminating a
            // display that was never initialised and makes egl_display() return null.
            state->display = EGL_NO_DISPLAY;
        } else if (!eglBindAPI(EGL_OPENGL_API)) {
            // The display stays set here, since it was initialised and ~State must still terminate
            // it. The binding matters because EGL starts each thread on OpenGL ES, and it holds
            // for this thread only.
            state->setup_error = "eglBindAPI (OpenGL): " + egl_error_text();
        }
    } else {
        // SDL returns 0 on success, and the chain stops at the first failure, so SDL_GetError
        // below describes that very call. The attributes affect only windows and contexts created
        // afterwards.
        const bool set =
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3) == 0 &&
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3) == 0 &&
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE) == 0 &&
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS,
                                state->validation ? SDL_GL_CONTEXT_DEBUG_FLAG : 0) == 0 &&
            SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8) == 0 &&
            SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8) == 0 &&
            SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8) == 0 &&
            SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8) == 0 &&
            SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0) == 0 &&
            SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0) == 0 &&
            SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1) == 0 &&
            SDL_GL_SetAttribute(SDL_GL_FRAMEBUFFER_SRGB_CAPABLE, 0) == 0;
        if (!set) state->setup_error = std::string("SDL_GL_SetAttribute: ") + SDL_GetError();
    }

    GpuInstance instance;
    instance.state_ = std::move(state);
    return instance;
}

}  // namespace vorla
