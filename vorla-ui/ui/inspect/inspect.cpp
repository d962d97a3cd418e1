// What the inspector reads of a Ui beyond its public tree: the work counters gathered from
// the records that keep them, and the hovered widget.

#include "vorla-ui/ui/inspect/ui_counters.hpp"

#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/ui.hpp"

namespace vorla {

UiCounters Ui::ui_counters() const {
    const PointerState& pointer = *pointer_;
    const FrameCounters& frame = counters_;
    return UiCounters{{pointer.hit_tests, pointer.subtree_visits, frame.full_layouts,
                       frame.skipped_layouts, frame.texts_shaped, frame.frames_painted,
                       frame.painted_widgets, frame.paint_commands, frame.painted_text_runs}};
}

std::optional<WidgetId> Ui::hovered_widget() const {
    const WidgetId hovered = pointer_->hovered;
    if (hovered.generation == 0) return std::nullopt;
    return hovered;
}

}  // namespace vorla
