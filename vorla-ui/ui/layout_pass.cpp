// The layout pass: once per frame, the upkeep that needs no geometry, then either the skip
// path or the full pass (the layout engine, the rect walk and the upkeep that needs the new
// geometry). Each step is a function named after it, called in the order of the pass.

#include <algorithm>
#include <utility>

#include "vorla-ui/flex/tree.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/layers.hpp"
#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/layout_tree.hpp"
#include "vorla-ui/ui/scroll_state.hpp"
#include "vorla-ui/ui/secret_stack_wipe.hpp"
#include "vorla-ui/ui/side_table.hpp"
#include "vorla-ui/ui/text_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_hooks.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

namespace {

void finish_full_layout(Ui& ui, Instant at) {
    ++ui.counters().full_layouts;
    ui.counters().texts_shaped_last = UiInternal::layout_pass_state(ui).texts_shaped;
    ui.counters().texts_shaped += ui.counters().texts_shaped_last;

    if (UiInternal::update_hover(ui)) ui.schedule_wakeup(at);
    if (std::exchange(UiInternal::layout_pass_state(ui).scroll_focus_into_view, false) &&
        UiInternal::focus_state(ui).focused && ui.contains(*UiInternal::focus_state(ui).focused))
        ui.scroll_into_view(*UiInternal::focus_state(ui).focused, 16.0f * ui.scale_factor());
}

// The engine under the font lock, measuring each leaf through measure_leaf. The engine
// rounds its results to whole pixels from the root, which the rects then take.
void run_layout_engine(Ui& ui, float width, float height, Instant at) {
    const FontSystemGuard fonts = ui.lock_fonts();
    auto measure = [&](std::uint64_t context, flex::AvailableSpace w, flex::AvailableSpace h) {
        std::optional<WidgetId> widget;
        if (context != 0) widget = LayoutTree::widget_of(context);
        return UiInternal::measure_leaf(ui, widget, w, h, at, fonts.content());
    };
    UiInternal::layout_tree(ui).compute(ui.node(*ui.root()).layout_node, width, height, measure);
}

// Most engine runs a pass adds for the bars' strips: one for the bars the content's reach
// shows, more only where a strip makes another bar needed (a vertical bar's strip narrowing
// the content until it scrolls sideways) or makes a container's own size grow.
constexpr int bar_strip_steps = 4;

void skip_layout(Ui& ui) {
    ui.advance_paint_motions();
    ui.layout_custom();
    ui.counters().texts_shaped_last = 0;
    ++ui.counters().skipped_layouts;
}

}  // namespace

Instant Ui::now() const {
    if (layout_pass_->frame_instant) return *layout_pass_->frame_instant;
    return std::chrono::steady_clock::now();
}

void Ui::set_frame_instant(std::optional<Instant> at) {
    layout_pass_->frame_instant = at;
}

std::expected<void, LayoutError> Ui::layout(float width, float height) {
    if (!root_) return {};
    wiping_secrets([&] {
        clear_appear_staggers();
        const Instant at = now();
        upkeep_before_layout(at);
        if (can_skip_layout(width, height))
            skip_layout(*this);
        else
            full_layout(width, height, at);
    });
    return {};
}

void Ui::upkeep_before_layout(Instant at) {
    hooks_->run_all(at);
    advance_transitions(at);
    advance_smooth_scrolls(at);
    drop_passed_deadlines(at);
    take_focus_request();
    repair_modal_focus();
    input_upkeep(at);
    retarget_control_motion(at);
}

bool Ui::can_skip_layout(float width, float height) const {
    const LayoutPassState& pass = *layout_pass_;
    return !flags_.needs_layout && width == pass.viewport.width &&
           height == pass.viewport.height && pass.rects.contains(*root_) &&
           !flags_.keep_painting && fonts_.revision() == pass.fonts_revision &&
           layout_tree_->is_clean(node(*root_).layout_node) && !move_animation_running() &&
           !offset_transition_running();
}

