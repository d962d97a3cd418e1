#pragma once
// AtSpiBridge: the Linux AccessAdapter, the accessibility tree on the AT-SPI2 bus. It runs a
// thread "atspi" with its own bus connection and the mirror of the tree; all D-Bus work is
// there. The UI thread only queues updates (an update that changes nothing is dropped without
// waking the thread) and reads the active flag. Readers' requests are answered from the
// mirror and posted to the loop as SystemEvent::Access.
//
// The bus is AT_SPI_BUS_ADDRESS, else the one org.a11y.Bus names on the session bus; only
// unix: addresses are used; without one the bridge stays inactive, silently. It is active
// while org.a11y.Status has IsEnabled or ScreenReaderEnabled set (an explicit address with no
// status to read counts as enabled), and follows their changes: on, it asks for a whole tree
// and embeds the application with the registry once that tree came; off, it posts the
// deactivation, unembeds and empties the mirror.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "vorla-host/access_adapter.hpp"
#include "vorla-host/access_sender.hpp"
#include "vorla-host/atspi/atspi_objects.hpp"

namespace vorla {

struct AtSpiConfig {
    WindowKey window = 0;
    atspi::AppInfo app;
    // The session bus's address; none: the process's session bus.
    std::optional<std::string> session_bus;
    // The accessibility bus's address as AT_SPI_BUS_ADDRESS gives it; none: ask the session bus.
    std::optional<std::string> atspi_bus;
    std::shared_ptr<AccessSender> sender;
};

// The config's buses from the process's environment.
AtSpiConfig atspi_config_from_environment(WindowKey window, atspi::AppInfo app, std::shared_ptr<AccessSender> sender);

// Whether an accessibility bus address is one the bridge connects to (the per-user unix: kind).
bool usable_atspi_address(std::string_view address);

class AtSpiBridge final : public AccessAdapter {
  public:
    explicit AtSpiBridge(AtSpiConfig config);
    ~AtSpiBridge() override;
    AtSpiBridge(const AtSpiBridge&) = delete;
    AtSpiBridge& operator=(const AtSpiBridge&) = delete;

    bool active() const override { return active_.load(std::memory_order_acquire); }
    void update(TreeUpdate update) override;
    // Taken before the next reader's call is answered; no wake-up needed.
    void place(const Rect& on_screen) override;

    // How often the UI thread woke the bridge; for tests and benchmarks.
    std::uint64_t wakes() const { return wakes_.load(std::memory_order_relaxed); }

    struct Thread;

  private:
    void wake();

    std::atomic<bool> active_ = false;
    std::atomic<std::uint64_t> wakes_ = 0;
    AccessNodeId queued_focus_ = 0;  // the UI thread's: the focus of the last queued update
    bool queued_any_ = false;
    std::unique_ptr<Thread> thread_;
    std::thread runner_;
};

}  // namespace vorla
