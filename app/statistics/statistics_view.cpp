/*
 * Keeps the page's figures in step with the open session and turns each frame's UI events into
 * state changes and at most one action for the caller. A refresh compares revisions, works out how
 * much of the session the figures already cover, and then adds the rest or takes figures made
 * elsewhere. Event handling works on the same charts and tables through the ids of their last
 * build, so parts without a build are passed over. The selected solve and the pending confirmation
 * live on between frames.
 */
#include "app/statistics/statistics_view.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "app/timing/timing_page.hpp"
#include "cube-core/invariant.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"

namespace tarvolen {

// The order of the labels matters: view compares the selected index with 1 to build the CFOP tab,
// and any other index gives the times.
StatisticsView::StatisticsView() : tab_switch_({"Times", "CFOP"}, 0) { tab_switch_.label = "Page"; }

StatisticsView StatisticsView::make() { return StatisticsView(); }

// take_figures runs on every call, even when the revision was already seen; figures handed over in
// that case are dropped.
void StatisticsView::refresh(TimingPage& page) {
    refresh(page.solves(), page.stats(), page.revision(), page.take_figures());
}

void StatisticsView::refresh(std::span<const StoredSolve> session, std::uint64_t revision) {
    // Checked here as well as in the overload below, because the statistics in the call would
    // otherwise be computed from every solve for nothing.
    if (seen_revision_ == revision) return;
    refresh(session, SessionStats(effective_times(session)), revision);
}

void StatisticsView::refresh(std::span<const StoredSolve> session, const SessionStats& stats,
                             std::uint64_t revision, std::shared_ptr<SessionFigures> made) {
    if (seen_revision_ == revision) return;
    ensure(stats.times().size() == session.size(), "the kept statistics are the session's");
    std::size_t from = figures_.seen.shown_count(session);
    // Figures of more of the session than the page's own replace them (an import's thread
    // made them of the new session).
    bool taken = false;
    if (made) {
        // Say the page's own figures cover 0 solves of a new session of 502 and the made ones 500:
        // they are taken and from becomes 500. On a tie the page keeps its own.
        if (const std::size_t made_from = made->seen.shown_count(session); made_from > from) {
            figures_ = std::move(*made);
            from = made_from;
            taken = true;
        }
    }
    // A list that only grew still holds the selected solve, picked from its rows.
    if ((from == 0 || taken) && selected_solve_ &&
        std::ranges::none_of(session, [&](const StoredSolve& s) { return s.id == *selected_solve_; })) {
        selected_solve_.reset();
    }
    // Skipped only when taken figures cover the whole session. With 500 of 502 covered, the last
    // two are still added, and that counts as an analysis.
    if (!taken || from < session.size()) {
        figures_.add(session, stats, from);
        ++analyses_;
    }
    // Taken figures bring their own table, so the selection is put on it again, or cleared when
    // there is none.
    figures_.solves.table.select_row(
        selected_solve_ ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(*selected_solve_)) : std::nullopt);
    seen_revision_ = revision;
}

// A question that is still open is replaced together with its action, unanswered.
void StatisticsView::open_confirm(Dialog dialog, ConfirmAction action) {
    dialog.built.reset();
    confirm_ = PendingConfirm{std::move(dialog), std::move(action)};
}

std::vector<TurnShare> turn_shares(const FaceTurns& turns) {
    std::uint64_t total = 0;
    for (const std::uint64_t count : turns) total += count;
    // Without turns the shares below would divide by zero.
    if (total == 0) return {};
    std::vector<TurnShare> shares;
    for (std::uint8_t face = 0; face < 6; ++face) {
        // Each share is rounded alone, so the texts need not add up to 100%: three faces with
        // equal counts show 33% each.
        const float share = static_cast<float>(turns[face]) / static_cast<float>(total) * 100.0f;
        shares.push_back(TurnShare{face, fmt::format("{:.0f}%", share)});
    }
    // Sorts by the counts, not the rounded texts. Counts 10, 30, 0, 20, 30, 10 give the faces 1,
    // 4, 3, 0, 5, 2, the stable sort keeping 1 before 4 and 0 before 5.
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
    // The routine stands before the ||, so later events still reach it once one has made a change.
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
    // Leaves an import's export moved out, so an action can be confirmed only once. The last
    // branch takes whatever type the others do not name.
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

// Sets rebuild but never clears it, so the caller has to start it at false.
std::optional<TimingAction> StatisticsView::take_events(vorla::Ui& ui, std::span<const vorla::UiEvent> events,
                                                        bool& rebuild) {
    if (tab_built_ && any_change(events, [&](const vorla::UiEvent& event) {
            return tab_switch_.handle_event(ui, *tab_built_, event).has_value();
        })) {
        rebuild = true;
    }
    for (BuiltChart* chart : {&figures_.times, &figures_.spread, &figures_.steps}) {
        if (chart_events(ui, *chart, events)) rebuild = true;
    }
    if (table_events(ui, figures_.oll, events, nullptr)) rebuild = true;
    if (table_events(ui, figures_.pll, events, nullptr)) rebuild = true;
    if (table_events(ui, figures_.solves, events, &selected_solve_)) rebuild = true;

    if (!confirm_) return std::nullopt;
    const std::optional<DialogAnswer> last = confirm_->dialog.last_answer(events);
    // Without an answer the dialog stays open for the next frame.
    if (!last) return std::nullopt;
    rebuild = true;
    std::optional<TimingAction> action;
    // Only button 0 confirms; any other answer closes the dialog and gives no action. The action
    // is read before the reset below destroys it.
    if (last->button == std::size_t{0}) action = confirmed(confirm_->action);
    confirm_.reset();
    return action;
}

}  // namespace tarvolen
