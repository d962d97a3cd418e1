// The painters of panels, check boxes, switches and sliders, and the tint of images. Each
// reads its animated amounts (check amount, knob, fraction) toward the state the widget has
// now, so that a state the motion has not caught up with yet shows at once.

#include <algorithm>
#include <cmath>
#include <variant>

#include "vorla-ui/box_style.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/animated_value.hpp"
#include "vorla-ui/ui/animation_slots.hpp"
#include "vorla-ui/ui/control_tint.hpp"
#include "vorla-ui/ui/draw_command.hpp"
#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/text_layout.hpp"
#include "vorla-ui/ui/text_paint.hpp"
#include "vorla-ui/ui/text_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_hooks.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

namespace {

constexpr BorderSides all_sides{true, true, true, true};
// Background kinds that paint_panel animates. For the first, background_data is a fraction of the
// parent's content width; for the second, the widget's animated opacity serves as a size factor.
// Any other kind goes straight to paint_background.
constexpr std::uint8_t fraction_fill = 3;
constexpr std::uint8_t growing_fill = 4;

// The widest row and the height of laid-out text.
struct TextExtent {
    float width = 0.0f;
    float height = 0.0f;
};

// Width is the widest run. Height is the lowest run bottom, measured from the top of the buffer,
// so space above the first line counts too. A layout without runs gives 0 by 0.
TextExtent extent_of(const TextLayout& layout) {
    TextExtent out;
    text::LayoutRunIter runs = layout.buffer.layout_runs();
    while (const std::optional<text::LayoutRun> run = runs.next()) {
        out.width = std::max(out.width, run->line_w);
        out.height = std::max(out.height, run->line_top + run->line_height);
    }
    return out;
}

}  // namespace

void Ui::paint_panel(WidgetId id, const Rect& rect, PaintList& list) {
    // A true result ends the paint here: neither the fill nor the animated backgrounds below are
    // drawn.
    if (paint_indicator_item(id, rect, list)) return;
    const WidgetNode& record = node(id);
    Rgba fill = record.fill;
    if (record.clickable && !record.no_hover_feedback) fill = control_tint(id, fill, std::nullopt);
    const Style& style = record.build.effective_style;

    if (style.background_kind == fraction_fill) {
        const float fraction = style.background_data;
        const float shown = AnimatedValue::value_toward(hooks_->find(id), id,
                                                        slot_key(fraction_slot), fraction, now());
        // Null for a root widget or a parent with no recorded content origin. The panel is then
        // painted at its laid-out rect, without the moving width.
        const Point* inner =
            record.parent.is_none() ? nullptr : layout_pass_->content_origins.find(record.parent);
        const std::optional<float> inner_width =
            inner ? content_width(record.parent) : std::nullopt;
        // While the shown fraction is still on its way, the width comes from the parent's content
        // width and not from `rect`, which keeps giving y and height. With shown 0.25 and a
        // content box 200 wide at x 10, the fill is 50 wide, at x 10 left to right or 160 right to
        // left. Once the two are equal, the laid-out rect is used.
        if (shown != fraction && inner_width) {
            const float width = std::clamp(shown, 0.0f, 1.0f) * *inner_width;
            const float x = right_to_left() ? inner->x + *inner_width - width : inner->x;
            paint_background(id, Rect{x, rect.y, width, rect.height}, fill, list);
            return;
        }
    } else if (style.background_kind == growing_fill) {
        const float grown = animated_offset(id).opacity;
        // The box grows about its centre, its radii shrunk by the same factor so that the corners
        // keep their proportion. A 40 by 20 panel at 0.5 is drawn 20 by 10, moved in by 10 and 5.
        // Reduced motion, a finished motion or a transparent fill takes the ordinary background
        // instead.
        if (!motion_.reduce_motion && grown < 1.0f && fill.a > 0.0f) {
            CornerRadii radii = record.corner_radii;
            for (float& r : radii) r *= grown;
            const float w = rect.width * grown;
            const float h = rect.height * grown;
            list.push_back(DrawCommand::Box{
                all_sides,
                Rect{rect.x + (rect.width - w) / 2.0f, rect.y + (rect.height - h) / 2.0f, w, h},
                fill, radii, 0.0f, Rgba{}});
            return;
        }
    }
    paint_background(id, rect, fill, list);
}

