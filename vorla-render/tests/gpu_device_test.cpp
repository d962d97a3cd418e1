/*
 * Checks how an adapter report turns into device limits or a refusal text, and how Gpu::create
 * answers surfaces that can or cannot give a context. The check_device tests need no GL, since
 * they work on hand-filled reports. The creation tests pair an instance's platform with a surface,
 * and the last two make a real surfaceless context and query GL directly, which relies on
 * Gpu::create leaving that context current. Those two also change VORLA_GPU_VALIDATION for the
 * whole process, and must do so before the context is made.
 */
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "vorla-render/gpu_device.hpp"
#include "vorla-render/offscreen_surface.hpp"
#include "vorla-render/sdl_window_surface.hpp"
#include "vorla-render/surface.hpp"

namespace vorla {
namespace {

// A 3.3 core report that check_device accepts. Several values sit exactly on a bound quoted by the
// refusal cases (256 layers, 16 attributes, 60 fragment input components), so lowering one of them
// by one is enough to be refused. The 12 fragment uniform blocks have one to spare over the
// required 11.
AdapterReport adequate_report() {
    AdapterReport r;
    r.major = 3;
    r.minor = 3;
    r.core_profile = true;
    r.max_texture_size = 16384;
    r.max_3d_texture_size = 2048;
    r.uniform_buffer_offset_alignment = 16;
    r.max_array_texture_layers = 256;
    r.max_texture_image_units = 16;
    r.max_vertex_texture_image_units = 16;
    r.max_vertex_uniform_blocks = 12;
    r.max_fragment_uniform_blocks = 12;
    r.max_uniform_block_size = 16384;
    r.max_vertex_attribs = 16;
    r.max_vertex_output_components = 64;
    r.max_fragment_input_components = 60;
    r.max_color_attachments = 8;
    r.max_draw_buffers = 8;
    return r;
}

TEST(CheckDevice, TakesTheAdaptersOwnTextureSizesAndAlignmentAndThePresetElsewhere) {
    const auto limits = check_device(adequate_report());
    ASSERT_TRUE(limits) << limits.error();
    EXPECT_EQ(limits->max_texture_dimension_1d, 16384u);
    EXPECT_EQ(limits->max_texture_dimension_2d, 16384u);
    EXPECT_EQ(limits->max_texture_dimension_3d, 2048u);
    EXPECT_EQ(limits->min_uniform_buffer_offset_alignment, 16u);
    // adequate_report() sets no storage buffer alignment, so 256 has to come from the preset. The
    // same goes for the buffer size of 268435456 bytes, 256 MiB.
    EXPECT_EQ(limits->min_storage_buffer_offset_alignment, 256u);
    EXPECT_EQ(limits->max_texture_array_layers, 256u);
    EXPECT_EQ(limits->max_uniform_buffer_binding_size, 16384u);
    EXPECT_EQ(limits->max_buffer_size, 268435456u);
}

TEST(CheckDevice, RefusesContextsBelowThreePointThreeCoreOrBelowAPresetLimit) {
    struct Case {
        const char* what;
        // The lambdas capture nothing, so they convert to this plain function pointer.
        void (*spoil)(AdapterReport&);
        const char* reason;
    };
    // Each case breaks one requirement and leaves the rest met, so the expected text does not
    // depend on the order in which check_device looks at them.
    const Case cases[] = {
        {"3.2", [](AdapterReport& r) { r.minor = 2; }, "OpenGL 3.2 is below 3.3 core"},
        {"2.1", [](AdapterReport& r) { r.major = 2, r.minor = 1; }, "OpenGL 2.1 is below 3.3 core"},
        {"compatibility", [](AdapterReport& r) { r.core_profile = false; },
         "OpenGL 3.3 is not a core profile context"},
        {"layers", [](AdapterReport& r) { r.max_array_texture_layers = 255; },
         "GL_MAX_ARRAY_TEXTURE_LAYERS is 255, below 256"},
        {"uniform blocks", [](AdapterReport& r) { r.max_fragment_uniform_blocks = 10; },
         "GL_MAX_FRAGMENT_UNIFORM_BLOCKS is 10, below 11"},
        {"attributes", [](AdapterReport& r) { r.max_vertex_attribs = 15; },
         "GL_MAX_VERTEX_ATTRIBS is 15, below 16"},
        {"varyings", [](AdapterReport& r) { r.max_fragment_input_components = 59; },
         "GL_MAX_FRAGMENT_INPUT_COMPONENTS is 59, below 60"},
    };
    for (const Case& c : cases) {
        // A fresh report per case keeps one spoiled field from leaking into the next.
        AdapterReport report = adequate_report();
        c.spoil(report);
        const auto limits = check_device(report);
        // Reading error() from a result that holds a value is undefined, so the test has to stop
        // here if the report was accepted.
        ASSERT_FALSE(limits) << c.what;
        EXPECT_EQ(limits.error(), c.reason);
    }
}

// A surface no context can be made for. A device check after a failed adapter request would
// call GL with no context at all and abort this test.
class NoContextSurface final : public Surface {
  public:
    std::expected<std::unique_ptr<GlContext>, std::string> create_context(
        const GpuInstance&) override {
        // Counted so the test can tell one request from a retry.
        ++requests;
        return std::unexpected("no visual for this window");
    }
    // The remaining overrides give empty answers: the test looks at nothing but the error and the
    // request count.
    SurfaceCapabilities capabilities(const GpuAdapter&) const override { return {}; }
    std::optional<SurfaceConfiguration> default_configuration(const GpuAdapter&, std::uint32_t,
                                                              std::uint32_t) const override {
        return std::nullopt;
    }
    void configure(const std::shared_ptr<GpuDevice>&, const SurfaceConfiguration&) override {}
    SurfaceTexture acquire() override { return {.status = SurfaceStatus::Lost}; }
    void present() override {}
    int requests = 0;
};

TEST(GpuCreate, ASurfaceWithoutContextGivesNoAdapterWithThePlatformsText) {
    NoContextSurface surface;
    const auto gpu = Gpu::create(create_gpu_instance(GpuPlatform::EglSurfaceless), surface);
    ASSERT_FALSE(gpu);
    // The error keeps the surface's own text unchanged; format() puts the sentence about the
    // adapter in front of it.
    EXPECT_EQ(gpu.error(), (GpuError{GpuError::Kind::NoAdapter, "no visual for this window"}));
    EXPECT_EQ(surface.requests, 1);
    EXPECT_EQ(gpu.error().format(),
              "no GPU adapter can draw to this surface: no visual for this window");
}

TEST(GpuCreate, ASurfaceOfTheOtherPlatformGivesNoAdapter) {
    OffscreenSurface offscreen;
    const auto from_sdl = Gpu::create(create_gpu_instance(GpuPlatform::Sdl), offscreen);
    ASSERT_FALSE(from_sdl);
    EXPECT_EQ(from_sdl.error().kind, GpuError::Kind::NoAdapter);

    // A null window is enough, because the expected error is about the instance's platform and not
    // about the window.
    SdlWindowSurface window(nullptr);
    const auto from_egl = Gpu::create(create_gpu_instance(GpuPlatform::EglSurfaceless), window);
    ASSERT_FALSE(from_egl);
    EXPECT_EQ(from_egl.error(),
              (GpuError{GpuError::Kind::NoAdapter, "a window surface needs the SDL instance"}));
}

// The variable is removed first, as a value inherited from the shell would give a debug context
// and fail the flag checks at the end.
TEST(GpuCreate, EglSurfacelessGivesACoreContextOnLlvmpipeWithItsOwnTextureLimit) {
    ::unsetenv("VORLA_GPU_VALIDATION");
    OffscreenSurface surface;
    auto gpu = Gpu::create(create_gpu_instance(GpuPlatform::EglSurfaceless), surface);
    ASSERT_TRUE(gpu) << gpu.error().format();

    const AdapterReport& report = gpu->adapter->report();
    EXPECT_NE(report.renderer.find("llvmpipe"), std::string::npos) << report.renderer;
    // Major and minor are folded into one number, 3.3 into 33 and 4.5 into 45, so later versions
    // pass too.
    EXPECT_GE(report.major * 10 + report.minor, 33);
    GLint profile = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT);

