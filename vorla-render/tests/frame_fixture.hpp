#pragma once
// A renderer over a headless GPU with a scripted glyph rasteriser, and the surfaces the
// tests draw to: FakeSurfaces whose statuses and offers the test chooses, with frames that
// can be read back.

#include <cstdint>
#include <memory>

#include "vorla-render/readback.hpp"
#include "vorla-render/renderer.hpp"
#include "vorla-render/surface_target.hpp"
#include "vorla-render/tests/atlas_fixture.hpp"
#include "vorla-render/tests/draw_harness.hpp"
#include "vorla-render/tests/fake_surface.hpp"
#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/fonts.hpp"

namespace vorla::testing {

struct FrameFixture {
    FrameFixture()
        : first_surface(std::make_unique<FakeSurface>()),
          gpu(headless_gpu(*first_surface)),
          raster(new ScriptedRasterizer),
          renderer(gpu.device, gpu.queue, TargetFormat{},
                   std::unique_ptr<GlyphRasterizer>(raster)) {}

    // A surface target over a new fake surface of width x height; `fake` is set to it.
    SurfaceTarget window(std::uint32_t width, std::uint32_t height, FakeSurface** fake = nullptr,
                         std::unique_ptr<FakeSurface> surface = nullptr) {
        if (!surface)
            surface = first_surface ? std::move(first_surface) : std::make_unique<FakeSurface>();
        if (fake) *fake = surface.get();
        auto target = SurfaceTarget::create(gpu, renderer, std::move(surface), width, height);
        if (!target) broken_invariant("a test window configures: " + target.error().format());
        return std::move(*target);
    }

    std::expected<FrameOutcome, RenderError> render(SurfaceTarget& target, const PaintList& list,
                                                    Rgba clear = {0, 0, 0, 1}) {
        auto guard = fonts.lock();
        return target.render(gpu, renderer, list, guard, clear);
    }

    // Renders and answers the frame the window presented.
    ReadbackImage draw(SurfaceTarget& target, const PaintList& list, Rgba clear = {0, 0, 0, 1}) {
        const auto outcome = render(target, list, clear);
        if (!outcome || *outcome != FrameOutcome::Drawn) broken_invariant("a test frame is drawn");
        return static_cast<FakeSurface*>(target.surface())->presented;
    }

    void prepare(TargetId target, const PaintList& list, std::uint32_t width = 64,
                 std::uint32_t height = 48) {
        auto guard = fonts.lock();
        renderer.prepare(target, list, guard, width, height);
    }

    // Made first so that the GPU's context comes from it; taken by the first window.
    std::unique_ptr<FakeSurface> first_surface;
    Gpu gpu;
    ScriptedRasterizer* raster;
    Renderer renderer;
    Fonts fonts;
};

}  // namespace vorla::testing
