// The shown solve's card at the bottom of the Timer page: the records its save set, its
// number and time with the penalty buttons, the ways to its analysis and its deletion, and,
// for a smart-cube solve, its CFOP steps as a bar and a line of facts.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <utility>

#include "app/kit/step_colors.hpp"
#include "app/kit/view_kit.hpp"
#include "app/messages/app_bindings.hpp"
#include "app/timing/action_icons.hpp"
#include "app/timing/count_noun.hpp"
#include "app/timing/face_looks.hpp"
#include "app/timing/penalty_buttons.hpp"
#include "app/timing/timing_binding.hpp"
#include "app/timing/timing_page.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace tarvolen {
namespace {

using namespace std::chrono_literals;
using vorla::Rgba;
using vorla::Style;
using vorla::StyleLayout;
using vorla::StyleLength;
using vorla::WidgetId;

// The fill kind of a button without a fill.
constexpr std::uint8_t no_fill = 3;

Style card_look(const vorla::Ui& ui) {
    Style style = card_style(ui);
    style.layout.gap = {StyleLength::px(10), StyleLength::px(10)};
    const vorla::StyleTransition reveal{0.0f, 40.0f, 0.0f, vorla::Motion::timed(260ms, vorla::Easing::cubic_out)};
    style.transitions[static_cast<std::size_t>(vorla::TransitionSlot::appear)] = reveal;
    style.transitions[static_cast<std::size_t>(vorla::TransitionSlot::leave)] = reveal;
    return style;
}

// In a narrow page column the buttons and chips go on to another line, whole, rather than
// squeezing their texts on to two.
Style wrapping(Style row) {
    row.layout.flex_wrap = StyleLayout::Wrap::wrap;
    return row;
}

void records_row(vorla::Ui& ui, WidgetId card, const std::vector<NewRecord>& records) {
    const vorla::Palette& palette = ui.theme().palette;
    const WidgetId row = ui.panel(card, centred_row(8));
    for (const NewRecord& record : records) {
        const std::string label = window_label(record.size);
        if (record.overall) {
            status_chip(ui, row,
                        "New best " + label + ": " + record.latest.format() + " (was " + record.previous.format() + ")",
                        palette.accent);
        } else {
            status_chip(ui, row, "Session best " + label + ": " + record.latest.format(), palette.text_muted);
        }
    }
}

constexpr float time_size = 24.0f;
// The advance of a character of the monospaced time, in em, rounded up.
constexpr float time_advance_em = 0.62f;

// Room for the widest of the solve's times under the three penalties, so that a new penalty
// moves nothing on the card: not the buttons, nor the delete button at the end.
float time_width(const StoredSolve& solve) {
    std::size_t widest = 0;
    for (const auto& choice : penalty_choices)
        widest = std::max(widest, result_text(solve.time_ms, choice.second).size());
    return std::ceil(static_cast<float>(widest) * time_advance_em * time_size);
}

void header_row(vorla::Ui& ui, WidgetId card, const StoredSolve& solve, std::size_t number, bool analysed,
                AppBindings& bindings) {
    const vorla::Palette& palette = ui.theme().palette;
    const WidgetId row = ui.panel(card, wrapping(centred_row(10)));
    ui.label(row, "Solve " + std::to_string(number), text_look(palette.text_muted, vorla::no_text_role, 400));
    Style time = text_look(std::nullopt, vorla::no_text_role, 700);
    time.font_family = 1;
    time.font_size = time_size;
    time.layout.min_size.width = StyleLength::px(time_width(solve));
    ui.label(row, result_text(solve.time_ms, solve.penalty), time);

    penalty_buttons(ui, row, solve, no_fill, bindings);
    if (analysed) {
        Style look;
        look.variant = no_fill;
        const WidgetId analyze = ui.add(row, vorla::ButtonContent{"Analyze"}, look);
        bind_message(bindings, analyze, AppBinding::message(app_message::AnalyzeSolve{solve.id}));
    }
    // At the end of its line, apart from the penalty buttons.
    Style at_end;
    at_end.layout.margin.left = StyleLength::automatic();
    const WidgetId remove = icon_button(ui, ui.panel(row, at_end), trash_icon(), "Delete this solve");
    bind_timing(bindings, remove, timing_action::AskDeleteSolve{solve.id});
}

// The short name a wide enough segment shows: "Cross", "P1" .. "P4", "OLL", "PLL".
std::string short_name(const Step& step) {
    if (step.kind == StepKind::F2lPair) return "P" + std::to_string(step.pair);
    return step.kind.label(step.pair);
}

void steps_bar(vorla::Ui& ui, WidgetId card, const Reconstruction& reconstruction) {
    Style bar = centred_row(2);
    bar.layout.align_items = std::nullopt;
    // One line of labels high; in a narrow page column a label takes its time on to a
    // second line and the bar grows, rather than the label running out of it.
    bar.layout.min_size.height = StyleLength::px(26);
    const WidgetId row = ui.panel(card, bar);

    std::uint64_t total = 0;
    for (const Step& step : reconstruction.steps) total += step.end_ms - step.prev_end_ms;
    if (total == 0) total = 1;
    const Rgba ink = ui.theme().palette.background;
    for (const Step& step : reconstruction.steps) {
        const std::uint32_t duration = step.end_ms - step.prev_end_ms;
        Style segment;
        segment.layout.flex_grow = duration == 0 ? 1.0f : static_cast<float>(duration);
        segment.layout.min_size.width = StyleLength::px(4);
        segment.layout.padding.left = StyleLength::px(6);
        segment.layout.padding.right = StyleLength::px(6);
        segment.corner_radii = vorla::CornerRadii{4, 4, 4, 4};
        segment.background = step_color(step.kind);
        segment.layout.align_items = StyleLayout::Align::center;
        segment.layout.justify_content = StyleLayout::Align::center;
        segment.tooltip = step.kind.label(step.pair) + ": " + format_millis(duration);
        const WidgetId panel = ui.panel(row, segment);
        if (static_cast<double>(duration) >= 0.12 * static_cast<double>(total)) {
            ui.label(panel, short_name(step) + " " + format_millis(duration), text_look(ink, small_text, 700));
        }
    }
}

void facts_row(vorla::Ui& ui, WidgetId card, const StoredSolve& solve, const Reconstruction& reconstruction) {
    const vorla::Palette& palette = ui.theme().palette;
    const WidgetId row = ui.panel(card, wrapping(centred_row(8)));
    const FaceLook& cross = face_looks[reconstruction.cross_face.index % face_looks.size()];
    status_chip(ui, row, "cross " + std::string(cross.name), palette.text, cross.color);
    if (const Step* pair = reconstruction.step(StepKind::F2lPair, 1); pair && pair->moves.empty()) {
        status_chip(ui, row, "XCross", palette.accent);
    }
    if (reconstruction.oll) status_chip(ui, row, reconstruction.oll->format(), oll_step_color);
    if (reconstruction.pll) status_chip(ui, row, reconstruction.pll->format(), pll_step_color);

    const std::vector<TimedMove> moves = solve.moves.unpacked();
    std::string facts;
    if (const auto count = move_count(moves)) facts = count_noun(*count, "move");
    if (const auto tps = turns_per_second(moves, solve.time_ms)) {
        if (!facts.empty()) facts += "  \u00b7  ";
        facts += tps_text(*tps) + " TPS";
    }
    Style look = text_look(palette.text_muted, small_text, 400);
    look.font_family = 1;
    ui.label(row, facts, look);
}

}  // namespace

