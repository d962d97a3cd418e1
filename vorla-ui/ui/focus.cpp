// Keyboard focus: the raw focus move (remembering the carets of the input being left and
// ending a composition), the moves that select, restore or place carets, the modal scope
// that confines focus, Tab order with popovers after their anchors, the slider's keyboard
// step and the automatic focus moves of the layout pass.

#include <algorithm>
#include <cmath>
#include <limits>

#include "vorla-ui/field_text.hpp"
#include "vorla-ui/ui/caret_state.hpp"
#include "vorla-ui/ui/custom_widget.hpp"
#include "vorla-ui/ui/edit_state.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/input_refs.hpp"
#include "vorla-ui/ui/layers.hpp"
#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/layout_tree.hpp"
#include "vorla-ui/ui/rich_text_layout.hpp"
#include "vorla-ui/ui/scroll_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

namespace {

// Links are counted after merging text runs. Other widgets have 0, which makes focus_next go
// straight to the next widget.
std::size_t link_count(const WidgetNode& record) {
    const auto* rich = std::get_if<RichTextContent>(&record.content);
    return rich ? text_runs_merged(rich->spans).size() : 0;
}

// Needs an edited widget that still exists, and must run before set_focus clears the carets. Two
// records are kept: a plain selection clamped to the text, and the full set of carets with the
// text revision, which focus_restoring_carets can carry through later edits.
void remember_edited_carets(Ui& ui) {
    const WidgetId id = *UiInternal::focus_state(ui).edited;
    const FieldText* field = field_of(ui.node(id));
    if (!field) return;
    const std::uint64_t head = limit_offset(*field, UiInternal::focus_state(ui).caret);
    const std::uint64_t anchor =
        UiInternal::focus_state(ui).anchor ? limit_offset(*field, *UiInternal::focus_state(ui).anchor) : head;
    UiInternal::caret_state(ui).remembered.entry(id) =
        RememberedSelection{std::min(anchor, head), std::max(anchor, head), head};
    RememberedCarets& kept = UiInternal::edit_state(ui).remembered_carets.entry(id);
    kept.revision = field->revision();
    kept.anchor = UiInternal::focus_state(ui).anchor;
    kept.head = UiInternal::focus_state(ui).caret;
    kept.extra = ui.carets();
}

// A finite step of a slider lands on the step's grid, lo + k × (hi − lo) × |fraction| for a
// whole k, worked out from k and not added to the value: three steps of 0.01 up from 0.45 give
// 0.48, not the float sum 0.47999996. A value off the grid goes to the next grid point in the
// step's direction.
float grid_step(float value, float lo, float hi, float fraction) {
    const double span = static_cast<double>(hi) - static_cast<double>(lo);
    // With no usable span, value or step there is no grid, so the plain sum is kept within the
    // bounds.
    if (!(span > 0.0) || !std::isfinite(span) || !std::isfinite(value) || fraction == 0.0f)
        return std::clamp(value + fraction * (hi - lo), lo, hi);
    // Grid points per span; the keyboard's 0.01 as a float is 100.0000002 of them.
    double units = 1.0 / std::fabs(static_cast<double>(fraction));
    // Removes the float error of the fraction, so that 0.01 gives exactly 100 units. A fraction
    // such as 0.3 stays at about 3.33 units.
    if (std::fabs(units - std::round(units)) < 1e-4 * units) units = std::round(units);
    // A value within a thousandth of a step of a grid point stands on it.
    constexpr double on_point = 1e-3;
    // The value's place in grid units. From 0 to 1 in steps of 0.01, 0.45 stands at 45 and goes up
    // to k = 46, giving 0.46. Off the grid, 0.455 stands at 45.5 and goes up to 46 or down to 45.
    const double at = (static_cast<double>(value) - lo) / span * units;
    const double k = fraction > 0.0f ? std::floor(at + on_point) + 1.0 : std::ceil(at - on_point) - 1.0;
    // Past either end the bound itself is returned. With 3.33 units the step after k = 3 is k = 4,
    // which lands on hi although hi is no grid point.
    if (k <= 0.0) return lo;
    if (k >= units) return hi;
    // Weighted from both ends, so that the decimal a grid point stands for is rounded once.
    return static_cast<float>((static_cast<double>(lo) * (units - k) + static_cast<double>(hi) * k) / units);
}

}  // namespace

std::optional<WidgetId> Ui::focused() const {
    return focus_->focused;
}

