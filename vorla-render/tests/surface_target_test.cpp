/*
 * Follows a window's frames from its surface to the pixels presented, mostly with a fake surface
 * that hands out scripted statuses and records what it was asked to do. Rendering acquires a
 * frame, prepares and draws the list and presents, and its outcome tells the host whether to
 * retry, wait or replace the surface. The window owns its surface, so tests keep a plain pointer
 * to the fake to look at its counters. Sizes, formats, sample counts, mesh layers and windows
 * sharing one renderer are checked along the same path.
 */
#include "vorla-render/surface_target.hpp"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "vorla-render/multisample.hpp"
#include "vorla-render/render_pass.hpp"
#include "vorla-render/tests/frame_fixture.hpp"
#include "vorla-render/tests/image_expect.hpp"
#include "vorla-render/tests/plain_paint.hpp"

namespace vorla {
namespace {

using testing::FakeSurface;
using testing::FrameFixture;
using testing::red;
using testing::grey;
using testing::rect;
using testing::pixel_is;
using testing::region_is;
using testing::Rgba8;

// The Screen block the target's last prepare wrote.
Screen screen_of(const Target& target) {
    Screen screen;
    // The copy-read binding point takes no part in drawing, so using it leaves the uniform and
    // vertex bindings as they were. The target must have been prepared before, or there is no
    // block to read.
    glBindBuffer(GL_COPY_READ_BUFFER, target.screen_buffer.name());
    glGetBufferSubData(GL_COPY_READ_BUFFER, 0, sizeof screen, &screen);
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    return screen;
}

// Makes a surface with a chosen default format and list of offered formats. Without a default
// format, creating a window on it is refused.
std::unique_ptr<FakeSurface> surface_with(std::optional<ColorFormat> default_format,
                                          std::vector<ColorFormat> formats) {
    auto surface = std::make_unique<FakeSurface>();
    surface->default_format = default_format;
    surface->formats = std::move(formats);
    return surface;
}

TEST(SurfaceConfiguration, SizesAreClampedAndAPlainFormatIsPreferred) {
    FrameFixture f;
    const std::uint32_t limit = f.gpu.device->limits().max_texture_dimension_2d;
    FakeSurface* fake = nullptr;
    SurfaceTarget empty = f.window(0, 0, &fake);
    EXPECT_EQ(empty.config().width, 1u);
    EXPECT_EQ(empty.config().height, 1u);
    EXPECT_EQ(fake->configures.back(), empty.config());
    f.render(empty, {});
    // The first projection entry is 2 / width, so 2 shows that the width of 0 was raised to 1 for
    // drawing as well as for the configuration.
    EXPECT_FLOAT_EQ(screen_of(f.renderer.target(empty.target())).proj[0], 2.0f);

    SurfaceTarget wide = f.window(limit + 5000, 2);
    EXPECT_EQ(wide.config().width, limit);
    // Both limits at once: a width of 0 becomes 1 and a height one too large becomes the limit,
    // each side on its own.
    wide.resize(f.gpu, 0, limit + 1);
    EXPECT_EQ(wide.config().width, 1u);
    EXPECT_EQ(wide.config().height, limit);

    struct Case {
        std::vector<ColorFormat> offered;
        ColorFormat configured;
        float params_x;
    };
    // The surface's default is sRGB in both cases, but a plain format is taken when one is
    // offered. The target must have the same format as the surface, and params.x tells the shader
    // which encoding to write.
    const Case cases[] = {
        {{ColorFormat::Rgba8UnormSrgb, ColorFormat::Rgba8Unorm}, ColorFormat::Rgba8Unorm, 0},
        {{ColorFormat::Rgba8UnormSrgb}, ColorFormat::Rgba8UnormSrgb, 1},
    };
    for (const Case& c : cases) {
        SurfaceTarget window =
            f.window(8, 8, nullptr, surface_with(ColorFormat::Rgba8UnormSrgb, c.offered));
        EXPECT_EQ(window.config().format, c.configured);
        EXPECT_EQ(f.renderer.target(window.target()).format.color, c.configured);
        f.render(window, {rect(0, 0, 1, 1)});
        EXPECT_EQ(screen_of(f.renderer.target(window.target())).params.x, c.params_x);
    }

    // A surface with no format to offer is reported as an error to the caller, and no window is
    // made.
    auto refused = SurfaceTarget::create(f.gpu, f.renderer, surface_with(std::nullopt, {}), 8, 8);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, RenderError::Kind::SurfaceUnsupported);
}

TEST(SurfaceSamples, ARequestTakesTheHighestOfferedCountAtMostIt) {
    // Counts is a set of bits in which each bit's value is a sample count, so 2 | 4 offers two and
    // four samples.
    const SampleAbilities two_and_four{.resolve = true, .counts = 2 | 4};
    struct Case {
        std::uint32_t requested;
        SampleAbilities abilities;
        std::uint32_t expected;
    };
    // The result is the largest offered count not above the request: 3 takes 2, and 12 takes 8
    // when 16 is offered too. It falls back to 1 when even the smallest count is too high, as for
    // 2 where only 4 is offered, or when samples cannot be resolved.
    const Case cases[] = {
        {4, two_and_four, 4},
        {8, two_and_four, 4},
        {16, two_and_four, 4},
        {3, two_and_four, 2},
        {2, two_and_four, 2},
        {1, two_and_four, 1},
        {0, two_and_four, 1},
        {4, {.resolve = false, .counts = 2 | 4}, 1},
        {2, {.resolve = true, .counts = 4}, 1},
        {16, {.resolve = true, .counts = 2 | 4 | 8 | 16}, 16},
        {12, {.resolve = true, .counts = 2 | 4 | 8 | 16}, 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pick_sample_count(c.requested, c.abilities), c.expected) << c.requested;
}

TEST(SurfaceSamples, LlvmpipeOffersFourSamples) {
    FrameFixture f;
    SurfaceTarget window = f.window(16, 16);
    EXPECT_EQ(query_sample_abilities(ColorFormat::Rgba8Unorm).counts, 4u);
    // Only four samples are offered here, so a request for 2 ends at 1 rather than being rounded
    // up, and a request for 8 comes down to 4.
    EXPECT_EQ(window.set_sample_count(f.gpu, f.renderer, 2), 1u);
    EXPECT_EQ(window.set_sample_count(f.gpu, f.renderer, 8), 4u);
    EXPECT_EQ(window.samples(), 4u);
    // The count applies to meshes alone; the target's own format keeps one sample.
    EXPECT_EQ(f.renderer.target(window.target()).format.samples, 1u);
    EXPECT_EQ(f.renderer.target(window.target()).mesh_samples, 4u);
}

// The frame itself takes one sample; each mesh is drawn multisampled in a layer of its own
// bounds. Its edges come out as a multisampled frame draws them, what is painted after it
// lies over it, and a layer whose mesh is unchanged is kept rather than drawn again.
TEST(SurfaceSamples, MeshesAreDrawnMultisampledInLayersOfTheirBounds) {
    FrameFixture f;
    SurfaceTarget window = f.window(64, 64);
    ASSERT_EQ(window.set_sample_count(f.gpu, f.renderer, 4), 4u);
    const Rgba green{0, 1, 0, 1};
    const DrawCommand::Mesh triangle{{{green, 10.3f, 8}, {green, 50, 12.6f}, {green, 20, 40.2f}},
                                     {0, 1, 2}};
    // The red square comes after the mesh and has to lie over it, which shows that the layer is
    // put back at the mesh's place in the order.
    const PaintList list{rect(0, 0, 64, 64, grey), triangle, rect(28, 18, 4, 4)};
    const ReadbackImage frame = f.draw(window, list);

    const Target& target = f.renderer.target(window.target());
    EXPECT_EQ(target.format.samples, 1u);
    ASSERT_EQ(target.layers.size(), 1u);
    const std::optional<Framebuffer>& layer = target.layers[0].multisampled();
    ASSERT_TRUE(layer);
    // The bounds are rounded outwards to whole pixels: 10.3 goes down to 10, and the bottom at
    // 40.2 goes up to 41.
    EXPECT_EQ(layer->desc().width, 40u);   // 10 .. 50
    EXPECT_EQ(layer->desc().height, 33u);  // 8 .. 41
    EXPECT_EQ(layer->desc().format.samples, 4u);
    EXPECT_EQ(f.renderer.last_upload().layers_drawn, 1u);

    // The same list drawn straight into a frame of four samples.
    const TargetId direct = f.renderer.add_target({ColorFormat::Rgba8Unorm, std::nullopt, 4});
    // A target of its own, so that the reference picture leaves the window's target and its layer
    // alone.
    f.prepare(direct, list, 64, 64);
    // A multisampled frame cannot be read back directly, so it is resolved into one of a single
    // sample.
    const Framebuffer samples = Framebuffer::create(
        f.gpu.device, "test frame", {64, 64, {ColorFormat::Rgba8Unorm, std::nullopt, 4}});
    const Framebuffer resolved = Framebuffer::create(f.gpu.device, "test resolved", {64, 64, {}});
    {
        const RenderPass pass(samples.name(), 64, 64, ColorFormat::Rgba8Unorm,
                              clear_color_for({0, 0, 0, 1}, ColorFormat::Rgba8Unorm));
        f.renderer.draw(direct, pass);
    }
    samples.resolve_into(resolved);
    const ReadbackImage expected = read_back(resolved);
    int edge_pixels = 0;
    for (std::uint32_t y = 0; y < 64; ++y)
        for (std::uint32_t x = 0; x < 64; ++x) {
            const Rgba8 want = expected.at(x, y);
            ASSERT_TRUE(pixel_is(frame, x, y, want, 2)) << x << ", " << y;
            // Grey (128) partly covered by green: red between the two.
            edge_pixels += want[0] > 8 && want[0] < 120;
        }
    // Without this a picture of stepped edges could pass, if the reference had them too.
    EXPECT_GT(edge_pixels, 40);  // the edges are blended, not stepped
    EXPECT_TRUE(pixel_is(frame, 29, 19, {255, 0, 0, 255}));

    // Unchanged: kept. Moved by a pixel: drawn again at its new bounds. Gone: let go.
    EXPECT_EQ(f.draw(window, list).rgba, frame.rgba);
    EXPECT_EQ(f.renderer.last_upload().layers_drawn, 0u);
    EXPECT_EQ(f.renderer.last_upload().layers_kept, 1u);
    DrawCommand::Mesh moved = triangle;
    // Whole-pixel steps keep the rounded size: 11 to 51 is still 40 wide, although the layer has
    // to be drawn again.
    for (MeshVertex& vertex : moved.vertices)
        vertex.x += 1;
    f.draw(window, {rect(0, 0, 64, 64, grey), moved});
    EXPECT_EQ(f.renderer.last_upload().layers_drawn, 1u);
    EXPECT_EQ(f.renderer.target(window.target()).layers[0].multisampled()->desc().width, 40u);
    f.draw(window, {rect(0, 0, 64, 64, grey)});
    // A layer lasts only as long as the list has its mesh, so its frames are not kept for a mesh
    // that is gone.
    EXPECT_TRUE(f.renderer.target(window.target()).layers.empty());
}

// A layer keeps its frames while its mesh's bounds fit in them, drawing the mesh in their
// corner; frames too small grow to at least a quarter more on the side that does not fit,
// and frames the bounds fill less than a quarter of are made again at the bounds. Whatever
// its frames, a window shows what one that never drew before shows.
TEST(SurfaceSamples, ALayerKeepsItsFramesWhileItsMeshFits) {
    FrameFixture f;
    SurfaceTarget window = f.window(64, 64);
    ASSERT_EQ(window.set_sample_count(f.gpu, f.renderer, 4), 4u);
    // A triangle whose bounds are x .. x + w and y .. y + h, with edges between pixels.
    const auto triangle = [](float x, float y, float w, float h) {
        // The offsets keep the corners off whole pixels but inside the bounds. For x 10 and w 40
        // the corners reach from 10.3 to 49.6, which rounds outwards to 10 and 50.
        const Rgba green{0, 1, 0, 1};
        return DrawCommand::Mesh{{{green, x + 0.3f, y + 0.2f},
                                  {green, x + w - 0.4f, y + 0.6f},
                                  {green, x + 0.5f, y + h - 0.3f}},
                                 {0, 1, 2}};
    };
    struct Step {
        std::string name;
        DrawCommand::Mesh mesh;
        bool made;
        std::uint32_t width, height;  // of the layer's frames after it
    };
    // Each step starts from the frames the one before left. A mesh 44 wide does not fit in 40, so
    // the width becomes 40 * 5 / 4 = 50 while the height stays. Next 51 x 40 exceeds 50 x 33 and
    // gives 62 x 41, rounded down. 12 x 10 is 120 of 2542 pixels, under a quarter, so the frames
    // shrink. For 60 x 50 a quarter more would not be enough, so the bounds themselves are used.
    const Step steps[] = {
        {"the first", triangle(10, 8, 40, 33), true, 40, 33},
        {"moved, the same size", triangle(12, 9, 40, 33), false, 40, 33},
        {"smaller", triangle(20, 20, 30, 25), false, 40, 33},
        {"wider than the frames", triangle(5, 8, 44, 33), true, 50, 33},
        {"wider and higher", triangle(2, 2, 51, 40), true, 62, 41},
        {"back inside", triangle(10, 8, 40, 33), false, 62, 41},
        {"a quarter of the frames' pixels or less", triangle(30, 30, 12, 10), true, 12, 10},
        {"far larger", triangle(1, 1, 60, 50), true, 60, 50},
    };
    for (const Step& step : steps) {
        const PaintList list{rect(0, 0, 64, 64, grey), step.mesh, rect(28, 18, 4, 4)};
        const ReadbackImage shown = f.draw(window, list);
        // Read before the fresh window draws, as last_upload describes the renderer's latest
        // prepare. The mesh differs at each step, so the layer is redrawn each time, but its
        // frames are made anew only where the step says so.
        EXPECT_EQ(f.renderer.last_upload().layers_drawn, 1u) << step.name;
        EXPECT_EQ(f.renderer.last_upload().layers_made, step.made ? 1u : 0u) << step.name;
        const Framebuffer& frame = *f.renderer.target(window.target()).layers.at(0).multisampled();
        EXPECT_EQ(frame.desc().width, step.width) << step.name;
        EXPECT_EQ(frame.desc().height, step.height) << step.name;

        // A window without a history gives the reference. Pixels left over from an earlier, larger
        // mesh in the kept frames would show up as a difference.
        SurfaceTarget fresh = f.window(64, 64);
        fresh.set_sample_count(f.gpu, f.renderer, 4);
        EXPECT_EQ(shown.rgba, f.draw(fresh, list).rgba)
            << step.name << ": " << testing::save_failed_image(shown);
        // Gives its target back to the shared renderer, so that targets do not pile up over the
        // steps.
        fresh.close(f.renderer);
    }
}

TEST(SurfaceFrames, StatusesWithoutAFrameDrawNothing) {
    struct Case {
        SurfaceStatus status;
        FrameOutcome outcome;
        std::size_t configures;
    };
    // The count of configures includes the one made when the window was created. Only an outdated
    // surface is configured again, hence 2; a timeout or a hidden window says nothing against the
    // configuration.
    const Case cases[] = {
        {SurfaceStatus::Timeout, FrameOutcome::Retry, 1},
        {SurfaceStatus::Occluded, FrameOutcome::Occluded, 1},
        {SurfaceStatus::Outdated, FrameOutcome::Retry, 2},
    };
    for (const Case& c : cases) {
        FrameFixture f;
        FakeSurface* fake = nullptr;
        SurfaceTarget window = f.window(8, 8, &fake);
        fake->statuses = {c.status};
        EXPECT_EQ(f.render(window, {rect(0, 0, 1, 1)}), c.outcome);
        EXPECT_EQ(fake->configures.size(), c.configures);
        EXPECT_EQ(fake->presents, 0);
        // Unchanged, but never shown: shown now.
        EXPECT_EQ(f.render(window, {rect(0, 0, 1, 1)}), FrameOutcome::Drawn);
        EXPECT_EQ(fake->presents, 1);
        EXPECT_TRUE(pixel_is(fake->presented, 0, 0, {255, 0, 0, 255}));
    }

    FrameFixture f;
    FakeSurface* fake = nullptr;
    SurfaceTarget window = f.window(8, 8, &fake);
    fake->statuses = {SurfaceStatus::Error};
    // Unlike the other statuses, this one comes back as an error and not as an outcome, with the
    // surface's own message in its text.
    const auto failed = f.render(window, {});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind, RenderError::Kind::SurfaceTexture);
    EXPECT_EQ(failed.error().format(),
              "the window's surface gave no frame to draw: the swap chain went away");
}

TEST(SurfaceFrames, ASurfaceStillOutdatedAfterConfiguringWaitsForTheWindow) {
    FrameFixture f;
    FakeSurface* fake = nullptr;
    SurfaceTarget window = f.window(8, 8, &fake);
    // Each render takes one status. The first configures and asks for a retry, the next two find
    // that configuring did not help and wait, the fourth is taken after the resize, and the last
    // render finds the list used up and draws.
    fake->statuses = {SurfaceStatus::Outdated, SurfaceStatus::Outdated, SurfaceStatus::Outdated,
                      SurfaceStatus::Outdated};
    EXPECT_EQ(f.render(window, {}), FrameOutcome::Retry);
    EXPECT_EQ(f.render(window, {}), FrameOutcome::Occluded) << "not a retry every turn";
    EXPECT_EQ(f.render(window, {}), FrameOutcome::Occluded);
    EXPECT_EQ(fake->configures.size(), 2u);
    // A resize configures anew, and may be outdated once more.
    window.resize(f.gpu, 16, 16);
    EXPECT_EQ(f.render(window, {}), FrameOutcome::Retry);
    EXPECT_EQ(f.render(window, {}), FrameOutcome::Drawn);
    EXPECT_EQ(fake->presents, 1);
}

TEST(SurfaceFrames, ALostSurfaceStaysLostUntilAReplacementIsConfigured) {
    FrameFixture f;
    FakeSurface* fake = nullptr;
    SurfaceTarget window = f.window(8, 8, &fake);
    fake->statuses = {SurfaceStatus::Lost};
    EXPECT_EQ(f.render(window, {}), FrameOutcome::Lost);
    EXPECT_EQ(f.render(window, {}), FrameOutcome::Lost);
    // The second render did not ask the surface again: once lost, the window answers by itself.
    EXPECT_EQ(fake->acquires, 1);

    // This replacement offers only the sRGB format and is turned down. A refusal must leave the
    // window as it was, with the old surface and still lost, so that the host can try another.
    const auto refused = window.replace_surface(
        f.gpu, surface_with(ColorFormat::Rgba8UnormSrgb, {ColorFormat::Rgba8UnormSrgb}));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, RenderError::Kind::SurfaceUnsupported);
    EXPECT_EQ(window.surface(), fake);
    EXPECT_TRUE(window.lost());
    EXPECT_EQ(f.render(window, {}), FrameOutcome::Lost);