    GLint max_texture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_texture);
    // Compared with GL's own answer first, so a mismatch here means the limit was not taken from
    // the adapter.
    EXPECT_EQ(gpu->device->limits().max_texture_dimension_2d,
              static_cast<std::uint32_t>(max_texture));
    EXPECT_EQ(max_texture, 16384);  // Debian 12's Mesa; the preset alone would say 2048

    GLint flags = 0;
    glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
    EXPECT_FALSE(flags & GL_CONTEXT_FLAG_DEBUG_BIT);
    EXPECT_FALSE(gpu->device->debug_output());
    EXPECT_EQ(GpuDevice::label, "vorla device");
}

// The value is "0" on purpose: reading it as a switch would leave debugging off and fail the test.
// The variable is unset before the first assertion, so a failed ASSERT cannot leave it set for
// later tests in this process.
TEST(GpuCreate, TheValidationVariableWithAnyValueMakesADebugContextThatLogsItsMessages) {
    ::setenv("VORLA_GPU_VALIDATION", "0", 1);
    OffscreenSurface surface;
    auto gpu = Gpu::create(create_gpu_instance(GpuPlatform::EglSurfaceless), surface);
    ::unsetenv("VORLA_GPU_VALIDATION");
    ASSERT_TRUE(gpu) << gpu.error().format();

    GLint flags = 0;
    glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
    EXPECT_TRUE(flags & GL_CONTEXT_FLAG_DEBUG_BIT);
    EXPECT_TRUE(gpu->device->debug_output());

    ::testing::internal::CaptureStderr();
    // The length of -1 tells GL that the text ends at its null character. The message has to be
    // logged before the capture ends on the next line, and the exact comparison also fails if
    // anything else reaches stderr in between.
    glDebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_MARKER, 7,
                         GL_DEBUG_SEVERITY_NOTIFICATION, -1, "frame begins");
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, "vorla: GL: frame begins\n");
}

}  // namespace
}  // namespace vorla