// Moves the focus without checking that the widget may have it and without telling the app;
// callers do both where needed. They also place the carets afterwards, because a change of focus
// puts the caret at 0 with no selection. Focusing the widget that already has the focus changes
// nothing.
void Ui::set_focus(std::optional<WidgetId> id) {
    FocusState& focus = *focus_;
    if (id == focus.focused) return;
    const bool text_input = id && std::holds_alternative<TextInputContent>(node(*id).content);
    // A removed input has nothing left to remember.
    if (focus.edited && contains(*focus.edited)) remember_edited_carets(*this);

    // A composition begun in a text-receiving widget may go on in a text input inside it.
    bool keep_composition = false;
    if (!focus.edited && text_input && focus.focused) {
        std::optional<WidgetId> receiver;
        // Looks for the nearest enabled text receiver, from the focused widget upwards. The
        // composition goes on only if the new input lies inside that receiver.
        for (WidgetId at = *focus.focused; !at.is_none() && !receiver; at = node(at).parent)
            if (node(at).receives_text && !node(at).disabled) receiver = at;
        keep_composition = receiver && is_ancestor(*id, *receiver);
    }
    if (!keep_composition) end_composition();

    focus.focused = id;
    focus.caret = 0;
    focus.anchor.reset();
    forget_extra_carets();
    focus.focused_link = 0;
    focus.edited = text_input ? id : std::nullopt;
    // A composition still active at this point continues in the new input, whose layout has to be
    // worked out again for it.
    if (input_->composition.active && text_input) {
        ++input_->composition.counter;
        layout_tree_->mark_dirty(node(*id).layout_node);
    }
}

// Whether this kind of widget can take the focus at all. Being disabled or hidden is not looked at
// here: is_focusable and collect_focusable test that themselves.
bool Ui::accepts_focus(WidgetId id) const {
    const WidgetNode& record = node(id);
    switch (kind_tag(record.content)) {
        case WidgetKindTag::button:
        case WidgetKindTag::checkbox:
        case WidgetKindTag::text_input:
        case WidgetKindTag::slider:
            return true;
        case WidgetKindTag::rich_text:
            // Rich text without links can still take the focus through the widget's own flag.
            if (link_count(record) > 0) return true;
            break;
        case WidgetKindTag::custom:
            if (record.focusable) return true;
            // The flag was tested above, so only the custom widget itself can still say yes, and
            // its entry may hold no object.
            if (const std::unique_ptr<CustomWidget>* value = custom_widgets_->find(id); value && *value)
                return (*value)->focusable();
            return false;
        default:
            break;
    }
    return record.focusable;
}

// A hidden ancestor rules the widget out, but only its own disabled flag counts, not that of an
// ancestor.
bool Ui::is_focusable(WidgetId id) const {
    return accepts_focus(id) && !node(id).disabled && shown(id);
}

bool Ui::edited_text_is_password() const {
    return focus_->edited && node(*focus_->edited).secret;
}

// Selects the whole text of an input, even when it had the focus already. A refused widget leaves
// focus and carets as they were.
bool Ui::focus(WidgetId id) {
    mark_frame();
    if (!is_focusable(id)) return false;
    set_focus(id);
    if (const FieldText* field = field_of(node(id))) {
        // Drops the stored sideways scroll of a single-line input.
        if (!node(id).multiline) scroll_->text_scroll_x.vacate(id);
        forget_extra_carets();
        focus_->anchor = 0;
        focus_->caret = field->len();
    }
    return true;
}

// The focus move of the Tab key and of the automatic moves. It does not test whether the widget
// may be focused, so callers pass one they have checked. A single-line input gets its whole text
// selected; a multi-line one gets back its last caret without the selection.
void Ui::focus_text(WidgetId id) {
    set_focus(id);
    const WidgetNode& record = node(id);
    const FieldText* field = field_of(record);
    if (!field) return;
    forget_extra_carets();
    if (record.multiline) {
        const RememberedSelection* kept = carets_->remembered.find(id);
        // The text may have become shorter since the caret was remembered, hence the limit.
        focus_->caret = limit_offset(*field, kept ? kept->caret : field->len());
        focus_->anchor.reset();
    } else {
        focus_->anchor = 0;
        focus_->caret = field->len();
        scroll_->text_scroll_x.vacate(id);
    }
}

