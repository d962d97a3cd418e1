/*
 * Builds a row of joined buttons and turns clicks and key actions on them into selection changes.
 * The control keeps one flag per segment, which a build reads to style the buttons and an event
 * updates. In single mode the row is a radio group where choosing one segment clears the others;
 * in multi mode the flags toggle independently. Events are matched through the widget ids of a
 * build, whose order is the segment order, so the caller hands back the build that the events came
 * from.
 */
#include "vorla-ui/widgets/segmented.hpp"

#include <fmt/format.h>

#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/key_action.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace vorla {

namespace {

// Background kinds: the row paints the sliding indicator of its chosen segment; the chosen
// segment and the others paint as segments.
constexpr std::uint8_t fill_chosen_segment = 1;
constexpr std::uint8_t fill_segment = 4;
constexpr std::uint8_t fill_radio_group = 5;

struct SegmentColors {
    Rgba background;
    Rgba text;
    Rgba border;
};

// Colours of the chosen segment in single mode, picked by the row's variant; variants other than 3
// and 4 share the last set.
SegmentColors chosen_colors(const Palette& palette, std::uint8_t row_variant) {
    if (row_variant == 3) return {palette.surface_alt, palette.text, palette.border_strong};
    if (row_variant == 4) return {palette.accent, palette.text_on_accent, palette.accent};
    return {palette.selected, palette.text, palette.border_strong};
}

}  // namespace

SegmentedControl::SegmentedControl(std::vector<std::string> labels,
                                   std::optional<std::size_t> initial) {
    segments.reserve(labels.size());
    for (std::string& text : labels)
        segments.emplace_back(std::move(text));
    selected.assign(segments.size(), false);
    // Comes after the segments are filled, since the initial index is checked against their
    // number.
    select(initial);
}

// Checks the index before touching any flag, then leaves at most one set. Passing none clears the
// selection, and in multi mode a call also drops every other toggled segment.
void SegmentedControl::select(std::optional<std::size_t> index) {
    if (index && *index >= segments.size())
        broken_invariant(fmt::format("SegmentedControl: there is no segment {} of {}", *index,
                                     segments.size()));
    selected.assign(segments.size(), false);
    if (index) selected[*index] = true;
}

// In multi mode several flags may be set; this answers the lowest of them.
std::optional<std::size_t> SegmentedControl::selected_index() const {
    for (std::size_t i = 0; i < selected.size(); ++i)
        if (selected[i]) return i;
    return std::nullopt;
}

SegmentedBuild SegmentedControl::build(Ui& ui, WidgetId parent) const {
    if (!ui.contains(parent)) ui.fail_stale_widget(parent);
    const Theme& theme = ui.theme_of(parent);
    const ThemeMetrics& metrics = theme.metrics;
    // One line of body text plus the inset above and below: an inset of 6, a size of 14 and a line
    // height of 1.5 give 12 + 21 = 33.
    const float height = 2.0f * metrics.item_inset_y +
                         theme.typography.body_size * theme.typography.body_line_height;

    SegmentedBuild out;
    Style row = style;
    row.layout.display = StyleLayout::Display::flex;
    row.layout.flex_direction = StyleLayout::Direction::row;
    row = Style::access(std::move(row), multi ? AccessRole::group : AccessRole::radio_group,
                        [&](AccessNode& node) {
                            if (label) node.set_text(AccessProp::label, *label);
                        });
    if (!multi) row.background_kind = fill_radio_group;
    out.row = ui.panel(parent, std::move(row));

    const std::size_t count = segments.size();
    const float r = metrics.radius_medium;
    for (std::size_t i = 0; i < count; ++i) {
        const Segment& segment = segments[i];
        // A segment that has no flag of its own counts as not chosen.
        const bool on = i < selected.size() && selected[i];

        Style button;
        button.layout.min_size.height = StyleLength::px(height);
        button.layout.flex_grow = 1.0f;
        button.layout.gap = {StyleLength::px(6.0f), StyleLength::px(6.0f)};
        if (segment.icon_only)
            button.layout.padding.left = button.layout.padding.right = StyleLength::px(8.0f);
        // Top-left, top-right, bottom-right, bottom-left: only the row's outer corners round.
        const bool first = i == 0;
        // A lone segment is both first and last, so all four of its corners are rounded.
        const bool last = i + 1 == count;
        button.corner_radii = CornerRadii{first ? r : 0.0f, last ? r : 0.0f, last ? r : 0.0f,
                                          first ? r : 0.0f};
        // Later segments drop their left border so that the edge between two neighbours is not
        // drawn twice.
        if (!first) button.border_sides.left = false;
        button.disabled = !segment.enabled;
        // Up and Down are left out in multi mode. The event handler treats them like Left and
        // Right in either mode, so this list is what keeps the modes apart.
        if (multi)
            button.reported_keys = {action_value(KeyAction::Left), action_value(KeyAction::Right),
                                    action_value(KeyAction::Home), action_value(KeyAction::End)};
        else
            button.reported_keys = {action_value(KeyAction::Left), action_value(KeyAction::Right),
                                    action_value(KeyAction::Up),   action_value(KeyAction::Down),
                                    action_value(KeyAction::Home), action_value(KeyAction::End)};
        // A chosen segment takes variant 2 from a row of variant 2 and is 1 otherwise; the others
        // inherit the row's variant from 3 upwards and are 0 below that. In a row of variant 4,
        // the chosen one gets 1 and the rest 4.
        if (on)
            button.variant = style.variant == 2 ? 2 : 1;
        else
            button.variant = style.variant >= 3 ? style.variant : 0;
        if (!multi) {
            if (on) {
                const SegmentColors colors = chosen_colors(theme.palette, style.variant);
                button.background_kind = fill_chosen_segment;
                button.background = colors.background;
                button.text_color = colors.text;
                button.border_color = colors.border;
            } else {
                button.background_kind = fill_segment;
            }
        }
        button = Style::access(std::move(button), multi ? AccessRole::button : AccessRole::radio_button,
                               [&](AccessNode& node) {
                                   node.set_text(AccessProp::label, segment.label);
                                   node.set_bool(AccessProp::toggled, on);
                                   // Positions are spoken from 1, so the middle of three segments
                                   // is 2 of 3.
                                   node.set_count(AccessProp::position_in_set, i + 1);
                                   node.set_count(AccessProp::size_of_set, count);
                               });
        // Without visible text, the tooltip is where a sighted user finds the label.
        if (segment.icon_only) button.tooltip = segment.label;

        // Set right before the widget it identifies; the position serves as key, as labels may
        // repeat.
        ui.key(i);
        // The button's own text stays empty because icon and label are added as its children, in
        // that order.
        const WidgetId id = ui.add_widget(out.row, ButtonContent{std::string()}, std::move(button));
        if (segment.icon) {
            Style icon;
            icon.layout.size = {StyleLength::px(14.0f), StyleLength::px(14.0f)};
            // The minimum equals the size, so a narrow row cannot shrink the icon.
            icon.layout.min_size = icon.layout.size;
            ui.icon(id, *segment.icon, std::move(icon));
        }
        if (!segment.icon_only) ui.label(id, segment.label, Style{});
        out.segments.push_back(id);
    }
    return out;
}

