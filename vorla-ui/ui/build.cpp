// Widget building: the one routine every widget is made by, and its builders.

#include <algorithm>
#include <utility>

#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/flex/style.hpp"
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
#include "vorla-ui/ui/style_preparation.hpp"
#include "vorla-ui/ui/theme_table.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

namespace {

// Moves the widget object out of the kind, which keeps its CustomContent alternative. add_widget
// hands the object to place_custom once the id is known.
std::unique_ptr<CustomWidget> take_custom(WidgetKind& kind) {
    if (auto* custom = std::get_if<CustomContent>(&kind)) return std::move(custom->widget);
    return nullptr;
}

}  // namespace

// The style's own theme wins over the one in effect at the parent. The result is none when neither
// names a theme, and theme_or_base then falls back to the Ui's theme.
ThemeId Ui::building_theme(const Style& style, WidgetId parent) const {
    ThemeId id = style.theme;
    if (!parent.is_none()) {
        const WidgetNode& parent_node = node(parent);
        if (id.is_none()) id = parent_node.effective_theme;
    }
    if (!id.is_none() && !themes_->find(id)) fail_stale_theme(id, "building a widget");
    return id;
}

const Theme& Ui::theme_or_base(ThemeId id) const {
    const Theme* scoped = themes_->find(id);
    return scoped ? *scoped : *theme_;
}

// Completes the style from theme and style sheet, then reuses a matching widget during a rebuild
// or makes a new one. The given style is kept apart from the completed one because both are passed
// on.
WidgetId Ui::add_widget(std::optional<WidgetId> parent, WidgetKind kind, Style style) {
    mark_frame();

    const ThemeId theme_id = building_theme(style, parent.value_or(WidgetId::none()));
    const Theme& theme = theme_or_base(theme_id);

    const WidgetKindTag tag = kind_tag(kind);
    Style resolved = style_sheet_->complete(tag, style, theme, true);
    layout_pass_->child_ranges.invalidate_all();
    // Taken out at once, whether or not a rebuild runs, so that the key applies to this widget and
    // not to the next one as well.
    const std::optional<std::uint64_t> key = std::exchange(build_->pending_key, std::nullopt);
    std::unique_ptr<CustomWidget> custom = take_custom(kind);

    WidgetId id;
    if (rebuild_) {
        // Cleared on reading for the same reason as the key: popup() sets it for the single widget
        // it is about to add.
        const bool popup = std::exchange(rebuild_->next_is_popup, false);
        if (const std::optional<WidgetId> found = match_rebuilt_widget(parent, key, tag, popup)) {
            id = *found;
            update_reused_widget(id, kind, style, resolved, theme_id);
        }
    }
    // Kind and styles are moved from only here, when no existing widget was matched and updated
    // with them.
    if (id.is_none())
        id = make_widget(parent, std::move(kind), std::move(style), std::move(resolved), key,
                         theme_id);
    if (custom) place_custom(id, std::move(custom));
    // Reused and new children are both recorded, in build order. A root has no parent and so no
    // entry.
    if (rebuild_ && parent) rebuild_->record(*parent).built.push_back(id);
    return id;
}

// Prepares the style, creates the layout leaf, inserts the node and then attaches it to its
// parent. The refusal of a multi-line password comes before the leaf, so it leaves no half-made
// widget behind.
WidgetId Ui::make_widget(std::optional<WidgetId> parent, WidgetKind kind, Style given,
                         Style resolved, std::optional<std::uint64_t> key, ThemeId theme) {
    const Typography& typography = theme_->typography;
    const PreparedStyle prepared =
        prepare_style(resolved, typography, scale_factor_, text_scale_, right_to_left());
    const Style& adjusted = prepared.style;
    const TextStyle& text_role = prepared.text_role;

    const WidgetNode* parent_node = parent ? &node(*parent) : nullptr;
    const flex::Style layout = widget_layout_style(
        adjusted, parent_node && (parent_node->scroll_x || parent_node->scroll_y),
        adjusted.layout.padding, insets_, scale_factor_);
    const bool safe_area = any_side(adjusted.safe_area_sides);

    // The leaf carries the id that the node table will give the node.
    const WidgetId expected = nodes_->next_id();
    // A password field keeps one plain buffer that every edit wipes; a multi-line text would
    // become a rope on the first edit, so it is refused here rather than at that key.
    const bool secret = kind_tag(kind) == WidgetKindTag::text_input && adjusted.password;
    if (secret && adjusted.multiline)
        broken_invariant("a password field cannot be multiline: Style::multiline on " +
                         to_string(expected));
    const LayoutTree::Node leaf = layout_tree_->new_leaf(layout, expected);

    const WidgetKindTag tag = kind_tag(kind);
    // Copied before the kind is moved into the node: one goes in as the live content, the other
    // stays in the build record.
    WidgetKind given_kind = kind;
    auto record = std::make_unique<WidgetNode>(
        std::move(kind),
        BuildRecord{std::move(given), std::move(resolved), std::move(given_kind), text_role}, leaf,
        parent.value_or(WidgetId::none()), key, adjusted, prepared.default_font_size,
        text_role.line_height, parent_node && parent_node->disabled);
    record->secret = secret;
    // The scoped theme is the one named by this widget's style; the effective theme may be
    // inherited, and it is what building_theme reads for the children.
    record->scoped_theme = adjusted.theme;
    record->effective_theme = theme;
    record->applied_theme = theme;
    // The scales and typography the style was prepared with are kept on the node.
    record->scale_factor = scale_factor_;
    record->text_scale = text_scale_;
    record->typography = typography;
    const WidgetId id = nodes_->insert(std::move(record));
    // The leaf already carries the expected id, so no other node may be inserted between next_id
    // and insert.
    ensure(id == expected, "a new widget takes the slot its layout node was made for");

    if (safe_area) build_->safe_area.push_back(id);
    // Uses the tag read earlier, since the kind has been moved from by now.
    if (tag == WidgetKindTag::slider || tag == WidgetKindTag::splitter)
        build_->drag_handles.push_back(id);

    layout_tree_->mark_dirty(leaf);
    if (parent) {
        // The child goes to the end of both the node's list and the layout tree's, which keeps the
        // two in the same order.
        WidgetNode& parent_record = node(*parent);
        parent_record.children.push_back(id);
        layout_tree_->add_child(parent_record.layout_node, leaf);
    }
    if (rebuild_) rebuild_->created.insert(id);
    // A root starts neither animation.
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
    // std::clamp requires a lower bound that is not above the upper one, so the bounds come from
    // range() and not straight from the arguments.
    const auto [low, high] = content.range();
    content.value = std::clamp(value, low, high);
    return add_widget(parent, content, std::move(style));
}

