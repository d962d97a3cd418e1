/*
 * Builds the host and runs its loop to the end, then returns the host's result. run() supplies the
 * SDL window system and GPU graphics, while run_on() takes any pair from the caller.
 */
#include "vorla-host/run.hpp"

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
    // The second callback holds a reference to the window system, which is declared first and so
    // outlives the graphics.
    GpuGraphics graphics([instance] { return instance; }, [&windows] { return windows.context_surface(); });
    return run_on(std::move(config), app, **system, graphics, std::move(parts));
}

}  // namespace vorla
