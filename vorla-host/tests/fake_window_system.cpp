#include "fake_window_system.hpp"

#include <fmt/format.h>

#include <cmath>

#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace vorla::testing {

namespace {

// One type serves both sender interfaces, and each send reports failure, so nothing posted through
// it reaches the event script.
struct IdleSender final : ContextSender, FileChosenSender {
    bool send(ContextRequest) override { return false; }
    bool post(FileChosen) override { return false; }
};

// Stands in for a window's GL surface; the fake GPU never draws to it.
class NoSurface final : public Surface {
  public:
    std::expected<std::unique_ptr<GlContext>, std::string> create_context(const GpuInstance&) override {
        return std::unexpected(std::string("no GL here"));
    }
    SurfaceCapabilities capabilities(const GpuAdapter&) const override { return {}; }
    std::optional<SurfaceConfiguration> default_configuration(const GpuAdapter&, std::uint32_t,
                                                              std::uint32_t) const override {
        return std::nullopt;
    }
    void configure(const std::shared_ptr<GpuDevice>&, const SurfaceConfiguration&) override {}
    // The status is a lost surface, so code that did try to draw would get no texture.
    SurfaceTexture acquire() override { return {.status = SurfaceStatus::Lost}; }
    void present() override {}
};

}  // namespace

std::expected<WindowIcon, std::string> FakeWindowSystem::make_icon(const RgbaImage&) {
    if (icon_error) return std::unexpected(*icon_error);
    return WindowIcon{std::make_shared<int>(1)};
}

std::expected<WindowKey, std::string> FakeWindowSystem::create_window(const WindowAttributes& attributes) {
    // An error is returned before a key is taken or a call recorded, so a failed creation leaves
    // no trace and the next window gets the key this one would have had.
    if (create_error) return std::unexpected(*create_error);
    const WindowKey key = next_key_++;
    FakeWindow& window = windows[key];
    window.attributes = attributes;
    window.state.scale = scale;
    // The requested size is logical and the state holds pixels, rounded to the nearest: 101 wide
    // at a scale of 1.25 is 126.25, kept as 126. The position below is copied without scaling.
    window.state.width = static_cast<std::uint32_t>(std::lround(attributes.size.width * scale));
    window.state.height = static_cast<std::uint32_t>(std::lround(attributes.size.height * scale));
    if (attributes.position) {
        window.state.x = attributes.position->x;
        window.state.y = attributes.position->y;
    }
    window.state.maximized = attributes.maximized;
    calls.push_back(fmt::format("create {}", key));
    return key;
}

void FakeWindowSystem::destroy_window(WindowKey window) {
    calls.push_back(fmt::format("destroy {}", window));
    windows.erase(window);
}

WindowState FakeWindowSystem::state(WindowKey window) {
    // Looks the key up with find so that asking about a destroyed window gives a default state and
    // doesn't bring its entry back.
    const auto found = windows.find(window);
    return found == windows.end() ? WindowState{} : found->second.state;
}

void FakeWindowSystem::show(WindowKey window) {
    calls.push_back(fmt::format("show {}", window));
    // The key should be that of a living window, here and in the other setters that index the map:
    // operator[] adds an entry for a key it doesn't find.
    windows[window].state.visible = true;
}

void FakeWindowSystem::minimize(WindowKey window) {
    calls.push_back(fmt::format("minimize {}", window));
    windows[window].state.minimized = true;
}

void FakeWindowSystem::maximize(WindowKey window) {
    calls.push_back(fmt::format("maximize {}", window));
    windows[window].state.maximized = true;
}

void FakeWindowSystem::restore(WindowKey window) {
    calls.push_back(fmt::format("restore {}", window));
    // Clears both flags at once, so a window minimized while maximized comes back at neither.
    windows[window].state.minimized = false;
    windows[window].state.maximized = false;
}

void FakeWindowSystem::raise(WindowKey window) {
    calls.push_back(fmt::format("raise {}", window));
    // Goes through all windows so that raising one takes the foreground from the others.
    for (auto& [key, other] : windows) other.state.foreground = key == window;
}

