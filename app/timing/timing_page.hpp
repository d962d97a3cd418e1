#pragma once
// TimingPage: the state behind the Timer page and the session data the Statistics page shows.
// It owns the store connection, the sessions, the current session's solves, the scramble and
// the running timer, and is used only on the UI thread. Other modules read what it holds
// through its const accessors and change it only through the operations below, so every
// change reaches the store first and the kept statistics and `revision` follow. Store
// failures never end an operation badly: their text becomes `status` and the lists keep their
// last good content. Instants come from the caller (the instant of the key event, not of
// the hook); times of day and scrambles from its sources.
//
// Between rebuilds the page touches the Ui in one place only: update_clock, which changes the
// clock label's text and colour.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/reconstruction.hpp"
#include "app/messages/timing_action.hpp"
#include "app/timing/clock_text.hpp"
#include "app/timing/dialog.hpp"
#include "app/timing/effective_time.hpp"
#include "app/timing/export_read.hpp"
#include "app/timing/import_run.hpp"
#include "app/timing/session_read.hpp"
#include "app/timing/timer_phase.hpp"
#include "app/timing/timing_sources.hpp"
#include "session/session_stats.hpp"
#include "session/statistics.hpp"
#include "storage/store.hpp"
#include "vorla-ui/widget_id.hpp"
#include "vorla-ui/widgets/select.hpp"
#include "vorla-ui/widgets/virtual_list.hpp"

namespace vorla {
class Ui;
struct UiEvent;
}  // namespace vorla

namespace tarvolen {

class AppBindings;

// The records that the last saved solve set.
struct LastRecords {
    std::int64_t solve_id = 0;
    std::vector<NewRecord> records;
};

// The CFOP split of the shown solve, kept by its card.
struct AnalysisCache {
    std::int64_t solve_id = 0;
    std::optional<Reconstruction> reconstruction;
};

using OtherBests = WindowValues;

// How often an import's window shows its count anew.
inline constexpr std::chrono::milliseconds import_progress_interval{100};

// One session's best per window size, kept so that the other sessions' bests are put
// together without reading them again.
struct SessionBests {
    std::int64_t session_id = 0;
    WindowValues best{};
};

class TimingPage {
  public:
    // Opens the database (creating "Session 1" in a new one) with the last session current
    // and an idle keyboard timer. The first store failure is the answer; the store closes.
    // Moves and the destructor are compiled once, in the page's own file.
    TimingPage(TimingPage&&) noexcept;
    TimingPage& operator=(TimingPage&&) noexcept;
    ~TimingPage();

    static std::expected<TimingPage, StoreError> open(std::string_view path,
                                                      TimingSources sources = TimingSources::system());
    // The same without reading any session's solves, for the program's start: the sessions,
    // the scramble and the timer are there, the solves and what is kept of them come with
    // read_solves. Nothing it reads grows with the sessions.
    static std::expected<TimingPage, StoreError> open_unread(std::string_view path,
                                                             TimingSources sources = TimingSources::system());
    // The current session's solves, its statistics and the other sessions' bests, once; the
    // first store failure is the answer and the page stays unread.
    std::expected<void, StoreError> read_solves();

    // --- What it holds ---

    const std::vector<Session>& sessions() const { return sessions_; }  // by id; never empty
    std::size_t current_index() const { return current_; }               // into sessions()
    const Session& current_session() const;
    // The current session's solves, by end time then id.
    const std::vector<StoredSolve>& solves() const { return solves_; }
    // The current session's statistics over the effective times of solves(). What the Timer
    // and Statistics pages show of the session is read here, never recomputed.
    const SessionStats& stats() const { return stats_; }
    // Per window size, over every session but the current one.
    const OtherBests& other_bests() const { return other_bests_; }
    // Every session's bests, in no order; a session's entry changes only with that session.
    std::span<const SessionBests> kept_bests() const { return kept_bests_; }
    // Grows with every change of sessions and solves.
    std::uint64_t revision() const { return revision_; }

