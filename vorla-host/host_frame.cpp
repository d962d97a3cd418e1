// A frame of one window: the app's update, a rebuild when asked for, the layout pass (which
// brings the Ui's time-driven state to the frame instant first), the paint list, the
// inspector, and the draw under the font lock; after a draw, the pointer's shape, the input
// method's area and purpose, and the accessibility update.

#include <algorithm>
#include <cmath>
#include <limits>

#include "vorla-host/window_host.hpp"
#include "vorla-ui/ui/access/tree_update.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"

namespace vorla {

void WindowHost::draw_frame(WindowKey window, WindowEntry& entry) {
    // Cleared before the app's update runs, so a rebuild that falls due during the update is kept
    // for the next frame instead of being lost.
    const bool rebuild_due = std::exchange(entry.rebuild_due, false);
    bool wants_rebuild = false;
    {
        FrameContext ctx = frame_context(entry);
        app_->update(ctx, entry.ui->poll_wakeup());
        // Asks for a further frame, although the rebuild itself already happens in this one.
        if (ctx.wants_rebuild || ctx.wants_redraw) entry.frame_asked = true;
        wants_rebuild = ctx.wants_rebuild;
    }
    // One rebuild answers both the app's wish and the earlier mark.
    if (wants_rebuild || rebuild_due) rebuild(entry);

    const WindowState state = system_->state(window);
    const auto width = static_cast<float>(state.width);
    const auto height = static_cast<float>(state.height);
    if (auto laid = entry.ui->layout(width, height); !laid) {
        store_error(HostError::layout(laid.error().format()));
        return;
    }
    PaintList commands = entry.ui->paint_frame();
    // The inspector comes after layout and painting because it works on the laid-out Ui and the
    // finished paint list.
    if (entry.inspector && entry.inspector->shown()) {
        entry.inspector->update(*entry.ui, width, height);
        entry.inspector->highlights(*entry.ui, commands);
    }
    const Rgba clear = config_.clear_color.value_or(entry.ui->theme().palette.background);
    std::expected<FrameOutcome, RenderError> drawn;
    {
        // The guard lives only as long as the draw, so the fonts are unlocked again before the
        // steps below.
        const FontSystemGuard fonts = entry.ui->lock_fonts();
        drawn = graphics_->render(window, commands, fonts, clear);
    }
    if (!drawn) {
        store_error(HostError::rendering(drawn.error()));
        return;
    }
    // Runs for each outcome, even when the frame was not shown; only a render error skips it.
    tell_window_input_state(window, entry);
    if (entry.access->active()) send_access_update(entry);
    switch (*drawn) {
        case FrameOutcome::Retry:
            entry.frame_asked = true;
            break;
        // The old surface is unusable, so the window gets a new one in the same target. This frame
        // was not shown, hence the request for another; failing to make or swap the surface ends
        // in a stored error.
        case FrameOutcome::Lost: {
            auto surface = system_->create_surface(window);
            std::expected<void, RenderError> replaced =
                surface ? graphics_->replace_surface(window, std::move(*surface))
                        : std::unexpected(
                              RenderError{.kind = RenderError::Kind::CreateSurface, .gpu = {}, .message = surface.error()});
            if (!replaced) {
                store_error(HostError::rendering(replaced.error()));
                return;
            }
            entry.frame_asked = true;
            break;
        }
        case FrameOutcome::Drawn:
            ++entry.frames_drawn;
            break;
        case FrameOutcome::Occluded:
            break;
    }
}

namespace {

// Rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3, and limits the rest: 1e12 gives
// 2147483647. Converting an out-of-range float directly would be undefined, and double holds both
// limits exactly, which float does not.
std::int32_t clamped_pixel(float value) {
    const double rounded = std::round(static_cast<double>(value));
    // Tested before the clamp, which would let NaN through to the cast.
    if (std::isnan(rounded)) return 0;
    return static_cast<std::int32_t>(std::clamp(rounded, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                                                static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

}  // namespace

void WindowHost::tell_window_input_state(WindowKey window, WindowEntry& entry) {
    system_->set_cursor(window, entry.ui->cursor());
    // Stays empty when the Ui reports no caret, and is passed on even then, so an earlier area
    // does not linger.
    std::optional<TextInputArea> area;
    if (const std::optional<Rect> caret = entry.ui->ime_area())
        area = TextInputArea{clamped_pixel(caret->x), clamped_pixel(caret->y), clamped_pixel(caret->width),
                             clamped_pixel(caret->height)};
    system_->set_text_input_area(window, area);
    // The window library has no text purposes: it is only kept.
    entry.ime_purpose = entry.ui->text_purpose();
}

// Sends access_update(), while a screen reader's first request is answered with the full
// access_tree(). draw_frame calls this only while access is active.
void WindowHost::send_access_update(WindowEntry& entry) { entry.access->update(entry.ui->access_update()); }

// Reads position and size afresh from the window system, so it has to run again after each move or
// resize.
void WindowHost::place_access(WindowEntry& entry) {
    const WindowState state = system_->state(entry.window->key());
    entry.access->place(Rect{static_cast<float>(state.x), static_cast<float>(state.y),
                             static_cast<float>(state.width), static_cast<float>(state.height)});
}

}  // namespace vorla
