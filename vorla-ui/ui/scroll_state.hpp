#pragma once
// ScrollState: how far each scroll container's content reaches and how far it is scrolled,
// the text scroll of text widgets that scroll their own text, and the rubber-band pull and
// the refreshing containers that displace a container's painted content. The layout pass
// writes the content sizes and clamps the offsets; scrolling and input write the rest.

#include <vector>

#include "vorla-ui/ui/instant.hpp"
#include "vorla-ui/ui/point.hpp"
#include "vorla-ui/ui/side_table.hpp"
#include "vorla-ui/ui/widget_id.hpp"

namespace vorla {

struct ContentSize {
    float width = 0.0f;
    float height = 0.0f;

    bool operator==(const ContentSize&) const = default;
};

// The pull on one scroll container beyond its content's end: while held, the raw pull; once
// released, the displacement and velocity it springs back from.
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

struct ScrollState {
    SideTable<ContentSize> content_sizes;
    SideTable<Point> offsets;
    SideTable<float> text_scroll_x;
    SideTable<float> text_scroll_y;
    Overscroll overscroll;
    std::vector<Refreshing> refreshing;

    void forget(WidgetId id) {
        content_sizes.vacate(id);
        offsets.vacate(id);
        text_scroll_x.vacate(id);
        text_scroll_y.vacate(id);
    }
};

}  // namespace vorla
