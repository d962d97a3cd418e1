#include "storage/cstimer_import.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <tuple>

#include "storage/statement_helpers.hpp"
#include "storage/store.hpp"

namespace tarvolen {

std::string ImportError::format() const {
    return "not a csTimer export: " + text;
}

std::size_t export_solve_count(const CsTimerExport& exported) {
    std::size_t count = 0;
    for (const CsTimerSession& session : exported.sessions)
        count += session.solves.size();
    return count;
}

std::size_t imported_solve_count(const ImportReport& report) {
    std::size_t count = 0;
    for (const ImportedSession& session : report.sessions)
        count += session.solves;
    return count;
}

std::string unique_session_name(std::string_view name,
                                const std::set<std::string, std::less<>>& taken) {
    if (!taken.contains(name)) return std::string(name);
    std::string candidate = fmt::format("{} (csTimer)", name);
    for (std::uint64_t n = 2; taken.contains(candidate); ++n)
        candidate = fmt::format("{} (csTimer {})", name, n);
    return candidate;
}

namespace {

using store_detail::database;

// A solve of the export under what the duplicate test compares: its end time, its time and
// (by a hash) its scramble text. Sorted, equal keys lie together.
struct KeyedSolve {
    std::uint64_t scramble_hash;
    std::int64_t ended_at;
    std::uint32_t time_ms;
    std::uint32_t session;
    std::uint32_t index;

    auto key() const { return std::tuple(scramble_hash, ended_at, time_ms); }
};

std::uint64_t hash_text(std::string_view text) { return std::hash<std::string_view>{}(text); }

// Every solve of the export, with its place, and a mark for the ones already stored.
class ExportSolves {
  public:
    explicit ExportSolves(const CsTimerExport& exported) : exported_(exported) {
        std::size_t total = 0;
        for (const CsTimerSession& session : exported.sessions) {
            first_.push_back(total);
            total += session.solves.size();
        }
        stored_.assign(total, false);
        keyed_.reserve(total);
        for (std::uint32_t s = 0; s < exported.sessions.size(); ++s) {
            const ImportedSolves& solves = exported.sessions[s].solves;
            for (std::uint32_t i = 0; i < solves.size(); ++i)
                keyed_.push_back(KeyedSolve{hash_text(scramble_text(s, i)), solves.ended_at(i), solves.time_ms(i), s, i});
        }
        std::ranges::sort(keyed_, {}, &KeyedSolve::key);
    }

    // The scramble of a solve as the store writes it; valid until the next call.
    std::string_view scramble_text(std::uint32_t session, std::uint32_t index) {
        exported_.sessions[session].solves.scramble(index, moves_);
        text_ = format_moves(moves_);
        return text_;
    }

    // A stored solve: the export's solves equal to it are marked.
    void mark_stored(std::int64_t ended_at, std::int64_t time_ms, std::string_view scramble) {
        if (time_ms < 0 || time_ms > 0xFFFFFFFFll) return;
        const auto key = std::tuple(hash_text(scramble), ended_at, static_cast<std::uint32_t>(time_ms));
        for (const KeyedSolve& solve : std::ranges::equal_range(keyed_, key, {}, &KeyedSolve::key)) {
            const std::size_t at = first_[solve.session] + solve.index;
            if (!stored_[at] && scramble_text(solve.session, solve.index) == scramble) stored_[at] = true;
        }
    }
    // A solve of the export was just stored: its equals in later sessions are duplicates.
    void mark_stored(std::uint32_t session, std::uint32_t index) {
        const ImportedSolves& solves = exported_.sessions[session].solves;
        const auto key = std::tuple(hash_text(scramble_text(session, index)), solves.ended_at(index), solves.time_ms(index));
        for (const KeyedSolve& other : std::ranges::equal_range(keyed_, key, {}, &KeyedSolve::key)) {
            if (other.session > session &&
                ImportedSolves::same_scramble(solves, index, exported_.sessions[other.session].solves, other.index))
                stored_[first_[other.session] + other.index] = true;
        }
    }
    bool stored(std::uint32_t session, std::uint32_t index) const { return stored_[first_[session] + index]; }

