/*
 * Checks what happens to live widgets when their Style changes through a rebuild, set_style or
 * edit_style. A typical test builds a small tree, alters it by a property call or a second build,
 * then reads back the node, the layout tree or the focus. A rebuild whose Style agrees with the
 * last one leaves the app's own changes in place, while set_style takes everything from the new
 * Style. Layout has to be computed once before a test can tell whether a later restyle left it
 * clean.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "vorla-ui/style.hpp"
#include "vorla-ui/tests/node_fixture.hpp"
#include "vorla-ui/tests/text_view_fixture.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/edit_style.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/layout_tree.hpp"
#include "vorla-ui/ui/style_change.hpp"
#include "vorla-ui/ui/text_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {
namespace {

using ::testing::HasSubstr;
using Kind = StyleChange::Kind;

// A root with a panel and a label in the panel, rebuilt with the panel's Style.
struct Nested {
    Ui ui{Fonts()};
    WidgetId panel, label;

    // Each call describes the same root, panel and label again, so a second call restyles the
    // widgets already there. The two ids are refreshed on every build.
    void build(const Style& panel_style, const Style& label_style = Style{}) {
        ui.rebuild([&](Ui& u) {
            Style root;
            root.layout.size = {StyleLength::px(400), StyleLength::px(300)};
            panel = u.panel(u.set_root(root), panel_style);
            label = u.label(panel, "text", label_style);
        });
    }
    // Uses the 400 by 300 that build gives the root. ASSERT_TRUE needs a void function and returns
    // only from here, so the calling test goes on after a failure.
    void lay_out() {
        ASSERT_TRUE(UiInternal::layout_tree(ui).engine().compute_layout(
            LayoutTree::node_id(ui.node(*ui.root()).layout_node), 400, 300));
    }
    bool layout_clean() { return UiInternal::layout_tree(ui).is_clean(ui.node(*ui.root()).layout_node); }
};

Style with_background(float red) {
    Style style;
    style.background = Rgba{red, 0, 0, 1};
    return style;
}

TEST(Restyle, AColourChangeRestylesWithoutANewLayout) {
    Nested n;
    n.build(with_background(0.1f));
    n.lay_out();
    // No lay_out comes between this build and the check, so the layout is clean only if the new
    // background left the first result valid.
    n.build(with_background(0.9f));
    EXPECT_TRUE(n.layout_clean());
    EXPECT_EQ(n.ui.node(n.panel).fill.r, 0.9f);

    // A padding change is a new layout.
    Style padded = with_background(0.9f);
    padded.layout.padding.top = StyleLength::px(3);
    n.build(padded);
    EXPECT_FALSE(n.layout_clean());
}

TEST(Restyle, ChangesCarryTheValueTheNodeShowedInTableOrder) {
    Ui ui{Fonts()};
    Style old;
    old.background = Rgba{1, 0, 0, 1};
    old.offset_x = 2;
    // The old style sets neither text_color nor border_color, so the cases below show what a
    // missing colour starts from: the theme's text colour, or all zeros for the border.
    WidgetNode node = testing::make_node(WidgetId::none(), PanelContent{}, old);
    const Rgba theme_text{0.5f, 0.5f, 0.5f, 1};

    struct Case {
        const char* name;
        std::function<void(Style&)> change;
        std::vector<StyleChange> expected;
    };
    const Case cases[] = {
        {"nothing", [](Style&) {}, {}},
        {"a text colour that appears starts from the theme's",
         [](Style& s) {
             s.text_color = Rgba{1, 1, 1, 1};
         },
         {{Kind::text_color, {0.5f, 0.5f, 0.5f, 1}}}},
        {"all five, background first and opacity last",
         [](Style& s) {
             // Assigned in the reverse of the expected order, so the order must come from
             // style_changes. Only offset_y moves, yet the single offset entry carries both old
             // coordinates, 2 and 0.
             s.opacity = 0.5f;
             s.border_color = Rgba{0, 1, 0, 1};
             s.offset_y = 1;
             s.text_color = Rgba{0, 0, 0, 1};
             s.background = Rgba{0, 0, 1, 1};
         },
         {{Kind::background, {1, 0, 0, 1}},
          {Kind::text_color, {0.5f, 0.5f, 0.5f, 1}},
          {Kind::offset, {2, 0, 0, 0}},
          {Kind::border_color, {0, 0, 0, 0}},
          {Kind::opacity, {1, 0, 0, 0}}}},
        {"a NaN never equals itself",
         [](Style& s) { s.opacity = std::nanf(""); },
         {{Kind::opacity, {1, 0, 0, 0}}}},
    };
    for (const Case& c : cases) {
        Style now = old;
        c.change(now);
        const StyleChanges changes = style_changes(old, now, node, theme_text);
        EXPECT_EQ(std::vector<StyleChange>(changes.view().begin(), changes.view().end()),
                  c.expected)
            << c.name;
    }
    // Both NaN: still a change.
    Style nan_old = old;
    nan_old.opacity = std::nanf("");
    // The same object goes in as old and new, so the NaN opacity is the only thing that can differ
    // and the count is exactly 1.
    EXPECT_EQ(style_changes(nan_old, nan_old, node, theme_text).count, 1u);
}

TEST(Restyle, WhatPropertyCallsChangedStaysWhileTheStyleAgrees) {
    Nested n;
    n.build(with_background(0.1f));
    n.ui.set_visible(n.panel, false);
    n.ui.set_tooltip(n.panel, "from the app");
    n.build(with_background(0.2f));  // restyled: the hidden flag and the tooltip stay
    EXPECT_TRUE(n.ui.node(n.panel).hidden);
    EXPECT_EQ(UiInternal::layout_tree(n.ui).style(n.ui.node(n.panel).layout_node).display,
              flex::Display::None);
    EXPECT_EQ(n.ui.node(n.panel).tooltip, "from the app");

    // The view's own flag goes from true to false across the next two builds. That is a difference
    // between its Styles, so the last build overrides the hiding and the tooltip set by the app.
    Style hidden_again = with_background(0.2f);
    hidden_again.hidden = true;
    hidden_again.tooltip = "from the view";
    n.build(hidden_again);
    n.build(with_background(0.2f));  // the view changed the flag: it holds
    EXPECT_FALSE(n.ui.node(n.panel).hidden);
    EXPECT_EQ(n.ui.node(n.panel).tooltip, std::nullopt);
    EXPECT_NE(UiInternal::layout_tree(n.ui).style(n.ui.node(n.panel).layout_node).display,
              flex::Display::None);
}

TEST(Restyle, SetStyleTakesEverythingFromTheNewStyle) {
    Nested n;
    n.build(Style{});
    n.ui.set_visible(n.panel, false);
    n.ui.set_tooltip(n.panel, "from the app");
    // Clears the flags left by the build and the property calls, so that needs_frame below can
    // only come from set_style.
    n.ui.frame_flags() = FrameFlags{false, false, false, false};
    n.ui.set_style(n.panel, Style{});
    EXPECT_FALSE(n.ui.node(n.panel).hidden);
    EXPECT_EQ(n.ui.node(n.panel).tooltip, std::nullopt);
    EXPECT_TRUE(n.ui.frame_flags().needs_frame);

    n.ui.edit_style(n.panel, [](Style& s) { s.opacity = 0.25f; });
    EXPECT_EQ(n.ui.node(n.panel).opacity, 0.25f);
    EXPECT_EQ(n.ui.node(n.panel).build.effective_style.opacity, 0.25f);
}

TEST(Restyle, HidingTheFocusedWidgetOrAnAncestorClearsTheFocus) {
    // The first pass hides the focused label itself, the second only the panel around it. The
    // label's own Style stays plain in the second, so the focus must be cleared because of the
    // parent.
    for (const bool hide_ancestor : {false, true}) {
        Nested n;
        n.build(Style{});
        n.ui.set_focus(n.label);
        Style hidden;
        hidden.hidden = true;
        if (hide_ancestor)
            n.build(hidden);
        else
            n.build(Style{}, hidden);
        EXPECT_EQ(n.ui.focused(), std::nullopt) << hide_ancestor;
    }
}

TEST(Restyle, TheDisabledFlagReachesTheWholeSubtreeBothWays) {
    Nested n;
    // Only the panel's Style ever says disabled. The label's flag therefore comes from its parent,
    // costs it the focus, and goes again once the panel's Style is plain.
    Style disabled;
    disabled.disabled = true;
    n.build(Style{});
    n.ui.set_focus(n.label);
    n.ui.set_style(n.panel, disabled);
    EXPECT_TRUE(n.ui.node(n.label).disabled);
    EXPECT_EQ(n.ui.focused(), std::nullopt);
    n.ui.set_style(n.panel, Style{});
    EXPECT_FALSE(n.ui.node(n.panel).disabled);
    EXPECT_FALSE(n.ui.node(n.label).disabled);
}

TEST(Restyle, ANewTextLookShapesAgainAndKeepsTheFieldsFolds) {
    testing::ViewWindow w("a\n  b\n  c\nd", testing::folding_style());
    ASSERT_TRUE(w.ui.fold_line(w.input, 0));
    w.lay_out();
    const TextLayout* before = UiInternal::text_state(w.ui).layouts.find(w.input);
    ASSERT_NE(before, nullptr);
    const float line_height = before->buffer.metrics().line_height;

    w.ui.edit_style(w.input, [](Style& style) { style.font_size = 30; });
    EXPECT_FALSE(UiInternal::layout_tree(w.ui).is_clean(w.ui.node(w.input).layout_node));
    w.lay_out();
    const TextLayout* after = UiInternal::text_state(w.ui).layouts.find(w.input);
    ASSERT_NE(after, nullptr);
    EXPECT_GT(after->buffer.metrics().line_height, line_height);
    EXPECT_EQ(w.ui.fold_state_at_line(w.input, 0), FoldState::folded);
    const HiddenLines* hidden = UiInternal::text_state(w.ui).hidden_lines.find(w.input);
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->ranges, (std::vector<HiddenRange>{{1, 3}}));
}

// Restyles between plain and password, one line and many, in any order the field allows: the
// keys typed after each go on, and a field once a password stays one buffer, never a rope.
TEST(Restyle, APasswordRestyledEitherWayKeepsTakingKeys) {
    struct Case {
        const char* name;
        bool starts_multiline;
        std::vector<int> styles;  // 0 plain, 1 password, 2 plain multi-line
    };
    const Case cases[] = {
        {"plain, password, plain, password", false, {1, 0, 1}},
        {"multi-line, then password", true, {1, 0}},
        {"multi-line, plain one-line, password", true, {0, 1}},
    };
    // The third case, for example, starts multi-line with abc: style 0 gives abcd in a rope, then
    // style 1 gives abcdd in one buffer. The second case meets the password first, so it stays out
    // of a rope even after going back to plain.
    for (const Case& c : cases) {
        Style start;
        start.multiline = c.starts_multiline;
        testing::ViewWindow w("ab", start);
        w.edit();
        w.caret(2);
        ASSERT_FALSE(w.ui.handle_event(InputEvent::Text{"c"})) << c.name;
        std::string expected = "abc";
        bool secret = false;
        for (const int kind : c.styles) {
            Style style;
            style.password = kind == 1;
            style.multiline = kind == 2;
            secret = secret || style.password;
            w.ui.set_style(w.input, style);
            w.lay_out();
            w.caret(w.field().len());
            ASSERT_FALSE(w.ui.handle_event(InputEvent::Text{"d"})) << c.name;
            expected += 'd';
            w.lay_out();
            EXPECT_EQ(w.text(), expected) << c.name;
            EXPECT_EQ(w.field().is_rope(), !secret) << c.name;
        }
    }
}

TEST(RestyleDeathTest, APasswordFieldCannotBeMultiline) {
    Nested n;
    n.build(Style{});
    n.ui.node(n.label).secret = true;
    Style multiline;
    multiline.multiline = true;
    // EXPECT_DEATH runs the call in a child process, so the test program survives it. HasSubstr
    // matches the message literally, where a plain string would be read as a regular expression.
    EXPECT_DEATH(n.ui.set_style(n.label, multiline),
                 HasSubstr("a password field cannot be multiline: Style::multiline on " +
                           to_string(n.label)));
}

}  // namespace
}  // namespace vorla
