// The case selection: every case of the set as a tile, grouped as the case tables group
// them, with the chosen ones tinted and each case's mean drill time. Every press is a message
// the page carries out; the view changes nothing.

#include <algorithm>
#include <string>

#include "app/kit/view_kit.hpp"
#include "app/messages/app_bindings.hpp"
#include "app/trainer/case_picture.hpp"
#include "app/trainer/trainer_looks.hpp"
#include "app/trainer/trainer_page.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace tarvolen {
namespace {

using vorla::Style;
using vorla::StyleLength;
using vorla::WidgetId;
using namespace trainer_look;

AppMessage trainer(TrainerAction action) {
    return app_message::Trainer{std::move(action)};
}

// Adds the button first, since the binding needs its id, then ties `sends` to it. `look` is the
// style variant, such as plain_button or accent_button.
WidgetId button(vorla::Ui& ui, WidgetId parent, AppBindings& bindings, std::string_view label,
                std::uint8_t look, AppMessage sends, std::optional<std::string> tooltip = {}) {
    Style style;
    style.variant = look;
    style.tooltip = std::move(tooltip);
    const WidgetId id = ui.add(parent, vorla::ButtonContent{std::string(label)}, style);
    bind_message(bindings, id, AppBinding::message(std::move(sends)));
    return id;
}

// The mean of a case's timed attempts, "-" without one.
std::string mean_text(const CaseStats& stats, const Case& c) {
    // The test is on the optional, not on its value, so a mean of 0 ms would still be printed as a
    // time.
    const std::optional<std::uint32_t> mean = case_mean_time(stats, c);
    return mean ? format_millis(*mean) : std::string("-");
}

}  // namespace

// Builds one card: a header with the count and the buttons for the whole set, then a scrolled list
// with a heading and a row of tiles per group. The tints, counts and means are read from the page
// during the build, so they show the selection as it stood then; a press shows up once the page
// has handled its message and the view is built again.
WidgetId TrainerPage::case_selection_view(vorla::Ui& ui, WidgetId parent,
                                          AppBindings& bindings) const {
    const vorla::Theme& theme = ui.theme();
    const vorla::Palette& palette = theme.palette;
    const std::string set_name(case_kind_label(set_));
    const std::vector<Case> cases = all_cases(set_);
    // Searches the selection by equality. It decides both the tint of a single tile and, through
    // all_of, whether a whole group is chosen.
    const auto chosen = [&](const Case& c) {
        return std::ranges::find(selection_, c) != selection_.end();
    };

    Style card_look = card_style(ui);
    vorla::even_gap(card_look, 14);
    vorla::grows(card_look);
    ui.key("selection");
    const WidgetId card = ui.panel(parent, card_look);

    // In a narrow window the buttons go on to a line of their own.
    Style header_look = centred_row(8);
    header_look.layout.flex_wrap = vorla::StyleLayout::Wrap::wrap;
    const WidgetId header = ui.panel(card, header_look);
    ui.label(header, "Choose " + set_name + (set_ == CaseKind::Cross ? " levels" : " cases"),
             text_look(std::nullopt, title_text, 700));
    Style count_look = text_look(palette.text_muted, small_text, 400);
    // The count takes the spare width of the header, which pushes the buttons to its far end.
    count_look.layout.flex_grow = 1;
    ui.label(header, std::to_string(selection_.size()) + " of " + std::to_string(cases.size()),
             count_look);
    button(ui, header, bindings, "All", plain_button, trainer(trainer_action::SelectAll{true}));
    button(ui, header, bindings, "None", plain_button, trainer(trainer_action::SelectAll{false}));
    // Offered for sets of 11 cases or more; with 10 or fewer, the ten slowest would simply be the
    // whole set.
    if (cases.size() > 10) {
        ui.key("slowest");
        button(ui, header, bindings, "Slowest 10", plain_button,
               trainer(trainer_action::SelectSlowest{}));
    }
    // Keyed because the button before it comes and goes with the size of the set, which would
    // otherwise shift this one's place among its siblings.
    ui.key("done");
    button(ui, header, bindings, "Done", accent_button,
           trainer(trainer_action::ShowPanel{TrainerPanel::Run}));

    const WidgetId list = ui.panel(card, scrolled_list(16));

    const float radius = theme.metrics.radius_medium;
    // The parts of the look that the tiles share are set up once, outside the loops; each tile
    // copies it and adds its own background.
    Style tile_look = vorla::gapped(vorla::StyleLayout::Direction::column, 5);
    tile_look.layout.padding = vorla::StyleEdges::all(StyleLength::px(8));
    tile_look.layout.align_items = vorla::StyleLayout::Align::center;
    vorla::rounded(tile_look, radius);
    tile_look.clickable = true;
    Style tiles_look = wrapping_row(10);
    // Lets the row become narrower than its content, so that the tiles wrap instead of widening
    // the list.
    tiles_look.layout.min_size.width = StyleLength::px(0);
    const Style time_look = text_look(palette.text_muted, small_text, 400);

    const std::vector<CaseGroup> groups = case_groups(set_);
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const CaseGroup& group = groups[i];
        // One missing case is enough to make this false: with 3 of 4 chosen the heading offers
        // "Select all", and "Clear" appears once the fourth is chosen too.
        const bool full = std::ranges::all_of(group.cases, chosen);
        const WidgetId heading = ui.panel(list, centred_row(10));
        bold_label(ui, heading, group.name);
        const std::string group_name(group.name);
        if (full)
            button(ui, heading, bindings, "Clear", plain_button,
                   trainer(trainer_action::SelectGroup{i, false}),
                   "Leave out every case of " + group_name);
        else
            button(ui, heading, bindings, "Select all", plain_button,
                   trainer(trainer_action::SelectGroup{i, true}),
                   "Choose every case of " + group_name);

        const WidgetId tiles = ui.panel(list, tiles_look);
        for (const Case& c : group.cases) {
            const bool on = chosen(c);
            const std::string name = c.name();
            Style look = tile_look;
            look.background = on ? palette.selected : palette.surface_alt;
            // Keyed by the case's name, so a tile is identified by its case and not by its
            // position in the row.
            ui.key(name);
            const WidgetId tile = ui.panel(tiles, look);
            const std::optional<CaseDiagram> picture = c.diagram();
            // Uses the overload that takes a diagram, because the diagram is already at hand and
            // its absence also decides the look of the name below.
            if (picture) case_picture(ui, tile, *picture, cross_face_, set_ == CaseKind::Oll, 13);
            Style name_look =
                text_look(on ? palette.accent : palette.text_muted, vorla::no_text_role, 700);
            // Without a picture the name stands in for it: large type, and 18 px of padding on
            // both sides on top of the tile's own 8 px, so that a short name still makes a tile
            // wide enough to press.
            if (!picture) {
                name_look.font_size = 34;
                name_look.layout.padding.left = StyleLength::px(18);
                name_look.layout.padding.right = StyleLength::px(18);
            }
            ui.label(tile, name, name_look);
            ui.label(tile, mean_text(case_stats_, c), time_look);
            // The whole tile is the control. The message carries the case but not whether it is to
            // be added or removed; that is settled against the selection when the message is
            // handled.
            bind_message(bindings, tile,
                         AppBinding::message(trainer(trainer_action::ToggleCase{c})));
        }
    }
    return card;
}

}  // namespace tarvolen