    auto replacement = std::make_unique<FakeSurface>();
    // Taken before the move, after which the window owns the surface and the unique pointer is
    // empty.
    FakeSurface* fresh = replacement.get();
    ASSERT_TRUE(window.replace_surface(f.gpu, std::move(replacement)));
    EXPECT_EQ(fresh->configures.back(), window.config());
    const ReadbackImage frame = f.draw(window, {rect(0, 0, 4, 8)});
    EXPECT_TRUE(pixel_is(frame, 1, 1, {255, 0, 0, 255}));
    EXPECT_EQ(fresh->presents, 1);
}

TEST(SurfaceFrames, ASuboptimalFrameIsDrawnThenTheSurfaceReconfigured) {
    FrameFixture f;
    FakeSurface* fake = nullptr;
    SurfaceTarget window = f.window(8, 8, &fake);
    fake->statuses = {SurfaceStatus::Suboptimal};
    const ReadbackImage frame = f.draw(window, {rect(0, 0, 8, 8)});
    EXPECT_TRUE(region_is(frame, {0, 0, 8, 8}, {255, 0, 0, 255}));
    EXPECT_EQ(fake->presents, 1);
    // One configure from creation and one after the frame. The frame in hand is still good to
    // show, so it is presented before the surface is configured again.
    EXPECT_EQ(fake->configures.size(), 2u);
}

