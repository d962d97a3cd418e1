/*
 * Feeds small paint lists to a BatchBuilder and checks the order of the batches it makes and the
 * quad, image, vertex and index arrays those batches point into. BatchFixture wires the builder to
 * a fake-device atlas, an image store and an icon cache, and the helpers below it build one paint
 * command each. A test usually compares the whole batch order as text through steps() and then
 * looks at single instances. A fixture has one BuiltFrame, which each build fills anew, so the
 * checks on one build must come before the next.
 */
#include "vorla-render/batch_builder.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "vorla-render/image_store.hpp"
#include "vorla-render/parsed_icon_cache.hpp"
#include "vorla-render/tests/atlas_fixture.hpp"
#include "vorla-render/tests/plain_paint.hpp"

namespace vorla {
namespace {

using testing::AtlasFixture;
using testing::red;
using testing::rect;

// Green with half alpha, so a check can tell a kept tint from white and a kept alpha from 1.
constexpr Rgba translucent_green{0, 1, 0, 0.5f};

// Glyph ids of the scripted rasteriser.
constexpr std::uint32_t mask = 1;
constexpr std::uint32_t color = 2;
// The fixture gives this id no bitmap, so its rasterisation answers nothing.
constexpr std::uint32_t blank = 3;

// The square covers its whole 24 x 24 document, so a square box is filled with no offset.
constexpr std::string_view square_svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24">)"
    R"(<rect width="24" height="24"/></svg>)";

// The member order matters: images is built on atlas.device, so atlas must be declared first.
struct BatchFixture {
    BatchFixture() {
        // Left and top differ from each other and from the colour glyph's, so a swapped or
        // mixed-up offset shows in the positions.
        atlas.raster->glyphs[mask] = testing::mask_glyph(4, 6, 1, 5);
        atlas.raster->glyphs[color] = testing::color_glyph(5, 5);
        atlas.raster->glyphs[color].left = 2;
        atlas.raster->glyphs[color].top = 4;
    }

    // Holds the font lock just for the build, so a test may call atlas.glyph(), which takes the
    // lock itself, afterwards. The result is a reference to the fixture's frame, not a copy: two
    // results of one fixture are the same object.
    const BuiltFrame& build(const PaintList& list, float width = 200, float height = 200) {
        auto guard = atlas.fonts.lock();
        builder.build(list, {atlas.atlas, images, icons, guard}, width, height, frame);
        return frame;
    }

    ImageId image(std::uint32_t side = 4) {
        return *images.register_image(std::vector<std::uint8_t>(side * side * 4, 255), side, side);
    }

