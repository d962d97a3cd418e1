// Scroll links: a follower shows its leader's horizontal offset in the frame the leader
// scrolled, within its own range, moving its children the right way in either direction.

#include <gtest/gtest.h>

#include "vorla-ui/tests/scroll_fixture.hpp"

namespace vorla::testing {
namespace {

TEST(ScrollLinks, AFollowerMirrorsItsLeaderInTheSameFrame) {
    struct Case {
        const char* name;
        bool rtl;
        float leader_x;
        float follower_x;  // the follower's offset after the frame
        float moved;       // how far its child moved right
    };
    const Case cases[] = {
        {"left to right", false, 300, 300, -300},
        {"past the follower's range", false, 700, 400, -400},
        {"right to left", true, 10, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollWindow w;
        w.ui.set_right_to_left(c.rtl);
        // Content reaching past the left edge in right to left, past the right edge otherwise.
        auto strip = [&](Rect box, float content) {
            Style style = placed(box.x, box.y, box.width, box.height);
            style.scroll_x = true;
            const WidgetId id = w.panel(w.root, style);
            Style inside = placed(0, 0, content, box.height);
            if (c.rtl)
                inside.layout.inset = StyleEdges{StyleLength::automatic(), StyleLength::px(0),
                                                 StyleLength::px(0), StyleLength::automatic()};
            w.panel(id, inside);
            return id;
        };
        const WidgetId leader = strip({0, 0, 200, 100}, 1000);
        const WidgetId follower = strip({0, 200, 200, 50}, 600);
        const WidgetId row = w.ui.node(follower).children.front();
        w.ui.set_scroll_link(follower, leader);
        w.lay_out();
        const float before = w.ui.rect(row)->x;
        w.ui.set_scroll_offset(leader, c.leader_x, 0);
        w.lay_out();
        EXPECT_FLOAT_EQ(w.offset(follower).x, c.follower_x);
        EXPECT_FLOAT_EQ(w.ui.rect(row)->x - before, c.moved);
    }
}

}  // namespace
}  // namespace vorla::testing