TEST(SurfaceFrames, AConfigureThatRaisesAnErrorLosesTheSurface) {
    FrameFixture f;
    FakeSurface* fake = nullptr;
    SurfaceTarget window = f.window(8, 8, &fake);
    fake->configure_raises_error = true;
    window.resize(f.gpu, 16, 16);
    EXPECT_TRUE(window.lost());
    EXPECT_EQ(f.render(window, {}), FrameOutcome::Lost);
    // A lost surface is not configured again: the count stays at 2, from creation and the resize
    // that failed.
    window.resize(f.gpu, 20, 20);
    EXPECT_EQ(fake->configures.size(), 2u);
}

TEST(SurfaceFrames, AnEmptyListClearsAndPresentsInTheTargetsEncoding) {
    // An sRGB target encodes what it is cleared to, so the colour is made linear first: 0.5
    // becomes 0.214 and is stored as 128 again. Alpha is not encoded and stays as given.
    EXPECT_NEAR(clear_color_for(grey, ColorFormat::Rgba8UnormSrgb).r, 0.214, 0.001);
    EXPECT_EQ(clear_color_for(grey, ColorFormat::Rgba8UnormSrgb).a, 1.0);
    EXPECT_EQ(clear_color_for(grey, ColorFormat::Rgba8Unorm).g, 0.5);

    FrameFixture f;
    for (const ColorFormat format : {ColorFormat::Rgba8Unorm, ColorFormat::Rgba8UnormSrgb}) {
        FakeSurface* fake = nullptr;
        SurfaceTarget window = f.window(6, 4, &fake, surface_with(format, {format}));
        const ReadbackImage frame = f.draw(window, {}, grey);
        // Either way the stored (encoded) value is the colour asked for.
        EXPECT_TRUE(region_is(frame, {0, 0, 6, 4}, {128, 128, 128, 255}));
        // A list without commands still counts as a frame, so the window shows the clear colour
        // and not its old contents.
        EXPECT_EQ(fake->presents, 1);
        EXPECT_TRUE(f.renderer.target(window.target()).batches.empty());
    }
}

