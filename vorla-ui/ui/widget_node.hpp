#pragma once
// WidgetNode: the Ui's record of one widget: what it was built from, where it stands in the
// tree, its content, and the style values that layout, paint and input read every frame.
// State that only some widgets need lives beside the node in per-widget side tables.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vorla-ui/style.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/theme_id.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {

// What the widget was last built from, kept so that the next rebuild can tell what changed.
struct BuildRecord {
    Style given_style;      // the Style as the builder passed it
    Style effective_style;  // after the style role and the style sheet
    WidgetKind given_kind;  // the content as passed at the last build
    TextStyle text_role;    // the text role values the build resolved
};

struct WidgetNode {
    // Fills the record from the content, the build record and the adjusted Style: clip when
    // the Style clips or scrolls, focusable only when also clickable, disabled when the Style
    // or the parent is; the secret flag starts clear and the child list empty.
    WidgetNode(WidgetKind&& content, BuildRecord&& build, std::uint64_t layout_node, WidgetId parent,
               std::optional<std::uint64_t> key, const Style& style, float text_size,
               float line_height_factor, bool parent_disabled);

    WidgetNode(WidgetNode&&) noexcept = default;
    WidgetNode& operator=(WidgetNode&&) noexcept = default;
    // Wipes a secret node's texts before their memory goes.
    ~WidgetNode();

    // Zero-fills the texts of a secret node's content and build record in place, where the
    // compiler cannot drop the writes. Does nothing for a node that is not secret.
    void wipe_secrets();

    // Releases what the node owns, in order: the secret texts wiped, the content, the two
    // Style copies and the build content, then the child list, the texts and key lists. The
    // widget's children, layout node and side-table entries are not touched.
    void release();

    BuildRecord build;

    // Tree links.
    std::uint64_t layout_node = 0;
    WidgetId parent;  // none for the root
    std::vector<WidgetId> children;
    std::optional<std::uint64_t> key;

    WidgetKind content;  // the live content: what the user and property calls change

    // Texts and key lists copied from the Style.
    std::string access_text;
    std::vector<std::uint8_t> reported_keys;
    std::vector<KeyWhenEmpty> keys_when_empty;
    std::optional<std::string> tooltip;
    std::optional<std::string> error_text;

    // Look.
    std::optional<Shadow> shadow;
    Rgba fill;
    CornerRadii corner_radii{0.0f, 0.0f, 0.0f, 0.0f};
    Rgba border_color;
    float offset_x = 0.0f;
    float offset_y = 0.0f;
    Rgba divider_color;
    std::optional<Rgba> text_color;
    BorderSides border_sides{true, true, true, true};
    float border_width = 0.0f;
    float divider_width = 0.0f;
    float opacity = 1.0f;
    std::uint8_t cursor = 254;
    std::uint8_t window_role = 254;

    // Text.
    float text_size = 0.0f;
    float line_height_factor = 0.0f;
    std::uint16_t font_weight = 400;
    std::uint16_t font_family = 0;
    std::uint8_t font_style = 0;

    // Themes: the Style's own, the one in force (own, else the parent's), and the one whose
    // look the node last took.
    ThemeId scoped_theme;
    ThemeId effective_theme;
    ThemeId applied_theme;

    // Flags.
    bool scroll_x = false;
    bool scroll_y = false;
    bool clip = false;
    bool secret = false;
    bool disabled = false;
    bool own_disabled = false;
    bool hidden = false;
    bool clickable = false;
    bool link_style = false;
    bool flat = false;
    bool is_switch = false;
    bool no_hover_feedback = false;
    bool focusable = false;
    bool hit_transparent = false;
    bool modal = false;
    bool draggable = false;
    bool drop_target = false;
    bool receives_text = false;
    Style::AppKeys app_keys = Style::AppKeys::none;
    bool multiline = false;
    bool revealed = false;
    bool motion_off = false;
    bool hover_self = false;
    bool keep_focus = false;
    bool file_drop_target = false;
    bool removing = false;  // marked by Ui::remove while it takes the widget out
    std::uint32_t drag_kinds = 0xFFFFFFFFu;  // with draggable
    std::uint32_t drop_kinds = 0xFFFFFFFFu;  // with drop_target
    std::uint8_t variant = 0;
    std::uint8_t image_fit = 0;

    // What the Style was last resolved with, and the paddings from before the window insets
    // were added (for a widget with safe-area sides).
    float scale_factor = 1.0f;
    float text_scale = 1.0f;
    Typography typography;
    SideFlags safe_area_sides;
    StyleEdges padding_before_insets;

    // How the widget's colours, opacity and offset move when a restyle changes them.
    std::optional<Motion> transition_motion;
};

// Whether the widget has a look and behaviour of its own under the pointer: a button,
// checkbox, text input, slider, custom widget or splitter, a rich text with a link, or any
// clickable widget.
bool is_interactive(const WidgetNode& node);

// The text of a text input's record; none for any other widget.
inline const FieldText* field_of(const WidgetNode& record) {
    const auto* input = std::get_if<TextInputContent>(&record.content);
    return input ? &input->text : nullptr;
}

// Whether the record scrolls its children on either axis.
inline bool is_scroll_container(const WidgetNode& record) { return record.scroll_x || record.scroll_y; }

}  // namespace vorla
