// A window draws a frame again only where it differs from the last: what it shows must be
// what drawing the whole frame would show, and the redrawn pixels only those that changed.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "vorla-render/frame_damage.hpp"
#include "vorla-render/surface_target.hpp"
#include "vorla-render/tests/frame_fixture.hpp"
#include "vorla-render/tests/image_expect.hpp"
#include "vorla-render/tests/plain_paint.hpp"

namespace vorla {
namespace {

using testing::FrameFixture;
using testing::red;
using testing::green;
using testing::blue;
using testing::grey;
using testing::rect;

DrawCommand triangle(float x, float y) {
    return DrawCommand::Mesh{{{green, x, y}, {green, x + 10, y}, {green, x, y + 10}}, {0, 1, 2}};
}

std::vector<std::uint8_t> solid(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < 16; ++i)
        pixels.insert(pixels.end(), {r, g, b, 255});
    return pixels;
}

// What a window that never drew before shows for `list`.
ReadbackImage drawn_whole(FrameFixture& f, const PaintList& list, Rgba clear) {
    SurfaceTarget fresh = f.window(64, 48);
    fresh.set_sample_count(f.gpu, f.renderer, 4);
    const ReadbackImage image = f.draw(fresh, list, clear);
    fresh.close(f.renderer);
    return image;
}

std::string damage_text(const FrameDamage& damage) {
    if (damage.whole) return "whole";
    if (damage.none()) return "none";
    std::string text;
    for (const Scissor& r : damage.rects) {
        if (!text.empty()) text += " + ";
        text += std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) +
                "x" + std::to_string(r.height);
    }
    return text;
}

TEST(FrameDamage, AFrameIsDrawnAgainOnlyWhereItDiffersAndShowsWhatAWholeDrawShows) {
    FrameFixture f;
    const ImageId image = *f.renderer.register_image(solid(0, 0, 255), 4, 4);
    const DrawCommand picture = DrawCommand::Image{.image = image, .rect = {40, 30, 8, 8}};
    const PaintList before{rect(0, 0, 64, 48, grey), rect(4, 4, 8, 8, red), rect(20, 4, 8, 8, blue),
                           triangle(40, 4), picture};
    struct Case {
        std::string name;
        PaintList after;
        std::string damage;
        Rgba clear{0, 0, 0, 1};
        bool new_pixels = false;
    };
    const Case cases[] = {
        {"nothing changed", before, "none"},
        {"a colour changed",
         {rect(0, 0, 64, 48, grey), rect(4, 4, 8, 8, green), rect(20, 4, 8, 8, blue),
          triangle(40, 4), picture},
         "4,4 8x8"},
        // The later items move along the arrays, as a clock's glyphs do when it gains one.
        {"a quad put in",
         {rect(0, 0, 64, 48, grey), rect(4, 4, 8, 8, red), rect(12.5f, 20, 3, 3, red),
          rect(20, 4, 8, 8, blue), triangle(40, 4), picture},
         "12,20 4x3"},
        {"a quad taken out",
         {rect(0, 0, 64, 48, grey), rect(20, 4, 8, 8, blue), triangle(40, 4), picture},
         "4,4 8x8"},
        {"a quad moved",
         {rect(0, 0, 64, 48, grey), rect(4, 4, 8, 8, red), rect(22, 6, 8, 8, blue), triangle(40, 4),
          picture},
         "20,4 8x8 + 22,6 8x8"},
        {"a quad clipped",
         {rect(0, 0, 64, 48, grey), rect(4, 4, 8, 8, red), DrawCommand::PushClip{{20, 4, 4, 8}},
          rect(20, 4, 8, 8, blue), DrawCommand::PopClip{}, triangle(40, 4), picture},
         "20,4 8x8"},
        {"a mesh moved",
         {rect(0, 0, 64, 48, grey), rect(4, 4, 8, 8, red), rect(20, 4, 8, 8, blue), triangle(42, 6),
          picture},
         "40,4 10x10 + 42,6 10x10"},
        // What lies between two changes and is drawn alike is no damage.
        {"the first and the last changed",
         {rect(0, 0, 64, 48, grey), rect(4, 4, 8, 8, green), rect(20, 4, 8, 8, blue),
          triangle(40, 4), DrawCommand::Image{.image = image, .rect = {44, 30, 8, 8}}},
         "4,4 8x8 + 40,30 8x8 + 44,30 8x8"},
        // Five changes far apart make four rectangles: the two nearest become one.
        {"five quads changed",
         {rect(0, 0, 64, 48, grey), rect(4, 4, 8, 8, green), rect(20, 4, 8, 8, red),
          triangle(40, 4), picture, rect(2, 40, 2, 2, red), rect(60, 40, 2, 2, red),
          rect(30, 44, 2, 2, red)},
         "4,4 24x8 + 2,40 2x2 + 60,40 2x2 + 30,44 2x2"},
        {"the clear colour changed", before, "whole", {0, 0, 0.5f, 1}},
        {"an image's pixels changed", before, "whole", {0, 0, 0, 1}, true},
        {"a size that is no number",
         {rect(0, 0, 64, 48, grey), rect(4, 4, NAN, 8, red), rect(20, 4, 8, 8, blue),
          triangle(40, 4), picture},
         "whole"},
    };
    for (const Case& c : cases) {
        SurfaceTarget window = f.window(64, 48);
        window.set_sample_count(f.gpu, f.renderer, 4);
        f.draw(window, before);
        EXPECT_EQ(damage_text(window.last_damage()), "whole") << c.name;
        if (c.new_pixels) {
            ASSERT_TRUE(f.renderer.update_image(image, solid(255, 255, 0), 4, 4).value());
        }
        const ReadbackImage shown = f.draw(window, c.after, c.clear);
        EXPECT_EQ(damage_text(window.last_damage()), c.damage) << c.name;
        const ReadbackImage whole = drawn_whole(f, c.after, c.clear);
        EXPECT_EQ(shown.rgba, whole.rgba) << c.name << ": " << testing::save_failed_image(shown);
        window.close(f.renderer);
        if (c.new_pixels) {
            ASSERT_TRUE(f.renderer.update_image(image, solid(0, 0, 255), 4, 4).value());
        }
    }
}

