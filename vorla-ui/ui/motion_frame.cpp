// Widget motion as the layout and paint passes read and advance it each frame: the displayed
// heights, where and how opaque a widget is painted, and ending every motion at once.

#include "vorla-ui/ui/animated_value.hpp"
#include "vorla-ui/ui/animation_slots.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_hooks.hpp"
#include "vorla-ui/ui/widget_node.hpp"
#include "vorla-ui/ui/widget_tables.hpp"

namespace vorla {

// The frame is marked even when the setting does not change. Turning the setting on ends the
// running motions at once; turning it off only stores the flag and brings back none that were
// ended.
void Ui::set_reduce_motion(bool on) {
    mark_frame();
    if (on == motion_.reduce_motion) return;
    motion_.reduce_motion = on;
    if (on) settle_animations();
}

// Ends motions by dropping their records, not by stepping them to their end: with moves and
// appears empty, animated_offset falls back to the node's own offset and opacity.
void Ui::settle_animations() {
    WidgetTables& tables = *widget_tables_;
    finish_transitions();
    hooks().finish_all();
    finish_smooth_scrolls();
    tables.moves.clear();
    tables.appears.clear();
    tables.leaving.clear();
    tables.reveal_heights.clear();
    tables.noted_heights.clear();
    reindex_exiting();
}

std::optional<float> Ui::displayed_height(WidgetId id) const {
    return widget_tables_->noted_heights.current(id);
}

std::optional<float> Ui::revealed_height(WidgetId id) const {
    return widget_tables_->reveal_heights.current(id);
}

bool Ui::paint_motions_live() const {
    const WidgetTables& tables = *widget_tables_;
    return tables.moves.live_count() != 0 || tables.appears.live_count() != 0 ||
           tables.reveal_heights.live_count() != 0 || tables.noted_heights.live_count() != 0 ||
           !tables.leaving.empty();
}

void Ui::advance_displayed_heights(Instant at) {
    auto live = [this](WidgetId id) { return contains(id); };
    widget_tables_->reveal_heights.step(at, live);
    widget_tables_->noted_heights.step(at, live);
}

// Starts from the node's own offset and opacity and adds a layout move and an appearance on top.
// Offsets add up while opacities multiply: a node at 0.5 with an appear factor of 0.5 paints at
// 0.25.
PaintedOffset Ui::animated_offset(WidgetId id) const {
    const WidgetNode& record = node(id);
    PaintedOffset out{Point{record.offset_x, record.offset_y}, record.opacity};
    // While nothing moves, one test spares each painted widget both lookups.
    if (!paint_motions_live()) return out;
    const WidgetTables& tables = *widget_tables_;
    if (const MoveAnimation* move = tables.moves.find(id)) {
        out.offset.x += move->offset.x;
        out.offset.y += move->offset.y;
    }
    if (const AppearAnimation* appear = tables.appears.find(id)) {
        out.offset.x += appear->offset.x;
        out.offset.y += appear->offset.y;
        out.opacity *= appear->opacity_factor;
    }
    return out;
}

// The target is an item index as a float. On its way the value can lie between two items:
// place_sliding_indicator reads 1.25 as three parts of item 1 and one of item 2.
float Ui::indicator_position(WidgetId container, float target) {
    return AnimatedValue::value_toward(hooks().find(container), container, slot_key(indicator_slot),
                                       target, now());
}

std::uint64_t Ui::full_passes() const {
    return widget_tables_->full_passes;
}

}  // namespace vorla
