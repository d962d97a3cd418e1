// The Timer page's side panel: the session chooser and a new session, the inspection switch,
// the session's averages, best and mean, its solves newest first, and the "Delete solve?"
// dialog while it is open. Every figure is read from the kept statistics.

#include <algorithm>
#include <cstddef>
#include <string>

#include "app/kit/view_kit.hpp"
#include "app/messages/app_bindings.hpp"
#include "app/timing/action_icons.hpp"
#include "app/timing/timing_binding.hpp"
#include "app/timing/timing_page.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/widgets/virtual_list.hpp"

namespace tarvolen {
namespace {

using vorla::Style;
using vorla::StyleLayout;
using vorla::StyleLength;
using vorla::WidgetId;

void chooser_row(TimingPage& page, vorla::Ui& ui, WidgetId parent, AppBindings& bindings) {
    const WidgetId line = ui.panel(parent, centred_row(8));

    Style holder;
    holder.layout.flex_grow = 1;
    holder.layout.min_size.width = StyleLength::px(0);
    page.show_session_chooser(ui, ui.panel(line, holder));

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

// One row a solve: a line of body text (20 px) in 3 px of padding above and below, and the
// pixel between two rows.
constexpr float solve_row_height = 27.0f;
// A digit of the monospaced body text, rounded up.
constexpr float body_digit_width = 9.2f;

// Room for the session's longest solve number, and at least for five digits, so that every
// row's time starts at the same place.
float solve_number_width(std::size_t count) {
    float digits = 1.0f;
    for (std::size_t left = count; left >= 10; left /= 10) digits += 1.0f;
    return std::max(48.0f, body_digit_width * digits);
}

// The rows are plain clickable panels: the list takes no focus, so the keys stay the timer's.
vorla::VirtualList solves_rows_list() {
    vorla::VirtualList list(solve_row_height);
    list.keyboard = false;
    return list;
}

// Only the rows near the viewport exist, so a rebuild costs the same in a session of any size;
// rows are keyed by solve id so that they keep their widgets when a new solve pushes them down.
vorla::ListWidgets solves_list(const TimingPage& page, vorla::Ui& ui, WidgetId parent,
                               AppBindings& bindings) {
    const vorla::Palette& palette = ui.theme().palette;
    Style list;
    list.layout.flex_direction = StyleLayout::Direction::column;
    list.layout.flex_grow = 1;
    list.layout.min_size.height = StyleLength::px(0);
    list.layout.padding.right = StyleLength::px(12);

    const std::span<const std::optional<SolveTime>> ao5 = page.stats().rolling_averages(5);
    Style number_look = text_look(palette.text_muted, vorla::no_text_role, 400);
    number_look.font_family = 1;
    // Neither the number nor the time ever gives up room.
    number_look.layout.min_size.width = StyleLength::px(solve_number_width(page.solves().size()));
    number_look.layout.flex_shrink = 0;
    Style average_look = text_look(palette.text_muted, small_text, 400);
    average_look.font_family = 1;
    // In the narrowest panel an hour's time beside a long number leaves the average too
    // little room: it gives up room, its end cut off at the row's edge, rather than being
    // drawn over the time.
    average_look.layout.min_size.width = StyleLength::px(0);

    // Row 0 is the newest solve.
    const std::size_t count = page.solves().size();
    const auto solve_index = [count](std::uint64_t row) { return count - 1 - static_cast<std::size_t>(row); };
    const auto build_row = [&](vorla::Ui& u, WidgetId place, std::uint64_t row) {
        const std::size_t i = solve_index(row);
        const StoredSolve& solve = page.solves()[i];
        const std::size_t number = i + 1;
        Style look;
        look.layout.flex_direction = StyleLayout::Direction::row;
        look.layout.flex_grow = 1;
        look.layout.align_items = StyleLayout::Align::center;
        look.layout.align_self = StyleLayout::Align::flex_start;  // the free pixel below
        look.layout.size.height = StyleLength::px(solve_row_height - 1);
        look.layout.gap = {StyleLength::px(10), StyleLength::px(10)};
        look.layout.padding = {StyleLength::px(8), StyleLength::px(8), StyleLength::px(3), StyleLength::px(3)};
        look.corner_radii = vorla::CornerRadii{4, 4, 4, 4};
        look.clip = true;
        look.clickable = true;
        if (page.shown_solve() == solve.id) {
            look.background = palette.selected;
        } else if (number % 2 == 1) {
            look.background = palette.stripe;
        }
        const WidgetId line = u.panel(place, look);
        bind_timing(bindings, line, timing_action::SelectSolve{solve.id});

        u.label(line, std::to_string(number), number_look);
        const bool dnf = effective_time(solve).is_dnf();
        Style time_look = text_look(dnf ? palette.danger : palette.text, vorla::no_text_role, 400);
        time_look.font_family = 1;
        time_look.layout.flex_grow = 1;
        time_look.layout.flex_shrink = 0;
        u.label(line, result_text(solve.time_ms, solve.penalty), time_look);
        const std::optional<SolveTime> average = i < ao5.size() ? ao5[i] : std::nullopt;
        u.label(line, average ? average->format() : std::string(), average_look);
    };
    const auto row_key = [&](std::uint64_t row) {
        return static_cast<std::uint64_t>(page.solves()[solve_index(row)].id);
    };
    ui.key("solves");
    return solves_rows_list().build(ui, parent, std::move(list), count, 0, row_key, build_row);
}

}  // namespace

void TimingPage::show_session_chooser(vorla::Ui& ui, WidgetId parent) {
    session_chooser_.show(ui, parent);
}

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

    tiles(stats_, ui, parent);
    bold_label(ui, parent, "Solves");
    solves_rows_ = solves_list(*this, ui, parent, bindings);

    if (delete_dialog_) delete_dialog_->build(ui, parent);
}

bool TimingPage::solves_list_moved(const vorla::Ui& ui) const {
    return solves_rows_ && ui.contains(solves_rows_->viewport) &&
           solves_rows_list().needs_rebuild(ui, *solves_rows_).has_value();
}

}  // namespace tarvolen