// Changes far apart keep rectangles of their own, so that a frame that changes in many
// places at once (a few labels, a picture, a list) is drawn there alone rather than in the
// union of them all; changes whose union adds
// little, and those past the most rectangles kept, become one. The frame is 1024 x 768, so a
// union adding more than 24,576 pixels keeps its two rectangles apart.
TEST(FrameDamage, ChangesFarApartKeepRectanglesOfTheirOwnUpToALimit) {
    FrameFixture f;
    const PaintList before{rect(0, 0, 1024, 768, grey)};
    const auto with = [&](const std::vector<Rect>& changes) {
        PaintList list = before;
        for (const Rect& r : changes)
            list.push_back(rect(r.x, r.y, r.width, r.height, red));
        return list;
    };
    std::vector<Rect> bars;
    std::string bars_damage = "10,10 1000x36";
    for (int i = 0; i < 13; ++i) {
        bars.push_back({10, 10 + 34.0f * i, 1000, 2});
        if (i >= 2) bars_damage += " + 10," + std::to_string(10 + 34 * i) + " 1000x2";
    }
    struct Case {
        std::string name;
        std::vector<Rect> changes;
        std::string damage;
    };
    const Case cases[] = {
        {"five far apart",
         {{10, 10, 40, 40}, {974, 10, 40, 40}, {10, 718, 40, 40}, {974, 718, 40, 40},
          {492, 364, 40, 40}},
         "10,10 40x40 + 974,10 40x40 + 10,718 40x40 + 974,718 40x40 + 492,364 40x40"},
        {"two of five near each other",
         {{10, 10, 40, 40}, {60, 10, 40, 40}, {10, 718, 40, 40}, {974, 718, 40, 40},
          {492, 364, 40, 40}},
         "10,10 90x40 + 10,718 40x40 + 974,718 40x40 + 492,364 40x40"},
        {"two of six overlapping",
         {{10, 10, 40, 40}, {974, 10, 40, 40}, {492, 364, 40, 40}, {494, 366, 40, 40},
          {10, 718, 40, 40}, {974, 718, 40, 40}},
         "10,10 40x40 + 974,10 40x40 + 492,364 42x42 + 10,718 40x40 + 974,718 40x40"},
        // Each union of two adds 32,000 pixels or more, but thirteen are one too many.
        {"thirteen bars", bars, bars_damage},
    };
    for (const Case& c : cases) {
        SurfaceTarget window = f.window(1024, 768);
        f.draw(window, before);
        const PaintList after = with(c.changes);
        const ReadbackImage shown = f.draw(window, after);
        EXPECT_EQ(damage_text(window.last_damage()), c.damage) << c.name;
        EXPECT_LE(window.last_damage().rects.size(), most_damage_rects) << c.name;
        SurfaceTarget fresh = f.window(1024, 768);
        EXPECT_EQ(shown.rgba, f.draw(fresh, after).rgba) << c.name;
        fresh.close(f.renderer);
        window.close(f.renderer);
    }
}

