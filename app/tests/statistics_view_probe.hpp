#pragma once
// StatisticsViewProbe: how tests and benchmarks set up and read a Statistics page case without
// the Timer page or the clicks behind it (a refresh over a bare list of solves, a selected
// solve, an open confirm dialog, a chosen tab). It hands out the page's fields as they are,
// and its own steps (a refresh, the tab switch built alone, a dialog opened); nothing in the
// program uses it.

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "app/statistics/statistics_view.hpp"

namespace tarvolen {

struct StatisticsViewProbe {
    StatisticsView& view;

    std::optional<std::uint64_t>& seen_revision() { return view.seen_revision_; }
    BuiltChart& times() { return view.times_; }
    BuiltChart& spread() { return view.spread_; }
    BuiltTable& solves() { return view.solves_; }
    std::optional<std::int64_t>& selected_solve() { return view.selected_solve_; }
    BuiltChart& steps() { return view.steps_; }
    BuiltTable& oll() { return view.oll_; }
    BuiltTable& pll() { return view.pll_; }
    std::optional<PendingConfirm>& confirm() { return view.confirm_; }
    vorla::SegmentedControl& tab_switch() { return view.tab_switch_; }
    std::optional<vorla::SegmentedBuild>& tab_built() { return view.tab_built_; }
    std::vector<AnalysedSolve>& analysed() { return view.analysed_; }
    std::uint64_t& solves_with_turns() { return view.solves_with_turns_; }
    FaceTurns& turns_per_face() { return view.turns_per_face_; }
    RenameState& rename_state() { return view.rename_state_; }
    std::uint64_t& analyses() { return view.analyses_; }
    TimesValues& times_values() { return view.times_values_; }
    SeenSolves& seen() { return view.seen_; }

    // The page's own steps, which only its operations take in the program.
    void refresh(const TimingPage& page) { view.refresh(page); }
    void refresh(std::span<const StoredSolve> solves, const SessionStats& stats, std::uint64_t revision) {
        view.refresh(solves, stats, revision);
    }
    void refresh(std::span<const StoredSolve> solves, std::uint64_t revision) { view.refresh(solves, revision); }
    vorla::WidgetId build_tab_switch(vorla::Ui& ui, vorla::WidgetId parent) {
        return view.build_tab_switch(ui, parent);
    }
    void open_confirm(Dialog dialog, ConfirmAction action) { view.open_confirm(std::move(dialog), std::move(action)); }
};

}  // namespace tarvolen
