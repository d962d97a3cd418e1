#include "app/statistics/statistics_view.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "analysis/cfop_summary.hpp"
#include "app/statistics/solve_date.hpp"
#include "app/timing/timing_page.hpp"
#include "cube-core/invariant.hpp"
#include "cube-core/cubie_cube.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"

namespace tarvolen {

StatisticsView::StatisticsView()
    : times_{times_chart({}), std::nullopt},
      spread_{spread_chart({}), std::nullopt},
      solves_{times_table(std::span<const StoredSolve>{}), std::nullopt},
      steps_{steps_chart({}), std::nullopt},
      oll_{case_table("OLL", {}), std::nullopt},
      pll_{case_table("PLL", {}), std::nullopt},
      tab_switch_({"Times", "CFOP"}, 0) {
    tab_switch_.label = "Page";
}

StatisticsView StatisticsView::make() { return StatisticsView(); }

void StatisticsView::refresh(const TimingPage& page) {
    refresh(page.solves(), page.stats(), page.revision());
}

void StatisticsView::refresh(std::span<const StoredSolve> session, std::uint64_t revision) {
    if (seen_revision_ == revision) return;
    refresh(session, SessionStats(effective_times(session)), revision);
}

void StatisticsView::refresh(std::span<const StoredSolve> session, const SessionStats& stats,
                             std::uint64_t revision) {
    if (seen_revision_ == revision) return;
    ensure(stats.times().size() == session.size(), "the kept statistics are the session's");
    // A list that only grew still holds the selected solve, picked from its rows.
    const std::size_t from = seen_.shown_count(session);
    if (from == 0) {
        if (selected_solve_ && std::ranges::none_of(session, [&](const StoredSolve& s) { return s.id == *selected_solve_; })) {
            selected_solve_.reset();
        }
        seen_.clear();
        solves_with_turns_ = 0;
        turns_per_face_ = {};
        analysed_.clear();
    }
    add_solves(session, stats, from);
    ++analyses_;
    seen_revision_ = revision;
}

void StatisticsView::add_solves(std::span<const StoredSolve> session, const SessionStats& stats,
                                std::size_t from) {
    const auto ao5 = stats.rolling_averages(5);
    const auto ao12 = stats.rolling_averages(12);
    const bool grew = from < session.size();
    if (from == 0 || grew) {
        times_values_.add(session, ao5, ao12, from);
        times_ = {times_chart_of(times_values_), std::nullopt};
        spread_ = {spread_chart_of(times_values_), std::nullopt};
    }
    if (from == 0) {
        times_rows_ = std::make_shared<TimesRows>(system_zone());
        times_rows_->add(session, ao5, ao12, 0);
        solves_ = {times_table(session, times_rows_), std::nullopt};
    } else if (grew) {
        times_rows_->add(session, ao5, ao12, from);
        add_times_rows(solves_.table, session, from);
        solves_.built.reset();
    }
    solves_.table.select_row(selected_solve_ ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(*selected_solve_))
                                           : std::nullopt);

    const std::size_t analysed_before = analysed_.size();
    for (std::size_t i = from; i < session.size(); ++i) {
        const StoredSolve& solve = session[i];
        seen_.add(solve);
        if (solve.moves.empty()) continue;
        ++solves_with_turns_;
        const std::vector<TimedMove> moves = solve.moves.unpacked();
        for (const TimedMove& move : moves) {
            turns_per_face_[move.move.face.index % 6] += move.move.amount == TurnAmount::Half ? 2 : 1;
        }
        auto reconstruction = Reconstruction::analyse(CubieCube::from_moves(solve.scramble), moves);
        if (reconstruction) analysed_.push_back(AnalysedSolve{i + 1, std::move(*reconstruction)});
    }
    if (from != 0 && analysed_.size() == analysed_before) return;
    steps_ = {steps_chart(analysed_), std::nullopt};

    std::vector<const Reconstruction*> list;
    list.reserve(analysed_.size());
    for (const AnalysedSolve& solve : analysed_) list.push_back(&solve.reconstruction);
    oll_ = {case_table("OLL", oll_case_times(list)), std::nullopt};
    pll_ = {case_table("PLL", pll_case_times(list)), std::nullopt};
}

