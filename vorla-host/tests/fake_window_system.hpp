#pragma once
// Fakes of the host's platform: a window system whose windows are records, a GPU that
// counts devices and targets and answers chosen sample counts and outcomes, and an app
// that records its hooks.

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "vorla-host/app_hooks.hpp"
#include "vorla-host/host_graphics.hpp"
#include "vorla-host/window_system.hpp"

namespace vorla::testing {

struct FakeWindow {
    WindowAttributes attributes;
    WindowState state;
    HitTester hit_test;
};

class FakeWindowSystem final : public WindowSystem {
  public:
    std::expected<WindowIcon, std::string> make_icon(const RgbaImage& image) override;
    std::vector<Monitor> monitors() override { return monitor_list; }
    std::expected<WindowKey, std::string> create_window(const WindowAttributes& attributes) override;
    void destroy_window(WindowKey window) override;
    WindowState state(WindowKey window) override;
    PlatformWindow platform_window(WindowKey window) override { return PlatformWindow{window, std::nullopt}; }
    void show(WindowKey window) override;
    void minimize(WindowKey window) override;
    void maximize(WindowKey window) override;
    void restore(WindowKey window) override;
    void raise(WindowKey window) override;
    void set_title(WindowKey window, const std::string& title) override;
    void set_decorations(WindowKey window, bool decorations) override;
    void request_attention(WindowKey window, bool critical) override;
    void set_hit_test(WindowKey window, HitTester tester) override;
    void show_window_menu(WindowKey window, float x, float y) override;
    void set_cursor(WindowKey window, CursorShape shape) override { cursors[window] = shape; }
    void set_text_input_area(WindowKey window, std::optional<TextInputArea> area) override {
        text_areas[window] = area;
    }
    std::optional<double> refresh_rate(WindowKey) override { return refresh_hz; }
    std::expected<std::unique_ptr<Surface>, std::string> create_surface(WindowKey window) override;
    // Hands out the next scripted batch; with none left the system asks the app to end.
    void wait_events(std::optional<Instant> deadline, std::vector<SystemEvent>& events) override;
    std::shared_ptr<ContextSender> context_sender() override;
    std::shared_ptr<FileChosenSender> file_chosen_sender() override;
    void close_senders() override { senders_closed = true; }

    // Calls in order: "create <key>", "show <key>", "minimize <key>", "destroy <key>", ...
    std::vector<std::string> calls;
    std::map<WindowKey, FakeWindow> windows;
    std::vector<Monitor> monitor_list;
    std::optional<std::string> icon_error;
    std::optional<std::string> create_error;
    std::optional<std::string> surface_error;
    float scale = 1.0f;
    // So fast by default that frames are never held back; pacing tests set a real rate.
    std::optional<double> refresh_hz = 1e9;
    std::map<WindowKey, CursorShape> cursors;
    std::map<WindowKey, std::optional<TextInputArea>> text_areas;
    std::deque<std::vector<SystemEvent>> script;
    int waits = 0;
    int surfaces_made = 0;
    bool senders_closed = false;

  private:
    WindowKey next_key_ = 1;
};

class FakeGraphics final : public HostGraphics {
  public:
    bool has_gpu() const override { return devices_made > 0; }
    std::expected<void, RenderError> open_target(WindowKey window, std::unique_ptr<Surface> surface,
                                                 std::uint32_t width, std::uint32_t height) override;
    std::uint32_t set_sample_count(WindowKey, std::uint32_t samples) override { return std::min(samples, max_samples); }
    void resize(WindowKey, std::uint32_t, std::uint32_t) override {}
    void expose(WindowKey window) override { exposed.push_back(window); }
    std::expected<FrameOutcome, RenderError> render(WindowKey window, std::span<const DrawCommand> commands,
                                                    const FontSystemGuard& fonts, const Rgba& clear) override;
    std::expected<void, RenderError> replace_surface(WindowKey, std::unique_ptr<Surface>) override { return {}; }
    void close_target(WindowKey window) override { closed.push_back(window); }
    std::expected<ImageId, ImageError> register_image(std::span<const std::uint8_t>, std::uint32_t,
                                                      std::uint32_t) override {
        return ImageId{};
    }
    std::expected<bool, ImageError> update_image(ImageId, std::span<const std::uint8_t>, std::uint32_t,
                                                 std::uint32_t) override {
        return true;
    }

    int devices_made = 0;
    std::uint32_t max_samples = 4;
    std::optional<RenderError> open_error;
    std::vector<WindowKey> targets;
    std::vector<WindowKey> closed;
    std::vector<WindowKey> exposed;
    std::vector<WindowKey> rendered;
    // Answers of the next frames, in order; Drawn once they run out.
    std::deque<std::expected<FrameOutcome, RenderError>> outcomes;
};

class RecordingApp final : public AppHooks {
  public:
    void init(FrameContext& ctx) override;
    void view(Ui& ui, AppWindowId id) override;
    void update(FrameContext& ctx, std::vector<UiEvent> events) override;
    void on_input(FrameContext& ctx, const InputBatch& batch) override;
    void on_file_chosen(FrameContext& ctx, std::uint64_t request, std::vector<ChosenFile> files) override;

    int inits = 0;
    std::optional<AppWindowId> init_window;
    bool native_menu_at_init = false;
    std::vector<AppWindowId> views;
    std::vector<AppWindowId> updates;
    std::vector<std::pair<AppWindowId, std::uint64_t>> chosen;
    std::vector<std::vector<InputEvent>> inputs;  // the batches on_input got
    std::vector<Instant> input_instants;           // their instants, and when the hook ran
    std::vector<Instant> input_hook_instants;
    std::function<void(FrameContext&)> on_init;
    std::function<void(FrameContext&)> on_update;
    // Builds the view; without it the view is an empty root.
    std::function<void(Ui&)> on_view;
};

}  // namespace vorla::testing
