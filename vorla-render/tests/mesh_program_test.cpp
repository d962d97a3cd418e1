/*
 * Draws part of an index list as a mesh and checks that exactly this part is filled, in the colour
 * that params.x selects.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "vorla-render/gpu_records.hpp"
#include "vorla-render/tests/draw_harness.hpp"
#include "vorla-render/tests/image_expect.hpp"

namespace vorla {
namespace {

using testing::DrawHarness;
using testing::outside_is;
using testing::region_is;

TEST(MeshProgram, DrawsItsIndexRangeWithColoursThroughTheSameConversion) {
    struct Case {
        float params_x;
        std::uint8_t expected;
    };
    // Grey 0.5 is written as it is for 0, giving 127.5, rounded to 128. For 1 it is decoded from
    // sRGB to about 0.214, giving 55.
    for (const Case c : {Case{0, 128}, Case{1, 55}}) {
        SCOPED_TRACE(::testing::Message() << "params.x " << c.params_x);
        DrawHarness harness;
        harness.screen.params.x = c.params_x;
        const Float4 grey{0.5f, 0.5f, 0.5f, 1};
        const Vertex vertices[] = {{{10, 10}, grey}, {{30, 10}, grey}, {{10, 30}, grey},
                                   {{30, 30}, grey}, {{0, 0}, grey},   {{5, 0}, grey}};
        // A triangle outside the range comes first.
        const std::uint32_t indices[] = {4, 5, 0, 0, 1, 2, 2, 1, 3};
        // Indices 3 up to but not including 9 form two triangles that fill the square from 10 to
        // 30.
        harness.draw_mesh(vertices, indices, 3, 9);
        const ReadbackImage image = harness.read();
        EXPECT_TRUE(region_is(image, {10, 10, 30, 30}, {c.expected, c.expected, c.expected, 255}));
        // With a tolerance of 0, a single pixel from the skipped triangle near the origin would
        // fail this.
        EXPECT_TRUE(outside_is(image, {10, 10, 30, 30}, {0, 0, 0, 0}, 0));
    }
}

}  // namespace
}  // namespace vorla