void FakeWindowSystem::set_title(WindowKey window, const std::string& title) {
    calls.push_back(fmt::format("title {} {}", window, title));
}

void FakeWindowSystem::set_decorations(WindowKey window, bool decorations) {
    calls.push_back(fmt::format("decorations {} {}", window, decorations));
}

void FakeWindowSystem::request_attention(WindowKey window, bool critical) {
    calls.push_back(fmt::format("attention {} {}", window, critical));
}

// Kept for the test to call, and not written to the list of calls.
void FakeWindowSystem::set_hit_test(WindowKey window, HitTester tester) { windows[window].hit_test = std::move(tester); }

void FakeWindowSystem::show_window_menu(WindowKey window, float x, float y) {
    calls.push_back(fmt::format("window menu {} {} {}", window, x, y));
}

std::expected<std::unique_ptr<Surface>, std::string> FakeWindowSystem::create_surface(WindowKey) {
    if (surface_error) return std::unexpected(*surface_error);
    ++surfaces_made;
    return std::make_unique<NoSurface>();
}

void FakeWindowSystem::wait_events(std::optional<Instant>, std::vector<SystemEvent>& events) {
    ++waits;
    // The timeout is ignored and nothing blocks. An empty script adds a quit request to the events
    // passed in, whereas a scripted batch replaces them.
    if (script.empty()) {
        events.push_back({SystemEvent::QuitRequested{}});
        return;
    }
    events = std::move(script.front());
    script.pop_front();
}

std::shared_ptr<ContextSender> FakeWindowSystem::context_sender() { return std::make_shared<IdleSender>(); }

std::shared_ptr<FileChosenSender> FakeWindowSystem::file_chosen_sender() { return std::make_shared<IdleSender>(); }

std::expected<void, RenderError> FakeGraphics::open_target(WindowKey window, std::unique_ptr<Surface>, std::uint32_t,
                                                           std::uint32_t) {
    // A failed opening counts no device and no target. On success the surface, which was handed
    // over, is destroyed on return, since nothing here keeps it.
    if (open_error) return std::unexpected(*open_error);
    // Stands for one device shared by all targets: opening two windows leaves the count at 1 and
    // two entries in targets.
    if (devices_made == 0) ++devices_made;
    targets.push_back(window);
    return {};
}

std::expected<FrameOutcome, RenderError> FakeGraphics::render(WindowKey window, std::span<const DrawCommand>,
                                                              const FontSystemGuard&, const Rgba&) {
    // Recorded before the outcome is looked at, so frames that are set to fail are listed too.
    // With no outcomes queued, each frame counts as drawn.
    rendered.push_back(window);
    if (outcomes.empty()) return FrameOutcome::Drawn;
    auto outcome = std::move(outcomes.front());
    outcomes.pop_front();
    return outcome;
}

void RecordingApp::init(FrameContext& ctx) {
    ++inits;
    // The context is noted before the hook runs, so the record shows what init was given even if
    // the hook changes it.
    init_window = ctx.id;
    native_menu_at_init = ctx.native_menu;
    if (on_init) on_init(ctx);
}

void RecordingApp::view(Ui& ui, AppWindowId id) {
    views.push_back(id);
    // A hook takes over the whole view and has to set the root itself; without one the view is a
    // bare root.
    if (on_view)
        on_view(ui);
    else
        ui.set_root(Style{});
}

void RecordingApp::update(FrameContext& ctx, std::vector<UiEvent>) {
    updates.push_back(ctx.id);
    if (on_update) on_update(ctx);
}

void RecordingApp::on_input(FrameContext&, const InputBatch& batch) {
    // The three lists grow together, so the same index in each belongs to one batch. The last
    // holds the time this hook ran, which a test can set against the batch's own instant.
    inputs.push_back(batch.inputs);
    input_instants.push_back(batch.at);
    input_hook_instants.push_back(std::chrono::steady_clock::now());
}

void RecordingApp::on_file_chosen(FrameContext& ctx, std::uint64_t request, std::vector<ChosenFile>) {
    // Keeps the window and the request number, enough to tell which window got the answer; the
    // files themselves are dropped.
    chosen.emplace_back(ctx.id, request);
}

}  // namespace vorla::testing
