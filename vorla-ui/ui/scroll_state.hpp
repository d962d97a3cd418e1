#pragma once
// ScrollState: how far each scroll container's content reaches and how far it is scrolled,
// the text scroll of text widgets that scroll their own text, the smooth scrolls running
// toward a target, the horizontal scroll links, the last scroll activity that overlay bars
// fade from, the markers beside a vertical bar, the strips shown bars take from their
// containers, and the rubber-band pull and the refreshing containers that displace a
// container's painted content. The layout pass writes the content sizes and the strips and
// clamps the offsets; scrolling and input write the rest.

#include <array>
#include <cstdint>
#include <vector>

#include "vorla-ui/anim/animation.hpp"
#include "vorla-ui/base/instant.hpp"
#include "vorla-ui/base/point.hpp"
#include "vorla-ui/ui/paint_values.hpp"
#include "vorla-ui/ui/scroll_values.hpp"
#include "vorla-ui/ui/side_table.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {

struct ContentSize {
    float width = 0.0f;
    float height = 0.0f;

    bool operator==(const ContentSize&) const = default;
};

// The pull on one scroll container beyond its content's end: while held, the raw pull; once
// released, the displacement and velocity it springs back from. No target: nothing pulled.
struct Overscroll {
    WidgetId target;  // none while nothing is pulled
    bool held = false;
    Point pull;
    Point displacement;
    Point velocity;  // pixels per second
    Instant released_at;
};

// A container whose pull-to-refresh fired; its content moves down while the refresh runs.
struct Refreshing {
    WidgetId widget;
    Instant since;
};

// A running smooth scroll: the offset shown moves along `motion` toward `motion.to`.
struct SmoothScroll {
    Tween2 motion;
};

struct ScrollState {
    SideTable<ContentSize> content_sizes;
    SideTable<Point> offsets;
    SideTable<float> text_scroll_x;
    SideTable<float> text_scroll_y;
    SideTable<SmoothScroll> smooth;  // its live count is the number of running smooth scrolls
    SideTable<WidgetId> links;       // the container whose horizontal scrolling one follows
    SideTable<Instant> activity;     // the last scroll activity, with overlay bars only
    SideTable<std::vector<ScrollMarker>> markers;
    SideTable<BarStrips> bar_strips;  // as the container's layout node keeps them
    Overscroll overscroll;
    std::vector<Refreshing> refreshing;

    // Kept between calls: the scroll chains of the x and the y axis, the path to the
    // nearest scroll container, and the offsets a touch step compares.
    std::array<std::vector<WidgetId>, 2> chains;
    std::vector<WidgetId> path;
    std::array<std::vector<Point>, 2> chain_offsets;
    std::vector<WidgetId> link_children;  // a follower's children while they move

    void forget(WidgetId id) {
        content_sizes.vacate(id);
        offsets.vacate(id);
        text_scroll_x.vacate(id);
        text_scroll_y.vacate(id);
        smooth.vacate(id);
        links.vacate(id);
        activity.vacate(id);
        markers.vacate(id);
        bar_strips.vacate(id);
    }
};

}  // namespace vorla
