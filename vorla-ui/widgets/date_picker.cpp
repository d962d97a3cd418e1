// The date picker's model: derived dates, the wheels' descriptions, and what each event
// does to the picker.

#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/widgets/date_picker.hpp"

#include <algorithm>
#include <string>

#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/locale.hpp"
#include "vorla-ui/ui/key_action.hpp"
#include "vorla-ui/ui/input_refs.hpp"
#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"
#include "vorla-ui/blanks.hpp"
#include "vorla-ui/wording.hpp"

namespace vorla {

namespace {

// Used only when the picker has no value, no today and no bounds.
constexpr Date first_fallback{2000, 1, 1};

Date first_of_month(const Date& date) {
    return Date{date.year, date.month, 1};
}

// The month's length, through its 28th day, which every month has.
std::uint8_t month_length(std::int32_t year, std::uint8_t month) {
    // The 28th fails only for a year or month out of range, so the program stops before
    // days_in_month is asked about a month that does not exist.
    if (!Date::from_parts(year, month, 28)) broken_invariant("DatePicker: every month has 28 days");
    return Date::days_in_month(year, month);
}

// The date with its day clamped to the month's length.
Date clamped_date(std::int32_t year, std::uint8_t month, std::uint8_t day) {
    // The 31st carried into April becomes 30 April.
    return Date{year, month, std::min(day, month_length(year, month))};
}

// Both ends are included, so 1 to 31 gives 31 labels. The last number must not lie below the
// first, as the count is cast to an unsigned size.
std::vector<std::string> number_labels(std::int64_t first, std::int64_t last) {
    std::vector<std::string> labels;
    labels.reserve(static_cast<std::size_t>(last - first + 1));
    for (std::int64_t n = first; n <= last; ++n) labels.push_back(std::to_string(n));
    return labels;
}

}  // namespace

DatePicker::DatePicker(std::optional<Date> value) : value(value) {}

DatePicker DatePicker::with_wheels(std::optional<Date> value) {
    DatePicker picker(value);
    // The presence of this cell selects the mode: handle_event passes all events to the wheels
    // once it is set, and the popup and field handling is not reached.
    picker.wheels = std::make_shared<WheelCell>(3);
    return picker;
}

// The result is not checked against allowed(), so a today outside the bounds is still shown;
// choosing a date makes that check.
Date DatePicker::fallback_date() const {
    if (today) return *today;
    if (min) return *min;
    if (max) return *max;
    return first_fallback;
}

Date DatePicker::shown_date() const {
    return value ? *value : fallback_date();
}

// Both bounds are inclusive. The allow function is asked only about dates within them, and without
// one each such date is allowed.
bool DatePicker::allowed(const Date& date) const {
    if (min && date < *min) return false;
    if (max && date > *max) return false;
    return !allow || allow(date);
}

std::int32_t DatePicker::first_year(std::int32_t y) const {
    // Starts at the year of min, or 1900 without one, but at most 200 years before y and not after
    // y, so that y itself is on the wheel. For y 2024 without a min this is max(1900, 1824) =
    // 1900; with a min in 2030 it is 2024.
    return std::max(Date::min_year, std::min(y, std::max(min ? min->year : 1900, y - 200)));
}

std::int32_t DatePicker::last_year(std::int32_t y) const {
    // The mirror of first_year: y 2024 without a max gives min(2100, 2224) = 2100, and y 2150
    // gives 2150, again keeping y on the wheel.
    return std::min(Date::max_year, std::max(y, std::min(max ? max->year : 2100, y + 200)));
}

// Builds the wheels in the fixed order day, month, year, whatever the locale's order. shown_parts
// pairs them with the widget lists by this position and handle_wheel_event casts a wheel's number
// back to DatePart, so the three must agree.
std::array<Wheel, 3> DatePicker::wheel_parts(const Ui& ui) const {
    const Date shown = shown_date();
    const std::int32_t y = shown.year;
    const std::uint8_t m = shown.month;
    const std::uint8_t length = month_length(y, m);

    Wheel day;
    day.name = ui.wording_text(UiText(UiTextKind::day));
    day.items = number_labels(1, length);
    for (std::uint8_t k = 1; k <= length; ++k) {
        const std::optional<Date> date = Date::from_parts(y, m, k);
        day.enabled.push_back(date && allowed(*date));
    }
    day.index = shown.day - 1u;
    day.width = 56.0f;

    Wheel month;
    month.name = ui.wording_text(UiText(UiTextKind::month));
    month.items.assign(ui.locale().month_names.begin(), ui.locale().month_names.end());
    for (std::uint8_t j = 1; j <= 12; ++j) {
        bool any = false;
        // One allowed day is enough to enable the month, and the scan stops there. An allow
        // function that refuses everything is asked about each day of the year within the bounds,
        // on each build.
        for (std::uint8_t k = 1, days = Date::days_in_month(y, j); k <= days && !any; ++k)
            any = allowed(Date{y, j, k});
        month.enabled.push_back(any);
    }
    month.index = m - 1u;
    month.width = 128.0f;

    Wheel year;
    const std::int32_t first = first_year(y);
    const std::int32_t last = last_year(y);
    year.name = ui.wording_text(UiText(UiTextKind::year));
    year.items = number_labels(first, last);
    // Only the bounds count here. A year in which the allow function refuses every day stays
    // enabled, and nearest_allowed settles what turning to it gives.
    for (std::int32_t n = first; n <= last; ++n)
        year.enabled.push_back((!min || n >= min->year) && (!max || n <= max->year));
    year.index = static_cast<std::uint64_t>(y - first);
    year.origin = static_cast<std::uint64_t>(static_cast<std::int64_t>(first));
    year.width = 72.0f;

    return {std::move(day), std::move(month), std::move(year)};
}

std::array<DatePart, 3> DatePicker::ordered_parts(const Locale& locale) {
    std::array<DatePart, 3> parts{};
    switch (locale.date_order) {
        case DateOrder::DayMonthYear: parts = {DatePart::day, DatePart::month, DatePart::year}; break;
        case DateOrder::MonthDayYear: parts = {DatePart::month, DatePart::day, DatePart::year}; break;
        case DateOrder::YearMonthDay: parts = {DatePart::year, DatePart::month, DatePart::day}; break;
        default: broken_invariant("DatePicker: each part once");
    }
    // Guards the table above: with three places, a part entered twice would leave another one out.
    for (const DatePart part : {DatePart::day, DatePart::month, DatePart::year})
        if (std::count(parts.begin(), parts.end(), part) != 1)
            broken_invariant("DatePicker: each part once");
    return parts;
}

// Tries the candidate and up to 366 days in the given direction, which is 1 or -1, and only then
// up to 366 days the other way. The first allowed date wins even if one on the other side is
// closer: from 10 June going forward, 20 June is taken before 9 June. None means that all 733
// dates were refused.
std::optional<Date> DatePicker::nearest_allowed(Date candidate, int direction) const {
    for (std::int64_t k = 0; k <= 366; ++k)
        if (const Date date = candidate.add_days(k * direction); allowed(date)) return date;
    for (std::int64_t k = 1; k <= 366; ++k)
        if (const Date date = candidate.add_days(-k * direction); allowed(date)) return date;
    return std::nullopt;
}

std::vector<WheelPlacement> DatePicker::shown_parts(const Ui& ui,
                                                   const DatePickerWidgets& widgets) const {
    std::array<Wheel, 3> parts = wheel_parts(ui);
    std::vector<WheelPlacement> placements;
    for (std::size_t part = 0; part < parts.size(); ++part) {
        // A part without a list widget is left out, but the others keep their own part number, so
        // a skipped wheel does not shift the meaning of those after it.
        if (widgets.wheel_lists[part].is_none()) continue;
        placements.push_back(WheelPlacement{std::move(parts[part]), widgets.wheel_lists[part], part});
    }
    return placements;
}

// Turns a wheel's new index into a date, moves it to an allowed one and brings the wheels in line
// with the result. The index counts on the wheels of the date shown before the change, so that
// date is read first.
DatePickerChange DatePicker::apply_wheel_change(Ui& ui, const DatePickerWidgets& widgets,
                                                DatePart part, std::uint64_t index) {
    const Date shown = shown_date();
    const std::optional<Date> before = value;
    Date candidate = shown;
    switch (part) {
        case DatePart::day:
            candidate = clamped_date(shown.year, shown.month, static_cast<std::uint8_t>(index + 1));
            break;
        case DatePart::month:
            candidate = clamped_date(shown.year, static_cast<std::uint8_t>(index + 1), shown.day);
            break;
        case DatePart::year:
            // The year wheel begins at first_year of the shown year, so the same year must be used
            // here: with 2024 shown and no min, index 100 is 1900 + 100 = 2000.
            candidate = clamped_date(first_year(shown.year) + static_cast<std::int32_t>(index),
                                     shown.month, shown.day);
            break;
    }
    // The search goes on in the direction of the turn. With a min of 15 May, turning from 10 June
    // to May gives 10 May; nothing earlier is allowed, so the search turns back and finds 15 May.
    const int direction = candidate < shown ? -1 : 1;
    if (const std::optional<Date> found = nearest_allowed(candidate, direction)) value = found;

    // Built again from the new value, as another month or year can change the number of days and
    // the enabled rows. This comes before the early return, so the wheels are also synced when no
    // allowed date was found.
    const std::vector<WheelPlacement> placements = shown_parts(ui, widgets);
    {
        WheelCellWriter scrolls(wheels);
        Wheel::sync_all(ui, placements, scrolls);
    }
    if (before == value) return DatePickerChange::NotMine{};
    return DatePickerChange::ValueChanged{value};
}

DatePickerChange DatePicker::handle_wheel_event(Ui& ui, const DatePickerWidgets& widgets,
                                                const UiEvent& event) {
    // Other events are turned away before the wheels are built, which makes all labels and checks
    // many dates.
    if (!event.get<UiEvent::Click>() && !event.get<UiEvent::KeyAction>() &&
        !event.get<UiEvent::AccessAction>())
        return DatePickerChange::NotMine{};
    const std::vector<WheelPlacement> placements = shown_parts(ui, widgets);
    std::optional<WheelChange> change;
    {
        // The writer is gone at the end of this block, before apply_wheel_change makes its own for
        // the same cell.
        WheelCellWriter scrolls(wheels);
        change = Wheel::handle_event(ui, placements, scrolls, event);
    }
    if (!change) return DatePickerChange::NotMine{};
    return apply_wheel_change(ui, widgets, static_cast<DatePart>(change->scroll), change->index);
}

// Opens the popup on the end date if that is asked for and set, otherwise on the value or the
// fallback. With keep_start set, the next choose completes the range from the existing start
// instead of beginning a new one.
void DatePicker::open(bool for_end) {
    cursor = for_end && end ? *end : value ? *value : fallback_date();
    shown_month = first_of_month(cursor);
    popup = Popup::Open;
    keep_start = for_end;
}

void DatePicker::shift_months(std::int64_t months) {
    if (popup == Popup::Closed) return;
    shown_month = shown_month.add_months(months);
    // The cursor moves along with the month and may land on a date that is not allowed; choose
    // refuses it there.
    cursor = cursor.add_months(months);
}

DatePickerChange DatePicker::handle_calendar_key(Ui& ui, const DatePickerWidgets& widgets,
                                                 std::uint8_t key) {
    if (popup == Popup::Closed) return DatePickerChange::NotMine{};
    auto action = static_cast<KeyAction>(key);
    // In a right-to-left locale Left and Right trade places only while a text input has the focus;
    // otherwise they are taken as they arrive.
    if (ui.locale().right_to_left) {
        const std::optional<WidgetId> focused = ui.focused();
        if (focused && kind_tag(ui.node(*focused).content) == WidgetKindTag::text_input) {
            if (action == KeyAction::Left)
                action = KeyAction::Right;
            else if (action == KeyAction::Right)
                action = KeyAction::Left;
        }
    }
    // Days from the start of the week to the cursor, 0 to 6. The remainder of a negative number is
    // negative in C++, hence the added 7: weekday 0 with first weekday 1 gives -1, then 6, so Home
    // goes back six days and End stays.
    const int into_week = ((cursor.weekday() - ui.locale().first_weekday) % 7 + 7) % 7;
    // Shift makes the page keys step by a year instead of a month.
    const std::int64_t year_step = UiInternal::input_refs(ui).modifiers.shift ? 12 : 1;
    Date moved = cursor;
    switch (action) {
        case KeyAction::Right: moved = cursor.add_days(1); break;
        case KeyAction::Left: moved = cursor.add_days(-1); break;
        case KeyAction::Down: moved = cursor.add_days(7); break;
        case KeyAction::Up: moved = cursor.add_days(-7); break;
        case KeyAction::Home: moved = cursor.add_days(-into_week); break;
        case KeyAction::End: moved = cursor.add_days(6 - into_week); break;
        case KeyAction::PageUp: moved = cursor.add_months(-year_step); break;
        case KeyAction::PageDown: moved = cursor.add_months(year_step); break;
        case KeyAction::Enter: return choose(ui, widgets, cursor);
        case KeyAction::Escape: popup = Popup::Closed; return DatePickerChange::Handled{};
        default: return DatePickerChange::NotMine{};
    }
    // Not checked with allowed(), so the arrows can cross dates that cannot be chosen. The shown
    // month follows the cursor.
    cursor = moved;
    shown_month = first_of_month(moved);
    return DatePickerChange::Handled{};
}

// Takes a date from the calendar. A single picker stores it and closes at once; a range needs two
// picks, unless the popup was opened with its start kept. A date that is not allowed, or a closed
// popup, changes nothing.
DatePickerChange DatePicker::choose(Ui& ui, const DatePickerWidgets& widgets, Date date) {
    if (!allowed(date)) return DatePickerChange::NotMine{};
    const std::optional<Date> old_value = value;
    const std::optional<Date> old_end = end;
    if (popup == Popup::Closed) return DatePickerChange::NotMine{};

    // The first pick is held in the anchor only. The value and end keep the old range until the
    // second pick, so closing the popup in between loses nothing.
    if (range && !keep_start) {
        anchor = date;
        cursor = date;
        keep_start = true;
        popup = Popup::Anchored;
        return DatePickerChange::Handled{};
    }
    if (range) {
        // The other end is the anchor after a first pick, or the value when the popup was opened
        // to choose the end; if the value has been emptied since, the date pairs with itself as a
        // range of one day. The picks may come in either order: 20 May, then 12 May, gives 12 to
        // 20 May.
        const Date other = popup == Popup::Anchored ? anchor : value ? *value : date;
        value = std::min(date, other);
        end = std::max(date, other);
    } else {
        value = date;
    }
    popup = Popup::Closed;
    const WidgetId field = range ? widgets.end_field : widgets.start_field;
    if (!field.is_none() && ui.contains(field)) ui.focus(field);
    sync_fields(ui, widgets);
    const DatePickerChange change = change_since(old_value, old_end);
    // Picking the same date again still closed the popup, so the event counts as handled though no
    // value changed.
    if (change.get<DatePickerChange::NotMine>()) return DatePickerChange::Handled{};
    return change;
}

// Takes over what was typed in a field. Empty text clears that date, and an allowed date replaces
// it; any other text changes nothing, and sync_fields writes the stored date back over it.
DatePickerChange DatePicker::commit_field(Ui& ui, const DatePickerWidgets& widgets,
                                          bool end_field) {
    const std::optional<Date> old_value = value;
    const std::optional<Date> old_end = end;
    const WidgetId field = end_field ? widgets.end_field : widgets.start_field;
    const std::string_view text = trim_blanks(ui.text(field));
    std::optional<Date>& target = end_field ? end : value;
    if (text.empty()) {
        target.reset();
    } else if (const std::optional<Date> typed = ui.locale().parse_date(text); typed && allowed(*typed)) {
        target = typed;
        // Keeps the start at or before the end: with 10 to 20 May stored, typing 25 May as the
        // start gives 20 to 25 May.
        if (value && end && *end < *value) std::swap(value, end);
        if (popup != Popup::Closed) {
            // Reads the typed date and not the target, which holds the other date after a swap.
            cursor = *typed;
            shown_month = first_of_month(*typed);
        }
    }
    sync_fields(ui, widgets);
    return change_since(old_value, old_end);
}

// Replaces the text of the fields with the stored dates in the locale's format; an unset date
// empties its field.
void DatePicker::sync_fields(Ui& ui, const DatePickerWidgets& widgets) const {
    auto text_of = [&](const std::optional<Date>& date) {
        return date ? ui.locale().format_date(*date) : std::string();
    };
    ui.set_input_text(widgets.start_field, text_of(value));
    if (!widgets.end_field.is_none()) ui.set_input_text(widgets.end_field, text_of(end));
}

// Compares the picker with its dates from before an edit. A range reports a change only when both
// dates are set and differ from the old pair, and reports once that it became incomplete: clearing
// the end of a full range gives RangeIncomplete, clearing the start after that gives NotMine.
DatePickerChange DatePicker::change_since(std::optional<Date> old_value,
                                          std::optional<Date> old_end) const {
    if (!range) {
        if (old_value == value) return DatePickerChange::NotMine{};
        return DatePickerChange::ValueChanged{value};
    }
    const bool was_complete = old_value && old_end;
    const bool complete = value && end;
    if (was_complete && !complete) return DatePickerChange::RangeIncomplete{};
    if (!complete || (was_complete && *old_value == *value && *old_end == *end))
        return DatePickerChange::NotMine{};
    return DatePickerChange::RangeChanged{*value, *end};
}

DatePickerChange DatePicker::handle_event(Ui& ui, const DatePickerWidgets& widgets,
                                          const UiEvent& event) {
    if (wheels) return handle_wheel_event(ui, widgets, event);

    const auto* click = event.get<UiEvent::Click>();
    const auto* key = event.get<UiEvent::KeyAction>();
    const auto* dismiss = event.get<UiEvent::DismissPopup>();
    // A widget that was not built has the id none, and without this test an event whose widget is
    // none would match it.
    auto is = [](WidgetId id, WidgetId built) { return !built.is_none() && id == built; };

    if (click && is(click->widget, widgets.toggle)) {
        if (popup == Popup::Closed)
            open(false);
        else
            popup = Popup::Closed;
        return DatePickerChange::Handled{};
    }
    if (key && key->action == action_value(KeyAction::Down) && popup == Popup::Closed) {
        if (is(key->widget, widgets.start_field)) {
            open(false);
            return DatePickerChange::Handled{};
        }
        if (is(key->widget, widgets.end_field)) {
            // The start is kept only if there is one; otherwise the popup begins a new range even
            // from the end field.
            open(value.has_value());
            return DatePickerChange::Handled{};
        }
    }
    if (const auto* commit = event.get<UiEvent::EditCommitted>()) {
        if (is(commit->widget, widgets.start_field)) return commit_field(ui, widgets, false);
        if (is(commit->widget, widgets.end_field)) return commit_field(ui, widgets, true);
    }
    // The toggle's own activation follows and closes the popup.
    if (dismiss && !widgets.toggle.is_none() && UiInternal::pointer(ui).hovered == widgets.toggle)
        return DatePickerChange::NotMine{};

    // What follows concerns the open calendar and needs its widgets; the toggle and the fields
    // above work without them.
    if (!widgets.cells || widgets.popup.is_none()) return DatePickerChange::NotMine{};
    if (click) {
        const std::pair<WidgetId, std::int64_t> steps[] = {{widgets.previous_year, -12},
                                                           {widgets.previous_month, -1},
                                                           {widgets.next_month, 1},
                                                           {widgets.next_year, 12}};
        for (const auto& [button, months] : steps)
            if (is(click->widget, button)) {
                shift_months(months);
                return DatePickerChange::Handled{};
            }
        for (const auto& [cell, date] : *widgets.cells)
            if (cell == click->widget) return choose(ui, widgets, date);
    }
    if (key && key->widget == widgets.popup) return handle_calendar_key(ui, widgets, key->action);
    if (dismiss && dismiss->popup == widgets.popup) {
        // A range's first pick is dropped here, as the next open sets the popup state and
        // keep_start afresh.
        popup = Popup::Closed;
        return DatePickerChange::Handled{};
    }
    return DatePickerChange::NotMine{};
}

}  // namespace vorla
