/*
 * Lets the user edit a colour in a popup with three images (a field and two strips) and a hex
 * input. The state is hue, saturation, value and alpha; the RGB colour is computed from them when
 * needed. build_popup creates the widgets and returns their ids, and handle_event needs those ids
 * to tell which part an event belongs to. pick turns pointer positions into channel values, and
 * bitmap_updates compares the state with what was last drawn and repaints only the images that
 * differ.
 */
#include "vorla-ui/picker/color_picker.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "vorla-ui/box_style.hpp"
#include "vorla-ui/color/color.hpp"
#include "vorla-ui/field_text.hpp"
#include "vorla-ui/hsv.hpp"
#include "vorla-ui/picker/picker_bitmaps.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace vorla {

namespace {

Style sized(float width, float height) {
    Style style;
    style.layout.size = StyleSize{StyleLength::px(width), StyleLength::px(height)};
    return style;
}

// An image the pointer works on: its presses, drags and releases reach the owner.
WidgetId picker_image(Ui& ui, WidgetId parent, ImageId image, float width, float height) {
    Style style = sized(width, height);
    style.clickable = true;
    style.no_hover_feedback = true;
    return ui.add_widget(parent, ImageContent{image.version, image.index}, std::move(style));
}

}  // namespace

// There is no earlier hue yet, so 0 is passed where set_color passes the current one.
ColorPicker::ColorPicker(Rgba color, Images images, Point anchor) : images(images), anchor(anchor) {
    const Hsv hsv = hsv_from_rgb(color, 0.0f);
    hue = hsv.hue;
    saturation = hsv.saturation;
    value = hsv.value;
    alpha = hsv.alpha;
}

// A grey has no hue of its own in RGB, so the current hue goes in together with the colour. The
// drawn state is left alone, which lets the next bitmap_updates notice the change.
void ColorPicker::set_color(Rgba color) {
    const Hsv hsv = hsv_from_rgb(color, hue);
    hue = hsv.hue;
    saturation = hsv.saturation;
    value = hsv.value;
    alpha = hsv.alpha;
}

Rgba ColorPicker::color() const {
    return rgb_from_hsv(Hsv{hue, saturation, value, alpha});
}

std::vector<std::uint8_t> ColorPicker::field_bitmap(float hue) {
    std::vector<std::uint8_t> field(field_bytes);
    paint_field(hue, field);
    return field;
}

// The marker is painted into the buffer passed in. A caller that needs the unmarked field again
// has to keep its own copy.
std::vector<std::uint8_t> ColorPicker::mark_field(std::vector<std::uint8_t> field,
                                                  float saturation, float value) {
    paint_field_marker(field, saturation, value);
    return field;
}

std::vector<std::uint8_t> ColorPicker::hue_bitmap(float hue) {
    std::vector<std::uint8_t> strip(strip_bytes);
    paint_hue_strip(hue, strip);
    return strip;
}

std::vector<std::uint8_t> ColorPicker::alpha_bitmap(Rgba color, float alpha) {
    std::vector<std::uint8_t> strip(strip_bytes);
    paint_alpha_strip(color, alpha, strip);
    return strip;
}

// Start images for hue 0, saturation 0 and value 1, with an opaque black alpha strip. `drawn` is
// not set here, so the first bitmap_updates still delivers all three. The hue strip is upright and
// the alpha strip lies flat, hence the swapped sizes.
std::array<PickerBitmap, 3> ColorPicker::initial_bitmaps() {
    return {PickerBitmap{mark_field(field_bitmap(0.0f), 0.0f, 1.0f), picker_side, picker_side},
            PickerBitmap{hue_bitmap(0.0f), picker_strip, picker_side},
            PickerBitmap{alpha_bitmap(Rgba{0.0f, 0.0f, 0.0f, 1.0f}, 1.0f), picker_side,
                         picker_strip}};
}

