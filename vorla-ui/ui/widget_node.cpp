/*
 * Builds a widget's record from its content and Style, and takes it down again. Construction
 * copies the Style's values into flat fields and keeps the build record beside the live content,
 * so a text may exist in both places. Wiping therefore covers both, and has to run while the
 * content still holds its text: release wipes before it replaces anything, and the destructor
 * wipes before the members go.
 */
#include "vorla-ui/ui/widget_node.hpp"

#include <algorithm>
#include <utility>

namespace vorla {

namespace {

void zero_fill_field_text(WidgetKind& kind) {
    if (auto* input = std::get_if<TextInputContent>(&kind)) input->text.wipe();
}

}  // namespace

// style must not refer into build_, because build is the first member initialised and moves that
// record away before the Style is read. parent_disabled affects only disabled, while own_disabled
// keeps the Style's own wish, so the two causes stay distinguishable. Fields absent from the list
// keep their defaults; secret is one of them, so wiping does nothing until it is set.
WidgetNode::WidgetNode(WidgetKind&& content_, BuildRecord&& build_, std::uint64_t layout_node_,
                       WidgetId parent_, std::optional<std::uint64_t> key_, const Style& style,
                       float text_size_, float line_height_factor_, bool parent_disabled)
    : build(std::move(build_)),
      layout_node(layout_node_),
      parent(parent_),
      key(key_),
      content(std::move(content_)),
      access_text(style.access_text.value_or(std::string())),
      reported_keys(style.reported_keys),
      keys_when_empty(style.keys_when_empty),
      tooltip(style.tooltip),
      error_text(style.error_text),
      shadow(style.shadow),
      fill(style.background),
      corner_radii(style.corner_radii.value_or(CornerRadii{0.0f, 0.0f, 0.0f, 0.0f})),
      border_color(style.border_color),
      offset_x(style.offset_x),
      offset_y(style.offset_y),
      divider_color(style.divider_color),
      text_color(style.text_color),
      border_sides(style.border_sides),
      border_width(style.border_width),
      divider_width(style.divider_width),
      opacity(style.opacity),
      cursor(style.cursor),
      window_role(style.window_role),
      text_size(style.font_size.value_or(text_size_)),
      line_height_factor(line_height_factor_),
      font_weight(style.font_weight),
      font_family(style.font_family),
      font_style(style.font_style),
      scroll_x(style.scroll_x),
      scroll_y(style.scroll_y),
      clip(style.clip || style.scroll_x || style.scroll_y),
      disabled(style.disabled || parent_disabled),
      own_disabled(style.disabled),
      hidden(style.hidden),
      clickable(style.clickable),
      link_style(style.link_style),
      flat(style.flat),
      is_switch(style.is_switch),
      no_hover_feedback(style.no_hover_feedback),
      focusable(style.focusable && style.clickable),
      hit_transparent(style.hit_transparent),
      modal(style.modal),
      draggable(style.draggable),
      drop_target(style.drop_target),
      receives_text(style.receives_text),
      app_keys(style.app_keys),
      multiline(style.multiline),
      revealed(style.password_shown),
      motion_off(style.motion_off),
      hover_self(style.hover_self),
      keep_focus(style.keep_focus_on_press),
      file_drop_target(style.file_drop_target),
      drag_kinds(style.drag_kinds),
      drop_kinds(style.drop_kinds),
      variant(style.variant),
      image_fit(style.image_fit),
      safe_area_sides(style.safe_area_sides),
      padding_before_insets(style.layout.padding),
      transition_motion(style.transition_motion) {}

WidgetNode::~WidgetNode() {
    wipe_secrets();
}

void WidgetNode::wipe_secrets() {
    if (!secret) return;
    zero_fill_field_text(content);
    zero_fill_field_text(build.given_kind);
}

void WidgetNode::release() {
    wipe_secrets();
    // From here on the content counts as a panel: field_of answers null, and the destructor's
    // later wipe finds no text input to work on.
    content = PanelContent{};
    build.given_style = Style{};
    build.effective_style = Style{};
    build.given_kind = PanelContent{};
    // Swapping with an empty temporary gives the memory back at once, where clear() would keep the
    // capacity.
    std::vector<WidgetId>().swap(children);
    std::string().swap(access_text);
    std::vector<std::uint8_t>().swap(reported_keys);
    std::vector<KeyWhenEmpty>().swap(keys_when_empty);
    tooltip.reset();
    error_text.reset();
}

bool is_interactive(const WidgetNode& node) {
    switch (kind_tag(node.content)) {
        case WidgetKindTag::button:
        case WidgetKindTag::checkbox:
        case WidgetKindTag::text_input:
        case WidgetKindTag::slider:
        case WidgetKindTag::custom:
        case WidgetKindTag::splitter:
            return true;
        // Plain rich text is not interactive; one span with a link set, or the clickable flag,
        // makes it so.
        case WidgetKindTag::rich_text: {
            const auto& spans = std::get<RichTextContent>(node.content).spans;
            return node.clickable ||
                   std::any_of(spans.begin(), spans.end(), [](const RichSpan& s) { return s.link; });
        }
        default:
            return node.clickable;
    }
}

}  // namespace vorla
