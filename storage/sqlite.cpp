#include "storage/sqlite.hpp"

#include <sqlite3.h>

#include <fmt/format.h>

#include <algorithm>
#include <iterator>

namespace tarvolen::sqlite {

namespace {

// SQLite's own busy timeout, with the hook of BusyWait: short waits first, then 100 ms at a
// time, never past the timeout in total.
int wait_for_lock(void* context, int count) {
    static constexpr int delays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    static constexpr int last = std::size(delays) - 1;
    const auto& wait = *static_cast<const BusyWait*>(context);
    int waited = 0;
    for (int i = 0; i < std::min(count, last); ++i) waited += delays[i];
    if (count > last) waited += delays[last] * (count - last);
    const int delay = std::min(delays[std::min(count, last)], wait.timeout_ms - waited);
    if (delay <= 0) return 0;
    if (wait.on_wait) wait.on_wait(wait.context);
    sqlite3_sleep(delay);
    return 1;
}

// The file name as the path of a "file:" URI: only the characters that URIs give a meaning
// are escaped.
std::string uri_path(const std::string& path) {
    std::string out;
    for (const char c : path) {
        if (c == '%') out += "%25";
        else if (c == '?') out += "%3F";
        else if (c == '#') out += "%23";
        else out += c;
    }
    return out;
}

}  // namespace

Result<Connection> Connection::open(const std::string& path, BusyWait wait, Access access) {
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    // SQLite builds that read URIs everywhere take a name starting with "file:" as one;
    // "./" in front keeps it a plain relative file name.
    std::string name = path.starts_with("file:") ? "./" + path : path;
    if (access != Access::ReadWrite) {
        static constexpr const char* parameters[] = {"", "?immutable=1", "?readonly_shm=1", ""};
        flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
        name = "file:" + uri_path(name) + parameters[static_cast<int>(access)];
    }
    const int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        Error error{db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
        sqlite3_close(db);
        return std::unexpected(std::move(error));
    }
    auto kept = std::make_unique<BusyWait>(wait);
    sqlite3_busy_handler(db, wait_for_lock, kept.get());
    return Connection(db, std::move(kept), access);
}

Connection::Connection(Connection&& other) noexcept
    : db_(other.db_), wait_(std::move(other.wait_)), access_(other.access_), keep_log_(other.keep_log_) {
    other.db_ = nullptr;
}

Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        close();
        db_ = other.db_;
        wait_ = std::move(other.wait_);
        access_ = other.access_;
        keep_log_ = other.keep_log_;
        other.db_ = nullptr;
    }
    return *this;
}

Connection::~Connection() { close(); }

void Connection::close() {
    if (db_ == nullptr) return;
    // So that the file alone holds every commit whenever the program is not running. When
    // another connection is inside a transaction the checkpoint stops short, and the close of
    // that connection finishes it: nobody waits here.
    sqlite3_busy_handler(db_, nullptr, nullptr);
    if (access_ == Access::ReadWrite && !keep_log_)
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
}

void Connection::keep_log_at_close() {
    keep_log_ = true;
    if (db_ == nullptr) return;
    // Else the last connection to close folds the log in on its own.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

void Connection::interrupt() const { sqlite3_interrupt(db_); }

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

Result<std::int64_t> Connection::integer_of(std::string_view sql) {
    auto query = prepare(sql);
    if (!query) return std::unexpected(query.error());
    if (auto step = query->step(); !step) return std::unexpected(step.error());
    return query->integer(0);
}

Result<std::string> Connection::text_of(std::string_view sql) {
    auto query = prepare(sql);
    if (!query) return std::unexpected(query.error());
    if (auto step = query->step(); !step) return std::unexpected(step.error());
    auto text = query->text(0);
    if (!text) return std::unexpected(text.error());
    return std::string(*text);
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

// Columns are read through their value: one statement call per column instead of one for
// the type and one or two more for the contents (a session read takes a million columns).
Result<std::int64_t> Statement::integer(int column) const {
    sqlite3_value* value = sqlite3_column_value(stmt_, column);
    if (sqlite3_value_type(value) != SQLITE_INTEGER) return std::unexpected(type_error(column, "INTEGER"));
    return sqlite3_value_int64(value);
}

Result<std::string_view> Statement::text(int column) const {
    sqlite3_value* value = sqlite3_column_value(stmt_, column);
    if (sqlite3_value_type(value) != SQLITE_TEXT) return std::unexpected(type_error(column, "TEXT"));
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return std::string_view(bytes, static_cast<std::size_t>(sqlite3_value_bytes(value)));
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
    if (auto begun = connection.execute("BEGIN IMMEDIATE"); !begun) return std::unexpected(begun.error());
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
