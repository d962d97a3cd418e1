#include "app/timing/timing_page.hpp"

#include <utility>

#include "cube-core/invariant.hpp"

namespace tarvolen {

SolveTime effective_time(const StoredSolve& solve) {
    return solve_result(solve.time_ms, solve.penalty);
}

TimingPage::TimingPage(Store opened, TimingSources given)
    : store(std::move(opened)), sources(std::move(given)) {}

std::expected<TimingPage, StoreError> TimingPage::open(std::string_view path,
                                                       TimingSources sources) {
    auto store = Store::open(path);
    if (!store) return std::unexpected(std::move(store.error()));
    TimingPage page(std::move(*store), std::move(sources));

    auto sessions = page.store.sessions();
    if (!sessions) return std::unexpected(std::move(sessions.error()));
    if (sessions->empty()) {
        const std::int64_t now = millis_since_1970(page.sources.wall_clock());
        if (auto created = page.store.create_session("Session 1", now); !created)
            return std::unexpected(std::move(created.error()));
        sessions = page.store.sessions();
        if (!sessions) return std::unexpected(std::move(sessions.error()));
        ensure(!sessions->empty(), "a created session is listed");
    }
    page.sessions = std::move(*sessions);
    page.current = page.sessions.size() - 1;

    auto solves = page.store.solves(page.current_session().id);
    if (!solves) return std::unexpected(std::move(solves.error()));
    page.solves = std::move(*solves);

    page.scramble = page.sources.scramble();
    page.rebuild_session_chooser();
    page.phase = KeyTimer(page.scramble, page.session_inspection());

    if (auto bests = page.load_other_bests(); !bests) return std::unexpected(std::move(bests.error()));
    return page;
}

const Session& TimingPage::current_session() const {
    ensure(current < sessions.size(), "the current session is in the list");
    return sessions[current];
}

std::expected<void, StoreError> TimingPage::select_session(std::size_t index) {
    ensure(index < sessions.size(), "the chosen session is in the list");
    auto read = store.solves(sessions[index].id);
    if (!read) return std::unexpected(std::move(read.error()));
    solves = std::move(*read);
    current = index;
    rebuild_session_chooser();

    const bool inspection = session_inspection();
    if (KeyTimer* timer = keyboard()) timer->set_inspection(inspection);
    if (SmartTimer* timer = smart()) timer->set_inspection(inspection);

    shown_solve.reset();
    last_records.reset();
    ++revision;
    return load_other_bests();
}

std::expected<void, StoreError> TimingPage::load_other_bests() {
    OtherBests bests{};
    std::vector<SolveTime> times;
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        if (i == current) continue;
        auto read = store.solves(sessions[i].id);
        if (!read) return std::unexpected(std::move(read.error()));
        times.clear();
        for (const StoredSolve& solve : *read) times.push_back(effective_time(solve));
        bests = better_of(bests, window_bests(times));
    }
    other_bests = bests;
    return {};
}

void TimingPage::rebuild_session_chooser() {
    session_chooser.options.clear();
    for (const Session& session : sessions) session_chooser.options.push_back(session.name);
    session_chooser.chosen = current;
}

}  // namespace tarvolen
