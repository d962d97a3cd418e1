// A window's input: converted, offered to the inspector, handed to the Ui one input at a
// time, and to the app's on_input when no widget kept any; then the window commands the Ui
// queued and, for a focus change, the focus records and the system appearance. Also the
// window events that change what input is measured against: size, scale and position.

#include <algorithm>
#include <cmath>

#include "vorla-host/input_conversion.hpp"
#include "vorla-host/window_host.hpp"
#include "vorla-host/window_placement.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace vorla {
namespace {

// A key or a button going down or up: what the user waits to see answered. Not a held key's
// repeats, a move or a wheel, which come many a refresh.
bool is_press_or_release(const WindowInput& input) {
    if (const auto* key = std::get_if<WindowInput::KeyPress>(&input.what)) return !key->repeat;
    return std::holds_alternative<WindowInput::PointerButton>(input.what);
}

}  // namespace

void WindowHost::handle_input(WindowEntry& entry, const SystemEvent& event, const SystemEvent::Input& record) {
    const WindowInput& input = record.input;
    batch_.inputs.clear();
    convert_input(input, entry.modifiers, entry.scale, batch_.inputs);
    bool kept = false;
    bool to_app = true;
    for (const InputEvent& converted : batch_.inputs) {
        if (entry.inspector && !entry.inspector->filter_input(*entry.ui, converted)) {
            kept = true;
            entry.frame_asked = true;
            continue;
        }
        if (!entry.ui->handle_event(converted)) to_app = false;
    }
    if (!kept && to_app) {
        batch_.event = event;
        batch_.at = record.at.value_or(entry.ui->now());
        run_hook(entry, [&](FrameContext& ctx) { app_->on_input(ctx, batch_); });
        wipe_input_text(batch_.event);
    }
    for (InputEvent& converted : batch_.inputs) wipe_input_text(converted);
    carry_out_window_commands(entry);
    if (const auto* focus = std::get_if<WindowInput::Focus>(&input.what)) focus_changed(entry, focus->gained);
    if (entry.ui->wants_frame() || (entry.inspector && entry.inspector->needs_frame(context_->now())))
        entry.frame_asked = true;
    if (entry.frame_asked && is_press_or_release(input)) entry.input_asked = true;
}

void WindowHost::focus_changed(WindowEntry& entry, bool focused) {
    entry.focused = focused;
    context_->set_focused(std::ranges::any_of(windows_, [](const auto& w) { return w.second.focused; }));
    if (!focused) return;
    const SystemLook look = parts_.read_appearance();
    // This platform sends no theme change: a colour scheme found changed here is one.
    const bool theme_changed = look.dark != SystemDark::unknown && look.dark != context_->system_dark();
    if (theme_changed) context_->set_system_dark(look.dark);
    const bool rethemed = apply_appearance(look.appearance, std::nullopt);
    if (theme_changed && !rethemed) system_theme_changed(look.dark);
}

void WindowHost::scale_changed(WindowEntry& entry, float scale) {
    entry.ui->set_scale_factor(scale);
    entry.scale = entry.ui->scale_factor();
    entry.rebuild_due = true;
    entry.frame_asked = true;
}

void WindowHost::moved(WindowEntry& entry) {
    place_access(entry);
    const WindowState state = system_->state(entry.window->key());
    if (state.minimized || state.maximized || state.fullscreen || state.width < 1 || state.height < 1) return;
    const double width = logical_from_physical(state.width, state.scale);
    const double height = logical_from_physical(state.height, state.scale);
    if (std::abs(width - entry.geometry.size.width) > 0.5 || std::abs(height - entry.geometry.size.height) > 0.5)
        return;
    entry.geometry.position = WindowPosition{logical_from_physical(state.x, state.scale),
                                             logical_from_physical(state.y, state.scale)};
}

void WindowHost::resized(WindowKey window, WindowEntry& entry) {
    const WindowState state = system_->state(window);
    graphics_->resize(window, state.width, state.height);
    record_geometry(entry);
    read_refresh_rate(entry);
    place_access(entry);
    const auto width = static_cast<float>(logical_from_physical(state.width, state.scale));
    const auto height = static_cast<float>(logical_from_physical(state.height, state.scale));
    if (width > 0.0f && height > 0.0f) {
        entry.size_known = true;
        entry.width = width;
        entry.height = height;
    }
    entry.frame_asked = true;
    const bool was_maximized = entry.maximized;
    tell_window_chrome(entry);
    if (entry.maximized != was_maximized) rebuild(entry);
}

}  // namespace vorla
