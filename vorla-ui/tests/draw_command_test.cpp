// Editing recorded commands (the motion transform and the disabled fade), the built-in icon
// texts and their keys, and arc sampling.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <variant>

#include "vorla-ui/ui/arc_points.hpp"
#include "vorla-ui/ui/builtin_icons.hpp"
#include "vorla-ui/ui/draw_command.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace vorla {
namespace {

// Two different alphas, so a halved fill (0.4) can be told from a halved border (0.3).
const Rgba translucent_red{1, 0, 0, 0.8f};
const Rgba translucent_blue{0, 0, 1, 0.6f};

// The tests pick commands by position, from the filled rectangle at 0 to the PopClip at 10. A new
// command belongs at the end, and even there it moves the indices of the ones the borrowed text
// test appends.
PaintList one_of_each() {
    PaintList list;
    list.push_back(DrawCommand::FilledRect{{1, 2, 3, 4}, translucent_red});
    list.push_back(DrawCommand::Box{{true, true, true, true}, {1, 2, 3, 4}, translucent_red, {1, 2, 3, 4}, 2,
                                    translucent_blue});
    list.push_back(DrawCommand::Glyphs{{Glyph{5, 6, {}}, Glyph{7, 6, {}}}, translucent_red});
    list.push_back(DrawCommand::Image{ImageId{1, 1}, {1, 2, 3, 4}, translucent_red, {0, 0, 1, 1}, 0});
    // The text is a view of the built-in icon and not a copy, and the key comes ready with it.
    list.push_back(DrawCommand::Svg{builtin_icons::chevron_right.text,
                                    builtin_icons::chevron_right.key, {1, 2}, 3, 4, translucent_red});
    list.push_back(DrawCommand::Line{translucent_red, {1, 2}, {3, 4}, 1});
    list.push_back(DrawCommand::Polyline{{{1, 2}, {3, 4}}, translucent_red, 1});
    list.push_back(DrawCommand::Mesh{{MeshVertex{translucent_red, 1, 2}, MeshVertex{translucent_blue, 3, 4}}, {0, 1, 1}});
    list.push_back(DrawCommand::Shadow{{1, 2, 3, 4}, {1, 1, 1, 1}, translucent_red, 5});
    list.push_back(DrawCommand::PushClip{{1, 2, 3, 4}});
    list.push_back(DrawCommand::PopClip{});
    return list;
}

// Moving by (10, 20) takes a corner at (1, 2) to (11, 22). Sizes, radii, border widths and blur
// stay as they were.
TEST(DrawCommand, FactorOneOnlyMoves) {
    PaintList list = one_of_each();
    offset_and_fade(list, 0, 10, 20, 1.0f);

    const auto& rect = std::get<DrawCommand::FilledRect>(list[0].value);
    EXPECT_EQ(rect.rect, (Rect{11, 22, 3, 4}));
    EXPECT_EQ(rect.color, translucent_red);
    const auto& box = std::get<DrawCommand::Box>(list[1].value);
    EXPECT_EQ(box.rect, (Rect{11, 22, 3, 4}));
    EXPECT_EQ(box.border_width, 2);
    EXPECT_EQ(box.radii, (CornerRadii{1, 2, 3, 4}));
    const auto& glyphs = std::get<DrawCommand::Glyphs>(list[2].value);
    EXPECT_EQ(glyphs.glyphs[1].x, 17);
    EXPECT_EQ(glyphs.glyphs[1].y, 26);
    // The source rectangle selects a part of the image and is no place on screen, so it must not
    // move.
    EXPECT_EQ(std::get<DrawCommand::Image>(list[3].value).source, (Rect{0, 0, 1, 1}));
    EXPECT_EQ(std::get<DrawCommand::Svg>(list[4].value).position, (Point{11, 22}));
    const auto& line = std::get<DrawCommand::Line>(list[5].value);
    EXPECT_EQ(line.start, (Point{11, 22}));
    EXPECT_EQ(line.end, (Point{13, 24}));
    EXPECT_EQ(std::get<DrawCommand::Polyline>(list[6].value).points[1], (Point{13, 24}));
    const auto& mesh = std::get<DrawCommand::Mesh>(list[7].value);
    EXPECT_EQ(mesh.vertices[1].x, 13);
    EXPECT_EQ(mesh.vertices[1].color, translucent_blue);
    const auto& shadow = std::get<DrawCommand::Shadow>(list[8].value);
    EXPECT_EQ(shadow.rect, (Rect{11, 22, 3, 4}));
    EXPECT_EQ(shadow.blur, 5);
    // A clip has to travel with what it encloses, or the moved content would be cut off at the old
    // place.
    EXPECT_EQ(std::get<DrawCommand::PushClip>(list[9].value).rect, (Rect{11, 22, 3, 4}));
}

// Alphas of 0.8 and 0.6 become 0.4 and 0.3.
TEST(DrawCommand, HalfFadeHalvesEveryAlphaAndLeavesClips) {
    PaintList list = one_of_each();
    offset_and_fade(list, 0, 0, 0, 0.5f);

    const auto& box = std::get<DrawCommand::Box>(list[1].value);
    EXPECT_FLOAT_EQ(box.fill.a, 0.4f);
    EXPECT_FLOAT_EQ(box.border_color.a, 0.3f);
    // Only alpha is scaled; the colour channels keep their values.
    EXPECT_EQ(box.fill.r, 1.0f);
    const auto& mesh = std::get<DrawCommand::Mesh>(list[7].value);
    EXPECT_FLOAT_EQ(mesh.vertices[0].color.a, 0.4f);
    EXPECT_FLOAT_EQ(mesh.vertices[1].color.a, 0.3f);
    // This fade reaches an image's tint, which `dim` in the next test leaves alone.
    EXPECT_FLOAT_EQ(std::get<DrawCommand::Image>(list[3].value).tint.a, 0.4f);
    EXPECT_FLOAT_EQ(std::get<DrawCommand::Shadow>(list[8].value).color.a, 0.4f);
    EXPECT_EQ(std::get<DrawCommand::PushClip>(list[9].value).rect, (Rect{1, 2, 3, 4}));
}

// Two ways to fade are told apart: `dim` edits one command and spares images, while
// `offset_and_fade` edits a list from a given index onwards.
TEST(DrawCommand, TheDisabledFadeKeepsAnImagesTintAndEditsOnlyFromStart) {
    PaintList list = one_of_each();
    // Starts at 1, so the first rectangle keeps its 0.8 as proof that only the chosen commands
    // change.
    for (std::size_t i = 1; i < list.size(); ++i) list[i].dim(0.5f);
    EXPECT_FLOAT_EQ(std::get<DrawCommand::FilledRect>(list[0].value).color.a, 0.8f);
    EXPECT_FLOAT_EQ(std::get<DrawCommand::Glyphs>(list[2].value).color.a, 0.4f);
    EXPECT_EQ(std::get<DrawCommand::Image>(list[3].value).tint, translucent_red);
    EXPECT_EQ(std::get<DrawCommand::Image>(list[3].value).rect, (Rect{1, 2, 3, 4}));

    // Index 10 is the last of eleven commands, so the clip at 9 must stay where it is.
    offset_and_fade(list, 10, 5, 5, 0.5f);  // only the PopClip
    EXPECT_EQ(std::get<DrawCommand::PushClip>(list[9].value).rect, (Rect{1, 2, 3, 4}));
}

// An Svg holds its text either as a borrowed view, index 0 of the variant, or as an owned string,
// index 1. Copying a list must keep that choice.
TEST(DrawCommand, ABorrowedSvgTextStaysBorrowedThroughCopiesAndRelease) {
    const std::string_view text = builtin_icons::chevron_left.text;
    {
        PaintList list = one_of_each();
        list.push_back(DrawCommand::Svg{text, builtin_icons::chevron_left.key, {}, 1, 1, translucent_red});
        // The same characters as an owned string, for contrast; the two commands land at positions
        // 11 and 12.
        list.push_back(DrawCommand::Svg{std::string(text), 1, {}, 1, 1, translucent_red});
        const PaintList copy = list;
        const auto& borrowed = std::get<DrawCommand::Svg>(copy[11].value);
        ASSERT_EQ(borrowed.text.index(), 0u);
        // Equal data pointers show that the copy still refers to the icon's own characters.
        EXPECT_EQ(borrowed.svg().data(), text.data());
        EXPECT_EQ(std::get<DrawCommand::Svg>(copy[12].value).text.index(), 1u);
    }
    EXPECT_EQ(text.size(), 183u);  // still readable: nothing released it
    EXPECT_TRUE(text.ends_with("</svg>"));
}

// A key is the FNV-1a hash of its text, so whoever edits an icon must change its key and the size
// given here along with it.
TEST(BuiltinIcons, TextsHaveTheirSizesAndKeysAreTheirHashes) {
    struct Case {
        const BuiltinSvg& icon;
        std::size_t bytes;
    };
    const Case cases[] = {
        {builtin_icons::chevron_right, 181}, {builtin_icons::chevron_left, 183},
        {builtin_icons::arrow_down, 89},     {builtin_icons::arrow_up, 89},
        {builtin_icons::arrow_right, 89},    {builtin_icons::arrow_left, 89},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.icon.text.size(), c.bytes) << c.icon.text;
        EXPECT_EQ(c.icon.key, fnv1a_64(c.icon.text)) << c.icon.text;
    }
    EXPECT_NE(builtin_icons::chevron_right.text.find("d=\"M9 6l6 6-6 6\""), std::string_view::npos);
    EXPECT_NE(builtin_icons::chevron_left.text.find("d=\"M15 6l-6 6 6 6\""), std::string_view::npos);
}

