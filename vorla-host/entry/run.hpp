#pragma once
// The window host's entry: runs the event loop on the calling thread, which must be the
// process's main thread, until the app ends. The app's state stays the caller's and must
// outlive the call.

#include <expected>

#include "vorla-host/app_config.hpp"
#include "vorla-host/app_hooks.hpp"
#include "vorla-host/host_error.hpp"
#include "vorla-host/window_host.hpp"

namespace vorla {

// Over SDL2 and the GPU. The event loop can be made once per process: a second run fails
// with HostError::EventLoop.
std::expected<void, HostError> run(AppConfig config, AppHooks& app, HostParts parts = {});

// Over any window system and GPU.
std::expected<void, HostError> run_on(AppConfig config, AppHooks& app, WindowSystem& system,
                                      HostGraphics& graphics, HostParts parts = {});

}  // namespace vorla
