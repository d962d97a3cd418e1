// The upper part of the Statistics page: the tab switch, the session chooser (or the name
// field while renaming), import and delete, the Timer page's failure and import notice, and
// a row of figure tiles for the open session in the chosen tab.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "analysis/cfop_summary.hpp"
#include "app/kit/step_colors.hpp"
#include "app/kit/view_kit.hpp"
#include "app/messages/app_bindings.hpp"
#include "app/statistics/statistics_view.hpp"
#include "app/timing/action_icons.hpp"
#include "app/timing/timing_binding.hpp"
#include "app/timing/timing_page.hpp"
#include "vorla-ui/field_text.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace tarvolen {
namespace {

using vorla::Style;
using vorla::StyleLayout;
using vorla::StyleLength;
using vorla::WidgetId;

// A given width is also set as the minimum, so a crowded row cannot shrink the gap. Without one
// the spacer grows into the free space and pushes what follows to the far end of the row.
WidgetId spacer(vorla::Ui& ui, WidgetId parent, std::optional<float> width) {
    Style style;
    if (width) {
        style.layout.size.width = StyleLength::px(*width);
        style.layout.min_size.width = style.layout.size.width;
    } else {
        style.layout.flex_grow = 1;
    }
    return ui.panel(parent, style);
}

// The clamp comes before the cast because converting a double outside the range of uint32 is
// undefined. Halves round away from zero: 1234.5 becomes 1235, and a negative value becomes 0.
std::uint32_t rounded_ms(double ms) {
    return static_cast<std::uint32_t>(std::clamp(std::round(ms), 0.0, 4294967295.0));
}

// Adds one tile for each statistics window and a closing one for the mean. The window of size 1
// headlines its best time with the latest as detail; larger windows headline the current average
// with the best as detail.
void times_tiles(const SessionStats& stats, vorla::Ui& ui, WidgetId row) {
    const vorla::Palette& palette = ui.theme().palette;
    const bool any = !stats.times().empty();
    for (const WindowStats& window : stats.window_stats()) {
        if (window.size == 1) {
            // The tile takes a view of this text, so it is a named string that lives until the
            // call returns.
            const std::string detail = "last " + time_text(window.current);
            stat_tile(ui, row, "best single", time_text(window.best),
                      any ? std::optional<std::string_view>(detail) : std::nullopt, palette.accent);
            continue;
        }
        // Without a best the empty string goes unused, as the tile is then passed no detail at
        // all.
        const std::string detail = window.best ? "best " + time_text(window.best) : std::string();
        stat_tile(ui, row, window.label(), time_text(window.current),
                  window.best ? std::optional<std::string_view>(detail) : std::nullopt);
    }
    const std::optional<std::uint32_t> mean = stats.mean_time();
    const std::optional<double> deviation = stats.standard_deviation();
    // A missing deviation is written as a dash, and the DNF count is added only when there is one:
    // without a deviation and with two DNFs the detail reads "σ -, 2 DNF".
    std::string detail = "\u03c3 " + (deviation ? format_millis(rounded_ms(*deviation)) : std::string("-"));
    if (stats.dnf_count() > 0) detail += fmt::format(", {} DNF", stats.dnf_count());
    stat_tile(ui, row, "mean", mean ? format_millis(*mean) : std::string("-"), std::string_view(detail));
}

// Labels and kinds are both looked up by part number, so the two arrays must keep the same order.
constexpr std::array<std::string_view, part_count> part_labels{"Cross", "F2L", "OLL", "PLL"};
constexpr std::array<StepKind, part_count> part_kinds{StepKind::Cross, StepKind::F2lPair, StepKind::Oll,
                                                      StepKind::Pll};

std::string part_detail(const PartRow& part) {
    std::string detail = fmt::format("look {}, {:.1f} moves", format_millis(rounded_ms(part.mean_recognition_ms)),
                                     part.mean_moves);
    // The rate is left out when no execution time was measured, which also avoids dividing by
    // zero. 12 moves in 1500 ms give 12 / 1.5, written as "8.0 tps".
    if (part.mean_execution_ms > 0) {
        detail += fmt::format(", {:.1f} tps", part.mean_moves / (part.mean_execution_ms / 1000.0));
    }
    return detail;
}

// The CFOP tiles, or nothing at all (not even their row) without a completely analysed solve.
void cfop_tiles(std::span<const AnalysedSolve> analysed, std::uint64_t solves_with_turns, vorla::Ui& ui,
                WidgetId parent) {
    // Holds pointers into the caller's solves, so the reconstructions are not copied and analysed
    // must stay unchanged during the call.
    std::vector<const Reconstruction*> list;
    list.reserve(analysed.size());
    std::size_t complete = 0;
    for (const AnalysedSolve& solve : analysed) {
        list.push_back(&solve.reconstruction);
        // The steps chart applies the same test of seven steps, so this counts the solves that
        // have bars there.
        if (solve.reconstruction.steps.size() == 7) ++complete;
    }
    const std::optional<std::vector<PartRow>> parts = step_totals(list);
    if (!parts) return;
    ui.key("tiles");
    const WidgetId row = gap_row(ui, parent);
    std::uint64_t total = 0;
    for (const PartRow& part : *parts) {
        const std::uint32_t mean = rounded_ms(part.mean_time_ms);
        // Sums the rounded means so that the total agrees with the tiles beside it: 1500.4 and
        // 2000.4 give 1500 + 2000 = 3500, where rounding their sum would give 3501. The sum is 64
        // bits wide and is capped only when it is narrowed below.
        total += mean;
        const std::string detail = part_detail(part);
        stat_tile(ui, row, part_labels[part.part % part_count], format_millis(mean), std::string_view(detail),
                  step_color(part_kinds[part.part % part_count]));
    }
    // The second number also counts solves whose analysis failed, so it can exceed the size of
    // analysed.
    const std::string detail = fmt::format("{} of {} solves", complete, solves_with_turns);
    stat_tile(ui, row, "all steps", format_millis(static_cast<std::uint32_t>(std::min<std::uint64_t>(total, 4294967295u))),
              std::string_view(detail), ui.theme().palette.text);
}

}  // namespace

