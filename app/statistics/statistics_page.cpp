// The Statistics page's body: the "Times" and "CFOP" tabs, the detail card and the dialog.
#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "app/kit/view_kit.hpp"
#include "app/messages/app_bindings.hpp"
#include "app/statistics/solve_date.hpp"
#include "app/statistics/statistics_view.hpp"
#include "app/timing/face_looks.hpp"
#include "app/timing/penalty_buttons.hpp"
#include "app/timing/timing_page.hpp"
#include "storage/solve_records.hpp"
#include "vorla-ui/box_style.hpp"
#include "vorla-ui/field_text.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace tarvolen {
namespace {

using vorla::Rgba;
using vorla::Style;
using vorla::StyleLayout;
using vorla::StyleLength;
using vorla::WidgetId;

// The width of a tab's table column and the least it gives up to in a narrow window.
struct ColumnWidth {
    float width;
    float narrowest;
};

// A page column: takes the given width, or grows into the room the other leaves whatever
// its charts' own width. Where there is too little room, the column of the given width
// gives it up, down to its narrowest, so that the growing one keeps room for its charts.
Style page_column(std::optional<ColumnWidth> width) {
    Style style = vorla::gapped(StyleLayout::Direction::column, 14);
    style.layout.min_size.height = StyleLength::px(0);
    // Cards that do not fit the window's height scroll rather than overlap.
    style.scroll_y = true;
    if (width) {
        style.layout.size.width = StyleLength::px(width->width);
        style.layout.min_size.width = StyleLength::px(width->narrowest);
    } else {
        style.layout.flex_basis = StyleLength::px(0);
        style.layout.flex_grow = 1;
        style.layout.min_size.width = StyleLength::px(240);
    }
    return style;
}

// A table's card in a scrolling column: it shares the room there is and keeps its heading
// and a few rows when there is little.
Style growing_card(const vorla::Ui& ui) {
    Style style = card_style(ui);
    style.layout.flex_basis = StyleLength::px(0);
    style.layout.flex_grow = 1;
    style.layout.min_size.height = StyleLength::px(160);
    return style;
}

// A chart's card grows into the room there is, but never below its chart's own height.
void chart_card(vorla::Ui& ui, WidgetId parent, std::string_view title, BuiltChart& chart, bool grow) {
    Style look = card_style(ui);
    if (grow) look.layout.flex_grow = 1;
    const WidgetId card = ui.panel(parent, look);
    bold_label(ui, card, title);
    chart.built = ui.chart(chart.chart, card);
}

void table_card(vorla::Ui& ui, WidgetId parent, std::string_view title, BuiltTable& table) {
    const WidgetId card = ui.panel(parent, growing_card(ui));
    bold_label(ui, card, title);
    table.built = table.table.build(ui, card);
}

Style muted(const vorla::Ui& ui) {
    Style style;
    style.text_color = ui.theme().palette.text_muted;
    return style;
}

std::string timed_with(const StoredSolve& solve) {
    switch (solve.source) {
        case SolveSource::SmartCube: return solve.device ? "smart cube " + *solve.device : "smart cube";
        case SolveSource::Virtual: return "virtual cube";
        case SolveSource::Keyboard: return "spacebar";
        case SolveSource::Import: return "imported";
    }
    return "imported";
}

WidgetId text_button(vorla::Ui& ui, WidgetId parent, std::string_view text, std::uint8_t variant,
                     bool disabled = false) {
    Style style;
    style.variant = variant;
    style.disabled = disabled;
    return ui.add(parent, vorla::ButtonContent{std::string(text)}, style);
}

}  // namespace

WidgetId caption_value_panel(vorla::Ui& ui, WidgetId parent, Rgba caption_color, std::string_view caption,
                             std::string_view value) {
    const WidgetId row = ui.panel(parent, vorla::gapped(StyleLayout::Direction::row, 8));
    Style caption_look;
    caption_look.text_color = caption_color;
    caption_look.layout.size.width = StyleLength::px(90);
    caption_look.layout.min_size.width = caption_look.layout.size.width;
    ui.label(row, caption, caption_look);
    Style value_look;
    value_look.layout.flex_grow = 1;
    ui.label(row, value, value_look);
    return row;
}

