#include "storage/sqlite.hpp"

#include <sqlite3.h>

#include <fmt/format.h>

namespace tarvolen::sqlite {

Result<Connection> Connection::open(const std::string& path, int busy_timeout_ms) {
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    // SQLite builds that read URIs everywhere take a name starting with "file:" as one;
    // "./" in front keeps it a plain relative file name.
    const std::string name = path.starts_with("file:") ? "./" + path : path;
    const int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        Error error{db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
        sqlite3_close(db);
        return std::unexpected(std::move(error));
    }
    sqlite3_busy_timeout(db, busy_timeout_ms);
    return Connection(db);
}

Connection::Connection(Connection&& other) noexcept : db_(other.db_) { other.db_ = nullptr; }

Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        sqlite3_close(db_);
        db_ = other.db_;
        other.db_ = nullptr;
    }
    return *this;
}

Connection::~Connection() { sqlite3_close(db_); }

Error Connection::error() const { return Error{sqlite3_errmsg(db_)}; }

Result<void> Connection::execute(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        Error error{message ? message : sqlite3_errmsg(db_)};
        sqlite3_free(message);
        return std::unexpected(std::move(error));
    }
    return {};
}

Result<Statement> Connection::prepare(std::string_view sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK)
        return std::unexpected(error());
    return Statement(db_, stmt);
}

std::int64_t Connection::last_insert_rowid() const { return sqlite3_last_insert_rowid(db_); }
std::int64_t Connection::changes() const { return sqlite3_changes64(db_); }

Statement::Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_) {
    other.stmt_ = nullptr;
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

namespace {
Result<void> check(sqlite3* db, int rc) {
    if (rc != SQLITE_OK) return std::unexpected(Error{sqlite3_errmsg(db)});
    return {};
}
}  // namespace

Result<void> Statement::bind(int index, std::int64_t value) {
    return check(db_, sqlite3_bind_int64(stmt_, index, value));
}

Result<void> Statement::bind(int index, std::string_view text) {
    return check(db_, sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT,
                                          SQLITE_UTF8));
}

Result<void> Statement::bind(int index, std::nullopt_t) { return check(db_, sqlite3_bind_null(stmt_, index)); }

Result<Step> Statement::step() {
    switch (sqlite3_step(stmt_)) {
        case SQLITE_ROW: return Step::Row;
        case SQLITE_DONE: return Step::Done;
        default: return std::unexpected(Error{sqlite3_errmsg(db_)});
    }
}

Result<void> Statement::reset() {
    sqlite3_reset(stmt_);
    return check(db_, sqlite3_clear_bindings(stmt_));
}

bool Statement::is_null(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

Error Statement::type_error(int column, const char* wanted) const {
    static constexpr const char* names[] = {"", "INTEGER", "REAL", "TEXT", "BLOB", "NULL"};
    const int type = sqlite3_column_type(stmt_, column);
    return Error{fmt::format("invalid column type {} at index {} ({}), wanted {}",
                             type >= 1 && type <= 5 ? names[type] : "unknown", column,
                             sqlite3_column_name(stmt_, column), wanted)};
}

Result<std::int64_t> Statement::integer(int column) const {
    if (sqlite3_column_type(stmt_, column) != SQLITE_INTEGER)
        return std::unexpected(type_error(column, "INTEGER"));
    return sqlite3_column_int64(stmt_, column);
}

Result<std::string_view> Statement::text(int column) const {
    if (sqlite3_column_type(stmt_, column) != SQLITE_TEXT) return std::unexpected(type_error(column, "TEXT"));
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return std::string_view(bytes, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

Result<std::optional<std::int64_t>> Statement::optional_integer(int column) const {
    if (is_null(column)) return std::optional<std::int64_t>{};
    auto value = integer(column);
    if (!value) return std::unexpected(value.error());
    return std::optional<std::int64_t>{*value};
}

Result<std::optional<std::string_view>> Statement::optional_text(int column) const {
    if (is_null(column)) return std::optional<std::string_view>{};
    auto value = text(column);
    if (!value) return std::unexpected(value.error());
    return std::optional<std::string_view>{*value};
}

Result<Transaction> Transaction::begin(Connection& connection) {
    if (auto begun = connection.execute("BEGIN DEFERRED"); !begun) return std::unexpected(begun.error());
    return Transaction(&connection);
}

Transaction::~Transaction() {
    // A failed rollback leaves nothing better to do; the file keeps its last commit.
    if (connection_) (void)connection_->execute("ROLLBACK");
}

Result<void> Transaction::commit() {
    auto done = connection_->execute("COMMIT");
    if (done) connection_ = nullptr;
    return done;
}

}  // namespace tarvolen::sqlite
