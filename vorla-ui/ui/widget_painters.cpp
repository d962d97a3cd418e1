// The painters of single widgets and their colour rules: the common background, buttons,
// splitters, the foreground colour, icons, and what the paint pass lays over a widget after
// its children (busy indicator, scroll bars, state outline, focus ring).

#include <algorithm>
#include <cmath>
#include <numbers>
#include <variant>

#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/arc_points.hpp"
#include "vorla-ui/ui/builtin_icons.hpp"
#include "vorla-ui/ui/draw_command.hpp"
#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/paint_state.hpp"
#include "vorla-ui/ui/scroll_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {
namespace {

constexpr BorderSides all_sides{true, true, true, true};

struct VariantLook {
    Rgba background;
    Rgba label;
};

// The look of the four coloured variants; none for the default one.
std::optional<VariantLook> variant_look(std::uint8_t variant, const Palette& palette) {
    // An unknown variant number falls to the default and is treated like an ordinary button.
    switch (variant) {
        case 1: return VariantLook{palette.accent, palette.text_on_accent};
        case 2: return VariantLook{palette.danger, palette.text_on_danger};
        case 3: return VariantLook{Rgba{}, palette.text};
        case 4: return VariantLook{Rgba{}, palette.accent};
        default: return std::nullopt;
    }
}

// Moves each edge out by the given amount, so the size grows by twice that: x 10 and width 20
// grown by 2 become x 8 and width 24.
Rect grown(const Rect& r, float by) {
    return Rect{r.x - by, r.y - by, r.width + 2.0f * by, r.height + 2.0f * by};
}

// One rounded corner is enough; negative and NaN radii count as square.
bool has_radius(const CornerRadii& radii) {
    return std::any_of(radii.begin(), radii.end(), [](float r) { return r > 0.0f; });
}

}  // namespace

// Adds the reach to each radius so that the ring's curve follows the widget's: radius 6 with reach
// 4 gives 10. A square corner takes the theme's small radius instead, which is scaled here, while
// the widget's own radii are used as they stand.
CornerRadii focus_ring_radii(const CornerRadii& radii, float reach, const Theme& theme,
                             float scale) {
    CornerRadii out{};
    for (std::size_t c = 0; c < 4; ++c)
        out[c] = (radii[c] > 0.0f ? radii[c] : theme.metrics.radius_small * scale) + reach;
    return out;
}

// Adds at most one command. A square fill without a border becomes a plain FilledRect, and a Box
// is used once there is a rounded corner or a visible border. The fill is a parameter rather than
// the record's own, so that callers can pass a tinted colour.
void Ui::paint_background(WidgetId id, const Rect& rect, Rgba fill, PaintList& list) {
    const WidgetNode& record = node(id);
    const float b = record.border_width;
    const bool radius = has_radius(record.corner_radii);
    const bool fill_shows = fill.a > 0.0f;
    const bool border_shows = record.border_color.a > 0.0f;
    auto box = [&](float width) {
        list.push_back(DrawCommand::Box{record.border_sides, rect, fill, record.corner_radii,
                                        width, record.border_color});
    };
    // A NaN width counts as no border.
    if (!(b > 0.0f) || (!radius && !border_shows)) {
        if (radius) {
            if (fill_shows) box(0.0f);
        } else if (fill_shows) {
            list.push_back(DrawCommand::FilledRect{rect, fill});
        }
        return;
    }
    // The width is positive here but the border colour is transparent, so the box is drawn with
    // width 0 and only the fill counts.
    if (radius && !border_shows) {
        if (fill_shows) box(0.0f);
        return;
    }
    // The border is visible at this point, so the box is needed even when the fill is transparent.
    box(b);
}

