// The user's changes to sessions and solves: new, renamed and deleted sessions, the
// inspection switch, penalties, comments, deleted solves, the shown solve, a new scramble and
// the csTimer import. Each goes to the store first; the lists follow only what it accepted.

#include <algorithm>
#include <utility>

#include "app/timing/count_noun.hpp"
#include "app/timing/timing_page.hpp"
#include "cube-core/invariant.hpp"
#include "vorla-ui/overloaded.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"

namespace tarvolen {
namespace {

// What the store answers for a solve that it has but this session does not: asking it
// would change another session's solve.
StoreError not_in_session(std::int64_t solve_id) {
    return StoreError::not_found("solve " + std::to_string(solve_id) + " in this session");
}

// The answer is a view into `text`, so it must not outlive it. "  3x3 " has its first non-blank at
// 2 and its last at 4, giving a length of 4 - 2 + 1 = 3; a text of blanks alone gives an empty
// view.
std::string_view trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t\n\r\f\v";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

void TimingPage::handle(TimingAction action, const std::optional<CubieCube>& cube) {
    namespace ta = timing_action;
    std::visit(vorla::Overloaded{
                   [&](ta::NewSession&) { new_session(); },
                   [&](ta::RenameSession& a) { rename_session(a.name); },
                   [&](ta::DeleteSession&) { delete_session(); },
                   [&](ta::SetInspection& a) { set_inspection(a.on); },
                   [&](ta::SetPenalty& a) {
                       // A penalty changes the solve's effective time, so the statistics are made
                       // anew once the row has it.
                       change_solve(
                           a.solve_id, [&] { return store_.set_solve_penalty(a.solve_id, a.penalty); },
                           [&](StoredSolve& row) {
                               row.penalty = a.penalty;
                               refresh_stats();
                           });
                   },
                   [&](ta::SetComment& a) {
                       // The store call must come before the row's change, which moves the
                       // comment's text away. Comments do not enter effective_time, so the
                       // statistics stay as they are.
                       change_solve(
                           a.solve_id, [&] { return store_.set_solve_comment(a.solve_id, a.comment); },
                           [&](StoredSolve& row) { row.comment = std::move(a.comment); });
                   },
                   [&](ta::DeleteSolve& a) { delete_solve(a.solve_id); },
                   [&](ta::AskDeleteSolve& a) {
                       std::size_t number = 0;
                       const StoredSolve* row = find_solve(a.solve_id, &number);
                       if (!row) return;
                       // Focus goes to button 1, "Cancel", and the danger look to button 0,
                       // "Delete". take_events tests for index 0, so the order of the labels
                       // matters.
                       delete_dialog_ = Dialog{
                           "Delete solve?",
                           "Delete solve " + std::to_string(number) + " (" + effective_time(*row).format() +
                               ")? This cannot be undone.",
                           {"Delete", "Cancel"},
                           1,
                           0,
                           std::nullopt,
                       };
                       // The dialog itself holds no solve id; it is kept here until the answer
                       // arrives in take_events.
                       delete_solve_id_ = a.solve_id;
                   },
                   [&](ta::SelectSolve& a) { shown_solve_ = a.solve_id; },
                   [&](ta::NextScramble&) { next_scramble(cube); },
                   [&](ta::ImportCsTimer& a) { import_cstimer(std::move(a.exported)); },
               },
               action);
    // Refused actions count as well, since they may have set a new status; a `return` inside a
    // handler above leaves that handler, not this method.
    ++revision_;
}

// Looks the solve up in this session, then asks the store, then changes the row, and stops with a
// status at the first step that fails. So `in_row` runs only for a change the store accepted.
// `in_store` must not alter `solves_`, because `row` points into it; `in_row` may erase the row,
// as it is not used afterwards.
template <class InStore, class InRow>
void TimingPage::change_solve(std::int64_t id, InStore&& in_store, InRow&& in_row) {
    StoredSolve* row = find_solve(id);
    if (!row) {
        status_ = not_in_session(id).format();
        return;
    }
    if (auto done = in_store(); !done) {
        status_ = done.error().format();
        return;
    }
    in_row(*row);
}

void TimingPage::delete_solve(std::int64_t id) {
    change_solve(id, [&] { return store_.delete_solve(id); }, [&](StoredSolve&) { remove_solve(id); });
}

// `found_at_` remembers the last hit, so repeated lookups of one solve skip the search. It is
// checked against the size and the id before use, so changes to the list need not reset it. The
// search reports places from 1: a solve at index 4 gives `at` 5, `found_at_` 4 and `number` 5.
const StoredSolve* TimingPage::find_solve(std::int64_t id, std::size_t* number) const {
    if (found_at_ >= solves_.size() || solves_[found_at_].id != id) {
        std::size_t at = 0;
        if (!tarvolen::find_solve(solves_, id, &at)) return nullptr;
        found_at_ = at - 1;
    }
    if (number) *number = found_at_ + 1;
    return &solves_[found_at_];
}

void TimingPage::remove_solve(std::int64_t id) {
    std::erase_if(solves_, [&](const StoredSolve& solve) { return solve.id == id; });
    if (shown_solve_ == id) shown_solve_.reset();
    refresh_stats();
}

// The current session keeps its place by id, so that a switch that fails after the new list
// leaves it current. A failed (or empty) reading keeps the list.
bool TimingPage::reload_sessions() {
    auto listed = store_.sessions();
    if (!listed || listed->empty()) {
        if (!listed) status_ = listed.error().format();
        return false;
    }
    // Taken before the list is replaced, because `current_` is an index into the old one. If the
    // id is no longer listed, the first session becomes current.
    const std::int64_t current_id = current_session().id;
    sessions_ = std::move(*listed);
    const auto kept = std::ranges::find(sessions_, current_id, &Session::id);
    current_ = kept == sessions_.end() ? 0 : static_cast<std::size_t>(kept - sessions_.begin());
    rebuild_session_chooser();
    return true;
}

// With two sessions the new one is named "Session 3". It is selected as the last entry of the
// fresh list, which relies on the store listing it there.
void TimingPage::new_session() {
    const std::string name = "Session " + std::to_string(sessions_.size() + 1);
    auto created = store_.create_session(name, millis_since_1970(sources_.wall_clock()));
    if (!created) {
        status_ = created.error().format();
        return;
    }
    if (!reload_sessions()) return;
    if (auto selected = select_session(sessions_.size() - 1); !selected) status_ = selected.error().format();
}

void TimingPage::rename_session(std::string_view name) {
    const std::string_view wanted = trimmed(name);
    // A blank or unchanged name ends here, without a store write or a message.
    if (wanted.empty() || wanted == current_session().name) return;
    if (auto renamed = store_.rename_session(current_session().id, wanted); !renamed) {
        status_ = renamed.error().format();
        return;
    }
    sessions_[current_].name = std::string(wanted);
    rebuild_session_chooser();
}

// The last remaining session is kept, so the list never becomes empty and `sessions_.size() - 1`
// cannot wrap below. The session before the deleted one is selected next: deleting index 2 selects
// index 1, while deleting index 0 selects the one that moves into its place.
void TimingPage::delete_session() {
    if (sessions_.size() < 2) return;
    const std::int64_t deleted_id = current_session().id;
    if (auto deleted = store_.delete_session(deleted_id); !deleted) {
        status_ = deleted.error().format();
        return;
    }
    const std::size_t target = current_ == 0 ? 0 : current_ - 1;
    auto listed = store_.sessions();
    if (listed && !listed->empty()) {
        sessions_ = std::move(*listed);
    } else {
        // The store has let the session go; the list follows it even without a new reading.
        if (!listed) status_ = listed.error().format();
        std::erase_if(sessions_, [&](const Session& s) { return s.id == deleted_id; });
    }
    std::erase_if(kept_bests_, [&](const SessionBests& kept) { return kept.session_id == deleted_id; });
    auto selected = select_session(std::min(target, sessions_.size() - 1));
    if (selected) return;
    // The deleted session's solves are gone; a session that cannot be read shows none, and
    // `current` names a listed session whatever failed.
    status_ = selected.error().format();
    current_ = std::min(target, sessions_.size() - 1);
    solves_.clear();
    shown_solve_.reset();
    last_records_.reset();
    rebuild_session_chooser();
    refresh_stats();
}

// Both the listed session and the timers must follow the store. Either timer may be absent, hence
// the null tests.
void TimingPage::set_inspection(bool on) {
    if (auto set = store_.set_session_inspection(current_session().id, on); !set) {
        status_ = set.error().format();
        return;
    }
    sessions_[current_].inspection = on;
    if (KeyTimer* timer = keyboard()) timer->set_inspection(on);
    if (SmartTimer* timer = smart()) timer->set_inspection(on);
}

void TimingPage::read_export(vorla::ChosenFile chosen) {
    if (importing()) return;  // the app shell holds a second one back; this one is dropped
    // The reader must exist before the dialog opens, because the dialog's first message is worked
    // out from it.
    export_read_ = std::make_unique<ExportRead>(std::move(chosen));
    open_import_dialog();
}

void TimingPage::import_cstimer(CsTimerExport exported) {
    if (importing()) return;
    const std::int64_t now = millis_since_1970(sources_.wall_clock());
    // A store that cannot be written refuses at once, on the page's own connection.
    if (store_.read_only()) {
        // Runs on the calling thread, with no progress, cancel or figures, and reports through the
        // same finish_import as a threaded run.
        finish_import(import_with_read_back(store_, exported, now));
        return;
    }
    import_run_ = std::make_unique<ImportRun>(path_, std::move(exported), now, figures_maker_);
    open_import_dialog();
}

// Clearing the time of the last update lets poll_import change the message at its next call,
// without waiting for the interval.
void TimingPage::open_import_dialog() {
    import_dialog_ = Dialog{"Importing from csTimer", import_progress_text(), {"Cancel"}, 0, std::nullopt, std::nullopt};
    import_shown_at_.reset();
}

void TimingPage::close_import_dialog() {
    import_dialog_.reset();
    import_shown_at_.reset();
}

std::size_t TimingPage::import_done() const { return import_run_ ? import_run_->done() : 0; }
std::size_t TimingPage::import_total() const { return import_run_ ? import_run_->total() : 0; }

// The order of the tests decides the text: a cancel wins over whatever stage is under way, and the
// count appears only when no other stage applies. A run of 3000 solves with 120 in reads "120 of
// 3000 solves".
std::string TimingPage::import_progress_text() const {
    if ((import_run_ && import_run_->cancelled()) || (export_read_ && export_read_->cancelled())) return "Cancelling ...";
    if (export_read_) return "Reading the file ...";
    if (import_run_ && import_run_->reading_back()) return "Reading the imported session ...";
    return std::to_string(import_done()) + " of " + count_noun(import_total(), "solve");
}

// Answers whether something shown has changed. A finished read or import is handed on at once,
// whatever the interval; only the progress message is held back.
bool TimingPage::poll_import(Instant now) {
    if (export_read_) {
        if (auto read = export_read_->take_result()) {
            // The cancel flag goes in as a value because finish_read destroys the reader first.
            finish_read(std::move(*read), export_read_->cancelled());
            return true;
        }
    } else if (import_run_) {
        if (auto outcome = import_run_->take_result()) {
            finish_import(std::move(*outcome));
            return true;
        }
    } else {
        return false;
    }
    // The dialog follows the run a few times a second, not at every frame.
    if (!import_dialog_ || (import_shown_at_ && now - *import_shown_at_ < import_progress_interval)) return false;
    std::string text = import_progress_text();
    if (text == import_dialog_->message) return false;
    import_dialog_->message = std::move(text);
    // Set only when the text changes, so the interval runs from the last new message, not from the
    // last call.
    import_shown_at_ = now;
    return true;
}

void TimingPage::wait_for_import() {
    if (export_read_) finish_read(export_read_->wait(), export_read_->cancelled());
    if (import_run_) finish_import(import_run_->wait());
}

// A cancelled read is dropped whether it succeeded or failed, so its error is not shown either. A
// good one is only kept in `read_export_`; nothing is stored at this point.
void TimingPage::finish_read(ReadExport read, bool cancelled) {
    export_read_.reset();
    close_import_dialog();
    if (cancelled) return;
    if (!read) {
        status_ = std::move(read.error());
        return;
    }
    read_export_ = std::move(*read);
}

// The outcome is held by value, so the run can go first; its result has been taken already, so its
// destructor does not wait.
void TimingPage::finish_import(ImportOutcome outcome) {
    import_run_.reset();
    close_import_dialog();
    ++revision_;
    const StoreResult<ImportReport>& report = outcome.report;
    if (!report) {
        // A cancel is the user's own wish, so it appears as a notice and not as an error status.
        if (report.error().kind == StoreError::Kind::Cancelled)
            import_notice_ = "The import was cancelled; nothing of it was stored.";
        else
            status_ = report.error().format();
        return;
    }
    if (!reload_sessions()) return;

    // Twelve solves in two sessions with three duplicates read "Imported 12 solves into 2
    // sessions. 3 were here already."
    std::string notice = "Imported " + count_noun(imported_solve_count(*report), "solve") + " into " +
                         count_noun(report->sessions.size(), "session") + ".";
    if (report->duplicates == 1) {
        notice += " 1 was here already.";
    } else if (report->duplicates > 1) {
        notice += " " + std::to_string(report->duplicates) + " were here already.";
    }
    import_notice_ = std::move(notice);
    // An older error is cleared before the steps below, which may set a new one.
    status_.reset();

    if (report->sessions.empty()) return;
    const auto first = std::ranges::find(sessions_, report->sessions.front().id, &Session::id);
    // Both hold after a stored import: the list has just been read again, and the read back fills
    // `first` whenever the report names a session.
    ensure(first != sessions_.end(), "the imported session is listed");
    ensure(outcome.first.has_value(), "an import that made a session read it back");
    if (!*outcome.first) {
        status_ = outcome.first->error().format();
        return;
    }
    open_session(static_cast<std::size_t>(first - sessions_.begin()), std::move(**outcome.first));
    // The session just opened has its statistics from the read back; the others only their bests.
    for (auto& [id, best] : outcome.other_bests) {
        // A session whose bests could not be read is skipped with a status, and the rest are still
        // kept. The combination is made once, after the loop.
        if (!best) {
            status_ = best.error().format();
            continue;
        }
        if (std::ranges::find(sessions_, id, &Session::id) == sessions_.end()) continue;
        keep_bests(id, *best);
    }
    combine_other_bests();
}

bool TimingPage::take_events(vorla::Ui& ui, std::span<const vorla::UiEvent> events) {
    // Asked before the early return below, so that a moved solves list is noticed during an import
    // too.
    bool changed = solves_list_moved(ui);
    if (importing()) {
        // Only its button stops the read or the import; a click beside the dialog does
        // nothing. Nothing else of the page changes the store meanwhile.
        const std::optional<DialogAnswer> answer = import_dialog_ ? import_dialog_->last_answer(events) : std::nullopt;
        if (answer && answer->button) {
            if (import_run_) import_run_->cancel();
            if (export_read_) export_read_->cancel();
            // The flags are set first, so the text becomes "Cancelling ..." at once and need not
            // wait for poll_import.
            import_dialog_->message = import_progress_text();
            changed = true;
        }
        return changed;
    }
    if (delete_dialog_) {
        if (const std::optional<DialogAnswer> answer = delete_dialog_->last_answer(events)) {
            delete_dialog_.reset();
            changed = true;
            // Any answer closes the dialog. A dismissal holds no index, so it compares unequal to
            // 0 and deletes nothing, like "Cancel".
            if (answer->button == std::size_t{0}) delete_solve(delete_solve_id_);
            ++revision_;
        }
    }
    for (const vorla::SelectChange& change : session_chooser_.take_changes(ui, events)) {
        changed = true;
        // Other kinds of change, and an index past the list, still count as a change to the page
        // but select no session.
        if (change.kind != vorla::SelectChange::selected || change.index >= sessions_.size()) continue;
        if (auto selected = select_session(change.index); !selected) {
            status_ = selected.error().format();
            rebuild_session_chooser();  // the chooser names the session still current
        }
    }
    return changed;
}

}  // namespace tarvolen
