/*
 * Builds the view kit's widgets in a fresh Ui and reads back the tree they leave: how many widgets
 * were added, in which order, and with which texts and styles. A builder answers one widget id,
 * and the tests reach the rest from it through parent and children. For the last layer diagram the
 * background colour is what identifies a sticker, so those tests turn colours back into faces or
 * compare them with the colour scheme. Palette colours are compared with the Ui's own theme, while
 * most lengths are literal numbers that must change along with the kit.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "app/kit/view_kit.hpp"
#include "app/settings/color_scheme.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace tarvolen {
namespace {

using vorla::Rgba;
using vorla::Style;
using vorla::StyleLength;
using vorla::Ui;
using vorla::WidgetId;

// GoogleTest makes a new fixture for each test, so no widgets carry over. The order of the members
// matters: root is made by ui, which must be constructed first.
struct KitFixture : ::testing::Test {
    Ui ui{vorla::Fonts()};
    WidgetId root = ui.set_root(Style{});

    const Style& style(WidgetId id) const { return ui.node(id).build.given_style; }
    const std::vector<WidgetId>& children(WidgetId id) const { return ui.children(id); }
    // Answers the net change in live widgets while build runs, so a builder that also removed
    // widgets would count for less. Callers capture the built id by reference, since the return
    // value is the count.
    std::uint32_t added_by(auto&& build) {
        const std::uint32_t before = ui.live_widgets();
        build();
        return ui.live_widgets() - before;
    }
};

TEST(TimeText, NoTimeDnfAndTimerText) {
    EXPECT_EQ(time_text(std::nullopt), "-");
    EXPECT_EQ(time_text(SolveTime::not_finished()), "DNF");
    // Times are in thousandths of a second and show two decimals: 62'034 is 62.034 s, hence one
    // minute and 02.03.
    EXPECT_EQ(time_text(SolveTime::time(12'340)), "12.34");
    EXPECT_EQ(time_text(SolveTime::time(62'034)), "1:02.03");
}

TEST_F(KitFixture, StatusChipTintsItsBackgroundAndPutsTheDotFirst) {
    const Rgba color{0.2f, 0.4f, 0.6f, 0.8f};
    WidgetId plain;
    // The two widgets are the chip and its label. The label's id is what comes back, so the chip
    // itself is found as its parent.
    EXPECT_EQ(added_by([&] { plain = status_chip(ui, root, "Connected", color); }), 2u);
    const WidgetId chip = *ui.parent(plain);
    EXPECT_EQ(children(chip), std::vector{plain});
    // The tint keeps the red, green and blue of the text colour and a fifth of its alpha: 0.8 *
    // 0.2 = 0.16.
    EXPECT_EQ(style(chip).background, (Rgba{0.2f, 0.4f, 0.6f, 0.16f}));
    EXPECT_EQ(style(plain).text_color, color);
    EXPECT_EQ(style(plain).font_weight, 700);
    EXPECT_EQ(ui.text(plain), "Connected");

    const Rgba dot{1, 0, 0, 1};
    WidgetId dotted;
    EXPECT_EQ(added_by([&] { dotted = status_chip(ui, root, "Linked", color, dot); }), 3u);
    const std::vector<WidgetId>& inside = children(*ui.parent(dotted));
    ASSERT_EQ(inside.size(), 2u);
    EXPECT_EQ(inside[1], dotted);
    EXPECT_EQ(style(inside[0]).background, dot);
    EXPECT_EQ(style(inside[0]).layout.size.width, StyleLength::px(12));
}

TEST_F(KitFixture, StatTileAnswersItsLastTextAndColoursTheValue) {
    const vorla::Palette& palette = ui.theme().palette;
    const WidgetId row = gap_row(ui, root);
    WidgetId value;
    EXPECT_EQ(added_by([&] { value = stat_tile(ui, row, "ao5", "12.34"); }), 3u);
    EXPECT_EQ(ui.text(value), "12.34");
    EXPECT_EQ(style(value).text_color, palette.text);
    EXPECT_EQ(style(value).font_size, 22);
    const WidgetId tile = *ui.parent(value);
    EXPECT_EQ(style(tile).layout.flex_grow, 1);
    EXPECT_EQ(style(tile).background, palette.surface_alt);
    EXPECT_EQ(style(children(tile)[0]).text_color, palette.text_muted);

    const Rgba green{0, 1, 0, 1};
    WidgetId detail;
    // With a detail text the answered id is the detail and no longer the value, which is now the
    // middle one of the tile's three children.
    EXPECT_EQ(added_by([&] { detail = stat_tile(ui, row, "single", "9.87", "best", green); }), 4u);
    EXPECT_EQ(ui.text(detail), "best");
    const std::vector<WidgetId>& parts = children(*ui.parent(detail));
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(style(parts[1]).text_color, green);
    EXPECT_EQ(style(detail).text_color, palette.text_muted);
}

// The picture's widgets by what they are: containers, empty corners and stickers.
struct Picture {
    std::vector<WidgetId> containers, corners, stickers;
};

// The order of the tests matters: a container may have a transparent background too, so having
// children is checked before alpha. The outer widget counts as a container even when empty, and a
// childless widget with alpha 0 is taken for a corner, so sticker colours must not be fully
// transparent.
Picture sort_picture(const Ui& ui, WidgetId outer) {
    Picture picture;
    for (WidgetId id : ui.subtree(outer)) {
        if (!ui.children(id).empty() || id == outer)
            picture.containers.push_back(id);
        else if (ui.node(id).build.given_style.background.a == 0)
            picture.corners.push_back(id);
        else
            picture.stickers.push_back(id);
    }
    return picture;
}

TEST_F(KitFixture, CaseDiagramPlacesEveryStickerWithTheDerivedLengths) {
    std::array<std::uint8_t, 21> faces;
    // Sticker i shows face i % 6, so neighbours always differ: stickers 9, 10 and 11 show 3, 4 and
    // 5, and sticker 12 starts again at 0.
    for (std::size_t i = 0; i < faces.size(); ++i) faces[i] = static_cast<std::uint8_t>(i % 6);
    WidgetId outer;
    EXPECT_EQ(added_by([&] {
                  outer = last_layer_diagram(ui, root, faces, Orientation::identity(), false, 20);
              }),
              35u);
    const Picture picture = sort_picture(ui, outer);
    // The 10 containers are the outer widget, its 3 rows, the 3 panels of the middle row and the 3
    // rows of the centre panel. With 4 corners and 21 stickers that makes the 35 above.
    EXPECT_EQ(picture.containers.size(), 10u);
    EXPECT_EQ(picture.corners.size(), 4u);
    EXPECT_EQ(picture.stickers.size(), 21u);

    const auto colors = ColorScheme::standard().colors();
    // Finds the face by its colour, which needs six distinct colours in the scheme. The index
    // found equals the one passed in because the diagram was built with the identity orientation.
    const auto face_of = [&](WidgetId id) {
        const Rgba shown = style(id).background;
        for (std::size_t f = 0; f < 6; ++f)
            if (colors[f] == shown) return static_cast<int>(f);
        // No face has this number, so an unknown colour fails the comparison of the lists.
        return -1;
    };
    const std::vector<WidgetId>& rows = children(outer);
    ASSERT_EQ(rows.size(), 3u);
    const std::vector<WidgetId>& middle = children(rows[1]);
    ASSERT_EQ(middle.size(), 3u);
    // Each region's stickers in order, by the sticker numbers they show.
    const auto faces_in = [&](WidgetId panel, std::size_t skip) {
        std::vector<int> shown;
        const std::vector<WidgetId>& in = children(panel);
        // Leaves out skip children at both ends, which are the corners in the top and bottom rows:
        // of 5 children, indices 1 to 3 remain. The subtraction is unsigned, so a panel needs at
        // least skip children.
        for (std::size_t i = skip; i < in.size() - skip; ++i) shown.push_back(face_of(in[i]));
        return shown;
    };
    EXPECT_EQ(faces_in(rows[0], 1), (std::vector{3, 4, 5}));        // 9 to 11
    EXPECT_EQ(faces_in(middle[0], 0), (std::vector{0, 1, 2}));      // 12 to 14
    EXPECT_EQ(faces_in(children(middle[1])[1], 0), (std::vector{3, 4, 5}));  // 3 to 5
    EXPECT_EQ(faces_in(middle[2], 0), (std::vector{3, 4, 5}));      // 15 to 17
    EXPECT_EQ(faces_in(rows[2], 1), (std::vector{0, 1, 2}));        // 18 to 20

    const WidgetId top_sticker = children(rows[0])[1];
    // The lengths follow from the cell of 20: height 0.32 * 20 = 6.4, radius 0.12 * 20 = 2.4 and
    // gap 0.08 * 20 = 1.6. The corner's minimum width equals the height of the strip beside it.
    EXPECT_EQ(style(top_sticker).layout.size.width, StyleLength::px(20));
    EXPECT_FLOAT_EQ(style(top_sticker).layout.size.height.value, 6.4f);
    EXPECT_FLOAT_EQ((*style(top_sticker).corner_radii)[0], 2.4f);
    EXPECT_FLOAT_EQ(style(children(rows[0])[0]).layout.min_size.width.value, 6.4f);
    EXPECT_FLOAT_EQ(style(outer).layout.gap.width.value, 1.6f);
}

TEST_F(KitFixture, CaseDiagramGapNeverFallsBelowOneAndAHalf) {
    const std::array<std::uint8_t, 21> faces{};
    // The gap is 0.08 of the cell but at least 1.5: 18 would give 1.44 and is raised, 18.75 gives
    // exactly 1.5, and 20 gives 1.6. The first element spells out std::pair so that the type of
    // the braces after it can be deduced.
    for (const auto& [cell, gap] : {std::pair{10.0f, 1.5f}, {18.0f, 1.5f}, {18.75f, 1.5f},
                                   {20.0f, 1.6f}, {40.0f, 3.2f}}) {
        const WidgetId outer = last_layer_diagram(ui, root, faces, Orientation::identity(), false, cell);
        EXPECT_FLOAT_EQ(style(outer).layout.gap.width.value, gap) << cell;
        EXPECT_FLOAT_EQ(style(children(outer)[1]).layout.gap.height.value, gap) << cell;
    }
}

TEST_F(KitFixture, GreyFlagKeepsOnlyTheTopFaceInColourThroughTheOrientation) {
    const Rgba grey{0.30f, 0.32f, 0.36f, 1.0f};
    const auto colors = ColorScheme::standard().colors();
    const Orientation u_down = Orientation::face_down(Face::U);
    const Rgba top_shown = colors[u_down.rotate_face(Face::U).index];
    // If the turned top face had the colour of face 0, the first case below would pass even with
    // the orientation ignored.
    ASSERT_NE(top_shown, colors[0]);

    struct Case {
        std::uint8_t face;
        bool grey;
        Rgba expected;
    };
    // Face 0 is U and keeps its turned colour despite the flag; face 2 is F, grey with the flag
    // and in its turned colour without it.
    for (const Case& c : {Case{0, true, top_shown}, {2, true, grey},
                          {2, false, colors[u_down.rotate_face(Face::F).index]}}) {
        std::array<std::uint8_t, 21> faces;
        faces.fill(c.face);
        const WidgetId outer = last_layer_diagram(ui, root, faces, u_down, c.grey, 20);
        const Picture picture = sort_picture(ui, outer);
        // Stops here on a wrong count, since the loop below would pass on an empty list without
        // checking anything.
        ASSERT_EQ(picture.stickers.size(), 21u);
        // The face is cast to int for the message because a std::uint8_t would print as a
        // character.
        for (WidgetId sticker : picture.stickers)
            EXPECT_EQ(style(sticker).background, c.expected) << int(c.face) << c.grey;
    }
}

TEST_F(KitFixture, CardCaptionSwatchAndRowTakeTheThemesLook) {
    const vorla::Theme& theme = ui.theme();
    // card_style answers a Style and not a widget id, so its fields are read directly.
    const Style card = card_style(ui);
    EXPECT_EQ(card.background, theme.palette.surface);
    EXPECT_EQ(card.layout.padding.left, StyleLength::px(16));
    EXPECT_EQ(card.layout.gap.height, StyleLength::px(10));
    EXPECT_EQ((*card.corner_radii)[2], theme.metrics.radius_large);

    const WidgetId caption = bold_label(ui, root, "Sessions");
    EXPECT_EQ(style(caption).text_color, theme.palette.text_muted);
    EXPECT_EQ(style(caption).text_style, 1);
    EXPECT_EQ(style(caption).font_weight, 700);

    const WidgetId swatch = tinted_box(ui, root, Rgba{1, 0, 0, 1});
    EXPECT_EQ(style(swatch).layout.min_size.height, StyleLength::px(10));
    // A radius of 5 is half the minimum height of 10, which rounds the ends fully at that height.
    EXPECT_EQ((*style(swatch).corner_radii)[0], 5);
    EXPECT_EQ(style(gap_row(ui, root)).layout.gap.width, StyleLength::px(8));
}

}  // namespace
}  // namespace tarvolen
