/*
 * Checks which popup, if any, is asked to close when a press lands somewhere in the window. Popups
 * supplies a small widget tree, and most checks hand a hit widget straight to
 * light_dismiss_target, which answers with the popup to ask or nothing. The last test goes through
 * light_dismiss with coordinates instead and reads the resulting request from poll_wakeup.
 */
#include <gtest/gtest.h>

#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/layers.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/ui_internal.hpp"

namespace vorla {
namespace {

// Two popups over a root with one panel: `lower` opened first, `upper` on top, each with a
// child; `upper` modal or hidden as a case asks.
struct Popups {
    // Members initialise in declaration order, so ui must stay first and lower must stay ahead of
    // the constructor body: opening order decides which popup is on top.
    Ui ui{Fonts()};
    WidgetId root = ui.set_root(Style{});
    WidgetId content = ui.panel(root, Style{});
    WidgetId lower = ui.popup_at(0, 0, Style{});
    WidgetId lower_child = ui.panel(lower, Style{});
    WidgetId upper;
    WidgetId upper_child;

    explicit Popups(bool modal = false, bool hidden = false) {
        Style style;
        style.modal = modal;
        style.hidden = hidden;
        // Opened here and not in a member initialiser because its style depends on the arguments.
        upper = ui.popup_at(10, 10, style);
        upper_child = ui.panel(upper, Style{});
    }
};

TEST(LightDismiss, OnlyTheTopmostShownPopupIsAskedToClose) {
    struct Case {
        const char* name;
        bool modal;
        bool hidden;
        // Member pointers let the table name widgets whose ids exist only once a case has built
        // its own Popups.
        WidgetId Popups::*hit;  // null: the press hits nothing
        // Null means that no popup is asked to close.
        WidgetId Popups::*closes;
    };
    const Case cases[] = {
        {"inside the topmost popup", false, false, &Popups::upper_child, nullptr},
        {"on the topmost popup itself", false, false, &Popups::upper, nullptr},
        {"outside, on the content", false, false, &Popups::content, &Popups::upper},
        {"inside the popup below", false, false, &Popups::lower_child, &Popups::upper},
        {"on empty window space", false, false, nullptr, &Popups::upper},
        {"outside a modal popup", true, false, &Popups::lower_child, nullptr},
        {"a hidden newest popup passes on", false, true, &Popups::content, &Popups::lower},
        {"inside the popup below a hidden one", false, true, &Popups::lower_child, nullptr},
    };
    for (const Case& c : cases) {
        // A fresh set for each case, since modal and hidden are fixed at construction.
        Popups p(c.modal, c.hidden);
        const std::optional<WidgetId> hit =
            c.hit ? std::optional<WidgetId>(p.*c.hit) : std::nullopt;
        const std::optional<WidgetId> expected =
            c.closes ? std::optional<WidgetId>(p.*c.closes) : std::nullopt;
        EXPECT_EQ(p.ui.light_dismiss_target(hit), expected) << c.name;
    }
}

TEST(LightDismiss, TheTooltipNeverAsksAndNoPopupNothingIsAsked) {
    Popups p;
    // With upper standing in as the tooltip, a press on the content passes over it and lower is
    // the one asked, although upper is newer and shown.
    UiInternal::layers(p.ui).tooltip = p.upper;
    EXPECT_EQ(p.ui.light_dismiss_target(p.content), p.lower);

    Ui plain{Fonts()};
    plain.set_root(Style{});
    EXPECT_EQ(plain.light_dismiss_target(std::nullopt), std::nullopt);
}

TEST(LightDismiss, APressOnEmptySpaceQueuesOneDismissRequest) {
    Popups p;
    p.ui.light_dismiss(500, 500);
    const std::vector<UiEvent> events = p.ui.poll_wakeup();
    // Exactly one event: lower is outside the press too, but a single press asks only the topmost
    // popup.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].payload, UiEvent::Payload(UiEvent::DismissPopup{p.upper}));
}

}  // namespace
}  // namespace vorla
