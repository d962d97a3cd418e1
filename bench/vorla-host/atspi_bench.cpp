// The AT-SPI bridge on a private dbus-daemon of its own: what the UI thread pays to hand a
// 100-node update over (the target is under 20 µs), and a 10,000-node tree applied by the
// bridge's thread and its GetChildren answered to a reader (under 50 ms).

#include <benchmark/benchmark.h>

#include <sdbus-c++/sdbus-c++.h>

#include <memory>
#include <string>
#include <utility>

#include "vorla-host/atspi/atspi_bridge.hpp"
#include "vorla-host/tests/atspi_bus.hpp"
#include "vorla-host/tests/private_bus.hpp"

namespace vorla {
namespace {

// A session bus for the run, which org.a11y.Bus names as the accessibility bus too; without
// one the address is empty and the benchmarks fail on connecting.
class Daemon {
  public:
    Daemon() {
        if (auto bus = test_support::start_private_bus("--session", pid_)) address_ = std::move(*bus);
    }
    ~Daemon() { test_support::end_process(pid_); }
    const std::string& address() const { return address_; }

  private:
    pid_t pid_ = 0;
    std::string address_;
};

// Posts nowhere: the benchmarks ask for no tree, they hand it over.
struct NoLoop final : AccessSender {
    void post(SystemEvent::Access) override {}
};

// A window whose root holds `count` buttons, as a whole tree; `round` changes every label.
TreeUpdate buttons(std::size_t count, int round, bool whole) {
    TreeUpdate update;
    AccessNode root(AccessRole::window);
    std::vector<AccessNodeId> children;
    for (std::size_t i = 0; i < count; ++i) {
        AccessNode button(AccessRole::button);
        button.set_text(AccessProp::label, "Button " + std::to_string(i) + (round % 2 ? "" : " again"));
        button.set(AccessProp::bounds, AccessRect{0, 20.0 * static_cast<double>(i), 100, 20.0 * static_cast<double>(i) + 18});
        button.add_action(AccessAction::click);
        button.add_action(AccessAction::focus);
        children.push_back(i + 1);
        update.nodes.push_back({i + 1, std::move(button)});
    }
    if (whole) {
        root.set(AccessProp::children, std::move(children));
        update.nodes.push_back({0, std::move(root)});
        update.tree = TreeData{};
    }
    update.focus = 1 + static_cast<AccessNodeId>(round % 2);
    return update;
}

struct Bridged {
    Daemon daemon;
    testing::FakeAccessibilityBus a11y{daemon.address()};
    std::shared_ptr<NoLoop> loop = std::make_shared<NoLoop>();
    std::unique_ptr<AtSpiBridge> bridge;
    std::unique_ptr<sdbus::IConnection> reader;
    std::unique_ptr<sdbus::IProxy> app;

    Bridged() {
        bridge = std::make_unique<AtSpiBridge>(AtSpiConfig{.window = 1,
                                                           .app = {"bench", "bench"},
                                                           .session_bus = daemon.address(),
                                                           .atspi_bus = std::nullopt,
                                                           .sender = loop});
        reader = sdbus::createSessionBusConnectionWithAddress(daemon.address());
    }
    // The frame's children as a reader asks for them, once the bridge's name is known.
    std::size_t frame_children(const std::string& bridge_name) {
        auto frame = sdbus::createProxy(*reader, bridge_name, "/org/a11y/atspi/accessible/0");
        std::vector<sdbus::Struct<std::string, sdbus::ObjectPath>> children;
        frame->callMethod("GetChildren").onInterface("org.a11y.atspi.Accessible").storeResultsTo(children);
        return children.size();
    }
};

void BM_UiThreadHandsOverAHundredNodeUpdate(benchmark::State& state) {
    Bridged bridged;
    bridged.bridge->update(buttons(100, 0, true));
    if (bridged.a11y.wait_embedded().empty()) state.SkipWithError("the bridge never embedded");
    int round = 1;
    for (auto _ : state) {
        state.PauseTiming();
        TreeUpdate update = buttons(100, round++, false);
        state.ResumeTiming();
        bridged.bridge->update(std::move(update));
    }
}
BENCHMARK(BM_UiThreadHandsOverAHundredNodeUpdate)->Unit(benchmark::kMicrosecond);

void BM_TenThousandNodeTreeAppliedAndGetChildrenAnswered(benchmark::State& state) {
    Bridged bridged;
    bridged.bridge->update(buttons(1, 0, true));
    const std::string name = bridged.a11y.wait_embedded();
    if (name.empty()) state.SkipWithError("the bridge never embedded");
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TreeUpdate tree = buttons(10'000, round++, true);
        state.ResumeTiming();
        bridged.bridge->update(std::move(tree));
        if (bridged.frame_children(name) != 10'000) state.SkipWithError("the tree did not arrive whole");
    }
}
BENCHMARK(BM_TenThousandNodeTreeAppliedAndGetChildrenAnswered)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorla
