#pragma once
// The system appearance read off the event loop. Portal calls may wait for their timeout, so
// a thread of its own reads when the host asks and the host takes the finished reading on a
// later turn (`finished` wakes the loop for it). A request made while a reading is under way
// joins that reading, so a window's opening and the focus gain that follows it read once; a
// failure line is said once per run, however often the setting cannot be read.
//
// The first window waits for the first reading, within a short bound, so that it opens in
// the desktop's look rather than taking it a turn later. A reading that could not be made
// whole (a portal that D-Bus is still starting answers too late) is made once more, a little
// later, without waiting for the next focus gain; only a retry that finds something new is
// handed on (and wakes the loop).

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "vorla-host/appearance_reader.hpp"
#include "vorla-host/host_log.hpp"

namespace vorla {

class PortalSettings;

class AppearanceThread {
  public:
    static constexpr std::chrono::milliseconds first_bound{250};
    static constexpr std::chrono::milliseconds default_retry{2000};

    // `connect` makes the portal, on the thread, at the first reading; `log` and `finished`
    // are called on the thread. An incomplete reading is made again after `retry_after`.
    AppearanceThread(std::function<std::unique_ptr<PortalSettings>()> connect, HostLog log,
                     std::function<void()> finished, std::chrono::milliseconds retry_after = default_retry);
    // Waits for a reading under way (bounded by the portal's timeout).
    ~AppearanceThread();
    AppearanceThread(const AppearanceThread&) = delete;
    AppearanceThread& operator=(const AppearanceThread&) = delete;

    // Asks for a reading; never waits.
    void request();
    // A reading finished since the last take, else none.
    std::optional<SystemLook> take();
    // The latest finished reading; the defaults before the first.
    SystemLook latest() const;
    // Asks for a reading and, while none has finished yet, waits for it at most `bound`;
    // then the latest.
    SystemLook first_reading(std::chrono::milliseconds bound);

  private:
    void run();

    std::function<std::unique_ptr<PortalSettings>()> connect_;
    HostLog log_;
    std::function<void()> finished_;
    std::set<std::string> said_;  // the thread's own

    mutable std::mutex mutex_;
    std::condition_variable wanted_;
    bool requested_ = false;
    bool stopping_ = false;
    std::chrono::milliseconds retry_after_;
    std::uint64_t finished_count_ = 0;
    std::condition_variable read_;
    SystemLook latest_;
    std::optional<SystemLook> fresh_;
    std::thread thread_;
};

}  // namespace vorla
