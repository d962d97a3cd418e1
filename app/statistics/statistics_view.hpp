#pragma once
// StatisticsView: the Statistics page's state, one per app state. It shows the session the
// Timer page has open: its refresh brings the charts, tables, analysed solves and turn counts
// (SessionFigures) up to date only when the Timer page's revision moved, since it analyses
// every solve with turns. When the session has only grown since, the refresh adds the new
// solves alone, so a solve costs the same in any session; the rolling averages are the Timer
// page's kept ones. After an import the refresh takes the figures that the import's thread
// made, so that the first frame after it goes through no solve.
// The view builds what the refresh computed (only the selected solve's simplified moves and
// turns per second are computed there, and the texts of the solves table's shown rows). It also holds the page's confirm dialog and the
// action its confirm button carries out, which take_events answers.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "app/messages/confirm_kind.hpp"
#include "app/messages/timing_action.hpp"
#include "app/statistics/session_figures.hpp"
#include "app/timing/dialog.hpp"
#include "session/session_stats.hpp"
#include "storage/cstimer_import.hpp"
#include "vorla-ui/plot/chart.hpp"
#include "vorla-ui/widgets/segmented.hpp"

namespace vorla {
class Ui;
struct UiEvent;
}  // namespace vorla

namespace tarvolen {

class AppBindings;
class TimingPage;

namespace confirm_action {
struct DeleteSolve {
    std::int64_t solve_id = 0;
};
struct DeleteSession {};
struct Import {
    CsTimerExport exported;  // owned by the dialog; confirming passes a copy on
};
}  // namespace confirm_action

// What the confirm dialog's first button does, in its fixed order.
using ConfirmAction = std::variant<confirm_action::DeleteSolve, confirm_action::DeleteSession,
                                   confirm_action::Import>;

struct PendingConfirm {
    Dialog dialog;
    ConfirmAction action;
};

// The sessions panel's name editor.
enum class RenameState : std::uint8_t {
    RenameRequested = 0,  // the name field shows and takes the focus at its next build
    Renaming = 1,
    NotRenaming = 2,  // the session chooser shows
};

class StatisticsView {
  public:
    // The empty page: the builders over no solves, "Times" chosen.
    static StatisticsView make();

    // The panel above the page body: the tab switch, the session chooser or the name field,
    // import and delete, the Timer page's status and import notice, and the tile row of the
    // chosen tab. Refreshes first, so the body after it builds what is current.
    void sessions_panel(vorla::Ui& ui, vorla::WidgetId parent, TimingPage& page,
                        AppBindings& bindings);

    // The confirmation of deleting a solve of `page`'s session (kind Solve) or the session
    // itself (kind Session); a renaming kind is a broken invariant.
    void confirm_delete(const TimingPage& page, ConfirmKind kind, std::int64_t solve_id);
    // The sessions panel's name field: shown and focused at the next build, or gone again.
    void start_renaming() { rename_state_ = RenameState::RenameRequested; }
    void stop_renaming() { rename_state_ = RenameState::NotRenaming; }
    // The question before a parsed csTimer export is imported.
    void confirm_import(CsTimerExport exported);

    // The page body under `parent` (a row) for the open session; answers the last widget built.
    vorla::WidgetId view(vorla::Ui& ui, vorla::WidgetId parent, std::span<const StoredSolve> solves,
                         AppBindings& bindings);

    // The frame's events, after input: the switch, charts and tables react (each change sets
    // `rebuild`), a row of the solves table becomes the selected solve, and an answer of the
    // confirm dialog drops it and gives the confirmed action.
    std::optional<TimingAction> take_events(vorla::Ui& ui, std::span<const vorla::UiEvent> events,
                                            bool& rebuild);

  private:
    // Tests and benchmarks set up and read a case through it (app/tests/statistics_view_probe.hpp).
    friend struct StatisticsViewProbe;

    StatisticsView();

    // --- The page's own steps, which only its operations take (tests through the probe) ---

    // Brings everything up to date with the Timer page's session, unless its revision is the
    // one seen last; takes what the page's import made of the session.
    void refresh(TimingPage& page);
    // `stats` holds the statistics of `solves`' effective times. Figures `made` elsewhere are
    // taken in place of making them when they were made of the session or of its front.
    void refresh(std::span<const StoredSolve> solves, const SessionStats& stats, std::uint64_t revision,
                 std::shared_ptr<SessionFigures> made = nullptr);
    // With statistics computed here, for callers without a Timer page.
    void refresh(std::span<const StoredSolve> solves, std::uint64_t revision);

    // The "Times" | "CFOP" switch under `parent`; its ids are kept for take_events.
    vorla::WidgetId build_tab_switch(vorla::Ui& ui, vorla::WidgetId parent);
    // Opens the confirm dialog with the action of its first button.
    void open_confirm(Dialog dialog, ConfirmAction action);

    void build_times_tab(vorla::Ui& ui, vorla::WidgetId parent, std::span<const StoredSolve> solves,
                         AppBindings& bindings);
    void build_cfop_tab(vorla::Ui& ui, vorla::WidgetId parent);

    std::optional<std::uint64_t> seen_revision_;
    SessionFigures figures_;
    std::optional<std::int64_t> selected_solve_;
    std::optional<PendingConfirm> confirm_;
    vorla::SegmentedControl tab_switch_;
    std::optional<vorla::SegmentedBuild> tab_built_;
    RenameState rename_state_ = RenameState::NotRenaming;
    // Refreshes that made figures of the session here rather than taking them, for tests and
    // benches.
    std::uint64_t analyses_ = 0;
};

// Faces ordered by turn count, most first, equal counts in face order; with each face's
// share of all turns as "{:.0}%". Empty when no turn was counted.
struct TurnShare {
    std::uint8_t face = 0;
    std::string percent;
};
std::vector<TurnShare> turn_shares(const FaceTurns& turns);

// One caption-and-value line under `parent`; answers its row.
vorla::WidgetId caption_value_panel(vorla::Ui& ui, vorla::WidgetId parent, vorla::Rgba caption_color,
                                    std::string_view caption, std::string_view value);

// The details of one solve (number `number`, 1-based) with its penalty buttons, "Analyze",
// "Delete" and its comment; answers the card.
vorla::WidgetId detail_card(vorla::Ui& ui, vorla::WidgetId parent, const StoredSolve& solve,
                            std::size_t number, AppBindings& bindings);

}  // namespace tarvolen