// Places a bare caret at the offset, limited to the text, and opens the folds there so that the
// caret is not inside a closed one. Returns false, with the focus unmoved, for a widget without
// text or one that cannot be focused.
bool Ui::focus_at_offset(WidgetId id, std::uint64_t offset) {
    mark_frame();
    const WidgetNode& record = node(id);
    const FieldText* field = field_of(record);
    if (!field || !is_focusable(id)) return false;
    set_focus(id);
    if (!record.multiline) scroll_->text_scroll_x.vacate(id);
    forget_extra_carets();
    focus_->anchor.reset();
    focus_->caret = limit_offset(*field, offset);
    open_folds_at(id, focus_->caret);
    return true;
}

// Restores from the best record there is: the full carets carried through the edits made since,
// then the plain remembered selection, then the end of the text. An input that already has the
// focus keeps its present carets.
void Ui::focus_restoring_carets(WidgetId id) {
    mark_frame();
    if (!is_focusable(id)) return;
    const WidgetNode& record = node(id);
    const FieldText* field = field_of(record);
    if (focus_->focused != id && field) {
        Caret main;
        std::vector<Caret> extra;
        bool restored = false;
        if (const RememberedCarets* kept = edit_->remembered_carets.find(id)) {
            // Without a list of the edits since that revision the old offsets cannot be carried
            // over, so the plain selection below is used instead.
            if (const std::optional<std::vector<TextChange>> changes = field->edits_since(kept->revision)) {
                main = Caret{kept->anchor, std::nullopt, kept->head, 0};
                extra = kept->extra;
                Selection::map_through_edits(main, *changes);
                for (Caret& caret : extra) Selection::map_through_edits(caret, *changes);
                restored = true;
            }
        }
        if (!restored) {
            if (const RememberedSelection* selection = carets_->remembered.find(id)) {
                // The record holds the range and its caret end, so the anchor is the other end:
                // for 3 to 8 with the caret at 3, the anchor becomes 8 and the head 3.
                main.anchor = selection->caret == selection->start ? selection->end : selection->start;
                main.head = selection->caret;
            } else {
                main.anchor = main.head = field->len();
            }
        }
        // Sorted by start so that the order numbers given out below rise in text order.
        sort_stably_by(extra, [](const Caret& c) { return c.start(); });
        set_selection(id, main.anchor.value_or(main.head), main.head);
        // Several carets come back only in a multi-line input that can be edited; elsewhere the
        // main selection is all that is restored.
        const bool editable = !record.disabled && !record.build.effective_style.password;
        if (record.multiline && editable && !extra.empty()) {
            open_folds_at(id, main.head);
            if (main.anchor) open_folds_at(id, *main.anchor);
            std::vector<CaretEntry>& entries = edit_->entries;
            entries.clear();
            for (Caret caret : extra) {
                open_folds_at(id, caret.head);
                if (caret.anchor) open_folds_at(id, *caret.anchor);
                caret.head = limit_offset(*field, caret.head);
                if (caret.anchor) caret.anchor = limit_offset(*field, *caret.anchor);
                // The remembered horizontal position is dropped, so that later vertical moves do
                // not aim at an old one.
                caret.preferred_x.reset();
                caret.order = ++carets_->order_counter;
                entries.push_back({caret, false});
            }
            // The main caret is read back from the focus state, which holds it after
            // set_selection, and is the one entry marked true.
            entries.push_back({Caret{focus_->anchor, std::nullopt, focus_->caret, 0}, true});
            set_carets(id, entries);
        }
        if (!record.multiline) scroll_->text_scroll_x.vacate(id);
    }
    // Does the move for a widget without text. Where the widget has the focus by now, this returns
    // at once and leaves the restored carets alone.
    set_focus(id);
}

// The layers that hold the focus, bottom first, or nothing when no modal layer is shown. With a
// modal A, a plain popover B above it and a tooltip on top, the scope is A, B. The span points
// into a buffer that the next call overwrites.
std::optional<std::span<const WidgetId>> Ui::modal_scope() const {
    const Layers& layers = *layers_;
    std::vector<WidgetId>& scope = focus_->modal_scope;
    scope.clear();
    // From the top down, until a modal layer; the layers above it stay in the scope.
    for (auto it = layers.open_popups.rbegin(); it != layers.open_popups.rend(); ++it) {
        const WidgetId layer = *it;
        if (layer == layers.tooltip || layer == layers.touch_selection || !shown(layer)) continue;
        scope.push_back(layer);
        if (node(layer).modal) {
            std::reverse(scope.begin(), scope.end());
            return std::span<const WidgetId>(scope);
        }
    }
    scope.clear();
    return std::nullopt;
}