WidgetId detail_card(vorla::Ui& ui, WidgetId parent, const StoredSolve& solve, std::size_t number,
                     AppBindings& bindings) {
    const vorla::Theme& theme = ui.theme();
    const Rgba caption = theme.palette.text_muted;
    ui.key("detail");
    Style card_look = vorla::gapped(StyleLayout::Direction::column, 6);
    vorla::padding(card_look, 16, 16);
    card_look.background = theme.palette.surface;
    const WidgetId card = ui.panel(parent, vorla::rounded(card_look, theme.metrics.radius_large));

    Style header = centred_row(8);
    header.layout.flex_wrap = StyleLayout::Wrap::wrap;
    const WidgetId row = ui.panel(card, header);
    Style title;
    title.font_size = 20;
    title.font_weight = 700;
    title.layout.flex_grow = 1;
    ui.label(row, fmt::format("Solve {}:  {}", number, effective_time(solve).format()), title);

    penalty_buttons(ui, row, solve, 0, bindings);
    const WidgetId analyze = text_button(ui, row, "Analyze", 0, solve.moves.empty());
    bind_message(bindings, analyze, AppBinding::message(app_message::AnalyzeSolve{solve.id}));
    const WidgetId remove = text_button(ui, row, "Delete", 2);
    bind_message(bindings, remove, AppBinding::message(app_message::ConfirmDelete{ConfirmKind::Solve, solve.id}));

    caption_value_panel(ui, card, caption, "Scramble", format_moves(solve.scramble));
    const std::vector<TimedMove> moves = solve.moves.unpacked();
    if (const auto simplified = simplified_moves(moves)) {
        const auto tps = turns_per_second(moves, solve.time_ms);
        caption_value_panel(ui, card, caption, "Solution",
                            fmt::format("{}  ({} moves{})", format_moves(*simplified), simplified->size(),
                                        tps ? ", " + tps_text(*tps) + " TPS" : std::string()));
    }
    if (solve.inspection_ms) {
        caption_value_panel(ui, card, caption, "Inspection", format_millis(*solve.inspection_ms) + " s");
    }
    if (solve.penalty != Penalty::None) {
        caption_value_panel(ui, card, caption, "Measured", format_millis(solve.time_ms));
    }
    caption_value_panel(ui, card, caption, "Timed with", timed_with(solve));
    caption_value_panel(ui, card, caption, "Ended", format_solve_date(solve.ended_at, system_zone()));

    const WidgetId comment = ui.panel(card, centred_row(8));
    Style comment_caption = muted(ui);
    comment_caption.layout.size.width = StyleLength::px(90);
    comment_caption.layout.min_size.width = comment_caption.layout.size.width;
    ui.label(comment, "Comment", comment_caption);
    Style field;
    field.layout.flex_grow = 1;
    ui.key(solve.id);
    const WidgetId input = ui.add(comment, vorla::TextInputContent{vorla::FieldText(solve.comment)}, field);
    const std::int64_t id = solve.id;
    bind_message(bindings, input, AppBinding::on_text(TextEvent::submitted, [id](std::string_view text) {
                     return MaybeMessage(app_message::Timing{timing_action::SetComment{std::string(text), id}});
                 }));
    return card;
}

WidgetId StatisticsView::build_tab_switch(vorla::Ui& ui, WidgetId parent) {
    tab_built_ = tab_switch_.build(ui, parent);
    return tab_built_->row;
}

WidgetId StatisticsView::view(vorla::Ui& ui, WidgetId parent, std::span<const StoredSolve> solves,
                              AppBindings& bindings) {
    if (tab_switch_.selected_index() == std::size_t{1}) {
        build_cfop_tab(ui, parent);
    } else {
        build_times_tab(ui, parent, solves, bindings);
    }
    WidgetId last = parent;
    if (confirm_) last = confirm_->dialog.build(ui, parent).scrim;
    return last;
}