  private:
    const CsTimerExport& exported_;
    std::vector<std::size_t> first_;  // per session, its first solve's place in stored_
    std::vector<bool> stored_;
    std::vector<KeyedSolve> keyed_;
    Moves moves_;
    std::string text_;
};

}  // namespace

// One pass over the stored solves marks the export's solves that are already stored, in
// place of one unindexed query per solve; a session's new solves are marked once it is
// stored, so later sessions of the same import see them too. The result equals querying
// "SELECT id FROM solves WHERE ended_at = ?1 AND time_ms = ?2 AND scramble = ?3" per solve.
// The solves' insert is prepared once for the whole import.
StoreResult<ImportReport> Store::import_cstimer(const CsTimerExport& exported, std::int64_t created_at,
                                                ImportProgress* progress, const ImportReadBack& read_back) {
    if (auto allowed = writable(); !allowed) return std::unexpected(std::move(allowed.error()));
    const std::size_t total = export_solve_count(exported);
    if (progress) {
        progress->total = total;
        progress->done = 0;
    }
    const auto asked_to_stop = [progress] { return progress && progress->cancel.load(std::memory_order_relaxed); };
    auto transaction = sqlite::Transaction::begin(db_);
    if (!transaction) return std::unexpected(database(transaction.error()));

    std::set<std::string, std::less<>> taken;
    {
        auto names = db_.prepare("SELECT name FROM sessions");
        if (!names) return std::unexpected(database(names.error()));
        while (true) {
            auto step = names->step();
            if (!step) return std::unexpected(database(step.error()));
            if (*step == sqlite::Step::Done) break;
            auto name = names->text(0);
            if (!name) return std::unexpected(database(name.error()));
            taken.emplace(*name);
        }
    }

    ExportSolves solves(exported);
    if (total > 0) {
        auto rows = db_.prepare("SELECT ended_at, time_ms, scramble FROM solves");
        if (!rows) return std::unexpected(database(rows.error()));
        for (std::size_t row = 1;; ++row) {
            if (row % 4096 == 0 && asked_to_stop()) return std::unexpected(StoreError::cancelled());
            auto step = rows->step();
            if (!step) return std::unexpected(database(step.error()));
            if (*step == sqlite::Step::Done) break;
            // A value of another storage class never equals the integers and text bound
            // by the query, so such rows match nothing.
            auto ended_at = rows->integer(0);
            auto time_ms = rows->integer(1);
            auto scramble = rows->text(2);
            if (!ended_at || !time_ms || !scramble) continue;
            solves.mark_stored(*ended_at, *time_ms, *scramble);
        }
    }
    if (asked_to_stop()) return std::unexpected(StoreError::cancelled());

    auto insert = prepare_solve_insert();
    if (!insert) return std::unexpected(insert.error());
    ImportReport report;
    std::vector<std::uint32_t> fresh;
    std::size_t done = 0;
    for (std::uint32_t s = 0; s < exported.sessions.size(); ++s) {
        const CsTimerSession& session = exported.sessions[s];
        fresh.clear();
        for (std::uint32_t i = 0; i < session.solves.size(); ++i) {
            if (solves.stored(s, i))
                ++report.duplicates;
            else
                fresh.push_back(i);
        }
        done += session.solves.size() - fresh.size();
        if (fresh.empty()) continue;

        std::string name = unique_session_name(session.name, taken);
        auto id = create_session(name, created_at);
        if (!id) return std::unexpected(std::move(id.error()));
        taken.insert(name);
        for (const std::uint32_t i : fresh) {
            // A relaxed store a solve costs nothing beside the insert; the watcher reads it
            // once a frame.
            if (progress) {
                if (asked_to_stop()) return std::unexpected(StoreError::cancelled());
                progress->done.store(done, std::memory_order_relaxed);
            }
            if (auto inserted = insert_solve_with(*insert, *id, session.solves[i]); !inserted)
                return std::unexpected(std::move(inserted.error()));
            solves.mark_stored(s, i);
            ++done;
        }
        report.sessions.push_back(ImportedSession{std::move(name), *id, fresh.size()});
    }
    if (asked_to_stop()) return std::unexpected(StoreError::cancelled());
    if (read_back) {
        if (auto read = read_back(report); !read) return std::unexpected(std::move(read.error()));
        if (asked_to_stop()) return std::unexpected(StoreError::cancelled());
    }

    if (auto committed = transaction->commit(); !committed) return std::unexpected(database(committed.error()));
    if (progress) progress->done = total;
    return report;
}

}  // namespace tarvolen
