// Child moves: the children of a container with a layout-change motion glide from the place
// the previous full pass gave them to their new one, and leaving snapshots beside them end
// at the first sibling that slides up under them.

#include <algorithm>

#include "vorla-ui/flex/tree.hpp"
#include "vorla-ui/ui/layers.hpp"
#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/layout_tree.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_node.hpp"
#include "vorla-ui/ui/widget_tables.hpp"

namespace vorla {

namespace {

Point minus(Point a, Point b) {
    return Point{a.x - b.x, a.y - b.y};
}

}  // namespace

// Records where each visible child was laid out in this pass and compares that with the record of
// the pass before. A child that moved starts a glide or has its running one redirected. Call it
// after layout, once per container and pass, because each call overwrites the records it compares
// with.
void Ui::animate_child_moves(WidgetId container, const std::optional<Motion>& motion,
                             std::uint8_t flag, Instant at) {
    WidgetTables& tables = *widget_tables_;
    const std::uint64_t pass = tables.full_passes;
    const std::vector<WidgetId>& open = layers_->open_popups;
    for (std::size_t i = 0; i < node(container).children.size(); ++i) {
        const WidgetId child = node(container).children[i];
        const WidgetNode& record = node(child);
        // A skipped child gets no record for this pass, so it does not glide from an old place
        // when it shows up again.
        if (record.hidden || std::find(open.begin(), open.end(), child) != open.end()) continue;
        const flex::Layout laid = layout_tree_->layout(record.layout_node);
        const Point location{laid.x, laid.y};

        ChildPosition& position = tables.child_positions.entry(child);
        // `position` refers to the entry overwritten below, so the old values are copied first.
        const ChildPosition previous = position;
        const bool recorded = previous.pass != 0 || !previous.container.is_none();
        position = ChildPosition{container, location, pass};

        MoveAnimation* running = tables.moves.find(child);
        // Only a record from the same container and the directly preceding pass counts: in pass 7
        // a record of pass 6 does, one of pass 5 does not.
        const bool moved = recorded && previous.container == container &&
                           previous.pass + 1 == pass && !same_value(previous.location, location);
        if (!moved) {
            // The stamp keeps the running glide alive; advance_move_animations drops those that
            // lack the current pass.
            if (running) running->pass = pass;
            continue;
        }
        if (running) {
            running->pass = pass;
            // With an unchanged target the glide simply runs on; redirecting it is needed only for
            // a new one.
            if (!same_value(location, running->animation.target()))
                running->animation.redirect(location, at);
            continue;
        }
        // Without a motion for this widget the child takes its new place at once.
        const std::optional<Motion> used = Motion::for_widget(motion_policy(child), motion, false);
        if (!used) continue;
        MoveAnimation& move = tables.moves.entry(child);
        move.animation = used->kind == Motion::Kind::spring
                             ? Animation2::start_spring(previous.location, location, at, used->spring)
                             : Animation2::start(previous.location, location, used, at);
        // The offset leads from the new place back to the old one, so the glide starts where the
        // child was. Moving from y 40 to y 100 gives -60.
        move.offset = minus(previous.location, location);
        move.pass = pass;
        move.flag = flag;
        flags_.needs_frame = true;
    }
}

// The containers with a layout-change motion, then the widgets whose height change this pass
// noted, compare their children's places with the previous pass's.
void Ui::start_child_moves() {
    WidgetTables& tables = *widget_tables_;
    const std::uint64_t pass = tables.full_passes;
    const Instant at = now();
    std::vector<HeightNote>& notes = tables.notes;
    for (const WidgetId container : layout_pass_->layout_motion_containers) {
        if (!contains(container)) continue;
        // Dropping the container's height notes keeps the second loop from visiting the same
        // children again, so the container's own motion is the one that applies.
        std::erase_if(notes, [container](const HeightNote& note) { return note.widget == container; });
        animate_child_moves(container, node(container).build.effective_style.layout_motion, 0,
                            at);
    }
    for (const HeightNote& note : notes)
        if (contains(note.widget)) animate_child_moves(note.widget, note.motion, 1, at);
    // Records not renewed in this pass belong to children that were removed, hidden or no longer
    // watched.
    if (tables.child_positions.live_count() != 0)
        tables.child_positions.retain(
            [pass](WidgetId, const ChildPosition& position) { return position.pass == pass; });
}

// For each leaving widget still waiting for it, picks the topmost gliding child of its anchor
// whose current top, laid-out y plus offset, lies below the widget's location_y. With location_y
// 40 and tops at 30, 50 and 90, the one at 50 is chosen.
void Ui::find_leaving_bounds() {
    WidgetTables& tables = *widget_tables_;
    // Returning here leaves the pending marks set, so the search is made on a later call once
    // something glides.
    if (tables.moves.live_count() == 0) return;
    for (LeavingWidget& entry : tables.leaving) {
        if (!entry.bounding_search_pending) continue;
        // Cleared before the search, so an entry is searched once even when no child qualifies;
        // its bounding widget is then none.
        entry.bounding_search_pending = 0;
        entry.bounding = WidgetId::none();
        if (!contains(entry.anchor)) continue;
        float best = 0.0f;
        for (const WidgetId child : node(entry.anchor).children) {
            const MoveAnimation* move = tables.moves.find(child);
            if (!move) continue;
            const float top = layout_tree_->layout(node(child).layout_node).y + move->offset.y;
            if (top > entry.location_y && (entry.bounding.is_none() || top < best)) {
                entry.bounding = child;
                best = top;
            }
        }
    }
}

// Samples every glide at the given time and keeps the distance still left to its target as the
// offset. A glide is removed once finished, or when the latest full pass did not stamp it.
void Ui::advance_move_animations(Instant at) {
    WidgetTables& tables = *widget_tables_;
    if (tables.moves.live_count() == 0) return;
    const std::uint64_t pass = tables.full_passes;
    tables.moves.retain([&](WidgetId, MoveAnimation& move) {
        if (move.pass != pass) return false;
        const auto sample = move.animation.sample_at(at);
        if (sample.finished) return false;
        move.offset = minus(sample.value, move.animation.target());
        return true;
    });
}

bool Ui::move_animation_running() const {
    return widget_tables_->moves.live_count() != 0;
}

// None means the child has no glide, which differs from a glide whose offset happens to be zero.
std::optional<Point> Ui::move_offset(WidgetId id) const {
    const MoveAnimation* move = widget_tables_->moves.find(id);
    return move ? std::optional<Point>(move->offset) : std::nullopt;
}

}  // namespace vorla
