// The program's entry: the window host's event loop over SDL2 and the GPU.

#include "app/main/program.hpp"
#include "vorla-host/entry/run.hpp"

int main() {
    return tarvolen::run_program([](vorla::AppConfig config, vorla::AppHooks& app) {
        return vorla::run(std::move(config), app);
    });
}
