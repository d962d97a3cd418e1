// Widget properties: the calls that change one property of an existing widget between
// rebuilds, and the queries of a widget's text and cursor.

#include <algorithm>
#include <cmath>

#include "vorla-ui/flex/style.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/animation_slots.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/input_refs.hpp"
#include "vorla-ui/ui/layers.hpp"
#include "vorla-ui/ui/layout_tree.hpp"
#include "vorla-ui/ui/secret_stack_wipe.hpp"
#include "vorla-ui/ui/text_state.hpp"
#include "vorla-ui/ui/theme_table.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

namespace {

// Setters call mark_frame and then edit the widget's record in place, many of them returning early
// when nothing would change. Changes that can affect sizes also mark the layout node dirty,
// directly or through node_mut or fix_length, and take effect in a later layout pass. None of the
// setters queues an event; a caller such as drag_slider does that from the answer it gets. The
// cursor query uses no_cursor both for a record without a cursor of its own and as its answer when
// none is found.
constexpr std::uint8_t no_cursor = 254;

// Fixes a layout size and its minimum on one axis.
void fix_length(LayoutTree& tree, LayoutTree::Node node, float value,
                flex::Length flex::Pair<flex::Length>::*axis) {
    flex::Style layout = tree.style(node);
    // With the minimum set as well, flex shrinking cannot take the item below the value.
    layout.size.*axis = layout.min_size.*axis = flex::Length::px(value);
    tree.set_style(node, layout);
    tree.mark_dirty(node);
}

}  // namespace

// The layout is marked dirty at the call, whether or not the caller then writes, so this is for
// changes that may affect size. For a text field it also notes which field changed last.
WidgetNode& Ui::node_mut(WidgetId id) {
    WidgetNode& record = node(id);
    layout_tree_->mark_dirty(record.layout_node);
    if (std::holds_alternative<TextInputContent>(record.content)) input_->last_changed_field = id;
    return record;
}

void Ui::set_text(WidgetId id, std::string text) {
    mark_frame();
    WidgetNode& record = node(id);
    auto* label = std::get_if<LabelContent>(&record.content);
    if (!label || label->text == text) return;
    label->text = std::move(text);
    // Called only for its marking; the returned record is not needed.
    node_mut(id);
}

void Ui::set_input_text(WidgetId id, std::string_view text) {
    wiping_secrets([&] {
        mark_frame();
        WidgetNode& record = node(id);
        auto* input = std::get_if<TextInputContent>(&record.content);
        // Equal text returns before the caret, the marks and the undo history are touched.
        if (!input || input->text.text_equals(text)) return;

        input->text = FieldText(text);
        if (focus_->focused == id) {
            FocusState& focus = *focus_;
            // An offset from the old text may fall inside a character of the new one: in UTF-8
            // "aé", offset 2 is within the é and moves back to 1. Caret and anchor both need this
            // after the text is replaced.
            focus.caret = input->text.floor_char_boundary(focus.caret);
            if (focus.anchor) focus.anchor = input->text.floor_char_boundary(*focus.anchor);
        }
        clamp_text_marks(id);
        discard_edit_history(id);
        // A multi-line field can change its height with its text, and a field not shaped yet has
        // no buffer to update, so both go through layout. Any other field is reshaped at once.
        if (record.multiline || !text_state_->has_shaped_text(id)) {
            layout_tree_->mark_dirty(record.layout_node);
            input_->last_changed_field = id;
        } else {
            reshape_field_text(id);
        }
    });
}

void Ui::reshape_field_text(WidgetId id) {
    const WidgetNode& record = node(id);
    if (!std::holds_alternative<TextInputContent>(record.content)) return;
    // A single-line field's box does not follow its text, so its measure answers the same
    // size: measuring it now shapes the display text into its buffer and records the new
    // key, which the next pass then finds current, and the layout node stays clean.
    const FontSystemGuard guard = lock_fonts();
    measure_leaf(id, flex::AvailableSpace::max_content(), flex::AvailableSpace::max_content(),
                 now(), guard.content());
}

void Ui::set_tooltip(WidgetId id, std::optional<std::string> tooltip) {
    mark_frame();
    node(id).tooltip = std::move(tooltip);
}

void Ui::set_error_text(WidgetId id, std::optional<std::string> text) {
    mark_frame();
    node(id).error_text = std::move(text);
}

void Ui::set_visible(WidgetId id, bool visible) {
    mark_frame();
    WidgetNode& record = node(id);
    // Setting the same state again costs no layout pass.
    if (record.hidden == !visible) return;
    record.hidden = !visible;
    // Hiding overwrites the display mode in the layout tree, so showing takes it back from the
    // effective style in the record.
    flex::Style layout = layout_tree_->style(record.layout_node);
    layout.display =
        visible ? layout_display(record.build.effective_style.layout.display) : flex::Display::None;
    layout_tree_->set_style(record.layout_node, layout);
    layout_tree_->mark_dirty(record.layout_node);
    // The focused id is checked with contains before its ancestors are walked. Focus must not stay
    // on a widget inside a hidden subtree.
    if (!visible && focus_->focused && contains(*focus_->focused) &&
        is_ancestor(*focus_->focused, id))
        set_focus(std::nullopt);
}

