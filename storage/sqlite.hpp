#pragma once
// A thin RAII layer over SQLite's C API: one connection, prepared statements bound by
// number, and explicit transactions that roll back unless committed.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace tarvolen::sqlite {

// SQLite's own message for a failure.
struct Error {
    std::string message;
};

template <typename T>
using Result = std::expected<T, Error>;

class Statement;

// How a statement that meets a lock held by another connection waits: it tries again for up
// to `timeout_ms`, then fails with "database is locked". `on_wait`, when set, hears of each
// wait before it begins (tests release the other connection's lock there).
struct BusyWait {
    int timeout_ms = 0;
    void (*on_wait)(void* context) = nullptr;
    void* context = nullptr;
};

enum class Access : std::uint8_t {
    ReadWrite,  // created when missing
    // Reads only, taking the file as unchanging: no lock, no log and no shared-memory file
    // beside it, which a folder the process cannot write would refuse anyway. Only for a file
    // with no write-ahead log beside it, whose commits this would not see.
    ReadOnly,
    // Reads the file and its write-ahead log through the shared-memory file beside them,
    // which it only reads too: none of the three changes.
    ReadOnlyWithLog,
    // Reads beside the connections that write, through the log and the shared-memory file as
    // they use them; the file itself is never written.
    Reading,
};

class Connection {
public:
    // Opens the file at `path`, taken as a plain file name.
    static Result<Connection> open(const std::string& path, BusyWait wait, Access access = Access::ReadWrite);

    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&& other) noexcept;
    Connection(const Connection&) = delete;
    // Checkpoints the write-ahead log into the file (truncating the log) when no other
    // connection is in the way, without waiting, then closes.
    ~Connection();

    // From now on the close leaves the log as it is, folding nothing into the file: for a file
    // that must not be written.
    void keep_log_at_close();
    // Makes the statement that runs on another thread fail soon ("interrupted"), even within
    // one long step such as a check of the file's pages. The connection must stay open meanwhile.
    void interrupt() const;

    // Runs a text of one or more statements without parameters.
    Result<void> execute(const char* sql);
    Result<Statement> prepare(std::string_view sql);
    // The first column of the first row of a query without parameters (a pragma, a count).
    Result<std::int64_t> integer_of(std::string_view sql);
    Result<std::string> text_of(std::string_view sql);

    std::int64_t last_insert_rowid() const;
    std::int64_t changes() const;
    Error error() const;

private:
    Connection(sqlite3* db, std::unique_ptr<BusyWait> wait, Access access)
        : db_(db), wait_(std::move(wait)), access_(access) {}
    void close();

    sqlite3* db_ = nullptr;
    std::unique_ptr<BusyWait> wait_;  // where SQLite's busy handler finds it, across moves
    Access access_ = Access::ReadWrite;
    bool keep_log_ = false;
};

enum class Step { Row, Done };

// A prepared statement, finalised when it goes.
class Statement {
public:
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;
    ~Statement();

    // Parameters are numbered from 1, as ?1, ?2, ...
    Result<void> bind(int index, std::int64_t value);
    Result<void> bind(int index, std::string_view text);
    Result<void> bind(int index, std::nullopt_t);
    template <typename T>
    Result<void> bind(int index, const std::optional<T>& value) {
        return value ? bind(index, *value) : bind(index, std::nullopt);
    }

    Result<Step> step();
    Result<void> reset();

    // Columns are numbered from 0. Reading a NULL or a value of another storage class is
    // an error carrying SQLite-style wording.
    bool is_null(int column) const;
    Result<std::int64_t> integer(int column) const;
    Result<std::string_view> text(int column) const;
    Result<std::optional<std::int64_t>> optional_integer(int column) const;
    Result<std::optional<std::string_view>> optional_text(int column) const;

private:
    friend class Connection;
    Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
    Error type_error(int column, const char* wanted) const;

    sqlite3* db_;
    sqlite3_stmt* stmt_;
};

// "BEGIN IMMEDIATE" now; "ROLLBACK" when it goes without commit(). Taking the write lock
// at the start lets a transaction that reads before it writes wait for another writer: a
// deferred one would fail at its first write, since its snapshot could be out of date.
class Transaction {
public:
    static Result<Transaction> begin(Connection& connection);
    Transaction(Transaction&& other) noexcept : connection_(other.connection_) { other.connection_ = nullptr; }
    Transaction& operator=(Transaction&&) = delete;
    ~Transaction();

    Result<void> commit();

private:
    explicit Transaction(Connection* connection) : connection_(connection) {}
    Connection* connection_;
};

}  // namespace tarvolen::sqlite
