#pragma once
// The app's update handle: the update channel and the threads that feed it. Each check or
// download runs on a detached thread of its own that owns copies of the sender, the update
// folder, the endpoint and the context; it sends one UpdateEvent, then wakes the event loop,
// and ends. The threads touch no app state; once the app has gone, their send and wake-up do
// nothing. Only the UI thread receives. When the updater goes, a request in flight is told
// to give up and the threads still running are waited for, a bounded time in all, so that the
// process does not exit under a transfer.

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "app/connection/thread_end.hpp"
#include "app/context_handle.hpp"
#include "app/update/download.hpp"
#include "app/update/update_check.hpp"
#include "app/update/update_endpoint.hpp"
#include "smartcube/unbounded_channel.hpp"

namespace tarvolen {

struct CheckDone {
    CheckResult result;
};

struct DownloadDone {
    DownloadResult result;
};

using UpdateEvent = std::variant<CheckDone, DownloadDone>;

// What one update thread owns.
struct UpdateTaskEnds {
    UpdateEndpoint endpoint;
    ChannelSender<UpdateEvent> sender;
    std::filesystem::path folder;
    ContextHandle context;
};

// The thread bodies: run the step, send its one event, wake the event loop.
void check_for_update_task(UpdateTaskEnds ends);
void download_update_task(UpdateTaskEnds ends, Release release);

// The running update threads' ends and the flag that stops their requests.
class UpdateThreads {
  public:
    UpdateThreads() = default;
    UpdateThreads(UpdateThreads&&) noexcept = default;
    UpdateThreads& operator=(UpdateThreads&&) = delete;
    // Stops the requests, then waits up to ThreadEndWait::limit for all the threads together.
    ~UpdateThreads();

    const std::shared_ptr<std::atomic<bool>>& stop() const { return stop_; }
    // A new thread's end; the ends of threads that have finished are let go.
    std::shared_ptr<ThreadEnd> add();

  private:
    std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
    std::vector<std::shared_ptr<ThreadEnd>> ends_;
};

class Updater {
  public:
    Updater(UpdateEndpoint endpoint, std::filesystem::path folder, ContextHandle context);

    // Each starts one thread and returns at once.
    void start_check();
    void start_download(Release release);

    // The oldest event not handled yet, without waiting; UI thread only.
    std::optional<UpdateEvent> try_receive() { return receiver_.try_receive(); }

    const std::filesystem::path& folder() const { return folder_; }

  private:
    UpdateTaskEnds task_ends() const;

    UpdateEndpoint endpoint_;
    ChannelSender<UpdateEvent> sender_;
    ChannelReceiver<UpdateEvent> receiver_;
    std::filesystem::path folder_;
    ContextHandle context_;
    UpdateThreads threads_;
};

}  // namespace tarvolen
