// A window for the AT-SPI end-to-end test: a label and a button "Save" over the real window
// host and its AT-SPI bridge. It prints "pressed" and ends when the button is clicked, which
// only a screen reader's action does (nothing else gives input under Xvfb).

#include <cstdio>

#include "vorla-host/entry/run.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace {

struct SaveApp final : vorla::AppHooks {
    void init(vorla::FrameContext&) override {}
    void view(vorla::Ui& ui, vorla::AppWindowId) override {
        const vorla::WidgetId root = ui.set_root(vorla::Style{});
        ui.label(root, "Solves", vorla::Style{});
        save = ui.add_widget(root, vorla::ButtonContent{"Save"}, vorla::Style{});
    }
    void update(vorla::FrameContext& ctx, std::vector<vorla::UiEvent> events) override {
        for (const vorla::UiEvent& event : events)
            if (const auto* click = event.get<vorla::UiEvent::Click>(); click && click->widget == save) {
                std::puts("pressed");
                std::fflush(stdout);
                ctx.context.quit();
            }
    }
    void on_input(vorla::FrameContext&, const vorla::InputBatch&) override {}
    void on_file_chosen(vorla::FrameContext&, std::uint64_t, std::vector<vorla::ChosenFile>) override {}

    vorla::WidgetId save;
};

}  // namespace

int main() {
    vorla::AppConfig config;
    config.name = "atspi-window";
    config.samples = 1;
    config.size = {320.0, 200.0};
    vorla::HostParts parts;
    parts.log = [](std::string_view) {};  // the portal is missing under Xvfb
    SaveApp app;
    const auto ran = vorla::run(config, app, parts);
    if (!ran) {
        std::fprintf(stderr, "atspi-window: %s\n", ran.error().format().c_str());
        return 1;
    }
    return 0;
}