    AtlasFixture atlas;
    ImageStore images{atlas.device};
    ParsedIconCache icons;
    BatchBuilder builder;
    BuiltFrame frame;
};

// One run of glyphs at y 50, the first at x 10 and each next one 10 further, so the third sits at
// x 30.
DrawCommand glyphs(std::vector<std::uint32_t> ids, Rgba c = red) {
    DrawCommand::Glyphs run{{}, c};
    float x = 10;
    for (std::uint32_t id : ids) {
        run.glyphs.push_back({x, 50, testing::key_of(id)});
        x += 10;
    }
    return run;
}

DrawCommand image_of(ImageId id, Rect at = {20, 20, 40, 40}) {
    return DrawCommand::Image{.image = id, .rect = at};
}

DrawCommand clip(float x, float y, float w, float h) {
    return DrawCommand::PushClip{{x, y, w, h}};
}

// Vertex i lies at (i, 2i), so a position tells which vertex it came from. The indices are passed
// on unchecked, which lets a test build a malformed mesh.
DrawCommand mesh(std::size_t vertices, std::vector<std::uint32_t> indices) {
    DrawCommand::Mesh m;
    for (std::size_t i = 0; i < vertices; ++i)
        m.vertices.push_back({red, float(i), float(2 * i)});
    m.indices = std::move(indices);
    return m;
}

// The batches in order: "Q0-3" quads, "C0-1" colour glyphs, "I0" image instance 0, "T0"
// tile instance 0, "M0-3" mesh indices.
std::string steps(const BuiltFrame& frame) {
    // The second number of a range is one past the last element: "Q0-4" covers quads 0 to 3. An
    // empty frame gives an empty string.
    std::string out;
    for (const Batch& batch : frame.batches) {
        if (!out.empty()) out += ' ';
        if (const auto* b = std::get_if<Batch::Quads>(&batch.value))
            out += fmt::format("Q{}-{}", b->first, b->end);
        else if (const auto* b = std::get_if<Batch::ColorGlyphs>(&batch.value))
            out += fmt::format("C{}-{}", b->first, b->end);
        else if (const auto* b = std::get_if<Batch::Image>(&batch.value))
            out += fmt::format("I{}", b->instance);
        else if (const auto* b = std::get_if<Batch::Tile>(&batch.value))
            out += fmt::format("T{}", b->instance);
        else if (const auto* b = std::get_if<Batch::Mesh>(&batch.value))
            out += fmt::format("M{}-{}", b->first, b->end);
    }
    return out;
}

// The generic lambda compiles only while every kind of batch has a scissor member.
Scissor scissor_of(const Batch& batch) {
    return std::visit([](const auto& step) { return step.scissor; }, batch.value);
}

TEST(BatchBuilder, AnEmptyListGivesNoBatches) {
    BatchFixture f;
    EXPECT_EQ(steps(f.build({})), "");
    EXPECT_TRUE(f.frame.quads.empty());
}

TEST(BatchBuilder, QuadsShareOneBatchUntilAnImageEndsTheRun) {
    BatchFixture f;
    // A rect, two coverage glyphs and a rect make four quads. With no clip pushed, their scissor
    // is the whole 200 x 200 target.
    const BuiltFrame& plain = f.build({rect(0, 0, 10, 10), glyphs({mask, mask}), rect(5, 5, 1, 1)});
    EXPECT_EQ(steps(plain), "Q0-4");
    EXPECT_EQ(scissor_of(plain.batches[0]), (Scissor{0, 0, 200, 200}));

    const ImageId id = f.image();
    // This overwrites the frame that plain refers to. The image closes the run after quads 0 and
    // 1, and the last rect opens a new batch at quad 2.
    const BuiltFrame& split =
        f.build({rect(0, 0, 10, 10), glyphs({mask}), image_of(id), rect(5, 5, 1, 1)});
    EXPECT_EQ(steps(split), "Q0-2 I0 Q2-3");
    const auto& step = std::get<Batch::Image>(split.batches[1].value);
    EXPECT_EQ(step.image, id);
    EXPECT_FALSE(step.nearest);
    const Instance& instance = split.images[0];
    EXPECT_FLOAT_EQ(instance.pos.x, 20);
    EXPECT_FLOAT_EQ(instance.size.y, 40);
    EXPECT_FLOAT_EQ(instance.uv_max.x, 1);
    EXPECT_FLOAT_EQ(instance.color.w, 1);
}

TEST(BatchBuilder, ClipsIntersectAndWidenToWholePixels) {
    struct Case {
        std::vector<Rect> clips;
        Scissor expected;
    };
    // Edges round outwards after the clips are intersected. The first case leaves 50.5 to 100,
    // widened to 50 to 100, so 50 pixels. In the second, x runs from 10.2 to 15.3 and y from 10.7
    // to 15.8, and both widen to 10 to 16, so 6 pixels. The third is cut to the 200 x 150 target.
    const Case cases[] = {
        {{{0, 0, 100, 100}, {50.5f, 50.5f, 100, 100}}, {50, 50, 50, 50}},
        {{{10.2f, 10.7f, 5.1f, 5.1f}}, {10, 10, 6, 6}},
        {{{-20, -20, 1000, 1000}}, {0, 0, 200, 150}},
    };
    for (const Case& c : cases) {
        BatchFixture f;
        PaintList list;
        for (const Rect& r : c.clips)
            list.push_back(clip(r.x, r.y, r.width, r.height));
        list.push_back(rect(0, 0, 1, 1));
        const BuiltFrame& frame = f.build(list, 200, 150);
        ASSERT_EQ(frame.batches.size(), 1u);
        EXPECT_EQ(scissor_of(frame.batches[0]), c.expected);
    }
}

TEST(BatchBuilder, UnderAClipOutsideTheTargetOnlyQuadsAreKeptAndNoBatchCoversThem) {
    BatchFixture f;
    const ImageId id = f.image();
    const BuiltFrame& frame =
        f.build({rect(0, 0, 5, 5), clip(300, 300, 10, 10), rect(1, 1, 1, 1), image_of(id),
                 mesh(3, {0, 1, 2}), glyphs({color, mask}), DrawCommand::PopClip{},
                 DrawCommand::PopClip{}, rect(2, 2, 1, 1), image_of(id)});
    // Quads 1 and 2 (the clipped rect and glyph) have no batch; the extra PopClip ends nothing.
    EXPECT_EQ(steps(frame), "Q0-1 Q3-4 I0");
    // The clipped rect and coverage glyph still take places in the array, which is why the quad
    // after the pops is number 3. The clipped image, colour glyph and mesh add nothing to theirs,
    // so the later image is instance 0.
    EXPECT_EQ(frame.quads.size(), 4u);
    EXPECT_EQ(frame.images.size(), 1u);
    EXPECT_TRUE(frame.vertices.empty());
}

TEST(BatchBuilder, ColourGlyphsSplitTheQuadsAndMergeOnlyUnderOneScissor) {
    BatchFixture f;
    // The glyphs stand at x 10, 20 and 30. Colour glyphs go to the images array, so the second
    // coverage glyph is quad 1, not 2.
    const BuiltFrame& run = f.build({glyphs({mask, color, mask}, translucent_green)});
    EXPECT_EQ(steps(run), "Q0-1 C0-1 Q1-2");
    const Instance& glyph = run.images[0];
    EXPECT_FLOAT_EQ(glyph.pos.x, 20 + 2);
    EXPECT_FLOAT_EQ(glyph.pos.y, 50 - 4);
    EXPECT_FLOAT_EQ(glyph.size.x, 5);
    // A colour glyph keeps its own colours: its tint is white and takes just the alpha of the run,
    // here 0.5.
    EXPECT_EQ(glyph.color.x, 1);
    EXPECT_EQ(glyph.color.y, 1);
    EXPECT_EQ(glyph.color.z, 1);
    EXPECT_EQ(glyph.color.w, 0.5f);
    // Coverage glyphs are tinted by the run and placed by their bitmap's offset.
    const Instance& first = run.quads[0];
    EXPECT_FLOAT_EQ(first.pos.x, 10 + 1);
    EXPECT_FLOAT_EQ(first.pos.y, 50 - 5);
    EXPECT_FLOAT_EQ(first.color.y, 1);
    EXPECT_EQ(first.uv_min, f.atlas.glyph(mask).uv_min);

    // Colour glyphs merge across separate runs, but a clip between two runs changes the scissor
    // and so starts a new batch.
    EXPECT_EQ(steps(f.build({glyphs({color, color}), glyphs({color})})), "C0-3");
    EXPECT_EQ(steps(f.build({glyphs({color}), clip(0, 0, 50, 50), glyphs({color})})), "C0-1 C1-2");
    // Glyphs the atlas has nothing for are skipped.
    EXPECT_EQ(steps(f.build({glyphs({blank, mask})})), "Q0-1");
}

TEST(BatchBuilder, MalformedMeshesAreSkippedAndTheRestShareRebasedArrays) {
    BatchFixture f;
    // The first mesh has index 4 with only 4 vertices, the second has 5 indices, which is no whole
    // number of triangles, and the third has none.
    const BuiltFrame& frame = f.build({mesh(4, {0, 1, 2, 2, 1, 4}), mesh(5, {0, 1, 2, 3, 4}),
                                       mesh(3, {}), mesh(3, {0, 1, 2}), mesh(3, {2, 1, 0})});
    EXPECT_EQ(steps(frame), "M0-3 M3-6");
    // The last mesh starts after the 3 vertices of the one before, so its 2, 1, 0 become 5, 4, 3.
    // Vertex 4 is then its vertex 1, at (1, 2).
    EXPECT_EQ(frame.indices, (std::vector<std::uint32_t>{0, 1, 2, 5, 4, 3}));
    ASSERT_EQ(frame.vertices.size(), 6u);
    EXPECT_FLOAT_EQ(frame.vertices[4].pos.y, 2);
    EXPECT_FLOAT_EQ(frame.vertices[4].color.x, 1);
}

TEST(BatchBuilder, LinesAndPolylinesBecomeSegmentsWithTheirNeighbours) {
    BatchFixture f;
    const BuiltFrame& line = f.build({DrawCommand::Line{translucent_green, {10, 10}, {20, 10}, 2}});
    ASSERT_EQ(line.quads.size(), 1u);
    // The quad reaches 2 pixels past the line on each side: x from 8 to 22 and y from 8 to 12.
    // Border holds half the line width, and shape holds the two end points.
    const Instance& segment = line.quads[0];
    EXPECT_FLOAT_EQ(segment.pos.x, 8);
    EXPECT_FLOAT_EQ(segment.pos.y, 8);
    EXPECT_FLOAT_EQ(segment.size.x, 14);
    EXPECT_FLOAT_EQ(segment.size.y, 4);
    EXPECT_FLOAT_EQ(segment.border, 1);
    EXPECT_FLOAT_EQ(segment.shape.z, 20);
    EXPECT_FLOAT_EQ(segment.mode, instance_line_segment);

    EXPECT_TRUE(f.build({DrawCommand::Polyline{{{1, 1}}, red, 2}}).quads.empty());
    const BuiltFrame& poly = f.build({DrawCommand::Polyline{{{0, 0}, {10, 0}, {10, 10}}, red, 2}});
    // Three points make two segments. In radius, x is 1 when a segment comes before and y is 1
    // when one follows; sides holds the outer point of the one before, then of the one after. The
    // second segment's previous point is (0, 0), so only the flag in radius tells it from no
    // neighbour.
    ASSERT_EQ(poly.quads.size(), 2u);
    EXPECT_EQ(poly.quads[0].radius, (Float4{0, 1, 0, 0}));
    EXPECT_EQ(poly.quads[0].sides, (Float4{0, 0, 10, 10}));
    EXPECT_EQ(poly.quads[1].radius, (Float4{1, 0, 0, 0}));
    EXPECT_EQ(poly.quads[1].sides, (Float4{0, 0, 0, 0}));
    EXPECT_EQ(poly.quads[1].shape, (Float4{10, 0, 10, 10}));
}

TEST(BatchBuilder, BoxesAndShadowsKeepTheirShapeFields) {
    BatchFixture f;
    const BuiltFrame& frame = f.build(
        {DrawCommand::Box{{true, false, true, false}, {1, 2, 30, 40}, red, {1, 2, 3, 4}, 2, translucent_green},
         DrawCommand::Shadow{{10, 10, 20, 20}, {4, 4, 4, 4}, translucent_green, 3}});
    ASSERT_EQ(frame.quads.size(), 2u);
    const Instance& box = frame.quads[0];
    EXPECT_EQ(box.sides, (Float4{1, 0, 1, 0}));
    EXPECT_EQ(box.radius, (Float4{1, 2, 3, 4}));
    EXPECT_FLOAT_EQ(box.border, 2);
    EXPECT_FLOAT_EQ(box.border_color.w, 0.5f);
    EXPECT_EQ(box.uv_min, f.atlas.atlas.solid_uv());
    // The shadow's quad grows by its blur of 3 on every side, 20 + 2 * 3 = 26, while shape keeps
    // the rect as it was given.
    const Instance& shadow = frame.quads[1];
    EXPECT_EQ(shadow.pos, (Float2{7, 7}));
    EXPECT_EQ(shadow.size, (Float2{26, 26}));
    EXPECT_EQ(shadow.shape, (Float4{10, 10, 20, 20}));
    EXPECT_FLOAT_EQ(shadow.border, 3);
    EXPECT_FLOAT_EQ(shadow.mode, instance_shadow);
}

TEST(BatchBuilder, IconsAreMasksAtTheirRoundedSizeAndZeroSizesAreSkipped) {
    BatchFixture f;
    const auto icon = [](float w, float h) {
        return DrawCommand::Svg{.text = square_svg,
                                .key = 77,
                                .position = {5, 6},
                                .width = w,
                                .height = h,
                                .color = translucent_green};
    };
    // A width of 0.4 rounds to 0 and a height of -3 is below 0, so neither icon gets a quad.
    EXPECT_TRUE(f.build({icon(0.4f, 12), icon(12, -3)}).quads.empty());
    const BuiltFrame& frame = f.build({icon(11.5f, 12.4f)});
    ASSERT_EQ(frame.quads.size(), 1u);
    // 12 x 12 pixels: the square mask fills the box.
    EXPECT_EQ(frame.quads[0].pos, (Float2{5, 6}));
    EXPECT_EQ(frame.quads[0].size, (Float2{12, 12}));
    EXPECT_FLOAT_EQ(frame.quads[0].color.w, 0.5f);
    // All the icons here share key 77, and the cache counts a single parse over both builds.
    EXPECT_EQ(f.icons.parses(), 1u);
}

TEST(BatchBuilder, ATiledImageDrawsOneTileBatchPerVisibleTile) {
    BatchFixture f;
    f.atlas.device.keep_bytes = false;
    const ImageId id = f.image();
    std::vector<RgbaImage> levels;
    levels.push_back(*RgbaImage::create(3000, 2000, std::vector<std::uint8_t>(3000 * 2000 * 4)));
    f.images.find(id)->tiles.emplace(std::move(levels), 1);

    DrawCommand::Image draw{.image = id, .rect = {0, 0, 3000, 2000}, .sampling = 1};
    // Drawn at its own size, the image shows 1500 of its 3000 pixels across. The tiles starting at
    // x 0 and 1024 are in view; the next would start at 2048.
    const BuiltFrame& frame = f.build({draw, rect(0, 0, 1, 1)}, 1500, 300);
    EXPECT_EQ(steps(frame), "T0 T1 Q0-1");
    const auto& second = std::get<Batch::Tile>(frame.batches[1].value);
    EXPECT_EQ(second.tile.image, id);
    EXPECT_EQ(second.tile.key, (TileKey{0, 1, 0}));
    const Tile* tile = f.images.find(id)->tiles->tile({0, 1, 0});
    ASSERT_NE(tile, nullptr);
    // Sampling 1 picks the tile's nearest bind group.
    EXPECT_EQ(second.tile.bind_group, tile->nearest);
    EXPECT_FLOAT_EQ(frame.images[1].pos.x, 1024);
    const Tile* first = f.images.find(id)->tiles->tile({0, 0, 0});
    ASSERT_NE(first, nullptr);
    // Only the two tiles in view take up memory; the rest of the image was not made resident.
    EXPECT_EQ(f.images.resident_tile_bytes(), first->byte_size + tile->byte_size);
}

TEST(BatchBuilder, AStaleImageStillGetsItsStepWhichDrawsNothing) {
    BatchFixture f;
    // Nothing was registered in this store, so the id names no image.
    EXPECT_EQ(steps(f.build({image_of(ImageId{9, 9})})), "I0");
}

TEST(BatchBuilder, CommandsPastTheArrayLimitAreSkippedAndLoggedOnce) {
    BatchFixture f;
    // Room for three instances, so the fourth rect passes the limit. The image after it is left
    // out too.
    f.builder = BatchBuilder(3 * sizeof(Instance));
    const ImageId id = f.image();
    const PaintList list = {rect(0, 0, 1, 1), rect(1, 0, 1, 1), rect(2, 0, 1, 1), rect(3, 0, 1, 1),
                            image_of(id)};
    ::testing::internal::CaptureStderr();
    const BuiltFrame& frame = f.build(list);
    EXPECT_EQ(steps(frame), "Q0-3");
    EXPECT_TRUE(f.builder.overflowed());
    // A second build over the limit must add no second line to the captured output.
    f.build(list);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "vorla: a frame's draw data passed 256 MiB; the rest was not drawn\n");
    // The flag tells about the latest build, so one that fits clears it.
    f.build({rect(0, 0, 1, 1)});
    EXPECT_FALSE(f.builder.overflowed());
}

}  // namespace
}  // namespace vorla