    const Moves& scramble() const { return scramble_; }
    const TimerPhase& phase() const { return phase_; }
    std::optional<std::int64_t> shown_solve() const { return shown_solve_; }
    const std::optional<LastRecords>& last_records() const { return last_records_; }
    // The shown solve's CFOP split, kept by its card.
    const std::optional<AnalysisCache>& analysis_cache() const { return analysis_cache_; }

    // Of a store that cannot be written: "Solves cannot be saved: " and why, and which solves
    // the store cannot show, if any. The frame says it above every page, before any attempt,
    // so that no solve is timed only to be lost unannounced.
    std::optional<std::string> unsaved_notice() const;
    // Whether the check of the database's pages still runs; what it finds joins the notice.
    bool store_checking() const { return store_.checking(); }

    // --- The csTimer import ---

    // Reads and parses a chosen export on a thread of its own; once it has ended,
    // take_read_export has it for the confirmation, or the failure is the status.
    void read_export(vorla::ChosenFile chosen);
    // Whether an export is read or a confirmed import runs; the app shell holds back what
    // would change the store or leave the page meanwhile.
    bool importing() const { return export_read_ != nullptr || import_run_ != nullptr; }
    // While an import runs: the solves it has handled, of how many.
    std::size_t import_done() const;
    std::size_t import_total() const;
    // The window while the export is read or the import runs: what it does and its Cancel,
    // which drops the read or stops the import with nothing stored.
    std::optional<Dialog>& import_dialog() { return import_dialog_; }
    // On every update while it runs: takes the read's or the import's result once it has
    // ended and hands it over (finish_read, finish_import), else brings the dialog's text up
    // to date, a few times a second at most (`now` is the Ui's). True when the page is to be
    // built again.
    bool poll_import(Instant now);
    // The Statistics page's maker of what it shows of a session, which an import runs on its
    // thread over the session it read back; the app shell gives it.
    void make_figures_with(FiguresMaker maker) { figures_maker_ = std::move(maker); }
    // What the last import made of the session it opened, once; none when it made nothing
    // or another session has opened since. Whether they are still of the current solves is
    // the taker's to check.
    std::shared_ptr<SessionFigures> take_figures() { return std::exchange(figures_, nullptr); }
    // The export that the last read gave, once, for the confirmation.
    std::optional<CsTimerExport> take_read_export() { return std::exchange(read_export_, std::nullopt); }
    // Waits for the read's or the import's end and hands its result over (tests and
    // benchmarks).
    void wait_for_import();
    // The dialog's text for what the run does: "Reading the file ...", "12345 of 100000
    // solves", "Reading the imported session ...", "Cancelling ...".
    std::string import_progress_text() const;

    // The last failure; an import that succeeds clears it.
    const std::optional<std::string>& status() const { return status_; }
    const std::optional<std::string>& import_notice() const { return import_notice_; }
    const std::optional<Dialog>& delete_dialog() const { return delete_dialog_; }  // "Delete solve?"
    // The session names, the current one chosen; both side panels show it.
    const vorla::SelectView& session_chooser() const { return session_chooser_; }
    void show_session_chooser(vorla::Ui& ui, vorla::WidgetId parent);
    std::optional<vorla::WidgetId> clock_label() const { return clock_; }  // of the last build
    const std::optional<vorla::ListWidgets>& solves_rows() const { return solves_rows_; }

    // One-shots for the app shell: whether a solve was saved, and whether a saved solve set
    // an all-time record, since it last asked.
    bool take_solve_saved() { return std::exchange(solve_saved_, false); }
    bool take_new_best_saved() { return std::exchange(new_best_saved_, false); }

    // Makes the session at `index` current; the scramble and the timer's state stay, the
    // timer takes the session's inspection flag. Only that session is read: the other
    // sessions' bests come from what was kept of them. A failing read changes nothing.
    std::expected<void, StoreError> select_session(std::size_t index);

    // --- Timing a solve ---

