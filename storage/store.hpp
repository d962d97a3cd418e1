#pragma once
// The solve store: one open connection to tarvolen.db, brought to the current schema on
// open. Every operation returns its result or a StoreError and leaves the store usable.

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/shared_file.hpp"
#include "storage/solve_records.hpp"
#include "storage/sqlite.hpp"
#include "storage/store_error.hpp"
#include "storage/store_mark.hpp"

namespace tarvolen {

struct CsTimerExport;
struct ImportReport;
struct ImportProgress;
struct Case;
enum class CaseKind : std::uint8_t;
struct DrillResult;
struct StoredDrill;
struct StoredRecognition;

template <typename T>
using StoreResult = std::expected<T, StoreError>;

// What an import runs inside its transaction once its last solve is in, before the commit:
// what it reads sees the import, and its failure (a cancel among them) undoes the import.
using ImportReadBack = std::function<StoreResult<void>(const ImportReport&)>;

// How long an operation waits for a lock that another connection (another copy of the
// program) holds before it fails with "database: database is locked".
inline constexpr int store_busy_timeout_ms = 5000;

// The rows a session's list of solves takes beyond the stored ones before it grows: more
// than a day of timing.
inline constexpr std::size_t solves_room = 4096;

class Store {
public:
    // Opens or creates the file and migrates it to the known schema version. A file that is
    // not the store's (see "storage/store_mark.hpp"), one from a newer build, or one with a
    // negative version, is refused and left untouched. The file's pages are checked first (see
    // "storage/store_check.hpp"): a damaged file opens for reading only, past its indexes, and
    // read_only() says so once the check has found it. Dropping the store checkpoints the
    // write-ahead log into the file (of a sound file) and closes it. A file the process cannot
    // write, or one in a folder it cannot write, opens read-only (see read_only) when it needs
    // no migration; nothing beside it is made or changed, and the commits still in its log are
    // read too: in place through the shared-memory file beside it, or, when there is none,
    // from a private copy (see ReadOnlyCopy) that the process's stores on the file share. A
    // log that cannot be read at all leaves the commits in it unshown, and unshown() says so.
    static StoreResult<Store> open(std::string_view path);
    // The same with another wait for locks (tests shorten it and watch it).
    static StoreResult<Store> open(std::string_view path, sqlite::BusyWait wait);

    Store(Store&& other) noexcept = default;
    Store& operator=(Store&& other) noexcept;
    ~Store();

    // Why nothing can be written, as "<path> is not writable", or, once its check found it
    // damaged, "<path> is damaged (<the first finding>)"; none for a store that takes writes.
    std::optional<std::string> read_only() const;
    // Whether the check of the file's pages still runs; writes wait for it.
    bool checking() const;
    // Of a read-only store whose log could not be read: "the solves saved last cannot be
    // shown: " and why. None when the store shows everything the database holds.
    const std::optional<std::string>& unshown() const;

    // Sessions, in ascending id.
    StoreResult<std::vector<Session>> sessions();
    StoreResult<std::int64_t> create_session(std::string_view name, std::int64_t created_at);
    StoreResult<void> rename_session(std::int64_t id, std::string_view name);
    StoreResult<void> set_session_inspection(std::int64_t id, bool on);
    // Deletes the session and, through the foreign key, its solves.
    StoreResult<void> delete_session(std::int64_t id);

    // A session's solves by end time, then id; a session without solves (or none at all)
    // gives an empty list. One unreadable row fails the whole read. The list has room for
    // solves_room more rows.
    StoreResult<std::vector<StoredSolve>> solves(std::int64_t session_id);
    StoreResult<std::int64_t> add_solve(std::int64_t session_id, const NewSolve& solve);
    StoreResult<void> set_solve_comment(std::int64_t id, std::string_view comment);
    StoreResult<void> set_solve_penalty(std::int64_t id, Penalty penalty);
    StoreResult<void> delete_solve(std::int64_t id);

    // The cases chosen to drill: none when the kind was never saved, else the stored list
    // (possibly empty). A stored name that is no case of the kind gives UnknownCase.
    // The drill record types are in "storage/drill_records.hpp".
    StoreResult<std::optional<std::vector<Case>>> drill_selection(CaseKind kind);
    // Inserts or replaces the kind's list. Every case must be of `kind`.
    StoreResult<void> save_drill_selection(CaseKind kind, const std::vector<Case>& cases);
    // The attempts at cases of `kind`, by end time, then id. One unreadable row fails the read.
    StoreResult<std::vector<StoredDrill>> drills(CaseKind kind);
    // Stores a finished attempt under the kind of its case.
    StoreResult<std::int64_t> add_drill(const DrillResult& result, std::int64_t ended_at,
                                        std::optional<std::string_view> device);
    // The quiz answers for cases of `kind`, by end time, then id.
    StoreResult<std::vector<StoredRecognition>> recognitions(CaseKind kind);
    // Stores a quiz answer; the case named must be of the kind of the case shown.
    StoreResult<std::int64_t> add_recognition(const Case& shown, const Case& named,
                                              std::uint32_t time_ms, std::int64_t ended_at);

    // Stores the export's sessions in one transaction: one new session, with a name no
    // session has yet, per csTimer session that brings a solve not already stored (same
    // end time, time and scramble). Any failure undoes the whole import, and so does a
    // cancel through `progress` (StoreError::Kind::Cancelled), which also hears how far it is.
    // `read_back`, when given, runs before the commit. The export, report and progress types
    // are in "storage/cstimer_import.hpp".
    StoreResult<ImportReport> import_cstimer(const CsTimerExport& exported, std::int64_t created_at,
                                             ImportProgress* progress = nullptr,
                                             const ImportReadBack& read_back = {});

private:
    Store(sqlite::Connection db, std::string path, std::optional<std::string> not_writable)
        : db_(std::move(db)), path_(std::move(path)), not_writable_(std::move(not_writable)) {}
    // A file the process cannot write, with its log where there is one.
    static StoreResult<Store> open_read_only(const std::string& path, sqlite::BusyWait wait, FileOwner owner,
                                             std::string why);
    StoreResult<void> migrate(bool fresh);
    // The user_version; NewerSchema above the known one.
    StoreResult<std::int64_t> read_schema_version();
    StoreResult<void> use_write_ahead_log();
    // Of a store about to write: waits for the check, and refuses once it found damage.
    StoreResult<void> writable();
    // Whether reads may go through the indexes: the check found the file sound.
    bool trusts_indexes() const;
    // Runs one statement that changes rows; `what` is "session {id}" or "solve {id}" for
    // the NotFound error when it changed none.
    template <typename... Params>
    StoreResult<void> change(std::string_view sql, std::string what, const Params&... params);
    // The solves insert, shared with the csTimer import, which prepares it once and runs it
    // for every solve (insert_solve_with resets the statement after its step).
    StoreResult<sqlite::Statement> prepare_solve_insert();
    StoreResult<std::int64_t> insert_solve(std::int64_t session_id, const NewSolve& solve);
    StoreResult<std::int64_t> insert_solve_with(sqlite::Statement& insert, std::int64_t session_id,
                                                const NewSolve& solve);
    // Before the connection closes: the log stays unfolded unless the file was found sound.
    void settle_close();

    // Declared first, so that it goes after the connection that may read its copy.
    std::shared_ptr<SharedFile> shared_;
    sqlite::Connection db_;
    std::string path_;
    std::optional<std::string> not_writable_;
};

}  // namespace tarvolen
