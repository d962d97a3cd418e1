// Caret follow: after the rect walk the edited text input scrolls its own text so that the
// main caret stays in view, 6 px inside the trailing edge, unless the caret has not moved
// since the scroll was last set on purpose (a wheel or touch scroll, Select all). A
// multi-line input also scrolls down to a caret below its box, smoothly when the caret moved
// because the text just changed. A requested reveal (a page key, Ctrl+Home) scrolls the
// field's scrolling ancestors too, until the caret shows with room around it.

#include <algorithm>
#include <utility>
#include <variant>

#include "vorla-ui/ui/edit_state.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/input_refs.hpp"
#include "vorla-ui/ui/line_sizes.hpp"
#include "vorla-ui/ui/scroll_state.hpp"
#include "vorla-ui/ui/text_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

namespace {

constexpr float margin = 6.0f;  // unscaled, like the slack after the widest line
constexpr float reveal_room = 16.0f;  // × s, around a revealed caret in scrolling ancestors

struct Range {
    float min = 0;
    float max = 0;
    float clamp(float v) const { return std::clamp(v, min, max); }
};

}  // namespace

void Ui::follow_caret() {
    const std::optional<WidgetId> reveal = std::exchange(edit_->caret_reveal, std::nullopt);
    std::optional<WidgetId> changed = std::exchange(input_->changed_before_layout, std::nullopt);
    if (const std::optional<WidgetId> set = std::exchange(input_->last_changed_field, std::nullopt))
        changed = set;
    const std::optional<WidgetId> edited = focus_->edited;
    if (!edited || !contains(*edited)) return;
    const WidgetId id = *edited;
    const WidgetNode& record = node(id);
    if (!std::holds_alternative<TextInputContent>(record.content)) return;
    const std::optional<float> content = content_width(id);
    const TextLayout* layout = text_state_->layouts.find(id);
    if (!content || !layout) return;

    const std::uint64_t caret = focus_->caret;
    const bool multiline = record.multiline;
    // A scroll set on purpose stays while the caret stays where it was then.
    const std::optional<ScrollMark> mark = edit_->scroll_mark;
    const bool marked = mark && mark->widget == id && mark->head == caret;
    if (mark && mark->widget == id && !marked) edit_->scroll_mark.reset();
    const std::uint64_t* stamp = text_state_->scroll_marks.find(id);
    const bool still = reveal != id && (marked || (multiline && stamp && *stamp == caret));

    // The text box: the width inside the paddings and gutter, and the widest visible line.
    const float box = std::max(*content, 1.0f);
    float widest = 0.0f;
    if (const VisibleTotals* totals = multiline ? text_state_->line_totals.find(id) : nullptr) {
        widest = totals->widest;
    } else if (const std::optional<std::pair<float, float>> extent = text_x_extent(id)) {
        widest = extent->second - margin;
    }
    const bool rtl = !multiline && line_is_rtl(id, 0);
    Range range;
    if (rtl)
        range = widest > box ? Range{-margin, widest - box} : Range{widest - box, widest - box};
    else
        range = widest > box ? Range{0.0f, widest + margin - box} : Range{};

    float x = text_scroll_x(id);
    if (still) {
        x = range.clamp(x);
    } else {
        std::optional<float> caret_x;
        if (!multiline)
            caret_x = main_caret_x(id);
        else if (const std::optional<std::pair<float, float>> at = locate_offset(id, caret))
            caret_x = at->first;
        if (caret_x) {
            const float left = rtl ? margin : 0.0f;
            const float right = rtl ? 0.0f : margin;
            if (*caret_x - x < left) x = *caret_x - left;
            if (*caret_x - x > box - right) x = *caret_x - box + right;
        }
        x = range.clamp(x);
    }
    scroll_->text_scroll_x.entry(id) = x;

    if (multiline) {
        if (const std::optional<std::pair<float, float>> extent = text_y_extent(id)) {
            const float largest = std::max(0.0f, extent->second - extent->first);
            const std::optional<std::pair<float, float>> at =
                still ? std::nullopt : locate_offset(id, caret);
            if (at) {
                const bool smooth = changed == id;
                float current = 0.0f;
                if (smooth) {
                    current = pending_scroll_offset(id).y;
                } else {
                    end_smooth_scroll(id);
                    const float* stored = scroll_->text_scroll_y.find(id);
                    current = stored ? *stored : 0.0f;
                }
                const float line = record.text_size * record.line_height_factor;
                float target = current;
                if (at->second < current)
                    target = at->second;
                else if (at->second + line > current + extent->first)
                    target = at->second + line - extent->first;
                target = std::clamp(target, 0.0f, largest);
                if (smooth)
                    smooth_scroll_to(id, 0.0f, target);
                else
                    scroll_->text_scroll_y.entry(id) = target;
            } else if (float* stored = scroll_->text_scroll_y.find(id)) {
                *stored = std::clamp(*stored, 0.0f, largest);
            }
        }
    }
    text_state_->scroll_marks.entry(id) = caret;

    // A requested reveal also brings the caret, with room around it, into the view of the
    // containers that scroll the field.
    if (reveal == id && focus_->focused == id && !record.parent.is_none())
        if (const std::optional<Rect> at = caret_rect(id)) {
            const float room = reveal_room * scale_factor_;
            scroll_box_into_view(record.parent, Rect{at->x - room, at->y - room,
                                                     at->width + 2.0f * room,
                                                     at->height + 2.0f * room});
        }
}

}  // namespace vorla
