#include "app/update/updater.hpp"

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

// The end is marked only once the task has let go of its copies, the context's among them.
template <typename Task, typename... Args>
void run_marked(std::shared_ptr<ThreadEnd> end, Task task, UpdateTaskEnds ends, Args... args) {
    task(std::move(ends), std::move(args)...);
    mark_thread_end(*end);
}

}  // namespace

UpdateThreads::~UpdateThreads() {
    if (!stop_) return;
    stop_->store(true);
    const auto deadline = std::chrono::steady_clock::now() + ThreadEndWait::limit;
    for (const auto& end : ends_) wait_thread_end_until(*end, deadline);
}

std::shared_ptr<ThreadEnd> UpdateThreads::add() {
    std::erase_if(ends_, [](const std::shared_ptr<ThreadEnd>& end) { return thread_ended(*end); });
    return ends_.emplace_back(make_thread_end());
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
    endpoint_.stop = threads_.stop();
    auto [sender, receiver] = unbounded_channel<UpdateEvent>();
    sender_ = std::move(sender);
    receiver_ = std::move(receiver);
}

UpdateTaskEnds Updater::task_ends() const { return {endpoint_, sender_, folder_, context_}; }

void Updater::start_check() {
    try {
        std::thread(run_marked<decltype(&check_for_update_task)>, threads_.add(), &check_for_update_task,
                    task_ends())
            .detach();
    } catch (const std::system_error& error) {
        UpdateTaskEnds ends = task_ends();
        deliver(ends, CheckDone{std::unexpected(thread_failure(error))});
    }
}

void Updater::start_download(Release release) {
    try {
        std::thread(run_marked<decltype(&download_update_task), Release>, threads_.add(), &download_update_task,
                    task_ends(), std::move(release))
            .detach();
    } catch (const std::system_error& error) {
        UpdateTaskEnds ends = task_ends();
        deliver(ends, DownloadDone{std::unexpected(thread_failure(error))});
    }
}

}  // namespace tarvolen
