// The sliding selection indicator's side of its items: which children of a sliding-selection
// container are its items, how an item looks, and the indicator painted in pieces, each
// inside the item it covers, above the item's background and below its content.

#include <algorithm>
#include <variant>

#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/control_tint.hpp"
#include "vorla-ui/ui/draw_command.hpp"
#include "vorla-ui/ui/paint_state.hpp"
#include "vorla-ui/ui/side_table.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"
#include "vorla-ui/ui/widget_tables.hpp"

namespace vorla {

namespace {

constexpr std::uint8_t control_look_item = 6;

// Background words of items: 0, 1 and 7 with their own colours, 6 with the control look.
bool is_item_word(std::uint8_t word) {
    return word == 0 || word == 1 || word == control_look_item || word == 7;
}

std::uint8_t word_of(const WidgetNode& record) {
    return record.build.effective_style.background_kind;
}

// The comparisons are strict, so rects that merely share an edge, or a NaN coordinate, count as
// not overlapping.
bool overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// The container's child that holds `item`: the item itself or its parent; none when the
// item lies deeper or elsewhere.
std::optional<WidgetId> holder_under(const Ui& ui, WidgetId container, WidgetId item) {
    // Looks at most two levels up, the same depth at which indicator_items finds items.
    const WidgetId parent = ui.node(item).parent;
    if (parent == container) return item;
    if (!parent.is_none() && ui.node(parent).parent == container) return parent;
    return std::nullopt;
}

}  // namespace

// The span views a scratch list kept in the paint state. The next call empties and refills it, so
// a caller that needs two containers' items at once has to copy the first.
std::span<const WidgetId> Ui::indicator_items(WidgetId container) const {
    std::vector<WidgetId>& items = paint_->indicator_items;
    items.clear();
    for (const WidgetId child : node(container).children) {
        const WidgetNode& record = node(child);
        // A hidden child is skipped before its own children are looked at, so nothing inside it
        // becomes an item.
        if (record.hidden) continue;
        if (is_item_word(word_of(record))) {
            items.push_back(child);
            continue;
        }
        // A child that is no item itself is represented by its first child that is one, so a
        // container's child yields one item at most.
        const auto inner = std::find_if(record.children.begin(), record.children.end(),
                                        [this](WidgetId g) { return is_item_word(word_of(node(g))); });
        if (inner != record.children.end()) items.push_back(*inner);
    }
    return items;
}

// The look an item is heading for: while its fill animates, the transition's target is taken
// instead of the in-between colour in the node. Only buttons get a label colour, marked by the
// last field being 1.
ItemLook Ui::item_look(WidgetId item) const {
    const WidgetNode& record = node(item);
    const WidgetTransition* moving = widget_tables_->transitions.find(item);
    const Rgba fill = moving && !moving->fill.idle() ? moving->fill.target() : record.fill;
    if (kind_tag(record.content) != WidgetKindTag::button) return ItemLook{fill, Rgba{}, 0};

    const Palette& palette = theme_of(item).palette;
    const bool visible = fill.a > 0.0f;
    ItemLook look{fill, palette.text, 1};
    // Variants 1 and 2 keep a visible fill of their own, but their label takes the palette's
    // on-accent or on-danger colour either way. In variant 0 a transparent fill becomes the
    // control colour, except for link-style and flat buttons.
    switch (record.variant) {
        case 0:
            if (!visible && !record.link_style && !record.flat) look.fill = palette.control;
            break;
        case 1:
            look.fill = visible ? fill : palette.accent;
            look.label = palette.text_on_accent;
            break;
        case 2:
            look.fill = visible ? fill : palette.danger;
            look.label = palette.text_on_danger;
            break;
        case 4:
            look.label = palette.accent;
            break;
        default:
            break;
    }
    // Comes after the switch so that a text colour set on the widget wins over the variant's
    // label.
    if (record.text_color) look.label = *record.text_color;
    return look;
}

// The border's counterpart of the fill choice in item_look: the target while a transition runs,
// else the node's own colour.
Rgba Ui::border_heading_for(WidgetId item) const {
    const WidgetTransition* moving = widget_tables_->transitions.find(item);
    return moving && !moving->border_color.idle() ? moving->border_color.target()
                                                  : node(item).border_color;
}

// True means the item's background, and any indicator piece over it, is already in the list. Each
// false return comes before the first push, so the caller can then paint the background its usual
// way without a double.
bool Ui::paint_indicator_item(WidgetId id, const Rect& rect, PaintList& list) {
    const SlidingIndicator& indicator = paint_->indicator;
    if (indicator.state == 2) return false;
    const WidgetNode& record = node(id);
    const std::uint8_t word = word_of(record);
    if (!is_item_word(word)) return false;
    const std::optional<WidgetId> holder = holder_under(*this, indicator.container, id);
    if (!holder) return false;

    Rgba fill = record.fill;
    Rgba border = record.border_color;
    // Items with the control look are painted straight in their target colours, while the other
    // words use the node's current fill and border.
    if (word == control_look_item) {
        fill = item_look(id).fill;
        border = border_heading_for(id);
    }
    if (is_control(record, ControlRule::tint)) fill = control_tint(id, fill, std::nullopt);
    list.push_back(DrawCommand::Box{record.border_sides, rect, fill, record.corner_radii,
                                    border.a > 0.0f ? record.border_width : 0.0f, border});

    // The parameter `rect` hides the method of that name, hence the explicit `this`. The holder's
    // rect is used, so an item nested in a wrapper shows the indicator over the whole wrapper.
    const std::optional<Rect> held = this->rect(*holder);
    if (held && overlaps(*held, indicator.rect)) {
        const bool edged = indicator.border_width > 0.0f && indicator.border_color.a > 0.0f;
        // The whole indicator box is pushed for each holder it touches and the clip cuts out that
        // holder's piece. An indicator halfway between two items is thus drawn twice, one part in
        // each. The push and pop have to stay paired.
        list.push_back(DrawCommand::PushClip{*held});
        list.push_back(DrawCommand::Box{indicator.sides, indicator.rect, indicator.fill,
                                        indicator.radii, edged ? indicator.border_width : 0.0f,
                                        edged ? indicator.border_color : Rgba{}});
        list.push_back(DrawCommand::PopClip{});
    }
    return true;
}

// Blends a label toward the indicator's label colour by the share of the holder's width that the
// indicator covers, so text changes gradually as the indicator slides across. Outside state 1, or
// for a widget that is no item of this container, the colour comes back unchanged.
Rgba Ui::indicator_text_color(WidgetId id, Rgba color) const {
    const SlidingIndicator& indicator = paint_->indicator;
    if (indicator.state != 1 || !is_item_word(word_of(node(id)))) return color;
    const std::optional<WidgetId> holder = holder_under(*this, indicator.container, id);
    if (!holder) return color;
    const std::optional<Rect> held = rect(*holder);
    if (!held) return color;
    // Only the horizontal extent counts. With the indicator at x 50, width 100, and the holder at
    // x 100, width 100, this is 150 - 100 = 50, a coverage of 0.5. Rects that lie apart give a
    // negative number, which the clamp turns into 0.
    const float covered = std::min(indicator.rect.x + indicator.rect.width, held->x + held->width) -
                          std::max(indicator.rect.x, held->x);
    // The floor of 1 on the width avoids a division by zero for an empty holder.
    const float coverage = std::clamp(covered / std::max(held->width, 1.0f), 0.0f, 1.0f);
    return mix_premultiplied(color, indicator.label, coverage);
}

}  // namespace vorla
