/*
 * Builds the rail of page tabs: the logo, a fixed gap, then a tab for each label. The page's
 * number ties everything together, serving as the index of its label and choosing its icon and the
 * OpenPage message sent on a click. The rail keeps no state; the caller passes in the current
 * page, and a rebuild moves the highlight.
 */
#include "app/main/nav_rail.hpp"

#include <array>
#include <string>
#include <string_view>

#include "app/kit/view_kit.hpp"
#include "app/main/frame_icons.hpp"
#include "app/main/frame_style.hpp"
#include "app/messages/app_bindings.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/icon_source.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace tarvolen {
namespace {

using namespace frame_style;
using vorla::WidgetId;

// The order must match the Page enumerators, which are cast to and from these indexes: index 1 is
// both the label "Timer" and the page that its tab opens.
constexpr std::array<std::string_view, 6> tab_labels = {"Play",       "Timer",    "Trainer",
                                                        "Statistics", "Analysis", "Settings"};

void build_logo(vorla::Ui& ui, WidgetId rail) {
    Style block = column(4);
    centred(pad(block, 0, 0, 6, 6));
    const WidgetId logo = ui.panel(rail, block);
    Style icon = text_look(ui.theme().palette.accent, vorla::no_text_role, 400);
    ui.icon(logo, logo_icon(), fixed_size(icon, 30, 30));
    ui.label(logo, "tarvolen", text_look(std::nullopt, small_text, 700));
}

void build_tab(vorla::Ui& ui, WidgetId rail, Page page, bool current, AppBindings& bindings) {
    const vorla::Theme& theme = ui.theme();
    Style tab = column(5);
    // The style helpers change the style they are given and hand it on, so the nested calls all
    // act on tab.
    centred(pad(fixed_width(tab, 74), 0, 0, 10, 10));
    rounded(tab, theme.metrics.radius_medium);
    if (current) tab.background = theme.palette.selected;
    tab.clickable = true;
    tab.focusable = true;
    // A click leaves the focus where it was: a tab holding it would take the Timer's Space.
    tab.keep_focus_on_press = true;
    // The panel has no text of its own, so the label is repeated here as its accessible name.
    tab.access_text = std::string(tab_labels[static_cast<std::size_t>(page)]);
    const WidgetId id = ui.panel(rail, tab);

    const vorla::Rgba color = current ? theme.palette.accent : theme.palette.text_muted;
    Style icon = text_look(color, vorla::no_text_role, 400);
    ui.icon(id, page_icon(page), fixed_size(icon, 22, 22));
    ui.label(id, tab_labels[static_cast<std::size_t>(page)], text_look(color, small_text, 400));
    bind_message(bindings, id, AppBinding::message(app_message::OpenPage{page}));
}

}  // namespace

WidgetId build_nav_rail(vorla::Ui& ui, WidgetId root, Page current, bool hidden,
                        AppBindings& bindings) {
    Style rail = column(6);
    centred(pad(fixed_width(rail, 88), 0, 0, 18, 18));
    rail.background = ui.theme().palette.bar;
    rail.hidden = hidden;
    const WidgetId id = ui.panel(root, rail);
    build_logo(ui, id);
    Style spacer;
    spacer.layout.size.height = StyleLength::px(18);
    // The minimum equals the height, so the gap keeps its 18 pixels when the rail runs short of
    // room.
    spacer.layout.min_size.height = StyleLength::px(18);
    ui.panel(id, spacer);
    for (std::size_t i = 0; i < tab_labels.size(); ++i) {
        const Page page = static_cast<Page>(i);
        build_tab(ui, id, page, page == current, bindings);
    }
    return id;
}

}  // namespace tarvolen
