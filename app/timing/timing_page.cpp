/*
 * Opens the page on its store and keeps the session list, the current session's solves and each
 * session's bests in step. Opening reads the sessions first and the solves in a second step, which
 * can also be left for later. Store reads go into locals and reach the members only once they have
 * succeeded, so a failed read leaves the old content. The other sessions' bests are combined from
 * kept entries, so switching sessions reads just the one being opened.
 */
#include "app/timing/timing_page.hpp"

#include <algorithm>
#include <utility>

#include "cube-core/invariant.hpp"

namespace tarvolen {

TimingPage::TimingPage(TimingPage&&) noexcept = default;
TimingPage& TimingPage::operator=(TimingPage&&) noexcept = default;
TimingPage::~TimingPage() = default;

// Leaves the session list empty, so current_session fails its check until open_unread has filled
// it in.
TimingPage::TimingPage(Store opened, std::string path, TimingSources given)
    : store_(std::move(opened)), path_(std::move(path)), sources_(std::move(given)) {}

std::expected<TimingPage, StoreError> TimingPage::open(std::string_view path,
                                                       TimingSources sources) {
    auto page = open_unread(path, std::move(sources));
    if (!page) return page;
    if (auto read = page->read_solves(); !read) return std::unexpected(std::move(read.error()));
    return page;
}

std::expected<TimingPage, StoreError> TimingPage::open_unread(std::string_view path,
                                                              TimingSources sources) {
    auto store = Store::open(path);
    if (!store) return std::unexpected(std::move(store.error()));
    TimingPage page(std::move(*store), std::string(path), std::move(sources));

    auto sessions = page.store_.sessions();
    if (!sessions) return std::unexpected(std::move(sessions.error()));
    // A new database has no session. Creating one here keeps the list from being empty, without
    // which size() - 1 below would wrap around.
    if (sessions->empty()) {
        const std::int64_t now = millis_since_1970(page.sources_.wall_clock());
        if (auto created = page.store_.create_session("Session 1", now); !created)
            return std::unexpected(std::move(created.error()));
        sessions = page.store_.sessions();
        if (!sessions) return std::unexpected(std::move(sessions.error()));
        ensure(!sessions->empty(), "a created session is listed");
    }
    page.sessions_ = std::move(*sessions);
    page.current_ = page.sessions_.size() - 1;

    // The order matters: the inspection flag and the chooser need sessions_ and current_, and the
    // keyboard timer needs the scramble.
    page.scramble_ = page.sources_.scramble();
    page.rebuild_session_chooser();
    page.phase_ = KeyTimer(page.scramble_, page.session_inspection());
    return page;
}

std::expected<void, StoreError> TimingPage::read_solves() {
    if (solves_read_) return {};
    // Both reads must succeed before solves_ changes and solves_read_ is set, so after a failure
    // the call can be repeated.
    auto read = store_.solves(current_session().id);
    if (!read) return std::unexpected(std::move(read.error()));
    if (auto bests = load_other_bests(); !bests) return std::unexpected(std::move(bests.error()));
    solves_ = std::move(*read);
    refresh_stats();
    solves_read_ = true;
    return {};
}

const Session& TimingPage::current_session() const {
    ensure(current_ < sessions_.size(), "the current session is in the list");
    return sessions_[current_];
}

std::expected<void, StoreError> TimingPage::select_session(std::size_t index) {
    ensure(index < sessions_.size(), "the chosen session is in the list");
    auto read = read_session(store_, sessions_[index].id);
    if (!read) return std::unexpected(std::move(read.error()));
    open_session(index, std::move(*read));
    return {};
}

void TimingPage::open_session(std::size_t index, SessionRead read) {
    ensure(index < sessions_.size(), "the chosen session is in the list");
    solves_ = std::move(read.solves);
    stats_ = std::move(read.stats);
    figures_ = std::move(read.figures);
    // Everything below goes by current_, so it is set first. Going from session C to A in a list
    // A, B, C stores A's fresh bests, then combines B's and C's kept ones.
    current_ = index;
    rebuild_session_chooser();
    keep_bests(current_session().id, stats_.bests());
    combine_other_bests();

    const bool inspection = session_inspection();
    if (KeyTimer* timer = keyboard()) timer->set_inspection(inspection);
    if (SmartTimer* timer = smart()) timer->set_inspection(inspection);

    // The shown solve and the last records belong to the session just left.
    shown_solve_.reset();
    last_records_.reset();
    ++revision_;
}

std::expected<void, StoreError> TimingPage::load_other_bests() {
    // Collected apart, so that a failure halfway through the sessions leaves every kept entry as
    // it was.
    std::vector<SessionBests> read_bests;
    for (std::size_t i = 0; i < sessions_.size(); ++i) {
        if (i == current_) continue;
        auto best = read_session_bests(store_, sessions_[i].id);
        if (!best) return std::unexpected(std::move(best.error()));
        read_bests.push_back({sessions_[i].id, *best});
    }
    for (const SessionBests& read : read_bests) keep_bests(read.session_id, read.best);
    combine_other_bests();
    return {};
}

// Works from solves_ as it stands, so the list must be changed before this is called.
void TimingPage::refresh_stats() {
    stats_.assign(effective_times(solves_));
    keep_bests(current_session().id, stats_.bests());
    combine_other_bests();
}

std::expected<void, StoreError> TimingPage::refresh_session_bests(std::int64_t session_id) {
    // The current session's solves are already in memory, so its bests need no read.
    if (session_id == current_session().id) {
        refresh_stats();
        return {};
    }
    const bool listed = std::any_of(sessions_.begin(), sessions_.end(),
                                    [&](const Session& s) { return s.id == session_id; });
    if (!listed) {
        std::erase_if(kept_bests_,
                      [&](const SessionBests& kept) { return kept.session_id == session_id; });
        return {};
    }
    auto best = read_session_bests(store_, session_id);
    if (!best) return std::unexpected(std::move(best.error()));
    keep_bests(session_id, *best);
    combine_other_bests();
    return {};
}

// Replaces the session's entry or appends one, so an id appears at most once.
void TimingPage::keep_bests(std::int64_t session_id, const WindowValues& best) {
    for (SessionBests& kept : kept_bests_) {
        if (kept.session_id == session_id) {
            kept.best = best;
            return;
        }
    }
    kept_bests_.push_back({session_id, best});
}

// In list order, so that the first session met keeps a tie.
void TimingPage::combine_other_bests() {
    // Starts from nothing instead of the old value, which may still hold bests of the session that
    // is now current.
    OtherBests bests{};
    // With the ids 4, 7, 9 and current_ at 1, this takes in 4 and then 9, whatever their order in
    // kept_bests_. A session without a kept entry adds nothing.
    for (std::size_t i = 0; i < sessions_.size(); ++i) {
        if (i == current_) continue;
        for (const SessionBests& kept : kept_bests_)
            if (kept.session_id == sessions_[i].id) bests = better_of(bests, kept.best);
    }
    other_bests_ = bests;
}

// Option i is sessions_[i], so this must run again after a change of the list or of current_.
void TimingPage::rebuild_session_chooser() {
    std::vector<std::string>& options = session_chooser_.select.options;
    options.clear();
    for (const Session& session : sessions_) options.push_back(session.name);
    session_chooser_.select.selected = current_;
}

}  // namespace tarvolen
