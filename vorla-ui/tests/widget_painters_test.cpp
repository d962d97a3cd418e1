// The widget painters and their colour rules: the background painter's cases, buttons by
// variant, the foreground colour, icons in either direction, image fitting, the focus ring's
// radii, the busy indicator and the default theme's outlines.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <variant>

#include "vorla-ui/tests/paint_fixture.hpp"
#include "vorla-ui/tests/test_values.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/builtin_icons.hpp"
#include "vorla-ui/ui/image_fit.hpp"
#include "vorla-ui/ui/scroll_state.hpp"
#include "vorla-ui/ui/text_state.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {
namespace {

using testing::commands_of;
using testing::PaintPage;

using testing::green;
// Paints one widget at a time on a small page and compares the draw commands with what its style,
// content and theme ask for. A typical test builds a style, adds the widget under the page's root,
// lays the page out and then paints that widget; commands_of keeps the commands of one type.
// Layout comes before painting because the expected rectangles come from it. Scroll, image and
// theme state that a user or an application would normally produce is written straight into the
// Ui. Image fitting and focus ring radii are called directly, without a page.
const Rgba grey{0.5f, 0.5f, 0.5f, 1};

// A fill alone gives a plain rectangle. A radius or a border that shows turns it into a Box, and
// without a fill or a visible border nothing is drawn, even if the style has a radius.
TEST(BackgroundPainter, ChoosesPlainRectBoxOrNothing) {
    struct Case {
        const char* name;
        Rgba fill;
        float border_width;
        Rgba border;
        std::optional<CornerRadii> radii;
        // Eleven is only this table's marker for an empty list. The loop leaves the case before
        // the value could be compared with a real tag.
        std::size_t expected_tag;  // 11: nothing
        // Differs from border_width where the style's border can't be seen: a width of 2 in a
        // transparent colour is drawn as 0. It is read only when the command is a Box.
        float drawn_border = 0;
    };
    // One rounded corner out of four is enough for a Box, as the radii 0, 4, 0, 0 show. A NaN
    // width counts as no border, so that case falls back to the plain rectangle.
    const Case cases[] = {
        {"plain fill", green, 0, grey, std::nullopt, 0},
        {"radius 4", green, 0, grey, CornerRadii{4, 4, 4, 4}, 1, 0},
        {"transparent, no border", Rgba{}, 0, grey, std::nullopt, 11},
        {"transparent with radius", Rgba{}, 0, grey, CornerRadii{4, 4, 4, 4}, 11},
        {"invisible border, no radius", green, 2, Rgba{}, std::nullopt, 0},
        {"visible border, no radius", green, 2, grey, std::nullopt, 1, 2},
        {"radius, invisible border", green, 2, Rgba{}, CornerRadii{0, 4, 0, 0}, 1, 0},
        {"outline only", Rgba{}, 2, grey, CornerRadii{4, 4, 4, 4}, 1, 2},
        {"NaN border", green, NAN, grey, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        PaintPage page;
        Style style = PaintPage::filled(100, 20, c.fill);
        style.border_width = c.border_width;
        style.border_color = c.border;
        style.corner_radii = c.radii;
        const WidgetId label = page.ui.label(page.root, "", style);
        page.lay_out();
        const PaintList list = page.paint(label);
        if (c.expected_tag == 11) {
            EXPECT_TRUE(list.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(list.size(), 1u) << c.name;
        EXPECT_EQ(list[0].tag(), c.expected_tag) << c.name;
        if (const auto* box = std::get_if<DrawCommand::Box>(&list[0].value)) {
            EXPECT_EQ(box->border_width, c.drawn_border) << c.name;
            EXPECT_EQ(box->rect, (Rect{0, 0, 100, 20})) << c.name;
        }
    }
}

// A fill set on the node replaces the variant's background but leaves the label colour to the
// variant: variant 1 with a green fill paints a green box and still answers text_on_accent.
TEST(ButtonPainter, TheVariantChoosesBackgroundAndLabel) {
    struct Case {
        std::uint8_t variant;
        Rgba fill;
        // Member pointers are looked up in the page's own palette, so the table keeps holding when
        // the theme's colours change.
        Rgba Palette::*background;  // null: the node's fill
        Rgba Palette::*label;
    };
    const Case cases[] = {
        {1, Rgba{}, &Palette::accent, &Palette::text_on_accent},
        {2, Rgba{}, &Palette::danger, &Palette::text_on_danger},
        {1, green, nullptr, &Palette::text_on_accent},
        {0, Rgba{}, &Palette::control, &Palette::text},
        {0, green, nullptr, &Palette::text},
    };
    for (const Case& c : cases) {
        PaintPage page;
        Style style = PaintPage::filled(80, 24, c.fill);
        style.variant = c.variant;
        const WidgetId button = page.ui.add(page.root, ButtonContent{"Go"}, style);
        page.lay_out();
        const Palette& palette = page.ui.theme().palette;
        const auto boxes = commands_of<DrawCommand::Box>(page.paint(button));
        // The cast matters for the message: a std::uint8_t would be streamed as a character.
        ASSERT_EQ(boxes.size(), 1u) << int(c.variant);
        EXPECT_EQ(boxes[0].fill, c.background ? palette.*c.background : c.fill) << int(c.variant);
        EXPECT_EQ(page.ui.content_color(button), palette.*c.label) << int(c.variant);
    }
}

// The label's own text_color comes first, then the colour given by the button around it, then the
// palette's text colour. No layout is needed, since content_color is asked before any pass has
// run.
TEST(ContentColor, ALabelInsideAButtonTakesTheButtonsLabelColour) {
    PaintPage page;
    Style accent = testing::sized(80, 24);
    accent.variant = 1;
    const WidgetId button = page.ui.add(page.root, ButtonContent{""}, accent);
    const WidgetId inside = page.ui.label(button, "x", Style{});
    const WidgetId outside = page.ui.label(page.root, "x", Style{});
    Style red_text;
    red_text.text_color = Rgba{1, 0, 0, 1};
    const WidgetId own = page.ui.label(button, "x", red_text);
    const Palette& palette = page.ui.theme().palette;
    EXPECT_EQ(page.ui.content_color(inside), palette.text_on_accent);
    EXPECT_EQ(page.ui.content_color(outside), palette.text);
    EXPECT_EQ(page.ui.content_color(own), (Rgba{1, 0, 0, 1}));
}

TEST(ThemeOf, AThemeThatIsGoneFallsBackToTheCurrentOne) {
    PaintPage page;
    Style style = testing::sized(80, 24);
    style.variant = 1;
    const WidgetId button = page.ui.add(page.root, ButtonContent{""}, style);
    page.lay_out();
    // The test registers no theme, so this id names none. It is set after lay_out so that only the
    // painter meets it, and variant 1 makes the fallback visible because its fill comes from the
    // palette.
    page.ui.node(button).effective_theme = ThemeId{page.ui.id(), 3, 1};
    const auto boxes = commands_of<DrawCommand::Box>(page.paint(button));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].fill, page.ui.theme().palette.accent);
}

// A built-in chevron is asked for by its text, and the painter exchanges it for its mirror image
// when the Ui runs right to left.
TEST(IconPainter, RightToLeftSwapsTheBuiltinChevronsWithTheirKeys) {
    for (const bool rtl : {false, true}) {
        PaintPage page;
        page.ui.set_right_to_left(rtl);
        const WidgetId icon = page.ui.icon(
            page.root, IconSource::builtin(builtin_icons::chevron_right.text), testing::sized(24, 24));
        const WidgetId other =
            page.ui.icon(page.root, IconSource::owned("<svg/>"), testing::sized(24, 24));
        page.lay_out();
        const auto svgs = commands_of<DrawCommand::Svg>(page.paint(icon));
        ASSERT_EQ(svgs.size(), 1u);
        const BuiltinSvg& expected =
            rtl ? builtin_icons::chevron_left : builtin_icons::chevron_right;
        EXPECT_EQ(svgs[0].svg(), expected.text);
        // Text and key must change together. A left chevron under the right one's key would pass
        // for the right one wherever pictures are told apart by key.
        EXPECT_EQ(svgs[0].key, expected.key);
        EXPECT_EQ(svgs[0].text.index(), 0u);  // borrowed, not copied
        EXPECT_EQ(svgs[0].width, 24);

        // SVG text supplied by the caller is drawn as it is in both directions.
        const auto owned = commands_of<DrawCommand::Svg>(page.paint(other));
        ASSERT_EQ(owned.size(), 1u);
        EXPECT_EQ(owned[0].svg(), "<svg/>");
    }
}

// A placement pairs the target rectangle with the part of the picture shown, given as fractions of
// its size.
TEST(ImageFitting, PlacesThePictureInItsBox) {
    struct Case {
        std::uint8_t fit;
        std::optional<ImageSizePx> natural;
        std::optional<ImagePlacement> expected;
    };
    const Rect box{0, 0, 100, 50};
    const ImageSizePx square{50, 50};
    // Fit 2 covers the box: 50 x 50 grows to 100 x 100, and of its height the middle half shows,
    // from 0.25. Fit 1 keeps the whole picture and centres it, at x = (100 - 50) / 2 = 25. Fit 3
    // doesn't scale: 200 x 20 shows its middle 100 columns at y = (50 - 20) / 2 = 15. Fit 0, an
    // unknown fit, a missing size and a zero width all stretch over the box.
    const Case cases[] = {
        {2, square, ImagePlacement{{0, 0, 100, 50}, {0, 0.25f, 1, 0.5f}}},
        {1, square, ImagePlacement{{25, 0, 50, 50}, {0, 0, 1, 1}}},
        {3, ImageSizePx{200, 20}, ImagePlacement{{0, 15, 100, 20}, {0.25f, 0, 0.5f, 1}}},
        {0, square, ImagePlacement{box, {0, 0, 1, 1}}},
        {9, square, ImagePlacement{box, {0, 0, 1, 1}}},
        {1, std::nullopt, ImagePlacement{box, {0, 0, 1, 1}}},
        {1, ImageSizePx{0, 50}, ImagePlacement{box, {0, 0, 1, 1}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageFit::apply(box, c.natural, c.fit), c.expected) << int(c.fit);
    // A box without width has no placement at all, which differs from the stretched fallback for a
    // picture without width.
    EXPECT_EQ(ImageFit::apply(Rect{0, 0, 0, 50}, square, 3), std::nullopt);
}

TEST(ImagePainter, DrawsTheRegisteredSizeScaled) {
    PaintPage page;
    // The key holds the content's first number in the upper 32 bits and its second in the lower
    // ones. ImageId takes the same two in the opposite order.
    UiInternal::text_state(page.ui).image_sizes[(std::uint64_t{7} << 32) | 9] = ImageSize{25, 25};
    page.ui.set_scale_factor(2);
    Style style = testing::sized(50, 25);
    style.image_fit = 1;
    const WidgetId image = page.ui.add(page.root, ImageContent{7, 9}, style);
    page.lay_out();
    const auto images = commands_of<DrawCommand::Image>(page.paint(image));
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].image, (ImageId{9, 7}));
    // The 50 x 25 style becomes a 100 x 50 box at scale 2, and the square picture is centred in
    // it. Without the registered size it would be stretched to the full width of 100.
    EXPECT_EQ(images[0].rect, (Rect{25, 0, 50, 50}));
    EXPECT_EQ(images[0].tint, (Rgba{1, 1, 1, 1}));
}

TEST(FocusRing, RadiiFollowTheNodeOrTheSmallRadius) {
    const Theme theme = Theme::default_theme();
    // The second argument is added to each corner. A corner of 0 starts from the theme's small
    // radius times the scale: 3 + 4 = 7 here, 6 + 8 = 14 below. The node's own radii are not
    // scaled again, so 8 + 8 gives 16.
    EXPECT_EQ(focus_ring_radii(CornerRadii{0, 8, 0, 8}, 4, theme, 1), (CornerRadii{7, 12, 7, 12}));
    EXPECT_EQ(focus_ring_radii(CornerRadii{0, 8, 0, 8}, 8, theme, 2), (CornerRadii{14, 16, 14, 16}));
}

TEST(BusyIndicator, ARefreshKeepsPaintingAPullDoesNot) {
    for (const bool refreshing : {true, false}) {
        PaintPage page;
        Style style = testing::column(200, 300);
        style.scroll_y = true;
        style.refresh_enabled = true;
        const WidgetId list = page.ui.panel(page.root, style);
        page.lay_out();
        const Instant at{std::chrono::seconds(5)};
        page.ui.set_frame_instant(at);
        if (refreshing)
            UiInternal::scroll_state(page.ui).refreshing.push_back(Refreshing{list, at});
        else
            UiInternal::scroll_state(page.ui).overscroll = Overscroll{list, true, Point{0, 80}, {}, {}, {}};
        // Cleared just before painting, so that a true value afterwards can only come from the
        // painter. A running refresh has to ask for further frames; a pull doesn't.
        page.ui.frame_flags().keep_painting = false;

        const auto lines = commands_of<DrawCommand::Polyline>(page.paint(list));
        ASSERT_EQ(lines.size(), 2u) << refreshing;
        EXPECT_EQ(lines[0].points.size(), 25u);
        // One channel is enough to tell track from accent. The alpha can't be compared for
        // equality, because a pull paints the accent fainter.
        EXPECT_EQ(lines[0].color.r, page.ui.theme().palette.track.r);
        EXPECT_EQ(lines[1].color.r, page.ui.theme().palette.accent.r);
        EXPECT_EQ(page.ui.frame_flags().keep_painting, refreshing);
        if (!refreshing) {
            EXPECT_LT(lines[1].color.a, page.ui.theme().palette.accent.a);
        }
    }
}

// An overscroll entry for the list is not enough by itself: at a pull distance of zero nothing is
// drawn.
TEST(BusyIndicator, NoPullNoRefreshNoIndicator) {
    PaintPage page;
    Style style = testing::column(200, 300);
    style.refresh_enabled = true;
    const WidgetId list = page.ui.panel(page.root, style);
    page.lay_out();
    UiInternal::scroll_state(page.ui).overscroll = Overscroll{list, true, Point{0, 0}, {}, {}, {}};
    EXPECT_TRUE(commands_of<DrawCommand::Polyline>(page.paint(list)).empty());
}

TEST(Outlines, AnErrorTextOutlinesInDangerExceptOnTextInputs) {
    PaintPage page;
    page.ui.set_scale_factor(2);
    Style style = testing::sized(50, 20);
    style.error_text = "bad";
    const WidgetId panel = page.ui.panel(page.root, style);
    const WidgetId input = page.ui.add(page.root, TextInputContent{FieldText("x")}, style);
    Style clickable = testing::sized(50, 20);
    clickable.clickable = true;
    const WidgetId plain = page.ui.add(page.root, ButtonContent{""}, clickable);
    page.lay_out();

    const auto boxes = commands_of<DrawCommand::Box>(page.paint(panel));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].border_width, 3);
    EXPECT_EQ(boxes[0].border_color, page.ui.theme().palette.danger);
    EXPECT_EQ(boxes[0].fill, Rgba{});
    // The outline lies on the widget's own rectangle and is not widened around it. The optional
    // may be dereferenced because the page has been laid out.
    EXPECT_EQ(boxes[0].rect, *page.ui.rect(panel));

    // A text input's own box carries the danger border; the pass adds no outline over it.
    std::size_t danger = 0;
    for (const auto& box : commands_of<DrawCommand::Box>(page.paint(input)))
        danger += box.border_color == page.ui.theme().palette.danger;
    EXPECT_EQ(danger, 1u);
    // The default theme has no state outline: the button paints its background only.
    EXPECT_EQ(commands_of<DrawCommand::Box>(page.paint(plain)).size(), 1u);
}

}  // namespace
}  // namespace vorla
