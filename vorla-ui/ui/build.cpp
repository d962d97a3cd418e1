// Widget building: the one routine every widget is made by, and its builders.

#include <algorithm>
#include <utility>

#include "vorla-ui/flex/style.hpp"
#include "vorla-ui/invariant.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/style_sheet.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/build_state.hpp"
#include "vorla-ui/ui/custom_widget.hpp"
#include "vorla-ui/ui/layers.hpp"
#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/layout_tree.hpp"
#include "vorla-ui/ui/node_table.hpp"
#include "vorla-ui/ui/rebuild_state.hpp"
#include "vorla-ui/ui/side_table.hpp"
#include "vorla-ui/ui/theme_table.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

namespace {

bool any_side(const SideFlags& sides) {
    return sides.top || sides.right || sides.bottom || sides.left;
}

// A right-to-left locale lays the box out mirrored: start and end sides trade places.
void mirror(Style& style) {
    StyleLayout& l = style.layout;
    std::swap(l.margin.left, l.margin.right);
    std::swap(l.padding.left, l.padding.right);
    std::swap(l.border.left, l.border.right);
    l.direction = StyleLayout::TextDirection::right_to_left;
    std::swap(style.border_sides.left, style.border_sides.right);
    if (style.corner_radii) {
        CornerRadii& r = *style.corner_radii;
        std::swap(r[0], r[1]);  // top-left and top-right
        std::swap(r[2], r[3]);  // bottom-right and bottom-left
    }
}

// Each safe-area side's padding, when it is a length, grows by the window's inset on that
// side (physical pixels); the bottom takes the larger of the window's and the keyboard's.
void add_insets(flex::Edges<flex::Length>& padding, const SideFlags& sides,
                const EdgeInsets& insets, float scale) {
    auto grow = [scale](flex::Length& length, float inset) {
        const float added = inset * scale;
        if (length.unit == flex::Unit::Px && added > 0.0f) length.value += added;
    };
    if (sides.top) grow(padding.top, insets.top);
    if (sides.right) grow(padding.right, insets.right);
    if (sides.bottom) grow(padding.bottom, std::max(insets.bottom, insets.keyboard_bottom));
    if (sides.left) grow(padding.left, insets.left);
}

std::unique_ptr<CustomWidget> take_custom(WidgetKind& kind) {
    if (auto* custom = std::get_if<CustomContent>(&kind)) return std::move(custom->widget);
    return nullptr;
}

}  // namespace

WidgetId Ui::add_widget(std::optional<WidgetId> parent, WidgetKind kind, Style style) {
    mark_frame();

    // The theme: the Style's own, else the parent's; none is the Ui's base theme.
    ThemeId theme_id = style.theme;
    if (parent) {
        const WidgetNode& parent_node = node(*parent);
        if (theme_id.is_none()) theme_id = parent_node.effective_theme;
    }
    const Theme* scoped = themes_->find(theme_id);
    if (!theme_id.is_none() && !scoped) fail_stale_theme(theme_id, "building a widget");
    const Theme& theme = scoped ? *scoped : *theme_;

    const WidgetKindTag tag = kind_tag(kind);
    Style resolved = style_sheet_->complete(tag, style, theme, true);
    layout_pass_->child_ranges.invalidate_all();
    const std::optional<std::uint64_t> key = std::exchange(build_->pending_key, std::nullopt);
    std::unique_ptr<CustomWidget> custom = take_custom(kind);

    WidgetId id;
    if (rebuild_) {
        const bool popup = std::exchange(rebuild_->next_is_popup, false);
        if (const std::optional<WidgetId> found = match_rebuilt_widget(parent, key, tag, popup)) {
            id = *found;
            update_reused_widget(id, std::move(kind), std::move(resolved));
        }
    }
    if (id.is_none())
        id = make_widget(parent, std::move(kind), std::move(style), std::move(resolved), key,
                         theme_id);
    if (custom) place_custom(id, std::move(custom));
    if (rebuild_ && parent) rebuild_->built_children[*parent].push_back(id);
    return id;
}

