// What the layout pass answers about the last frame.

#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace vorla {

std::optional<Rect> Ui::rect(WidgetId id) const {
    if (const Rect* found = layout_pass_->rects.find(id)) return *found;
    return std::nullopt;
}

Instant Ui::now() const {
    if (layout_pass_->frame_instant) return *layout_pass_->frame_instant;
    return std::chrono::steady_clock::now();
}

}  // namespace vorla
