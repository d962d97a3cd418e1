// The paint pass: one laid-out widget and its subtree into draw commands, in the fixed order
// of its steps: own look, clips, children, then what lies on top; then the motion transform
// and the disabled fade over everything the call appended.

#include <algorithm>
#include <cmath>
#include <variant>

#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/builtin_icons.hpp"
#include "vorla-ui/ui/draw_command.hpp"
#include "vorla-ui/ui/image_fit.hpp"
#include "vorla-ui/ui/layers.hpp"
#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/layout_tree.hpp"
#include "vorla-ui/ui/paint_state.hpp"
#include "vorla-ui/ui/text_state.hpp"
#include "vorla-ui/ui/theme_table.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {
namespace {

// Strict on all four sides: bounds that only touch the clip are outside it.
bool overlaps(const Rect& b, const Rect& c) {
    return b.x < c.x + c.width && c.x < b.x + b.width && b.y < c.y + c.height &&
           c.y < b.y + b.height;
}

// A clip that reaches far left, right and above the widget and cuts only at `bottom`.
Rect clip_above(const Rect& rect, const Rect& viewport, float bottom) {
    // The top edge lies one viewport height above the widget, and the height brings the lower edge
    // to `bottom`, or to the widget's top if that is lower. For a widget at y 100, a viewport 600
    // high and a bottom of 130, the clip runs from -500 to 130. The wide margins leave shadows and
    // content beside the widget uncut.
    return Rect{rect.x - viewport.width, rect.y - viewport.height,
                rect.width + 2.0f * viewport.width,
                viewport.height + std::max(bottom - rect.y, 0.0f)};
}

void paint_icon(Ui& ui, WidgetId id, const Rect& rect, const WidgetNode& record, PaintList& list) {
    ui.paint_background(id, rect, record.fill, list);
    const Point* found = UiInternal::layout_pass_state(ui).content_origins.find(id);
    const Point origin = found ? *found : Point{rect.x, rect.y};
    // The left and top insets apply on both sides.
    const float w = std::round(std::max(rect.width - 2.0f * (origin.x - rect.x), 0.0f));
    // A widget 40 high whose content starts 8 below its top gets an icon 24 high; insets larger
    // than the widget give 0 instead of a negative size.
    const float h = std::round(std::max(rect.height - 2.0f * (origin.y - rect.y), 0.0f));
    const IconSource source =
        ui.icon_source(ui.right_to_left(), std::get<IconContent>(record.content).source);
    list.push_back(DrawCommand::Svg{source.storage(), source.hash(),
                                    Point{std::round(origin.x), std::round(origin.y)}, w, h,
                                    ui.content_color(id)});
}

void paint_image(Ui& ui, WidgetId id, const Rect& rect, const WidgetNode& record, PaintList& list) {
    const auto& image = std::get<ImageContent>(record.content);
    std::optional<ImageSizePx> natural;
    // The two 32-bit halves of the key form one 64-bit key. The high half is widened before the
    // shift, which would otherwise be as wide as the type.
    const auto found =
        UiInternal::text_state(ui).image_sizes.find((std::uint64_t{image.key_high} << 32) | image.key_low);
    // Recorded sizes are unscaled: 100 by 50 at a scale factor of 2 counts as 200 by 100. For an
    // image with no recorded size `natural` stays empty, and the fit has to do without it.
    if (found != UiInternal::text_state(ui).image_sizes.end())
        natural = ImageSizePx{found->second.width * ui.scale_factor(),
                              found->second.height * ui.scale_factor()};
    const std::optional<ImagePlacement> placed = ImageFit::apply(rect, natural, record.image_fit);
    if (!placed) return;
    list.push_back(DrawCommand::Image{ImageId{image.key_low, image.key_high}, placed->destination,
                                      UiInternal::image_tint(ui, id), placed->source, 0});
}

// Paints the widget's own look by its content kind. Only a panel takes `painted_rect`, whose
// height may be in motion; the other kinds that are given a rect draw in the laid-out one.
void paint_content(Ui& ui, WidgetId id, const Rect& rect, const Rect& painted_rect,
                   const WidgetNode& record, PaintList& list) {
    switch (kind_tag(record.content)) {
        case WidgetKindTag::panel:
            UiInternal::paint_panel(ui, id, painted_rect, list);
            break;
        case WidgetKindTag::label:
            ui.paint_background(id, rect, record.fill, list);
            UiInternal::paint_widget_text(ui, id, ui.content_color(id), list);
            break;
        case WidgetKindTag::rich_text:
            ui.paint_background(id, rect, record.fill, list);
            UiInternal::paint_rich_text(ui, id, list);
            break;
        case WidgetKindTag::button:
            ui.paint_button(id, rect, record, list);
            break;
        case WidgetKindTag::checkbox:
            UiInternal::paint_checkbox(ui, id, rect, std::get<CheckboxContent>(record.content).checked, list);
            break;
        case WidgetKindTag::slider:
            UiInternal::paint_slider(ui, id, rect, std::get<SliderContent>(record.content), list);
            break;
        case WidgetKindTag::text_input:
            UiInternal::paint_text_input(ui, id, list);
            break;
        case WidgetKindTag::image:
            paint_image(ui, id, rect, record, list);
            break;
        case WidgetKindTag::custom:
            ui.paint_background(id, rect, record.fill, list);
            UiInternal::paint_custom_content(ui, id, rect, list);
            break;
        case WidgetKindTag::icon:
            paint_icon(ui, id, rect, record, list);
            break;
        case WidgetKindTag::splitter:
            ui.paint_splitter(id, rect, record, list);
            break;
    }
}

// Marks a selected row with a rounded bar at its leading edge. A row is recognized by its look and
// place: it is interactive, filled with the theme's selected color and as wide as the inside of
// its parent. A theme whose bar width is 0 turns the bar off.
void paint_leading_bar(Ui& ui, const Rect& rect, const WidgetNode& record, const Theme& theme,
                       PaintList& list) {
    const float m = theme.metrics.leading_bar_width * ui.scale_factor();
    if (!(m > 0.0f) || !is_interactive(record) || !(record.fill == theme.palette.selected) ||
        record.parent.is_none())
        return;
    const WidgetNode& parent = ui.node(record.parent);
    const Rect* parent_rect = UiInternal::layout_pass_state(ui).rects.find(record.parent);
    if (!parent_rect) return;
    const flex::Layout laid = UiInternal::layout_tree(ui).layout(parent.layout_node);
    const float inner = parent_rect->width - laid.padding.left - laid.padding.right -
                        laid.border.left - laid.border.right;
    // Half a pixel of slack absorbs rounding in layout. In a parent 300 wide with 10 of padding
    // and 1 of border on each side the inside is 278, so a row of 277.6 still counts, while a
    // narrower selected item gets no bar.
    if (!(inner <= rect.width + 0.5f)) return;
    // A NaN border width stands for one that is not set and gives the plain gap of 2 scaled
    // pixels; a wider border pushes the bar further in so that it does not cover the border.
    const float g = std::isnan(record.border_width)
                        ? 2.0f * ui.scale_factor()
                        : std::max(2.0f * ui.scale_factor(), record.border_width);
    // On a very narrow widget the bar takes at most a quarter of the width: 4 becomes 3 on a
    // widget 12 wide.
    const float bar = std::min(m, rect.width / 4.0f);
    const float bx = ui.right_to_left() ? rect.x + rect.width - g - bar : rect.x + g;
    list.push_back(DrawCommand::Box{BorderSides{true, true, true, true},
                                    Rect{bx, rect.y + g, bar, std::max(rect.height - 2.0f * g, 0.0f)},
                                    theme.palette.text, CornerRadii{m / 2, m / 2, m / 2, m / 2},
                                    0.0f, Rgba{}});
}

// Draws the arrow on one edge of the popup: side 0 is the bottom edge, 1 the top, 2 the right and
// 3 the left, with the offset measured along that edge from its left or top end.
void paint_popup_arrow(Ui& ui, WidgetId id, const Rect& rect, const WidgetNode& record,
                       PaintList& list) {
    const std::optional<PopupArrow> arrow = UiInternal::popup_arrow(ui, id);
    // The side indexes the four shapes below, so a larger number must not get past this test.
    if (!arrow || arrow->side > 3) return;
    const float s = arrow->size * ui.scale_factor();
    const float b = record.border_width;
    const std::uint8_t side = arrow->side;
    Point base;
    switch (side) {
        case 0: base = {rect.x + arrow->offset, rect.y + rect.height}; break;
        case 1: base = {rect.x + arrow->offset, rect.y}; break;
        case 2: base = {rect.x + rect.width, rect.y + arrow->offset}; break;
        default: base = {rect.x, rect.y + arrow->offset}; break;
    }
    // Rounded once, before either layer is placed, so that outline and fill share the same base
    // point.
    base = {std::round(base.x), std::round(base.y)};
    static constexpr const BuiltinSvg* shapes[] = {&builtin_icons::arrow_down,
                                                   &builtin_icons::arrow_up,
                                                   &builtin_icons::arrow_right,
                                                   &builtin_icons::arrow_left};
    // `inward` moves the arrow towards the inside of the popup.
    auto push = [&](float t, Rgba color, float inward) {
        Point at = base;
        switch (side) {
            case 0: at.y -= inward; break;
            case 1: at.y += inward; break;
            case 2: at.x -= inward; break;
            default: at.x += inward; break;
        }
        // The base point is the middle of the arrow's long side. The arrow is 2t long and t deep
        // and grows outwards from the edge: t = 8 on the bottom edge gives a box 16 by 8 below it.
        Rect r;
        switch (side) {
            case 0: r = {at.x - t, at.y, 2 * t, t}; break;
            case 1: r = {at.x - t, at.y - t, 2 * t, t}; break;
            case 2: r = {at.x, at.y - t, t, 2 * t}; break;
            default: r = {at.x - t, at.y - t, t, 2 * t}; break;
        }
        list.push_back(DrawCommand::Svg{shapes[side]->text, shapes[side]->key, Point{r.x, r.y},
                                        r.width, r.height, color});
    };
    // The outline is a larger arrow in the border color with the fill drawn over it. With s = 8
    // and b = 1 the outline reaches 9.41 out, and the fill, 9 deep but moved 1 inwards, reaches 8.
    // The difference of √2 × b along the axis is a line b thick across edges at 45 degrees. The
    // move inwards also lets the fill cover the popup's own border at the arrow's base.
    if (b > 0.0f && record.border_color.a > 0.0f)
        push(s + std::sqrt(2.0f) * b, record.border_color, 0.0f);
    if (record.fill.a > 0.0f) push(s + b, record.fill, b);
}

// Works out where the indicator stands between two items of the container and leaves the result in
// the shared paint state, where it stays while paint_widget paints the children. The target is the
// first item whose background kind is 0 or 1; without one the state is left as it was.
void place_sliding_indicator(Ui& ui, WidgetId container) {
    SlidingIndicator& indicator = UiInternal::paint_state(ui).indicator;
    const std::span<const WidgetId> items = UiInternal::indicator_items(ui, container);
    std::size_t target = items.size();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::uint8_t kind = ui.node(items[i]).build.effective_style.background_kind;
        if (kind == 0 || kind == 1) {
            target = i;
            break;
        }
    }
    if (target == items.size()) return;
    const float goal = static_cast<float>(target);
    float p = UiInternal::indicator_position(ui, container, goal);
    // The indicator has arrived, so there is nothing to blend, and no rect or look is written.
    if (p == goal) {
        indicator.state = 2;
        return;
    }
    // The eased position can lie outside the present items, for example after some were removed:
    // 4.2 with three items becomes 2. Without the clamp the two lookups below could read past the
    // end.
    p = std::clamp(p, 0.0f, static_cast<float>(items.size() - 1));
    const WidgetId a = items[static_cast<std::size_t>(std::floor(p))];
    const WidgetId b = items[static_cast<std::size_t>(std::ceil(p))];
    // At p = 1.25, a is item 1, b is item 2 and f is 0.25, so an edge at 100 in a and 180 in b
    // lands at 120.
    const float f = p - std::floor(p);
    const WidgetNode& na = ui.node(a);
    const WidgetNode& nb = ui.node(b);
    const Rect ra = ui.rect(a).value_or(Rect{});
    const Rect rb = ui.rect(b).value_or(Rect{});
    auto mix = [f](float x, float y) { return (1.0f - f) * x + f * y; };
    SlidingIndicator next;
    next.container = container;
    next.rect = Rect{mix(ra.x, rb.x), mix(ra.y, rb.y), mix(ra.width, rb.width),
                     mix(ra.height, rb.height)};
    for (std::size_t c = 0; c < 4; ++c)
        next.radii[c] = f <= 0.0f   ? na.corner_radii[c]
                        : f >= 1.0f ? nb.corner_radii[c]
                                    : mix(na.corner_radii[c], nb.corner_radii[c]);
    // Only the rect and the radii are blended. Fill, label and border come from item a, so they
    // change in one step when the position passes a whole index.
    const ItemLook look = UiInternal::item_look(ui, a);
    next.fill = look.fill;
    next.label = look.label;
    next.state = look.state;
    next.border_color = UiInternal::border_heading_for(ui, a);
    next.border_width = na.border_width;
    next.sides = na.border_sides;
    indicator = next;
}

}  // namespace

