// Scroll links: a widget that mirrors another's horizontal scrolling (a table's header above
// its body) takes the leader's offset after every full pass, clamped to its own range and
// the leader's vertical bar strip, and moves its laid-out subtree by the change so the frame
// shows it without another pass.

#include <algorithm>

#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/scroll_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

void Ui::follow_scroll_links() {
    ScrollState& scroll = *scroll_;
    if (scroll.links.live_count() == 0) return;
    const bool mirrored_ui = right_to_left();
    scroll.links.for_each([&](WidgetId follower, WidgetId leader) {
        if (!contains(follower) || !contains(leader)) return;
        const Rect* box = layout_pass_->rects.find(follower);
        if (!box) return;
        const WidgetNode& record = node(follower);
        float largest = 0.0f;
        if (record.scroll_x)
            if (const ContentSize* content = scroll.content_sizes.find(follower))
                largest = std::max(0.0f, content->width - box->width);
        // A leader whose vertical bar takes a strip shows that much less across and scrolls
        // that much further; the follower goes along so that their columns stay in line.
        if (const BarStrips* strips = scroll.bar_strips.find(leader))
            largest += strips->left + strips->right;
        const Point* led = scroll.offsets.find(leader);
        const float target = std::clamp(led ? led->x : 0.0f, 0.0f, largest);
        Point& offset = scroll.offsets.entry(follower);
        if (offset.x == target) return;
        const float old = offset.x;
        offset.x = target;
        const float shift = mirrored_ui && record.scroll_x ? target - old : old - target;
        std::vector<WidgetId>& children = scroll.link_children;
        children.assign(record.children.begin(), record.children.end());
        for (const WidgetId child : children) offset_subtree(child, shift, 0.0f);
    });
}

}  // namespace vorla
