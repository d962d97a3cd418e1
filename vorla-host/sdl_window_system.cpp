#include "vorla-host/sdl_window_system.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <deque>
#include <mutex>

#include "vorla-render/rgba_image.hpp"
#include "vorla-render/sdl_window_surface.hpp"

namespace vorla {

namespace {

std::atomic<bool> system_made = false;

enum class PostedKind : Sint32 { wake = 0, file_chosen = 1 };

struct SdlIcon {
    std::vector<std::uint8_t> pixels;
    SDL_Surface* surface = nullptr;

    SdlIcon() = default;
    SdlIcon(const SdlIcon&) = delete;
    SdlIcon& operator=(const SdlIcon&) = delete;
    ~SdlIcon() {
        if (surface != nullptr) SDL_FreeSurface(surface);
    }
};

SDL_Window* window_of(WindowKey key) { return SDL_GetWindowFromID(static_cast<Uint32>(key)); }

SDL_HitTestResult hit_result(const HitZone& zone) {
    static constexpr SDL_HitTestResult edges[] = {
        SDL_HITTEST_RESIZE_TOP,     SDL_HITTEST_RESIZE_BOTTOM,   SDL_HITTEST_RESIZE_LEFT,
        SDL_HITTEST_RESIZE_RIGHT,   SDL_HITTEST_RESIZE_TOPLEFT,  SDL_HITTEST_RESIZE_TOPRIGHT,
        SDL_HITTEST_RESIZE_BOTTOMLEFT, SDL_HITTEST_RESIZE_BOTTOMRIGHT};
    switch (zone.kind) {
        case HitZone::title_bar:
            return SDL_HITTEST_DRAGGABLE;
        case HitZone::resize:
            return zone.edge < 8 ? edges[zone.edge] : SDL_HITTEST_NORMAL;
        case HitZone::normal:
            break;
    }
    return SDL_HITTEST_NORMAL;
}

float window_scale(SDL_Window* window) {
    int w = 0;
    int h = 0;
    int drawable_w = 0;
    int drawable_h = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GL_GetDrawableSize(window, &drawable_w, &drawable_h);
    return w > 0 && drawable_w > 0 ? static_cast<float>(drawable_w) / static_cast<float>(w) : 1.0f;
}

}  // namespace

// The loop's shared end: alive until the senders close, and the dialog answers waiting
// for the loop to take them.
struct SdlWindowSystem::Loop final : ContextSender, FileChosenSender {
    Uint32 event_type = 0;
    std::mutex mutex;
    bool alive = true;
    std::deque<FileChosen> chosen;

    bool push(PostedKind kind) {
        SDL_Event event{};
        event.type = event_type;
        event.user.code = static_cast<Sint32>(kind);
        return SDL_PushEvent(&event) == 1;
    }
    bool send(ContextRequest) override {
        const std::lock_guard lock(mutex);
        if (!alive) return true;
        return !push(PostedKind::wake);
    }
    bool post(FileChosen answer) override {
        const std::lock_guard lock(mutex);
        if (!alive) return true;
        chosen.push_back(std::move(answer));
        return !push(PostedKind::file_chosen);
    }
};

SdlWindowSystem::SdlWindowSystem() : loop_(std::make_shared<Loop>()) {}

std::expected<std::unique_ptr<SdlWindowSystem>, std::string> SdlWindowSystem::create() {
    if (system_made.exchange(true)) return std::unexpected(std::string("an event loop was made before in this process"));
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return std::unexpected(std::string("SDL_Init: ") + SDL_GetError());
    std::unique_ptr<SdlWindowSystem> system(new SdlWindowSystem());
    system->loop_->event_type = SDL_RegisterEvents(1);
    if (system->loop_->event_type == static_cast<Uint32>(-1)) {
        SDL_Quit();
        return std::unexpected(std::string("SDL_RegisterEvents: no event type is left"));
    }
    system->instance_ = create_gpu_instance(GpuPlatform::Sdl);
    return system;
}

std::expected<std::unique_ptr<Surface>, std::string> SdlWindowSystem::context_surface() {
    if (context_window_ == nullptr) {
        context_window_ = SDL_CreateWindow("vorla context", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1,
                                           SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        if (context_window_ == nullptr) return std::unexpected(std::string(SDL_GetError()));
    }
    return std::make_unique<SdlWindowSurface>(context_window_);
}

SdlWindowSystem::~SdlWindowSystem() {
    close_senders();
    if (context_window_ != nullptr) SDL_DestroyWindow(context_window_);
    for (auto& [key, tester] : hit_testers_)
        if (SDL_Window* window = window_of(key)) SDL_SetWindowHitTest(window, nullptr, nullptr);
    SDL_Quit();
}

std::expected<WindowIcon, std::string> SdlWindowSystem::make_icon(const RgbaImage& image) {
    auto icon = std::make_shared<SdlIcon>();
    icon->pixels.assign(image.pixels().begin(), image.pixels().end());
    icon->surface = SDL_CreateRGBSurfaceWithFormatFrom(icon->pixels.data(), static_cast<int>(image.width()),
                                                       static_cast<int>(image.height()), 32,
                                                       static_cast<int>(image.width() * 4), SDL_PIXELFORMAT_RGBA32);
    if (icon->surface == nullptr) return std::unexpected(std::string(SDL_GetError()));
    return WindowIcon{icon};
}

std::vector<Monitor> SdlWindowSystem::monitors() {
    std::vector<Monitor> monitors;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(i, &bounds) != 0) continue;
        // SDL2 places windows in the displays' own coordinates and knows no scale per display.
        monitors.push_back({.x = static_cast<double>(bounds.x),
                            .y = static_cast<double>(bounds.y),
                            .width = static_cast<double>(bounds.w),
                            .height = static_cast<double>(bounds.h),
                            .scale = 1.0});
    }
    return monitors;
}

std::expected<WindowKey, std::string> SdlWindowSystem::create_window(const WindowAttributes& attributes) {
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (attributes.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (!attributes.decorations) flags |= SDL_WINDOW_BORDERLESS;
    if (attributes.maximized) flags |= SDL_WINDOW_MAXIMIZED;
    if (attributes.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (attributes.always_on_top) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    const int x = attributes.position ? attributes.position->x : static_cast<int>(SDL_WINDOWPOS_UNDEFINED);
    const int y = attributes.position ? attributes.position->y : static_cast<int>(SDL_WINDOWPOS_UNDEFINED);
    const auto side = [](double logical) {
        return static_cast<int>(std::clamp(std::round(logical), 1.0, 65535.0));
    };
    SDL_Window* window = SDL_CreateWindow(attributes.title.c_str(), x, y, side(attributes.size.width),
                                          side(attributes.size.height), flags);
    if (window == nullptr) return std::unexpected(std::string(SDL_GetError()));
    if (attributes.min_size)
        SDL_SetWindowMinimumSize(window, side(attributes.min_size->width), side(attributes.min_size->height));
    if (attributes.icon)
        SDL_SetWindowIcon(window, static_cast<const SdlIcon*>(attributes.icon->data.get())->surface);
    return static_cast<WindowKey>(SDL_GetWindowID(window));
}

void SdlWindowSystem::destroy_window(WindowKey key) {
    SDL_Window* window = window_of(key);
    if (window != nullptr) {
        SDL_SetWindowHitTest(window, nullptr, nullptr);
        SDL_DestroyWindow(window);
    }
    hit_testers_.erase(key);
}

WindowState SdlWindowSystem::state(WindowKey key) {
    SDL_Window* window = window_of(key);
    if (window == nullptr) return {};
    const Uint32 flags = SDL_GetWindowFlags(window);
    WindowState state;
    state.visible = (flags & SDL_WINDOW_SHOWN) != 0 && (flags & SDL_WINDOW_HIDDEN) == 0;
    state.minimized = (flags & SDL_WINDOW_MINIMIZED) != 0;
    state.maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
    state.fullscreen = (flags & SDL_WINDOW_FULLSCREEN) != 0;
    state.focused = (flags & SDL_WINDOW_INPUT_FOCUS) != 0;
    state.foreground = state.focused;
    state.scale = window_scale(window);
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    state.x = static_cast<std::int32_t>(std::lround(x * state.scale));
    state.y = static_cast<std::int32_t>(std::lround(y * state.scale));
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    state.width = static_cast<std::uint32_t>(std::max(w, 0));
    state.height = static_cast<std::uint32_t>(std::max(h, 0));
    return state;
}

PlatformWindow SdlWindowSystem::platform_window(WindowKey key) {
    PlatformWindow platform{key, std::nullopt};
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_Window* window = window_of(key);
        window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11)
        platform.x11_id = static_cast<std::uint64_t>(info.info.x11.window);
    return platform;
}

void SdlWindowSystem::show(WindowKey key) {
    if (SDL_Window* window = window_of(key)) SDL_ShowWindow(window);
}

void SdlWindowSystem::minimize(WindowKey key) {
    if (SDL_Window* window = window_of(key)) SDL_MinimizeWindow(window);
}

void SdlWindowSystem::maximize(WindowKey key) {
    if (SDL_Window* window = window_of(key)) SDL_MaximizeWindow(window);
}

void SdlWindowSystem::restore(WindowKey key) {
    if (SDL_Window* window = window_of(key)) SDL_RestoreWindow(window);
}

void SdlWindowSystem::raise(WindowKey key) {
    if (SDL_Window* window = window_of(key)) SDL_RaiseWindow(window);
}

void SdlWindowSystem::set_title(WindowKey key, const std::string& title) {
    if (SDL_Window* window = window_of(key)) SDL_SetWindowTitle(window, title.c_str());
}

void SdlWindowSystem::set_decorations(WindowKey key, bool decorations) {
    if (SDL_Window* window = window_of(key)) SDL_SetWindowBordered(window, decorations ? SDL_TRUE : SDL_FALSE);
}

void SdlWindowSystem::request_attention(WindowKey key, bool critical) {
    if (SDL_Window* window = window_of(key))
        SDL_FlashWindow(window, critical ? SDL_FLASH_UNTIL_FOCUSED : SDL_FLASH_BRIEFLY);
}

void SdlWindowSystem::set_hit_test(WindowKey key, HitTester tester) {
    SDL_Window* window = window_of(key);
    if (window == nullptr) return;
    if (!tester) {
        SDL_SetWindowHitTest(window, nullptr, nullptr);
        hit_testers_.erase(key);
        return;
    }
    auto& stored = hit_testers_[key];
    stored = std::make_unique<HitTester>(std::move(tester));
    SDL_SetWindowHitTest(
        window,
        [](SDL_Window* at, const SDL_Point* point, void* data) {
            const float scale = window_scale(at);
            return hit_result((*static_cast<HitTester*>(data))(static_cast<float>(point->x) * scale,
                                                               static_cast<float>(point->y) * scale));
        },
        stored.get());
}

// SDL2 offers no system window menu.
void SdlWindowSystem::show_window_menu(WindowKey, float, float) {}

std::expected<std::unique_ptr<Surface>, std::string> SdlWindowSystem::create_surface(WindowKey key) {
    SDL_Window* window = window_of(key);
    if (window == nullptr) return std::unexpected(std::string("the window is gone"));
    return std::make_unique<SdlWindowSurface>(window);
}

void SdlWindowSystem::wait_events(std::optional<Instant> deadline, std::vector<SystemEvent>& events) {
    SDL_Event event{};
    int got = 0;
    if (!deadline) {
        got = SDL_WaitEvent(&event);
    } else {
        const auto left = *deadline - std::chrono::steady_clock::now();
        // Rounded up, so the loop never wakes before the instant.
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
        got = ms <= 0 ? SDL_PollEvent(&event) : SDL_WaitEventTimeout(&event, static_cast<int>(std::min<long long>(ms, 1 << 30)));
    }
    while (got != 0) {
        if (event.type == SDL_QUIT) {
            events.push_back({SystemEvent::QuitRequested{}});
        } else if (event.type == SDL_WINDOWEVENT) {
            const WindowKey key = event.window.windowID;
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    events.push_back({SystemEvent::CloseRequested{key}});
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_RESTORED:
                    events.push_back({SystemEvent::Resized{key}});
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    events.push_back({SystemEvent::RedrawRequested{key}});
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    events.push_back({SystemEvent::FocusChanged{key, true}});
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    events.push_back({SystemEvent::FocusChanged{key, false}});
                    break;
                default:
                    events.push_back({SystemEvent::Other{key}});
                    break;
            }
        } else if (event.type == loop_->event_type) {
            if (event.user.code == static_cast<Sint32>(PostedKind::wake)) {
                events.push_back({SystemEvent::Request{}});
            } else {
                const std::lock_guard lock(loop_->mutex);
                while (!loop_->chosen.empty()) {
                    events.push_back({SystemEvent::Chosen{std::move(loop_->chosen.front())}});
                    loop_->chosen.pop_front();
                }
            }
        } else {
            events.push_back({SystemEvent::Other{}});
        }
        got = SDL_PollEvent(&event);
    }
}

std::shared_ptr<ContextSender> SdlWindowSystem::context_sender() { return loop_; }

std::shared_ptr<FileChosenSender> SdlWindowSystem::file_chosen_sender() { return loop_; }

void SdlWindowSystem::close_senders() {
    const std::lock_guard lock(loop_->mutex);
    loop_->alive = false;
}

}  // namespace vorla