    // After every batch of link events: a linked cube with a known state is guided to the
    // scramble (unless already timing on it), a linked cube without one is waited for, and
    // without a link the keyboard times.
    void on_link(bool linked, const std::optional<CubieCube>& state);
    // One smart-cube turn with the state after it; true when it finished a solve, which is
    // then stored and followed by a new scramble and guide.
    bool on_turn(Face face, TurnAmount amount, std::optional<std::uint32_t> cube_time,
                 std::optional<Instant> instant, const CubieCube& after,
                 std::optional<std::string> device);
    // The cube reported its whole state: a smart solve under way keeps its time but loses its
    // moves; otherwise a linked cube is guided again from it. Nothing in keyboard timing.
    void on_cube_state(const CubieCube& state);

    void on_space_down(Instant now);
    void on_space_up(Instant now);
    // Any key but Space and Escape: stops a running keyboard time.
    void on_key_down(Instant now);
    // Escape, and opening the page: a keyboard attempt is dropped (its scramble stays); with
    // a known cube state the guide starts over from it.
    void start_over(const std::optional<CubieCube>& state);


    // --- The clock ---

    ClockText clock_text(Instant now) const;
    // Whether the clock's text moves with time, so that it needs a frame after this one.
    bool clock_runs() const;
    // The clock label's text and colour at Ui::now, while the label lives.
    void update_clock(vorla::Ui& ui) const;

    // --- Actions on sessions and solves ---

    // Carries out one action; `cube` is the linked cube's state when known. Every change goes
    // to the store first and reaches the lists only once the store took it; a failure leaves
    // its text in `status`. `revision` grows whatever the outcome.
    void handle(TimingAction action, const std::optional<CubieCube>& cube);
    // The frame's events: an answer of the "Delete solve?" dialog, a session chosen in the
    // chooser. True when the page wants to be built again.
    bool take_events(vorla::Ui& ui, std::span<const vorla::UiEvent> events);

    // --- The view ---

    // The shown solve's card under `parent` ("footer"): records, number, time, penalties,
    // analysis and deletion, and for a smart solve its steps; nothing without a shown solve.
    // Keeps the shown solve's analysis in `analysis_cache`.
    void solve_card(vorla::Ui& ui, vorla::WidgetId parent, AppBindings& bindings);
    // The Timer page's side panel under `parent`: session chooser, inspection switch, tiles,
    // the solves newest first, and the "Delete solve?" dialog while it is open.
    void session_panel(vorla::Ui& ui, vorla::WidgetId parent, AppBindings& bindings);

    // The top of the Timer page under `parent`: the failure line, the scramble card, the note
    // on an unsolved cube, the clock (remembered in `clock`) and the prompt, which it answers.
    vorla::WidgetId timer_view(vorla::Ui& ui, vorla::WidgetId parent, AppBindings& bindings);

  private:
    // Tests and benchmarks set up a case through it (app/tests/timing_page_probe.hpp).
    friend struct TimingPageProbe;

    // --- The page's own steps, which only its operations take (tests through the probe) ---

    // Reads every other session again for its bests, and puts other_bests together from
    // them; unchanged on failure.
    std::expected<void, StoreError> load_other_bests();
    // After a change of `solves` that is not a saved solve (a penalty, a deletion, an
    // import): the current session's statistics from the whole list, its kept bests and
    // other_bests follow.
    void refresh_stats();
    // After a change of another session (an import into it, its deletion): its kept bests
    // are read again, or dropped once it is no longer listed; other_bests follows. Unchanged
    // on failure.
    std::expected<void, StoreError> refresh_session_bests(std::int64_t session_id);
    // A new guide from `state` to the scramble, dropping a running smart solve; a state
    // that cannot lead there sets the status and waits for the cube.
    void guide_to_scramble(const CubieCube& state);
    // The cube's turns no longer tell a smart solve under way; nothing in any other state.
    void mark_moves_lost();
    // A new scramble; the keyboard timer takes it, a smart cube with a known state is guided
    // to it.
    void next_scramble(const std::optional<CubieCube>& state);
    // Stores a finished solve in the current session and finds the records it sets. A store
    // failure sets the status and drops the solve.
    void save_solve(Solve solve, SolveSource source, std::optional<std::string> device);
    // True when the solves list was scrolled past the rows its last build made.
    bool solves_list_moved(const vorla::Ui& ui) const;
    // The line under the clock: what to do next in the timer's state.
    std::string_view prompt() const;

