#pragma once
// ColorPicker: a colour with alpha chosen in a popup, held as hue, saturation, value and
// alpha. The popup shows three images (the saturation-value field, the hue strip, the alpha
// strip), a hex text input and a swatch. The images are registered with the renderer once
// at start (initial_bitmaps); the picker only computes their pixels, and the app uploads
// what bitmap_updates answers, so nothing here touches the GPU.
//
// The field of the current hue is cached without its marker: a saturation or value change
// only copies it and draws the marker again.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "vorla-ui/base/point.hpp"
#include "vorla-ui/image_id.hpp"
#include "vorla-ui/palette.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {

class Ui;
struct UiEvent;

// New pixels for a registered image: RGBA8, rows from the top.
struct BitmapUpdate {
    ImageId image;
    std::span<const std::uint8_t> pixels;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

struct PickerBitmap {
    std::vector<std::uint8_t> pixels;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

struct ColorPickerIds {
    WidgetId popup;
    WidgetId field;
    WidgetId hue;
    WidgetId alpha;
    WidgetId hex;

    bool operator==(const ColorPickerIds&) const = default;
};

enum class PickerResponse : std::uint8_t { nothing, changed, close };

enum class PickerPart : std::uint8_t { none, field, hue, alpha };

struct ColorPicker {
    struct Images {
        ImageId field;
        ImageId hue;
        ImageId alpha;
    };
    // The field without its marker, and the hue it was painted for.
    struct FieldCache {
        std::vector<std::uint8_t> pixels;
        std::optional<float> hue;
    };
    struct Drawn {
        float hue = 0.0f;
        float saturation = 0.0f;
        float value = 0.0f;
        float alpha = 0.0f;
    };

    float hue = 0.0f;  // 0..1; 0 and 1 are both red
    float saturation = 0.0f;
    float value = 0.0f;
    float alpha = 1.0f;
    Images images;
    Point anchor;  // the popup's top-left corner, window pixels
    FieldCache field_cache;
    std::optional<Drawn> drawn;  // what the images were last computed for
    PickerPart drag_part = PickerPart::none;

    // A grey gets hue 0.
    ColorPicker(Rgba color, Images images, Point anchor);

    // A grey keeps the current hue.
    void set_color(Rgba color);
    Rgba color() const;

    // Field, hue strip and alpha strip for red at saturation 0, value 1, alpha 1 on black.
    static std::array<PickerBitmap, 3> initial_bitmaps();
    // What changed since the last call, in the order field, hue strip, alpha strip; empty
    // when nothing did. The pixels live in the picker until its next call.
    std::span<const BitmapUpdate> bitmap_updates();

    // Builds or re-uses the popup at `anchor`, in the theme of `theme_owner`.
    ColorPickerIds build_popup(Ui& ui, WidgetId theme_owner) const;
    PickerResponse handle_event(Ui& ui, const ColorPickerIds& ids, const UiEvent& event);

    // The painters, as whole bitmaps.
    static std::vector<std::uint8_t> field_bitmap(float hue);
    static std::vector<std::uint8_t> mark_field(std::vector<std::uint8_t> field, float saturation,
                                                float value);
    static std::vector<std::uint8_t> hue_bitmap(float hue);
    static std::vector<std::uint8_t> alpha_bitmap(Rgba color, float alpha);

  private:
    // The buffers of the updates, kept between calls.
    std::vector<std::uint8_t> marked_field_;
    std::vector<std::uint8_t> hue_strip_;
    std::vector<std::uint8_t> alpha_strip_;
    std::array<BitmapUpdate, 3> updates_;

    // Sets one part from a window point in its image; nothing without a usable rect.
    PickerResponse pick(Ui& ui, const ColorPickerIds& ids, PickerPart part, Point at);
};

}  // namespace vorla
