// Opening the pending windows: each window with its surface target, its Ui, clipboard,
// inspector, appearance and theme; the first one also makes the GPU and the fonts and runs
// the app's init.

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "vorla-app/clipboard_service.hpp"
#include "vorla-host/window_host.hpp"
#include "vorla-host/window_placement.hpp"
#include "vorla-render/rgba_image.hpp"
#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace vorla {

namespace {

// Roles come from Ui::window_zone_at as plain numbers. 255 means title bar, 0 to 7 mean resizing
// and are passed on as the edge, and 8 to 254 get the default zone, so role 3 resizes with edge 3
// and role 100 is plain content.
constexpr std::uint8_t title_bar_role = 255;
constexpr std::uint8_t last_resize_role = 7;

}  // namespace

// The queue is swapped out before the loop, so an init that queues another window cannot change
// the vector being walked. The first failure ends the pass. open_window has stored the error by
// then, and request_pass looks at error_ straight afterwards.
void WindowHost::open_pending_windows() {
    // Windows queued while these open (by the app's init) wait for the next pass.
    std::vector<PendingWindow> pending = std::exchange(context_->windows().to_open, {});
    for (const PendingWindow& window : pending)
        if (!open_window(window.id, window.desc)) return;
}

// Keeps the geometry of the last normal state. A minimized or empty window changes nothing, and a
// maximized or fullscreen one updates its two flags while size and position stay as they were
// before.
void WindowHost::record_geometry(WindowEntry& entry) {
    const WindowState state = system_->state(entry.window->key());
    if (state.minimized || state.width < 1 || state.height < 1) return;
    entry.geometry.maximized = state.maximized;
    entry.geometry.fullscreen = state.fullscreen;
    if (state.maximized || state.fullscreen) return;
    entry.geometry.size = {logical_from_physical(state.width, state.scale),
                           logical_from_physical(state.height, state.scale)};
    entry.geometry.position = WindowPosition{logical_from_physical(state.x, state.scale),
                                             logical_from_physical(state.y, state.scale)};
}

void WindowHost::read_refresh_rate(WindowEntry& entry) {
    // Displays that report no rate are taken to refresh 60 times a second.
    const double hertz = system_->refresh_rate(entry.window->key()).value_or(60.0);
    // At 60 Hz the period is 16,666,666 ns, the fraction being cut off. The floor of 1.0 keeps a
    // zero or negative rate from giving an infinite or negative period, so the longest period is
    // one second.
    entry.frame_period = std::chrono::nanoseconds(static_cast<std::int64_t>(1e9 / std::max(hertz, 1.0)));
}

// Needs entry.ui, so open_window calls it after making the Ui. The window gets its own resize
// border if it is undecorated, resizable, neither maximized nor fullscreen, and has a finite
// border width above zero; otherwise the width is passed as 0. The content rectangle keeps the
// units of the system's state, without conversion to logical ones.
void WindowHost::tell_window_chrome(WindowEntry& entry) {
    const WindowState state = system_->state(entry.window->key());
    const bool own_border = !entry.decorations && entry.resizable && !state.maximized && !state.fullscreen &&
                            std::isfinite(entry.resize_border) && entry.resize_border > 0.0;
    entry.maximized = state.maximized;
    entry.ui->set_window_frame(WindowFrame{
        .own_frame = own_border,
        .border_width = own_border ? static_cast<float>(entry.resize_border) : 0.0f,
        .content = Rect{0.0f, 0.0f, static_cast<float>(state.width), static_cast<float>(state.height)}});
}