WidgetId Ui::set_root(Style style) {
    const WidgetId id = add_widget(std::nullopt, PanelContent{}, std::move(style));
    // Outside a rebuild the former root is removed, but only after the new one exists. During a
    // rebuild the add may have returned the same widget, and no removal happens here.
    if (!rebuild_ && root_ && *root_ != id) remove_replaced_root(*root_);
    root_ = id;
    return id;
}

// Popups are absolutely positioned children of the root panel. During a rebuild the id goes to
// popups_opened instead of the list of open popups.
WidgetId Ui::popup(StyleEdges inset, Style style) {
    if (!root_) broken_invariant("popup requires a root panel");
    style.layout.position = StyleLayout::Position::absolute;
    style.layout.inset = inset;
    if (rebuild_) rebuild_->next_is_popup = true;
    // Copied out because the style is moved into add_widget, while the anchor entry needs the id
    // which that call returns.
    const std::optional<PopupAnchor> anchor = style.anchor;
    const WidgetId id = add_widget(*root_, PanelContent{}, std::move(style));
    if (anchor) set_anchor_entry(id, *anchor);
    (rebuild_ ? rebuild_->popups_opened : layers_->open_popups).push_back(id);
    return id;
}

// The edges are in the order left, right, top, bottom; right and bottom stay automatic.
WidgetId Ui::popup(StyleLength left, StyleLength top, Style style) {
    const StyleLength automatic = StyleLength::automatic();
    return popup(StyleEdges{left, automatic, top, automatic}, std::move(style));
}

// Takes scaled window coordinates, which are divided by the scale factor to give style pixels: at
// scale 2, x = 300 becomes a left inset of 150.
WidgetId Ui::popup_at(float x, float y, Style style) {
    return popup(StyleLength::px(x / scale_factor_), StyleLength::px(y / scale_factor_),
                 std::move(style));
}

WidgetId Ui::popup_left_of(float x, float y, Style style) {
    const StyleLength automatic = StyleLength::automatic();
    // The inset is measured from the right side of the viewport, so the popup's right edge lands
    // on x. With a width of 800, x = 300 and scale 2 it is (800 - 300) / 2 = 250.
    const float right = (layout_pass_->viewport.width - x) / scale_factor_;
    return popup(StyleEdges{automatic, StyleLength::px(right), StyleLength::px(y / scale_factor_),
                            automatic},
                 std::move(style));
}

void Ui::set_insets(const EdgeInsets& insets) {
    insets_ = insets;
    mark_frame();
    for (WidgetId id : build_->safe_area) {
        // The list may hold ids of widgets that no longer exist.
        if (!contains(id)) continue;
        const WidgetNode& record = node(id);
        flex::Style layout = layout_tree_->style(record.layout_node);
        // Starts again from the padding without insets, so repeated calls replace the insets and
        // do not add them up. At scale 1, a padding of 10 with an inset of 20 and later 30 ends at
        // 40, not 60.
        layout.padding = layout_edges(record.padding_before_insets);
        add_insets(layout.padding, record.safe_area_sides, insets_, scale_factor_);
        layout_tree_->set_style(record.layout_node, layout);
    }
}

}  // namespace vorla