void Ui::paint_slider(WidgetId id, const Rect& rect, const SliderContent& slider,
                      PaintList& list) {
    const Theme& theme = theme_of(id);
    const Palette& palette = theme.palette;
    const float s = scale_factor_;
    const bool rtl = right_to_left();

    // Zero unless the theme has a contrast outline. With one, the track is drawn as an outline
    // instead of a fill, and its thickness grows by both edges: at scale 2 with border width 1, g
    // is 2 and t is 12 instead of 8.
    const float g =
        theme.metrics.contrast_outline_width > 0.0f ? theme.metrics.border_width * s : 0.0f;
    const float t = 2.0f * g + 4.0f * s;
    const Rect track{rect.x, rect.y + (rect.height - t) / 2.0f, rect.width, t};
    const CornerRadii track_radii = all_corners(t / 2.0f);
    if (g == 0.0f)
        list.push_back(DrawCommand::Box{all_sides, track, palette.track, track_radii, 0.0f, Rgba{}});
    else
        list.push_back(DrawCommand::Box{all_sides, track, Rgba{}, track_radii, g, palette.track});

    float fraction = slider.fraction();
    // Written as a negated comparison so that NaN, which fails every ordering test, becomes 0
    // along with negative values.
    if (!(fraction >= 0.0f)) fraction = 0.0f;
    const float f = AnimatedValue::value_toward(hooks_->find(id), id, slot_key(fraction_slot),
                                                fraction, now());
    if (f > 0.0f) {
        const float filled = rect.width * f;
        list.push_back(DrawCommand::Box{
            all_sides, Rect{rtl ? rect.x + rect.width - filled : rect.x, track.y, filled, t},
            palette.control_accent, track_radii, 0.0f, Rgba{}});
    }

    // The thumb's centre runs from d / 2 to width - d / 2, so the thumb stays within the track,
    // while the fill covers the plain fraction of the width. At width 200, d 16 and f 0.25 the
    // fill ends at 50 and the centre is at 54. For f from 0 to 1 the two differ by at most d / 2,
    // so the fill's end stays under the thumb. The max keeps travel at 0 when the row is narrower
    // than the thumb.
    const float d = std::min(16.0f * s, rect.height);
    const float travel = f * std::max(rect.width - d, 0.0f);
    const float centre = rtl ? rect.x + rect.width - d / 2.0f - travel : rect.x + d / 2.0f + travel;
    list.push_back(DrawCommand::Box{
        all_sides, Rect{centre - d / 2.0f, rect.y + (rect.height - d) / 2.0f, d, d},
        control_tint(id, palette.thumb, std::nullopt), all_corners(d / 2.0f), 1.5f * s,
        palette.control_accent});
}

