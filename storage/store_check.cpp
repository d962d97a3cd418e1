#include "storage/store_check.hpp"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <utility>

#include "storage/store.hpp"

namespace tarvolen {

std::optional<std::string> check_pages(sqlite::Connection& db) {
    auto check = db.prepare("PRAGMA quick_check(1)");
    if (!check) return check.error().message;
    auto step = check->step();
    if (!step) return step.error().message;
    if (*step == sqlite::Step::Done) return std::nullopt;
    auto found = check->text(0);
    if (!found) return found.error().message;
    if (*found == "ok") return std::nullopt;
    // "*** in database main ***" and the finding, a line each.
    std::string_view text = *found;
    if (text.starts_with("***")) text.remove_prefix(std::min(text.size(), text.find('\n') + 1));
    text = text.substr(0, text.find('\n'));
    return std::string(text.empty() ? *found : text);
}

bool checked_at_open(const std::string& path) {
    std::error_code error, no_log;
    const std::uintmax_t bytes = std::filesystem::file_size(path, error);
    const std::uintmax_t log = std::filesystem::file_size(path + "-wal", no_log);
    return !error && bytes + (no_log ? 0 : log) <= checked_at_open_bytes;
}

StoreCheck::StoreCheck(std::optional<std::string> damage) : damage_(std::move(damage)) {}

StoreCheck::StoreCheck(const std::string& path, sqlite::Access access)
    : running_(true), thread_([this, path, access] { run(path, access); }) {}

StoreCheck::~StoreCheck() {
    {
        // SQLite looks at the interruption within its walk over the pages, too. One that comes
        // in the instant before the check's statement starts is forgotten by SQLite, and the
        // join then waits for the check's end.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        if (checking_on_) checking_on_->interrupt();
    }
    if (thread_.joinable()) thread_.join();
}

void StoreCheck::run(std::string path, sqlite::Access access) {
    ::pthread_setname_np(::pthread_self(), "store check");
    // Beside the UI thread, which starts the program meanwhile, the check takes what is left.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
    std::optional<std::string> damage;
    if (auto db = sqlite::Connection::open(path, sqlite::BusyWait{store_busy_timeout_ms}, access)) {
        // Every page is read once: a cache of a few keeps the thread's memory, and the work
        // of the whole process's page tables for it, small.
        (void)db->execute("PRAGMA cache_size = 8");
        bool stopped = false;
        {
            const std::lock_guard lock(mutex_);
            stopped = stopping_;
            if (!stopped) checking_on_ = &*db;
        }
        if (!stopped) damage = check_pages(*db);
        const std::lock_guard lock(mutex_);
        checking_on_ = nullptr;
    } else {
        damage = db.error().message;
    }
    const std::lock_guard lock(mutex_);
    // A check stopped half way found nothing; nobody is left to ask anyway.
    if (stopping_) damage.reset();
    damage_ = std::move(damage);
    running_ = false;
    ended_.notify_all();
}

bool StoreCheck::running() const {
    const std::lock_guard lock(mutex_);
    return running_;
}

bool StoreCheck::sound() const {
    const std::lock_guard lock(mutex_);
    return !running_ && !damage_;
}

std::optional<std::string> StoreCheck::damage() const {
    const std::lock_guard lock(mutex_);
    return running_ ? std::nullopt : damage_;
}

std::optional<std::string> StoreCheck::wait() {
    std::unique_lock lock(mutex_);
    ended_.wait(lock, [this] { return !running_; });
    return damage_;
}

}  // namespace tarvolen
