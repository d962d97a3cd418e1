// The appear motion of a new widget: it fades and slides in from its transition's start
// offset and opacity, siblings that appear in one frame under a staggering parent one step
// after another.

#include <algorithm>
#include <cmath>
#include <limits>

#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_node.hpp"
#include "vorla-ui/ui/widget_tables.hpp"

namespace vorla {

namespace {

// `step` × `times` × `scale`; a result beyond the range of a duration stops the program.
std::chrono::nanoseconds stagger_delay(std::chrono::nanoseconds step, std::uint32_t times,
                                       float scale) {
    // The product is formed in double, where it cannot wrap as an integer would: 30 ms × 5 × 1.0
    // gives 150,000,000 ns. The negated comparison also stops on NaN, and it keeps the cast below
    // within range.
    const double nanos = static_cast<double>(step.count()) * times * static_cast<double>(scale);
    if (!(nanos < static_cast<double>(std::numeric_limits<std::int64_t>::max())))
        broken_invariant("overflow when multiplying duration by scalar");
    // A negative product becomes zero, so a delay never moves the start into the past.
    return std::chrono::nanoseconds(static_cast<std::int64_t>(nanos > 0.0 ? nanos : 0.0));
}

}  // namespace

std::chrono::nanoseconds preset_duration(const Theme& theme, std::uint8_t preset) {
    switch (preset) {
        case 0: return theme.metrics.motion_fast;
        case 1: return theme.metrics.motion_normal;
        default: return theme.metrics.motion_slow;
    }
}

bool Ui::appear_suppressed(WidgetId id) const {
    for (WidgetId at = id; !at.is_none(); at = node(at).parent)
        if (node(at).build.effective_style.suppress_appear) return true;
    return false;
}

// Takes the first transition found: the widget's own, then the parent's for its children, then,
// under reduced motion only, a preset fade. The parent's node is read before any check, so the
// widget must already be attached to one.
void Ui::start_appear(WidgetId id) {
    const WidgetNode& record = node(id);
    const Style& style = record.build.effective_style;
    const Style& parent_style = node(record.parent).build.effective_style;
    const bool reduced = motion_.reduce_motion;
    const Theme& theme = theme_of(id);

    std::optional<StyleTransition> transition =
        style.transitions[static_cast<std::size_t>(TransitionSlot::appear)];
    if (!transition)
        transition = parent_style.transitions[static_cast<std::size_t>(TransitionSlot::children_appear)];
    if (!transition && reduced) {
        // 255 means the parent's preset applies: own 255 with parent 1 fades over motion_normal. A
        // result above 2 gives no transition.
        const std::uint8_t preset =
            style.appear_motion == 255 ? parent_style.appear_motion : style.appear_motion;
        if (preset <= 2)
            transition = StyleTransition{0.0f, 0.0f, 0.0f,
                                         Motion::timed(preset_duration(theme, preset),
                                                       Easing::cubic_out)};
    }
    if (!transition) return;

    WidgetTables& tables = *widget_tables_;
    // Children of a parent without a rectangle do not appear on their own. With appear_with_parent
    // they do if the parent has an appear record, so the parent's start_appear has to run first.
    if (!rect(record.parent) &&
        !(style.appear_with_parent && tables.appears.contains(record.parent)))
        return;
    if (appear_suppressed(id)) return;

    // Under reduced motion only the fade is left, no longer than the theme's fast motion.
    Point offset{transition->offset_x * scale_factor_, transition->offset_y * scale_factor_};
    if (reduced) {
        // With the slide dropped, a start opacity of 1 leaves nothing to animate.
        if (!(transition->opacity < 1.0f)) return;
        offset = Point{};
    }
    const std::optional<Motion> scaled = Motion::for_widget(motion_policy(id), transition->motion, true);
    if (!scaled) return;

    Instant start = now();
    if (parent_style.stagger) {
        auto& counts = tables.appear_staggers;
        auto found = std::find_if(counts.begin(), counts.end(),
                                  [&](const auto& entry) { return entry.first == record.parent; });
        if (found == counts.end()) found = counts.emplace(counts.end(), record.parent, 0u);
        // The count taken is that of siblings started earlier, and the delay stops growing at five
        // steps: with a 30 ms step at scale 1, siblings wait 0, 30, 60, 90, 120, 150 and again 150
        // ms.
        const std::uint32_t before = found->second++;
        if (!reduced)
            start += stagger_delay(*parent_style.stagger, std::min(before, 5u), motion_.scale);
    }

    AppearAnimation appear;
    appear.progress = Animation::start(0.0f, 1.0f, scaled, start);
    appear.start_offset = offset;
    appear.start_opacity = unit_interval(transition->opacity);
    // The current values begin at the start values, so the widget already stands in its start
    // state before advance_appear_animations first runs.
    appear.offset = offset;
    appear.opacity_factor = appear.start_opacity;
    tables.appears.entry(id) = appear;
    flags_.needs_frame = true;
}

// Counts last until this call. Without it between frames, later siblings would go on from the old
// count and wait as if they had appeared together with the earlier ones.
void Ui::clear_appear_staggers() {
    widget_tables_->appear_staggers.clear();
}

// Derives offset and opacity from the stored start values each time, so no error builds up: at
// progress 0.25 a start offset of 8 becomes 6 and a start opacity of 0 becomes 0.25. Finished
// motions and removed widgets lose their record.
void Ui::advance_appear_animations(Instant at) {
    SideTable<AppearAnimation>& appears = widget_tables_->appears;
    if (appears.live_count() == 0) return;
    appears.retain([&](WidgetId id, AppearAnimation& appear) {
        if (!contains(id)) return false;
        const auto sample = appear.progress.sample_at(at);
        if (sample.finished) return false;
        const float v = sample.value;
        appear.offset = Point{appear.start_offset.x * (1.0f - v), appear.start_offset.y * (1.0f - v)};
        appear.opacity_factor = unit_interval(appear.start_opacity + (1.0f - appear.start_opacity) * v);
        return true;
    });
}

// An appearing child ends above the nearest later sibling that slides, so it never paints
// over the item moving away below it.
std::optional<float> Ui::appear_clip_bottom(WidgetId parent, WidgetId child) const {
    const WidgetTables& tables = *widget_tables_;
    if (tables.appears.live_count() == 0 || tables.moves.live_count() == 0) return std::nullopt;
    if (!tables.appears.contains(child)) return std::nullopt;
    const WidgetNode& record = node(parent);
    if (!record.build.effective_style.layout_motion) return std::nullopt;
    // The walk begins at the child, so earlier siblings are not considered; a child missing from
    // the list gives the end iterator and no clip.
    const auto at = std::find(record.children.begin(), record.children.end(), child);
    for (auto sibling = at; sibling != record.children.end(); ++sibling) {
        if (sibling == at) continue;
        const MoveAnimation* move = tables.moves.find(*sibling);
        if (!move) continue;
        // The edge is where the sibling is drawn now, not where it was laid out: y 100 with a move
        // offset of -40 clips at 60. A moving sibling without a rectangle is passed over for the
        // next one.
        if (const std::optional<Rect> r = rect(*sibling)) return r->y + move->offset.y;
    }
    return std::nullopt;
}

}  // namespace vorla
