// The composite builders: a dialog's scrim, panel, texts and buttons with their variants and
// focus, the disclosure chevrons and their cross-fade, and the swatch's border.

#include <gtest/gtest.h>

#include <chrono>
#include <variant>

#include "vorla-ui/access_node.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/tests/test_values.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/dialog.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"
#include "vorla-ui/ui/widget_tables.hpp"

namespace vorla {
namespace {

using namespace std::chrono_literals;
using Align = StyleLayout::Align;
namespace bit = explicit_field;

using testing::t0;
// A definite zero length. A StyleLength can also be auto, so the insets and paddings below are
// compared with 0 px outright.
const StyleLength px0 = StyleLength::px(0.0f);

// Reads the style the builder handed in, before the theme fills it up; the resolved one is
// `effective_style` beside it. The reference reaches into the node, so read it again after a
// rebuild.
const Style& given(Ui& ui, WidgetId id) { return ui.node(id).build.given_style; }

// The danger and default buttons are indices into the labels, which are "Button 0", "Button 1" and
// so on. Neither is checked against the count here, so a test can pass a default past the end.
DialogSpec spec(std::optional<std::uint64_t> danger, std::uint64_t default_button, std::size_t buttons) {
    DialogSpec s;
    s.danger_button = danger;
    s.title = "Delete session?";
    s.body = "Its solves go too.";
    for (std::size_t i = 0; i < buttons; ++i) s.buttons.push_back("Button " + std::to_string(i));
    s.default_button = default_button;
    return s;
}

// A Ui without fonts, an 800 by 600 root and a clock held at t0. Time moves only when a test sets
// a later instant, so a transition stands still between two frames unless the test wants it to
// run.
struct Window {
    Ui ui{Fonts()};
    WidgetId root;
    Window() {
        ui.set_frame_instant(t0);
        Style style;
        style.layout.size = StyleSize{StyleLength::px(800.0f), StyleLength::px(600.0f)};
        root = ui.set_root(style);
    }
};

// Checks the builder's output from the outside in: scrim, panel, then the panel's children. Style
// checks read the given styles and need no layout; only the position check at the end does.
TEST(Dialog, BuildsAModalScrimHoldingThePanel) {
    Window w;
    const DialogSpec s = spec(std::nullopt, 0, 2);
    const DialogHandle h = w.ui.dialog(s, w.root);
    const Theme& theme = w.ui.theme();

    const Style& scrim = given(w.ui, h.scrim);
    // The scrim is the newest popup, so it stands last in the list.
    EXPECT_EQ(w.ui.open_popups().back(), h.scrim);
    EXPECT_EQ(scrim.layout.size, (StyleSize{StyleLength::percent(100.0f), StyleLength::percent(100.0f)}));
    EXPECT_EQ(scrim.layout.inset.left, px0);
    EXPECT_EQ(scrim.layout.inset.top, px0);
    EXPECT_EQ(scrim.layout.align_items, Align::center);
    EXPECT_EQ(scrim.layout.justify_content, Align::center);
    EXPECT_TRUE(scrim.modal);
    EXPECT_EQ(scrim.background, theme.palette.scrim);
    // The explicit bits are compared as a whole, so a builder that starts to set one more flagged
    // field fails here.
    EXPECT_EQ(scrim.explicit_flags, bit::background);
    EXPECT_NE(w.ui.access_role(h.scrim), AccessRole::dialog) << "the backdrop fills the window";
    // Transitions are stored by slot and each slot may be empty, so both are asserted before they
    // are dereferenced.
    const auto& appear = scrim.transitions[static_cast<std::size_t>(TransitionSlot::appear)];
    const auto& leave = scrim.transitions[static_cast<std::size_t>(TransitionSlot::leave)];
    ASSERT_TRUE(appear && leave);
    EXPECT_EQ(*appear, (StyleTransition{0, 0, 0, Motion::timed(theme.metrics.motion_normal, Easing::cubic_out)}));
    EXPECT_EQ(*leave, (StyleTransition{0, 0, 0, Motion::timed(theme.metrics.motion_fast, Easing::cubic_out)}));

    const Style& panel = given(w.ui, h.panel);
    EXPECT_EQ(w.ui.node(h.panel).parent, h.scrim);
    // The role reference is made from the name together with the explicit fields, so the expected
    // one must be built from the panel's own fields.
    EXPECT_EQ(panel.role_ref, StyleRole::from_name("dialog", panel.explicit_fields()));
    ASSERT_TRUE(panel.access_override);
    EXPECT_EQ(w.ui.access_role(h.panel), AccessRole::dialog);
    // The title and body serve twice: as the accessible label and description here, and as the
    // visible labels checked below.
    EXPECT_EQ(*panel.access_override->text(AccessProp::label), s.title);
    EXPECT_EQ(*panel.access_override->text(AccessProp::description), s.body);
    EXPECT_TRUE(panel.access_override->has_flag(AccessFlag::modal));
    EXPECT_EQ(panel.layout.flex_direction, StyleLayout::Direction::column);
    EXPECT_EQ(panel.layout.min_size.width, StyleLength::px(280.0f));
    EXPECT_EQ(panel.layout.max_size.width, StyleLength::px(440.0f));
    // Only the width is bounded; the height stays auto on both ends and follows the content.
    EXPECT_TRUE(panel.layout.min_size.height.is_auto() && panel.layout.max_size.height.is_auto());
    EXPECT_EQ(panel.layout.padding, StyleEdges::all(StyleLength::px(20.0f)));
    EXPECT_EQ(panel.layout.gap, (StyleSize{StyleLength::px(12.0f), StyleLength::px(12.0f)}));
    EXPECT_EQ(panel.background, theme.palette.popover);
    EXPECT_EQ(panel.border_color, theme.palette.border);
    EXPECT_EQ(panel.border_width, theme.metrics.border_width);
    const float r = theme.metrics.radius_large;
    EXPECT_EQ(panel.corner_radii, (CornerRadii{r, r, r, r}));
    const ShadowLevel& large = theme.metrics.shadow_large;
    Rgba shade = theme.palette.shadow;
    // The shade's alpha is the palette's alpha times the level's opacity, held within 0 and 1: an
    // alpha of 0.5 at an opacity of 0.4 would give 0.2.
    shade.a = std::clamp(shade.a * large.opacity, 0.0f, 1.0f);
    EXPECT_EQ(panel.shadow, (Shadow{shade, 0.0f, large.offset, large.blur}));
    const auto& slide = panel.transitions[static_cast<std::size_t>(TransitionSlot::appear)];
    ASSERT_TRUE(slide);
    EXPECT_EQ(*slide, (StyleTransition{0, 8, 1, Motion::timed(theme.metrics.motion_normal, Easing::cubic_out)}));
    EXPECT_TRUE(panel.appear_with_parent);
    // The width bounds, the gap and the direction are set too but raise no bit. A minimum height
    // would, as the disclosure's box shows.
    EXPECT_EQ(panel.explicit_flags, bit::background | bit::border_color | bit::border_width | bit::corner_radii |
                                        bit::padding_x | bit::padding_y | bit::shadow);

    // Title, body and the button row, in order.
    const std::vector<WidgetId>& parts = w.ui.node(h.panel).children;
    // Asserted, not expected, because the parts are read by index from here on.
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(std::get<LabelContent>(w.ui.node(parts[0]).content).text, s.title);
    EXPECT_EQ(given(w.ui, parts[0]).text_style, static_cast<std::uint8_t>(TextRole::title));
    EXPECT_EQ(given(w.ui, parts[0]).explicit_flags, bit::text_style);
    EXPECT_EQ(std::get<LabelContent>(w.ui.node(parts[1]).content).text, s.body);
    EXPECT_EQ(given(w.ui, parts[1]).text_color, theme.palette.text_muted);
    const Style& row = given(w.ui, parts[2]);
    EXPECT_EQ(row.layout.flex_direction, StyleLayout::Direction::row);
    EXPECT_EQ(row.layout.margin.top, StyleLength::px(8.0f));
    EXPECT_EQ(row.layout.gap, (StyleSize{StyleLength::px(8.0f), StyleLength::px(8.0f)}));
    EXPECT_EQ(row.layout.justify_content, Align::end);
    EXPECT_EQ(row.layout.padding, StyleEdges{});
    // Same ids in the same order, so an index into the handle's buttons is also the place in the
    // row and in the spec's labels.
    EXPECT_EQ(w.ui.node(parts[2]).children, h.buttons);

    // Laid out, the panel sits in the middle of the window.
    ASSERT_TRUE(w.ui.layout(800, 600));
    // A rectangle is read only after the layout above. The centre of 800 by 600 is (400, 300),
    // with half a pixel left for rounding.
    const std::optional<Rect> box = w.ui.rect(h.panel);
    ASSERT_TRUE(box);
    EXPECT_NEAR(box->x + box->width / 2, 400.0f, 0.5f);
    EXPECT_NEAR(box->y + box->height / 2, 300.0f, 0.5f);
    EXPECT_GE(box->width, 280.0f);
    EXPECT_LE(box->width, 440.0f);
}

// Variant 2 marks the danger button, 1 the default and 0 the rest. Focus follows the default
// index, whatever variant that button ends up with.
TEST(Dialog, ButtonVariantsAndTheDefaultsFocus) {
    struct Case {
        const char* what;
        std::optional<std::uint64_t> danger;
        std::uint64_t default_button;
        std::vector<std::uint8_t> variants;
        // Index of the button that should hold the focus, or empty when none should.
        std::optional<std::size_t> focused;
    };
    // In the first case button 1 is both danger and default: it looks like danger (2) and still
    // takes the focus. In the third the default is 3 while the buttons run from 0 to 2, so no
    // button gets variant 1 and nothing is focused.
    const Case cases[] = {
        {"danger wins over default", 1, 1, {0, 2, 0}, 1},
        {"danger and default apart", 0, 2, {2, 0, 1}, 2},
        {"a default past the buttons", std::nullopt, 3, {0, 0, 0}, std::nullopt},
        {"no buttons", std::nullopt, 0, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new window for each case, so no focus carries over from the one before.
        Window w;
        // The list of expected variants also sets the number of buttons, so an empty list builds a
        // dialog with none.
        const DialogSpec s = spec(c.danger, c.default_button, c.variants.size());
        const DialogHandle h = w.ui.dialog(s, w.root);
        ASSERT_EQ(h.buttons.size(), c.variants.size());
        for (std::size_t i = 0; i < h.buttons.size(); ++i) {
            const Style& button = given(w.ui, h.buttons[i]);
            EXPECT_EQ(std::get<ButtonContent>(w.ui.node(h.buttons[i]).content).label, s.buttons[i]);
            EXPECT_EQ(button.variant, c.variants[i]);
            // The role reference carries the variant bit only for a variant other than 0, whereas
            // the style's own flags below include it for plain buttons too.
            EXPECT_EQ(button.role_ref,
                      StyleRole::from_name("dialog.button", c.variants[i] != 0 ? bit::variant : ExplicitFields{0}));
            EXPECT_EQ(button.explicit_flags, bit::padding_x | bit::variant);
            // Left and right come first in the edges. The vertical pair is given as zero but
            // `padding_y` is not flagged, which leaves it to the theme.
            EXPECT_EQ(button.layout.padding, (StyleEdges{StyleLength::px(14.0f), StyleLength::px(14.0f), px0, px0}));
            // The theme's button chrome keeps the padding across and fills the one up and down.
            const StyleEdges& laid = w.ui.node(h.buttons[i]).build.effective_style.layout.padding;
            EXPECT_EQ(laid.left, StyleLength::px(14.0f));
            EXPECT_EQ(laid.right, StyleLength::px(14.0f));
        }
        // Focusing is a call of its own after building: the spec names the default button and the
        // handle holds the ids.
        w.ui.focus_button(s, h);
        const std::optional<WidgetId> want =
            c.focused ? std::optional<WidgetId>(h.buttons[*c.focused]) : std::nullopt;
        EXPECT_EQ(w.ui.focused(), want);
    }
}

// Builds the same view twice, with and without the dialog, and follows what remains of it until
// the clock passes the end of the fade.
TEST(Dialog, ARebuildWithoutTheDialogFadesItOut) {
    Window w;
    bool shown = true;
    auto view = [&](Ui& ui) {
        Style style;
        style.layout.size = StyleSize{StyleLength::px(800.0f), StyleLength::px(600.0f)};
        const WidgetId root = ui.set_root(style);
        // `shown` is captured by reference, so flipping it between rebuilds changes what the same
        // view builds.
        if (shown) ui.dialog(spec(std::nullopt, 0, 1), root);
    };
    w.ui.rebuild(view);
    ASSERT_TRUE(w.ui.layout(800, 600));
    // Kept from the first build, since the popup list is empty after the second.
    const WidgetId scrim = w.ui.open_popups().back();
    shown = false;
    w.ui.rebuild(view);
    // Gone, and its last look fades out above the window.
    EXPECT_FALSE(w.ui.contains(scrim));
    EXPECT_TRUE(w.ui.open_popups().empty());
    // One entry stands for the whole dialog; the panel and its button get none of their own.
    ASSERT_EQ(UiInternal::widget_tables(w.ui).leaving.size(), 1u);
    EXPECT_TRUE(UiInternal::widget_tables(w.ui).leaving.front().overlay);
    EXPECT_EQ(UiInternal::widget_tables(w.ui).leaving.front().end_opacity, 0.0f);

    // The frame paints the last look over the window until the fade ends.
    const std::size_t bare = [&] {
        // The baseline is a fresh Ui with the same view. `shown` is already false here, so it
        // counts the commands of a window that never had a dialog.
        Ui plain{Fonts()};
        plain.set_frame_instant(t0);
        plain.rebuild(view);
        (void)plain.layout(800, 600);
        return plain.paint_frame().size();
    }();
    ASSERT_TRUE(w.ui.layout(800, 600));
    // The clock still stands at t0, so the fade has only begun and its commands come on top of the
    // baseline.
    EXPECT_GT(w.ui.paint_frame().size(), bare);
    // One second lies beyond the fade's end; after the next layout the entry is gone and the count
    // is back at the baseline.
    w.ui.set_frame_instant(t0 + 1s);
    ASSERT_TRUE(w.ui.layout(800, 600));
    EXPECT_TRUE(UiInternal::widget_tables(w.ui).leaving.empty());
    EXPECT_EQ(w.ui.paint_frame().size(), bare);
}

// Both chevrons are built in either state and only their opacities swap. That keeps their ids
// across a rebuild, which the cross-fade relies on.
TEST(Disclosure, ShowsOneChevronAndCrossFadesOnAChange) {
    Window w;
    bool open = true;
    WidgetId box;
    const Rgba tint{0.2f, 0.4f, 0.6f, 1.0f};
    auto view = [&](Ui& ui) {
        Style style;
        style.layout.size = StyleSize{StyleLength::px(800.0f), StyleLength::px(600.0f)};
        box = ui.disclosure(ui.set_root(style), open, 12.0f, tint);
    };
    w.ui.rebuild(view);
    ASSERT_TRUE(w.ui.layout(800, 600));

    const Style& container = given(w.ui, box);
    const StyleSize square{StyleLength::px(12.0f), StyleLength::px(12.0f)};
    EXPECT_EQ(container.layout.size, square);
    EXPECT_EQ(container.layout.min_size, square);
    // The size raises no bit; the one flag comes from the minimum size.
    EXPECT_EQ(container.explicit_flags, bit::min_height);
    // A copy, because it is compared with the node's children after the rebuild.
    const std::vector<WidgetId> chevrons = w.ui.node(box).children;
    ASSERT_EQ(chevrons.size(), 2u);
    // The first path runs (9,6), (15,12), (9,18) and points right, for closed; the second runs
    // (6,9), (12,15), (18,9) and points down, for open.
    const char* paths[] = {"M9 6l6 6-6 6", "M6 9l6 6 6-6"};
    for (std::size_t i = 0; i < 2; ++i) {
        const IconSource& source = std::get<IconContent>(w.ui.node(chevrons[i]).content).source;
        EXPECT_EQ(source.text().size(), 181u);
        EXPECT_NE(source.text().find(paths[i]), std::string_view::npos);
        EXPECT_EQ(source.hash(), fnv1a_64(source.text()));
        const Style& icon = given(w.ui, chevrons[i]);
        // Taken out of the flow and pinned to the same corner, the two lie on top of each other
        // instead of side by side.
        EXPECT_EQ(icon.layout.position, StyleLayout::Position::absolute);
        EXPECT_EQ(icon.layout.inset.left, px0);
        EXPECT_EQ(icon.layout.inset.top, px0);
        EXPECT_EQ(icon.layout.size, square);
        EXPECT_EQ(icon.text_color, tint);
        EXPECT_EQ(icon.transition_motion, Motion::timed(w.ui.theme().metrics.motion_fast, Easing::cubic_out));
    }
    EXPECT_EQ(given(w.ui, chevrons[0]).opacity, 0.0f);
    EXPECT_EQ(given(w.ui, chevrons[1]).opacity, 1.0f);

    open = false;
    w.ui.rebuild(view);
    // Transitions are looked up by widget id, so a chevron with a new id would have nothing to
    // fade from.
    EXPECT_EQ(w.ui.node(box).children, chevrons);
    EXPECT_EQ(given(w.ui, chevrons[0]).opacity, 1.0f);
    EXPECT_EQ(given(w.ui, chevrons[1]).opacity, 0.0f);
    // Both fade, from where they were.
    for (const WidgetId chevron : chevrons) {
        const WidgetTransition* fade = UiInternal::widget_tables(w.ui).transitions.find(chevron);
        ASSERT_TRUE(fade);
        EXPECT_FALSE(fade->opacity.idle());
    }
    // The given style already asks for 0, but the node's own opacity is the animated one and
    // starts from where it was.
    EXPECT_EQ(w.ui.node(chevrons[1]).opacity, 1.0f);
    // 50 ms falls inside the fast motion, so the opacity must lie strictly between its two ends.
    w.ui.set_frame_instant(t0 + 50ms);
    w.ui.layout(800, 600);
    EXPECT_GT(w.ui.node(chevrons[1]).opacity, 0.0f);
    EXPECT_LT(w.ui.node(chevrons[1]).opacity, 1.0f);
}

// A clear colour would leave nothing to see without the border. Given and effective styles are
// held to the same values, so the theme must not override the builder.
TEST(Swatch, IsBorderedEvenWhenClear) {
    Window w;
    const Theme& theme = w.ui.theme();
    const WidgetId patch = w.ui.swatch(w.root, Rgba{});
    const Style& effective = w.ui.node(patch).build.effective_style;
    for (const Style* style : {&given(w.ui, patch), &effective}) {
        EXPECT_EQ(style->layout.size, (StyleSize{StyleLength::px(20.0f), StyleLength::px(16.0f)}));
        EXPECT_EQ(style->layout.min_size, style->layout.size);
        EXPECT_EQ(style->background, Rgba{});
        EXPECT_EQ(style->border_color, theme.palette.border_strong);
        EXPECT_EQ(style->border_width, theme.metrics.border_width);
        const float r = theme.metrics.radius_small;
        EXPECT_EQ(style->corner_radii, (CornerRadii{r, r, r, r}));
    }
    // The clear background is flagged as explicit, so it counts as a chosen colour and not as an
    // unset one.
    EXPECT_EQ(given(w.ui, patch).explicit_flags,
              bit::background | bit::border_color | bit::border_width | bit::corner_radii | bit::min_height);
}

}  // namespace
}  // namespace vorla