TEST(SurfaceWindows, ClosingTheFirstWindowLeavesTheSecondDrawing) {
    FrameFixture f;
    auto first = SurfaceTarget::with_renderer(f.gpu, std::make_unique<FakeSurface>(), 8, 8);
    ASSERT_TRUE(first);
    // The renderer comes in the result beside the first window's target, so closing that window
    // does not end it and the second can go on using it.
    Renderer& renderer = *first->renderer;
    EXPECT_EQ(first->target.target(), renderer.main_target());
    auto second_surface = std::make_unique<FakeSurface>();
    FakeSurface* second_fake = second_surface.get();
    auto second = SurfaceTarget::create(f.gpu, renderer, std::move(second_surface), 8, 8);
    ASSERT_TRUE(second);

    // One lock on the fonts is held over all the renders below, as each takes the guard as proof
    // of it.
    auto guard = f.fonts.lock();
    const PaintList list = {rect(0, 0, 8, 4)};
    ASSERT_EQ(first->target.render(f.gpu, renderer, list, guard, {}), FrameOutcome::Drawn);
    ASSERT_EQ(second->render(f.gpu, renderer, list, guard, {}), FrameOutcome::Drawn);
    // Closes the window that has the main target. The second window's target and what its batches
    // use must survive this.
    first->target.close(renderer);
    EXPECT_EQ(first->target.surface(), nullptr);
    EXPECT_TRUE(renderer.has_target(second->target()));

    // A different list from the last one, so the second window has something new to draw after the
    // first is gone.
    const PaintList lower = {rect(0, 4, 8, 4)};
    ASSERT_EQ(second->render(f.gpu, renderer, lower, guard, {}), FrameOutcome::Drawn);
    const ReadbackImage& frame = second_fake->presented;
    EXPECT_TRUE(region_is(frame, {0, 4, 8, 8}, {255, 0, 0, 255}));
    // The upper half held red in the frame before, so its being empty shows that the old rectangle
    // was cleared away.
    EXPECT_TRUE(region_is(frame, {0, 0, 8, 4}, {0, 0, 0, 0}));
}

}  // namespace
}  // namespace vorla