void TimingPage::solve_card(vorla::Ui& ui, WidgetId parent, AppBindings& bindings) {
    if (!shown_solve_) return;
    std::size_t number = 0;
    const StoredSolve* solve = find_solve(*shown_solve_, &number);
    if (!solve) return;
    if (!analysis_cache_ || analysis_cache_->solve_id != solve->id) {
        std::optional<Reconstruction> reconstruction;
        if (!solve->moves.empty()) {
            reconstruction = Reconstruction::analyse(CubieCube::from_moves(solve->scramble), solve->moves.unpacked());
        }
        analysis_cache_ = AnalysisCache{solve->id, std::move(reconstruction)};
    }
    const std::optional<Reconstruction>& reconstruction = analysis_cache_->reconstruction;

    ui.key(std::pair<std::string_view, std::int64_t>{"solve card", solve->id});
    const WidgetId card = ui.panel(parent, card_look(ui));
    if (last_records_ && last_records_->solve_id == solve->id && !last_records_->records.empty()) {
        records_row(ui, card, last_records_->records);
    }
    header_row(ui, card, *solve, number, reconstruction.has_value(), bindings);
    if (reconstruction) {
        steps_bar(ui, card, *reconstruction);
        facts_row(ui, card, *solve, *reconstruction);
    } else if (solve->source == SolveSource::SmartCube && solve->moves.empty()) {
        ui.label(card, "Moves were lost mid-solve: the time is the cube's, the turns were not kept.",
                 text_look(ui.theme().palette.warning, small_text, 400));
    }
}

}  // namespace tarvolen
