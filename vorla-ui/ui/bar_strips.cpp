// Scroll-bar strips: a bar that shows takes a strip of its container's box, on the right (on
// the left where the vertical bar stands left) and at the bottom, and the content is laid out
// in the room left and clipped to it; padding on that side that the content never scrolls
// through already is such room. The full layout pass settles the strips after each run of
// the engine, so they follow every resize and every change of content, not only a build.

#include <algorithm>

#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/layout_tree.hpp"
#include "vorla-ui/ui/scroll_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

namespace {

flex::Edges<float> engine_edges(const BarStrips& strips) {
    return {strips.left, strips.right, 0.0f, strips.bottom};
}

BarStrips either(const BarStrips& a, const BarStrips& b) {
    return {std::max(a.left, b.left), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

}  // namespace

BarStrips Ui::wanted_bar_strips(WidgetId id) const {
    const WidgetNode& record = node(id);
    const Style& style = record.build.effective_style;
    const ThemeMetrics& metrics = theme_of(id).metrics;
    // Overlay bars lie over the content while they show; hidden bars take nothing.
    if (style.hide_scrollbars || metrics.autohide_scrollbars) return {};
    const Rect* box = layout_pass_->rects.find(id);
    const ContentSize* content = scroll_->content_sizes.find(id);
    if (!box || !content) return {};
    // The bar and an inset on both of its sides. Padding on the bar's side counts toward its
    // strip, unless the content scrolls through that padding.
    const float strip = (metrics.scrollbar_width + 2.0f * metrics.scrollbar_inset) * scale_factor_;
    const flex::Edges<float> padding = layout_tree_->layout(record.layout_node).padding;
    const auto beside = [&](float pad, bool scrolls_through) {
        return scrolls_through ? strip : std::max(strip - pad, 0.0f);
    };
    const BarStrips* kept = scroll_->bar_strips.find(id);
    const float vertical = kept ? kept->left + kept->right : 0.0f;
    // Content whose end padding holds the vertical bar needs its strip only while it also
    // scrolls sideways under the bar (judged as if the strip were not there).
    const bool bar_room = style.content_leaves_bar_room &&
                          !(record.scroll_x && content->width - vertical > box->width);
    BarStrips wanted;
    if (record.scroll_y && !bar_room && content->height > box->height) {
        if (right_to_left() && !style.keep_bars_right)
            wanted.left = beside(padding.left, record.scroll_x);
        else
            wanted.right = beside(padding.right, record.scroll_x);
    }
    if (record.scroll_x && !live_scroll_link(id) && content->width > box->width)
        wanted.bottom = beside(padding.bottom, record.scroll_y);
    return wanted;
}

bool Ui::update_bar_strips(bool may_drop) {
    ScrollState& scroll = *scroll_;
    bool changed = false;
    // A widget that no longer scrolls keeps no strip.
    if (scroll.bar_strips.live_count() > 0)
        scroll.bar_strips.retain([&](WidgetId id, const BarStrips&) {
            const WidgetNode& record = node(id);
            if (is_scroll_container(record)) return true;
            layout_tree_->set_bar_strips(record.layout_node, {});
            changed = true;
            return false;
        });

    for (const WidgetId id : layout_pass_->scroll_containers) {
        BarStrips wanted = wanted_bar_strips(id);
        const BarStrips* kept = scroll.bar_strips.find(id);
        const BarStrips now = kept ? *kept : BarStrips{};
        // Past the first settling step strips only come: a strip that one step gives and the
        // next takes back would never settle.
        if (!may_drop) wanted = either(wanted, now);
        if (wanted == now) continue;
        if (wanted == BarStrips{})
            scroll.bar_strips.vacate(id);
        else
            scroll.bar_strips.entry(id) = wanted;
        layout_tree_->set_bar_strips(node(id).layout_node, engine_edges(wanted));
        changed = true;
    }
    return changed;
}

Rect Ui::inside_bar_strips(WidgetId id, const Rect& box) const {
    const BarStrips* strips = scroll_->bar_strips.find(id);
    if (!strips) return box;
    return Rect{box.x + strips->left, box.y,
                std::max(box.width - strips->left - strips->right, 0.0f),
                std::max(box.height - strips->bottom, 0.0f)};
}

}  // namespace vorla
