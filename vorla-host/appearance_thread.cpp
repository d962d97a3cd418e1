#include "vorla-host/appearance_thread.hpp"

#include <utility>

#include "vorla-host/portal_settings.hpp"

namespace vorla {

AppearanceThread::AppearanceThread(std::function<std::unique_ptr<PortalSettings>()> connect, HostLog log,
                                   std::function<void()> finished, std::chrono::milliseconds retry_after)
    : connect_(std::move(connect)), log_(std::move(log)), finished_(std::move(finished)), retry_after_(retry_after) {
    thread_ = std::thread([this] { run(); });
}

AppearanceThread::~AppearanceThread() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wanted_.notify_one();
    thread_.join();
}

void AppearanceThread::request() {
    {
        const std::lock_guard lock(mutex_);
        requested_ = true;
    }
    wanted_.notify_one();
}

std::optional<SystemLook> AppearanceThread::take() {
    const std::lock_guard lock(mutex_);
    return std::exchange(fresh_, std::nullopt);
}

SystemLook AppearanceThread::latest() const {
    const std::lock_guard lock(mutex_);
    return latest_;
}

SystemLook AppearanceThread::first_reading(std::chrono::milliseconds bound) {
    request();
    std::unique_lock lock(mutex_);
    read_.wait_for(lock, bound, [this] { return finished_count_ > 0; });
    return latest_;
}

void AppearanceThread::run() {
    std::unique_ptr<PortalSettings> portal;
    const HostLog once = [this](std::string_view line) {
        if (said_.emplace(line).second) log_(line);
    };
    std::unique_lock lock(mutex_);
    bool retry = false;  // the reading before was incomplete: once more, a little later
    for (;;) {
        if (retry) {
            wanted_.wait_for(lock, retry_after_, [this] { return requested_ || stopping_; });
        } else {
            wanted_.wait(lock, [this] { return requested_ || stopping_; });
        }
        if (stopping_) return;
        const bool retrying = retry && !requested_;
        lock.unlock();
        if (!portal) portal = connect_();
        const SystemLook look = read_system_appearance(*portal, once);
        lock.lock();
        // Requests made while a requested reading ran are answered by it; one made during a
        // retry gets a reading of its own. A retry that found nothing new has nothing to
        // tell, and an idle loop is not woken for it.
        const bool news = !retrying || look.appearance != latest_.appearance || look.dark != latest_.dark;
        if (!retrying) requested_ = false;
        latest_ = look;
        ++finished_count_;
        retry = !look.complete && !retrying;
        read_.notify_all();
        if (!news) continue;
        fresh_ = look;
        lock.unlock();
        finished_();
        lock.lock();
    }
}

}  // namespace vorla