// The result is a view into updates_, which the next repainting call overwrites, so it has to be
// used before then. It is empty when nothing changed.
std::span<const BitmapUpdate> ColorPicker::bitmap_updates() {
    // Before the first drawing there is nothing to compare with, so everything counts as changed.
    const bool hue_changed = !drawn || drawn->hue != hue;
    const bool field_changed =
        hue_changed || drawn->saturation != saturation || drawn->value != value;
    if (!field_changed && drawn->alpha == alpha) return {};

    std::size_t count = 0;
    if (field_changed) {
        // The unmarked field depends on the hue alone. Dragging inside the field changes only
        // saturation and value, so the cached pixels are reused and just the marker is painted
        // again.
        if (!field_cache.hue || *field_cache.hue != hue || field_cache.pixels.size() != field_bytes) {
            field_cache.pixels.resize(field_bytes);
            paint_field(hue, field_cache.pixels);
            field_cache.hue = hue;
        }
        // The marker goes onto a copy; painted into the cache, it would leave a trail of old
        // markers.
        marked_field_.assign(field_cache.pixels.begin(), field_cache.pixels.end());
        paint_field_marker(marked_field_, saturation, value);
        updates_[count++] = BitmapUpdate{images.field, marked_field_, picker_side, picker_side};
    }
    if (hue_changed) {
        hue_strip_.resize(strip_bytes);
        paint_hue_strip(hue, hue_strip_);
        updates_[count++] = BitmapUpdate{images.hue, hue_strip_, picker_strip, picker_side};
    }
    // Every change that gets this far repaints the alpha strip, as it depends on both the colour
    // and alpha. A new alpha alone gives one update, a new saturation two and a new hue three.
    alpha_strip_.resize(strip_bytes);
    paint_alpha_strip(color(), alpha, alpha_strip_);
    updates_[count++] = BitmapUpdate{images.alpha, alpha_strip_, picker_side, picker_strip};

    // Recorded last, because the comparisons above need the previous state.
    drawn = Drawn{hue, saturation, value, alpha};
    return std::span<const BitmapUpdate>(updates_.data(), count);
}

// Lays out the popup from the current state without changing the picker. The images are referred
// to by id only; their pixels come from bitmap_updates.
ColorPickerIds ColorPicker::build_popup(Ui& ui, WidgetId theme_owner) const {
    const Theme theme = ui.widget_theme(theme_owner);
    const Rgba current = color();
    ColorPickerIds ids;

    Style popup;
    popup.layout.flex_direction = StyleLayout::Direction::column;
    popup.layout.gap = StyleSize{StyleLength::px(6.0f), StyleLength::px(6.0f)};
    popup.layout.padding = StyleEdges::all(StyleLength::px(8.0f));
    popup.clip = true;
    popup.background = theme.palette.popover;
    popup.border_color = theme.palette.border;
    popup.border_width = theme.metrics.border_width;
    rounded(popup, theme.metrics.radius_large);
    // The popup is placed by coordinates and not under the owner widget, so a theme scoped to the
    // owner has to be handed over explicitly.
    if (const std::optional<ThemeId> scoped = ui.widget_theme_id(theme_owner)) popup.theme = *scoped;
    ids.popup = ui.popup_at(anchor.x, anchor.y, std::move(popup));

    const WidgetId images_row = ui.panel(ids.popup, gapped(StyleLayout::Direction::row, 6.0f));
    ids.field = picker_image(ui, images_row, images.field, picker_side, picker_side);
    ids.hue = picker_image(ui, images_row, images.hue, picker_strip, picker_side);
    ids.alpha = picker_image(ui, ids.popup, images.alpha, picker_side, picker_strip);

    const float item_radius = theme.metrics.radius_medium;
    const WidgetId text_row = ui.panel(ids.popup, gapped(StyleLayout::Direction::row, 6.0f));
    Style hex;
    hex.layout.padding = StyleEdges::all(StyleLength::px(4.0f));
    rounded(hex, item_radius);
    hex.placeholder = "#RRGGBBAA";
    // A one-line field takes its width from the row: all of it beside the swatch.
    hex.layout.flex_grow = 1.0f;
    ids.hex = ui.add_widget(text_row, TextInputContent{FieldText(Color::to_hex(current))},
                            std::move(hex));
    Style swatch = sized(28.0f, 24.0f);
    // The swatch and the hex text show the colour as of this build. pick updates neither, so after
    // a drag they follow when the popup is built again.
    swatch.background = current;
    rounded(swatch, item_radius);
    ui.panel(text_row, std::move(swatch));
    return ids;
}

