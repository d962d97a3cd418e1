// Widgets that leave with motion: a removed widget's last look painted into a snapshot that
// moves and fades inside its parent's painting until its exit motion ends, and the keyed
// hand-over at the end of a rebuild, by which a keyed widget that moves to another container
// slides from its old place instead of leaving and appearing.

#include <algorithm>

#include "vorla-ui/flex/tree.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/layers.hpp"
#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/layout_tree.hpp"
#include "vorla-ui/ui/paint_state.hpp"
#include "vorla-ui/ui/rebuild_state.hpp"
#include "vorla-ui/ui/scroll_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"
#include "vorla-ui/ui/widget_tables.hpp"

namespace vorla {

namespace {

// A clip that cuts only at the bottom: it reaches one viewport past the rect to the left, right
// and top. With rect.y 100, a viewport height of 800 and bottom 140 it runs from -700 to 140. A
// bottom above the rect's top is held at rect.y.
Rect clip_below(const Rect& rect, const Rect& viewport, float bottom) {
    return Rect{rect.x - viewport.width, rect.y - viewport.height,
                rect.width + 2.0f * viewport.width,
                viewport.height + std::max(bottom - rect.y, 0.0f)};
}

}  // namespace

void LeavingWidget::paint_snapshot(Point by, PaintList& out) const {
    // The stored commands stay unshifted and unfaded; only the copies in `out` are changed. The
    // same snapshot can thus be painted again each frame without offsets or fades adding up.
    out.reserve(out.size() + commands.size());
    for (const DrawCommand& command : commands) {
        out.push_back(command);
        out.back().offset_and_fade(by.x, by.y, opacity);
    }
}

namespace {

// The nearest revealed widget from `from` up whose displayed height is running, when it is
// shrinking: a snapshot inside it lasts only while it collapses.
WidgetId collapsing_container(Ui& ui, WidgetId from) {
    const SpringSlots& heights = UiInternal::widget_tables(ui).reveal_heights;
    if (heights.live_count() == 0) return WidgetId::none();
    // The first widget with a slot decides. A growing one ends the search with none, even if
    // another farther up is shrinking.
    for (WidgetId at = from; !at.is_none(); at = ui.node(at).parent)
        if (const SpringSlot* length = heights.find(at))
            return length->shrinking ? at : WidgetId::none();
    return WidgetId::none();
}

// The sum of the painted offsets of the widget and every ancestor.
Point painted_shift(Ui& ui, WidgetId id) {
    Point sum;
    for (WidgetId at = id; !at.is_none(); at = ui.node(at).parent) {
        const Point offset = UiInternal::animated_offset(ui, at).offset;
        sum = Point{sum.x + offset.x, sum.y + offset.y};
    }
    return sum;
}

// The widget's rect position less its scroll offset.
Point scroll_position(Ui& ui, WidgetId id) {
    // A widget without a rect counts as lying at (0, 0), so callers that need a real position
    // check the rect first.
    const Rect r = ui.rect(id).value_or(Rect{});
    const Point* scrolled = UiInternal::scroll_state(ui).offsets.find(id);
    // Subtracting the scroll offset gives a point that moves with the content: a rect at y 200
    // scrolled by 50 yields 150. Comparing two such points shows how far the content travelled in
    // between.
    return scrolled ? Point{r.x - scrolled->x, r.y - scrolled->y} : Point{r.x, r.y};
}

}  // namespace

// Must run while the widgets are still in the tree, since it reads their nodes, rects and layout
// and paints them. hand_over_keyed_widgets has to come first, because the widgets it put in
// moved_away are skipped here.
void Ui::leave_behind(std::span<const WidgetId> topmost) {
    WidgetTables& tables = *widget_tables_;
    const bool reduced = motion_.reduce_motion;
    for (const WidgetId id : topmost) {
        const WidgetNode& record = node(id);
        // A root has no parent that could serve as anchor for the snapshot.
        if (record.parent.is_none()) continue;
        const Style& style = record.build.effective_style;
        const Style& parent_style = node(record.parent).build.effective_style;
        const Theme& theme = theme_of(id);

        // The exit is chosen in order: the widget's own leave transition, then its parent's
        // children_leave, then the appear preset.
        std::optional<StyleTransition> transition =
            style.transitions[static_cast<std::size_t>(TransitionSlot::leave)];
        if (!transition)
            transition =
                parent_style.transitions[static_cast<std::size_t>(TransitionSlot::children_leave)];
        // The appear preset leaves as its reveal reversed: the widget collapses; under reduced
        // motion it fades out instead.
        bool collapses = false;
        if (!transition) {
            // 255 on the widget takes the parent's value. A result above 2 means no exit at all,
            // which also covers 255 on both.
            const std::uint8_t preset =
                style.appear_motion == 255 ? parent_style.appear_motion : style.appear_motion;
            if (preset > 2) continue;
            // A collapse keeps full opacity, as the shrinking clip does the hiding; the reduced
            // form goes to opacity 0 instead.
            transition = StyleTransition{0.0f, 0.0f, reduced ? 0.0f : 1.0f,
                                         Motion::timed(preset_duration(theme, preset),
                                                       Easing::cubic_out)};
            collapses = !reduced;
        }

        const std::optional<Rect> laid = rect(id);
        // A widget never laid out or not shown has no last look to keep, and one in moved_away
        // already continues as its keyed successor.
        if (!laid || !shown(id) || tables.moved_away.contains(id) || appear_suppressed(id))
            continue;

        // Under reduced motion only the fade is left, no longer than the theme's fast motion.
        Point exit{transition->offset_x * scale_factor_, transition->offset_y * scale_factor_};
        if (reduced) {
            // A transition that only moves has nothing left once movement is dropped, so the
            // widget goes at once. Written as a negation, the test also drops a not-a-number
            // opacity.
            if (!(transition->opacity < 1.0f)) continue;
            exit = Point{};
        }
        const std::optional<Motion> scaled =
            Motion::for_widget(motion_policy(id), transition->motion, true);
        if (!scaled) continue;

        // The whole subtree, whatever lies out of view now.
        PaintList commands;
        const CullingClip culling = paint_->culling;
        // Culling would leave out parts that may come into view while the snapshot moves. The
        // saved state is put back right after, so ordinary painting still culls.
        paint_->culling.active = false;
        paint_widget(id, commands);
        paint_->culling = culling;
        if (commands.empty()) continue;

        LeavingWidget entry;
        entry.commands = std::move(commands);
        const std::vector<WidgetId>& open = layers_->open_popups;
        const auto popup = std::find(open.begin(), open.end(), id);
        entry.overlay = popup != open.end() || layers_->tooltip == id;
        // Keeps the popups that stood before this one in the open list: with A, B and C open and B
        // leaving, ids holds A. A tooltip that is not in that list gets no ids.
        if (popup != open.end()) entry.ids.assign(open.begin(), popup);
        // Runs from 0 to 1 as a plain fraction; advance_leaving_widgets derives offset, opacity
        // and clip height from it.
        entry.progress = Animation::start(0.0f, 1.0f, scaled, now());
        entry.anchor = record.parent;
        // The search starts at the parent, so the widget's own height animation does not tie the
        // snapshot to a widget about to be removed.
        entry.length_animation = collapsing_container(*this, record.parent);
        entry.exit_offset = exit;
        entry.end_opacity = unit_interval(transition->opacity);
        entry.location_y = layout_tree_->layout(record.layout_node).y;
        // The parent's position at the time of painting. paint_leaving_under subtracts it from the
        // current one, which makes the snapshot follow later scrolling and layout changes.
        entry.anchor_point = scroll_position(*this, record.parent);
        if (collapses) {
            entry.collapse = LeavingWidget::CollapseClip{Point{laid->x, laid->y}, laid->width,
                                                         laid->height};
            entry.clip_height = laid->height;
        }
        entry.key = record.key;
        // The share of the laid-out height on display when the widget left: 30 of 120 pixels gives
        // 0.25. The height test prevents a division by zero.
        if (const std::optional<float> shown_height = tables.reveal_heights.current(id);
            shown_height && laid->height > 0.0f)
            entry.visibility = unit_interval(*shown_height / laid->height);
        tables.leaving.push_back(std::move(entry));
        reindex_exiting();
        mark_frame();
    }
}

// The overlay entries in list order: the frame painter paints each over the layer it left.
const LeavingWidget* Ui::overlay_ghost(std::size_t ghost) const {
    // The index counts overlay entries only, since the decrement runs just for those: in a list of
    // overlay, plain, overlay, ghost 1 is the third entry. An index past the last one gives null.
    // Indices hold only until the list changes.
    for (const LeavingWidget& entry : widget_tables_->leaving)
        if (entry.overlay && ghost-- == 0) return &entry;
    return nullptr;
}

std::size_t Ui::overlay_ghost_count() const {
    const std::vector<LeavingWidget>& list = widget_tables_->leaving;
    return static_cast<std::size_t>(
        std::count_if(list.begin(), list.end(), [](const LeavingWidget& e) { return e.overlay; }));
}

std::span<const WidgetId> Ui::overlay_ghost_ids(std::size_t ghost) const {
    const LeavingWidget* entry = overlay_ghost(ghost);
    return entry ? std::span<const WidgetId>(entry->ids) : std::span<const WidgetId>{};
}

void Ui::paint_overlay_ghost(std::size_t ghost, PaintList& list) {
    // Only the exit offset applies here; unlike paint_leaving_under, no anchor movement is added.
    if (const LeavingWidget* entry = overlay_ghost(ghost)) entry->paint_snapshot(entry->offset, list);
}

// A fade-out for a widget whose style names no exit of its own (the tooltip), run by the
// removal that follows.
void Ui::set_exit_motion(WidgetId id, const Motion& motion) {
    // This is the slot leave_behind looks at first, so the motion set here wins over the parent's
    // children_leave.
    node_mut(id).build.effective_style.transitions[static_cast<std::size_t>(TransitionSlot::leave)] =
        StyleTransition{0.0f, 0.0f, 0.0f, motion};
}

void Ui::reindex_exiting() {
    WidgetTables& tables = *widget_tables_;
    // Rebuilt from scratch because several entries can share an anchor, so one entry ending does
    // not prove its anchor free. It must follow every change to the list, or paint_leaving_under
    // would skip a snapshot. Overlay entries are left out, as they are painted by ghost index.
    tables.leaving_anchors.clear();
    for (const LeavingWidget& entry : tables.leaving)
        if (!entry.overlay) tables.leaving_anchors.insert(entry.anchor);
}

const std::vector<LeavingWidget>& Ui::leaving_widgets() const {
    return widget_tables_->leaving;
}

bool Ui::anchors_leaving_widgets(WidgetId id) const {
    const WidgetTables& tables = *widget_tables_;
    return !tables.leaving.empty() && tables.leaving_anchors.contains(id);
}

void Ui::advance_leaving_widgets(Instant at) {
    WidgetTables& tables = *widget_tables_;
    std::vector<LeavingWidget>& list = tables.leaving;
    if (list.empty()) return;
    const std::size_t before = list.size();
    // Compacts the list in place: entries that go on are moved down to `kept`, and the tail is
    // erased at the end, so paint order is preserved.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        LeavingWidget& entry = list[i];
        // The snapshot is painted inside its anchor, so it ends with it.
        if (!contains(entry.anchor)) continue;
        const auto sample = entry.progress.sample_at(at);
        if (sample.finished) continue;
        if (!entry.length_animation.is_none()) {
            const SpringSlot* length = tables.reveal_heights.find(entry.length_animation);
            // Once the container has settled or turned to growing, the snapshot goes even if its
            // own motion has time left; otherwise it would show in a container that is opening
            // again.
            if (!length || !length->shrinking) continue;
        }
        const float v = sample.value;
        entry.offset = Point{v * entry.exit_offset.x, v * entry.exit_offset.y};
        // Blends from 1 towards end_opacity: with an end of 0.2, halfway through gives 0.6.
        entry.opacity = unit_interval(1.0f + (entry.end_opacity - 1.0f) * v);
        // A start height of 120 is down to 90 at a quarter of the way. The floor of 0 covers an
        // easing that overshoots.
        if (entry.collapse) entry.clip_height = std::max((1.0f - v) * entry.collapse->start_height, 0.0f);
        if (kept != i) list[kept] = std::move(entry);
        ++kept;
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept), list.end());
    // Anchors of kept entries do not change, so the index is stale only when something was
    // dropped.
    if (list.size() != before) reindex_exiting();
}

