/*
 * Drives a DatePicker inside a real Ui with no screen behind it and checks three things: the
 * change each event returns, the picker's own fields and the widgets it built. PickerWindow plays
 * the owner, holding the Ui, the picker and the ids from the last build. It passes an event to the
 * picker and rebuilds on anything but NotMine, so a test reads the styles and cells of the new
 * state. Tests that write to the picker's fields directly see them in the widgets only after
 * another build. The tests go from text fields through calendar, range and popup to the wheel
 * mode, and end with misuse that must stop the program.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "vorla-ui/tests/test_values.hpp"
#include "vorla-ui/access_node.hpp"
#include "vorla-ui/locale.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/input_event.hpp"
#include "vorla-ui/ui/key_hash.hpp"
#include "vorla-ui/ui/key_action.hpp"
#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_node.hpp"
#include "vorla-ui/widgets/date_picker.hpp"

namespace vorla {

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Date and
// outside the unnamed one below. Month and day go through int because a std::uint8_t would be
// streamed as a character: month 10 would print a line break.
void PrintTo(const Date& date, std::ostream* out) {
    *out << date.year << "-" << int(date.month) << "-" << int(date.day);
}

// A failed EXPECT_EQ prints both changes through this. The alternatives are tried in turn and the
// one held is written, so a new alternative needs its own branch or it prints as nothing.
void PrintTo(const DatePickerChange& change, std::ostream* out) {
    if (change.get<DatePickerChange::NotMine>()) *out << "NotMine";
    if (change.get<DatePickerChange::Handled>()) *out << "Handled";
    if (change.get<DatePickerChange::RangeIncomplete>()) *out << "RangeIncomplete";
    if (const auto* range = change.get<DatePickerChange::RangeChanged>()) {
        *out << "RangeChanged(";
        PrintTo(range->start, out);
        *out << ", ";
        PrintTo(range->end, out);
        *out << ")";
    }
    if (const auto* changed = change.get<DatePickerChange::ValueChanged>()) {
        *out << "ValueChanged(";
        // A cleared picker reports a change with no date, which prints as "ValueChanged()".
        if (changed->value) PrintTo(*changed->value, out);
        *out << ")";
    }
}

namespace {

using ::testing::HasSubstr;
using Change = DatePickerChange;

using testing::date;

// The key events carry the action as a plain number, so the tests convert it here once.
constexpr std::uint8_t key(KeyAction action) {
    return action_value(action);
}

// A picker under a headless window's root, built as its owner builds it on every pass.
struct PickerWindow {
    Ui ui{Fonts()};
    DatePicker picker;
    DatePickerWidgets widgets;

    // The first build runs in the constructor's body, when all three members exist, so widgets
    // holds usable ids before a test sends its first event.
    explicit PickerWindow(DatePicker made = DatePicker()) : picker(std::move(made)) { build(); }
    // Each call overwrites widgets with the ids of the new pass. A test that sets picker fields by
    // hand must call this before it looks at a style, a cell or a text.
    void build() {
        ui.rebuild([&](Ui& u) { widgets = picker.build(u, u.set_root(Style{})); });
    }
    // Handles the event, then rebuilds as the owner does on anything but NotMine.
    Change handle(const UiEvent& event) {
        // The picker judges the event against the ids of the last build, so the rebuild may come
        // only after the change is known. NotMine leaves the widgets as they were, which lets a
        // test see what the picker itself did to them.
        const Change change = picker.handle_event(ui, widgets, event);
        if (!change.get<Change::NotMine>()) build();
        return change;
    }
    Change click(WidgetId widget) { return handle(UiEvent::Click{0, 1, widget, {}}); }
    // Sent to the popup of the last build, so the calendar has to be open.
    Change calendar_key(KeyAction action) { return handle(UiEvent::KeyAction{key(action), widgets.popup, {}}); }
    // EditCommitted names just the field, so the text must already be in the Ui when the event
    // arrives: the picker reads it from there.
    Change commit(WidgetId field, std::string_view typed) {
        ui.set_input_text(field, typed);
        return handle(UiEvent::EditCommitted{field});
    }
    // Opens the calendar by writing the picker's state, without going through the toggle, so no
    // field is focused and keep_start stays as it was. The shown month is held as its first day: a
    // cursor on 2000-01-31 shows 2000-01-01.
    void open_on(Date cursor) {
        picker.popup = DatePicker::Popup::Open;
        picker.cursor = cursor;
        picker.shown_month = Date{cursor.year, cursor.month, 1};
        build();
    }
    // Reads the cells optional without a check, so the calendar must be open. Days of the
    // neighbouring months that fill the grid are found too. A date that is not in the grid marks
    // the test failed and gives an empty id, but the test runs on.
    WidgetId cell_of(Date day) const {
        for (const auto& [id, at] : *widgets.cells)
            if (at == day) return id;
        ADD_FAILURE() << "no cell";
        return {};
    }
    // Returns a copy, so the text can be compared after a later rebuild.
    std::string text(WidgetId id) { return std::string(ui.text(id)); }
    const Style& style(WidgetId id) { return ui.node(id).build.given_style; }
    // The widget must have an access override, since it is dereferenced unchecked. A property
    // without a value reads "(unset)", which keeps it apart from one set to an empty text.
    std::string access(WidgetId id, AccessProp property) {
        return access_property_text(*style(id).access_override, property).value_or("(unset)");
    }
    // The day's number is the cell's first child, and its style must name a text colour.
    Rgba label_color(WidgetId cell) { return *style(ui.children(cell).at(0)).text_color; }
};

// With neither a value nor today set, the picker falls back to a fixed sample date in the field
// and to 2000-01-01 for the cursor. The cells exist just while the calendar is open, so their
// absence is the check for closed.
TEST(DatePickerFields, AnEmptyPickerShowsThePlaceholderAndOpensOnJanuary2000) {
    PickerWindow window;
    EXPECT_EQ(window.text(window.widgets.start_field), "");
    EXPECT_EQ(window.style(window.widgets.start_field).placeholder, "12/24/2026");
    EXPECT_FALSE(window.widgets.cells.has_value());
    EXPECT_EQ(window.access(window.widgets.toggle, AccessProp::label), "Choose date");
    EXPECT_EQ(window.access(window.widgets.toggle, AccessProp::expanded), "false");

    EXPECT_EQ(window.click(window.widgets.toggle), Change(Change::Handled{}));
    EXPECT_EQ(window.picker.cursor, date(2000, 1, 1));
    EXPECT_EQ(window.picker.shown_month, date(2000, 1, 1));
    ASSERT_TRUE(window.widgets.cells);
    // Six weeks of seven days. This is an ASSERT because front() on an empty list would be
    // undefined.
    ASSERT_EQ(window.widgets.cells->size(), 42u);
    // 2000-01-01 is a Saturday and the weeks start on Sunday, so the first row reaches back six
    // days to December 26.
    EXPECT_EQ(window.widgets.cells->front().second, date(1999, 12, 26));
    EXPECT_EQ(window.access(window.widgets.popup, AccessProp::label), "January 2000");
    // The expanded state is told on the field as well as on the toggle.
    EXPECT_EQ(window.access(window.widgets.start_field, AccessProp::expanded), "true");

    // The toggle works both ways: a click while open closes the calendar and drops the cells.
    EXPECT_EQ(window.click(window.widgets.toggle), Change(Change::Handled{}));
    EXPECT_EQ(window.picker.popup, DatePicker::Popup::Closed);
    EXPECT_FALSE(window.widgets.cells.has_value());
}

// Setting today replaces both fallbacks of the empty picker, the sample date in the field and the
// opening month.
TEST(DatePickerFields, TodayIsThePlaceholderTheOpeningMonthAndOutlined) {
    DatePicker picker;
    picker.today = date(2024, 7, 4);
    PickerWindow window(std::move(picker));
    EXPECT_EQ(window.style(window.widgets.start_field).placeholder, "07/04/2024");
    // Down in the field opens the calendar just as a click on the toggle does.
    EXPECT_EQ(window.handle(UiEvent::KeyAction{key(KeyAction::Down), window.widgets.start_field, {}}),
              Change(Change::Handled{}));
    EXPECT_EQ(window.picker.shown_month, date(2024, 7, 1));
    // The Ui is given no theme here, so the colours expected are those of the default one.
    const Theme theme = Theme::default_theme();
    const WidgetId today = window.cell_of(date(2024, 7, 4));
    EXPECT_EQ(window.style(today).border_width, 1.0f);
    EXPECT_EQ(window.style(today).border_color, theme.palette.accent);
    EXPECT_EQ(window.access(today, AccessProp::current), "date");
    // The day after has no border, which shows that the outline marks today and not the whole
    // grid.
    EXPECT_EQ(window.style(window.cell_of(date(2024, 7, 5))).border_width, 0.0f);
}

// The grid also shows days of the months before and after, in another text colour. Counting the
// cells in the normal text colour therefore gives the length of the shown month.
TEST(DatePickerCalendar, OwnDaysHeadersAndCellSizes) {
    const Theme theme = Theme::default_theme();
    // 2024 is a leap year, while 1900 is not, being divisible by 100 but not by 400. A simple
    // every-fourth-year rule would give 29 for both.
    for (const auto& [month, own] : {std::pair{date(2024, 2, 1), 29}, {date(1900, 2, 1), 28}}) {
        PickerWindow window;
        window.open_on(month);
        const int counted = static_cast<int>(std::count_if(
            window.widgets.cells->begin(), window.widgets.cells->end(),
            [&](const auto& cell) { return window.label_color(cell.first) == theme.palette.text; }));
        EXPECT_EQ(counted, own) << month.year;
    }

    PickerWindow window;
    window.open_on(date(2000, 1, 1));
    // Rectangles exist only after a layout, so this must come before any call of rect.
    ASSERT_TRUE(window.ui.layout(800.0f, 600.0f).has_value());
    const Rect cell = *window.ui.rect(window.widgets.cells->at(10).first);
    EXPECT_EQ(cell.width, 32.0f);
    EXPECT_EQ(cell.height, 28.0f);

    // Relies on the popup's structure: its second child is the grid, and the grid's first child is
    // the row of weekday names. A change to the order of these widgets has to be followed here.
    const WidgetId grid = window.ui.children(window.widgets.popup).at(1);
    const WidgetId headers = window.ui.children(grid).at(0);
    std::string names;
    for (const WidgetId header : window.ui.children(headers)) {
        names += std::string(window.ui.text(header)) + " ";
        EXPECT_EQ(window.ui.rect(header)->width, 32.0f);
        EXPECT_EQ(window.ui.rect(header)->height, 20.0f);
    }
    // The loop adds a space after each name, hence the one at the end. The short name is what is
    // seen, and the full one goes to the access label.
    EXPECT_EQ(names, "Su Mo Tu We Th Fr Sa ");
    EXPECT_EQ(window.access(window.ui.children(headers).at(0), AccessProp::label), "Sunday");
}

TEST(DatePickerCalendar, HeaderButtonsMoveTheMonthAndTheCursor) {
    PickerWindow window;
    window.open_on(date(2000, 1, 31));
    EXPECT_EQ(window.click(window.widgets.next_month), Change(Change::Handled{}));
    EXPECT_EQ(window.picker.shown_month, date(2000, 2, 1));
    // A month after January 31 would be February 31, so the day is clamped to the last one, the
    // 29th in 2000.
    EXPECT_EQ(window.picker.cursor, date(2000, 2, 29));
    EXPECT_EQ(window.click(window.widgets.previous_year), Change(Change::Handled{}));
    // Clamped once more, as February 1999 has 28 days. The lost days do not come back: the next
    // two clicks lead to 2000-02-28 and then 2000-01-28.
    EXPECT_EQ(window.picker.cursor, date(1999, 2, 28));
    EXPECT_EQ(window.click(window.widgets.next_year), Change(Change::Handled{}));
    EXPECT_EQ(window.click(window.widgets.previous_month), Change(Change::Handled{}));
    EXPECT_EQ(window.picker.shown_month, date(2000, 1, 1));
    EXPECT_EQ(window.access(window.widgets.popup, AccessProp::label), "January 2000");
}

TEST(DatePickerCalendar, TheEdgesOfTheCalendarAreEmptySpacers) {
    PickerWindow window;
    // The first date the calendar can hold, so the grid has a position with no date to put in it.
    window.open_on(date(-9999, 1, 1));
    // -9999-01-01 is a Monday: the Sunday before it lies outside the calendar.
    EXPECT_EQ(window.widgets.cells->size(), 41u);
    // One less than the usual 42: the missing Sunday is not in the list at all, and the list
    // starts with the Monday.
    const auto [first_id, first_date] = window.widgets.cells->front();
    EXPECT_EQ(first_date, date(-9999, 1, 1));
    // A day cell is keyed by its date, with the year as an int and the month and day as bytes. The
    // spacer before it has no date and so no key.
    EXPECT_EQ(window.ui.node(first_id).key, key_hash(std::tuple{-9999, std::uint8_t{1}, std::uint8_t{1}}));
    const WidgetId first_row = *window.ui.parent(first_id);
    EXPECT_EQ(window.ui.node(window.ui.children(first_row).at(0)).key, std::nullopt);
}

// Each case starts from a new window, so no cursor or held key carries over. PageUp and PageDown
// move by a month, or by a year with shift, and clamp the day. Home and End go to the Sunday and
// Saturday of the week: from Wednesday 2024-03-13 to the 10th and the 16th. A move past the
// calendar's ends stops there and is still Handled.
TEST(DatePickerCalendar, KeysMoveTheCursorWithinTheCalendar) {
    struct Case {
        Date from;
        KeyAction key;
        bool shift;
        Date to;
    };
    // The shifted PageUp from -9999-06-15 would land in year -10000. It stops at the first month
    // instead and keeps the day, giving January 15.
    for (const Case& c : {Case{date(2024, 1, 31), KeyAction::PageDown, false, date(2024, 2, 29)},
                          {date(2023, 1, 31), KeyAction::PageDown, false, date(2023, 2, 28)},
                          {date(2024, 2, 29), KeyAction::PageDown, true, date(2025, 2, 28)},
                          {date(2024, 3, 31), KeyAction::PageUp, false, date(2024, 2, 29)},
                          {date(9999, 12, 31), KeyAction::Right, false, date(9999, 12, 31)},
                          {date(-9999, 6, 15), KeyAction::PageUp, true, date(-9999, 1, 15)},
                          {date(2024, 3, 13), KeyAction::Home, false, date(2024, 3, 10)},
                          {date(2024, 3, 13), KeyAction::End, false, date(2024, 3, 16)},
                          {date(2024, 3, 10), KeyAction::Home, false, date(2024, 3, 10)},
                          {date(2024, 3, 1), KeyAction::Left, false, date(2024, 2, 29)},
                          {date(2024, 3, 1), KeyAction::Up, false, date(2024, 2, 23)},
                          {date(2024, 12, 28), KeyAction::Down, false, date(2025, 1, 4)}}) {
        PickerWindow window;
        // Shift is held down through the Ui, as calendar_key passes no modifier of its own.
        window.ui.handle_event(InputEvent::Modifiers{Modifiers{c.shift, false, false, false}});
        window.open_on(c.from);
        EXPECT_EQ(window.calendar_key(c.key), Change(Change::Handled{}));
        EXPECT_EQ(window.picker.cursor, c.to) << c.from.year << "-" << int(c.from.month);
        // The shown month must follow the cursor: Down from 2024-12-28 lands on 2025-01-04 and
        // turns the page to January 2025.
        EXPECT_EQ(window.picker.shown_month, (Date{c.to.year, c.to.month, 1}));
    }
}

TEST(DatePickerCalendar, EnterChoosesEscapeClosesAndOtherKeysAreNotMine) {
    PickerWindow window(DatePicker(date(2024, 3, 5)));
    window.open_on(date(2024, 3, 5));
    // Space has no meaning in the calendar, so the owner gets the key back and nothing is rebuilt.
    EXPECT_EQ(window.calendar_key(KeyAction::Space), Change(Change::NotMine{}));
    EXPECT_EQ(window.calendar_key(KeyAction::Escape), Change(Change::Handled{}));
    EXPECT_EQ(window.picker.popup, DatePicker::Popup::Closed);
    // Escape closes without choosing, so the value from before stays.
    EXPECT_EQ(window.picker.value, date(2024, 3, 5));

    window.open_on(date(2024, 3, 5));
    window.calendar_key(KeyAction::Right);
    // Enter takes the date under the cursor, which the Right key has moved from the 5th to the
    // 6th.
    EXPECT_EQ(window.calendar_key(KeyAction::Enter), Change(Change::ValueChanged{date(2024, 3, 6)}));
    EXPECT_EQ(window.text(window.widgets.start_field), "03/06/2024");
    // The focus returns to the field the date was chosen for, as the calendar that took the keys
    // is gone.
    EXPECT_EQ(window.ui.focused(), window.widgets.start_field);
    // Choosing the same date again changes nothing but the popup.
    window.open_on(date(2024, 3, 6));
    EXPECT_EQ(window.calendar_key(KeyAction::Enter), Change(Change::Handled{}));
}

// The same Left key to the same popup means different things depending on focus. With no text
// input focused it goes a day back, from the 10th to the 9th, even in a right-to-left locale. With
// the start field focused the picker swaps the two keys itself, so Left goes forward to the 10th
// and Right back to the 9th.
TEST(DatePickerCalendar, RightToLeftSwapsLeftAndRightWhileATextInputHasFocus) {
    PickerWindow window;
    Locale locale;
    locale.right_to_left = true;
    window.ui.set_locale(locale);
    window.open_on(date(2024, 3, 10));
    window.calendar_key(KeyAction::Left);
    EXPECT_EQ(window.picker.cursor, date(2024, 3, 9));
    ASSERT_TRUE(window.ui.focus(window.widgets.start_field));
    window.calendar_key(KeyAction::Left);
    EXPECT_EQ(window.picker.cursor, date(2024, 3, 10));
    window.calendar_key(KeyAction::Right);
    EXPECT_EQ(window.picker.cursor, date(2024, 3, 9));
}

// The popup state carries the progress: the first choice turns Open into Anchored and is just
// Handled, and the second closes the popup and reports the range. The later click may be the
// earlier date, as the two are put in order before they are reported: 10 then 5 gives March 5 to
// 10.
TEST(DatePickerChoosing, ARangeTakesTwoChoicesInEitherOrder) {
    DatePicker picker;
    picker.range = true;
    PickerWindow window(std::move(picker));
    window.click(window.widgets.toggle);
    window.open_on(date(2024, 3, 1));
    EXPECT_EQ(window.click(window.cell_of(date(2024, 3, 10))), Change(Change::Handled{}));
    EXPECT_EQ(window.picker.popup, DatePicker::Popup::Anchored);
    EXPECT_EQ(window.style(window.cell_of(date(2024, 3, 10))).background,
              Theme::default_theme().palette.accent);
    EXPECT_EQ(window.click(window.cell_of(date(2024, 3, 5))),
              Change(Change::RangeChanged{date(2024, 3, 5), date(2024, 3, 10)}));
    EXPECT_EQ(window.picker.popup, DatePicker::Popup::Closed);
    EXPECT_EQ(window.text(window.widgets.start_field), "03/05/2024");
    EXPECT_EQ(window.text(window.widgets.end_field), "03/10/2024");
    // A range leaves the focus on the end field, unlike a single date, which returns it to the
    // start field.
    EXPECT_EQ(window.ui.focused(), window.widgets.end_field);

    // Reopened, the days between the ends are marked in range.
    window.click(window.widgets.toggle);
    const Theme theme = Theme::default_theme();
    EXPECT_EQ(window.style(window.cell_of(date(2024, 3, 7))).background, theme.palette.highlight);
    EXPECT_EQ(window.style(window.cell_of(date(2024, 3, 10))).background, theme.palette.accent);
    // The first day past the end has the default background, so the marking does not spill over.
    EXPECT_EQ(window.style(window.cell_of(date(2024, 3, 11))).background, Rgba{});

    // Cleared so that the next click begins a new range and does not move the end of the old one.
    // The 20th is then clicked as the start and again as the end, which is a valid range of one
    // day.
    window.picker.keep_start = false;
    window.click(window.cell_of(date(2024, 3, 20)));
    EXPECT_EQ(window.click(window.cell_of(date(2024, 3, 20))),
              Change(Change::RangeChanged{date(2024, 3, 20), date(2024, 3, 20)}));
}

TEST(DatePickerChoosing, DisallowedDatesAreNeverChosen) {
    DatePicker picker;
    // This refuses March 4, while the rule below refuses Sundays: weekday counts from Monday as 0,
    // so 6 is Sunday, such as 2024-03-10. Both limits must hold for a date to be chosen.
    picker.min = date(2024, 3, 5);
    picker.allow = [](const Date& d) { return d.weekday() != 6; };
    PickerWindow window(std::move(picker));
    window.open_on(date(2024, 3, 12));
    for (const Date refused : {date(2024, 3, 4), date(2024, 3, 10)}) {
        EXPECT_TRUE(window.style(window.cell_of(refused)).disabled);
        // A refused click answers NotMine, so no value is set and the calendar stays open for
        // another try.
        EXPECT_EQ(window.click(window.cell_of(refused)), Change(Change::NotMine{}));
    }
    EXPECT_EQ(window.picker.value, std::nullopt);
    EXPECT_EQ(window.picker.popup, DatePicker::Popup::Open);
}

TEST(DatePickerTyping, CommittedTextsSetSwapClearOrComeBack) {
    DatePicker picker(date(2024, 3, 10));
    picker.range = true;
    picker.end = date(2024, 3, 20);
    picker.max = date(2024, 12, 31);
    PickerWindow window(std::move(picker));
    // Taken once and used across several rebuilds, so the fields have to keep their ids from pass
    // to pass.
    const WidgetId start = window.widgets.start_field;
    const WidgetId end = window.widgets.end_field;

    // The spaces around the text are ignored. The typed end, March 5, lies before the start, March
    // 10, so the two change places and both fields show their new dates.
    EXPECT_EQ(window.commit(end, " 03/05/2024 "),
              Change(Change::RangeChanged{date(2024, 3, 5), date(2024, 3, 10)}));
    EXPECT_EQ(window.text(start), "03/05/2024");
    EXPECT_EQ(window.text(end), "03/10/2024");

    // Three ways to be refused: no such month or day, no year, and a real date after the maximum.
    // The window does not rebuild on NotMine, so the old text seen afterwards was put back by the
    // picker while it handled the event.
    for (const std::string_view kept : {"13/45/2024", "1/2", "01/01/2025"}) {
        EXPECT_EQ(window.commit(end, kept), Change(Change::NotMine{})) << kept;
        EXPECT_EQ(window.text(end), "03/10/2024") << kept;
    }
    // An empty text clears that end. The start is still set, so the range is incomplete and not
    // gone.
    EXPECT_EQ(window.commit(end, ""), Change(Change::RangeIncomplete{}));
    EXPECT_EQ(window.picker.end, std::nullopt);
    // Single digits and a year of two digits are accepted: "4/1/24" is read as 2024-04-01.
    EXPECT_EQ(window.commit(end, "4/1/24"),
              Change(Change::RangeChanged{date(2024, 3, 5), date(2024, 4, 1)}));

    PickerWindow single(DatePicker(date(2024, 3, 10)));
    // Blanks alone count as empty and clear the value. Committing an empty text a second time
    // changes nothing and is NotMine.
    EXPECT_EQ(single.commit(single.widgets.start_field, "  "), Change(Change::ValueChanged{std::nullopt}));
    EXPECT_EQ(single.commit(single.widgets.start_field, ""), Change(Change::NotMine{}));
}

// Typing does not need the calendar closed first: the committed date becomes the cursor, and the
// page turns from March 2024 to November 2023.
TEST(DatePickerTyping, ACommitWhileOpenMovesTheCalendar) {
    PickerWindow window;
    window.open_on(date(2024, 3, 1));
    window.commit(window.widgets.start_field, "11/02/2023");
    EXPECT_EQ(window.picker.cursor, date(2023, 11, 2));
    EXPECT_EQ(window.picker.shown_month, date(2023, 11, 1));
}

TEST(DatePickerPopup, LightDismissClosesUnlessThePointerIsOnTheToggle) {
    PickerWindow window;
    window.open_on(date(2024, 3, 1));
    // A press on the toggle both dismisses the popup and clicks the toggle. If the dismissal
    // closed it, the click would open it again, so the picker leaves it to the click. The hovered
    // widget is set directly, as no pointer event is sent here.
    UiInternal::pointer(window.ui).hovered = window.widgets.toggle;
    EXPECT_EQ(window.handle(UiEvent::DismissPopup{window.widgets.popup}), Change(Change::NotMine{}));
    EXPECT_EQ(window.picker.popup, DatePicker::Popup::Open);
    UiInternal::pointer(window.ui).hovered = WidgetId{};
    EXPECT_EQ(window.handle(UiEvent::DismissPopup{window.widgets.popup}), Change(Change::Handled{}));
    EXPECT_EQ(window.picker.popup, DatePicker::Popup::Closed);
    // Already closed, so a late dismissal has nothing to do.
    EXPECT_EQ(window.handle(UiEvent::DismissPopup{window.widgets.popup}), Change(Change::NotMine{}));
}

TEST(DatePickerPopup, DownOnTheEndFieldOpensForTheEndOnceAStartIsSet) {
    DatePicker picker(date(2024, 3, 10));
    picker.range = true;
    picker.end = date(2024, 5, 2);
    PickerWindow window(std::move(picker));
    window.handle(UiEvent::KeyAction{key(KeyAction::Down), window.widgets.end_field, {}});
    EXPECT_EQ(window.picker.cursor, date(2024, 5, 2));
    // The start is kept, so that the next date chosen belongs to the end.
    EXPECT_TRUE(window.picker.keep_start);
    // Open already: the key is not the field's any more.
    EXPECT_EQ(window.handle(UiEvent::KeyAction{key(KeyAction::Down), window.widgets.end_field, {}}),
              Change(Change::NotMine{}));
}

// Wheel mode: the wheel lists' rows, 1 + index among a list's children.
WidgetId wheel_row(PickerWindow& window, DatePart part, std::size_t index) {
    // The lists are indexed by the part's enum value, in the order day, month, year, whatever
    // order the locale shows them in.
    return window.ui.children(window.widgets.wheel_lists[static_cast<std::size_t>(part)]).at(1 + index);
}

TEST(DatePickerWheels, TurningAWheelSetsTheNearestAllowedDate) {
    DatePicker picker = DatePicker::with_wheels(date(2024, 6, 10));
    picker.min = date(2024, 5, 20);
    PickerWindow window(std::move(picker));
    // Row 4 is May, as rows count from 0. That would make the date 2024-05-10, which is before the
    // minimum, so the nearest allowed one, May 20, is taken. The day wheel then turns to index 19
    // to agree with it.
    EXPECT_EQ(window.click(wheel_row(window, DatePart::month, 4)),
              Change(Change::ValueChanged{date(2024, 5, 20)}));
    EXPECT_EQ((*window.picker.wheels)[0].index, 19u);
    EXPECT_EQ((*window.picker.wheels)[1].index, 4u);
    // May 1 to 19 stand disabled on the day wheel.
    EXPECT_TRUE(window.style(wheel_row(window, DatePart::day, 18)).disabled);
    EXPECT_FALSE(window.style(wheel_row(window, DatePart::day, 19)).disabled);

    // Up on the day wheel goes to the later day, here from the 20th to the 21st.
    EXPECT_EQ(window.handle(UiEvent::KeyAction{key(KeyAction::Up), window.widgets.wheel_lists[0], {}}),
              Change(Change::ValueChanged{date(2024, 5, 21)}));
    // Neither a click outside the wheels nor a text event on one of them belongs to the picker.
    EXPECT_EQ(window.click(*window.ui.root()), Change(Change::NotMine{}));
    EXPECT_EQ(window.handle(UiEvent::EditCommitted{window.widgets.wheel_lists[0]}), Change(Change::NotMine{}));
}

TEST(DatePickerWheels, PartsFollowTheShownDateAndTheLocale) {
    DatePicker picker = DatePicker::with_wheels(date(2024, 2, 29));
    PickerWindow window(std::move(picker));
    const std::array<Wheel, 3> parts = window.picker.wheel_parts(window.ui);
    // The day wheel is as long as the shown month, 29 rows for February 2024.
    EXPECT_EQ(parts[0].items.size(), 29u);
    EXPECT_EQ(parts[0].name, "Day");
    EXPECT_EQ(parts[1].items.front(), "January");
    EXPECT_EQ(parts[2].items.front(), "1900");
    EXPECT_EQ(parts[2].items.back(), "2100");
    // The year wheel starts at 1900, so 2024 is row 2024 - 1900 = 124, and origin holds the year
    // of row 0.
    EXPECT_EQ(parts[2].index, 124u);
    EXPECT_EQ(parts[2].origin, 1900u);

    // Month, day, year in the built-in locale.
    const std::vector<WidgetId>& frames = window.ui.children(window.widgets.root);
    ASSERT_EQ(frames.size(), 3u);
    // Pairs of position on screen and part: the month list, 1, stands first, the day list, 0,
    // second and the year list, 2, last.
    for (const auto& [at, part] : {std::pair{0, 1}, {1, 0}, {2, 2}})
        EXPECT_EQ(*window.ui.parent(window.widgets.wheel_lists[part]), frames[at]);

    // Turning the year to 2023 clamps the day to 28 and moves the day wheel there.
    EXPECT_EQ(window.click(wheel_row(window, DatePart::year, 123)),
              Change(Change::ValueChanged{date(2023, 2, 28)}));
    EXPECT_EQ((*window.picker.wheels)[0].index, 27u);

    DatePicker bounded = DatePicker::with_wheels(date(2024, 6, 1));
    bounded.min = date(2000, 1, 1);
    bounded.max = date(2300, 1, 1);
    // The minimum's year is near enough to be used as it is, while the maximum of 2300 is cut to
    // 2224, 200 years past the shown 2024. This keeps the wheel's length bounded.
    EXPECT_EQ(bounded.first_year(2024), 2000);
    EXPECT_EQ(bounded.last_year(2024), 2224);
    // Without a minimum the wheel normally starts at 1900, but it must still contain the shown
    // year, so -9990 is its own first year. A minimum of -9999 moves it further down.
    EXPECT_EQ(DatePicker().first_year(-9990), -9990);
    DatePicker earliest;
    earliest.min = date(-9999, 1, 1);
    EXPECT_EQ(earliest.first_year(-9990), -9999);
}

// Each call must end the process with its message. EXPECT_DEATH runs it in a child process, so the
// test itself survives and goes on to the next case.
TEST(DatePickerInvariants, OwnerMistakesStop) {
    struct Case {
        std::function<void()> call;
        const char* message;
    };
    for (const Case& c : {
             Case{[] {
                      Locale locale;
                      // No enumerator is used here: the cast makes an order that cannot name each
                      // part once.
                      locale.date_order = static_cast<DateOrder>(7);
                      DatePicker::ordered_parts(locale);
                  },
                  "DatePicker: each part once"},
             {[] {
                  Ui ui{Fonts()};
                  // Built from its parts directly, without the check of from_parts, which is how a
                  // month 13 can get into a picker.
                  DatePicker(Date{2024, 13, 1}).wheel_parts(ui);
              },
              "DatePicker: every month has 28 days"},
             {[] {
                  PickerWindow window(DatePicker::with_wheels(std::nullopt));
                  // Holds the wheel cell while build wants to write it as well. The window's own
                  // first build has finished by then, so the failure comes from this second one.
                  WheelCellWriter held(window.picker.wheels);
                  window.build();
              },
              "WheelCell: the wheel cell is taken for writing once at a time"},
         }) {
        EXPECT_DEATH(c.call(), HasSubstr(c.message)) << c.message;
    }
}

}  // namespace
}  // namespace vorla