PickerResponse ColorPicker::pick(Ui& ui, const ColorPickerIds& ids, PickerPart part, Point at) {
    const WidgetId image = part == PickerPart::field ? ids.field
                           : part == PickerPart::hue ? ids.hue
                                                     : ids.alpha;
    // The position is measured against the image's laid-out rectangle, so the widget must have
    // been laid out before a press can have an effect.
    const std::optional<Rect> box = ui.rect(image);
    // Without an area there is no position in it.
    if (!box || !(box->width > 0.0f) || !(box->height > 0.0f)) return PickerResponse::nothing;
    // Clamping holds the channel at its end when a drag leaves the image: with x = 50 and width
    // 200, a pointer at 300 gives 1.25, which becomes 1.
    const float fx = std::clamp((at.x - box->x) / box->width, 0.0f, 1.0f);
    const float fy = std::clamp((at.y - box->y) / box->height, 0.0f, 1.0f);

    // Set only after the box test, so a press on an image without an area starts no drag.
    drag_part = part;
    // Kept for the comparison at the end: pointing at the same spot again reports nothing.
    const Drawn before{hue, saturation, value, alpha};
    switch (part) {
        case PickerPart::field:
            saturation = fx;
            // Screen y grows downwards while value is highest at the top, so a quarter of the way
            // down gives 0.75.
            value = 1.0f - fy;
            break;
        case PickerPart::hue:
            hue = fy;
            break;
        case PickerPart::alpha:
            alpha = fx;
            break;
        case PickerPart::none:
            break;
    }
    const bool changed = before.hue != hue || before.saturation != saturation ||
                         before.value != value || before.alpha != alpha;
    return changed ? PickerResponse::changed : PickerResponse::nothing;
}

// A press starts a drag through pick, moves continue it and a release ends it. Committing the hex
// field replaces the whole colour. The result tells the caller whether the colour changed or the
// popup should close.
PickerResponse ColorPicker::handle_event(Ui& ui, const ColorPickerIds& ids, const UiEvent& event) {
    auto part_of = [&ids](WidgetId widget) {
        // Tested first, since an event without a widget would otherwise match any id in `ids` that
        // is none as well.
        if (widget.is_none()) return PickerPart::none;
        if (widget == ids.field) return PickerPart::field;
        if (widget == ids.hue) return PickerPart::hue;
        if (widget == ids.alpha) return PickerPart::alpha;
        return PickerPart::none;
    };

    if (const auto* press = event.get<UiEvent::PointerPressed>()) {
        const PickerPart part = part_of(press->widget);
        if (part != PickerPart::none) return pick(ui, ids, part, press->point);
    } else if (const auto* moved = event.get<UiEvent::PointerDragged>()) {
        // Moves count only for the image where the drag began, so a drag that starts in the field
        // cannot alter the hue or alpha.
        if (drag_part != PickerPart::none && part_of(moved->widget) == drag_part)
            return pick(ui, ids, drag_part, moved->point);
    } else if (const auto* release = event.get<UiEvent::PointerReleased>()) {
        if (part_of(release->widget) != PickerPart::none) drag_part = PickerPart::none;
    } else if (const auto* commit = event.get<UiEvent::EditCommitted>()) {
        if (commit->widget.is_none() || commit->widget != ids.hex) return PickerResponse::nothing;
        const std::optional<Rgba> typed = Color::from_hex(ui.text(ids.hex));
        // The colour is set before the field is rewritten below, so the input shows the new colour
        // in its standard form. Text that did not read leaves the colour as it was, and the old
        // one reappears.
        if (typed) set_color(*typed);
        // What did not read, or read in another form, shows the colour again.
        ui.set_input_text(ids.hex, Color::to_hex(color()));
        // Unlike pick, this reports a change for any readable text, even if it names the colour
        // already set.
        return typed ? PickerResponse::changed : PickerResponse::nothing;
    } else if (const auto* dismiss = event.get<UiEvent::DismissPopup>()) {
        // Nothing is removed here; the caller acts on `close`.
        if (!dismiss->popup.is_none() && dismiss->popup == ids.popup) return PickerResponse::close;
    }
    return PickerResponse::nothing;
}

}  // namespace vorla
