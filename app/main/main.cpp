// The program's entry: describes the window, builds the state that needs no window and hands
// both to the window host, which runs until the program ends.

#include <chrono>
#include <cstdio>
#include <memory>
#include <utility>

#include "app/main/app_state.hpp"
#include "app/main/start_error.hpp"
#include "app/main/tarvolen_app.hpp"
#include "app/main/today.hpp"
#include "app/main/window_icon.hpp"
#include "vorla-host/run.hpp"

int main() {
    vorla::AppConfig config;
    config.name = "tarvolen";
    config.size = vorla::WindowSize{1000.0, 760.0};
    if (auto icon = tarvolen::window_icon())
        config.icon = std::make_shared<const vorla::RgbaImage>(std::move(*icon));
    else
        std::fprintf(stderr, "tarvolen: the window icon: %s\n", icon.error().format().c_str());

    const auto start = std::chrono::steady_clock::now();
    tarvolen::TarvolenApp app(tarvolen::initial_app_state(start, tarvolen::today()));
    if (auto ran = vorla::run(std::move(config), app); !ran) {
        tarvolen::show_start_error(ran.error().message());
        return 1;
    }
    return 0;
}
