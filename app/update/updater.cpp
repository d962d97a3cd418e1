/*
 * Runs checks and downloads on background threads and hands each outcome back as one event. A task
 * gets copies of the updater's endpoint, sender, folder and context; its result goes through the
 * channel, where try_receive picks it up. The endpoint copies share one stop, which teardown
 * requests before it joins.
 */
#include "app/update/updater.hpp"

#include <pthread.h>

#include <system_error>
#include <thread>
#include <utility>

namespace tarvolen {

namespace {

// Sends first, so the update hook that the wake-up runs finds the event. When the app has
// gone the send fails and the wake-up does nothing; neither is reported.
void deliver(UpdateTaskEnds& ends, UpdateEvent event) {
    ends.sender.send(std::move(event));
    ends.context.wake();
}

std::string thread_failure(const std::system_error& error) {
    return std::string("the update thread could not start: ") + error.what();
}

}  // namespace

UpdateThreads::~UpdateThreads() {
    if (!stop_) return;  // moved from
    stop_->request();
    // Threads that have finished but were not yet swept by a later start are still joinable and
    // are joined here too.
    for (Running& running : running_) running.thread.join();
}

void UpdateThreads::start(const char* name, std::function<void()> body) {
    // Only threads that have set their flag, their last step, are joined, so a new start does not
    // wait for a running transfer.
    std::erase_if(running_, [](Running& running) {
        if (!running.finished->load(std::memory_order_acquire)) return false;
        running.thread.join();
        return true;
    });
    // Shared by the thread and its entry, so the flag stays put when running_ grows or erase_if
    // shifts entries.
    auto finished = std::make_shared<std::atomic<bool>>(false);
    // The body, and with it the task's copies, goes before the thread counts as finished.
    std::thread thread([name, body = std::move(body), finished]() mutable {
        ::pthread_setname_np(::pthread_self(), name);
        body();
        body = nullptr;
        finished->store(true, std::memory_order_release);
    });
    running_.push_back(Running{std::move(thread), std::move(finished)});
}

void check_for_update_task(UpdateTaskEnds ends) {
    CheckResult result = fetch_release(ends.endpoint);
    deliver(ends, CheckDone{std::move(result)});
}

void download_update_task(UpdateTaskEnds ends, Release release) {
    DownloadResult result = download_release(ends.endpoint, release, ends.folder);
    release = {};
    deliver(ends, DownloadDone{std::move(result)});
}

Updater::Updater(UpdateEndpoint endpoint, std::filesystem::path folder, ContextHandle context)
    : endpoint_(std::move(endpoint)), folder_(std::move(folder)), context_(std::move(context)) {
    // Must come before the first task: task_ends copies the endpoint, and a copy made earlier
    // would lack this stop.
    endpoint_.stop = threads_.stop();
    auto [sender, receiver] = unbounded_channel<UpdateEvent>();
    sender_ = std::move(sender);
    receiver_ = std::move(receiver);
}

UpdateTaskEnds Updater::task_ends() const { return {endpoint_, sender_, folder_, context_}; }

void Updater::start_check() {
    try {
        threads_.start(check_thread_name, [ends = task_ends()]() mutable { check_for_update_task(std::move(ends)); });
    } catch (const std::system_error& error) {
        // A failed start is reported as a failed check, through the same channel, so the receiver
        // needs no second error path.
        UpdateTaskEnds ends = task_ends();
        deliver(ends, CheckDone{std::unexpected(thread_failure(error))});
    }
}

void Updater::start_download(Release release) {
    try {
        threads_.start(download_thread_name, [ends = task_ends(), release = std::move(release)]() mutable {
            download_update_task(std::move(ends), std::move(release));
        });
    } catch (const std::system_error& error) {
        UpdateTaskEnds ends = task_ends();
        deliver(ends, DownloadDone{std::unexpected(thread_failure(error))});
    }
}

}  // namespace tarvolen
