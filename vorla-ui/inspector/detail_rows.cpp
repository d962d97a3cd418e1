// The selected widget's detail rows.

#include "vorla-ui/inspector/detail_rows.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <span>

#include "vorla-ui/inspector/widget_tree_item.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

namespace {

// Writes the shortest digits that read back as the same float, whatever the locale. 64 characters
// hold any float in either format used here.
std::string chars_text(float value, std::chars_format format) {
    std::array<char, 64> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format);
    return std::string(buffer.data(), end.ptr);
}

std::string joined(std::span<const std::string_view> parts) {
    std::string out;
    for (const std::string_view part : parts) {
        if (!out.empty()) out += ", ";
        out += part;
    }
    return out;
}

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
std::string whole_number(float value) {
    return std::to_string(static_cast<long long>(std::nearbyint(value)));
}

std::string size_text(const StyleSize& size) {
    return length_text(size.width) + " x " + length_text(size.height);
}

// Both axes must be automatic: a size with only its height set still gets a row, such as "auto x
// 50".
bool is_auto(const StyleSize& size) { return size.width.is_auto() && size.height.is_auto(); }

bool all_zero(const StyleEdges& edges) {
    return edges.left.is_zero() && edges.right.is_zero() && edges.top.is_zero() &&
           edges.bottom.is_zero();
}

std::string_view display_name(StyleLayout::Display display) {
    switch (display) {
        case StyleLayout::Display::block: return "Block";
        case StyleLayout::Display::grid: return "Grid";
        case StyleLayout::Display::none: return "None";
        // Flex leaves the switch for the shared return, which also catches a value outside the
        // enumerators.
        case StyleLayout::Display::flex: break;
    }
    return "Flex";
}

std::string_view direction_name(StyleLayout::Direction direction) {
    // Indexed by the enumerator's number, so the names must stay in the order of the enum.
    constexpr std::array<std::string_view, 4> names{"Row", "Column", "RowReverse",
                                                    "ColumnReverse"};
    return names[static_cast<std::size_t>(direction)];
}

// The layout engine keeps no safety flag: every alignment is the unsafe kind.
std::string align_text(StyleLayout::Align align) {
    // Indexed by number like the direction names: a new or moved enumerator needs the same change
    // here.
    constexpr std::array<std::string_view, 10> names{
        "Start", "End", "FlexStart", "FlexEnd", "Center", "Baseline", "Stretch",
        "SpaceBetween", "SpaceAround", "SpaceEvenly"};
    return std::string(names[static_cast<std::size_t>(align)]) + " (Unsafe)";
}

std::string two_decimals(float value) {
    std::array<char, 64> buffer{};
    // A failed conversion returns a negative count, which becomes an empty string. The longest
    // float needs 43 characters in this form, so the count never passes the end of the buffer.
    const int written = std::snprintf(buffer.data(), buffer.size(), "%.2f", double{value});
    return std::string(buffer.data(), static_cast<std::size_t>(std::max(written, 0)));
}

}  // namespace

std::string short_number(float value) {
    // The limit keeps the cast well inside long long. Going through an integer also turns −0 into
    // "0". Fractions, larger values, infinities and NaN take the other path.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15f)
        return std::to_string(static_cast<long long>(value));
    return chars_text(value, std::chars_format::fixed);
}

std::string debug_number(float value) {
    const float magnitude = std::fabs(value);
    // Zero is exempt, because it lies below the lower limit but must come out as "0.0".
    if (std::isfinite(value) && value != 0.0f && (magnitude < 1e-4f || magnitude >= 1e16f)) {
        // The exponent without a plus sign or leading zeros: 5e-5, 1e16.
        std::string text = chars_text(value, std::chars_format::scientific);
        // to_chars writes a sign and at least two exponent digits. For "5e-05" the position moves
        // past the minus and the loop drops one zero, giving "5e-5"; for "1e+16" the plus goes,
        // giving "1e16". The loop bound keeps the last digit in place.
        std::size_t at = text.find('e') + 1;
        if (text[at] == '+') text.erase(at, 1);
        else if (text[at] == '-') ++at;
        while (at + 1 < text.size() && text[at] == '0') text.erase(at, 1);
        return text;
    }
    std::string text = short_number(value);
    // Whole numbers come back without a point, so 4 becomes "4.0". Infinity equals its own
    // truncation, and the finite test keeps it from becoming "inf.0".
    if (std::isfinite(value) && value == std::trunc(value)) text += ".0";
    return text;
}

std::string color_text(Rgba color) {
    std::string out = "#";
    for (const float channel : {color.r, color.g, color.b, color.a}) {
        // clamp would let a NaN through to the integer conversion, so NaN is made 0 first. A
        // channel of 0.5 scales to 127.5, rounds to 128 and is written as "80".
        const float clamped = std::isnan(channel) ? 0.0f : std::clamp(channel, 0.0f, 1.0f);
        const auto byte = static_cast<unsigned>(std::round(clamped * 255.0f));
        constexpr std::string_view hex = "0123456789ABCDEF";
        out += hex[byte >> 4];
        out += hex[byte & 15u];
    }
    return out;
}

std::string length_text(StyleLength length) {
    switch (length.kind) {
        case StyleLength::Kind::pixels: return short_number(length.value);
        case StyleLength::Kind::percent: return short_number(length.value) + "%";
        case StyleLength::Kind::automatic: return "auto";
        // A fraction has no number in the text; it shares the final return with any unlisted kind.
        case StyleLength::Kind::fraction: break;
    }
    return "content";
}

