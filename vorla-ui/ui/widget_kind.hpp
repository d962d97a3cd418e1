#pragma once
// WidgetKind: what a widget is, with the content it carries.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "vorla-ui/field_text.hpp"
#include "vorla-ui/palette.hpp"
#include "vorla-ui/ui/custom_widget.hpp"
#include "vorla-ui/ui/icon_source.hpp"
#include "vorla-ui/widget_id.hpp"
#include "vorla-ui/widget_kind_tag.hpp"

namespace vorla {

// One styled range of a RichText widget's text.
struct RichSpan {
    std::uint64_t start = 0;  // byte offsets
    std::uint64_t end = 0;
    std::optional<std::string> link;
    std::optional<float> size;  // logical pixels
    std::optional<Rgba> color;
    std::optional<Rgba> background;  // behind the span's pieces
    std::optional<std::uint16_t> family;
    std::optional<std::uint16_t> weight;
    bool underline = false;
    bool strikethrough = false;
    std::optional<bool> italic;

    bool operator==(const RichSpan&) const = default;
};

// Whether the first n spans of a and b agree field by field; floats compare as numbers, so a
// span holding a NaN never equals anything. The caller compares texts and counts first.
bool text_styles_equal(std::span<const RichSpan> a, std::span<const RichSpan> b, std::size_t n);

struct PanelContent {};
struct LabelContent {
    std::string text;
};
struct RichTextContent {
    std::string text;
    std::vector<RichSpan> spans;
};
struct ButtonContent {
    std::string label;
};
struct CheckboxContent {
    std::string label;
    bool checked = false;
};
// A text input's text with its revision and edit log.
struct TextInputContent {
    FieldText text;
};
struct ImageContent {
    std::uint32_t key_high = 0;
    std::uint32_t key_low = 0;
};
struct SliderContent {
    float value = 0.0f;
    float min = 0.0f;
    float max = 1.0f;

    // The smaller and the larger bound. A NaN bound stops the program with the standard clamp
    // message.
    std::pair<float, float> range() const;
    // Where the thumb stands: (value - min) / (max - min) within 0..1, 0 when max <= min.
    float fraction() const;
};
// The custom object travels with the kind only into the custom-widget table; a copy of the
// kind carries none.
struct CustomContent {
    std::unique_ptr<CustomWidget> widget;

    CustomContent() = default;
    explicit CustomContent(std::unique_ptr<CustomWidget> object) : widget(std::move(object)) {}
    CustomContent(CustomContent&&) noexcept = default;
    CustomContent& operator=(CustomContent&&) noexcept = default;
    CustomContent(const CustomContent&) {}
    CustomContent& operator=(const CustomContent&) {
        widget.reset();
        return *this;
    }
};
struct IconContent {
    std::optional<std::uint64_t> id;
    IconSource source = IconSource::builtin("");
};
struct SplitterContent {
    WidgetId target;  // none when absent
    float position = 0.0f;
    std::uint8_t orientation = 0;
};

// A class rather than an alias, so that headers can name it without including this one.
struct WidgetKind
    : std::variant<PanelContent, LabelContent, RichTextContent, ButtonContent, CheckboxContent,
                   TextInputContent, ImageContent, SliderContent, CustomContent, IconContent,
                   SplitterContent> {
    using variant::variant;
    using variant::operator=;
};

inline WidgetKindTag kind_tag(const WidgetKind& kind) {
    return static_cast<WidgetKindTag>(kind.index());
}

}  // namespace vorla
