#pragma once
// The program started on a Ui, without a window, for the app's benchmarks: a fake Bluetooth
// central, no update server, nobody's birthday, and host services that do nothing.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "app/main/app_state.hpp"
#include "smartcube/tests/fake_central.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace tarvolen::benchmarks {

struct NoServices final : HookServices {
    std::uint64_t open_file_dialog(vorla::FileDialog) override { return 0; }
    std::expected<bool, vorla::ImageError> update_image(const vorla::BitmapUpdate&) override { return true; }
    void quit() override {}
};

struct QuietWaker final : vorla::ContextSender {
    bool send(vorla::ContextRequest) override { return true; }
};

struct StartedApp {
    vorla::Ui ui{vorla::Fonts::with_builtin_fonts()};
    NoServices services;
    std::optional<AppState> state;

    void start(const std::filesystem::path& data) {
        state.emplace(initial_app_state(SmartCubeClock::time_point{}, vorla::Date{2026, 12, 16}));
        StartSeams seams;
        seams.data_dir = data;
        seams.context = ContextHandle(std::make_shared<QuietWaker>());
        seams.central = [](asio::io_context&) { return std::make_shared<testing::FakeCentral>(); };
        seams.endpoint = UpdateEndpoint{};
        seams.birthday = std::nullopt;
        start_app(*state, ui, std::move(seams));
    }
    // One frame as the host makes it: the update, the rebuild and the layout.
    void frame() {
        HookContext ctx{ui, services};
        state->update(ctx, {});
        ui.rebuild([&](vorla::Ui& u) { state->view(u); });
        benchmark::DoNotOptimize(ui.layout(1000, 760));
    }
};

}  // namespace tarvolen::benchmarks