std::string sides_text(const StyleEdges& edges) {
    // The order differs from the CSS one (top, right, bottom, left), which is why the text spells
    // it out.
    return length_text(edges.left) + " " + length_text(edges.right) + " " +
           length_text(edges.top) + " " + length_text(edges.bottom) + " (left right top bottom)";
}

// Builds the rows in the order they are shown. Kind, Id, Rect and Tree are added unconditionally;
// each later row has its own condition. The id must name a live widget, since its node is read
// straight away.
std::vector<DetailRow> detail_rows(const Ui& ui, WidgetId id) {
    const WidgetNode& record = ui.node(id);
    std::vector<DetailRow> rows;
    const auto add = [&](std::string_view label, std::string value) {
        rows.push_back(DetailRow{std::string(label), std::move(value)});
    };

    add("Kind", widget_kind_name(ui, id));
    add("Id", "WidgetId(" + std::to_string(id.slot) + "v" + std::to_string(id.generation) + ")");
    if (const std::optional<Rect> rect = ui.rect(id))
        add("Rect", whole_number(rect->x) + ", " + whole_number(rect->y) + "  " +
                        whole_number(rect->width) + " x " + whole_number(rect->height));
    else
        add("Rect", "not laid out");
    // Generation 0 marks a missing parent, so the name lookup runs only for a real link.
    const std::string parent =
        record.parent.generation == 0 ? std::string("none") : widget_kind_name(ui, record.parent);
    add("Tree", std::to_string(record.children.size()) + " children, parent " + parent);

    std::vector<std::string_view> states;
    if (ui.focused() == id) states.push_back("focused");
    if (ui.hovered_widget() == std::optional<WidgetId>(id)) states.push_back("hovered");
    if (record.disabled) states.push_back("disabled");
    if (record.hidden) states.push_back("hidden");
    // The state list holds views, so this string is declared outside the if: it must outlive the
    // call that joins them.
    std::string invalid;
    if (record.error_text) {
        invalid = "invalid: " + *record.error_text;
        states.push_back(invalid);
    }
    if (!states.empty()) add("State", joined(states));

    // A fully transparent fill counts as no background.
    if (record.fill.a > 0.0f) add("Background", color_text(record.fill));
    if (record.text_color) add("Foreground", color_text(*record.text_color));
    if (record.border_width > 0.0f)
        add("Border", short_number(record.border_width) + " " + color_text(record.border_color));
    const CornerRadii& radii = record.corner_radii;
    // Written as a negated equality so that a NaN radius also shows the row; one non-zero corner
    // is enough to list all four.
    if (std::ranges::any_of(radii, [](float r) { return !(r == 0.0f); }))
        add("Radius", "[" + debug_number(radii[0]) + ", " + debug_number(radii[1]) + ", " +
                          debug_number(radii[2]) + ", " + debug_number(radii[3]) + "]");
    // The row depends on a font size given to this widget itself, while weight and line height are
    // read from its record. An inherited size alone therefore adds no row.
    if (record.build.given_style.font_size)
        add("Font", short_number(*record.build.given_style.font_size) + " px, Weight(" +
                        std::to_string(record.font_weight) + "), line height " +
                        two_decimals(record.line_height_factor));

    // The names are string literals, so the views collected from them below stay valid. The order
    // here is the order in the row.
    const std::array<std::pair<bool, std::string_view>, 10> flags{{
        {record.flat, "flat"},
        {record.clip, "clip"},
        {record.scroll_x, "scroll x"},
        {record.scroll_y, "scroll y"},
        {record.focusable, "focusable"},
        {record.clickable, "clickable"},
        {record.hit_transparent, "hit transparent"},
        {record.modal, "modal"},
        {record.draggable, "draggable"},
        {record.drop_target, "drop target"},
    }};
    std::vector<std::string_view> set_flags;
    for (const auto& [set, name] : flags)
        if (set) set_flags.push_back(name);
    if (!set_flags.empty()) add("Flags", joined(set_flags));
    if (record.tooltip) add("Tooltip", short_label_text(*record.tooltip));

    const StyleLayout& layout = record.build.effective_style.layout;
    // From here on each property is compared with its own default, which is not the same for all:
    // flex, row, automatic sizes, zero edges and gaps, grow 0 but shrink 1, and relative position.
    // If a default changes, its condition must change too, or the row appears on bare widgets.
    if (layout.display != StyleLayout::Display::flex)
        add("Display", std::string(display_name(layout.display)));
    if (layout.flex_direction != StyleLayout::Direction::row)
        add("Direction", std::string(direction_name(layout.flex_direction)));
    if (!is_auto(layout.size)) add("Size", size_text(layout.size));
    if (!is_auto(layout.min_size)) add("Min size", size_text(layout.min_size));
    if (!is_auto(layout.max_size)) add("Max size", size_text(layout.max_size));
    if (!all_zero(layout.padding)) add("Padding", sides_text(layout.padding));
    if (!all_zero(layout.margin)) add("Margin", sides_text(layout.margin));
    // One non-zero axis is enough, and both are then written: a column gap of 8 pixels alone reads
    // "8 x 0".
    if (!layout.gap.width.is_zero() || !layout.gap.height.is_zero())
        add("Gap", size_text(layout.gap));
    if (!(layout.flex_grow == 0.0f)) add("Grow", short_number(layout.flex_grow));
    if (!(layout.flex_shrink == 1.0f)) add("Shrink", short_number(layout.flex_shrink));
    if (layout.align_items) add("Align", align_text(*layout.align_items));
    if (layout.justify_content) add("Justify", align_text(*layout.justify_content));
    // There is no name lookup here: whatever is not relative is reported as absolute.
    if (layout.position != StyleLayout::Position::relative) add("Position", "Absolute");
    return rows;
}

}  // namespace vorla