WidgetId Ui::make_widget(std::optional<WidgetId> parent, WidgetKind kind, Style given,
                         Style resolved, std::optional<std::uint64_t> key, ThemeId theme) {
    const Typography& typography = theme_->typography;

    // The node's copy: the text style filled in, scaled to physical pixels and mirrored.
    Style adjusted = resolved;
    TextStyle text_role = typography.role(TextRole::body);
    if (adjusted.text_style < text_role_count) {
        text_role = typography.role(static_cast<TextRole>(adjusted.text_style));
        if (!adjusted.font_size) adjusted.font_size = text_role.size;
        if (adjusted.font_weight == 400 &&
            (adjusted.explicit_flags & explicit_field::font_weight) == 0)
            adjusted.font_weight = text_role.weight;
        if (adjusted.font_family == 0 &&
            (adjusted.explicit_flags & explicit_field::font_family) == 0)
            adjusted.font_family = text_role.family;
    }
    const float default_font_size = typography.body_size * scale_factor_ * text_scale_;
    adjusted.scale(scale_factor_);
    if (adjusted.font_size) *adjusted.font_size *= text_scale_;
    if (right_to_left()) mirror(adjusted);

    flex::Style layout = adjusted.to_layout();
    const WidgetNode* parent_node = parent ? &node(*parent) : nullptr;
    if (parent_node && (parent_node->scroll_x || parent_node->scroll_y)) layout.flex_shrink = 0.0f;
    const bool safe_area = any_side(adjusted.safe_area_sides);
    if (safe_area) add_insets(layout.padding, adjusted.safe_area_sides, insets_, scale_factor_);

    // The leaf carries the id that the node table will give the node.
    const WidgetId expected = nodes_->next_id();
    const LayoutTree::Node leaf = layout_tree_->new_leaf(layout, expected);

    const WidgetKindTag tag = kind_tag(kind);
    WidgetKind given_kind = kind;
    auto record = std::make_unique<WidgetNode>(
        std::move(kind),
        BuildRecord{std::move(given), std::move(resolved), std::move(given_kind), text_role}, leaf,
        parent.value_or(WidgetId::none()), key, adjusted, default_font_size,
        text_role.line_height, parent_node && parent_node->disabled);
    record->scoped_theme = adjusted.theme;
    record->effective_theme = theme;
    record->applied_theme = theme;
    record->scale_factor = scale_factor_;
    record->text_scale = text_scale_;
    record->typography = typography;
    const WidgetId id = nodes_->insert(std::move(record));
    ensure(id == expected, "a new widget takes the slot its layout node was made for");

    if (safe_area) build_->safe_area.push_back(id);
    if (tag == WidgetKindTag::slider || tag == WidgetKindTag::splitter)
        build_->drag_handles.push_back(id);

    layout_tree_->mark_dirty(leaf);
    if (parent) {
        WidgetNode& parent_record = node(*parent);
        parent_record.children.push_back(id);
        layout_tree_->add_child(parent_record.layout_node, leaf);
    }
    if (rebuild_) rebuild_->created.insert(id);
    if (parent) {
        start_reveal(id);
        start_appear(id);
    }
    return id;
}

WidgetId Ui::add(std::optional<WidgetId> parent, WidgetKind kind, Style style) {
    return add_widget(parent, std::move(kind), std::move(style));
}

WidgetId Ui::panel(WidgetId parent, Style style) {
    return add_widget(parent, PanelContent{}, std::move(style));
}

WidgetId Ui::label(WidgetId parent, std::string_view text, Style style) {
    return add_widget(parent, LabelContent{std::string(text)}, std::move(style));
}

WidgetId Ui::icon(WidgetId parent, IconSource icon, Style style) {
    return add_widget(parent, IconContent{std::nullopt, std::move(icon)}, std::move(style));
}

WidgetId Ui::slider(WidgetId parent, float value, float min, float max, Style style) {
    SliderContent content{value, min, max};
    const auto [low, high] = content.range();
    content.value = std::clamp(value, low, high);
    return add_widget(parent, content, std::move(style));
}

WidgetId Ui::set_root(Style style) {
    const WidgetId id = add_widget(std::nullopt, PanelContent{}, std::move(style));
    if (!rebuild_ && root_ && *root_ != id) remove_replaced_root(*root_);
    root_ = id;
    return id;
}

WidgetId Ui::popup(StyleEdges inset, Style style) {
    if (!root_) broken_invariant("popup requires a root panel");
    style.layout.position = StyleLayout::Position::absolute;
    style.layout.inset = inset;
    if (rebuild_) rebuild_->next_is_popup = true;
    const WidgetId id = add_widget(*root_, PanelContent{}, std::move(style));
    (rebuild_ ? rebuild_->popups_opened : layers_->open_popups).push_back(id);
    return id;
}

WidgetId Ui::popup(StyleLength left, StyleLength top, Style style) {
    const StyleLength automatic = StyleLength::automatic();
    return popup(StyleEdges{left, automatic, top, automatic}, std::move(style));
}

WidgetId Ui::popup_at(float x, float y, Style style) {
    return popup(StyleLength::px(x / scale_factor_), StyleLength::px(y / scale_factor_),
                 std::move(style));
}

WidgetId Ui::popup_left_of(float x, float y, Style style) {
    const StyleLength automatic = StyleLength::automatic();
    const float right = (layout_pass_->viewport.width - x) / scale_factor_;
    return popup(StyleEdges{automatic, StyleLength::px(right), StyleLength::px(y / scale_factor_),
                            automatic},
                 std::move(style));
}

void Ui::set_insets(const EdgeInsets& insets) {
    insets_ = insets;
    mark_frame();
    for (WidgetId id : build_->safe_area) {
        if (!contains(id)) continue;
        const WidgetNode& record = node(id);
        flex::Style layout = layout_tree_->style(record.layout_node);
        layout.padding = layout_edges(record.padding_before_insets);
        add_insets(layout.padding, record.safe_area_sides, insets_, scale_factor_);
        layout_tree_->set_style(record.layout_node, layout);
    }
}

}  // namespace vorla
