/*
 * Reads and writes the rows of the sessions and solves tables for Store, and translates between
 * typed values and the text and number codes kept in the columns. Reading a session steps through
 * one query and hands each row to one decoder; a row that does not parse ends the whole read with
 * an error. Updates and deletes share one path that tells a missing row from a failed statement.
 * Adding a solve looks for its session first, then prepares, binds and runs the insert as separate
 * steps, so that one prepared insert can serve many solves.
 */
#include <fmt/format.h>

#include "storage/huge_pages.hpp"
#include "storage/statement_helpers.hpp"
#include "storage/store.hpp"
#include "storage/timed_moves_text.hpp"

namespace tarvolen {
namespace {

using store_detail::bind_all;
using store_detail::lift;
using store_detail::read_u32;
using store_detail::sort_by_end;

// Indexed by the values of SolveSource: the order must follow the enum, or stored solves would
// read back with another source.
constexpr std::string_view source_texts[] = {"smartcube", "virtual", "keyboard", "import"};

// What a session's rows are read into, kept from row to row: each scramble is then copied
// out at its own size, each list of timed moves into the packer's shared blocks.
struct RowScratch {
    Moves scramble;
    TimedMovesPacker moves;
};

// Gives the solve of the current row, or the error of the first column that fails. The column
// numbers follow the SELECT lists in solves(), so its two queries and this function have to change
// together.
StoreResult<StoredSolve> decode_solve_row(const sqlite::Statement& row, RowScratch& scratch) {
    using Kind = StoreError::Kind;
    // Columns: id, ended_at, scramble, time_ms, penalty, inspection_ms, moves, source, device, comment.
    auto id = lift(row.integer(0));
    // The text views point into memory that SQLite owns and that lasts only until the next step,
    // so what is kept of them is decoded or copied before returning.
    auto scramble_text = lift(row.text(2));
    auto penalty = lift(row.integer(4));
    auto moves_text = lift(row.text(6));
    auto source_text = lift(row.text(7));
    auto ended_at = lift(row.integer(1));
    if (!id) return std::unexpected(id.error());
    if (!scramble_text) return std::unexpected(scramble_text.error());
    if (!penalty) return std::unexpected(penalty.error());
    if (!moves_text) return std::unexpected(moves_text.error());
    if (!source_text) return std::unexpected(source_text.error());
    if (!ended_at) return std::unexpected(ended_at.error());

    StoredSolve solve;
    solve.id = *id;
    solve.ended_at = *ended_at;
    if (!decode_scramble_into(*scramble_text, scratch.scramble))
        return std::unexpected(StoreError::unreadable(Kind::UnreadableSolve, *id, "scramble", std::string(*scramble_text)));
    solve.scramble = scratch.scramble;
    auto time_ms = read_u32(row, 3, false);
    if (!time_ms) return std::unexpected(time_ms.error());
    // The second dereference needs a value: it counts on read_u32 failing on NULL when its last
    // argument is false. inspection_ms below passes true and may stay empty.
    solve.time_ms = **time_ms;
    const auto decoded_penalty = penalty_from_code(*penalty);
    if (!decoded_penalty)
        return std::unexpected(StoreError::unreadable(Kind::UnreadableSolve, *id, "penalty", fmt::format("{}", *penalty)));
    solve.penalty = *decoded_penalty;
    auto inspection = read_u32(row, 5, true);
    if (!inspection) return std::unexpected(inspection.error());
    solve.inspection_ms = *inspection;
    if (!decode_timed_moves_into(*moves_text, scratch.moves))
        return std::unexpected(StoreError::unreadable(Kind::UnreadableSolve, *id, "moves", std::string(*moves_text)));
    solve.moves = scratch.moves.list_in_block();
    const auto source = parse_solve_source(*source_text);
    if (!source)
        return std::unexpected(StoreError::unreadable(Kind::UnreadableSolve, *id, "source", std::string(*source_text)));
    solve.source = *source;
    auto device = lift(row.optional_text(8));
    if (!device) return std::unexpected(device.error());
    if (*device) solve.device = std::string(**device);
    auto comment = lift(row.text(9));
    if (!comment) return std::unexpected(comment.error());
    solve.comment = std::string(*comment);
    return solve;
}

// The number of solves of a session, to size the list it is read into; 0 when the count
// fails, since the read itself reports what went wrong.
std::size_t session_size_hint(sqlite::Connection& db, std::int64_t session_id) {
    // The count only sizes the list: too low costs a growth, too high some spare room, and neither
    // changes which rows are read.
    auto count = db.prepare("SELECT count(*) FROM solves WHERE session_id = ?1");
    if (!count || !count->bind(1, session_id) || count->step() != sqlite::Step::Row) return 0;
    return static_cast<std::size_t>(count->integer(0).value_or(0));
}

}  // namespace

// The mask keeps the index inside the four texts for whatever value comes in: 3 gives "import",
// and 5, which is no enumerator, gives entry 1, "virtual".
std::string_view solve_source_text(SolveSource source) { return source_texts[static_cast<int>(source) & 3]; }

std::optional<SolveSource> parse_solve_source(std::string_view text) {
    for (std::uint8_t i = 0; i < 4; ++i)
        if (text == source_texts[i]) return static_cast<SolveSource>(i);
    return std::nullopt;
}

std::int64_t penalty_code(Penalty penalty) {
    switch (penalty) {
        case Penalty::None: return 0;
        case Penalty::PlusTwo: return 2000;
        case Penalty::Dnf: return -1;
    }
    // Reached only by a value that is no enumerator, which is then stored as no penalty.
    return 0;
}

// Has to stay the inverse of penalty_code. A code outside the three, say 1000, gives none, and
// decode_solve_row reports the solve as unreadable with that number.
std::optional<Penalty> penalty_from_code(std::int64_t code) {
    switch (code) {
        case 0: return Penalty::None;
        case 2000: return Penalty::PlusTwo;
        case -1: return Penalty::Dnf;
        default: return std::nullopt;
    }
}

// Runs one UPDATE or DELETE. The parameters are bound from ?1 on in the order given, so the
// arguments must follow the numbers in the SQL; `what` names the row in the not-found error.
template <typename... Params>
StoreResult<void> Store::change(std::string_view sql, std::string what, const Params&... params) {
    if (auto allowed = writable(); !allowed) return allowed;
    auto statement = lift(db_.prepare(sql));
    if (!statement) return std::unexpected(statement.error());
    if (auto bound = bind_all(*statement, 1, params...); !bound) return bound;
    if (auto done = lift(statement->step()); !done) return std::unexpected(done.error());
    // SQLite counts the rows that matched, not the values that differ: renaming a session to the
    // name it already has counts 1 and succeeds, while an unknown id counts 0.
    if (db_.changes() == 0) return std::unexpected(StoreError::not_found(std::move(what)));
    return {};
}

StoreResult<std::vector<Session>> Store::sessions() {
    auto statement = lift(db_.prepare("SELECT id, name, created_at, inspection FROM sessions ORDER BY id"));
    if (!statement) return std::unexpected(statement.error());
    std::vector<Session> out;
    while (true) {
        auto step = lift(statement->step());
        if (!step) return std::unexpected(step.error());
        if (*step == sqlite::Step::Done) return out;
        auto id = lift(statement->integer(0));
        auto name = lift(statement->text(1));
        auto created = lift(statement->integer(2));
        auto inspection = lift(statement->integer(3));
        if (!id) return std::unexpected(id.error());
        if (!name) return std::unexpected(name.error());
        if (!created) return std::unexpected(created.error());
        if (!inspection) return std::unexpected(inspection.error());
        out.push_back(Session{*id, std::string(*name), *created, *inspection != 0});
    }
}

// The insert leaves inspection to its column default, 0. Names need not be unique, so only the
// returned id tells two sessions of one name apart.
StoreResult<std::int64_t> Store::create_session(std::string_view name, std::int64_t created_at) {
    if (auto allowed = writable(); !allowed) return std::unexpected(std::move(allowed.error()));
    auto statement = lift(db_.prepare("INSERT INTO sessions (name, created_at) VALUES (?1, ?2)"));
    if (!statement) return std::unexpected(statement.error());
    if (auto bound = bind_all(*statement, 1, name, created_at); !bound) return std::unexpected(bound.error());
    if (auto done = lift(statement->step()); !done) return std::unexpected(done.error());
    return db_.last_insert_rowid();
}

StoreResult<void> Store::rename_session(std::int64_t id, std::string_view name) {
    return change("UPDATE sessions SET name = ?1 WHERE id = ?2", fmt::format("session {}", id), name, id);
}

StoreResult<void> Store::set_session_inspection(std::int64_t id, bool on) {
    return change("UPDATE sessions SET inspection = ?1 WHERE id = ?2", fmt::format("session {}", id),
                  std::int64_t{on ? 1 : 0}, id);
}

// The solves go through the ON DELETE CASCADE of session_id, which SQLite follows only while
// foreign keys are enabled on the connection. Rows removed that way are not in changes(), so a
// session counts 1 with or without solves.
StoreResult<void> Store::delete_session(std::int64_t id) {
    return change("DELETE FROM sessions WHERE id = ?1", fmt::format("session {}", id), id);
}

// An unknown session gives an empty list, not an error.
StoreResult<std::vector<StoredSolve>> Store::solves(std::int64_t session_id) {
    // With trusted indexes the order can come straight from solves_by_session, whose entries end
    // in the rowid and so settle ties by id. Otherwise NOT INDEXED makes SQLite read the table
    // itself, and the rows, then in no promised order, are sorted after the loop.
    const bool indexed = trusts_indexes();
    auto statement = lift(db_.prepare(
        indexed ? "SELECT id, ended_at, scramble, time_ms, penalty, inspection_ms, moves, source, device, comment "
                  "FROM solves WHERE session_id = ?1 ORDER BY ended_at, id"
                : "SELECT id, ended_at, scramble, time_ms, penalty, inspection_ms, moves, source, device, comment "
                  "FROM solves NOT INDEXED WHERE session_id = ?1"));
    if (!statement) return std::unexpected(statement.error());
    if (auto bound = bind_all(*statement, 1, session_id); !bound) return std::unexpected(bound.error());
    std::vector<StoredSolve> out;
    // Sized once: growing a list of 100,000 solves would copy it and touch twice its memory.
    // At 17 MB for such a session it is the largest piece of the read, hence the huge pages.
    // The room beyond the stored rows is for the solves timed into the session while it is
    // shown, which then never move the list.
    out.reserve(session_size_hint(db_, session_id) + solves_room);
    // The length comes from capacity() because size() is still 0 until the first row is added.
    advise_huge_pages(out.data(), out.capacity() * sizeof(StoredSolve));
    RowScratch scratch;
    while (true) {
        auto step = lift(statement->step());
        if (!step) return std::unexpected(step.error());
        if (*step == sqlite::Step::Done) break;
        auto solve = decode_solve_row(*statement, scratch);
        if (!solve) return std::unexpected(std::move(solve.error()));
        out.push_back(std::move(*solve));
    }
    if (!indexed) sort_by_end(out);
    return out;
}

StoreResult<std::int64_t> Store::add_solve(std::int64_t session_id, const NewSolve& solve) {
    if (auto allowed = writable(); !allowed) return std::unexpected(std::move(allowed.error()));
    // Looked up first so that an unknown session gives a not-found error naming it, not a
    // constraint message from the insert.
    auto check = lift(db_.prepare("SELECT id FROM sessions WHERE id = ?1"));
    if (!check) return std::unexpected(check.error());
    if (auto bound = bind_all(*check, 1, session_id); !bound) return std::unexpected(bound.error());
    auto found = lift(check->step());
    if (!found) return std::unexpected(found.error());
    if (*found == sqlite::Step::Done) return std::unexpected(StoreError::not_found(fmt::format("session {}", session_id)));
    return insert_solve(session_id, solve);
}

// Leaves id out, so SQLite assigns it. insert_solve_with binds the ten values by position: a
// column added or moved here has to be added or moved there.
StoreResult<sqlite::Statement> Store::prepare_solve_insert() {
    return lift(db_.prepare(
        "INSERT INTO solves (session_id, ended_at, scramble, time_ms, penalty, inspection_ms, moves, source, "
        "device, comment) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"));
}

// Neither this nor insert_solve_with asks writable() or looks for the session; add_solve does both
// before it calls.
StoreResult<std::int64_t> Store::insert_solve(std::int64_t session_id, const NewSolve& solve) {
    auto statement = prepare_solve_insert();
    if (!statement) return std::unexpected(statement.error());
    return insert_solve_with(*statement, session_id, solve);
}

StoreResult<std::int64_t> Store::insert_solve_with(sqlite::Statement& statement, std::int64_t session_id,
                                                   const NewSolve& solve) {
    const std::optional<std::int64_t> inspection =
        solve.inspection_ms ? std::optional<std::int64_t>(*solve.inspection_ms) : std::nullopt;
    const std::optional<std::string_view> device =
        solve.device ? std::optional<std::string_view>(*solve.device) : std::nullopt;
    // The strings made here may end with this statement, since Statement::bind has SQLite copy the
    // text. A solve timed at 9500 with +2 is stored as time_ms 9500 and penalty 2000, not as a
    // sum.
    if (auto bound = bind_all(statement, 1, session_id, solve.ended_at, std::string_view(format_moves(solve.scramble)),
                              std::int64_t{solve.time_ms}, penalty_code(solve.penalty), inspection,
                              std::string_view(encode_timed_moves(solve.moves)), solve_source_text(solve.source),
                              device, std::string_view(solve.comment));
        !bound)
        return std::unexpected(bound.error());
    if (auto done = lift(statement.step()); !done) return std::unexpected(done.error());
    // SQLite refuses to bind to a statement that was stepped and not reset, so this readies it for
    // the next solve.
    if (auto reset = lift(statement.reset()); !reset) return std::unexpected(reset.error());
    return db_.last_insert_rowid();
}

StoreResult<void> Store::set_solve_comment(std::int64_t id, std::string_view comment) {
    return change("UPDATE solves SET comment = ?1 WHERE id = ?2", fmt::format("solve {}", id), comment, id);
}

// time_ms is left alone, so going from +2 back to none restores the result without a lookup.
StoreResult<void> Store::set_solve_penalty(std::int64_t id, Penalty penalty) {
    return change("UPDATE solves SET penalty = ?1 WHERE id = ?2", fmt::format("solve {}", id), penalty_code(penalty), id);
}

StoreResult<void> Store::delete_solve(std::int64_t id) {
    return change("DELETE FROM solves WHERE id = ?1", fmt::format("solve {}", id), id);
}

}  // namespace tarvolen
