// A frame's main road: a paint list of an interface (clipped groups of rows with shadows,
// boxes, text, icons, separators, small line charts and now and then an image) turned into
// batches, and steady frames of a window drawn on the GPU, counting what they make and write.
//
// The GPU benchmark draws with Mesa's software rasteriser on EGL surfaceless.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "bench/vorla-render/null_devices.hpp"
#include "vorla-render/batch_builder.hpp"
#include "vorla-render/glyph_atlas.hpp"
#include "vorla-render/gpu_device.hpp"
#include "vorla-render/image_store.hpp"
#include "vorla-render/offscreen_surface.hpp"
#include "vorla-render/parsed_icon_cache.hpp"
#include "vorla-render/renderer.hpp"
#include "vorla-render/surface_target.hpp"
#include "vorla-ui/fonts.hpp"
#include "vorla-ui/ui/draw_command.hpp"

namespace {

using namespace vorla;
using vorla::bench::MaskRasterizer;
using vorla::bench::NullTextureDevice;

// A right-pointing chevron, stroked from (6, 3) over (11, 8) to (6, 13) in a view box of the same
// 16 × 16 at which the rows draw it.
constexpr std::string_view chevron_svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">)"
    R"(<path d="M6 3l5 5-5 5" fill="none" stroke="black" stroke-width="2"/></svg>)";

// Lays `length` glyphs 8 pixels apart on one y. The seed picks one of two faces and where the
// glyph ids begin, and the ids wrap within 30 to 119, so a list needs at most 180 different keys
// however long it grows. Seed 13 gives face 1 and starts at 30 + 91 % 90 = 31.
DrawCommand::Glyphs text_run(std::uint32_t seed, std::size_t length, float x, float y) {
    DrawCommand::Glyphs run{.glyphs = {}, .color = {0.1f, 0.1f, 0.1f, 1}};
    for (std::size_t i = 0; i < length; ++i)
        run.glyphs.push_back(
            {x + 8.0f * static_cast<float>(i), y,
             text::GlyphKey{.face = seed % 2,
                            .glyph = 30 + (seed * 7 + static_cast<std::uint32_t>(i)) % 90,
                            .size = 56}});
    return run;
}

// Groups of ten rows under a clip until the list holds `count` commands.
PaintList interface_frame(std::size_t count, ImageId image) {
    PaintList list;
    // Every row adds eight commands, a full group two more for its clip, and every twentieth row a
    // mesh, so 20 rows come to 165. Rows run down a column of 40, then on to the next of four
    // columns, and after 160 rows start again on top of the first: row 167 lands at x = 0, y =
    // 182.
    for (std::uint32_t row = 0; list.size() < count; ++row) {
        const float x = static_cast<float>(row / 40 % 4) * 480;
        const float y = static_cast<float>(row % 40) * 26;
        // The clip is as high as ten rows of 26 pixels, so it opens on a group's first row, and
        // its pop has to follow everything the group's last row adds.
        if (row % 10 == 0) list.push_back(DrawCommand::PushClip{{x, y, 480, 260}});
        list.push_back(
            DrawCommand::Shadow{{x + 4, y + 4, 460, 22}, {4, 4, 4, 4}, {0, 0, 0, 0.2f}, 6});
        list.push_back(DrawCommand::Box{.rect = {x + 2, y + 2, 460, 22},
                                        .fill = {1, 1, 1, 1},
                                        .radii = {4, 4, 4, 4},
                                        .border_width = 1,
                                        .border_color = {0.8f, 0.8f, 0.8f, 1}});
        // The image takes the place of the coloured bar, so the number of commands in a row stays
        // the same.
        if (row % 50 == 49)
            list.push_back(DrawCommand::Image{.image = image, .rect = {x + 440, y + 4, 18, 18}});
        else
            list.push_back(DrawCommand::FilledRect{{x + 2, y + 2, 4, 22}, {0.2f, 0.4f, 0.9f, 1}});
        list.push_back(text_run(row, 12, x + 30, y + 17));
        list.push_back(text_run(row + 1, 6, x + 300, y + 17));
        // Every row repeats one text and one key; only the position changes.
        list.push_back(DrawCommand::Svg{.text = chevron_svg,
                                        .key = 0x51,
                                        .position = {x + 8, y + 5},
                                        .width = 16,
                                        .height = 16,
                                        .color = {0.3f, 0.3f, 0.3f, 1}});
        list.push_back(DrawCommand::Line{{0.9f, 0.9f, 0.9f, 1}, {x, y + 25}, {x + 470, y + 25}, 1});
        list.push_back(DrawCommand::Polyline{
            {{x + 380, y + 20}, {x + 390, y + 8}, {x + 400, y + 14}, {x + 410, y + 6}},
            {0.2f, 0.6f, 0.3f, 1},
            1.5f});
        // Row 19 is also the last of its group, so the mesh goes in before the pop below to stay
        // under the clip. Its six indices make two triangles that share corners 0 and 2.
        if (row % 20 == 19) {
            const Rgba fill{0.2f, 0.6f, 0.3f, 0.3f};
            list.push_back(DrawCommand::Mesh{{{fill, x + 380, y + 24},
                                              {fill, x + 380, y + 12},
                                              {fill, x + 410, y + 8},
                                              {fill, x + 410, y + 24}},
                                             {0, 1, 2, 0, 2, 3}});
        }
        if (row % 10 == 9) list.push_back(DrawCommand::PopClip{});
    }
    // The loop adds whole rows and may overshoot, so this trims the list to exactly `count`. For
    // 10,000 the 1,213th row brings it to 10,007, and the last seven commands are dropped. The
    // filler is never added, as the list is never shorter here.
    list.resize(count, DrawCommand::PopClip{});
    return list;
}

void BM_BuildBatchesOfAnInterfaceFrame(benchmark::State& state) {
    NullTextureDevice device;
    GlyphAtlas atlas(device, 1024, std::make_unique<MaskRasterizer>());
    ImageStore images(device);
    ParsedIconCache icons;
    const ImageId image =
        *images.register_image(std::vector<std::uint8_t>(16 * 16 * 4, 200), 16, 16);
    Fonts fonts;
    // Taken once and held for the whole run, so locking is no part of the measured time.
    auto guard = fonts.lock();
    const PaintList list = interface_frame(10000, image);
    BatchBuilder builder;
    BuiltFrame frame;
    const BatchSources sources{atlas, images, icons, guard};
    // The first frame rasterises the glyphs and the icon; every later one finds them.
    builder.build(list, sources, 1920, 1080, frame);
    for (auto _ : state) {
        builder.build(list, sources, 1920, 1080, frame);
        benchmark::DoNotOptimize(frame.batches.data());
    }
    // These figures describe a single frame, as the last build left it, not a sum over the
    // iterations.
    state.counters["commands"] = static_cast<double>(list.size());
    state.counters["batches"] = static_cast<double>(frame.batches.size());
    state.counters["quads"] = static_cast<double>(frame.quads.size());
}
BENCHMARK(BM_BuildBatchesOfAnInterfaceFrame)->Unit(benchmark::kMicrosecond);

void BM_SteadyFramesOfAWindow(benchmark::State& state) {
    // The final 0 keeps a value already set in the environment. Both variables have to be in place
    // before the GPU instance is created, because EGL and Mesa read them as they start.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("EGL_PLATFORM", "surfaceless", 0);
    auto surface = std::make_unique<OffscreenSurface>();
    auto gpu = Gpu::create(create_gpu_instance(GpuPlatform::EglSurfaceless), *surface);
    if (!gpu) {
        state.SkipWithError(gpu.error().format().c_str());
        return;
    }
    Renderer renderer(gpu->device, gpu->queue, TargetFormat{}, std::make_unique<MaskRasterizer>());
    // The surface is handed over to the window here, so `surface` must not be used afterwards.
    auto window = SurfaceTarget::create(*gpu, renderer, std::move(surface), 800, 600);
    if (!window) {
        state.SkipWithError(window.error().format().c_str());
        return;
    }
    const ImageId image =
        *renderer.register_image(std::vector<std::uint8_t>(16 * 16 * 4, 200), 16, 16);
    // 2,000 commands fill all four columns, so in a window 800 wide the last two, from x = 960 on,
    // lie wholly outside.
    const PaintList list = interface_frame(2000, image);
    Fonts fonts;
    auto guard = fonts.lock();
    const Rgba clear{0.95f, 0.95f, 0.95f, 1};
    // One frame outside the timing bears the first-time work, which would otherwise be counted
    // among the steady frames.
    window->render(*gpu, renderer, list, guard, clear);

    constexpr int frames = 100;
    std::uint64_t buffers = 0;
    std::uint64_t textures = 0;
    std::uint64_t uniform_writes = 0;
    std::uint64_t uniform_bytes = 0;
    for (auto _ : state) {
        // The device's counts are running totals, so only their growth over these frames is added.
        const std::uint64_t buffers_before = gpu->device->buffers_made();
        const std::uint64_t textures_before = gpu->device->textures_made();
        for (int i = 0; i < frames; ++i) {
            window->render(*gpu, renderer, list, guard, clear);
            // The upload figures are read after every render, since they have to be summed frame
            // by frame.
            uniform_writes += renderer.last_upload().uniform_writes;
            uniform_bytes += renderer.last_upload().uniform_bytes;
        }
        buffers += gpu->device->buffers_made() - buffers_before;
        textures += gpu->device->textures_made() - textures_before;
    }
    // Three iterations of 100 frames give 300, the divisor for every average below.
    const double drawn = static_cast<double>(state.iterations()) * frames;
    state.counters["frames"] = drawn;
    state.counters["buffers_made_per_frame"] = static_cast<double>(buffers) / drawn;
    state.counters["textures_made_per_frame"] = static_cast<double>(textures) / drawn;
    state.counters["uniform_writes_per_frame"] = static_cast<double>(uniform_writes) / drawn;
    state.counters["uniform_bytes_per_frame"] = static_cast<double>(uniform_bytes) / drawn;
}
// The reported time is that of one iteration, which is 100 frames.
BENCHMARK(BM_SteadyFramesOfAWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
