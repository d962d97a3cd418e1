/*
 * Builds a WindowHost, runs its loop to the end and returns its result, either over parts the
 * caller supplies or over an SDL window system and GPU graphics made here, in which case a failed
 * creation returns before any host exists.
 */
#include "vorla-host/entry/run.hpp"

#include "vorla-host/atspi/atspi_bridge.hpp"
#include "vorla-host/sdl_window_system.hpp"

namespace vorla {

std::expected<void, HostError> run_on(AppConfig config, AppHooks& app, WindowSystem& system,
                                      HostGraphics& graphics, HostParts parts) {
    WindowHost host(std::move(config), app, system, graphics, std::move(parts));
    host.run_loop();
    return host.result();
}

std::expected<void, HostError> run(AppConfig config, AppHooks& app, HostParts parts) {
    auto system = SdlWindowSystem::create();
    if (!system) return std::unexpected(HostError::event_loop(system.error()));
    const GpuInstance instance = (*system)->gpu_instance();
    SdlWindowSystem& windows = **system;
    // Screen readers reach the windows over AT-SPI unless the caller brought its own bridge.
    if (!parts.make_access_adapter)
        parts.make_access_adapter = [sender = windows.access_sender(), name = config.name](WindowKey window) {
            return std::make_unique<AtSpiBridge>(atspi_config_from_environment(window, {name, name}, sender));
        };
    // The surface callback refers to the window system, so `system` is declared before `graphics`
    // and outlives it.
    GpuGraphics graphics([instance] { return instance; }, [&windows] { return windows.context_surface(); });
    return run_on(std::move(config), app, **system, graphics, std::move(parts));
}

}  // namespace vorla