// Every pass over the damage shades all of the frame's items, so rectangles that overlap or
// nearly fill their union are drawn in one; rectangles far apart keep their own passes.
TEST(FrameDamage, OverlappingDamageIsDrawnInOnePassAndDamageFarApartInItsOwn) {
    struct Case {
        std::string name;
        std::vector<Scissor> rects;
        std::vector<Scissor> passes;
    };
    const Case cases[] = {
        {"none", {}, {}},
        {"one", {{4, 4, 8, 8}}, {{4, 4, 8, 8}}},
        {"a moved quad's two places", {{20, 4, 8, 8}, {22, 6, 8, 8}}, {{20, 4, 10, 10}}},
        {"far apart", {{0, 0, 4, 4}, {60, 40, 4, 4}}, {{0, 0, 4, 4}, {60, 40, 4, 4}}},
        // A page switch: the body, two strips of the header and a card inside the body.
        {"a page switch",
         {{7, 83, 969, 657}, {113, 19, 700, 45}, {112, 21, 832, 40}, {358, 225, 618, 481}},
         {{7, 19, 969, 721}}},
        // Side by side they fill their union; a third far off stays apart.
        {"neighbours and one far off",
         {{0, 0, 10, 10}, {10, 0, 10, 10}, {100, 100, 2, 2}},
         {{0, 0, 20, 10}, {100, 100, 2, 2}}},
    };
    for (const Case& c : cases) EXPECT_EQ(draw_passes(c.rects), c.passes) << c.name;
}

// A pass replays only the batches that can touch its pixels: each batch's reach is what its
// items cover inside its scissor, or its whole scissor when an edge is no number.
TEST(FrameDamage, EachBatchReachesWhatItsItemsCoverInsideItsScissor) {
    FrameFixture f;
    const ImageId image = *f.renderer.register_image(solid(0, 0, 255), 4, 4);
    const PaintList list{
        rect(2, 3, 10, 4),
        rect(20.5f, 30.25f, 3, 3),
        DrawCommand::Image{.image = image, .rect = {40, 30, 8, 8}},
        triangle(40, 4),
        DrawCommand::PushClip{{16, 8, 32, 24}},
        rect(4, 4, 8, 8),
        DrawCommand::PopClip{},
        DrawCommand::PushClip{{16, 8, 32, 24}},
        rect(10, 10, 10, 4),
        DrawCommand::PopClip{},
        DrawCommand::PushClip{{0, 0, 8, 8}},
        rect(2, 2, NAN, 2),
        DrawCommand::PopClip{},
    };
    f.prepare(f.renderer.main_target(), list, 64, 48);
    const std::vector<Scissor> expected = {
        {2, 3, 22, 31},   // two quads: 2,3 .. 12,7 and 20,30 .. 24,34
        {40, 30, 8, 8},   // the image
        {40, 4, 10, 10},  // the mesh
        {},               // clipped away
        {16, 10, 4, 4},   // cut by its clip
        {0, 0, 8, 8},     // no number: its clip
    };
    EXPECT_EQ(f.renderer.target(f.renderer.main_target()).reaches, expected);
}

// A frame that changes nothing is not shown again, until the window system has lost what the
// window showed.
TEST(FrameDamage, AnUnchangedFrameIsShownAgainOnlyAfterAnExpose) {
    FrameFixture f;
    testing::FakeSurface* fake = nullptr;
    SurfaceTarget window = f.window(64, 48, &fake);
    const PaintList list{rect(0, 0, 64, 48, grey), rect(4, 4, 8, 8, red)};
    f.draw(window, list);
    ASSERT_EQ(fake->presents, 1);
    EXPECT_EQ(f.render(window, list), FrameOutcome::Drawn);
    EXPECT_EQ(fake->presents, 1);
    window.expose();
    fake->presented = {};
    EXPECT_EQ(f.render(window, list), FrameOutcome::Drawn);
    EXPECT_EQ(fake->presents, 2);
    EXPECT_EQ(fake->presented.rgba, drawn_whole(f, list, {0, 0, 0, 1}).rgba);
}

// A window that can show parts of a frame alone is sent only the pixels that changed; one
// whose contents the window system lost, or that was resized, is sent the whole frame.
TEST(FrameDamage, AWindowThatShowsPartsIsSentOnlyWhatChanged) {
    FrameFixture f;
    testing::FakeSurface* fake = nullptr;
    SurfaceTarget window = f.window(64, 48, &fake);
    fake->shows_parts = true;
    const PaintList before{rect(0, 0, 64, 48, grey), rect(4, 4, 8, 8, red),
                           rect(20, 30, 8, 8, blue)};
    const PaintList after{rect(0, 0, 64, 48, grey), rect(4, 4, 8, 8, red),
                          rect(20, 30, 8, 8, green)};
    f.draw(window, before);
    EXPECT_EQ(fake->whole_presents, 1) << "a new window is shown whole";
    EXPECT_EQ(f.draw(window, after).rgba, drawn_whole(f, after, {0, 0, 0, 1}).rgba);
    ASSERT_EQ(fake->presented_parts.size(), 1u);
    EXPECT_EQ(fake->presented_parts[0], (std::vector<Scissor>{{20, 30, 8, 8}}));
    EXPECT_EQ(fake->whole_presents, 1);

    window.expose();
    f.draw(window, after);
    EXPECT_EQ(fake->whole_presents, 2);
    window.resize(f.gpu, 64, 48);
    f.draw(window, before);
    EXPECT_EQ(fake->whole_presents, 3);
    EXPECT_EQ(fake->presented_parts.size(), 1u);
}