// A widget counts as shown only if neither it nor an ancestor is hidden.
bool Ui::shown(WidgetId id) const {
    for (WidgetId at = id; !at.is_none(); at = node(at).parent)
        if (node(at).hidden) return false;
    return true;
}

void Ui::set_popover_anchor(WidgetId popover, std::optional<WidgetId> anchor) {
    if (anchor)
        layers_->anchors.entry(popover) = *anchor;
    else
        layers_->anchors.vacate(popover);
}

// An anchor that has been removed counts as none, so its popover is then listed in its ordinary
// place.
std::optional<WidgetId> Ui::popover_anchor(WidgetId popover) const {
    const WidgetId* anchor = layers_->anchors.find(popover);
    if (!anchor || !contains(*anchor)) return std::nullopt;
    return *anchor;
}

// Adds focusable widgets depth first, a parent before its children. A hidden widget ends its whole
// branch, while a disabled one is left out itself but its children are still visited.
void Ui::collect_focusable(WidgetId root, std::vector<WidgetId>& out) const {
    const WidgetNode& record = node(root);
    if (record.hidden) return;
    if (accepts_focus(root) && !record.disabled) out.push_back(root);
    const bool popovers = layers_->anchors.live_count() > 0;
    // A non-modal popover whose anchor lies outside it comes after its anchor instead.
    auto follows_anchor = [&](WidgetId child) {
        if (!popovers || node(child).modal) return std::optional<WidgetId>();
        const std::optional<WidgetId> anchor = popover_anchor(child);
        // An anchor inside the popover could be reached only through the popover, so waiting for
        // it would leave both out of the order.
        if (!anchor || is_ancestor(*anchor, child)) return std::optional<WidgetId>();
        return anchor;
    };
    // A child that follows an anchor is skipped here, or it would be listed twice.
    for (const WidgetId child : record.children)
        if (!follows_anchor(child)) collect_focusable(child, out);
    if (!popovers) return;
    // Runs after the anchor's own children, so the popover's widgets come behind everything inside
    // the anchor.
    for (const WidgetId layer : layers_->open_popups)
        if (popover_anchor(layer) == root && follows_anchor(layer) && !node(root).hidden && shown(layer))
            collect_focusable(layer, out);
}

// Without a modal layer the whole tree is walked; with one, only the layers of the scope, bottom
// first, which keeps Tab from leaving them.
std::vector<WidgetId> Ui::tab_order() const {
    std::vector<WidgetId> order;
    const std::optional<std::span<const WidgetId>> scope = modal_scope();
    if (!scope) {
        if (root_) collect_focusable(*root_, order);
        return order;
    }
    // A copy, so that the walk does not depend on the shared scope buffer.
    const std::vector<WidgetId> layers(scope->begin(), scope->end());
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const WidgetId layer = layers[i];
        if (i > 0 && !node(layer).modal) {
            const std::optional<WidgetId> anchor = popover_anchor(layer);
            // A popover whose anchor lies in a layer of the scope is added by collect_focusable
            // right after that anchor, so adding it here would repeat it. One anchored outside the
            // scope is collected on its own.
            const bool reached = anchor && !is_ancestor(*anchor, layer) &&
                                 std::any_of(layers.begin(), layers.end(),
                                             [&](WidgetId l) { return is_ancestor(*anchor, l); });
            if (reached) continue;
        }
        collect_focusable(layer, order);
    }
    return order;
}

// Whether the focus last moved by the keyboard: the focus ring shows only then.
bool Ui::focus_visible() const {
    return focus_->focus_visible;
}

