// The hover and press tint of controls: the theme's overlays laid over the base colour and
// mixed in by the control's motion amounts.

#include "vorla-ui/ui/control_tint.hpp"

#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

bool is_control(const WidgetNode& record, ControlRule rule) {
    switch (kind_tag(record.content)) {
        case WidgetKindTag::checkbox:
        case WidgetKindTag::slider:
        case WidgetKindTag::splitter:
            return true;
        case WidgetKindTag::button:
            return rule == ControlRule::motion ? !record.no_hover_feedback : !record.link_style;
        case WidgetKindTag::panel:
            return record.clickable && (rule == ControlRule::tint || !record.no_hover_feedback);
        default:
            return false;
    }
}

Rgba lay_over(Rgba base, Rgba overlay) {
    const float u = overlay.a;
    const float alpha = base.a * (1.0f - u) + u;
    if (!(alpha > 0.0f)) return Rgba{};
    const float kept = (1.0f - u) * base.a;
    return Rgba{(kept * base.r + u * overlay.r) / alpha, (kept * base.g + u * overlay.g) / alpha,
                (kept * base.b + u * overlay.b) / alpha, alpha};
}

Rgba mix_premultiplied(Rgba a, Rgba b, float t) {
    if (t <= 0.0f) return a;
    if (t >= 1.0f) return b;
    const float alpha = a.a + (b.a - a.a) * t;
    if (!(alpha > 0.0f)) return Rgba{};
    auto channel = [&](float x, float y) { return (a.a * x + t * (b.a * y - a.a * x)) / alpha; };
    return Rgba{channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), alpha};
}

// The press colour is laid over the base, not over the hover colour, so that a press reads
// the same whether or not the hover motion had finished.
Rgba Ui::control_tint(WidgetId id, Rgba base, std::optional<Rgba> hover) const {
    const Point amounts = control_motion(id);
    const float h = amounts.x;
    const float p = amounts.y;
    if (h == 0.0f && p == 0.0f) return base;
    const Palette& palette = theme_of(id).palette;
    const Rgba hovered = hover ? *hover : lay_over(base, palette.hover_overlay);
    const Rgba pressed = lay_over(base, palette.pressed_overlay);
    return mix_premultiplied(mix_premultiplied(base, hovered, h), pressed, p);
}

}  // namespace vorla
