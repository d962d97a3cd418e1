/*
 * Checks the GL objects that targets share and the projection they draw with. Pipeline sets are
 * cached by target format and compared by address. Programs, vertex arrays and the sampler are
 * looked up by their debug labels, and a built-in program that fails to compile has to end the
 * process. The projection test builds no harness, as it only computes on values.
 */
#include <gtest/gtest.h>

#include "vorla-render/bind_groups.hpp"
#include "vorla-render/gl_objects.hpp"
#include "vorla-render/gpu_records.hpp"
#include "vorla-render/pipelines.hpp"
#include "vorla-render/shaders.hpp"
#include "vorla-render/tests/draw_harness.hpp"

namespace vorla {
namespace {

using testing::DrawHarness;

TEST(PipelineCache, MakesOneSetPerTargetFormatAndKeepsEvery) {
    DrawHarness harness;
    PipelineCache cache;
    const TargetFormat plain;
    const TargetFormat multisampled{ColorFormat::Rgba8Unorm, std::nullopt, 4};

    // The address is kept across the later insertions, so the finds below also require that the
    // cache does not move a set as it grows.
    const Pipelines* first = &cache.get(harness.shaders(), plain);
    EXPECT_EQ(&cache.get(harness.shaders(), plain), first) << "two targets of one format share";
    EXPECT_EQ(cache.size(), 1u);

    const Pipelines* second = &cache.get(harness.shaders(), multisampled);
    EXPECT_NE(second, first);
    EXPECT_EQ(cache.size(), 2u);
    cache.get(harness.shaders(), {ColorFormat::Rgba8UnormSrgb, std::nullopt, 1});
    cache.get(harness.shaders(), {ColorFormat::Rgba8Unorm, DepthStencilFormat::Depth24Stencil8, 1});
    EXPECT_EQ(cache.size(), 4u);
    EXPECT_EQ(cache.find(plain), first);
    EXPECT_EQ(cache.find(multisampled), second);
    // Differs from the multisampled format in its sample count alone. A lookup returns null for a
    // format never asked for and makes no set.
    EXPECT_EQ(cache.find({ColorFormat::Rgba8Unorm, std::nullopt, 2}), nullptr);
}

TEST(PipelineCache, LabelsProgramsVertexArraysAndTheSampler) {
    DrawHarness harness;
    ASSERT_TRUE(gl_has_debug());
    const Shaders& shaders = harness.shaders();
    EXPECT_EQ(gl_label_of(GlKind::Program, shaders.quad.name()), "quad shader");
    EXPECT_EQ(gl_label_of(GlKind::Program, shaders.image.name()), "image shader");
    EXPECT_EQ(gl_label_of(GlKind::Program, shaders.mesh.name()), "mesh shader");

    const Pipelines& set = harness.pipelines().get(shaders, {});
    EXPECT_EQ(gl_label_of(GlKind::VertexArray, set.quad.vertex_array()), "quad pipeline");
    EXPECT_EQ(gl_label_of(GlKind::VertexArray, set.image.vertex_array()), "image pipeline");
    EXPECT_EQ(gl_label_of(GlKind::VertexArray, set.mesh.vertex_array()), "mesh pipeline");
    EXPECT_EQ(set.quad.program(), shaders.quad.name());
    EXPECT_EQ(set.mesh.program(), shaders.mesh.name());

    const GlSampler sampler = create_atlas_sampler();
    EXPECT_EQ(gl_label_of(GlKind::Sampler, sampler.name()), "atlas sampler");
}

TEST(ShadersDeathTest, ABuiltInProgramThatDoesNotCompileStopsWithTheInfoLog) {
    // The threadsafe style runs the test binary anew for the child instead of going on in a fork,
    // which would carry over the calling thread alone.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            DrawHarness harness;
            build_program("quad shader", "#version 330 core\nvoid main() { nonsense; }\n",
                          "#version 330 core\nvoid main() {}\n", "");
        },
        "the built-in shaders compile: quad shader \\(vertex stage\\): .*nonsense");
}

TEST(Screen, MapsPixelsToClipSpaceWithSizesOfAtLeastOne) {
    struct Case {
        float width, height, x, y, clip_x, clip_y;
    };
    // Clip y points up while pixel y points down: in 40 x 20, (10, 15) gives 2 * 10 / 40 - 1 =
    // -0.5 and 1 - 2 * 15 / 20 = -0.5. A size of 0 counts as 1, which puts 0.5 at the centre and
    // avoids a division by zero.
    const Case cases[] = {
        {40, 20, 0, 0, -1, 1},
        {40, 20, 40, 20, 1, -1},
        {40, 20, 10, 15, -0.5f, -0.5f},
        {0, 0, 0.5f, 0.5f, 0, 0},
    };
    for (const Case& c : cases) {
        const Screen s = Screen::for_target(c.width, c.height, {});
        // The matrix is stored by columns, so the x row is found at 0, 4 and 12.
        const float clip_x = s.proj[0] * c.x + s.proj[4] * c.y + s.proj[12];
        const float clip_y = s.proj[1] * c.x + s.proj[5] * c.y + s.proj[13];
        EXPECT_FLOAT_EQ(clip_x, c.clip_x) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(clip_y, c.clip_y) << c.width << "x" << c.height;
    }
    // This target is both sRGB and four-sampled, the one below neither, so the two params are seen
    // at 1 together and at 0 together.
    const Screen srgb = Screen::for_target(8, 8, {ColorFormat::Rgba8UnormSrgb, std::nullopt, 4});
    EXPECT_EQ(srgb.params.x, 1.0f);
    EXPECT_EQ(srgb.params.y, 1.0f);
    const Screen plain = Screen::for_target(8, 8, {});
    EXPECT_EQ(plain.params.x, 0.0f);
    EXPECT_EQ(plain.params.y, 0.0f);
}

}  // namespace
}  // namespace vorla