void Ui::paint_leaving_under(WidgetId anchor, const Rect& rect, PaintList& list) {
    if (!anchors_leaving_widgets(anchor)) return;
    const Rect& viewport = layout_pass_->viewport;
    const Point here = scroll_position(*this, anchor);
    for (const LeavingWidget& entry : widget_tables_->leaving) {
        if (entry.overlay || entry.anchor != anchor) continue;
        // The commands hold the positions of the moment of removal. If the anchor's content stood
        // at y 140 then and at 100 now, the snapshot is painted 40 higher, plus its exit offset.
        const Point by{here.x - entry.anchor_point.x + entry.offset.x,
                       here.y - entry.anchor_point.y + entry.offset.y};
        // The clip is pushed only when the bounding widget has both a running move offset and a
        // rect; the flag makes the pop below match.
        bool bounded = false;
        if (!entry.bounding.is_none())
            if (const std::optional<Point> moving = move_offset(entry.bounding))
                if (const std::optional<Rect> bound = this->rect(entry.bounding)) {
                    list.push_back(DrawCommand::PushClip{clip_below(rect, viewport, bound->y + moving->y)});
                    bounded = true;
                }
        if (entry.collapse) {
            const LeavingWidget::CollapseClip& c = *entry.collapse;
            // As in clip_below, only the bottom edge cuts. It sits clip_height below the widget's
            // old top and travels with the snapshot, so the widget appears to fold upwards.
            list.push_back(DrawCommand::PushClip{
                Rect{c.origin.x + by.x - viewport.width, c.origin.y + by.y - viewport.height,
                     c.width + 2.0f * viewport.width,
                     viewport.height + std::max(entry.clip_height, 0.0f)}});
        }
        entry.paint_snapshot(by, list);
        if (entry.collapse) list.push_back(DrawCommand::PopClip{});
        if (bounded) list.push_back(DrawCommand::PopClip{});
    }
}

