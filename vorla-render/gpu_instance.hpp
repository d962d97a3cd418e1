#pragma once
// The GPU instance: where contexts come from. Headless runs use an EGL display on Mesa's
// surfaceless platform; windows use SDL2, whose GL attributes are set here before the window
// host creates its first window. The instance also fixes whether contexts are debug contexts:
// only when VORLA_GPU_VALIDATION is present, whatever its value.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vorla {

enum class GpuPlatform : std::uint8_t {
    // EGL_PLATFORM_SURFACELESS_MESA: contexts without a window, drawing into framebuffers.
    EglSurfaceless,
    // SDL2 windows with OpenGL; SDL's video subsystem must be initialised first.
    Sdl,
};

inline constexpr std::string_view gpu_validation_variable = "VORLA_GPU_VALIDATION";

class GpuInstance {
  public:
    GpuPlatform platform() const;
    // Contexts are made with the debug flag and their KHR_debug messages are logged.
    bool validation() const;
    // The initialised EGL display (an EGLDisplay), or null for SDL or when EGL failed.
    void* egl_display() const;
    // Why the platform could not be set up (empty when it could); adapter requests then
    // fail with this text.
    const std::string& setup_error() const;

  private:
    friend GpuInstance create_gpu_instance(GpuPlatform platform);
    struct State;
    std::shared_ptr<const State> state_;
};

GpuInstance create_gpu_instance(GpuPlatform platform);

// "EGL_BAD_MATCH (0x3009)" for the error EGL reports for the last call on this thread.
std::string egl_error_text();

}  // namespace vorla
