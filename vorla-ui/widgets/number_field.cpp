/*
 * Runs a bounded number input, from checking its range, through building its row of widgets, to
 * turning events into a new value. The constructor fixes the range, step and decimals; build then
 * draws whatever `value` holds, and handle_event matches events against the ids that build
 * returned. Steps, keys and drags share one path that rounds, compares and rewrites the input's
 * text, while a committed text takes its own. A label drag also keeps its starting point in `drag`
 * between events.
 */
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/widgets/number_field.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/field_text.hpp"
#include "vorla-ui/locale.hpp"
#include "vorla-ui/ui/builtin_icons.hpp"
#include "vorla-ui/ui/input_refs.hpp"
#include "vorla-ui/ui/key_action.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/wording.hpp"

namespace vorla {

namespace {

// The key commands the input claims.
constexpr std::uint8_t key_up = action_value(KeyAction::Up);
constexpr std::uint8_t key_down = action_value(KeyAction::Down);

// Entry k is 10^k, so the seven entries cover 0 to 6 decimals.
constexpr std::array<double, 7> powers_of_ten = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};

// A number in a misuse message: its shortest decimal form.
std::string shortest(double value) {
    // A default Locale, not the Ui's, because the constructor has no Ui to ask.
    static const Locale plain;
    return plain.format_number(value);
}

IconSource builtin_icon(const BuiltinSvg& svg) {
    return IconSource(svg.text, svg.key);
}

}  // namespace

// The checks run before the clamp because std::clamp is undefined when min is above max. Both
// range checks are negated comparisons, so a NaN bound or step, which compares false, stops as
// well.
NumberField::NumberField(double value, double min, double max, double step) {
    if (!(min <= max))
        broken_invariant(
            fmt::format("NumberField: min {} is above max {}", shortest(min), shortest(max)));
    if (!(step > 0.0)) broken_invariant("NumberField: step must be positive, got " + shortest(step));
    if (std::isnan(value)) broken_invariant("NumberField: the value is NaN");
    this->value = std::clamp(value, min, max);
    this->min = min;
    this->max = max;
    this->step = step;
    decimals = decimals_for_step(step);
}

NumberField NumberField::integer(std::int64_t value, std::int64_t min, std::int64_t max) {
    // Up to 2^53 in magnitude a double holds each whole number exactly, so converting the bounds
    // loses nothing.
    constexpr std::int64_t limit = std::int64_t{1} << 53;
    auto beyond = [](std::int64_t bound) { return bound < -limit || bound > limit; };
    if (beyond(min) || beyond(max))
        broken_invariant(fmt::format("NumberField::integer: {}..={} is beyond 2^53", min, max));
    // Clamping as integers first keeps a huge value from being rounded in the conversion. A
    // reversed range skips the clamp and is left for the constructor to stop on.
    const std::int64_t clamped = min <= max ? std::clamp(value, min, max) : value;
    return NumberField(static_cast<double>(clamped), static_cast<double>(min),
                       static_cast<double>(max), 1.0);
}

std::size_t NumberField::decimals_for_step(double step) {
    // A step of 0.25 gives 0.25, 2.5, then 25, so the answer is 2. The tolerance absorbs binary
    // error: 0.07 × 100 comes out slightly above 7 and still counts as whole.
    for (std::size_t k = 0; k <= 5; ++k) {
        const double scaled = step * powers_of_ten[k];
        if (std::abs(scaled - std::round(scaled)) < 1e-9) return k;
    }
    return 6;
}

double NumberField::rounded(double v) const {
    // `decimals` is a public field, so the cap keeps the index inside the table whatever an owner
    // stores there.
    const double scale = powers_of_ten[std::min<std::size_t>(decimals, 6)];
    const double scaled = v * scale;
    // From 2^52 on a double holds no fraction at this precision: v is already rounded.
    if (std::abs(scaled) < 0x1p52) v = std::round(scaled) / scale;
    // Clamping comes after rounding because rounding can step over a bound: with 1 decimal and max
    // 0.25, 0.25 rounds to 0.3 and is pulled back to 0.25. A bound may therefore show up with more
    // digits than `decimals`.
    v = std::clamp(v, min, max);
    return v == 0.0 ? 0.0 : v;  // no "-0"
}

// Changes only the number; the input's text follows on the next build.
void NumberField::set_value(double v) {
    if (std::isnan(v)) broken_invariant("NumberField::set_value: the value is NaN");
    value = rounded(v);
}

