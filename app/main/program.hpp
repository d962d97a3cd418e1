#pragma once
// The program's run: the window description, the state that needs no window, the window
// host's event loop, and the report when the loop fails. The loop and the error box are
// parameters, so a test runs the whole path without a display.

#include <expected>
#include <functional>

#include "app/main/start_error.hpp"
#include "vorla-host/app_config.hpp"
#include "vorla-host/app_hooks.hpp"
#include "vorla-host/host_error.hpp"

namespace tarvolen {

using EventLoop = std::function<std::expected<void, vorla::HostError>(vorla::AppConfig, vorla::AppHooks&)>;

// Title "tarvolen", 1000 x 760, the logo as icon; a refused icon is logged and left out.
vorla::AppConfig window_config();

// Starts the HTTPS client, then runs the app on `loop`; the exit status: 0 after a clean
// end, 1 after the report.
int run_program(const EventLoop& loop, const ErrorBox& box = show_sdl_error_box);

}  // namespace tarvolen