// Paints the background first and the label over it. A coloured variant takes its colours from
// variant_look, with the record's own fill and text colour going first; a default button falls
// back to the palette's control colour.
void Ui::paint_button(WidgetId id, const Rect& rect, const WidgetNode& record,
                      PaintList& list) {
    const Palette& palette = theme_of(id).palette;
    const std::optional<VariantLook> look = variant_look(record.variant, palette);
    const Rgba label = record.text_color.value_or(look ? look->label : palette.text);
    const Rgba shown_label = look ? indicator_text_color(id, label) : label;
    // When this answers true, the indicator item stands in for the button's background and only
    // the label is still to be drawn.
    if (paint_indicator_item(id, rect, list)) {
        paint_widget_text(id, shown_label, list);
        return;
    }
    const bool fill_shows = record.fill.a > 0.0f;
    if (look) {
        const Rgba base = fill_shows ? record.fill : look->background;
        // Only variant 1 without a fill of its own names a hover colour; the other cases pass none
        // to control_tint.
        const std::optional<Rgba> hover =
            record.variant == 1 && !fill_shows ? std::optional(palette.accent_hover) : std::nullopt;
        paint_background(id, rect, control_tint(id, base, hover), list);
    } else if (!record.link_style) {
        // A flat button passes its own fill on even when that is transparent, and so never takes
        // the control colour. A link-styled button without a variant reaches neither branch and
        // gets no background.
        const Rgba base = record.flat || fill_shows ? record.fill : palette.control;
        paint_background(id, rect, control_tint(id, base, std::nullopt), list);
    }
    paint_widget_text(id, shown_label, list);
}

void Ui::paint_splitter(WidgetId id, const Rect& rect, const WidgetNode& record,
                        PaintList& list) {
    const Rgba base = record.fill.a > 0.0f ? record.fill : theme_of(id).palette.divider;
    list.push_back(DrawCommand::FilledRect{rect, control_tint(id, base, std::nullopt)});
}

// The widget's own text colour wins, then a button's look. A label or icon that is not interactive
// itself looks up the tree for a button it may be sitting on; other widgets take the palette's
// text colour.
Rgba Ui::content_color(WidgetId id) const {
    const WidgetNode& record = node(id);
    if (record.text_color) return *record.text_color;
    const Palette& palette = theme_of(id).palette;
    const WidgetKindTag kind = kind_tag(record.content);
    if (kind == WidgetKindTag::button) {
        const std::optional<VariantLook> look = variant_look(record.variant, palette);
        return look ? look->label : palette.text;
    }
    if ((kind != WidgetKindTag::label && kind != WidgetKindTag::icon) || is_interactive(record))
        return palette.text;
    // Climbs past ancestors that are not interactive. The nearest interactive one settles the
    // matter: if it is not a button, such as a clickable panel, the search stops even when a
    // button stands further up.
    for (WidgetId up = record.parent; !up.is_none();) {
        const WidgetNode& ancestor = node(up);
        if (!is_interactive(ancestor)) {
            up = ancestor.parent;
            continue;
        }
        if (kind_tag(ancestor.content) != WidgetKindTag::button) break;
        const std::optional<VariantLook> look = variant_look(ancestor.variant, palette);
        const Rgba label =
            look ? ancestor.text_color.value_or(look->label) : palette.text;
        return indicator_text_color(up, label);
    }
    return palette.text;
}

// Swaps the built-in left and right chevrons for right-to-left layouts and returns other icons
// unchanged. The text is compared as well as the hash, so a different icon that shares a hash is
// not swapped.
IconSource Ui::icon_source(bool right_to_left, const IconSource& icon) {
    if (right_to_left) {
        const BuiltinSvg& right = builtin_icons::chevron_right;
        const BuiltinSvg& left = builtin_icons::chevron_left;
        if (icon.hash() == right.key && icon.text() == right.text)
            return IconSource(left.text, left.key);
        if (icon.hash() == left.key && icon.text() == left.text)
            return IconSource(right.text, right.key);
    }
    return icon;
}

