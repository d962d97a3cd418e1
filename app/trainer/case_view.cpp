// The case view: every case of the set in one table, slowest first, and the shown case's
// details with the chart of its attempts. The rows and the chart are derived from the page
// and remade only when `chart_key` says that what they show has changed.

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "app/kit/step_colors.hpp"
#include "app/kit/view_kit.hpp"
#include "app/messages/app_bindings.hpp"
#include "app/trainer/case_attempts_chart.hpp"
#include "app/trainer/case_picture.hpp"
#include "app/trainer/trainer_page.hpp"
#include "cube-core/algorithm.hpp"
#include "vorla-ui/box_style.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace tarvolen {
namespace {

using vorla::Style;
using vorla::StyleLength;
using vorla::WidgetId;

// Canonical indices of the set's cases: those with a mean total slowest first (equal means
// in canonical order), then those without, in canonical order.
std::vector<std::size_t> slowest_first(const std::vector<Case>& cases, const CaseStats& stats) {
    // Looked up once per case, so that the sort compares stored values instead of searching the
    // statistics at each comparison.
    std::vector<std::optional<std::uint32_t>> means;
    means.reserve(cases.size());
    for (const Case& c : cases) means.push_back(case_mean_time(stats, c));
    std::vector<std::size_t> order(cases.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Sorts indices, not cases, and relies on a stable sort for the canonical order among equals.
    // Means of none, 3000, 5000 and 3000 ms give the order 2, 1, 3, 0.
    std::ranges::stable_sort(order, [&](std::size_t a, std::size_t b) {
        if (means[a].has_value() != means[b].has_value()) return means[a].has_value();
        // Two cases without a mean compare as equal here, in both directions, which keeps the
        // ordering valid for the sort and leaves them in canonical order.
        return means[a] && *means[a] > *means[b];
    });
    return order;
}

// The result is empty both when there is no case and when the case belongs to another set.
std::optional<std::size_t> index_in(const std::vector<Case>& cases, const std::optional<Case>& c) {
    if (!c) return std::nullopt;
    const auto at = std::ranges::find(cases, *c);
    if (at == cases.end()) return std::nullopt;
    return static_cast<std::size_t>(at - cases.begin());
}

std::string counted(std::uint64_t n, std::string_view noun) {
    return std::to_string(n) + " " + std::string(noun) + (n == 1 ? "" : "s");
}

constexpr auto row_direction = vorla::StyleLayout::Direction::row;
constexpr auto column_direction = vorla::StyleLayout::Direction::column;

}  // namespace

// Brings the derived state up to date in two steps. A new set or another number of drills remakes
// the rows and then the chart; a change of the shown case alone remakes the chart and moves the
// selected row. The result tells the caller which of the two were remade, with both flags false
// when nothing was.
CaseViewRefresh TrainerPage::refresh_case_view() {
    const std::vector<Case> cases = all_cases(set_);
    const std::vector<std::size_t> order = slowest_first(cases, case_stats_);
    // After a change of set the shown case is not among the new cases, and at first there is none;
    // either way the slowest case takes its place. It must be settled before the comparison with
    // the key below.
    if (!index_in(cases, shown_case_))
        shown_case_ = order.empty() ? std::nullopt : std::optional<Case>(cases[order.front()]);

    CaseViewRefresh remade;
    const auto set_byte = static_cast<std::uint8_t>(set_);
    if (chart_key_.set != set_byte || chart_key_.drills != drills_.size()) {
        std::vector<vorla::ModelRow> rows;
        rows.reserve(order.size());
        for (std::size_t index : order) {
            const auto found = case_stats_.find(cases[index]);
            // Null for a case that has no entry in the statistics; the row is still made, so the
            // table lists the full set.
            const DrillStats* stats = found == case_stats_.end() ? nullptr : &found->second;
            std::array<std::string, 8> cells = case_stats_row(cases[index], stats, set_);
            // The row's id is the canonical index, not the position after sorting, which lets
            // select_row below find a case wherever the sort has put it. The cells are moved out,
            // as the array ends with this pass of the loop.
            rows.push_back({index, {std::make_move_iterator(cells.begin()),
                                    std::make_move_iterator(cells.end())}});
        }
        cases_table_.table.set_rows(std::move(rows));
        // Goes on to the chart instead of returning, since a new drill may be an attempt at the
        // shown case.
        remade.rows = true;
    } else if (chart_key_.shown == shown_case_) {
        return remade;
    }

    const std::optional<std::size_t> row = index_in(cases, shown_case_);
    // Comes after set_rows, so that the id refers to the rows now in the table.
    cases_table_.table.select_row(row ? std::optional<std::uint64_t>(*row) : std::nullopt);
    // Points into `drills_`, so it is good only until that container changes. case_attempts_chart
    // reads the values out at once and the chart keeps no pointer.
    std::vector<const StoredDrill*> attempts;
    if (shown_case_)
        for (const StoredDrill& drill : drills_)
            if (drill.drill_case == *shown_case_) attempts.push_back(&drill);
    attempts_chart_ = ChartState{case_attempts_chart(attempts), std::nullopt};
    remade.chart = true;
    // Written last, with the case that was settled above; the next call compares against exactly
    // what the table and chart were made from.
    chart_key_ = ChartKey{set_byte, drills_.size(), shown_case_};
    return remade;
}

// Refreshes first, because the table, the shown case and the chart used below all come from that
// step. The returned flags are not needed here: the widgets are added in full either way.
void TrainerPage::case_view(vorla::Ui& ui, WidgetId parent, AppBindings& bindings) {
    refresh_case_view();
    const vorla::Theme& theme = ui.theme();
    const Style muted = text_look(theme.palette.text_muted, vorla::no_text_role, 400);
    const bool cross = set_ == CaseKind::Cross;

    Style card_look = card_style(ui);
    vorla::even_gap(vorla::grows(card_look), 14);
    // In a small window the details go below one another and the card scrolls to them.
    card_look.scroll_y = true;
    const WidgetId card = ui.panel(parent, card_look);

    const WidgetId header = ui.panel(card, vorla::gapped(row_direction, 8));
    ui.label(header,
             std::string(case_kind_label(set_)) + (cross ? " level" : " case") + " statistics",
             Style{});
    const std::vector<Case> cases = all_cases(set_);
    // Counts the cases that have an entry in the statistics, which need not mean that they have a
    // mean time.
    std::size_t with_stats = 0;
    for (const Case& c : cases) with_stats += case_stats_.contains(c) ? 1 : 0;
    Style grow = muted;
    grow.layout.flex_grow = 1;
    ui.label(header,
             counted(drills_.size(), "attempt") + " at " + std::to_string(with_stats) + " of " +
                 std::to_string(cases.size()) + (cross ? " levels" : " cases"),
             grow);
    const WidgetId done = ui.add(header, vorla::ButtonContent{"Done"}, Style{});
    bind_message(bindings, done,
                 AppBinding::message(app_message::Trainer{trainer_action::ShowPanel{TrainerPanel::Run}}));

    // The room the details leave, and at least the heading and a few rows; its rows scroll
    // inside it.
    Style table_box;
    table_box.layout.flex_basis = StyleLength::px(0);
    table_box.layout.flex_grow = 1;
    table_box.layout.min_size.height = StyleLength::px(160);
    cases_table_.built = cases_table_.table.build(ui, ui.panel(card, table_box));

    // After the refresh this is empty only when the set has no cases; the card then ends with the
    // table.
    if (!shown_case_) return;
    const Case& shown = *shown_case_;
    // The case beside its chart, or above it where the card is too narrow for both.
    Style details = vorla::gapped(row_direction, 18);
    details.layout.flex_wrap = vorla::StyleLayout::Wrap::wrap;
    details.layout.min_size.height = StyleLength::px(240);
    const WidgetId row = ui.panel(card, details);

    Style column_look = vorla::gapped(column_direction, 6);
    column_look.layout.size.width = StyleLength::px(280);
    // Lets the column give way below its 280 px when the card is narrower than that.
    column_look.layout.min_size.width = StyleLength::px(0);
    const WidgetId column = ui.panel(row, column_look);
    const WidgetId title = ui.panel(column, vorla::gapped(row_direction, 14));
    // For a cross this adds nothing and the empty result is ignored, so the names simply start at
    // the left edge.
    case_picture(ui, title, shown, cross_face_, shown.kind == CaseKind::Oll, 20);
    Style names = vorla::gapped(column_direction, 2);
    names.layout.min_size.width = StyleLength::px(0);
    const WidgetId name_column = ui.panel(title, names);
    Style name = text_look(case_kind_color(shown.kind), vorla::no_text_role, 700);
    name.font_size = 20;
    ui.label(name_column, shown.format(), name);
    ui.label(name_column, shown.group_name(), muted);

    const std::optional<Algorithm> book = shown.book_algorithm();
    // The label says where the count comes from: a case with a book algorithm of nine turns reads
    // "book: 9 turns", one without reads "optimal: 9 turns".
    ui.label(column, std::string(book ? "book" : "optimal") + ": " + counted(shown.book_move_count(), "turn"),
             muted);
    if (book) {
        Style notation;
        // Keeps a long algorithm from forcing the column wider than its set width.
        notation.layout.min_size.width = StyleLength::px(0);
        ui.label(column, book->format(), notation);
    }

    Style chart_box;
    chart_box.layout.flex_grow = 1;
    // The column's 280 px, the gap of 18 px and this basis add up to 458 px; with less room than
    // that the chart wraps to a line below the case.
    chart_box.layout.flex_basis = StyleLength::px(160);
    chart_box.layout.min_size.width = StyleLength::px(160);
    chart_box.layout.size.height = StyleLength::px(240);
    chart_box.layout.min_size.height = StyleLength::px(240);
    // The id is kept beside the chart it was built from, and is replaced on each build.
    attempts_chart_.built = ui.chart(attempts_chart_.chart, ui.panel(row, chart_box));
}

}  // namespace tarvolen
