#pragma once
// StatisticsViewProbe: how tests and benchmarks set up and read a Statistics page case without
// the Timer page or the clicks behind it (a refresh over a bare list of solves, a selected
// solve, an open confirm dialog, a chosen tab). It hands out the page's fields as they are,
// and its own steps (a refresh, the tab switch built alone, a dialog opened); nothing in the
// program uses it.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "app/statistics/statistics_view.hpp"

namespace tarvolen {

struct StatisticsViewProbe {
    StatisticsView& view;

    std::optional<std::uint64_t>& seen_revision() { return view.seen_revision_; }
    BuiltChart& times() { return view.figures_.times; }
    BuiltChart& spread() { return view.figures_.spread; }
    BuiltTable& solves() { return view.figures_.solves; }
    std::optional<std::int64_t>& selected_solve() { return view.selected_solve_; }
    BuiltChart& steps() { return view.figures_.steps; }
    BuiltTable& oll() { return view.figures_.oll; }
    BuiltTable& pll() { return view.figures_.pll; }
    std::optional<PendingConfirm>& confirm() { return view.confirm_; }
    vorla::SegmentedControl& tab_switch() { return view.tab_switch_; }
    std::optional<vorla::SegmentedBuild>& tab_built() { return view.tab_built_; }
    std::vector<AnalysedSolve>& analysed() { return view.figures_.analysed; }
    std::uint64_t& solves_with_turns() { return view.figures_.solves_with_turns; }
    FaceTurns& turns_per_face() { return view.figures_.turns_per_face; }
    RenameState& rename_state() { return view.rename_state_; }
    std::uint64_t& analyses() { return view.analyses_; }
    TimesValues& times_values() { return view.figures_.times_values; }
    SeenSolves& seen() { return view.figures_.seen; }

    // The page's own steps, which only its operations take in the program.
    void refresh(TimingPage& page) { view.refresh(page); }
    void refresh(std::span<const StoredSolve> solves, const SessionStats& stats, std::uint64_t revision,
                 std::shared_ptr<SessionFigures> made = nullptr) {
        view.refresh(solves, stats, revision, std::move(made));
    }
    void refresh(std::span<const StoredSolve> solves, std::uint64_t revision) { view.refresh(solves, revision); }
    vorla::WidgetId build_tab_switch(vorla::Ui& ui, vorla::WidgetId parent) {
        return view.build_tab_switch(ui, parent);
    }
    void open_confirm(Dialog dialog, ConfirmAction action) { view.open_confirm(std::move(dialog), std::move(action)); }
};

}  // namespace tarvolen