// Draws a full track circle and an accent arc over it, in one of two modes: spinning while the
// widget is listed as refreshing, or growing with the pull while the user drags. Without a refresh
// entry, it needs both refresh_enabled and an overscroll aimed at this widget.
void Ui::paint_busy_indicator(WidgetId id, const Rect& rect, const WidgetNode& record,
                              const Theme& theme, PaintList& list) {
    const auto refreshing =
        std::find_if(scroll_->refreshing.begin(), scroll_->refreshing.end(),
                     [id](const Refreshing& r) { return r.widget == id; });
    const bool busy = refreshing != scroll_->refreshing.end();
    const float scale = scale_factor_;
    float p = 0.0f;
    if (!busy) {
        const Overscroll& pull = scroll_->overscroll;
        if (!record.build.effective_style.refresh_enabled || pull.target != id) return;
        const float h = rect.height;
        // Damps the pull so that its offset approaches the widget's height without reaching it,
        // then measures it against 64 scaled pixels. With height 550, pull 100 and scale 1: 55 /
        // 550 = 0.1, 1 - 1 / 1.1 = 0.0909, times 550 is 50, and 50 / 64 gives p = 0.78. A height
        // of zero leaves p at 0, so nothing is drawn.
        if (h > 0.0f)
            p = std::fabs((1.0f - 1.0f / (std::max(pull.pull.y, 0.0f) * 0.55f / h + 1.0f)) * h) /
                (64.0f * scale);
        if (!(p > 0.0f)) return;
    }

    // With reduced motion the position does not follow the overscroll but uses a fixed 64 scaled
    // pixels. The centre sits at half of this offset, yet low enough to leave a gap at the top: at
    // scale 1 an offset of 64 puts it 32 down, and a small offset still puts it 18 down (4 + 28 /
    // 2).
    const float e = motion_.reduce_motion ? 64.0f * scale : overscroll_offset(id).y;
    const float d = 28.0f * scale;
    const float sw = std::max(0.14f * d, 1.5f);
    const float r = d / 2.0f - sw;
    const Point centre{rect.x + rect.width / 2.0f,
                       rect.y + std::max(e / 2.0f, 4.0f * scale + d / 2.0f)};
    const float a = busy ? 1.0f : std::min(p, 1.0f);
    constexpr float turn = 2.0f * std::numbers::pi_v<float>;

    Rgba track = theme.palette.track;
    track.a *= a;
    // Themes with both a contrast outline and a border get a thinner track, so that the arc
    // differs from it by width as well as by colour.
    const bool contrast =
        theme.metrics.contrast_outline_width > 0.0f && theme.metrics.border_width > 0.0f;
    list.push_back(DrawCommand::Polyline{arc_points(0.0f, turn, centre, r, 0, 24), track,
                                         contrast ? std::max(sw / 3.0f, scale) : sw});

    float start = -std::numbers::pi_v<float> / 2.0f;
    float sweep = p * 0.8f * turn;
    if (busy) {
        // refreshing may be dereferenced only here, since busy means that the search found an
        // entry. One turn takes 0.9 seconds, and the whole turns are dropped while still in
        // double, before the narrowing to float: 2.25 seconds make 2.5 spins, so the arc starts at
        // half a turn. The sweep is fixed at 0.3 of a turn.
        const std::chrono::duration<double> since = now() - refreshing->since;
        const double spins = since.count() / 0.9;
        start = static_cast<float>(spins - std::floor(spins)) * turn;
        sweep = 1.8849558f;
        // The angle depends on the clock, so painting has to go on for as long as the widget is
        // busy.
        flags_.keep_painting = true;
    }
    Rgba arc = theme.palette.accent;
    arc.a *= a;
    list.push_back(DrawCommand::Polyline{arc_points(start, sweep, centre, r, 0, 24), arc, sw});
}

// Markers go into the list before the thumbs, so a thumb is painted over the markers it meets.
// They belong to the vertical bar only, and are skipped when it has no thumb.
void Ui::paint_scroll_bars(WidgetId id, const Theme& theme, PaintList& list) {
    const std::optional<ScrollbarThumb> vertical = scrollbar_thumb(id, 1);
    if (vertical) {
        for (const ScrollMarker& marker : scroll_markers(id))
            list.push_back(DrawCommand::FilledRect{
                Rect{vertical->rect.x,
                     vertical->track_start + std::clamp(marker.position, 0.0f, 1.0f) *
                                                 (vertical->travel + vertical->rect.height - 2.0f),
                     theme.metrics.scrollbar_width * scale_factor_, 2.0f * scale_factor_},
                marker.color});
    }
    const float radius = theme.metrics.scrollbar_width * scale_factor_ * 0.5f;
    // Vertical first, reusing the thumb already computed for the markers, then horizontal.
    for (const std::uint8_t axis : {std::uint8_t{1}, std::uint8_t{0}}) {
        const std::optional<ScrollbarThumb> thumb = axis == 1 ? vertical : scrollbar_thumb(id, 0);
        if (!thumb) continue;
        Rgba color = theme.palette.scrollbar;
        // A lit thumb moves a quarter of the way to 1 in every channel, alpha included: 0.4
        // becomes 0.55.
        if (scrollbar_thumb_lit(id, axis, thumb->rect)) {
            color = Rgba{color.r + (1.0f - color.r) * 0.25f, color.g + (1.0f - color.g) * 0.25f,
                         color.b + (1.0f - color.b) * 0.25f, color.a + (1.0f - color.a) * 0.25f};
        }
        // While the bars are partly faded, painting is kept going so that the fade can continue.
        const float fade = scrollbar_opacity(id);
        if (fade < 1.0f) {
            color.a *= fade;
            flags_.keep_painting = true;
        }
        list.push_back(DrawCommand::Box{all_sides, thumb->rect, color,
                                        CornerRadii{radius, radius, radius, radius}, 0.0f,
                                        Rgba{}});
    }
}

