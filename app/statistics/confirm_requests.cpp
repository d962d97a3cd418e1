// The Statistics page's questions before a deletion or an import. They change only the
// StatisticsView: the answer arrives later as a TimingAction.

#include <string>
#include <utility>

#include "app/statistics/statistics_view.hpp"
#include "app/timing/count_noun.hpp"
#include "app/timing/timing_page.hpp"
#include "cube-core/invariant.hpp"

namespace tarvolen {

// Asks before deleting and pairs the question with the action to carry out on consent. `solve_id`
// matters only for a single solve; the session question takes its name and its count of solves
// from the page.
void StatisticsView::confirm_delete(const TimingPage& page, ConfirmKind kind, std::int64_t solve_id) {
    switch (kind) {
        case ConfirmKind::Solve: {
            const StoredSolve* row = find_solve(page.solves(), solve_id);
            // The solve may no longer be in the page's list; the question then speaks of "this
            // solve" and the action still carries the id.
            const std::string subject = row ? "the solve of " + effective_time(*row).format() : "this solve";
            open_confirm(
                Dialog{"Delete solve?", "Delete " + subject + "? This cannot be undone.", {"Delete", "Cancel"}, 1, 0,
                       std::nullopt},
                confirm_action::DeleteSolve{solve_id});
            return;
        }
        case ConfirmKind::Session:
            // The plural stays for one solve, as the question has always read.
            open_confirm(Dialog{"Delete session?",
                                "Delete \"" + page.current_session().name + "\" and its " +
                                    std::to_string(page.solves().size()) + " solves? This cannot be undone.",
                                {"Delete", "Cancel"},
                                1,
                                0,
                                std::nullopt},
                         confirm_action::DeleteSession{});
            return;
        // Renaming needs no question, so these kinds leave the switch and reach the broken
        // invariant below.
        case ConfirmKind::StartRenaming:
        case ConfirmKind::StopRenaming: break;
    }
    broken_invariant("a confirmation is of deleting a solve or a session");
}

// Takes the export by value because the pending action keeps it until the answer. The whole
// message is composed first, as it reads from the export.
void StatisticsView::confirm_import(CsTimerExport exported) {
    std::string message = count_noun(exported.sessions.size(), "session") + " with " +
                          count_noun(export_solve_count(exported), "solve") + ". Solves already here are left out.";
    if (!exported.skipped.empty()) {
        message += "\n\nOther puzzles, left out: ";
        for (std::size_t i = 0; i < exported.skipped.size(); ++i) {
            const SkippedSession& other = exported.skipped[i];
            if (i > 0) message += ", ";
            message += other.name + " (" + other.scr_type + ", " + count_noun(other.solve_count, "solve") + ")";
        }
        message += ".";
    }
    // Each problem counts as one unreadable solve, and only the first is quoted. Sessions with 0,
    // 2 and 1 problems give a count of 3 and quote the first problem of the second session.
    std::size_t unreadable = 0;
    const std::string* first_problem = nullptr;
    for (const CsTimerSession& session : exported.sessions) {
        if (!first_problem && !session.problems.empty()) first_problem = &session.problems.front();
        unreadable += session.problems.size();
    }
    if (first_problem) {
        message += "\n\n" + count_noun(unreadable, "solve") + " cannot be read and left out, the first: " +
                   *first_problem + ".";
    }
    // Import (0) has the focus here and no button is marked dangerous. `first_problem` points into
    // the export, so it must not be used once the export has moved into the action.
    open_confirm(Dialog{"Import from csTimer?", std::move(message), {"Import", "Cancel"}, 0, std::nullopt, std::nullopt},
                 confirm_action::Import{std::move(exported)});
}

}  // namespace tarvolen
