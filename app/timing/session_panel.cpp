// The Timer page's side panel: the session chooser and a new session, the inspection switch,
// the session's averages, best and mean, its solves newest first, and the "Delete solve?"
// dialog while it is open. Every figure is read from the kept statistics.

#include <string>

#include "app/main/app_bindings.hpp"
#include "app/main/view_kit.hpp"
#include "app/timing/action_controls.hpp"
#include "app/timing/action_icons.hpp"
#include "app/timing/timing_binding.hpp"
#include "app/timing/timing_page.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace tarvolen {
namespace {

using vorla::Style;
using vorla::StyleLayout;
using vorla::StyleLength;
using vorla::WidgetId;

void chooser_row(TimingPage& page, vorla::Ui& ui, WidgetId parent, AppBindings& bindings) {
    const WidgetId line = ui.panel(parent, control_row(8));

    Style holder;
    holder.layout.flex_grow = 1;
    holder.layout.min_size.width = StyleLength::px(0);
    page.session_chooser.show(ui, ui.panel(line, holder));

    const WidgetId add = icon_button(ui, line, plus_icon(), "New session", 20);
    bind_timing(bindings, add, timing_action::NewSession{});
}

void tiles(const SessionStats& stats, vorla::Ui& ui, WidgetId parent) {
    const auto average_tile = [&](WidgetId row, std::size_t n) {
        const std::optional<SolveTime> best = stats.best_average(n);
        const std::string detail = best ? "best " + best->format() : std::string();
        stat_tile(ui, row, "ao" + std::to_string(n), time_text(stats.current_average(n)),
                  best ? std::optional<std::string_view>(detail) : std::nullopt);
    };
    const WidgetId averages = gap_row(ui, parent);
    average_tile(averages, 5);
    average_tile(averages, 12);

    const WidgetId singles = gap_row(ui, parent);
    stat_tile(ui, singles, "best", time_text(stats.best_single()), std::nullopt, ui.theme().palette.accent);
    const std::optional<std::uint32_t> mean = stats.mean_time();
    stat_tile(ui, singles, "mean", mean ? format_millis(*mean) : std::string("-"));
}

void solves_list(const TimingPage& page, vorla::Ui& ui, WidgetId parent, AppBindings& bindings) {
    const vorla::Palette& palette = ui.theme().palette;
    Style list;
    list.layout.flex_direction = StyleLayout::Direction::column;
    list.layout.flex_grow = 1;
    list.layout.min_size.height = StyleLength::px(0);
    list.layout.gap = {StyleLength::px(1), StyleLength::px(1)};
    list.layout.padding.right = StyleLength::px(12);
    list.scroll_y = true;
    ui.key("solves");
    const WidgetId column = ui.panel(parent, list);

    const std::span<const std::optional<SolveTime>> ao5 = page.stats.rolling_averages(5);
    Style number_look = text_look(palette.text_muted, vorla::no_text_role, 400);
    number_look.font_family = 1;
    number_look.layout.size.width = StyleLength::px(36);
    number_look.layout.min_size.width = number_look.layout.size.width;
    Style average_look = text_look(palette.text_muted, small_text, 400);
    average_look.font_family = 1;

    for (std::size_t i = page.solves.size(); i-- > 0;) {
        const StoredSolve& solve = page.solves[i];
        const std::size_t number = i + 1;
        Style row;
        row.layout.flex_direction = StyleLayout::Direction::row;
        row.layout.gap = {StyleLength::px(10), StyleLength::px(10)};
        row.layout.padding = {StyleLength::px(8), StyleLength::px(8), StyleLength::px(3), StyleLength::px(3)};
        row.corner_radii = vorla::CornerRadii{4, 4, 4, 4};
        row.clickable = true;
        if (page.shown_solve == solve.id) {
            row.background = palette.selected;
        } else if (number % 2 == 1) {
            row.background = palette.stripe;
        }
        ui.key(solve.id);
        const WidgetId line = ui.panel(column, row);
        bind_timing(bindings, line, timing_action::SelectSolve{solve.id});

        ui.label(line, std::to_string(number), number_look);
        const SolveTime time = effective_time(solve);
        Style time_look = text_look(time.is_dnf() ? palette.danger : palette.text, vorla::no_text_role, 400);
        time_look.font_family = 1;
        time_look.layout.flex_grow = 1;
        ui.label(line, time.format() + (solve.penalty == Penalty::PlusTwo ? "+" : ""), time_look);
        const std::optional<SolveTime> average = i < ao5.size() ? ao5[i] : std::nullopt;
        ui.label(line, average ? average->format() : std::string(), average_look);
    }
}

}  // namespace

void TimingPage::session_panel(vorla::Ui& ui, WidgetId parent, AppBindings& bindings) {
    bold_label(ui, parent, "Session");
    chooser_row(*this, ui, parent, bindings);

    Style switch_look;
    switch_look.is_switch = true;
    const WidgetId inspection =
        ui.add(parent, vorla::CheckboxContent{"WCA inspection (15 s)", session_inspection()}, switch_look);
    bind_message(bindings, inspection, AppBinding::on_choice([](std::uint8_t on) {
                     return timing_message(timing_action::SetInspection{on != 0});
                 }));

    tiles(stats, ui, parent);
    bold_label(ui, parent, "Solves");
    solves_list(*this, ui, parent, bindings);

    if (delete_dialog) delete_dialog->build(ui, parent);
}

}  // namespace tarvolen
