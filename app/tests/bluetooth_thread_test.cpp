// The real Bluetooth thread with the fake central: statuses arrive with wake-ups, and the
// thread ends when the app drops its command sender.
#include <gtest/gtest.h>

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "app/connection/bluetooth_thread.hpp"
#include "smartcube/tests/fake_central.hpp"

namespace tarvolen {
namespace {

struct Signal {
    std::mutex mutex;
    std::condition_variable changed;
    int wakes = 0;
    std::string thread_name;
    bool central_gone = false;
};

struct CountingWaker final : vorla::ContextSender {
    explicit CountingWaker(std::shared_ptr<Signal> s) : signal(std::move(s)) {}
    bool send(vorla::ContextRequest) override {
        std::lock_guard lock(signal->mutex);
        ++signal->wakes;
        signal->changed.notify_all();
        return false;
    }
    std::shared_ptr<Signal> signal;
};

// Notes when the thread has released the central, that is when the runtime is gone.
struct WatchedCentral final : testing::FakeCentral {
    explicit WatchedCentral(std::shared_ptr<Signal> s) : signal(std::move(s)) {}
    ~WatchedCentral() override {
        std::lock_guard lock(signal->mutex);
        signal->central_gone = true;
        signal->changed.notify_all();
    }
    std::shared_ptr<Signal> signal;
};

TEST(BluetoothThread, RunsTheLinkOnItsOwnThread) {
    auto signal = std::make_shared<Signal>();
    LinkEnds ends =
        start_bluetooth_thread(vorla::ContextHandle(std::make_shared<CountingWaker>(signal)),
                               [signal](asio::io_context&) -> std::shared_ptr<BleCentral> {
                                   char name[16] = {};
                                   pthread_getname_np(pthread_self(), name, sizeof name);
                                   std::lock_guard lock(signal->mutex);
                                   signal->thread_name = name;
                                   return std::make_shared<WatchedCentral>(signal);  // no adapters
                               });
    ASSERT_TRUE(ends.commands.send(LinkCommand::Connect));
    {
        std::unique_lock lock(signal->mutex);
        ASSERT_TRUE(signal->changed.wait_for(lock, std::chrono::seconds(30),
                                             [&] { return signal->wakes == 2; }));
        EXPECT_EQ(signal->thread_name, "bluetooth");
    }
    EXPECT_EQ(std::get<LinkStatus>(*ends.events.try_receive()), LinkStatus::scanning());
    EXPECT_EQ(std::get<LinkStatus>(*ends.events.try_receive()),
              LinkStatus::failed("no bluetooth adapter found"));

    // Dropping the ends closes the command channel, and waits until the thread has ended.
    { const LinkEnds gone = std::move(ends); }
    const std::lock_guard lock(signal->mutex);
    EXPECT_TRUE(signal->central_gone);
}

// Once the ends have gone the thread is over, down to what it drops on its way out (here its
// copy of the central factory), so that it never runs on into the process's exit. Each start
// and end races the thread's last steps against the app once.
TEST(BluetoothThread, IsOverWhenItsEndsHaveGone) {
    for (int run = 0; run < 100; ++run) {
        auto held = std::make_shared<int>(run);
        const std::weak_ptr<int> watched = held;
        {
            const LinkEnds ends = start_bluetooth_thread(
                vorla::ContextHandle(std::make_shared<CountingWaker>(std::make_shared<Signal>())),
                [held = std::move(held)](asio::io_context&) -> std::shared_ptr<BleCentral> {
                    return std::make_shared<testing::FakeCentral>();
                });
        }
        ASSERT_TRUE(watched.expired()) << "run " << run;
    }
}

}  // namespace
}  // namespace tarvolen
