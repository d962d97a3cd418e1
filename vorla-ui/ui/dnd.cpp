// Widget drag and drop: a primary press on a draggable widget makes it the candidate source,
// a move of more than 4 pixels (unscaled) starts the drag, and the release drops it on the
// drop target under the pointer that accepts one of its kinds. The Ui moves nothing itself:
// the app reorders or transfers on Dropped. The frame pass paints the highlights of file,
// external and widget drags and the preview that follows the pointer.

#include <cmath>
#include <utility>

#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/draw_command.hpp"
#include "vorla-ui/ui/input_refs.hpp"
#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

namespace {

std::optional<WidgetId> drop_target_for(const Ui& ui, float x, float y, std::uint32_t kinds) {
    const std::optional<WidgetId> hit = ui.hit_test(x, y);
    if (!hit) return std::nullopt;
    for (WidgetId at = *hit; !at.is_none(); at = ui.node(at).parent) {
        const WidgetNode& record = ui.node(at);
        if (record.drop_target && (record.drop_kinds & kinds) != 0) return at;
    }
    return std::nullopt;
}

// The widget's rect in its corner radii, filled with its accent at 12 % and bordered in it.
void paint_drop_highlight(Ui& ui, WidgetId id, PaintList& list) {
    const std::optional<Rect> box = ui.rect(id);
    if (!box) return;
    Rgba accent = ui.theme_of(id).palette.accent;
    Rgba fill = accent;
    fill.a *= 0.12f;
    list.push_back(DrawCommand::Box{BorderSides{true, true, true, true}, *box, fill,
                                    ui.node(id).corner_radii, 2.0f * ui.scale_factor(), accent});
}

}  // namespace

bool Ui::widget_drag_started() const {
    const WidgetDrag& drag = pointer_->drag;
    return drag.exists() && drag.started;
}

bool Ui::has_widget_drag() const {
    return pointer_->drag.exists();
}

namespace {

constexpr float drag_threshold = 4.0f;
constexpr float preview_scale = 0.85f;

}  // namespace

void Ui::choose_drag_candidate() {
    PointerState& pointer = *pointer_;
    pointer.drag = WidgetDrag{};
    if (!pointer.inside) return;
    const std::optional<WidgetId> hit = hit_test(pointer.position.x, pointer.position.y);
    if (!hit) return;
    for (WidgetId at = *hit; !at.is_none(); at = node(at).parent)
        if (node(at).draggable) {
            pointer.drag = WidgetDrag{at, pointer.position, false, WidgetDrag::by_press};
            return;
        }
}

void Ui::check_drag_threshold() {
    PointerState& pointer = *pointer_;
    WidgetDrag& drag = pointer.drag;
    if (!drag.exists() || drag.started) return;
    const float distance = std::hypot(pointer.position.x - drag.press.x,
                                      pointer.position.y - drag.press.y);
    if (!(distance > drag_threshold)) return;
    drag.started = true;
    pointer.pressed = WidgetId::none();
    push_pending_event(UiEvent::DragStarted{drag.source});
}

void Ui::end_widget_drag() {
    PointerState& pointer = *pointer_;
    const WidgetDrag ended = std::exchange(pointer.drag, WidgetDrag{});
    if (!ended.exists() || !ended.started) return;
    const Point at = pointer.position;
    std::optional<WidgetId> target;
    if (pointer.inside) target = drop_target_for(*this, at.x, at.y, node(ended.source).drag_kinds);
    push_pending_event(UiEvent::Dropped{target.value_or(WidgetId::none()), ended.source});
    const Rect& content = layout_pass_->viewport;
    const bool outside = !pointer.inside || at.x < content.x || at.y < content.y ||
                         at.x >= content.x + content.width || at.y >= content.y + content.height;
    if (ended.state == WidgetDrag::handed_on && outside) pointer.drag_left_window = ended.source;
}

