/*
 * Checks which state a widget keeps when a rebuild reuses it. Each test builds a view, changes the
 * live widget as a user or the app would, and builds again. The view's new value is compared with
 * the one it passed last time, not with the live one: an equal value leaves the live state alone,
 * a different one replaces it. The last two tests apply the same idea to layout, where an
 * unchanged view must cost no new layout unless the scale has changed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/custom.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/layout_tree.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {
namespace {

// A view of one widget under a root of 400 x 300, rebuilt with whatever it is given.
struct OneWidget {
    Ui ui{Fonts()};
    WidgetId id;

    // The callback must return the id of the widget under test. It is stored on each build, so id
    // names what the latest view returned.
    void build(const std::function<WidgetId(Ui&, WidgetId)>& widget) {
        ui.rebuild([&](Ui& u) {
            Style root;
            root.layout.size = {StyleLength::px(400), StyleLength::px(300)};
            id = widget(u, u.set_root(root));
        });
    }
    void lay_out() {
        ASSERT_TRUE(UiInternal::layout_tree(ui).engine().compute_layout(
            LayoutTree::node_id(ui.node(*ui.root()).layout_node), 400, 300));
    }
    bool layout_clean() { return UiInternal::layout_tree(ui).is_clean(ui.node(*ui.root()).layout_node); }
};

TEST(ReusedWidget, ALabelKeepsAChangedTextWhileTheViewPassesTheOldOne) {
    OneWidget w;
    auto label = [](std::string text) {
        // Captures text by value, since the returned callback outlives the parameter.
        return [text](Ui& u, WidgetId root) { return u.label(root, text, Style{}); };
    };
    w.build(label("built"));
    const WidgetId id = w.id;
    w.ui.set_text(id, "changed");
    // The view passes its last text again, which differs only from the live one, so "changed"
    // stays. The later "new" differs from "built" and wins.
    w.build(label("built"));
    EXPECT_EQ(w.id, id);
    EXPECT_EQ(w.ui.text(id), "changed");
    w.build(label("new"));
    EXPECT_EQ(w.ui.text(id), "new");
}

TEST(ReusedWidget, ATextInputKeepsWhatWasTypedUntilTheViewPassesANewText) {
    OneWidget w;
    auto input = [](std::string text) {
        return [text](Ui& u, WidgetId root) {
            return u.add(root, TextInputContent{FieldText(text)}, Style{});
        };
    };
    w.build(input("abc"));
    const WidgetId id = w.id;
    w.ui.set_input_text(id, "typed by the user");
    UiInternal::focus_state(w.ui).focused = id;
    // The typed text has 17 characters, so the caret sits at its end and the selection runs from 3
    // to 17. Both positions lie past the end of the later "xy" and must come back to 2.
    UiInternal::focus_state(w.ui).caret = 17;
    UiInternal::focus_state(w.ui).anchor = 3;
    w.build(input("abc"));
    EXPECT_EQ(w.ui.text(id), "typed by the user");
    EXPECT_EQ(UiInternal::focus_state(w.ui).caret, 17u);

    w.build(input("xy"));
    EXPECT_EQ(w.ui.text(id), "xy");
    EXPECT_EQ(UiInternal::focus_state(w.ui).caret, 2u);
    EXPECT_EQ(UiInternal::focus_state(w.ui).anchor, 2u);
}

TEST(ReusedWidget, ADraggedSliderKeepsItsValueUntilTheViewPassesANewOne) {
    OneWidget w;
    auto slider = [](float value, float max) {
        return
            [value, max](Ui& u, WidgetId root) { return u.slider(root, value, 0, max, Style{}); };
    };
    auto live = [&w] { return std::get<SliderContent>(w.ui.node(w.id).content); };
    w.build(slider(2, 10));
    w.ui.set_slider_value(w.id, 7);
    w.build(slider(2, 10));
    EXPECT_EQ(live().value, 7.0f);
    w.build(slider(3, 10));
    EXPECT_EQ(live().value, 3.0f);
    // A narrower range clamps the value the user left.
    w.ui.set_slider_value(w.id, 9);
    // The value passed, 3, is the same as last time, so the user's 9 is kept rather than reset,
    // and then cut to the new maximum of 5.
    w.build(slider(3, 5));
    EXPECT_EQ(live().value, 5.0f);
    EXPECT_EQ(live().max, 5.0f);
}

TEST(ReusedWidget, ACheckboxFollowsOnlyANewCheckedFlag) {
    OneWidget w;
    auto checkbox = [](bool checked, std::string label) {
        return [checked, label](Ui& u, WidgetId root) {
            return u.add(root, CheckboxContent{label, checked}, Style{});
        };
    };
    auto live = [&w] { return std::get<CheckboxContent>(w.ui.node(w.id).content); };
    w.build(checkbox(false, "a"));
    std::get<CheckboxContent>(w.ui.node(w.id).content).checked = true;  // toggled by the user
    w.build(checkbox(false, "b"));
    EXPECT_TRUE(live().checked);
    EXPECT_EQ(live().label, "b");
    // Passing true matches the live box but still becomes the view's last flag, so the false after
    // it counts as new and unchecks the box.
    w.build(checkbox(true, "b"));
    EXPECT_TRUE(live().checked);
    w.build(checkbox(false, "b"));
    EXPECT_FALSE(live().checked);
}

struct Counter : CustomWidget {
    int count = 0;
    explicit Counter(int start) : count(start) {}
    void paint(Painter&, const Rect&, const PaintContext&) override {}
};
struct Other : CustomWidget {
    void paint(Painter&, const Rect&, const PaintContext&) override {}
};

TEST(ReusedWidget, ACustomWidgetKeepsItsValueOfTheSameType) {
    OneWidget w;
    w.build([](Ui& u, WidgetId root) { return u.custom(root, Style{}, Counter(1)); });
    w.ui.custom_widget<Counter>(w.id)->count = 5;
    // A fresh Counter of the same type does not displace the live one, so the count stays 5. An
    // Other does replace it, and asking for a Counter then gives nullptr.
    w.build([](Ui& u, WidgetId root) { return u.custom(root, Style{}, Counter(1)); });
    EXPECT_EQ(w.ui.custom_widget<Counter>(w.id)->count, 5);
    w.build([](Ui& u, WidgetId root) { return u.custom(root, Style{}, Other()); });
    EXPECT_EQ(w.ui.custom_widget<Counter>(w.id), nullptr);
    EXPECT_NE(w.ui.custom_widget<Other>(w.id), nullptr);
}

TEST(ReusedWidget, AnUnchangedRebuildLeavesTheLayoutClean) {
    OneWidget w;
    auto view = [](Ui& u, WidgetId root) {
        Style row;
        row.layout.padding.left = StyleLength::px(4);
        for (int i = 0; i < 3; ++i) {
            // Keyed by index, so the three panels made by this one call are told apart.
            const WidgetId panel = u.key(i).panel(root, row);
            u.label(panel, "label", Style{});
            u.add(panel, ButtonContent{"go"}, Style{});
            u.add(panel, TextInputContent{FieldText("text")}, Style{});
            u.slider(panel, 1, 0, 2, Style{});
            u.add(panel, CheckboxContent{"on", true}, Style{});
        }
        return root;
    };
    w.build(view);
    w.lay_out();
    const std::uint32_t widgets = w.ui.live_widgets();
    w.build(view);
    EXPECT_TRUE(w.layout_clean());
    EXPECT_EQ(w.ui.live_widgets(), widgets);
}

TEST(ReusedWidget, AnEqualStyleIsAppliedAgainAfterAScaleChange) {
    OneWidget w;
    auto padded = [](Ui& u, WidgetId root) {
        Style style;
        style.layout.padding.left = StyleLength::px(10);
        return u.panel(root, style);
    };
    w.build(padded);
    w.ui.set_scale_factor(2);
    // This Style equals the first, so comparing Styles alone would leave the layout at the old
    // scale. At factor 2 the padding of 10 must become 20.
    w.build(padded);
    const flex::Style& layout = UiInternal::layout_tree(w.ui).style(w.ui.node(w.id).layout_node);
    EXPECT_EQ(layout.padding.left.value, 20.0f);
    EXPECT_EQ(w.ui.node(w.id).scale_factor, 2.0f);
}

}  // namespace
}  // namespace vorla
