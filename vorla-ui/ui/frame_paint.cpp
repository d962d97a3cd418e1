// The frame painter: one frame's paint list in its fixed order. The root's tree and the
// layers are culled by the viewport; what lies over everything (the touch-selection handles,
// the drag-and-drop overlays) is painted after the clip is cleared, so it is never culled.

#include <algorithm>

#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/blink_state.hpp"
#include "vorla-ui/ui/draw_command.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/layers.hpp"
#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/paint_state.hpp"
#include "vorla-ui/ui/scroll_state.hpp"
#include "vorla-ui/ui/secret_stack_wipe.hpp"
#include "vorla-ui/ui/text_paint.hpp"
#include "vorla-ui/ui/text_state.hpp"
#include "vorla-ui/ui/touch_handle.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

namespace {

// A caret that moved, or another edited input (or none), starts its blink again.
void restart_blink(Ui& ui, Instant at) {
    const FocusState& focus = UiInternal::focus_state(ui);
    CaretRecord current;
    if (focus.edited) current = CaretRecord{focus.edited, focus.caret, focus.anchor};
    BlinkState& blink = UiInternal::blink_state(ui);
    if (!blink.start || !(current == blink.painted)) blink.start = at;
    blink.painted = current;
}

}  // namespace

PaintList Ui::paint_frame() {
    return wiping_secrets([&]() -> PaintList {
        PaintList list;
        flags_.needs_frame = false;
        flags_.keep_painting = false;
        const Instant at = now();
        restart_blink(*this, at);
        blink_->painted_visible = caret_visible_at(at);

        CullingClip& culling = paint_->culling;
        culling = CullingClip{true, layout_pass_->viewport};
        if (root_) paint_widget(*root_, list);
        paint_layer_ghosts(std::nullopt, list);
        const std::vector<WidgetId>& layers = layers_->open_popups;
        for (std::size_t layer = 0; layer < layers.size(); ++layer) {
            paint_widget(layers[layer], list);
            paint_layer_ghosts(layer, list);
        }
        culling = CullingClip{};

        paint_touch_handles(list);
        paint_drag_overlays(list);

        ++counters_.frames_painted;
        counters_.paint_commands += list.size();
        return list;
    });
}

std::optional<std::size_t> Ui::ghost_layer(std::span<const WidgetId> ids,
                                           std::span<const WidgetId> layers) {
    for (auto id = ids.rbegin(); id != ids.rend(); ++id) {
        const auto found = std::find(layers.begin(), layers.end(), *id);
        if (found != layers.end()) return static_cast<std::size_t>(found - layers.begin());
    }
    return std::nullopt;
}

void Ui::paint_layer_ghosts(std::optional<std::size_t> layer, PaintList& list) {
    const std::size_t count = overlay_ghost_count();
    for (std::size_t ghost = 0; ghost < count; ++ghost)
        if (ghost_layer(overlay_ghost_ids(ghost), layers_->open_popups) == layer)
            paint_overlay_ghost(ghost, list);
}

// Each handle a disc of 22 × s in the accent colour of the edited input's theme.
void Ui::paint_touch_handles(PaintList& list) {
    const std::optional<std::span<const TouchHandle>> handles = touch_handles();
    if (!handles || handles->empty()) return;
    const std::optional<WidgetId> edited = focus_->edited;
    const Theme& theme = edited && contains(*edited) ? theme_of(*edited) : *theme_;
    const float r = 11.0f * scale_factor_;
    for (const TouchHandle& handle : *handles)
        list.push_back(DrawCommand::Box{BorderSides{true, true, true, true},
                                        Rect{handle.centre.x - r, handle.centre.y - r, 2 * r, 2 * r},
                                        theme.palette.accent, CornerRadii{r, r, r, r}, 0.0f,
                                        Rgba{}});
}

Rgba Ui::text_color(WidgetId id) const {
    const WidgetNode& record = node(id);
    return record.text_color.value_or(theme_of(id).palette.text);
}

TextAlignment Ui::text_alignment(WidgetId id) const {
    const WidgetNode& record = node(id);
    if (kind_tag(record.content) != WidgetKindTag::text_input &&
        record.build.effective_style.layout.align_items == StyleLayout::Align::center) {
        const Rect* box = layout_pass_->rects.find(id);
        const Point* origin = layout_pass_->content_origins.find(id);
        if (!box || !origin) return {};
        const float spare = std::max(box->height - 2.0f * (origin->y - box->y), 0.0f);
        return TextAlignment{true, spare, 0.5f};
    }
    // Right-aligned within the content width: against a width of 0 the text would end at
    // the box's left edge, outside it.
    if (right_to_left())
        if (const std::optional<float> width = content_width(id))
            return TextAlignment{true, *width, 1.0f};
    return {};
}

void Ui::paint_widget_text(WidgetId id, Rgba color, PaintList& list) {
    node(id);
    const TextLayout* layout = text_state_->layouts.find(id);
    if (!layout) return;
    const Point* found = layout_pass_->content_origins.find(id);
    Point origin = found ? *found : Point{};
    if (const Point* scrolled = scroll_->offsets.find(id)) {
        origin.x -= scrolled->x;
        origin.y -= scrolled->y;
    }
    paint_text_layout(*this, *layout, origin.x, origin.y, color, text_alignment(id), std::nullopt,
                      list);
}

}  // namespace vorla