std::optional<WidgetId> Ui::drop_target_at(float x, float y) const {
    const PointerState& pointer = *pointer_;
    std::uint32_t kinds = ~0u;
    if (pointer.drag.exists())
        kinds = node(pointer.drag.source).drag_kinds;
    else if (pointer.external_drag.active)
        kinds = pointer.external_drag.kinds;
    return drop_target_for(*this, x, y, kinds);
}

void Ui::set_external_drag(std::optional<std::uint32_t> kinds) {
    pointer_->external_drag = ExternalDrag{kinds.has_value(), kinds.value_or(0)};
    mark_frame();
}

void Ui::hand_on_drag() {
    WidgetDrag& drag = pointer_->drag;
    if (drag.exists()) drag.state = WidgetDrag::handed_on;
}

// The file drop target, the external drag's targets on the way up from the pointer, then the
// widget drag's target and its preview, which moves to the pointer shrunk to 0.85.
void Ui::paint_drag_overlays(PaintList& list) {
    const PointerState& pointer = *pointer_;
    if (const std::optional<FileHover>& files = input_->file_hover;
        files && contains(files->target))
        paint_drop_highlight(*this, files->target, list);

    const Point at = pointer.position;
    if (pointer.external_drag.active && pointer.inside && !pointer.drag.exists()) {
        if (const std::optional<WidgetId> hit = hit_test(at.x, at.y))
            for (WidgetId up = *hit; !up.is_none(); up = node(up).parent) {
                const WidgetNode& record = node(up);
                if (record.drop_target && (record.drop_kinds & pointer.external_drag.kinds) != 0)
                    paint_drop_highlight(*this, up, list);
            }
    }

    const WidgetDrag& drag = pointer.drag;
    if (!drag.exists() || !drag.started || !pointer.inside) return;
    if (const std::optional<WidgetId> target = drop_target_at(at.x, at.y))
        paint_drop_highlight(*this, *target, list);
    const std::optional<Rect> source = rect(drag.source);
    if (!source) return;
    const PaintedOffset painted = animated_offset(drag.source);
    const float dx = painted.offset.x;
    const float dy = painted.offset.y;
    const std::size_t start = list.size();
    list.push_back(DrawCommand::Shadow{Rect{source->x + dx, source->y + dy, source->width,
                                            source->height},
                                       node(drag.source).corner_radii,
                                       theme_of(drag.source).palette.shadow,
                                       10.0f * scale_factor_});
    paint_widget(drag.source, list);
    const float move_x = at.x - drag.press.x - dx;
    const float move_y = at.y + 14.0f * scale_factor_ - source->y - dy;
    for (std::size_t i = start; i < list.size(); ++i)
        list[i].offset_scaled(move_x, move_y, preview_scale);
}

// Where a drag that left the window ended, as the platform reports it.
bool Ui::route_drag_outcome(std::uint8_t value) {
    PointerState& pointer = *pointer_;
    WidgetDrag& drag = pointer.drag;
    if (drag.state == WidgetDrag::handed_on && drag.started) {
        const WidgetId source = std::exchange(drag, WidgetDrag{}).source;
        pointer.pressed = WidgetId::none();
        push_pending_event(UiEvent::Dropped{WidgetId::none(), source});
        push_pending_event(UiEvent::DragOutcome{source, value});
        return false;
    }
    const WidgetId left = std::exchange(pointer.drag_left_window, WidgetId::none());
    if (left.is_none()) return true;
    push_pending_event(UiEvent::DragOutcome{left, value});
    return false;
}

// Losing the window focus ends a drag made by a primary press, with no target.
void Ui::cancel_widget_drag() {
    WidgetDrag& drag = pointer_->drag;
    if (drag.state != WidgetDrag::by_press) return;
    const WidgetDrag ended = std::exchange(drag, WidgetDrag{});
    if (ended.started) push_pending_event(UiEvent::Dropped{WidgetId::none(), ended.source});
}

}  // namespace vorla
