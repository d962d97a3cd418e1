/*
 * Drives the colour picker first as a plain value and then as a popup in a laid-out window. The
 * value tests follow a colour into hue, saturation, value and alpha, and check which of the three
 * images each change redraws. The popup tests send UiEvents through the picker's handle_event and
 * look at the response, the channels and the hex text. A press starts a drag on one part, later
 * drags count only for that part, and positions are turned into channel values through the
 * laid-out rectangles, so layout has to come before the pointer events.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "vorla-ui/color/color.hpp"
#include "vorla-ui/picker/color_picker.hpp"
#include "vorla-ui/picker/picker_bitmaps.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {
namespace {

using ::testing::FloatNear;

// The three ids differ so that a list of updates shows which image each one is for; they are given
// in the order field, hue, alpha.
const ColorPicker::Images images{ImageId{1, 1}, ImageId{2, 1}, ImageId{3, 1}};

ColorPicker picker_for(Rgba color, Point anchor = {}) {
    return ColorPicker(color, images, anchor);
}

// Hue is a fraction of a full turn, not degrees: green at 120 degrees is 1/3, and the pinkish red
// at 330 degrees is 11/12.
struct Channels {
    float hue, saturation, value, alpha;
};

void expect_channels(const ColorPicker& picker, Channels expected) {
    EXPECT_THAT(picker.hue, FloatNear(expected.hue, 1e-6f));
    EXPECT_THAT(picker.saturation, FloatNear(expected.saturation, 1e-6f));
    EXPECT_THAT(picker.value, FloatNear(expected.value, 1e-6f));
    EXPECT_THAT(picker.alpha, FloatNear(expected.alpha, 1e-6f));
}

TEST(ColorPickerColor, IsHeldAsHueSaturationValueAndAlpha) {
    struct Case {
        Rgba color;
        Channels hsv;
    };
    for (const Case& c : {
             Case{{1, 0, 0, 1}, {0, 1, 1, 1}},
             {{0, 1, 0, 1}, {1.0f / 3, 1, 1, 1}},
             {{0, 0, 1, 0.5f}, {2.0f / 3, 1, 1, 0.5f}},
             {{1, 0, 1, 1}, {5.0f / 6, 1, 1, 1}},
             {{1, 0, 0.5f, 1}, {11.0f / 12, 1, 1, 1}},
             {{0.5f, 0.5f, 0.5f, 1}, {0, 0, 0.5f, 1}},
             {{0, 0, 0, 0}, {0, 0, 0, 0}},
         }) {
        const ColorPicker picker = picker_for(c.color);
        expect_channels(picker, c.hsv);
        // The way back is compared as hex, where a rounding error far below one step of 1/255
        // normally disappears.
        EXPECT_EQ(Color::to_hex(picker.color()), Color::to_hex(c.color));
    }
}

TEST(ColorPickerColor, AGreyKeepsTheHueItHadUnlessNew) {
    ColorPicker picker = picker_for(Rgba{0, 1, 0, 1});
    // Grey has no hue of its own, so the green hue of 1/3 stays and only saturation and value
    // change. A picker made new from grey starts at hue 0 instead.
    picker.set_color(Rgba{0.5f, 0.5f, 0.5f, 1});
    expect_channels(picker, {1.0f / 3, 0, 0.5f, 1});
    picker.set_color(Rgba{1, 0, 0, 0.25f});
    expect_channels(picker, {0, 1, 1, 0.25f});
}

TEST(ColorPickerUpdates, RedrawOnlyWhatTheChangeTouches) {
    ColorPicker picker = picker_for(Rgba{1, 0, 0, 1});
    // Reduces updates to their image ids, so the checks below cover which images are redrawn and
    // in what order.
    auto images_of = [](std::span<const BitmapUpdate> updates) {
        std::vector<ImageId> ids;
        for (const BitmapUpdate& update : updates) ids.push_back(update.image);
        return ids;
    };
    using ::testing::ElementsAre;
    using ::testing::IsEmpty;

    // The first call has nothing drawn before it, so all three images come out. A span does not
    // own its elements, so each result here is read before bitmap_updates is called again.
    const std::span<const BitmapUpdate> first = picker.bitmap_updates();
    ASSERT_THAT(images_of(first), ElementsAre(images.field, images.hue, images.alpha));
    EXPECT_EQ(first[0].width, 176u);
    EXPECT_EQ(first[1].width, 16u);
    EXPECT_EQ(first[1].height, 176u);
    EXPECT_EQ(first[2].height, 16u);
    EXPECT_EQ(first[0].pixels.size(), field_bytes);
    // Red puts the field marker at column 175, row 0: the ring crosses row 0 at column 171.
    const auto pixel = [](std::span<const std::uint8_t> bytes, std::size_t x, std::size_t y) {
        // Pixels are stored row by row, 176 to a row and four bytes each, so column 171 of row 0
        // starts at byte 684. The fourth byte is left out of the comparison.
        const std::size_t i = (y * 176 + x) * 4;
        return std::array<int, 3>{bytes[i], bytes[i + 1], bytes[i + 2]};
    };
    EXPECT_EQ(pixel(first[0].pixels, 171, 0), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(pixel(first[0].pixels, 175, 0), (std::array<int, 3>{255, 0, 0}));

    EXPECT_THAT(images_of(picker.bitmap_updates()), IsEmpty()) << "nothing changed";

    // Alpha has no part in the field or the hue strip, so only the alpha image is redrawn.
    picker.alpha = 0.5f;
    EXPECT_THAT(images_of(picker.bitmap_updates()), ElementsAre(images.alpha));

    // A saturation change draws the marker on the cached field: a field painted over is
    // what comes out, not one computed again.
    std::fill(picker.field_cache.pixels.begin(), picker.field_cache.pixels.end(), 9);
    // Saturation 0 moves the marker to column 0, so its ring now crosses row 0 at column 4. The
    // pixel at (100, 100) is far from the ring and must still show the painted 9.
    picker.saturation = 0.0f;
    const std::span<const BitmapUpdate> moved = picker.bitmap_updates();
    ASSERT_THAT(images_of(moved), ElementsAre(images.field, images.alpha));
    EXPECT_EQ(pixel(moved[0].pixels, 100, 100), (std::array<int, 3>{9, 9, 9}));
    EXPECT_EQ(pixel(moved[0].pixels, 4, 0), (std::array<int, 3>{255, 255, 255}));

    // Value moves the marker and changes the colour in the alpha image, but the hue strip does not
    // depend on it.
    picker.value = 0.5f;
    EXPECT_THAT(images_of(picker.bitmap_updates()), ElementsAre(images.field, images.alpha));

    picker.hue = 0.5f;
    const std::span<const BitmapUpdate> turned = picker.bitmap_updates();
    ASSERT_THAT(images_of(turned), ElementsAre(images.field, images.hue, images.alpha));
    // The marker now sits at the left edge, about halfway down, so its ring does not cover column
    // 100 and the pixel can be compared with a field that has no marker.
    EXPECT_EQ(pixel(turned[0].pixels, 100, 100), pixel(ColorPicker::field_bitmap(0.5f), 100, 100))
        << "a new hue paints the field again";
    EXPECT_EQ(picker.field_cache.hue, 0.5f);
}

// A laid-out window at scale 2 with the picker's popup open at (200, 100).
struct PopupWindow {
    Ui ui{Fonts()};
    ColorPicker picker = picker_for(Rgba{1, 0, 0, 1}, Point{200, 100});
    ColorPickerIds ids;

    explicit PopupWindow(bool lay_out = true) {
        // The scale has to be set before the popup is built, because building divides the anchor
        // by it: 200 window pixels become an inset of 100.
        ui.set_scale_factor(2.0f);
        ui.rebuild([&](Ui& u) {
            Style root;
            root.layout.size = StyleSize{StyleLength::px(800), StyleLength::px(600)};
            ids = picker.build_popup(u, u.set_root(root));
        });
        // The root is 800 by 600 units, which at scale 2 is this 1600 by 1200 window. With lay_out
        // false the widgets exist but have no rectangles yet.
        if (lay_out) (void)ui.layout(1600, 1200);
    }
    PickerResponse handle(UiEvent event) { return picker.handle_event(ui, ids, event); }
    Rect rect(WidgetId id) { return ui.rect(id).value(); }
    PickerResponse commit(std::string_view typed) {
        // The event carries only the id of the input, so the typed text has to be in the input
        // before the event is sent.
        ui.set_input_text(ids.hex, typed);
        return handle(UiEvent::EditCommitted{ids.hex});
    }
};

TEST(ColorPickerPopup, OpensAtTheAnchorWithItsImagesHexInputAndSwatch) {
    PopupWindow window;
    const Rect popup = window.rect(window.ids.popup);
    EXPECT_EQ(popup.x, 200);
    EXPECT_EQ(popup.y, 100);
    const Style& given = window.ui.node(window.ids.popup).build.given_style;
    EXPECT_EQ(given.layout.inset.left, StyleLength::px(100)) << "window pixels over the scale";
    EXPECT_EQ(given.background, window.ui.theme().palette.popover);
    EXPECT_EQ(given.corner_radii, (CornerRadii{6, 6, 6, 6}));
    EXPECT_EQ(given.border_width, 1);

    struct Image {
        WidgetId id;
        float width, height;
    };
    // Sizes here are window pixels: the 176 pixel side of an image covers 352 at scale 2, and the
    // 16 pixel side covers 32.
    for (const Image& image : {Image{window.ids.field, 352, 352}, {window.ids.hue, 32, 352},
                               {window.ids.alpha, 352, 32}}) {
        EXPECT_EQ(window.rect(image.id).width, image.width);
        EXPECT_EQ(window.rect(image.id).height, image.height);
    }
    EXPECT_EQ(window.ui.text(window.ids.hex), "#FF0000FF");
    EXPECT_EQ(window.ui.node(window.ids.hex).build.given_style.placeholder, "#RRGGBBAA");
}

TEST(ColorPickerPopup, DragsClampToTheImageAndFollowOnlyThePartTheyBeganOn) {
    PopupWindow window;
    const Rect field = window.rect(window.ids.field);
    const Rect hue = window.rect(window.ids.hue);

    EXPECT_EQ(window.handle(UiEvent::PointerPressed{{field.x + field.width / 2, field.y},
                                                    window.ids.field}),
              PickerResponse::changed);
    EXPECT_FLOAT_EQ(window.picker.saturation, 0.5f);
    EXPECT_EQ(window.handle(UiEvent::PointerDragged{{field.x - 50, field.y}, window.ids.field}),
              PickerResponse::changed);
    EXPECT_EQ(window.picker.saturation, 0.0f) << "off the left edge";
    EXPECT_EQ(window.picker.value, 1.0f);

    // A release elsewhere keeps the drag; a move on another part is not part of it.
    EXPECT_EQ(window.handle(UiEvent::PointerReleased{{}, window.ids.hex}), PickerResponse::nothing);
    EXPECT_EQ(window.picker.drag_part, PickerPart::field);
    EXPECT_EQ(window.handle(UiEvent::PointerDragged{{hue.x, hue.y + 100}, window.ids.hue}),
              PickerResponse::nothing);
    EXPECT_EQ(window.picker.hue, 0.0f);
    // Unlike the release on the hex input, one that names the alpha image ends the drag, although
    // the drag began on the field.
    EXPECT_EQ(window.handle(UiEvent::PointerReleased{{}, window.ids.alpha}),
              PickerResponse::nothing);
    EXPECT_EQ(window.picker.drag_part, PickerPart::none);
    // With no press before it, a drag over the field is ignored.
    EXPECT_EQ(window.handle(UiEvent::PointerDragged{{field.x + 10, field.y}, window.ids.field}),
              PickerResponse::nothing);

    window.handle(UiEvent::PointerPressed{{hue.x, hue.y}, window.ids.hue});
    // The strip is 352 high, so 900 below its top clamps to the end. The hue is kept as 1 and not
    // wrapped to 0, though both are red.
    EXPECT_EQ(window.handle(UiEvent::PointerDragged{{hue.x, hue.y + 900}, window.ids.hue}),
              PickerResponse::changed);
    EXPECT_EQ(window.picker.hue, 1.0f) << "off the bottom";
    EXPECT_EQ(window.handle(UiEvent::PointerDragged{{hue.x, hue.y + 900}, window.ids.hue}),
              PickerResponse::nothing)
        << "no change, no answer";

    const Rect alpha = window.rect(window.ids.alpha);
    // The hue drag was never released; a press on another image starts a new drag there. A quarter
    // of the width gives alpha 0.25.
    window.handle(UiEvent::PointerPressed{{alpha.x + alpha.width / 4, alpha.y}, window.ids.alpha});
    EXPECT_FLOAT_EQ(window.picker.alpha, 0.25f);
}

TEST(ColorPickerPopup, APressOnAnImageWithoutAnAreaChangesNothing) {
    PopupWindow unlaid(false);
    EXPECT_EQ(unlaid.handle(UiEvent::PointerPressed{{10, 10}, unlaid.ids.field}),
              PickerResponse::nothing);
    // A refused press must not leave a drag open, or later moves would be taken as part of it.
    EXPECT_EQ(unlaid.picker.drag_part, PickerPart::none);

    PopupWindow flat;
    // Hue is read along the height, which is still there, yet an image without width is refused
    // too. Otherwise 20 of 352 would turn the hue to about 0.06.
    flat.ui.set_width(flat.ids.hue, 0);
    (void)flat.ui.layout(1600, 1200);
    ASSERT_EQ(flat.rect(flat.ids.hue).width, 0);
    const Rect hue = flat.rect(flat.ids.hue);
    EXPECT_EQ(flat.handle(UiEvent::PointerPressed{{hue.x, hue.y + 20}, flat.ids.hue}),
              PickerResponse::nothing);
    expect_channels(flat.picker, {0, 1, 1, 1});
}

TEST(ColorPickerPopup, ACommittedHexTextSetsTheColourAndIsShownAgain) {
    PopupWindow window;
    // Three digits are doubled, so abc becomes AA, BB, CC, or 170, 187, 204, with full alpha. The
    // input is then rewritten in the eight digit form.
    EXPECT_EQ(window.commit("abc"), PickerResponse::changed);
    const Rgba color = window.picker.color();
    EXPECT_THAT(color.r, FloatNear(170 / 255.0f, 1e-6f));
    EXPECT_THAT(color.g, FloatNear(187 / 255.0f, 1e-6f));
    EXPECT_THAT(color.b, FloatNear(204 / 255.0f, 1e-6f));
    EXPECT_EQ(color.a, 1.0f);
    EXPECT_EQ(window.ui.text(window.ids.hex), "#AABBCCFF");

    EXPECT_EQ(window.commit(" #aabbcc "), PickerResponse::changed) << "even for the same colour";
    EXPECT_EQ(window.ui.text(window.ids.hex), "#AABBCCFF");

    // Five digits are no colour, so the typed text is replaced by the current colour instead of
    // staying in the input.
    EXPECT_EQ(window.commit("12345"), PickerResponse::nothing);
    EXPECT_EQ(window.ui.text(window.ids.hex), "#AABBCCFF") << "no colour: the colour again";
    EXPECT_EQ(Color::to_hex(window.picker.color()), "#AABBCCFF");

    EXPECT_EQ(window.handle(UiEvent::EditCommitted{window.ids.popup}), PickerResponse::nothing);
}

TEST(ColorPickerPopup, ItsCloseRequestClosesIt) {
    PopupWindow window;
    EXPECT_EQ(window.handle(UiEvent::DismissPopup{window.ids.popup}), PickerResponse::close);
    // Only a dismissal that names the popup itself closes it; one naming a widget inside does
    // nothing.
    EXPECT_EQ(window.handle(UiEvent::DismissPopup{window.ids.field}), PickerResponse::nothing);
    EXPECT_EQ(window.handle(UiEvent::Click{0, 1, window.ids.field, {}}), PickerResponse::nothing);
}

}  // namespace
}  // namespace vorla
