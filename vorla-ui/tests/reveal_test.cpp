// Reveals and height motion after layout: a revealed widget's height change between two
// consecutive full passes, a new revealed widget growing in, its removal collapsing the
// chain above it, and a sliding indicator heading for the selected item.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/animated_value.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_hooks.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_tables.hpp"

namespace vorla::testing {
namespace {

using std::chrono::milliseconds;

// An empty h leaves the height automatic, so the box is as high as its children make it. The list
// in RevealWindow depends on this, since its height has to follow its rows.
Style sized(float w, std::optional<float> h) {
    Style style;
    style.layout.flex_direction = StyleLayout::Direction::column;
    style.layout.size = StyleSize{StyleLength::px(w),
                                  h ? StyleLength::px(*h) : StyleLength::automatic()};
    return style;
}

// A column under the root with one revealed row per height, keyed by its index.
struct RevealWindow {
    Ui ui{Fonts()};
    // Moves only in at(), so how far an animation has come never depends on real time.
    Instant clock = Instant{} + std::chrono::hours(1);
    WidgetId list;
    // Holds only the rows that were built, so a position here can differ from the row's key once a
    // height before it is left out.
    std::vector<WidgetId> rows;

    RevealWindow() { ui.set_frame_instant(clock); }

    // A nullopt leaves its row out but still uses up its index, so the other rows keep their keys
    // from one rebuild to the next. Heights {40, nullopt, 60} would give keys 0 and 2, and rows of
    // size two.
    void build(const std::vector<std::optional<float>>& heights) {
        ui.rebuild([&](Ui& u) {
            const WidgetId root = u.set_root(sized(800, 600));
            list = u.panel(root, sized(200, std::nullopt));
            rows.clear();
            for (std::size_t i = 0; i < heights.size(); ++i) {
                if (!heights[i]) continue;
                u.key(i);
                Style row = sized(200, *heights[i]);
                row.reveal = 1;
                rows.push_back(u.panel(list, row));
            }
        });
    }
    void lay_out(float width = 800) { (void)ui.layout(width, 600); }
    // Adds to the current time: at(100) followed by at(200) ends 300 ms after the start. A layout
    // has to follow before a test reads the new heights.
    void at(milliseconds later) {
        clock += later;
        ui.set_frame_instant(clock);
    }
};

TEST(Reveal, AHeightChangeGrowsAtOneViewportAndJumpsAfterAResize) {
    struct Case {
        const char* name;
        float second_width;
        bool reduced;
        bool animates;
    };
    const Case cases[] = {
        {"same viewport", 800, false, true},
        {"viewport changed", 700, false, false},
        {"reduced motion", 800, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RevealWindow w;
        w.ui.set_reduce_motion(c.reduced);
        w.build({40.0f});
        w.lay_out();
        w.build({100.0f});
        w.lay_out(c.second_width);
        const WidgetId row = w.rows[0];
        // revealed_height has a value only while the row is animating. A row that jumped is at its
        // full height already and has none.
        EXPECT_EQ(UiInternal::revealed_height(w.ui, row).has_value(), c.animates);
        if (!c.animates) continue;
        // No time has passed since the change, so the animation still stands at the old height.
        EXPECT_FLOAT_EQ(*UiInternal::revealed_height(w.ui, row), 40);
        w.at(milliseconds(100));
        w.lay_out(c.second_width);
        ASSERT_TRUE(UiInternal::revealed_height(w.ui, row));
        // Only the bounds are checked, which leaves the shape of the curve open.
        EXPECT_GT(*UiInternal::revealed_height(w.ui, row), 40);
        EXPECT_LT(*UiInternal::revealed_height(w.ui, row), 100);
        // Still animating, a change in a resized pass goes on smoothly.
        w.build({60.0f});
        // The same change of width from 800 to 700 that makes a settled row jump in the second
        // case.
        w.lay_out(700);
        EXPECT_TRUE(UiInternal::revealed_height(w.ui, row));
        // 200 ms after the new target of 60 was laid out the animation has ended.
        w.at(milliseconds(200));
        w.lay_out(700);
        EXPECT_FALSE(UiInternal::revealed_height(w.ui, row));
    }
}

TEST(Reveal, ANewRowGrowsFromNothingAndARemovedOneCollapsesItsColumn) {
    RevealWindow w;
    w.build({40.0f});
    w.lay_out();
    w.build({40.0f, 60.0f});
    w.lay_out();
    const WidgetId added = w.rows[1];
    ASSERT_TRUE(UiInternal::revealed_height(w.ui, added));
    EXPECT_FLOAT_EQ(*UiInternal::revealed_height(w.ui, added), 0);
    w.at(milliseconds(300));
    w.lay_out();
    EXPECT_FALSE(UiInternal::revealed_height(w.ui, added));
    // Both rows at full height: 40 + 60.
    EXPECT_FLOAT_EQ(w.ui.rect(w.list)->height, 100);

    // Leaves out index 1 while the first row keeps key 0 and so stays the same widget.
    w.build({40.0f, std::nullopt});
    w.lay_out();
    // The removed row is no longer built, so the collapse is followed on the list, whose noted
    // height goes from 100 towards the remaining 40.
    ASSERT_TRUE(UiInternal::widget_tables(w.ui).noted_heights.current(w.list));
    EXPECT_FLOAT_EQ(*UiInternal::widget_tables(w.ui).noted_heights.current(w.list), 100);
    w.at(milliseconds(100));
    w.lay_out();
    ASSERT_TRUE(UiInternal::widget_tables(w.ui).noted_heights.current(w.list));
    EXPECT_LT(*UiInternal::widget_tables(w.ui).noted_heights.current(w.list), 100);
    EXPECT_GT(*UiInternal::widget_tables(w.ui).noted_heights.current(w.list), 40);
}

TEST(SlidingIndicator, HeadsForTheSelectedItemAndGoesWithoutOne) {
    Ui ui{Fonts()};
    Instant clock = Instant{} + std::chrono::hours(1);
    ui.set_frame_instant(clock);
    WidgetId bar;
    // Rebuilds and lays out in one go. An empty `selected` equals no index, so every item then
    // gets kind 7.
    auto build = [&](std::optional<std::size_t> selected) {
        ui.rebuild([&](Ui& u) {
            const WidgetId root = u.set_root(sized(800, 600));
            Style container = sized(300, 30);
            container.layout.flex_direction = StyleLayout::Direction::row;
            container.background_kind = 5;
            bar = u.panel(root, container);
            for (std::size_t i = 0; i < 3; ++i) {
                Style item = sized(100, 30);
                item.background_kind = selected == i ? 1 : 7;
                u.panel(bar, item);
            }
        });
        (void)ui.layout(800, 600);
    };
    // Reads the animated value at `clock`, counted in items: 0 is the first and 2 the last. Moving
    // the clock is enough to see it change, with no further layout.
    auto position = [&]() {
        return AnimatedValue::current(UiInternal::hooks(ui).find(bar), bar, slot_key(4), clock);
    };
    build(0);
    EXPECT_EQ(position(), 0.0f);
    build(2);
    // The new selection only sets the target; at the same instant the value is still the old one.
    EXPECT_EQ(position(), 0.0f);
    clock += milliseconds(100);
    ui.set_frame_instant(clock);
    EXPECT_GT(*position(), 0.0f);
    EXPECT_LT(*position(), 2.0f);
    clock += milliseconds(100);
    ui.set_frame_instant(clock);
    // 200 ms after the selection changed it rests exactly on the item.
    EXPECT_EQ(position(), 2.0f);
    build(std::nullopt);
    EXPECT_FALSE(position());
}

}  // namespace
}  // namespace vorla::testing