// Steps through the links of a focused rich text first and moves to another widget only past its
// first or last link. Returns false when nothing can take the focus.
bool Ui::focus_next(int direction) {
    FocusState& focus = *focus_;
    if (focus.focused) {
        const std::size_t links = link_count(node(*focus.focused));
        // Signed and wider than the link index, so that stepping back from link 0 gives -1 and
        // fails the test below instead of wrapping round.
        const std::int64_t i = std::int64_t{focus.focused_link} + direction;
        if (links > 0 && i >= 0 && i < static_cast<std::int64_t>(links)) {
            focus.focused_link = static_cast<std::uint32_t>(i);
            focus.focus_visible = true;
            return true;
        }
    }
    const std::vector<WidgetId> order = tab_order();
    if (order.empty()) return false;
    const auto n = static_cast<std::int64_t>(order.size());
    std::int64_t index = direction > 0 ? 0 : n - 1;
    // Wraps at both ends: with 4 widgets, one step back from index 0 gives (-1 % 4 + 4) % 4 = 3. A
    // focused widget that is not in the order leaves the start at the first or last one, by
    // direction.
    if (focus.focused)
        if (const auto at = std::find(order.begin(), order.end(), *focus.focused); at != order.end())
            index = (((at - order.begin()) + direction) % n + n) % n;
    const WidgetId target = order[static_cast<std::size_t>(index)];
    // Must come before focus_text, which replaces the edited widget the event names.
    if (focus.edited && *focus.edited != target) push_pending_event(UiEvent::EditCommitted{*focus.edited});
    focus_text(target);
    focus.focus_visible = true;
    // Moving backwards enters at the last link, so of 3 links index 2 is focused; moving forwards
    // enters at link 0.
    if (const std::size_t links = link_count(node(target)); kind_tag(node(target).content) == WidgetKindTag::rich_text)
        focus.focused_link = direction >= 1 || links == 0 ? 0 : static_cast<std::uint32_t>(links - 1);
    layout_pass_->scroll_focus_into_view = true;
    return true;
}

// The fraction is a signed share of the slider's range, and an infinite one goes straight to that
// end. Bounds given in reverse order are swapped first.
void Ui::step_slider(WidgetId id, float fraction) {
    const auto* slider = std::get_if<SliderContent>(&node(id).content);
    if (!slider) return;
    // A comparison a NaN makes fail takes the maximum bound.
    const float lo = slider->min < slider->max ? slider->min : slider->max;
    const float hi = slider->min > slider->max ? slider->min : slider->max;
    float target;
    if (fraction == std::numeric_limits<float>::infinity())
        target = hi;
    else if (fraction == -std::numeric_limits<float>::infinity())
        target = lo;
    else
        target = grid_step(slider->value, lo, hi, fraction);
    // NaN equals nothing, so the test below would not stop it.
    if (std::isnan(target)) target = 0.0f;
    // A step against a bound changes nothing and sends no event.
    if (target == slider->value) return;
    // The value is read from the widget again, so the app hears what the slider now holds rather
    // than what was asked for.
    if (change_slider_value(id, target, true))
        push_pending_event(UiEvent::SliderChanged{std::get<SliderContent>(node(id).content).value, id});
}

// Only stores the request; a second one made before it is taken replaces the first.
void Ui::request_focus_into(WidgetId container) { edit_->focus_into = container; }

void Ui::take_focus_request() {
    // Cleared before the checks, so a request is tried once and then dropped, even if its
    // container is gone, hidden or has nothing to focus.
    const std::optional<WidgetId> container = std::exchange(edit_->focus_into, std::nullopt);
    if (!container || !contains(*container) || !shown(*container)) return;
    std::vector<WidgetId> found;
    collect_focusable(*container, found);
    if (found.empty()) return;
    mark_frame();
    const std::optional<WidgetId> before = focus_->focused;
    if (is_focusable(found.front())) focus_text(found.front());
    // The app is told only if the focus ended up on another widget.
    if (focus_->focused != before)
        push_pending_event(UiEvent::FocusChanged{before.value_or(WidgetId::none()),
                                                 focus_->focused.value_or(WidgetId::none())});
}

// Brings the focus into the modal scope when it is outside it or nowhere, by taking the first
// widget in Tab order. If the scope holds no focusable widget, the focus stays where it is.
void Ui::repair_modal_focus() {
    const std::optional<std::span<const WidgetId>> scope = modal_scope();
    if (!scope) return;
    const std::optional<WidgetId> focused = focus_->focused;
    if (focused && std::any_of(scope->begin(), scope->end(), [&](WidgetId layer) { return is_ancestor(*focused, layer); }))
        return;
    const std::vector<WidgetId> order = tab_order();
    if (order.empty()) return;
    mark_frame();
    if (is_focusable(order.front())) focus_text(order.front());
    push_pending_event(UiEvent::FocusChanged{focused.value_or(WidgetId::none()),
                                             focus_->focused.value_or(WidgetId::none())});
}

}  // namespace vorla
