#include "app/timing/import_run.hpp"

#include <pthread.h>

#include <utility>

namespace tarvolen {

ImportRun::ImportRun(std::string database, CsTimerExport exported, std::int64_t created_at)
    : exported_(std::move(exported)),
      total_(export_solve_count(exported_)),
      thread_([this, database = std::move(database), created_at]() mutable { run(std::move(database), created_at); }) {}

ImportRun::~ImportRun() {
    cancel();
    if (thread_.joinable()) thread_.join();
}

void ImportRun::run(std::string database, std::int64_t created_at) {
    ::pthread_setname_np(::pthread_self(), "csTimer import");
    {
        // The connection goes (folding the import's log into the file) before the end is told.
        auto store = Store::open(database);
        if (!store)
            result_ = std::unexpected(std::move(store.error()));
        else
            result_ = store->import_cstimer(exported_, created_at, &progress_);
    }
    ended_.store(true, std::memory_order_release);
}

std::optional<StoreResult<ImportReport>> ImportRun::take_result() {
    if (!ended_.load(std::memory_order_acquire)) return std::nullopt;
    return wait();
}

StoreResult<ImportReport> ImportRun::wait() {
    if (thread_.joinable()) thread_.join();
    return std::move(*result_);
}

}  // namespace tarvolen
