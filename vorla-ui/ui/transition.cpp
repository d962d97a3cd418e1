// Property transitions: a restyled widget's fill, text and border colours, opacity and offset
// move from what the node showed to the new value with the widget's transition motion. The
// node keeps the values shown; the table keeps only the motions, and the frame upkeep writes
// their values into the node.

#include "vorla-ui/style.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/animation_slots.hpp"
#include "vorla-ui/ui/style_change.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_node.hpp"
#include "vorla-ui/ui/widget_tables.hpp"

namespace vorla {

namespace {

Rgba color_of(const std::array<float, 4>& v) {
    return Rgba{v[0], v[1], v[2], v[3]};
}

// Writes a running channel's value now into `shown`; a finished channel stops.
template <typename V, typename Write>
void step_channel(BasicAnimation<V>& channel, Instant now, Write&& write) {
    // An idle channel must write nothing, or it would overwrite a property that is not in
    // transition.
    if (channel.idle()) return;
    const auto sample = channel.sample_at(now);
    write(sample.value);
    // The last value goes into the node before the channel is reset. The reset makes the channel
    // idle, which lets advance_transitions drop the row once its other channels are idle too.
    if (sample.finished) channel = {};
}

}  // namespace

// Expects the node to hold the new value already. It swaps the two: the new value is returned as
// the target and the old one goes back into the node, so the motion starts from what was shown.
// With opacity restyled from 1 to 0.4, the result carries 0.4 and the node reads 1 again. Until
// transition_property gets that result, the new value exists nowhere else in the node.
VisualChange restyled_property(WidgetNode& node, const StyleChange& change) {
    using Kind = StyleChange::Kind;
    VisualChange out;
    // The same four floats serve every kind: four colour components, opacity in the first, or
    // offset x and y in the first two.
    const std::array<float, 4>& old = change.old_value;
    switch (change.kind) {
        case Kind::background:
            out = {VisualChange::Kind::fill, node.fill, 0.0f, {}};
            node.fill = color_of(old);
            break;
        case Kind::text_color:
            // A text colour that goes moves to the theme's text colour, kept present until
            // the transition ends.
            out = {VisualChange::Kind::text_color, node.text_color.value_or(Rgba{}), 0.0f, {}};
            // Must be read before the next line, which gives the node a colour and so hides that
            // the new style has none.
            out.to_theme_text = !node.text_color;
            node.text_color = color_of(old);
            break;
        case Kind::border_color:
            out = {VisualChange::Kind::border_color, node.border_color, 0.0f, {}};
            node.border_color = color_of(old);
            break;
        case Kind::opacity:
            out = {VisualChange::Kind::opacity, {}, node.opacity, {}};
            node.opacity = old[0];
            break;
        case Kind::offset:
            out = {VisualChange::Kind::offset, {}, 0.0f, Point{node.offset_x, node.offset_y}};
            node.offset_x = old[0];
            node.offset_y = old[1];
            break;
    }
    return out;
}

// Takes the node as holding the value shown and `change` as the target. The node ends up with the
// value to show now, and a row stays in the table only while one of its channels is still running.
void Ui::transition_property(WidgetId id, const VisualChange& change) {
    using Kind = VisualChange::Kind;
    WidgetNode& record = node(id);
    // A moving widget jumps under reduced motion; colours and opacity only shorten.
    const std::optional<Motion> motion = Motion::for_widget(
        motion_policy(id), record.transition_motion, change.kind != Kind::offset);
    WidgetTables& tables = *widget_tables_;
    WidgetTransition* running = tables.transitions.find(id);
    const Rgba theme_text = theme_of(id).palette.text;
    const Rgba to_color = change.to_theme_text ? theme_text : change.color;

    // Without a motion the value is written at once, but only if the widget has no row. An
    // existing row may have this property in flight, and its next step would overwrite a value set
    // here, so that case goes through retarget below.
    if (!motion && !running) {
        switch (change.kind) {
            case Kind::fill: record.fill = change.color; break;
            case Kind::text_color:
                if (change.to_theme_text)
                    record.text_color.reset();
                else
                    record.text_color = change.color;
                break;
            case Kind::border_color: record.border_color = change.color; break;
            case Kind::opacity: record.opacity = change.number; break;
            case Kind::offset:
                record.offset_x = change.point.x;
                record.offset_y = change.point.y;
                break;
        }
        return;
    }

    WidgetTransition& t = running ? *running : tables.transitions.entry(id);
    const Instant at = now();
    switch (change.kind) {
        case Kind::fill: record.fill = t.fill.retarget(motion, record.fill, change.color, at); break;
        case Kind::text_color:
            record.text_color = t.text_color.retarget(
                motion, record.text_color.value_or(theme_text), to_color, at);
            // An idle channel has no steps left to run, so the colour can be removed at once.
            // While it runs, the node needs a present colour to show.
            if (change.to_theme_text && t.text_color.idle()) record.text_color.reset();
            break;
        case Kind::border_color:
            record.border_color = t.border_color.retarget(motion, record.border_color, change.color, at);
            break;
        case Kind::opacity:
            record.opacity = t.opacity.retarget(motion, record.opacity, change.number, at);
            break;
        case Kind::offset: {
            const Point shown = t.offset.retarget(
                motion, Point{record.offset_x, record.offset_y}, change.point, at);
            record.offset_x = shown.x;
            record.offset_y = shown.y;
            break;
        }
    }
    if (t.idle())
        tables.transitions.vacate(id);
    else
        flags_.needs_frame = true;
}

// Acts only when both styles have background kind 3 and their data differ. The motion is timed by
// the theme, not by the widget's transition_motion, and goes through animate rather than the
// transition table.
void Ui::transition_fraction_fill(WidgetId id, const Style& old, const Style& now_style) {
    if (now_style.background_kind != 3 || old.background_kind != 3 ||
        old.background_data == now_style.background_data)
        return;
    animate(id, fraction_slot, old.background_data, now_style.background_data,
            Motion::timed(theme_of(id).metrics.motion_normal, Easing::cubic_out), false);
}

void Ui::advance_transitions(Instant at) {
    SideTable<WidgetTransition>& table = widget_tables_->transitions;
    // Returning before needs_frame is set lets the frames stop once the table is empty.
    if (table.live_count() == 0) return;
    table.retain([&](WidgetId id, WidgetTransition& t) {
        // A row can outlive its widget. It is dropped before node(), which fails on a stale id.
        if (!contains(id)) return false;
        WidgetNode& record = node(id);
        step_channel(t.fill, at, [&](Rgba v) { record.fill = v; });
        step_channel(t.text_color, at, [&](Rgba v) { record.text_color = v; });
        step_channel(t.border_color, at, [&](Rgba v) { record.border_color = v; });
        step_channel(t.offset, at, [&](Point v) {
            record.offset_x = v.x;
            record.offset_y = v.y;
        });
        step_channel(t.opacity, at, [&](float v) { record.opacity = unit_interval(v); });
        return !t.idle();
    });
    // Set even when the last row has just been dropped, so one more frame follows; the call after
    // that finds the table empty and asks for none.
    flags_.needs_frame = true;
}

// Control motions run as widget hooks, which the frame counts apart.
bool Ui::motions_running() const {
    return widget_tables_->transitions.live_count() != 0;
}

bool Ui::offset_transition_running() const {
    const SideTable<WidgetTransition>& table = widget_tables_->transitions;
    if (table.live_count() == 0) return false;
    bool running = false;
    table.for_each([&](WidgetId, const WidgetTransition& t) { running = running || !t.offset.idle(); });
    return running;
}

// The node keeps the offset last written, neither jumping to the target nor going back. The
// widget's other channels run on, and the row goes only if none is left.
void Ui::stop_offset_transition(WidgetId id) {
    WidgetTransition* t = widget_tables_->transitions.find(id);
    if (!t) return;
    t->offset = {};
    if (t->idle()) widget_tables_->transitions.vacate(id);
}

// Jumps each running property to its target and empties the table. Idle channels are skipped, so
// properties not in transition keep their values. Unlike advance_transitions, it requests no
// frame.
void Ui::finish_transitions() {
    SideTable<WidgetTransition>& table = widget_tables_->transitions;
    table.retain([&](WidgetId id, WidgetTransition& t) {
        if (!contains(id)) return false;
        WidgetNode& record = node(id);
        if (!t.fill.idle()) record.fill = t.fill.target();
        if (!t.text_color.idle()) record.text_color = t.text_color.target();
        if (!t.border_color.idle()) record.border_color = t.border_color.target();
        if (!t.offset.idle()) {
            const Point to = t.offset.target();
            record.offset_x = to.x;
            record.offset_y = to.y;
        }
        if (!t.opacity.idle()) record.opacity = unit_interval(t.opacity.target());
        // Drops the row even though its channels were not reset, so no later step can write to the
        // node.
        return false;
    });
}

}  // namespace vorla
