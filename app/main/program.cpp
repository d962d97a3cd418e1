/*
 * Prepares what the app needs before a window exists, hands it to the event loop and turns the
 * loop's result into the exit status.
 */
#include "app/main/program.hpp"

#include <chrono>
#include <cstdio>
#include <memory>
#include <utility>

#include "app/main/app_state.hpp"
#include "app/main/tarvolen_app.hpp"
#include "app/main/today.hpp"
#include "app/main/window_icon.hpp"
#include "app/update/https_get.hpp"

namespace tarvolen {

vorla::AppConfig window_config() {
    vorla::AppConfig config;
    config.name = "tarvolen";
    config.size = vorla::WindowSize{1000.0, 760.0};
    // Without an icon `config.icon` keeps its default, and the window description is still
    // returned.
    if (auto icon = window_icon())
        config.icon = std::make_shared<const vorla::RgbaImage>(std::move(*icon));
    else
        std::fprintf(stderr, "tarvolen: the window icon: %s\n", icon.error().format().c_str());
    return config;
}

int run_program(const EventLoop& loop, const ErrorBox& box) {
    // Before any thread starts: the Bluetooth thread and the update checks come with the window.
    init_https_client();
    vorla::AppConfig config = window_config();
    const auto start = std::chrono::steady_clock::now();
    // The loop gets the app by reference, so it lives here until the loop has returned. `config`
    // is moved into the loop and must not be read afterwards.
    TarvolenApp app(initial_app_state(start, today()));
    if (auto ran = loop(std::move(config), app); !ran) {
        show_start_error(ran.error().message(), box);
        return 1;
    }
    return 0;
}

}  // namespace tarvolen