NumberFieldIds NumberField::build(Ui& ui, WidgetId parent) const {
    NumberFieldIds ids;

    Style row;
    row.layout.flex_direction = StyleLayout::Direction::row;
    row.layout.gap = StyleSize{StyleLength::px(4.0f), StyleLength::px(4.0f)};
    // Runs after the defaults are set, so the owner's function can replace any of them, the gap
    // included.
    if (row_style) row = row_style(std::move(row));
    ids.row = ui.panel(parent, std::move(row));

    if (label) {
        Style cell;
        if (label_width) {
            // Width, minimum width and no shrinking together hold the cell at label_width even
            // when the row is too narrow.
            cell.layout.size.width = StyleLength::px(*label_width);
            cell.layout.min_size.width = StyleLength::px(*label_width);
            cell.layout.flex_shrink = 0.0f;
        }
        cell.layout.padding.right = StyleLength::px(4.0f);
        cell.layout.padding.top = StyleLength::px(2.0f);
        cell.layout.padding.bottom = StyleLength::px(2.0f);
        // Presses and drags on the cell reach the owner only from a clickable widget.
        cell.clickable = true;
        cell.no_hover_feedback = true;
        ids.label = ui.panel(ids.row, std::move(cell));
        ui.label(ids.label, *label, Style{});
    }

    ids.decrease = ui.labelled_icon_button(ids.row, ui.wording_text(UiText(UiTextKind::decrease)),
                                           builtin_icon(builtin_icons::minus));

    Style input;
    input.layout.size.width = StyleLength::px(input_width);
    input.layout.min_size.width = StyleLength::px(input_width);
    // handle_event compares reported actions with these same two constants, so a key added here
    // needs a branch there.
    input.reported_keys = {key_up, key_down};
    input = Style::access(std::move(input), AccessRole::spin_button, [&](AccessNode& node) {
        if (const std::optional<std::string>& name = access_label ? access_label : label)
            node.set_text(AccessProp::label, *name);
        node.set_number(AccessProp::numeric_value, value);
        node.set_number(AccessProp::min_value, min);
        node.set_number(AccessProp::max_value, max);
        node.set_number(AccessProp::value_step, step);
    });
    input.char_filter = CharFilter::decimal();
    ids.input = ui.add_widget(
        ids.row, TextInputContent{FieldText(ui.locale().format_number(value, decimals))},
        std::move(input));

    ids.increase = ui.labelled_icon_button(ids.row, ui.wording_text(UiText(UiTextKind::increase)),
                                           builtin_icon(builtin_icons::plus));
    return ids;
}

// Ids whose input is none, as before a first build, match nothing and leave the field alone.
bool NumberField::handle_event(Ui& ui, const NumberFieldIds& ids, const UiEvent& event) {
    if (ids.input.is_none()) return false;

    const Modifiers held = UiInternal::input_refs(ui).modifiers;
    // Shift wins when Alt is held too.
    const double amount = held.shift ? step * 10.0 : held.alt ? step * 0.1 : step;
    // Compares after rounding and clamping, so a step at a bound reports no change: with max 10
    // and step 1, 9 goes to 10 and answers true, and the next step answers false.
    auto change_to = [&](double candidate) {
        if (std::isnan(candidate)) return false;  // an infinite step times no movement
        const double next = rounded(candidate);
        if (next == value) return false;
        value = next;
        ui.set_input_text(ids.input, ui.locale().format_number(value, decimals));
        return true;
    };
    const bool has_label = !ids.label.is_none();

    if (const auto* click = event.get<UiEvent::Click>()) {
        if (click->widget == ids.decrease) return change_to(value - amount);
        if (click->widget == ids.increase) return change_to(value + amount);
    } else if (const auto* key = event.get<UiEvent::KeyAction>()) {
        if (key->widget != ids.input) return false;
        if (key->action == key_down) return change_to(value - amount);
        if (key->action == key_up) return change_to(value + amount);
    } else if (const auto* press = event.get<UiEvent::PointerPressed>()) {
        if (has_label && press->widget == ids.label) drag = Drag{press->point.x, value};
    } else if (const auto* moved = event.get<UiEvent::PointerDragged>()) {
        if (has_label && moved->widget == ids.label && drag) {
            const double logical =
                (static_cast<double>(moved->point.x) - drag->start_x) / ui.scale_factor();
            // Measured from the press rather than the last move, so rounding does not pile up. At
            // scale 2, a pointer going from 100 to 131 has moved 15.5 logical pixels, rounded to
            // 16; with step 0.5 and a start of 10 the value becomes 18. Pressing Shift midway
            // rescales the whole distance.
            return change_to(drag->start_value + amount * std::round(logical));
        }
    } else if (const auto* release = event.get<UiEvent::PointerReleased>()) {
        if (has_label && release->widget == ids.label) drag.reset();
    } else if (const auto* commit = event.get<UiEvent::EditCommitted>()) {
        if (commit->widget != ids.input) return false;
        bool changed = false;
        // Does not use change_to, which leaves the text alone when the value stays equal: with 1
        // decimal, 5.04 typed over 5 rounds back to 5, yet the text still has to be rewritten.
        if (const std::optional<double> typed = ui.locale().parse_number(ui.text(ids.input))) {
            const double next = rounded(*typed);
            changed = next != value;
            value = next;
        }
        // Text that was no number, or that rounding changed, shows the value again.
        ui.set_input_text(ids.input, ui.locale().format_number(value, decimals));
        return changed;
    }
    return false;
}

}  // namespace vorla
