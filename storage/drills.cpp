/*
 * Reads and writes drill attempts, recognition answers and the chosen cases of a kind as rows of
 * an SQLite database. A list read goes through read_rows, which binds the kind text and hands each
 * row to one of the two decoders; an add or save checks writable() before it reaches insert.
 * trusts_indexes() picks between two forms of a query: one may use the indexes, the other reads
 * the table itself. Failures travel up as StoreError values, and a single row that cannot be
 * decoded fails the whole read.
 */
#include <fmt/format.h>

#include "cube-core/invariant.hpp"
#include "cube-core/utf8.hpp"
#include "storage/drill_records.hpp"
#include "storage/statement_helpers.hpp"
#include "storage/store.hpp"
#include "storage/timed_moves_text.hpp"
#include "trainer/drill_result.hpp"

namespace tarvolen {

using store_detail::bind_all;
using store_detail::lift;
using store_detail::read_u32;
using store_detail::sort_by_end;
using store_detail::widen;

namespace {

// Tells two failures apart: a column that cannot be read passes on its own error, while text that
// is no case of `kind` becomes an `unreadable` error holding the row id, the label `name` and the
// text itself. `name` serves the error alone and has no part in the lookup.
StoreResult<Case> read_case(const sqlite::Statement& row, int column, CaseKind kind,
                            StoreError::Kind unreadable, std::int64_t id, const char* name) {
    auto text = lift(row.text(column));
    if (!text) return std::unexpected(text.error());
    const auto read = Case::parse(kind, *text);
    if (!read)
        return std::unexpected(StoreError::unreadable(unreadable, id, name, std::string(*text)));
    return *read;
}

StoreResult<StoredDrill> decode_drill_row(const sqlite::Statement& row, CaseKind kind) {
    // Columns: id, case_name, ended_at, recognition_ms, execution_ms, skipped, moves, device.
    auto id = lift(row.integer(0));
    auto case_name = lift(row.text(1));
    auto moves_text = lift(row.text(6));
    auto ended_at = lift(row.integer(2));
    auto device = lift(row.optional_text(7));
    // The id is checked first because the errors further down name the row by it. These columns
    // are settled before the case name is parsed, so a failed read here is reported ahead of an
    // unknown case.
    if (!id) return std::unexpected(id.error());
    if (!case_name) return std::unexpected(case_name.error());
    if (!moves_text) return std::unexpected(moves_text.error());
    if (!ended_at) return std::unexpected(ended_at.error());
    if (!device) return std::unexpected(device.error());

    StoredDrill drill;
    drill.id = *id;
    drill.ended_at = *ended_at;
    if (*device) drill.device = std::string(**device);
    auto drill_case = read_case(row, 1, kind, StoreError::Kind::UnreadableDrill, *id, "case");
    if (!drill_case) return std::unexpected(std::move(drill_case.error()));
    drill.drill_case = *drill_case;
    // Both times may be missing, since a drill can be skipped before they exist; the last argument
    // `true` allows for that here and at execution_ms.
    auto recognition = read_u32(row, 3, true);
    if (!recognition) return std::unexpected(recognition.error());
    drill.recognition_ms = *recognition;
    auto execution = read_u32(row, 4, true);
    if (!execution) return std::unexpected(execution.error());
    drill.execution_ms = *execution;
    auto skipped = lift(row.integer(5));
    if (!skipped) return std::unexpected(skipped.error());
    drill.skipped = *skipped != 0;
    auto moves = decode_timed_moves(*moves_text);
    if (!moves)
        return std::unexpected(StoreError::unreadable(StoreError::Kind::UnreadableDrill, *id,
                                                      "moves", std::string(*moves_text)));
    drill.moves = std::move(*moves);
    return drill;
}

StoreResult<StoredRecognition> decode_recognition_row(const sqlite::Statement& row, CaseKind kind) {
    // Columns: id, case_name, answer, ended_at, time_ms.
    constexpr auto unreadable = StoreError::Kind::UnreadableRecognition;
    auto id = lift(row.integer(0));
    auto ended_at = lift(row.integer(3));
    if (!id) return std::unexpected(id.error());
    if (!ended_at) return std::unexpected(ended_at.error());
    auto shown = read_case(row, 1, kind, unreadable, *id, "case");
    if (!shown) return std::unexpected(std::move(shown.error()));
    auto answer = read_case(row, 2, kind, unreadable, *id, "answer");
    if (!answer) return std::unexpected(std::move(answer.error()));
    auto time_ms = read_u32(row, 4, false);
    if (!time_ms) return std::unexpected(time_ms.error());
    // The first dereference takes the result, the second the optional inside it; the latter relies
    // on read_u32 giving a value when its last argument is false.
    return StoredRecognition{*id, *shown, *answer, *ended_at, **time_ms};
}

// Runs a select bound to the kind text and decodes every row; the first failure ends it.
// Rows of a query read past the indexes are sorted here (`sort`).
template <typename Row, typename Decode>
StoreResult<std::vector<Row>> read_rows(sqlite::Connection& db, std::string_view sql, CaseKind kind,
                                        Decode decode, bool sort) {
    auto statement = lift(db.prepare(sql));
    if (!statement) return std::unexpected(statement.error());
    if (auto bound = bind_all(*statement, 1, case_kind_text(kind)); !bound)
        return std::unexpected(bound.error());
    std::vector<Row> out;
    while (true) {
        auto step = lift(statement->step());
        if (!step) return std::unexpected(step.error());
        if (*step == sqlite::Step::Done) break;
        // Decoding reads the statement's current row, so it has to happen before the next step,
        // which replaces that row; a decoded row must therefore own its text.
        auto row = decode(*statement, kind);
        if (!row) return std::unexpected(std::move(row.error()));
        out.push_back(std::move(*row));
    }
    // The NOT INDEXED queries carry no ORDER BY, so without this their rows would come in no
    // promised order.
    if (sort) sort_by_end(out);
    return out;
}

// Executes one insert and gives the new row id.
template <typename... Params>
StoreResult<std::int64_t> insert(sqlite::Connection& db, std::string_view sql,
                                 const Params&... params) {
    auto statement = lift(db.prepare(sql));
    if (!statement) return std::unexpected(statement.error());
    // Parameters bind by position from ?1, so their order in the call must match the placeholders
    // of the SQL.
    if (auto bound = bind_all(*statement, 1, params...); !bound)
        return std::unexpected(bound.error());
    if (auto done = lift(statement->step()); !done) return std::unexpected(done.error());
    // The connection remembers just its latest insert, so the id is taken at once, before another
    // insert can replace it.
    return db.last_insert_rowid();
}

}  // namespace

// The space goes in front of a name once the text holds something, so none leads or trails. Names
// must be free of white space to come back whole, as decode_case_names splits there.
std::string encode_case_names(const std::vector<Case>& cases) {
    std::string text;
    for (const Case& c : cases) {
        if (!text.empty()) text += ' ';
        text += c.name();
    }
    return text;
}

std::expected<std::vector<Case>, StoreError> decode_case_names(CaseKind kind,
                                                               std::string_view text) {
    std::vector<Case> cases;
    std::size_t at = 0;
    while (at < text.size()) {
        // unicode_space_at gives the length in bytes of a space found at that position, or 0. For
        // "1  21" the first pass takes bytes [0, 1), two passes skip a space apiece, and the next
        // takes [3, 5), giving "1" and "21"; empty names cannot arise.
        if (const std::size_t space = unicode_space_at(text, at)) {
            at += space;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && unicode_space_at(text, end) == 0)
            ++end;
        const std::string_view name = text.substr(at, end - at);
        at = end;
        const auto read = Case::parse(kind, name);
        if (!read)
            return std::unexpected(StoreError{StoreError::Kind::UnknownCase, 0,
                                              std::string(case_kind_text(kind)),
                                              std::string(name)});
        cases.push_back(*read);
    }
    return cases;
}

// An empty optional means that nothing was saved for this kind, while a stored empty text gives an
// optional holding an empty list. One step is enough, as the upsert in save_drill_selection needs
// `kind` to be unique.
StoreResult<std::optional<std::vector<Case>>> Store::drill_selection(CaseKind kind) {
    auto statement = lift(db_.prepare(trusts_indexes() ? "SELECT cases FROM drill_selections WHERE kind = ?1"
                                                       : "SELECT cases FROM drill_selections NOT INDEXED WHERE kind = ?1"));
    if (!statement) return std::unexpected(statement.error());
    if (auto bound = bind_all(*statement, 1, case_kind_text(kind)); !bound)
        return std::unexpected(bound.error());
    auto step = lift(statement->step());
    if (!step) return std::unexpected(step.error());
    if (*step == sqlite::Step::Done) return std::optional<std::vector<Case>>{};
    auto text = lift(statement->text(0));
    if (!text) return std::unexpected(text.error());
    auto cases = decode_case_names(kind, *text);
    if (!cases) return std::unexpected(std::move(cases.error()));
    return std::optional<std::vector<Case>>{std::move(*cases)};
}

StoreResult<void> Store::save_drill_selection(CaseKind kind, const std::vector<Case>& cases) {
    // The stored names carry no kind of their own, so a foreign case would be read back as a
    // different case or fail as unknown.
    for (const Case& c : cases)
        if (c.kind != kind)
            broken_invariant(
                fmt::format("a {} selection holds only its own cases", case_kind_label(kind)));
    if (auto allowed = writable(); !allowed) return std::unexpected(std::move(allowed.error()));
    // The encoded text is a temporary that the view points into; it lasts to the end of this full
    // expression, and insert has bound and run the statement by then. A second save for a kind
    // replaces its earlier list.
    auto saved = insert(db_,
                        "INSERT INTO drill_selections (kind, cases) VALUES (?1, ?2) "
                        "ON CONFLICT (kind) DO UPDATE SET cases = excluded.cases",
                        case_kind_text(kind), std::string_view(encode_case_names(cases)));
    // The row id from insert is dropped: when the conflict clause updates a row, that number need
    // not belong to it.
    if (!saved) return std::unexpected(std::move(saved.error()));
    return {};
}

StoreResult<std::vector<StoredDrill>> Store::drills(CaseKind kind) {
    const bool indexed = trusts_indexes();
    return read_rows<StoredDrill>(db_,
                                  indexed ? "SELECT id, case_name, ended_at, recognition_ms, execution_ms, "
                                            "skipped, moves, device FROM drills WHERE kind = ?1 "
                                            "ORDER BY ended_at, id"
                                          : "SELECT id, case_name, ended_at, recognition_ms, execution_ms, "
                                            "skipped, moves, device FROM drills NOT INDEXED WHERE kind = ?1",
                                  kind, decode_drill_row, !indexed);
}

StoreResult<std::int64_t> Store::add_drill(const DrillResult& result, std::int64_t ended_at,
                                           std::optional<std::string_view> device) {
    if (auto allowed = writable(); !allowed) return std::unexpected(std::move(allowed.error()));
    return insert(db_,
                  "INSERT INTO drills (kind, case_name, ended_at, recognition_ms, execution_ms, "
                  "skipped, moves, device) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
                  case_kind_text(result.drill_case.kind),
                  std::string_view(result.drill_case.name()), ended_at,
                  widen(result.recognition_ms), widen(result.execution_ms),
                  std::int64_t{result.skipped ? 1 : 0},
                  std::string_view(encode_timed_moves(result.moves)), device);
}

StoreResult<std::vector<StoredRecognition>> Store::recognitions(CaseKind kind) {
    const bool indexed = trusts_indexes();
    return read_rows<StoredRecognition>(db_,
                                        indexed ? "SELECT id, case_name, answer, ended_at, time_ms FROM "
                                                  "recognitions WHERE kind = ?1 ORDER BY ended_at, id"
                                                : "SELECT id, case_name, answer, ended_at, time_ms FROM "
                                                  "recognitions NOT INDEXED WHERE kind = ?1",
                                        kind, decode_recognition_row, !indexed);
}

StoreResult<std::int64_t> Store::add_recognition(const Case& shown, const Case& named,
                                                 std::uint32_t time_ms, std::int64_t ended_at) {
    // The row has one kind column for both names, and decode_recognition_row reads both under it,
    // so an answer from another kind could not be read back correctly.
    ensure(named.kind == shown.kind, "a case is named from its own set");
    if (auto allowed = writable(); !allowed) return std::unexpected(std::move(allowed.error()));
    return insert(db_,
                  "INSERT INTO recognitions (kind, case_name, answer, ended_at, time_ms) VALUES "
                  "(?1, ?2, ?3, ?4, ?5)",
                  case_kind_text(shown.kind), std::string_view(shown.name()),
                  std::string_view(named.name()), ended_at, std::int64_t{time_ms});
}

}  // namespace tarvolen