// Angles start at the right and y grows downwards, so -pi/2 is the top. The second argument is the
// sweep, not the end angle: half of it reaches angle 0 at (15, 10) and all of it the bottom at
// (10, 15).
TEST(ArcPoints, HalfACircleFromTheTopThroughTheRightToTheBottom) {
    const float pi = std::numbers::pi_v<float>;
    const std::vector<Point> points = arc_points(-pi / 2, pi, Point{10, 10}, 5, 0, 24);
    ASSERT_EQ(points.size(), 25u);
    EXPECT_NEAR(points[0].x, 10, 1e-4);
    EXPECT_NEAR(points[0].y, 5, 1e-4);
    EXPECT_NEAR(points[12].x, 15, 1e-4);
    EXPECT_NEAR(points[12].y, 10, 1e-4);
    EXPECT_NEAR(points[24].x, 10, 1e-4);
    EXPECT_NEAR(points[24].y, 15, 1e-4);
    for (const Point& p : points) EXPECT_GE(p.x, 10 - 1e-4);

    // The last two arguments are the first and last point, both included: 0 to 24 gives 25 points,
    // 5 to 5 gives one, and a first beyond the last gives none.
    EXPECT_TRUE(arc_points(0, pi, Point{}, 1, 3, 2).empty());
    EXPECT_EQ(arc_points(0, pi, Point{}, 1, 5, 5).size(), 1u);
}

}  // namespace
}  // namespace vorla
