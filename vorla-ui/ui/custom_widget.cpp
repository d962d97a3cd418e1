// The Ui's custom-widget table and the calls that reach the values in it.

#include "vorla-ui/ui/custom_widget.hpp"

#include <typeindex>

#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/input_refs.hpp"
#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/layout_tree.hpp"
#include "vorla-ui/ui/pending_events.hpp"
#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/side_table.hpp"
#include "vorla-ui/ui/theme_table.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

// Keeps the stored value when its type id equals the new one's, so a rebuild does not reset a
// widget's state; the new value is then destroyed on return. An empty slot or another type takes
// the new value. `value` must not be null, as its type id is read.
void Ui::place_custom(WidgetId id, std::unique_ptr<CustomWidget> value) {
    if (std::unique_ptr<CustomWidget>* stored = custom_widgets_->find(id);
        stored && *stored && (*stored)->type_id() == value->type_id())
        return;
    custom_widgets_->entry(id) = std::move(value);
}

// The type check is what makes the static_cast in custom_widget<T> valid. The table keeps
// ownership, so the pointer ends when the value is replaced. A frame is asked for even when the
// lookup fails.
CustomWidget* Ui::custom_value(WidgetId id, const std::type_info& type) {
    mark_frame();
    std::unique_ptr<CustomWidget>* stored = custom_widgets_->find(id);
    if (!stored || !*stored || (*stored)->type_id() != std::type_index(type)) return nullptr;
    return stored->get();
}

void Ui::mark_layout_dirty(WidgetId id) {
    mark_frame();
    layout_tree_->mark_dirty(node(id).layout_node);
}

// One instant and one font lock serve the whole pass, so the widgets all see the same time.
// Entries without a laid-out rect or without a value are skipped.
void Ui::layout_custom() {
    const Instant at = now();
    const FontSystemGuard fonts = lock_fonts();
    // The values cannot reach the Ui from layout, so the table stays as it is while it runs.
    custom_widgets_->for_each([&](WidgetId id, std::unique_ptr<CustomWidget>& value) {
        const Rect* rect = layout_pass_->rects.find(id);
        if (!rect || !value) return;
        const WidgetNode& record = node(id);
        const LayoutContext context{at, motion_.reduce_motion, fonts.content(), scale_factor_,
                                    record.text_size * record.line_height_factor};
        value->layout(*rect, context);
    });
}

// Returns the widget's answer, where false means stop and also asks for a frame. With no rect or
// no value there is nobody to ask, so the answer is true.
bool Ui::send_custom_event(WidgetId id, const InputEvent& event, CustomInput input,
                           std::uint8_t key_action, const TouchStep* touch) {
    const Rect* laid_out = layout_pass_->rects.find(id);
    std::unique_ptr<CustomWidget>* stored = custom_widgets_->find(id);
    if (!laid_out || !stored || !*stored) return true;

    // Out of the table while it runs, so that the widget cannot reach itself.
    std::unique_ptr<CustomWidget> value = std::move(*stored);
    custom_widgets_->vacate(id);

    EventContext context;
    context.pointer_kind = input;
    context.pointer_value = pointer_->touch_force;
    // Relative to the widget's corner but still in layout units, whereas `rect` below is divided
    // by the scale. At scale 2, a pointer at (130, 70) over a widget at (100, 50) gives (30, 20),
    // and the rect's corner becomes (50, 25).
    context.pointer =
        Point{pointer_->position.x - laid_out->x, pointer_->position.y - laid_out->y};
    context.now = now();
    context.id = id;
    context.events = &pending_->events;
    context.rect = Rect{laid_out->x / scale_factor_, laid_out->y / scale_factor_,
                        laid_out->width / scale_factor_, laid_out->height / scale_factor_};
    context.modifiers = input_->modifiers;
    context.scale_factor = scale_factor_;
    context.key_action = key_action;
    if (touch) context.touch = *touch;
    // Clicks count only for the widget that took the last press; others keep the context's
    // default.
    if (input_->last_press.widget == id) context.click_count = input_->last_press.count;
    const bool go_on = value->event(event, context);

    // Put back through entry, not `stored`, because the slot was vacated. This comes before the
    // layout request is acted on, so the table is whole again by then.
    custom_widgets_->entry(id) = std::move(value);
    if (context.request_layout) mark_layout_dirty(id);
    if (!go_on) mark_frame();
    return go_on;
}

// Unlike an event, painting leaves the value in the table. A pressed widget also reports hovered,
// since pointer state 2 is not 0. The theme is the one in effect for the widget, or the Ui's own
// when the table has none for it.
void Ui::paint_custom(WidgetId id, const Rect& rect, Painter& painter) {
    std::unique_ptr<CustomWidget>* stored = custom_widgets_->find(id);
    if (!stored || !*stored) return;
    const WidgetNode& record = node(id);
    const Theme* scoped = themes_->find(record.effective_theme);
    const std::uint8_t pointer = pointer_state(id);
    const PaintContext context{.now = now(),
                               .theme = scoped ? *scoped : *theme_,
                               .scale_factor = scale_factor_,
                               .hovered = pointer != 0,
                               .pressed = pointer == 2,
                               .focused = focus_->focused == id,
                               .id = id,
                               .ui = this};
    (*stored)->paint(painter, rect, context);
}

}  // namespace vorla