// Answers true only when the stored value changed, which tells the caller whether to report it.
bool Ui::change_slider_value(WidgetId id, float value, bool animate_thumb) {
    mark_frame();
    WidgetNode& record = node(id);
    auto* slider = std::get_if<SliderContent>(&record.content);
    if (!slider) return false;
    const auto [low, high] = slider->range();
    // Outside numbers (the accessibility set-value action) may be NaN, which no clamp
    // catches.
    if (std::isnan(value)) return false;
    // The comparison follows the clamping: in a range of 0 to 100, asking for 150 at 100 changes
    // nothing and answers false.
    const float clamped = std::clamp(value, low, high);
    if (clamped == slider->value) return false;

    // Read before the value is written, since the animation starts from the old place of the
    // thumb.
    const float old_fraction = slider->fraction();
    slider->value = clamped;
    if (animate_thumb) {
        const Theme* scoped = themes_->find(record.effective_theme);
        const Theme& theme = scoped ? *scoped : *theme_;
        animate(id, fraction_slot, old_fraction, slider->fraction(),
                Motion::timed(theme.metrics.motion_normal, Easing::cubic_out), false);
    } else {
        // Ends an animation a press may have started, so the thumb sits at the new value at once.
        stop_animation(id, fraction_slot);
    }
    return true;
}

bool Ui::set_slider_value(WidgetId id, float value) {
    return change_slider_value(id, value, false);
}

void Ui::set_width(WidgetId id, float width) {
    mark_frame();
    fix_length(*layout_tree_, node(id).layout_node, width, &flex::Pair<flex::Length>::width);
}

void Ui::set_height(WidgetId id, float height) {
    mark_frame();
    fix_length(*layout_tree_, node(id).layout_node, height, &flex::Pair<flex::Length>::height);
}

// A label's view points into its record, so a later set_text on it leaves the view dangling. Kinds
// without text answer an empty view.
std::string_view Ui::text(WidgetId id) const {
    const WidgetKind& content = node(id).content;
    switch (kind_tag(content)) {
        case WidgetKindTag::label:
            return std::get<LabelContent>(content).text;
        case WidgetKindTag::rich_text:
            return std::get<RichTextContent>(content).text;
        case WidgetKindTag::button:
            return std::get<ButtonContent>(content).label;
        case WidgetKindTag::checkbox:
            return std::get<CheckboxContent>(content).label;
        case WidgetKindTag::text_input:
            return std::get<TextInputContent>(content).text.as_str();
        default:
            return {};
    }
}

std::uint8_t Ui::cursor_at(float x, float y, std::optional<WidgetId> hovered) const {
    // From the widget up to the root: the first explicit cursor, unless a disabled or
    // interactive widget comes first.
    auto walk = [this](WidgetId from) -> std::optional<std::uint8_t> {
        for (WidgetId at = from; !at.is_none();) {
            const WidgetNode& record = node(at);
            // Tested before the widget's own cursor, so a disabled or interactive widget ends the
            // walk even when it has one set.
            if (record.disabled || is_interactive(record)) return std::nullopt;
            if (record.cursor != no_cursor) return record.cursor;
            at = record.parent;
        }
        return std::nullopt;
    };

    if (hovered)
        if (const std::optional<std::uint8_t> cursor = walk(*hovered)) return *cursor;

    // A modal layer's own surface shows the cursor of the content beneath it.
    const std::optional<WidgetId> top = top_layer();
    // Only when the pointer is on the top layer itself, not on a widget inside it, is the content
    // beneath consulted.
    if (!top || hovered != top) return no_cursor;
    const WidgetNode& layer = node(*top);
    if (!layer.modal || is_interactive(layer)) return no_cursor;
    const std::optional<WidgetId> beneath = hit_beneath_layers(x, y);
    if (!beneath) return no_cursor;
    return walk(*beneath).value_or(no_cursor);
}

// Searches from the popup opened last, passing over hidden ones and the two helper popups for
// tooltip and touch selection.
std::optional<WidgetId> Ui::top_layer() const {
    const Layers& layers = *layers_;
    for (auto it = layers.open_popups.rbegin(); it != layers.open_popups.rend(); ++it)
        if (*it != layers.tooltip && *it != layers.touch_selection && shown(*it)) return *it;
    return std::nullopt;
}

std::optional<WidgetId> Ui::hit_beneath_layers(float x, float y) const {
    if (!root_) return std::nullopt;
    const WidgetNode& root = node(*root_);
    const std::optional<Rect> root_rect = rect(*root_);
    if (root.hidden || !root_rect) return std::nullopt;
    const std::vector<WidgetId>& layers = layers_->open_popups;
    // Later children are tried first, as they lie on top of earlier ones; popups are children of
    // the root too and are passed over.
    for (auto it = root.children.rbegin(); it != root.children.rend(); ++it) {
        if (std::find(layers.begin(), layers.end(), *it) != layers.end()) continue;
        if (const std::optional<WidgetId> hit = hit_test_subtree(*it, x, y)) return hit;
    }
    // The root is the last resort, when no child was hit.
    if (root_rect->contains(x, y) && !root.hit_transparent) return *root_;
    return std::nullopt;
}

}  // namespace vorla