// Returns false in two cases, each after storing the error: the system window cannot be created,
// or its surface or render target cannot. An icon, screenshot exclusion or sample count that
// cannot be had is logged and the window opens without it.
bool WindowHost::open_window(AppWindowId id, const WindowDesc& desc) {
    const WindowSize size = opening_size(desc);
    WindowAttributes attributes{.title = desc.title,
                                .size = size,
                                .min_size = desc.min_size,
                                .resizable = desc.resizable,
                                .decorations = desc.decorations,
                                .maximized = desc.maximized,
                                .fullscreen = desc.fullscreen,
                                .always_on_top = desc.always_on_top};
    if (desc.icon) {
        auto icon = system_->make_icon(*desc.icon);
        if (icon)
            attributes.icon = std::move(*icon);
        else
            log(fmt::format("the icon of window {} could not be made: {}", desc.title, icon.error()));
    }
    if (desc.position) attributes.position = physical_position(*desc.position, size.width, system_->monitors());

    const auto created = system_->create_window(attributes);
    if (!created) {
        store_error(HostError::window(created.error()));
        return false;
    }
    const WindowKey key = *created;
    WindowEntry entry;
    entry.id = id;
    entry.resize_border = desc.resize_border;
    entry.decorations = desc.decorations;
    entry.resizable = desc.resizable;
    entry.window = std::make_unique<HostWindow>(*system_, key, dialogs_, parts_.log);

    if (desc.keep_out_of_screenshots)
        if (auto kept = entry.window->keep_out_of_screenshots(true); !kept)
            log(fmt::format("window {} is not kept out of screenshots: {}", desc.title, kept.error()));

    // The order here is fixed: the adapter is made while the window is still hidden, and the
    // window is shown after that. Moving show() up would trip this check.
    ensure(!system_->state(key).visible, "a window's accessibility adapter is made before the window is first shown");
    entry.access = parts_.make_access_adapter(key);
    system_->show(key);
    place_access(entry);

    // Read after show(), so that the render target and the Ui's scale start from the state of the
    // shown window.
    WindowState state = system_->state(key);
    auto surface = system_->create_surface(key);
    // A missing surface is turned into a RenderError, so both ways to fail share the branch below.
    std::expected<void, RenderError> target =
        surface ? graphics_->open_target(key, std::move(*surface), state.width, state.height)
                : std::unexpected(RenderError{.kind = RenderError::Kind::CreateSurface, .gpu = {}, .message = surface.error()});
    if (!target) {
        // Neither windows_ nor the context knows the window yet, so there is no entry to take back
        // there.
        system_->destroy_window(key);
        store_error(HostError::rendering(target.error()));
        return false;
    }
    if (desc.samples > 1) {
        ensure(graphics_->has_gpu(), "the GPU was acquired above");
        const std::uint32_t used = graphics_->set_sample_count(key, desc.samples);
        if (used != desc.samples)
            log(fmt::format("window {} is drawn at {} samples per pixel: the device cannot do {}", desc.title, used,
                            desc.samples));
    }

    // Made by the first window that gets this far and used again by the later ones, so system
    // fonts are loaded once at most.
    if (!fonts_) {
        fonts_ = Fonts::with_builtin_fonts();
        if (config_.load_system_fonts) fonts_->load_system_fonts();
    }
    entry.ui = std::make_unique<Ui>(*fonts_);
    entry.ui->set_scale_factor(state.scale);
    // Read back from the Ui instead of taken from state, so the entry holds the factor the Ui
    // really uses.
    entry.scale = entry.ui->scale_factor();
    tell_window_chrome(entry);
    entry.ui->set_clipboard(ui_clipboard(context_->clipboard()));
    if (config_.inspector_key) entry.inspector = parts_.make_inspector(*entry.ui, *config_.inspector_key);

    const SystemLook look = parts_.read_appearance();
    context_->set_system_dark(look.dark);

    context_->note_window_opened(id, key);
    // The entry is moved into the map here. The code below must use `opened`, as `entry` no longer
    // holds the Ui or the window.
    WindowEntry& opened = windows_.insert_or_assign(key, std::move(entry)).first->second;
    record_geometry(opened);
    read_refresh_rate(opened);
    // The callback captures the key and looks the window up at each call, so a call that comes
    // after its entry has gone gets the default zone instead of a dangling reference. Frame edges
    // are tested before roles, so an edge wins over a title bar beneath it.
    system_->set_hit_test(key, [this, key](float x, float y) -> HitZone {
        const auto found = windows_.find(key);
        if (found == windows_.end()) return {};
        Ui& ui = *found->second.ui;
        if (const auto edge = ui.frame_edge_at(x, y)) return {HitZone::resize, *edge};
        const std::uint8_t role = ui.window_zone_at(x, y, ui.hit_test(x, y));
        if (role == title_bar_role) return {HitZone::title_bar, 0};
        if (role <= last_resize_role) return {HitZone::resize, role};
        return {};
    });

    if (id == 0) {
        attach_menu_bar(key);
        // Nobody takes the numbers of menu items chosen while no window was open.
        early_menu_items_.clear();
    }

    apply_appearance(look.appearance, key);
    apply_window_theme(opened, theme_dark_for(opened, look.dark), false);
    opened.ui->set_reduce_motion(appearance_.reduce_motion);
    opened.ui->set_motion_scale(appearance_.motion_scale);

    // Read again, because the steps since the first read may have changed the window. An empty
    // size is not recorded, which leaves size_known as it was.
    state = system_->state(key);
    const auto width = static_cast<float>(logical_from_physical(state.width, state.scale));
    const auto height = static_cast<float>(logical_from_physical(state.height, state.scale));
    if (width > 0.0f && height > 0.0f && (!opened.size_known || width != opened.width || height != opened.height)) {
        opened.size_known = true;
        opened.width = width;
        opened.height = height;
    }

    if (!app_created_) {
        // Set before init is called, so init runs for one window only. It runs after the window is
        // in windows_ and has its theme and size, and before the first rebuild.
        app_created_ = true;
        FrameContext ctx = frame_context(opened);
        app_->init(ctx);
        if (ctx.wants_rebuild || ctx.wants_redraw) opened.frame_asked = true;
    }
    rebuild(opened);
    return true;
}

}  // namespace vorla