// Pairs departing and newly created widgets by key, in three steps: collect departures, collect
// arrivals whose key departs, then seed each clear pair. Departing widgets must still be in the
// tree with their old rects. A key seen twice on either side is ambiguous and gets no slide.
void Ui::hand_over_keyed_widgets(std::span<const WidgetId> departing, RebuildState& rebuild) {
    struct Departure {
        std::uint64_t key;
        WidgetId widget;
        Point from;
        bool ambiguous;
    };
    struct Arrival {
        std::uint64_t key;
        WidgetId widget;
        bool ambiguous;
    };
    std::vector<Departure> departures;
    // Both the old and the new parent must pass this test, so a move into or out of a container
    // without layout motion is not animated.
    auto slides = [this](WidgetId parent) {
        return node(parent).build.effective_style.layout_motion && !appear_suppressed(parent);
    };
    for (const WidgetId id : departing) {
        if (!contains(id)) fail_stale_widget(id);
        const WidgetNode& record = node(id);
        const std::optional<Rect> laid = rect(id);
        if (record.parent.is_none() || !record.key || !laid || !slides(record.parent) ||
            !shown(id))
            continue;
        // The duplicate is flagged on the first entry, not removed, so a third widget with the key
        // still finds it and an arrival is still refused.
        const auto twin = std::find_if(departures.begin(), departures.end(),
                                       [&](const Departure& d) { return d.key == *record.key; });
        if (twin != departures.end()) {
            twin->ambiguous = true;
            continue;
        }
        // The slide begins where the widget was seen, so running offsets of it and its ancestors
        // are added to the laid-out place.
        const Point shift = painted_shift(*this, id);
        departures.push_back({*record.key, id, Point{laid->x + shift.x, laid->y + shift.y}, false});
    }
    if (departures.empty()) return;

    std::vector<Arrival> arrivals;
    for (const ParentRecord& parent : rebuild.records())
        for (const WidgetId id : parent.built) {
            // Widgets that survived the rebuild are in the built lists too, but they keep their
            // own positions.
            if (!rebuild.created.contains(id)) continue;
            const WidgetNode& record = node(id);
            if (record.parent.is_none() || !record.key) continue;
            const bool known = std::any_of(departures.begin(), departures.end(),
                                           [&](const Departure& d) { return d.key == *record.key; });
            // The parent needs a rect from an earlier pass: scroll_position would otherwise take
            // (0, 0) as its place and the slide would start from the wrong spot.
            if (!known || !slides(record.parent) || !rect(record.parent)) continue;
            const auto twin = std::find_if(arrivals.begin(), arrivals.end(),
                                           [&](const Arrival& a) { return a.key == *record.key; });
            if (twin != arrivals.end())
                twin->ambiguous = true;
            else
                arrivals.push_back({*record.key, id, false});
        }

    WidgetTables& tables = *widget_tables_;
    for (const Arrival& arrival : arrivals) {
        if (arrival.ambiguous) continue;
        // This search always finds an entry, because arrivals were admitted only with a key among
        // the departures; the result is therefore used without a test.
        const auto departure = std::find_if(departures.begin(), departures.end(),
                                            [&](const Departure& d) { return d.key == arrival.key; });
        if (departure->ambiguous ||
            kind_tag(node(departure->widget).content) != kind_tag(node(arrival.widget).content))
            continue;
        const WidgetId parent = node(arrival.widget).parent;
        const Point origin = scroll_position(*this, parent);
        const Point shift = painted_shift(*this, parent);
        // Turns the old painted place into one relative to the new parent's content: seen at y
        // 300, with the parent's scroll position at 200 and its painted shift at 10, it becomes
        // 90.
        const Point relative{departure->from.x - origin.x - shift.x,
                             departure->from.y - origin.y - shift.y};
        tables.child_positions.entry(arrival.widget) =
            ChildPosition{parent, relative, tables.full_passes};
        // Without this the new widget would play its appear motion on top of the slide.
        tables.appears.vacate(arrival.widget);
        // Makes leave_behind pass over the old widget, which would otherwise be seen leaving and
        // sliding at once.
        tables.moved_away.insert(departure->widget);
    }
}

void Ui::forget_moved_away() {
    // Belongs after the removals of the rebuild: cleared earlier, handed-over widgets would leave
    // snapshots; kept longer, the set would hold ids of widgets that are gone.
    widget_tables_->moved_away.clear();
}

}  // namespace vorla
