#pragma once
// The app's update handle: the update channel and the threads that feed it. Each check or
// download runs on a thread of its own that owns copies of the sender, the update folder,
// the endpoint and the context; it sends one UpdateEvent, then wakes the event loop, and
// ends. The threads touch no app state; once the event loop has ended, their wake-up does
// nothing. Only the UI thread receives.
//
// No thread outlives the updater, so none runs into the process's exit (where the TLS
// library's clean-up would free what a transfer still uses): when the updater goes it stops
// the requests, which wakes every transfer out of its wait at once, and joins each thread.
// The wait is bounded by the longest step a transfer cannot leave, such as reading the
// certificate store; no step waits on the network.

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <variant>
#include <vector>

#include "app/context_handle.hpp"
#include "app/update/download.hpp"
#include "app/update/update_check.hpp"
#include "app/update/update_endpoint.hpp"
#include "app/update/update_stop.hpp"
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

// The threads' names, as `ps -L` and a debugger show them.
inline constexpr const char* check_thread_name = "update check";
inline constexpr const char* download_thread_name = "update download";

// The thread bodies: run the step, send its one event, wake the event loop.
void check_for_update_task(UpdateTaskEnds ends);
void download_update_task(UpdateTaskEnds ends, Release release);

// The update threads and the stop of their requests.
class UpdateThreads {
  public:
    UpdateThreads() = default;
    UpdateThreads(UpdateThreads&&) noexcept = default;
    UpdateThreads& operator=(UpdateThreads&&) = delete;
    // Stops the requests, then joins every thread.
    ~UpdateThreads();

    const std::shared_ptr<UpdateStop>& stop() const { return stop_; }
    // Runs `body` on a new thread named `name` (at most 15 bytes, as the system shows it);
    // the threads that have finished are joined first. Throws std::system_error when no
    // thread can be started.
    void start(const char* name, std::function<void()> body);

  private:
    struct Running {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    std::shared_ptr<UpdateStop> stop_ = std::make_shared<UpdateStop>();
    std::vector<Running> running_;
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