// Appends the widget and, by recursion, its children to the list. Clips are pushed and popped in
// nested order: the reveal clip outermost, then the widget's own clip, then one around a single
// appearing child. The culling clip and the indicator are shared paint state, so they are saved
// before the children and put back after them.
void Ui::paint_widget(WidgetId id, PaintList& list) {
    const Rect* laid = layout_pass_->rects.find(id);
    if (!laid) return;
    if (!contains(id)) fail_stale_widget(id);
    const Rect rect = *laid;
    const WidgetNode& record = node(id);
    if (record.hidden) return;
    CullingClip& culling = paint_->culling;
    // A widget with no recorded painted bounds is not culled, since nothing tells where it would
    // paint.
    if (culling.active) {
        const Rect* bounds = layout_pass_->painted_bounds.find(id);
        if (bounds && !overlaps(*bounds, culling.rect)) return;
    }
    // Tests the node's own opacity, not the animated one, so a widget just starting to appear
    // still goes through the whole pass.
    if (record.opacity <= 0.0f) return;

    ++counters_.painted_widgets;
    // Everything from this index on belongs to this widget and its subtree; the transform and the
    // fade at the end work on that range, so the offsets of nested widgets add up.
    const std::size_t start = list.size();
    const Theme& theme = theme_of(id);
    const float scale = scale_factor_;
    const Rect& viewport = layout_pass_->viewport;

    const PaintedOffset painted = animated_offset(id);
    const float dx = painted.offset.x;
    const float dy = painted.offset.y;
    const bool transform = dx != 0.0f || dy != 0.0f || painted.opacity != 1.0f;

    std::optional<Rect> reveal_clip;
    if (const std::optional<float> shown = revealed_height(id)) {
        reveal_clip = clip_above(rect, viewport, rect.y + *shown);
        list.push_back(DrawCommand::PushClip{*reveal_clip});
    }

    // Only the height follows the motion, and only for the panel look, the shadow and the divider;
    // children keep to the laid-out rect.
    Rect painted_rect = rect;
    if (const std::optional<float> height = displayed_height(id)) painted_rect.height = *height;

    if (record.shadow && record.shadow->color.a > 0.0f) {
        const Shadow& shadow = *record.shadow;
        list.push_back(DrawCommand::Shadow{Rect{rect.x + shadow.offset_x, rect.y + shadow.offset_y,
                                                rect.width, painted_rect.height},
                                           record.corner_radii, shadow.color, shadow.blur});
    }

    paint_content(*this, id, rect, painted_rect, record, list);
    paint_leading_bar(*this, rect, record, theme, list);
    paint_popup_arrow(*this, id, rect, record, list);

    if (record.divider_width > 0.0f && record.divider_color.a > 0.0f)
        list.push_back(DrawCommand::FilledRect{
            Rect{rect.x, rect.y + painted_rect.height - record.divider_width, rect.width,
                 record.divider_width},
            record.divider_color});

    // The children show in the box less the strips its bars take.
    const Rect inner = record.clip ? inside_bar_strips(id, rect) : rect;
    if (record.clip) list.push_back(DrawCommand::PushClip{inner});
    paint_leaving_under(id, rect, list);

    // The children's culling clip, in the coordinates they are laid out in. A subtree moved
    // otherwise than by its layout motion paints unculled: its painted bounds do not follow.
    const CullingClip saved_culling = culling;
    const Point moving = move_offset(id).value_or(Point{});
    if (dx == moving.x && dy == moving.y) {
        // The offset is applied to the commands only after the children are painted, so the clip
        // is moved the opposite way to meet their laid-out positions. With dy = 100 a clip from 0
        // to 600 becomes -100 to 500: a child laid out at -50 will show at 50 and must be kept.
        Rect clip{culling.rect.x - dx, culling.rect.y - dy, culling.rect.width,
                  culling.rect.height};
        if (record.clip) clip = intersect_clip(clip, inner);
        if (reveal_clip) clip = intersect_clip(clip, *reveal_clip);
        culling.rect = clip;
    } else {
        culling.active = false;
    }

    // Items read the indicator from the paint state while they paint. Putting the outer one back
    // afterwards keeps a nested container from leaving its own to the siblings that follow.
    const SlidingIndicator saved_indicator = paint_->indicator;
    const bool sliding = record.build.effective_style.background_kind == 5;
    if (sliding) place_sliding_indicator(*this, id);

    // Without an active culling clip there is no rect to choose by, so the whole child list is
    // walked.
    const std::span<const WidgetId> children = culling.active
                                                   ? visible_children(id, culling.rect)
                                                   : std::span<const WidgetId>(record.children);
    for (const WidgetId child : children) {
        // A layer root is not painted as part of its parent, so this widget's clips, motion and
        // fade do not reach it here.
        if (is_layer_root(*layers_, child)) continue;
        const std::optional<float> bottom = appear_clip_bottom(id, child);
        if (bottom) list.push_back(DrawCommand::PushClip{clip_above(rect, viewport, *bottom)});
        paint_widget(child, list);
        if (bottom) list.push_back(DrawCommand::PopClip{});
    }

    if (sliding) paint_->indicator = saved_indicator;
    culling = saved_culling;

    paint_busy_indicator(id, rect, record, theme, list);
    if (record.clip) list.push_back(DrawCommand::PopClip{});
    // Comes after the widget's own clip is popped, because that clip leaves out the strips the
    // bars are drawn in.
    paint_scroll_bars(id, theme, list);

    if (record.error_text && kind_tag(record.content) != WidgetKindTag::text_input)
        list.push_back(DrawCommand::Box{BorderSides{true, true, true, true}, rect, Rgba{},
                                        record.corner_radii, 1.5f * scale, theme.palette.danger});
    paint_state_outline(id, rect, record, theme, list);
    paint_focus_ring(id, rect, record, theme, list);
    // Popped only now, so that bars, outlines and the focus ring are cut at the revealed height
    // too.
    if (reveal_clip) list.push_back(DrawCommand::PopClip{});

    // Needs the finished range: commands appended after this point would stay unmoved. The fade
    // for a disabled widget follows and covers its children as well.
    if (transform) offset_and_fade(list, start, dx, dy, painted.opacity);
    if (record.disabled)
        for (std::size_t i = start; i < list.size(); ++i)
            list[i].dim(theme.metrics.dim_opacity);
}

}  // namespace vorla
