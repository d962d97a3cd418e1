// Restyling: a widget takes a new Style in place. Its id, children, layout node and custom
// value survive; the node's look and flags are renewed, changed colours, opacity and offset
// move from what the node showed, and what the user or the app changed on the node since the
// last build stays unless the Style changed that very setting.

#include <algorithm>
#include <utility>

#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/style_sheet.hpp"
#include "vorla-ui/field_text.hpp"
#include "vorla-ui/font_content.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/build_state.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/input_refs.hpp"
#include "vorla-ui/ui/layout_tree.hpp"
#include "vorla-ui/ui/secret_stack_wipe.hpp"
#include "vorla-ui/ui/style_change.hpp"
#include "vorla-ui/ui/style_preparation.hpp"
#include "vorla-ui/ui/theme_table.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"
#include "vorla-ui/ui/widget_tables.hpp"

namespace vorla {

namespace {

// What decides how the widget's text is shaped.
bool same_text_look(const WidgetNode& a, const WidgetNode& b, const Style& was, const Style& now) {
    return a.text_size == b.text_size && a.line_height_factor == b.line_height_factor &&
           a.multiline == b.multiline && a.font_weight == b.font_weight &&
           a.font_family == b.font_family && a.font_style == b.font_style &&
           was.fonts == now.fonts && was.mask_char == now.mask_char &&
           was.password == now.password && was.password_shown == now.password_shown &&
           was.one_line == now.one_line && was.ellipsis == now.ellipsis &&
           was.no_wrap == now.no_wrap &&
           was.line_numbers == now.line_numbers && was.fold_markers == now.fold_markers;
}

}  // namespace

// What the field made of its text while it was plain goes wiped: the rope that typing made for
// the undo history, its flat copy and the history (the text moves into the password's one
// buffer), what the screen reader was given, and the words shaping cached (the fonts' shared
// cache is wiped whole, as which of its words came from this text is not known). Its laid-out
// lines and measure key go wiped with the restyle's new look.
void Ui::make_text_secret(WidgetId id) {
    auto* input = std::get_if<TextInputContent>(&node_mut(id).content);
    if (!input) return;
    wipe_edit_history(id);
    make_access_secret(id);
    lock_fonts().content().font_system.forget_shaped_texts();
    FieldText& text = input->text;
    if (!text.is_rope()) return;
    FieldText flat(FieldText::plain_from(text.as_str()));
    text.wipe();
    text = std::move(flat);
}

void Ui::apply_style(WidgetId id, const Style& style, const Style* old) {
    const PreparedStyle prepared =
        prepare_style(style, theme_->typography, scale_factor_, text_scale_, right_to_left());
    const Style& adjusted = prepared.style;
    WidgetNode& record = node(id);
    // A field once a password stays one: its buffers keep being wiped.
    const bool secret = record.secret || (std::holds_alternative<TextInputContent>(record.content) &&
                                          adjusted.password);
    const bool becomes_secret = secret && !record.secret;
    if (secret && adjusted.multiline)
        broken_invariant("a password field cannot be multiline: Style::multiline on " +
                         to_string(id));
    const WidgetNode* parent = record.parent.is_none() ? nullptr : &node(record.parent);
    const Style& was = old ? *old : record.build.effective_style;

    // The build record moves over last: `old` may be the record's own Style.
    WidgetNode fresh(std::move(record.content), BuildRecord{}, record.layout_node, record.parent,
                     record.key, adjusted, prepared.default_font_size,
                     prepared.text_role.line_height, parent && parent->disabled);
    fresh.children = std::move(record.children);
    fresh.scoped_theme = adjusted.theme;
    fresh.effective_theme = record.effective_theme;
    fresh.applied_theme = record.applied_theme;
    fresh.secret = secret;
    fresh.disabled = record.disabled;  // propagate_disabled compares with the flag it had
    fresh.scale_factor = record.scale_factor;
    fresh.text_scale = record.text_scale;
    fresh.typography = record.typography;

    StyleChanges changes;
    if (old) {
        changes =
            style_changes(*old, style, record, theme_or_base(record.effective_theme).palette.text);
        if (old->hidden == style.hidden) fresh.hidden = record.hidden;
        if (old->disabled == style.disabled) fresh.own_disabled = record.own_disabled;
        if (old->tooltip == style.tooltip) fresh.tooltip = std::move(record.tooltip);
        if (old->error_text == style.error_text) fresh.error_text = std::move(record.error_text);
        if (old->layout.padding == style.layout.padding && record.scale_factor == scale_factor_)
            fresh.padding_before_insets = record.padding_before_insets;
    }
    const bool reshape = !same_text_look(record, fresh, was, style);
    const bool text_input = std::holds_alternative<TextInputContent>(fresh.content);

    fresh.build = std::move(record.build);
    record = std::move(fresh);
    if (becomes_secret) {
        nodes_->count_new_secret();
        make_text_secret(id);
    }

    for (const StyleChange& change : changes.view())
        transition_property(id, restyled_property(node(id), change));
    if (old) transition_fraction_fill(id, *old, style);
    // Only the laid-out text goes: folds, hidden lines, a composition and the placeholder
    // belong to the field, not to its look.
    if (reshape) {
        forget_text_layout(id);
        if (text_input) input_->last_changed_field = id;
    }

    flex::Style layout =
        widget_layout_style(adjusted, parent && (parent->scroll_x || parent->scroll_y),
                            record.padding_before_insets, insets_, scale_factor_);
    layout.display = record.hidden ? flex::Display::None : layout_display(adjusted.layout.display);
    layout_tree_->set_style(record.layout_node, layout);

    std::vector<WidgetId>& safe_area = build_->safe_area;
    const auto listed = std::find(safe_area.begin(), safe_area.end(), id);
    if (any_side(adjusted.safe_area_sides)) {
        if (listed == safe_area.end()) safe_area.push_back(id);
    } else if (listed != safe_area.end()) {
        safe_area.erase(listed);
    }

    const bool hidden = record.hidden;
    propagate_disabled(id);
    inherit_theme(id);
    if (hidden && focus_->focused && contains(*focus_->focused) &&
        is_ancestor(*focus_->focused, id))
        set_focus(std::nullopt);
}

void Ui::set_style(WidgetId id, Style style) {
    wiping_secrets([&] {
        mark_frame();
        const WidgetNode& record = node(id);
        const ThemeId theme = building_theme(style, record.parent);
        Style resolved =
            style_sheet_->complete(kind_tag(record.content), style, theme_or_base(theme), true);
        apply_style(id, resolved, nullptr);
        WidgetNode& after = node(id);
        after.build.given_style = std::move(style);
        after.build.effective_style = std::move(resolved);
        after.scale_factor = scale_factor_;
        after.text_scale = text_scale_;
        after.typography = theme_->typography;
    });
}

void Ui::propagate_disabled(WidgetId id) {
    WidgetNode& record = node(id);
    const bool disabled =
        record.own_disabled || (!record.parent.is_none() && node(record.parent).disabled);
    const bool changed = disabled != record.disabled;
    record.disabled = disabled;
    if (disabled && focus_->focused == id) set_focus(std::nullopt);
    // Below a widget whose flag stayed, every flag stays too.
    if (!changed) return;
    for (std::size_t i = 0; i < node(id).children.size(); ++i)
        propagate_disabled(node(id).children[i]);
}

}  // namespace vorla