std::optional<SegmentedChange> SegmentedControl::handle_event(Ui& ui, const SegmentedBuild& build,
                                                              const UiEvent& event) {
    auto segment_of = [&](WidgetId widget) -> std::optional<std::size_t> {
        // Bounded by both lists, because the segments may have changed in number since the build.
        for (std::size_t i = 0; i < build.segments.size() && i < segments.size(); ++i)
            if (build.segments[i] == widget) return i;
        return std::nullopt;
    };
    auto choose = [&](std::size_t i) -> std::optional<SegmentedChange> {
        // Choosing the segment that is already selected reports nothing, so the owner hears of
        // real changes only.
        if (selected_index() == i) return std::nullopt;
        select(i);
        return SegmentedChange{SegmentedChange::selected, i, true};
    };

    if (const auto* click = event.get<UiEvent::Click>()) {
        const std::optional<std::size_t> i = segment_of(click->widget);
        if (!i || !segments[*i].enabled) return std::nullopt;
        if (multi) {
            selected[*i] = !selected[*i];
            return SegmentedChange{SegmentedChange::toggled, *i, selected[*i]};
        }
        return choose(*i);
    }

    const auto* key = event.get<UiEvent::KeyAction>();
    if (!key) return std::nullopt;
    // The focused segment, not the selected one, is where movement starts; in multi mode the two
    // are unrelated.
    const std::optional<std::size_t> at = segment_of(key->widget);
    if (!at) return std::nullopt;
    const std::size_t i = *at;
    const std::size_t count = std::min(segments.size(), build.segments.size());
    std::optional<std::size_t> target;
    switch (static_cast<KeyAction>(key->action)) {
        case KeyAction::Left:
        case KeyAction::Up:
            // Looks for the nearest enabled segment before this one, without wrapping round. With
            // segment 1 disabled, Left on segment 2 lands on 0, and Left on 0 finds no target. The
            // test runs before the decrement takes effect, so j is a valid index inside the loop.
            for (std::size_t j = i; j-- > 0 && !target;)
                if (segments[j].enabled) target = j;
            break;
        case KeyAction::Right:
        case KeyAction::Down:
            for (std::size_t j = i + 1; j < count && !target; ++j)
                if (segments[j].enabled) target = j;
            break;
        case KeyAction::Home:
            for (std::size_t j = 0; j < count && !target; ++j)
                if (segments[j].enabled) target = j;
            break;
        case KeyAction::End:
            // Starts from the smaller of the two counts, so the target has both a segment and a
            // built widget.
            for (std::size_t j = count; j-- > 0 && !target;)
                if (segments[j].enabled) target = j;
            break;
        default:
            return std::nullopt;
    }
    // Home and End can land on the segment that already has the key focus; that is no move.
    if (!target || *target == i) return std::nullopt;
    ui.focus(build.segments[*target]);
    // In single mode the selection follows the focus, whereas in multi mode the keys just move the
    // focus and a click does the toggling. Focus has moved by this point, even if choosing the
    // target then reports no change.
    if (multi) return std::nullopt;
    return choose(*target);
}

}  // namespace vorla