// Calls refresh before anything else, since the CFOP tiles at the end read figures_. The widgets
// are then added from top to bottom: controls, notices, tiles.
void StatisticsView::sessions_panel(vorla::Ui& ui, WidgetId parent, TimingPage& page, AppBindings& bindings) {
    refresh(page);
    const vorla::Palette& palette = ui.theme().palette;

    ui.key("session controls");
    const WidgetId row = ui.panel(parent, centred_row(8));
    build_tab_switch(ui, row);
    spacer(ui, row, 8.0f);
    if (rename_state_ == RenameState::NotRenaming) {
        page.show_session_chooser(ui, row);
        const WidgetId rename = icon_button(ui, row, pencil_icon(), "Rename this session");
        // ConfirmDelete also carries the start and the end of renaming; its ConfirmKind tells
        // these from a real deletion.
        bind_message(bindings, rename,
                     AppBinding::message(app_message::ConfirmDelete{ConfirmKind::StartRenaming, 0}));
    } else {
        Style field;
        field.layout.size.width = StyleLength::px(240);
        field.layout.min_size.width = field.layout.size.width;
        field.tooltip = "Enter saves the new name";
        ui.key("session name");
        const WidgetId name =
            ui.add(row, vorla::TextInputContent{vorla::FieldText(page.current_session().name)}, field);
        // Bound to submission, so typing alone renames nothing. The text is copied into a string
        // because the view belongs to the event.
        bind_message(bindings, name, AppBinding::on_text(TextEvent::submitted, [](std::string_view text) {
                         return timing_message(timing_action::RenameSession{std::string(text)});
                     }));
        // RenameRequested lasts for one pass: the field is focused once and the state moves on, so
        // later passes do not pull the focus back to it.
        if (rename_state_ == RenameState::RenameRequested) {
            ui.set_focus(name);
            rename_state_ = RenameState::Renaming;
        }
        const WidgetId keep = icon_button(ui, row, cross_icon(), "Keep the name");
        bind_message(bindings, keep, AppBinding::message(app_message::ConfirmDelete{ConfirmKind::StopRenaming, 0}));
    }
    // With no width this takes up the free space, which puts import and delete at the far end of
    // the row.
    spacer(ui, row, std::nullopt);

    Style import_look;
    import_look.variant = 3;
    import_look.tooltip = "Import a csTimer export";
    // The button's own text is empty; its icon and label are children in a centred panel inside
    // it.
    const WidgetId import = ui.add(row, vorla::ButtonContent{""}, import_look);
    Style content = centred_row(8);
    content.layout.justify_content = StyleLayout::Align::center;
    const WidgetId inside = ui.panel(import, content);
    Style icon;
    icon.layout.size = {StyleLength::px(18), StyleLength::px(18)};
    icon.layout.min_size = icon.layout.size;
    ui.icon(inside, import_icon(), icon);
    ui.label(inside, "Import csTimer...", Style{});
    bind_message(bindings, import, AppBinding::message(app_message::ImportCsTimer{}));

    const WidgetId remove = icon_button(
        ui, row, trash_icon(),
        "Delete this session", 18, palette.danger, page.sessions().size() < 2);
    // Only sends a message asking about the deletion; nothing is removed while the panel is built.
    bind_message(bindings, remove, AppBinding::message(app_message::ConfirmDelete{ConfirmKind::Session, 0}));

    // The status and the import notice are independent, so both can stand here at once, the status
    // above.
    if (page.status()) {
        ui.key("status");
        ui.label(parent, *page.status(), text_look(palette.danger, vorla::no_text_role, 400));
    }
    if (page.import_notice()) {
        ui.key("import notice");
        ui.label(parent, *page.import_notice(), text_look(palette.success, vorla::no_text_role, 400));
    }
    // Any selection other than index 1 shows the times tiles. Those include at least the mean,
    // while the CFOP tab may add no tiles.
    if (tab_switch_.selected_index() == std::size_t{1}) {
        cfop_tiles(figures_.analysed, figures_.solves_with_turns, ui, parent);
    } else {
        ui.key("tiles");
        times_tiles(page.stats(), ui, gap_row(ui, parent));
    }
}

}  // namespace tarvolen
