// Files dragged over the window from outside: the widget a drop would reach follows the
// pointer, the app hears of each change of it, and the files of one drop reach it as one
// event. A drop or a hover with no target is answered unhandled.

#include <utility>

#include "vorla-ui/ui/input_event.hpp"
#include "vorla-ui/ui/input_refs.hpp"
#include "vorla-ui/ui/pending_events.hpp"
#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

namespace {

// A position reported by the file drag itself wins; otherwise the pointer's position counts, but
// only while the pointer is inside the window. With neither, nothing is hit and the files have no
// target.
std::optional<Point> file_hover_point(Ui& ui) {
    const InputRefs& input = UiInternal::input_refs(ui);
    if (input.file_hover_pos_known) return input.file_hover_pos;
    if (UiInternal::pointer(ui).inside) return UiInternal::pointer(ui).position;
    return std::nullopt;
}

// Climbs from the widget under the point to the nearest enabled drop target. A disabled target is
// passed over, so an outer one can still take the files.
WidgetId file_target_at(Ui& ui, std::optional<Point> at) {
    if (!at) return WidgetId::none();
    const std::optional<WidgetId> hit = ui.hit_test(at->x, at->y);
    if (!hit) return WidgetId::none();
    for (WidgetId up = *hit; !up.is_none(); up = ui.node(up).parent) {
        const WidgetNode& record = ui.node(up);
        if (record.file_drop_target && !record.disabled) return up;
    }
    return WidgetId::none();
}

}  // namespace

// Called once per file, so the paths gather in one hover while the event goes out only when the
// target differs from the one already stored. True means that no widget would take the files.
bool Ui::file_hovered(InputEvent& event) {
    std::filesystem::path& path = std::get<InputEvent::FileHovered>(event.payload).path;
    const WidgetId target = file_target_at(*this, file_hover_point(*this));
    std::optional<FileHover>& hover = input_->file_hover;
    if (!hover) hover.emplace();
    hover->paths.push_back(std::move(path));
    if (target != hover->target) {
        hover->target = target;
        push_pending_event(UiEvent::FileHover{target});
    }
    return target.is_none();
}

void Ui::update_file_target(float x, float y) {
    std::optional<FileHover>& hover = input_->file_hover;
    if (!hover) return;
    const WidgetId target = file_target_at(*this, Point{x, y});
    if (target == hover->target) return;
    hover->target = target;
    push_pending_event(UiEvent::FileHover{target});
}

// The position is stored even with no hover open, so that a file reported later is placed by it.
bool Ui::file_hover_moved(float x, float y) {
    input_->file_hover_pos_known = true;
    input_->file_hover_pos = Point{x, y};
    update_file_target(x, y);
    const std::optional<FileHover>& hover = input_->file_hover;
    return !hover || hover->target.is_none();
}

// Forgets the drag's position as well, or the next drag would be aimed at it. The app hears of the
// end only if it had a target.
bool Ui::file_hover_cancelled() {
    InputRefs& input = *input_;
    input.file_hover_pos_known = false;
    if (!input.file_hover) return true;
    const WidgetId target = input.file_hover->target;
    input.file_hover.reset();
    if (!target.is_none()) push_pending_event(UiEvent::FileHover{WidgetId::none()});
    return true;
}

bool Ui::file_dropped(InputEvent& event) {
    std::filesystem::path& path = std::get<InputEvent::FileDropped>(event.payload).path;
    std::optional<FileHover>& hover = input_->file_hover;
    WidgetId target;
    if (hover) {
        target = hover->target;
        hover.reset();
    } else {
        // The first file of a drop closes the hover, so the files after it look their target up
        // again from the point.
        target = file_target_at(*this, file_hover_point(*this));
    }
    std::vector<UiEvent>& events = pending_->events;
    auto* last = events.empty() ? nullptr : std::get_if<UiEvent::FilesDropped>(&events.back().payload);
    // Joins the newest pending event only. A different target, or another event queued in between,
    // starts a new one.
    if (last && last->widget == target)
        last->paths.push_back(std::move(path));
    else
        push_pending_event(UiEvent::FilesDropped{target, {std::move(path)}});
    return target.is_none();
}

}  // namespace vorla
