// Widget motion as the layout pass reads and advances it each frame: move and appear
// animations, displayed heights, leaving widgets and offset transitions. Until motion runs,
// every table reads as empty and a widget is painted where its node says.

#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_hooks.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

void Ui::set_reduce_motion(bool on) {
    mark_frame();
    if (on == motion_.reduce_motion) return;
    motion_.reduce_motion = on;
    if (on) settle_scroll_animations();
}

void Ui::settle_scroll_animations() {
    hooks().finish_all();
}

// Widget motion fills this: the per-frame counts that stagger appear animations start at 0.
void Ui::clear_appear_staggers() {}

// Widget motion fills this: whether a widget's move animation runs.
bool Ui::move_animation_running() const {
    return false;
}

// Widget motion fills this: whether a transition's offset channel runs.
bool Ui::offset_transition_running() const {
    return false;
}

// Widget motion fills this: the current offset of the widget's running move animation.
std::optional<Point> Ui::move_offset(WidgetId) const {
    return std::nullopt;
}

// Widget motion fills this: whether leaving widgets stay beside this one.
bool Ui::anchors_leaving_widgets(WidgetId) const {
    return false;
}

// Widget motion fills this: the displayed height of a widget the layout pass noted.
std::optional<float> Ui::displayed_height(WidgetId) const {
    return std::nullopt;
}

// Widget motion fills this: whether any move, appear, height or leaving motion is live.
bool Ui::paint_motions_live() const {
    return false;
}

// Widget motion fills these: each table brought to `now`, finished entries dropped.
void Ui::advance_move_animations(Instant) {}
void Ui::advance_appear_animations(Instant) {}
void Ui::advance_displayed_heights(Instant) {}
void Ui::advance_leaving_widgets(Instant) {}

// Widget motion fills this: the widget's offset transition stops where it is.
void Ui::stop_offset_transition(WidgetId) {}

// Widget motion adds the running move and appear motions to this.
PaintedOffset Ui::animated_offset(WidgetId id) const {
    const WidgetNode& record = node(id);
    return PaintedOffset{Point{record.offset_x, record.offset_y}, record.opacity};
}

}  // namespace vorla
