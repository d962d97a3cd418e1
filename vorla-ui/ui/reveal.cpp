// Reveals and height motion after layout: a revealed widget whose height changed between two
// consecutive full passes grows or shrinks smoothly, and the widgets above it up to the
// nearest scroller (or open popup, or the root) follow with their own heights and their
// children's places. A new revealed widget seeds this with a record of the share of its
// height it starts from; removing one asks its parent's chain to follow the collapse.

#include <algorithm>
#include <utility>

#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/flex/tree.hpp"
#include "vorla-ui/ui/layers.hpp"
#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/layout_tree.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_node.hpp"
#include "vorla-ui/ui/widget_tables.hpp"

namespace vorla {

namespace {

// A NaN on either side counts as a change.
bool same_height(float a, float b) { return a == b; }

// The motion is returned unscaled. Callers apply motion_.scale through scaled(), whose empty
// result means that nothing is to move.
Motion reveal_motion(const Theme& theme, std::uint8_t kind) {
    return Motion::timed(preset_duration(theme, kind), Easing::cubic_out);
}

// Keeps one note per widget, and the first motion given wins. A note without a motion takes one
// from a later call, but a later call without a motion does not take it away, so the order of the
// callers does not lose a motion.
void note_height_change(Ui& ui, WidgetId id, const std::optional<Motion>& motion) {
    std::vector<HeightNote>& notes = UiInternal::widget_tables(ui).notes;
    const auto found = std::find_if(notes.begin(), notes.end(),
                                    [id](const HeightNote& note) { return note.widget == id; });
    if (found == notes.end())
        notes.push_back(HeightNote{id, motion});
    else if (!found->motion)
        found->motion = motion;
}

// `from`, then its ancestors up to and including the first that scrolls or is an open popup,
// or up to the root.
void note_scroll_ancestors(Ui& ui, WidgetId from, const std::optional<Motion>& motion) {
    const std::vector<WidgetId>& open = UiInternal::layers(ui).open_popups;
    for (WidgetId at = from; !at.is_none(); at = ui.node(at).parent) {
        note_height_change(ui, at, motion);
        const WidgetNode& record = ui.node(at);
        if (record.scroll_x || record.scroll_y) break;
        if (std::find(open.begin(), open.end(), at) != open.end()) break;
    }
}

}  // namespace

// Run for a new widget before its first layout, so its height is still unknown. It writes records
// stamped with the latest full pass, which start_layout_motions then reads as the state just
// before its own pass. Without those records that pass would have no earlier height to start from.
void Ui::start_reveal(WidgetId id) {
    const WidgetNode& record = node(id);
    const std::optional<std::uint8_t> kind = record.build.effective_style.reveal_kind();
    if (!kind || motion_.reduce_motion) return;
    const WidgetId parent = record.parent;
    if (!rect(parent) || !shown(parent) || appear_suppressed(id)) return;
    if (!reveal_motion(theme_of(id), *kind).scaled(motion_.scale)) return;

    WidgetTables& tables = *widget_tables_;
    // Zero grows the widget from nothing. If one with the same parent and key is still collapsing,
    // the new one takes over at the share left visible: visibility 1 with progress 0.25 gives a
    // start of 0.75. An idle progress counts as finished and gives 0.
    float start = 0.0f;
    const auto taken = std::find_if(tables.leaving.begin(), tables.leaving.end(),
                                    [&](const LeavingWidget& entry) {
                                        return entry.anchor == parent && !entry.overlay &&
                                               entry.key == record.key;
                                    });
    if (taken != tables.leaving.end()) {
        if (!taken->collapse) broken_invariant("found by its clip");
        const float progress = taken->progress.idle() ? 1.0f : taken->progress.value_at(now());
        start = unit_interval(taken->visibility * (1.0f - progress));
        // start is worked out before this, since taken is invalid once its entry is erased.
        tables.leaving.erase(taken);
        reindex_exiting();
    }
    const std::uint64_t pass = tables.full_passes;
    // The height is left at zero because start, a share, stands in for it until layout tells the
    // real height.
    tables.reveal_records.entry(id) = HeightRecord{pass, 0.0f, start};

    // The scrolling ancestors remember their children's places and their own height, so the
    // next pass slides the neighbours and grows the scroller along with the reveal.
    const std::vector<WidgetId>& open = layers_->open_popups;
    // The walk goes on to the root and does not stop at the first scroller, so nested scrollers
    // are recorded too.
    for (WidgetId at = parent; !at.is_none(); at = node(at).parent) {
        const WidgetNode& holder = node(at);
        if (!holder.scroll_x && !holder.scroll_y) continue;
        const std::optional<Rect> box = rect(at);
        if (!box) continue;
        for (const WidgetId child : holder.children) {
            // The new widget has no earlier place, and hidden children, open popups and children
            // laid out with no size are left out, so they get no place to slide from.
            if (child == id || node(child).hidden) continue;
            if (std::find(open.begin(), open.end(), child) != open.end()) continue;
            const std::optional<Rect> laid = rect(child);
            if (!laid || (laid->width == 0.0f && laid->height == 0.0f)) continue;
            const flex::Layout location = layout_tree_->layout(node(child).layout_node);
            tables.child_positions.entry(child) =
                ChildPosition{at, Point{location.x, location.y}, pass};
        }
        tables.container_records.entry(at) = HeightRecord{pass, box->height, std::nullopt};
    }
}

// Must run while the removed nodes still exist, as it reads their Style, theme and parent;
// Ui::remove calls it before freeing them. The requests wait for the next full pass, when the
// parent's new height is known.
void Ui::request_reveal_anchors(std::span<const WidgetId> removed) {
    WidgetTables& tables = *widget_tables_;
    for (const WidgetId id : removed) {
        const WidgetNode& record = node(id);
        const std::optional<std::uint8_t> kind = record.build.effective_style.reveal_kind();
        if (!kind || record.parent.is_none()) continue;
        tables.anchor_requests.push_back(
            AnchorRequest{record.parent, reveal_motion(theme_of(id), *kind)});
    }
}

// Runs once per full pass, after layout has set the heights. It first handles the revealed
// widgets, which note the containers above them, then notes those of removed and moving widgets,
// and last compares each noted container with its earlier height. False means there was nothing to
// look at; true does not promise that a motion began.
bool Ui::start_layout_motions() {
    WidgetTables& tables = *widget_tables_;
    LayoutPassState& pass = *layout_pass_;
    // The count and the viewport are renewed ahead of the early return, so a quiet pass still
    // counts and the next one compares with the viewport directly before it.
    const std::uint64_t counter = ++tables.full_passes;
    const bool same_viewport = tables.previous_width == pass.viewport.width &&
                               tables.previous_height == pass.viewport.height;
    tables.previous_width = pass.viewport.width;
    tables.previous_height = pass.viewport.height;
    tables.notes.clear();

    if (pass.layout_motion_containers.empty() && pass.reveals.empty() &&
        tables.child_positions.live_count() == 0 && tables.moves.live_count() == 0 &&
        tables.appears.live_count() == 0 && tables.leaving.empty() &&
        tables.reveal_heights.live_count() == 0 && tables.noted_heights.live_count() == 0 &&
        tables.reveal_records.live_count() == 0 && tables.container_records.live_count() == 0 &&
        tables.anchor_requests.empty())
        return false;

    const Instant at = now();
    const bool reduced = motion_.reduce_motion;
    for (const WidgetId id : pass.reveals) {
        const float height = rect(id).value_or(Rect{}).height;
        HeightRecord& written = tables.reveal_records.entry(id);
        // Copied because written is a reference and is overwritten on the next line.
        const HeightRecord previous = written;
        written = HeightRecord{counter, height, std::nullopt};
        // A start share becomes a height only now: a share of 0.75 with a laid-out height of 40
        // starts at 30 and grows to 40.
        const float old = previous.start_fraction ? *previous.start_fraction * height
                                                  : previous.height;
        bool started = false;
        // Dereferenced without a test, so pass.reveals may list only widgets whose Style has a
        // reveal kind.
        const std::uint8_t kind = *node(id).build.effective_style.reveal_kind();
        // A record from pass 7 counts in pass 8 but not in pass 9. A height that changed along
        // with the viewport starts no new motion, while a widget already in reveal_heights still
        // follows to its new height.
        if (previous.pass + 1 == counter && !same_height(old, height) &&
            (tables.reveal_heights.find(id) || same_viewport)) {
            std::optional<Motion> motion;
            if (!reduced && !motion_off_for(id))
                motion = reveal_motion(theme_of(id), kind).scaled(motion_.scale);
            started = tables.reveal_heights.advance(id, old, height, motion, at);
        }
        // The chain is noted even when nothing started. That gives its containers a height record
        // in each pass; without it, the test for consecutive passes below would fail at the next
        // change. The motion goes in unscaled, as the notes loop scales it.
        if (const WidgetId parent = node(id).parent; !parent.is_none())
            note_scroll_ancestors(
                *this, parent,
                started ? std::optional<Motion>(reveal_motion(theme_of(id), kind)) : std::nullopt);
    }

    // Swapping lets the two lists trade their room and leaves anchor_requests free for requests
    // meant for the next pass.
    std::swap(tables.taken_requests, tables.anchor_requests);
    tables.anchor_requests.clear();
    // The parent may itself have been removed or hidden since the request was made.
    for (const AnchorRequest& request : tables.taken_requests)
        if (contains(request.widget) && shown(request.widget))
            note_scroll_ancestors(*this, request.widget, request.motion);
    tables.taken_requests.clear();
    if (tables.moves.live_count() != 0)
        tables.moves.for_each([&](WidgetId id, const MoveAnimation&) {
            // Noted without a motion, so a moving widget's changed height alone starts none; a
            // motion noted earlier in this pass stays.
            if (contains(id) && shown(id)) note_height_change(*this, id, std::nullopt);
        });

    // Drops records this pass did not write, such as those of widgets no longer revealed.
    if (tables.reveal_records.live_count() != 0)
        tables.reveal_records.retain(
            [counter](WidgetId, const HeightRecord& r) { return r.pass == counter; });

    for (const HeightNote& note : tables.notes) {
        const float height = rect(note.widget).value_or(Rect{}).height;
        HeightRecord& written = tables.container_records.entry(note.widget);
        const HeightRecord previous = written;
        written = HeightRecord{counter, height, std::nullopt};
        // A container seen for the first time in a while is only recorded here, and can move from
        // the next pass on.
        if (previous.pass + 1 != counter || same_height(previous.height, height)) continue;
        if (note.motion) {
            std::optional<Motion> motion;
            if (!reduced && !motion_off_for(note.widget)) motion = note.motion->scaled(motion_.scale);
            tables.noted_heights.advance(note.widget, previous.height, height, motion, at);
        } else {
            // With no motion noted, just the new height is handed over, without an earlier height
            // to start from.
            tables.noted_heights.redirect(note.widget, height, at);
        }
    }
    if (tables.container_records.live_count() != 0)
        tables.container_records.retain(
            [counter](WidgetId, const HeightRecord& r) { return r.pass == counter; });
    return true;
}

}  // namespace vorla