void StatisticsView::build_times_tab(vorla::Ui& ui, WidgetId parent, std::span<const StoredSolve> shown,
                                     AppBindings& bindings) {
    const vorla::Theme& theme = ui.theme();
    ui.key("left");
    // The charts give up a little of their room in the usual window (1000 wide), so that
    // the solves table's rows fit beside them whole.
    Style left_look = page_column(std::nullopt);
    left_look.layout.min_size.width = StyleLength::px(216);
    const WidgetId left = ui.panel(parent, left_look);
    chart_card(ui, left, "Times", figures_.times, true);
    chart_card(ui, left, "Spread", figures_.spread, false);

    ui.key("right");
    // The solves table's rows (602 wide) in the card's padding, beside the column's bar; its
    // columns after "#" scroll sideways in a column narrower than that.
    const WidgetId right = ui.panel(parent, page_column(ColumnWidth{628, 340}));
    Style table_look = vorla::gapped(StyleLayout::Direction::column, 10);
    vorla::padding(table_look, 8, 8);
    table_look.background = theme.palette.surface;
    vorla::rounded(table_look, theme.metrics.radius_large);
    // The heading and a few rows, whatever the detail card below takes, and all the room
    // the column has beside it; its rows scroll inside it.
    table_look.layout.flex_basis = StyleLength::px(0);
    table_look.layout.flex_grow = 1;
    table_look.layout.min_size.height = StyleLength::px(160);
    const WidgetId table_box = ui.panel(right, table_look);
    figures_.solves.built = figures_.solves.table.build(ui, table_box);

    std::size_t number = 0;
    const StoredSolve* solve = selected_solve_ ? find_solve(shown, *selected_solve_, &number) : nullptr;
    if (solve != nullptr) {
        detail_card(ui, right, *solve, number, bindings);
    } else {
        ui.key("hint");
        ui.label(right, "Select a solve to see it in detail.", muted(ui));
    }
}

void StatisticsView::build_cfop_tab(vorla::Ui& ui, WidgetId parent) {
    const vorla::Theme& theme = ui.theme();
    ui.key("left");
    // The charts give up a little of their room in the smallest window, so that the case
    // tables' rows fit beside them whole.
    Style left_look = page_column(std::nullopt);
    left_look.layout.min_size.width = StyleLength::px(230);
    const WidgetId left = ui.panel(parent, left_look);
    if (figures_.analysed.empty()) {
        const WidgetId card = ui.panel(left, card_style(ui));
        ui.label(card, "No solves with recorded turns yet: time solves on a smart cube to see their steps.",
                 muted(ui));
        return;
    }
    chart_card(ui, left, "Steps, solve by solve", figures_.steps, true);

    const std::vector<TurnShare> shares = turn_shares(figures_.turns_per_face);
    if (!shares.empty()) {
        const WidgetId card = ui.panel(left, card_style(ui));
        bold_label(ui, card, "Turns per face, by center color");
        // In a narrow column the tiles go on to more lines rather than past the card.
        Style tiles_look = vorla::gapped(StyleLayout::Direction::row, 8);
        tiles_look.layout.flex_wrap = StyleLayout::Wrap::wrap;
        const WidgetId tiles = ui.panel(card, tiles_look);
        for (const TurnShare& share : shares) {
            const FaceLook& look = face_looks[share.face];
            Style tile_look = vorla::gapped(StyleLayout::Direction::column, 6);
            vorla::padding(tile_look, 10, 10);
            tile_look.background = theme.palette.surface_alt;
            vorla::rounded(tile_look, theme.metrics.radius_medium);
            tile_look.layout.flex_grow = 1;
            const WidgetId tile = ui.panel(tiles, tile_look);
            const WidgetId top = ui.panel(tile, centred_row(6));
            Style square;
            square.background = look.color;
            vorla::rounded(square, 3);
            square.layout.size = {StyleLength::px(12), StyleLength::px(12)};
            square.layout.min_size = square.layout.size;
            ui.panel(top, square);
            ui.label(top, look.name, text_look(std::nullopt, small_text, 400));
            Style percent;
            percent.font_size = 20;
            percent.font_weight = 700;
            ui.label(tile, share.percent, percent);
        }
    }

    ui.key("right");
    // The case tables' rows (356) with their padding, the cards' and the column's bar fit
    // the narrowest.
    const WidgetId right = ui.panel(parent, page_column(ColumnWidth{460, 416}));
    table_card(ui, right, "OLL cases, slowest first", figures_.oll);
    table_card(ui, right, "PLL cases, slowest first", figures_.pll);
}

}  // namespace tarvolen