// Marks a widget's state for themes that set a contrast outline width; with a width of zero, or
// for a disabled widget, nothing is drawn. The first matching state decides the colour: an error,
// then focus in a text input, then the pointer state of controls and clickable panels.
void Ui::paint_state_outline(WidgetId id, const Rect& rect, const WidgetNode& record,
                             const Theme& theme, PaintList& list) {
    float m = theme.metrics.contrast_outline_width * scale_factor_;
    if (!(m > 0.0f) || record.disabled) return;
    const WidgetKindTag kind = kind_tag(record.content);
    const bool input = kind == WidgetKindTag::text_input;
    float w0 = 0.0f;
    Rgba color;
    if (record.error_text) {
        w0 = input ? std::max(record.border_width, 1.5f) : 1.5f * scale_factor_;
        color = theme.palette.danger;
    } else if (input && focused() == id) {
        w0 = std::max(record.border_width, 1.5f);
        color = theme.palette.accent;
    } else if (kind == WidgetKindTag::button || kind == WidgetKindTag::checkbox ||
               kind == WidgetKindTag::slider || input ||
               (kind == WidgetKindTag::panel && record.clickable && !record.no_hover_feedback)) {
        // State 0 needs no outline, and state 2 gets one twice as thick.
        const std::uint8_t state = pointer_state(id);
        if (state == 0) return;
        w0 = record.border_width;
        if (state == 2) m *= 2.0f;
        color = theme.palette.text;
    } else {
        return;
    }

    // The inset of the content from the widget's left edge tells whether the outline has room
    // inside. With w0 = 1, m = 2 and an inset of 2, 3 exceeds 2, so the outline goes around the
    // widget instead of over its content. Without a recorded origin the inset counts as 0.
    const Point* origin = layout_pass_->content_origins.find(id);
    const float pl = origin ? origin->x - rect.x : 0.0f;
    if (w0 + m > pl) {
        CornerRadii radii{};
        for (std::size_t c = 0; c < 4; ++c)
            radii[c] =
                std::max(record.corner_radii[c], theme.metrics.radius_small * scale_factor_) + m;
        list.push_back(DrawCommand::Box{all_sides, grown(rect, m), Rgba{}, radii, m, color});
        return;
    }
    const BorderSides& sides = record.border_sides;
    if (sides.top || sides.right || sides.bottom || sides.left)
        list.push_back(DrawCommand::Box{
            sides, rect, Rgba{}, record.corner_radii,
            std::min({w0, rect.width / 2.0f, rect.height / 2.0f}), color});
}

// Draws the ring only while focus is meant to be visible and this widget holds it. Text inputs are
// left out; paint_state_outline gives them an accent outline in contrast themes.
void Ui::paint_focus_ring(WidgetId id, const Rect& rect, const WidgetNode& record,
                          const Theme& theme, PaintList& list) {
    const WidgetKindTag kind = kind_tag(record.content);
    if (!focus_visible() || focused() != id || kind == WidgetKindTag::text_input) return;
    const float fw = theme.metrics.focus_outline_width * scale_factor_;
    // The ring's own width plus its gap: a width of 2 and an offset of 1 grow the rectangle by 3
    // on each side.
    const float reach = fw + theme.metrics.focus_outline_offset * scale_factor_;
    const Rgba color = theme.palette.focus_outline;
    // In rich text the focus is on a link, not on the whole widget, so each rectangle of that link
    // gets its own ring.
    if (kind == WidgetKindTag::rich_text) {
        const float r = theme.metrics.radius_small * scale_factor_ + reach;
        for (const Rect& link : focused_link_rects(id))
            list.push_back(DrawCommand::Box{all_sides, grown(link, reach), Rgba{},
                                            CornerRadii{r, r, r, r}, fw, color});
        return;
    }
    list.push_back(DrawCommand::Box{all_sides, grown(rect, reach), Rgba{},
                                    focus_ring_radii(record.corner_radii, reach, theme,
                                                     scale_factor_),
                                    fw, color});
}

}  // namespace vorla
