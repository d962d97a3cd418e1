#pragma once
// DatePicker: the stock date control, a plain value its owner keeps between passes. In field
// mode (the default) it is a text field with the date in the locale's order and a toggle
// that opens a month calendar in a popup; in range mode a second field holds the range's
// end and the calendar picks both ends. With `wheels` set it is three wheels (day, month,
// year in the locale's order) that set the date as they turn.
//
// Each pass the owner calls build and keeps the DatePickerWidgets it answers, then hands
// every pending UiEvent to handle_event with them; the answer says what changed. The picker
// stores no widget ids of its own. Dates the picker does not allow are never chosen, and
// text that reads as no allowed date puts the stored date back into its field.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "vorla-ui/date/date.hpp"
#include "vorla-ui/widget_id.hpp"
#include "vorla-ui/widgets/wheel.hpp"

namespace vorla {

class Ui;
struct Locale;
struct UiEvent;

// What DatePicker::build made; ids that were not built are none.
struct DatePickerWidgets {
    // The day cells in grid order; absent when no popup was built.
    std::optional<std::vector<std::pair<WidgetId, Date>>> cells;
    WidgetId popup;
    WidgetId previous_year;
    WidgetId previous_month;
    WidgetId next_month;
    WidgetId next_year;
    WidgetId root;
    WidgetId start_field;
    WidgetId end_field;
    WidgetId toggle;
    std::array<WidgetId, 3> wheel_lists{};  // day, month, year
};

// What one event did to the picker.
struct DatePickerChange {
    // Not the picker's event, or ignored.
    struct NotMine {
        bool operator==(const NotMine&) const = default;
    };
    // The range had both ends and no longer has.
    struct RangeIncomplete {
        bool operator==(const RangeIncomplete&) const = default;
    };
    // Both ends are set and differ from before.
    struct RangeChanged {
        Date start;
        Date end;
        bool operator==(const RangeChanged&) const = default;
    };
    // A single date differs from before.
    struct ValueChanged {
        std::optional<Date> value;
        bool operator==(const ValueChanged&) const = default;
    };
    // Only the picker's own state changed (the popup opened, closed or moved).
    struct Handled {
        bool operator==(const Handled&) const = default;
    };

    std::variant<NotMine, RangeIncomplete, RangeChanged, ValueChanged, Handled> what;

    template <class T>
    DatePickerChange(T change)  // NOLINT: implicit, so that a variant is answered as it is
        : what(std::move(change)) {}

    template <class T>
    const T* get() const {
        return std::get_if<T>(&what);
    }
    bool operator==(const DatePickerChange&) const = default;
};

enum class DatePart : std::uint8_t { day = 0, month = 1, year = 2 };

struct DatePicker {
    enum class Popup : std::uint32_t { Open = 0, Anchored = 1, Closed = 2 };

    Popup popup = Popup::Closed;
    Date anchor;       // range mode: the end chosen first while Anchored
    Date shown_month;  // day always 1
    Date cursor;
    // The next chosen date completes the range with the current start.
    bool keep_start = false;
    // Further restricts the choosable dates; empty allows all.
    std::function<bool(const Date&)> allow;
    // Wheel mode: the day, month and year wheels' scroll states.
    std::shared_ptr<WheelCell> wheels;
    float width = 110.0f;  // each field's, logical pixels
    std::optional<Date> value;  // in range mode the start
    std::optional<Date> end;
    std::optional<Date> min;
    std::optional<Date> max;
    std::optional<Date> today;
    bool range = false;

    // Closed, field mode, nothing further set.
    explicit DatePicker(std::optional<Date> value = std::nullopt);
    // A picker in wheel mode, with an empty cell of three scroll states.
    static DatePicker with_wheels(std::optional<Date> value);

    // today, else min, else max, else 2000-01-01.
    Date fallback_date() const;
    // value, else the fallback date.
    Date shown_date() const;
    // Within min..max and, when set, accepted by `allow`.
    bool allowed(const Date& date) const;

    DatePickerWidgets build(Ui& ui, WidgetId parent) const;
    DatePickerChange handle_event(Ui& ui, const DatePickerWidgets& widgets, const UiEvent& event);

    // The wheels' descriptions from the shown date, by part (day, month, year).
    // Names from the Ui's wording, month names from its locale.
    std::array<Wheel, 3> wheel_parts(const Ui& ui) const;
    // The parts in the locale's date order; each part exactly once.
    static std::array<DatePart, 3> ordered_parts(const Locale& locale);
    // The year wheel's first year for a shown year.
    std::int32_t first_year(std::int32_t shown_year) const;
    std::int32_t last_year(std::int32_t shown_year) const;
    // The nearest allowed date from `candidate` in `direction` (±1) within 366 days, then
    // the other way; none when there is none.
    std::optional<Date> nearest_allowed(Date candidate, int direction) const;

    // The calendar's steps, as handle_event runs them.
    void open(bool for_end);
    void shift_months(std::int64_t months);
    DatePickerChange handle_calendar_key(Ui& ui, const DatePickerWidgets& widgets, std::uint8_t key);
    DatePickerChange choose(Ui& ui, const DatePickerWidgets& widgets, Date date);
    DatePickerChange commit_field(Ui& ui, const DatePickerWidgets& widgets, bool end_field);
    void sync_fields(Ui& ui, const DatePickerWidgets& widgets) const;
    DatePickerChange change_since(std::optional<Date> old_value, std::optional<Date> old_end) const;
    // A turned wheel: the new date is the nearest allowed one to the turned-to date.
    DatePickerChange apply_wheel_change(Ui& ui, const DatePickerWidgets& widgets, DatePart part,
                                        std::uint64_t index);
    // The built wheels with their scroll positions; parts without a list are left out.
    std::vector<WheelPlacement> shown_parts(const Ui& ui, const DatePickerWidgets& widgets) const;

  private:
    DatePickerWidgets build_wheels(Ui& ui, WidgetId parent) const;
    DatePickerWidgets build_fields(Ui& ui, WidgetId parent) const;
    void build_calendar(Ui& ui, DatePickerWidgets& widgets) const;
    DatePickerChange handle_wheel_event(Ui& ui, const DatePickerWidgets& widgets,
                                        const UiEvent& event);
};

}  // namespace vorla