void Ui::full_layout(float width, float height, Instant at) {
    LayoutPassState& pass = *layout_pass_;
    flags_.needs_layout = false;
    pass.viewport = Rect{0.0f, 0.0f, width, height};
    pass.texts_shaped = 0;

    if (const std::uint64_t revision = fonts_.revision(); revision != pass.fonts_revision) {
        pass.fonts_revision = revision;
        clear_frame_caches();
    }
    if (text_state_->mask) update_secret_mask();
    prepare_text_fields();
    run_layout_engine(*this, width, height, at);
    walk_rects();
    // Shown bars take strips from their containers' boxes; while that changes any layout,
    // the engine runs again. Past the first step strips only come, so this settles.
    for (int step = 0; step < bar_strip_steps && update_bar_strips(step == 0); ++step) {
        run_layout_engine(*this, width, height, at);
        walk_rects();
    }
    lay_out_final_texts(at);

    follow_scroll_links();
    if (start_layout_motions()) {
        start_child_moves();
        find_leaving_bounds();
        advance_paint_motions();
    }
    place_popovers();
    slide_selection_indicators();
    shape_text_fields();

    layout_custom();

    count_visible_runs();
    pass.painted_bounds.clear();
    pass.child_ranges.invalidate_all();
    painted_bounds(*root_);

    finish_full_layout(*this, at);
}

void Ui::walk_rects() {
    LayoutPassState& pass = *layout_pass_;
    pass.rects.clear();
    pass.content_origins.clear();
    pass.layout_motion_containers.clear();
    pass.reveals.clear();
    pass.selection_indicators.clear();
    pass.scroll_containers.clear();

    // Depth first in child order, with an explicit stack so deep trees cannot exhaust the
    // call stack.
    pass.walk.clear();
    pass.walk.push_back({*root_, Point{}, true});
    while (!pass.walk.empty()) {
        const LayoutPassState::Visit visit = pass.walk.back();
        pass.walk.pop_back();
        visit_rect(visit.id, visit.origin, visit.collect);
    }
}

void Ui::visit_rect(WidgetId id, Point origin, bool collect) {
    LayoutPassState& pass = *layout_pass_;
    const WidgetNode& record = node(id);

    const bool shown = collect && !record.hidden;
    if (shown) {
        const Style& style = record.build.effective_style;
        if (style.layout_motion) pass.layout_motion_containers.push_back(id);
        if (style.reveal_kind()) pass.reveals.push_back(id);
        if (style.background_kind == 5) pass.selection_indicators.push_back(id);
    }

    const flex::Layout laid = layout_tree_->layout(record.layout_node);
    const Rect rect{origin.x + laid.x, origin.y + laid.y, laid.width, laid.height};
    pass.rects.entry(id) = rect;
    pass.content_origins.entry(id) =
        Point{rect.x + laid.border.left + laid.padding.left + gutter_width(id),
              rect.y + laid.border.top + laid.padding.top};

    Point inner{rect.x, rect.y};
    if (record.scroll_x || record.scroll_y) {
        // How far the content reaches, from the children's boxes in the widget. Popups and
        // tooltips, the root's children too, lie over the content and never widen it.
        float right = 0.0f;
        float bottom = 0.0f;
        float leftmost = 0.0f;
        const bool holds_layers = root_ && *root_ == id;
        for (const WidgetId child : record.children) {
            if (holds_layers && is_layer_root(*layers_, child)) continue;
            const flex::Layout c = layout_tree_->layout(node(child).layout_node);
            right = std::max(right, c.x + c.width);
            bottom = std::max(bottom, c.y + c.height);
            leftmost = std::min(leftmost, c.x);
        }
        const bool mirrored = right_to_left() && record.scroll_x;
        if (shown) pass.scroll_containers.push_back(id);
        const ContentSize content{
            mirrored ? std::max(0.0f, laid.border.left + laid.padding.left - leftmost) + rect.width
                     : laid.border.right + laid.padding.right + right,
            laid.border.bottom + laid.padding.bottom + bottom};
        scroll_->content_sizes.entry(id) = content;

        Point& offset = scroll_->offsets.entry(id);
        if (shown) {
            // std::max(0, NaN) is 0: a size that is not a number leaves nothing to scroll.
            const float most_x = record.scroll_x ? std::max(0.0f, content.width - rect.width) : 0.0f;
            const float most_y =
                record.scroll_y ? std::max(0.0f, content.height - rect.height) : 0.0f;
            offset.x = std::min(std::max(offset.x, 0.0f), most_x);
            offset.y = std::min(std::max(offset.y, 0.0f), most_y);
        }
        const Point extra = overscroll_offset(id);
        inner = Point{(mirrored ? rect.x + offset.x : rect.x - offset.x) + extra.x,
                      rect.y - offset.y + extra.y};
    }

    const std::vector<WidgetId>& children = record.children;
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        pass.walk.push_back({*child, inner, shown});
}

}  // namespace vorla
