#pragma once
// The accessibility side of a private session bus for bridge tests: org.a11y.Bus naming the
// bus itself as the accessibility bus, with org.a11y.Status the test switches, and a registry
// that records the application embedded with it. It serves on a thread of its own; tests and
// benchmarks share it.

#include <sdbus-c++/sdbus-c++.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

namespace vorla::testing {

class FakeAccessibilityBus {
  public:
    using Ref = sdbus::Struct<std::string, sdbus::ObjectPath>;

    explicit FakeAccessibilityBus(const std::string& address, bool enabled = true)
        : address_(address), enabled_(enabled), connection_(sdbus::createSessionBusConnectionWithAddress(address)) {
        connection_->requestName("org.a11y.Bus");
        connection_->requestName("org.a11y.atspi.Registry");
        status_ = sdbus::createObject(*connection_, "/org/a11y/bus");
        status_->registerMethod("GetAddress").onInterface("org.a11y.Bus").implementedAs([this] { return address_; });
        status_->registerProperty("IsEnabled").onInterface("org.a11y.Status").withGetter([this] {
            const std::lock_guard lock(mutex_);
            return enabled_;
        });
        status_->registerProperty("ScreenReaderEnabled").onInterface("org.a11y.Status").withGetter([] { return false; });
        status_->finishRegistration();
        registry_ = sdbus::createObject(*connection_, "/org/a11y/atspi/accessible/root");
        registry_->registerMethod("Embed").onInterface("org.a11y.atspi.Socket").implementedAs([this](Ref app) {
            const std::lock_guard lock(mutex_);
            embedded_ = app;
            ++embeds_;
            changed_.notify_all();
            return Ref{"org.a11y.atspi.Registry", sdbus::ObjectPath("/org/a11y/atspi/accessible/root")};
        });
        registry_->registerMethod("Unembed").onInterface("org.a11y.atspi.Socket").implementedAs([this](Ref) {
            const std::lock_guard lock(mutex_);
            ++unembeds_;
            changed_.notify_all();
        });
        registry_->finishRegistration();
        connection_->enterEventLoopAsync();
    }
    ~FakeAccessibilityBus() { connection_->leaveEventLoop(); }

    void set_enabled(bool on) {
        {
            const std::lock_guard lock(mutex_);
            enabled_ = on;
        }
        status_->emitPropertiesChangedSignal("org.a11y.Status", {"IsEnabled"});
    }

    // The bus name of the application embedded the `n`th time, once it is; "" when it never
    // is (the wait is a guard against a bridge that never embeds, not a pause).
    std::string wait_embedded(int n = 1) {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, std::chrono::seconds(20), [&] { return embeds_ >= n; })) return {};
        return embedded_->get<0>();
    }
    int embeds() {
        const std::lock_guard lock(mutex_);
        return embeds_;
    }

  private:
    std::string address_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool enabled_ = true;
    int embeds_ = 0;
    int unembeds_ = 0;
    std::optional<Ref> embedded_;
    std::unique_ptr<sdbus::IConnection> connection_;
    std::unique_ptr<sdbus::IObject> status_;
    std::unique_ptr<sdbus::IObject> registry_;
};

}  // namespace vorla::testing