// A window that shows nothing (minimised) draws nothing, however its frames change; when it
// shows again, its first frame brings in every change made meanwhile.
TEST(FrameDamage, AHiddenWindowDrawsNothingAndShowsWhatChangedMeanwhileWhenItShowsAgain) {
    FrameFixture f;
    testing::FakeSurface* fake = nullptr;
    SurfaceTarget window = f.window(64, 48, &fake);
    fake->shows_parts = true;
    const auto clock = [](float x) {
        return PaintList{rect(0, 0, 64, 48, grey), rect(x, 4, 8, 8, red)};
    };
    f.draw(window, clock(4));
    ASSERT_EQ(window.frames_rasterised(), 1u);
    fake->statuses = {SurfaceStatus::Occluded, SurfaceStatus::Occluded, SurfaceStatus::Occluded};
    for (const float x : {8.0f, 12.0f, 16.0f})
        EXPECT_EQ(f.render(window, clock(x)), FrameOutcome::Occluded);
    EXPECT_EQ(window.frames_rasterised(), 1u);
    EXPECT_EQ(fake->presents, 1);

    EXPECT_EQ(f.draw(window, clock(40)).rgba, drawn_whole(f, clock(40), {0, 0, 0, 1}).rgba);
    EXPECT_EQ(damage_text(window.last_damage()), "4,4 8x8 + 40,4 8x8");
    EXPECT_EQ(window.frames_rasterised(), 2u);
}

// Frames of rects that come, go, move and change colour under clips that come and go: every
// frame drawn over the last shows what a whole draw shows, whether the window is sent whole
// frames or only their changed parts.
TEST(FrameDamage, FramesDrawnOverTheLastMatchWholeDrawsThroughRandomChanges) {
    FrameFixture f;
    std::mt19937 rng(7);
    const auto number = [&](int below) {
        return static_cast<int>(rng() % static_cast<unsigned>(below));
    };
    const Rgba colours[] = {red, green, blue, grey};
    struct Shape {
        float x, y, w, h;
        Rgba colour;
        bool clipped;
        bool mesh;
    };
    for (const bool parts : {false, true}) {
        rng.seed(7);
        std::vector<Shape> shapes;
        testing::FakeSurface* fake = nullptr;
        SurfaceTarget window = f.window(64, 48, &fake);
        fake->shows_parts = parts;
        window.set_sample_count(f.gpu, f.renderer, 4);
        for (int frame = 0; frame < 150; ++frame) {
            // Up to four changes a frame, so that unchanged shapes lie between changed ones.
            for (int change = number(4); change >= 0; --change) {
                switch (number(4)) {
                    case 0:
                        shapes.insert(shapes.begin() + number(static_cast<int>(shapes.size()) + 1),
                                      {float(number(56)) + 0.5f * number(2), float(number(40)),
                                       float(2 + number(16)), float(2 + number(12)),
                                       colours[number(4)], number(3) == 0, number(5) == 0});
                        break;
                    case 1:
                        if (!shapes.empty())
                            shapes.erase(shapes.begin() + number(static_cast<int>(shapes.size())));
                        break;
                    case 2:
                        if (!shapes.empty())
                            shapes[number(static_cast<int>(shapes.size()))].x +=
                                float(number(5)) - 2.0f;
                        break;
                    default:
                        if (!shapes.empty())
                            shapes[number(static_cast<int>(shapes.size()))].colour =
                                colours[number(4)];
                }
            }
            PaintList list{rect(0, 0, 64, 48, {0.2f, 0.2f, 0.2f, 1})};
            for (const Shape& s : shapes) {
                if (s.clipped) list.push_back(DrawCommand::PushClip{{16, 8, 32, 24}});
                list.push_back(s.mesh ? triangle(s.x, s.y) : rect(s.x, s.y, s.w, s.h, s.colour));
                if (s.clipped) list.push_back(DrawCommand::PopClip{});
            }
            const ReadbackImage shown = f.draw(window, list);
            const ReadbackImage whole = drawn_whole(f, list, {0, 0, 0, 1});
            ASSERT_EQ(shown.rgba, whole.rgba) << (parts ? "parts, " : "whole, ") << "frame "
                                              << frame << ": " << testing::save_failed_image(shown);
        }
        if (parts) {
            EXPECT_GT(fake->presented_parts.size(), 100u);
        }
        window.close(f.renderer);
    }
}

}  // namespace
}  // namespace vorla