void Ui::paint_checkbox(WidgetId id, const Rect& rect, bool checked, PaintList& list) {
    const WidgetNode& record = node(id);
    const Theme& theme = theme_of(id);
    const Palette& palette = theme.palette;
    const float s = scale_factor_;
    const float u = theme.metrics.check_size * s;
    const bool rtl = right_to_left();
    const float on = checked ? 1.0f : 0.0f;
    HookList* hooks = hooks_->find(id);
    const Instant at = now();
    // The amount from 0 (off) to 1 (on) that mixes the colours of both forms and fades the check
    // mark.
    const float m = AnimatedValue::value_toward(hooks, id, slot_key(check_amount_slot), on, at);
    const float top = rect.y + (rect.height - u) / 2.0f;

    Rect mark_box;
    if (!record.is_switch) {
        mark_box = Rect{rtl ? rect.x + rect.width - u : rect.x, top, u, u};
        Rgba border = palette.border_strong;
        // The border fades as the accent fill comes in: at m 0.25 it keeps 0.75 of its alpha. At m
        // 1 its width below is 0.
        if (m > 0.0f && m < 1.0f) border.a *= 1.0f - m;
        list.push_back(DrawCommand::Box{
            all_sides, mark_box,
            control_tint(id, mix_premultiplied(palette.field, palette.accent, m), std::nullopt),
            all_corners(theme.metrics.check_radius * s),
            m < 1.0f ? theme.metrics.border_width * s : 0.0f, border});

        const TextLayout* mark = text_state_->check_marks.find(id);
        if (m > 0.0f && mark) {
            // The mark grows from the box's centre; under reduced motion it only fades in.
            const float g = motion_.reduce_motion ? 1.0f : m;
            // The mark is laid out at full size and revealed through a centred square clip, not
            // scaled. With u 20 and g 0.5 the clip is 10 wide, 5 in from each side. The PopClip
            // after the text must keep this same condition, or the clips in the list no longer
            // pair up.
            if (g < 1.0f) {
                const float edge = u * g;
                list.push_back(DrawCommand::PushClip{Rect{mark_box.x + (u - edge) / 2.0f,
                                                          mark_box.y + (u - edge) / 2.0f, edge,
                                                          edge}});
            }
            Rgba color = palette.check;
            if (m < 1.0f) color.a *= m;
            paint_text_layout(*this, *mark, mark_box.x, mark_box.y - u / 6.0f, color,
                              TextAlignment{true, u, 0.5f}, std::nullopt, list);
            if (g < 1.0f) list.push_back(DrawCommand::PopClip{});
        }
    } else {
        // The knob's position has its own slot, apart from the amount m that mixes the colours, so
        // the two can differ while in motion.
        const float k =
            AnimatedValue::value_toward(hooks, id, slot_key(switch_knob_slot), on, at);
        const float width = 1.8f * u;
        mark_box = Rect{rtl ? rect.x + rect.width - width : rect.x, top, width, u};
        // The tint goes on the off colour before the mix, so it fades out as the switch turns on
        // and is gone at m 1. The check box above tints the mixed colour and so keeps its tint
        // when checked.
        list.push_back(DrawCommand::Box{
            all_sides, mark_box,
            mix_premultiplied(control_tint(id, palette.border_strong, std::nullopt),
                              palette.accent, m),
            all_corners(u / 2.0f), 0.0f, Rgba{}});
        // Rounded to a whole pixel, and the knob's edge follows from it. With u 20 the inset is 3,
        // the edge 14 and the width 36, so the knob's left side moves from 3 to 19 within the
        // track, and k 0.5 puts it at 11. Right to left swaps the two ends.
        const float inset = std::round(0.15f * u);
        const float edge = u - 2.0f * inset;
        const float near_end = mark_box.x + inset;
        const float far_end = mark_box.x + width - inset - edge;
        const float x = rtl ? far_end + (near_end - far_end) * k : near_end + (far_end - near_end) * k;
        list.push_back(DrawCommand::Box{all_sides, Rect{x, mark_box.y + inset, edge, edge},
                                        mix_premultiplied(palette.thumb, palette.text_on_accent, m),
                                        all_corners(edge / 2.0f), 0.0f, Rgba{}});
    }
    paint_checkbox_label(id, rect, mark_box, list);
}

// `box` is the check box or switch track just painted, so one placement serves both widths. The
// label is centred vertically in the row. Right to left it gets the space from the row's left edge
// to the gap before the box: with rect.x 10, box.x 180 and gap 8, that is 162. Without a text
// layout nothing is drawn.
void Ui::paint_checkbox_label(WidgetId id, const Rect& rect, const Rect& box, PaintList& list) {
    const TextLayout* layout = text_state_->layouts.find(id);
    if (!layout) return;
    const WidgetNode& record = node(id);
    const float gap = theme_of(id).metrics.label_gap * scale_factor_;
    const TextExtent extent = extent_of(*layout);
    const float y = rect.y + (rect.height - extent.height) / 2.0f;
    const Rgba color = record.text_color.value_or(theme_of(id).palette.text);
    if (right_to_left())
        paint_text_layout(*this, *layout, rect.x, y, color,
                          TextAlignment{true, box.x - gap - rect.x, 1.0f}, std::nullopt, list);
    else
        paint_text_layout(*this, *layout, box.x + box.width + gap, y, color,
                          TextAlignment{true, 0.0f, 0.0f}, std::nullopt, list);
}

// Climbs from the image itself to the nearest widget that is interactive and enabled; disabled
// ones are passed over. That widget alone decides: a link-style button of variant 0 under the
// pointer gives the accent hover colour, and anything else ends the search. The fallback is the
// image's own text colour, or white.
Rgba Ui::image_tint(WidgetId id) const {
    const WidgetNode& image = node(id);
    for (WidgetId at = id; !at.is_none();) {
        const WidgetNode& record = node(at);
        if (!is_interactive(record) || record.disabled) {
            at = record.parent;
            continue;
        }
        if (kind_tag(record.content) == WidgetKindTag::button && record.link_style &&
            record.variant == 0 && pointer_state(at) != 0)
            return theme_of(id).palette.accent_hover;
        break;
    }
    return image.text_color.value_or(Rgba{1.0f, 1.0f, 1.0f, 1.0f});
}

}  // namespace vorla