void StatisticsView::open_confirm(Dialog dialog, ConfirmAction action) {
    dialog.built.reset();
    confirm_ = PendingConfirm{std::move(dialog), std::move(action)};
}

std::vector<TurnShare> turn_shares(const FaceTurns& turns) {
    std::uint64_t total = 0;
    for (const std::uint64_t count : turns) total += count;
    if (total == 0) return {};
    std::vector<TurnShare> shares;
    for (std::uint8_t face = 0; face < 6; ++face) {
        const float share = static_cast<float>(turns[face]) / static_cast<float>(total) * 100.0f;
        shares.push_back(TurnShare{face, fmt::format("{:.0f}%", share)});
    }
    std::ranges::stable_sort(shares, [&](const TurnShare& a, const TurnShare& b) {
        return turns[a.face] > turns[b.face];
    });
    return shares;
}

namespace {

// Whether any change came of the events, each through `routine`.
template <class Routine>
bool any_change(std::span<const vorla::UiEvent> events, Routine&& routine) {
    bool changed = false;
    for (const vorla::UiEvent& event : events) changed = routine(event) || changed;
    return changed;
}

bool chart_events(vorla::Ui& ui, BuiltChart& chart, std::span<const vorla::UiEvent> events) {
    if (!chart.built) return false;
    return any_change(events, [&](const vorla::UiEvent& event) {
        return !std::holds_alternative<vorla::ChartEvent::NotMine>(
            chart.chart.handle_event(ui, *chart.built, event).value);
    });
}

// The table's events; with `selected` given, the last selected row's id is stored there.
bool table_events(vorla::Ui& ui, BuiltTable& table, std::span<const vorla::UiEvent> events,
                  std::optional<std::int64_t>* selected) {
    if (!table.built) return false;
    const std::vector<vorla::TableEvent> reported = table.table.take_events(&*table.built, ui, events);
    if (selected != nullptr) {
        for (const vorla::TableEvent& event : reported) {
            if (const auto* row = event.get<vorla::TableEvent::Selected>()) {
                *selected = static_cast<std::int64_t>(row->row);
            } else if (const auto* activated = event.get<vorla::TableEvent::Activated>()) {
                *selected = static_cast<std::int64_t>(activated->row);
            }
        }
    }
    return !reported.empty();
}

// The dialog goes with its answer, so a confirmed import takes the export over.
TimingAction confirmed(ConfirmAction& action) {
    return std::visit(
        [](auto& chosen) -> TimingAction {
            using T = std::decay_t<decltype(chosen)>;
            if constexpr (std::is_same_v<T, confirm_action::DeleteSolve>) {
                return timing_action::DeleteSolve{chosen.solve_id};
            } else if constexpr (std::is_same_v<T, confirm_action::DeleteSession>) {
                return timing_action::DeleteSession{};
            } else {
                return timing_action::ImportCsTimer{std::move(chosen.exported)};
            }
        },
        action);
}

}  // namespace

std::optional<TimingAction> StatisticsView::take_events(vorla::Ui& ui, std::span<const vorla::UiEvent> events,
                                                        bool& rebuild) {
    if (tab_built_ && any_change(events, [&](const vorla::UiEvent& event) {
            return tab_switch_.handle_event(ui, *tab_built_, event).has_value();
        })) {
        rebuild = true;
    }
    for (BuiltChart* chart : {&times_, &spread_, &steps_}) {
        if (chart_events(ui, *chart, events)) rebuild = true;
    }
    if (table_events(ui, oll_, events, nullptr)) rebuild = true;
    if (table_events(ui, pll_, events, nullptr)) rebuild = true;
    if (table_events(ui, solves_, events, &selected_solve_)) rebuild = true;

    if (!confirm_) return std::nullopt;
    const std::optional<DialogAnswer> last = confirm_->dialog.last_answer(events);
    if (!last) return std::nullopt;
    rebuild = true;
    std::optional<TimingAction> action;
    if (last->button == std::size_t{0}) action = confirmed(confirm_->action);
    confirm_.reset();
    return action;
}

}  // namespace tarvolen