    Store store_;
    std::string path_;  // the database's, for the import's own connection
    // A confirmed import while it runs; its thread ends before the page goes.
    std::unique_ptr<ImportRun> import_run_;
    FiguresMaker figures_maker_;
    std::shared_ptr<SessionFigures> figures_;  // of the current session, from the import
    // A chosen export while it is read, and what the read gave until the shell takes it.
    std::unique_ptr<ExportRead> export_read_;
    std::optional<CsTimerExport> read_export_;
    std::vector<Session> sessions_;
    std::size_t current_ = 0;
    std::vector<StoredSolve> solves_;
    Moves scramble_;
    TimerPhase phase_;
    std::optional<std::int64_t> shown_solve_;
    std::optional<LastRecords> last_records_;
    OtherBests other_bests_{};
    std::optional<std::string> status_;
    std::optional<std::string> import_notice_;
    std::optional<Dialog> delete_dialog_;
    std::int64_t delete_solve_id_ = 0;
    std::optional<Dialog> import_dialog_;
    std::optional<Instant> import_shown_at_;  // when the dialog's count last changed
    std::optional<AnalysisCache> analysis_cache_;
    vorla::SelectView session_chooser_;
    std::optional<vorla::WidgetId> clock_;
    std::optional<vorla::ListWidgets> solves_rows_;
    std::uint64_t revision_ = 0;
    bool solve_saved_ = false;
    bool new_best_saved_ = false;
    TimingSources sources_;
    // A saved solve is appended; every other change of solves_ goes through refresh_stats.
    SessionStats stats_;
    std::vector<SessionBests> kept_bests_;
    bool solves_read_ = false;
    // Where find_solve last found a solve: the card asks for the same one on every build.
    mutable std::size_t found_at_ = 0;

    TimingPage(Store opened, std::string path, TimingSources given);
    bool session_inspection() const { return current_session().inspection; }
    KeyTimer* keyboard() { return std::get_if<KeyTimer>(&phase_); }
    SmartTimer* smart() { return std::get_if<SmartTimer>(&phase_); }
    void rebuild_session_chooser();
    void keep_bests(std::int64_t session_id, const WindowValues& best);
    void combine_other_bests();
    void after_keyboard_solve(std::optional<Solve> solve);
    // The row of `solves` with that id and its 1-based position; null when there is none.
    const StoredSolve* find_solve(std::int64_t id, std::size_t* number = nullptr) const;
    StoredSolve* find_solve(std::int64_t id) {
        return const_cast<StoredSolve*>(std::as_const(*this).find_solve(id, nullptr));
    }
    // A change of one of this session's solves: the store first, then the row. A solve the
    // session does not hold is reported without asking the store.
    template <class InStore, class InRow>
    void change_solve(std::int64_t id, InStore&& in_store, InRow&& in_row);
    void delete_solve(std::int64_t id);
    void remove_solve(std::int64_t id);
    bool reload_sessions();
    void new_session();
    void rename_session(std::string_view name);
    void delete_session();
    void set_inspection(bool on);
    void import_cstimer(CsTimerExport exported);
    void open_import_dialog();
    void close_import_dialog();
    // The end of an export's read: the export kept for the shell, or the failure as status;
    // a cancelled read leaves nothing.
    void finish_read(ReadExport read, bool cancelled);
    // The one place an import's result reaches the page: the sessions read again, the notice,
    // the first imported session opened as the import read it back, the others' bests kept;
    // a failure becomes the status, a cancel the notice.
    void finish_import(ImportOutcome outcome);
    // Makes the session at `index` current with its read solves and statistics.
    void open_session(std::size_t index, SessionRead read);
    std::string last_time_text() const;
};

}  // namespace tarvolen
