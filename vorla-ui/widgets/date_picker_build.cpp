// Building the date picker: the wheels, or the fields with their toggle and, while open, the
// calendar popup (header, weekday row and six weeks of day cells keyed by their dates).

#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "vorla-ui/box_style.hpp"
#include "vorla-ui/field_text.hpp"
#include "vorla-ui/locale.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/builtin_icons.hpp"
#include "vorla-ui/ui/key_action.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/widgets/date_picker.hpp"
#include "vorla-ui/wording.hpp"

namespace vorla {

namespace {

// What an empty field shows when the owner knows no today.
constexpr Date placeholder_date{2026, 12, 24};

// Drawn on a 24 by 24 grid with strokes and no fill: a rounded sheet, a line under its head and
// two ticks on top. build_fields shows it at 14 by 14 in the toggle.
constexpr BuiltinSvg calendar_icon{
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" fill=\"none\" "
    "stroke=\"black\" stroke-width=\"2\" stroke-linecap=\"round\" stroke-linejoin=\"round\">"
    "<rect x=\"4\" y=\"5\" width=\"16\" height=\"15\" rx=\"2\"/>"
    "<path d=\"M4 10h16M8 3v4M16 3v4\"/></svg>"};

// Shared by the weekday headings, the day cells and the blank cells, so that the seven columns
// line up without a table layout.
constexpr float cell_width = 32.0f;
constexpr float cell_height = 28.0f;
constexpr float header_height = 20.0f;

IconSource icon_of(const BuiltinSvg& svg) {
    return IconSource(svg.text, svg.key);
}

// A box that keeps its size in a crowded row: with flex_shrink at 0 the layout may not squeeze it
// below the given width.
Style fixed_box(float width, float height) {
    Style style;
    fixed_size(style, width, height).layout.flex_shrink = 0.0f;
    return style;
}

// A header button: an icon-only button named for screen readers, with one or two chevrons.
WidgetId step_button(Ui& ui, WidgetId parent, UiTextKind name, const BuiltinSvg& chevron,
                     int chevrons) {
    Style button;
    button.layout.padding.left = StyleLength::px(4.0f);
    button.layout.padding.right = StyleLength::px(4.0f);
    // The button holds nothing but icons, so this label is the only text a screen reader can get
    // from it.
    button = Style::access(std::move(button), AccessRole::button, [&](AccessNode& node) {
        node.set_text(AccessProp::label, ui.wording_text(UiText(name)));
    });
    const WidgetId id = ui.add_widget(parent, ButtonContent{}, std::move(button));
    // One chevron marks a month step and two a year step; both kinds use the same icon, so the
    // count is what tells them apart on screen.
    for (int i = 0; i < chevrons; ++i) ui.icon(id, icon_of(chevron), fixed_box(14.0f, 14.0f));
    return id;
}

}  // namespace

// A set `wheels` cell alone selects wheel mode; popup and range are not looked at then. The method
// is const, so the ids it makes reach the later event handling only through the answer.
DatePickerWidgets DatePicker::build(Ui& ui, WidgetId parent) const {
    return wheels ? build_wheels(ui, parent) : build_fields(ui, parent);
}

// Fills just root and wheel_lists; the field, toggle and popup ids keep their defaults and cells
// stays absent.
DatePickerWidgets DatePicker::build_wheels(Ui& ui, WidgetId parent) const {
    // Indexed by the numeric value of DatePart, so the order here must follow that enum.
    static constexpr std::string_view keys[] = {"day", "month", "year"};
    DatePickerWidgets widgets;
    widgets.root = ui.panel(parent, gapped(StyleLayout::Direction::row, 4.0f));
    std::array<Wheel, 3> parts = wheel_parts(ui);
    // The scroll states live behind the shared pointer, which is how a const build can hand them
    // to the wheels. Copies of a picker share the same cell.
    WheelCellWriter scrolls(wheels);
    for (const DatePart part : ordered_parts(ui.locale())) {
        // Widgets are added in the locale's order but stored by part. With month, day, year on
        // screen, the day wheel stands second and is still wheel_lists[0], with its own key and
        // scroll state.
        const auto at = static_cast<std::size_t>(part);
        widgets.wheel_lists[at] = Wheel::build(ui, widgets.root, keys[at], parts[at], scrolls[at]);
    }
    return widgets;
}

// The root must be added first, since the field lambda and the toggle use widgets.root as their
// parent. end_field is set only in range mode, and the popup ids only while the popup is open.
DatePickerWidgets DatePicker::build_fields(Ui& ui, WidgetId parent) const {
    const Locale& locale = ui.locale();
    // True for Anchored as well as Open, so the calendar stays up between the choice of the first
    // and the second end.
    const bool open = popup != Popup::Closed;
    DatePickerWidgets widgets;
    Style root = gapped(StyleLayout::Direction::row, 4.0f);
    root.layout.align_items = StyleLayout::Align::center;
    widgets.root = ui.panel(parent, std::move(root));

    // A real date run through the locale's own format, so the hint shows the order and separators
    // that the field's text also uses.
    const std::string placeholder = locale.format_date(today.value_or(placeholder_date));
    auto field = [&](const std::optional<Date>& date) {
        Style style;
        // Width and minimum width are equal, so a narrow parent cannot shrink the field below the
        // room set for a date.
        style.layout.size.width = StyleLength::px(width);
        style.layout.min_size.width = StyleLength::px(width);
        style.placeholder = placeholder;
        style.char_filter = CharFilter::groups(locale.date_separator);
        style.reported_keys = {action_value(KeyAction::Down)};
        style = Style::access(std::move(style), AccessRole::date_input, [&](AccessNode& node) {
            node.set(AccessProp::has_popup, AccessHasPopup::dialog);
            node.set_bool(AccessProp::expanded, open);
        });
        // A missing date gives empty text, which leaves the placeholder to be seen.
        const std::string text = date ? locale.format_date(*date) : std::string();
        return ui.add_widget(widgets.root, TextInputContent{FieldText(text)}, std::move(style));
    };
    widgets.start_field = field(value);
    if (range) {
        ui.label(widgets.root, "-", Style{});
        widgets.end_field = field(end);
    }

    Style toggle;
    toggle.layout.padding.left = StyleLength::px(6.0f);
    toggle.layout.padding.right = StyleLength::px(6.0f);
    toggle = Style::access(std::move(toggle), AccessRole::button, [&](AccessNode& node) {
        node.set_text(AccessProp::label, ui.wording_text(UiText(UiTextKind::choose_date)));
        node.set(AccessProp::has_popup, AccessHasPopup::dialog);
        node.set_bool(AccessProp::expanded, open);
    });
    widgets.toggle = ui.add_widget(widgets.root, ButtonContent{}, std::move(toggle));
    ui.icon(widgets.toggle, icon_of(calendar_icon), fixed_box(14.0f, 14.0f));

    // Comes last because the calendar takes its place and theme from the root widget made above.
    if (open) build_calendar(ui, widgets);
    return widgets;
}

// Needs widgets.root to be set already. Adds the popup, the four step buttons and the day cells to
// the same answer that build_fields returns.
void DatePicker::build_calendar(Ui& ui, DatePickerWidgets& widgets) const {
    const Locale& locale = ui.locale();
    const Theme theme = ui.widget_theme(widgets.root);
    // Months count from 1 and the name table from 0, so month 12 reads entry 11. shown_month.month
    // must lie in 1..12.
    const std::string title = locale.month_names[shown_month.month - 1u] + " " +
                              std::to_string(shown_month.year);

    // These stand when the root has no rectangle to read yet; the popup then opens at the origin.
    float left = 0.0f;
    float top = 0.0f;
    if (const std::optional<Rect> rect = ui.rect(widgets.root)) {
        left = rect->x / ui.scale_factor();
        // The rectangle is divided by the scale factor to get the logical pixels a style takes.
        // With y 100, height 40 and scale 2, top is (100 + 40 + 2) / 2 = 71. The gap of 2 is added
        // before the division, so it is not scaled up.
        top = (rect->y + rect->height + 2.0f) / ui.scale_factor();
    }
    Style panel = gapped(StyleLayout::Direction::column, 4.0f);
    panel.layout.padding = StyleEdges::all(StyleLength::px(8.0f));
    panel.background = theme.palette.popover;
    panel.border_color = theme.palette.border;
    panel.border_width = theme.metrics.border_width;
    rounded(panel, theme.metrics.radius_large);
    panel.reported_keys = {action_value(KeyAction::Left),     action_value(KeyAction::Right),
                           action_value(KeyAction::Up),       action_value(KeyAction::Down),
                           action_value(KeyAction::PageUp),   action_value(KeyAction::PageDown),
                           action_value(KeyAction::Home),     action_value(KeyAction::End),
                           action_value(KeyAction::Enter),    action_value(KeyAction::Escape)};
    panel = Style::access(std::move(panel), AccessRole::dialog,
                          [&](AccessNode& node) { node.set_text(AccessProp::label, title); });
    // The popup is created without a parent argument, so a theme scoped to the root is carried
    // over by hand; otherwise the calendar could differ from its fields.
    if (const std::optional<ThemeId> scoped = ui.widget_theme_id(widgets.root)) panel.theme = *scoped;
    widgets.popup = ui.popup(StyleLength::px(left), StyleLength::px(top), std::move(panel));

    Style header = gapped(StyleLayout::Direction::row, 2.0f);
    header.layout.align_items = StyleLayout::Align::center;
    const WidgetId header_row = ui.panel(widgets.popup, std::move(header));
    widgets.previous_year = step_button(ui, header_row, UiTextKind::previous_year,
                                        builtin_icons::chevron_left, 2);
    widgets.previous_month = step_button(ui, header_row, UiTextKind::previous_month,
                                         builtin_icons::chevron_left, 1);
    Style title_box;
    // The title takes all spare width, which keeps the step buttons at the two ends of the header;
    // the minimum steadies them between short and long month names.
    title_box.layout.min_size.width = StyleLength::px(120.0f);
    title_box.layout.flex_grow = 1.0f;
    title_box.layout.justify_content = StyleLayout::Align::center;
    const WidgetId title_id = ui.panel(header_row, std::move(title_box));
    Style bold;
    bold.font_weight = 700;
    ui.label(title_id, title, std::move(bold));
    widgets.next_month =
        step_button(ui, header_row, UiTextKind::next_month, builtin_icons::chevron_right, 1);
    widgets.next_year =
        step_button(ui, header_row, UiTextKind::next_year, builtin_icons::chevron_right, 2);

    Style grid = gapped(StyleLayout::Direction::column, 2.0f);
    grid = Style::access(std::move(grid), AccessRole::grid, [&](AccessNode& node) {
        node.set_text(AccessProp::label, title);
        // One heading row plus six week rows.
        node.set_count(AccessProp::row_count, 7);
        node.set_count(AccessProp::column_count, 7);
    });
    const WidgetId grid_id = ui.panel(widgets.popup, std::move(grid));
    // Headings and weeks use the same row style, so their gaps match and each heading sits above
    // its column.
    auto week_row = [&] {
        Style row = gapped(StyleLayout::Direction::row, 2.0f);
        row = Style::access(std::move(row), AccessRole::row);
        return ui.panel(grid_id, std::move(row));
    };

    const WidgetId weekdays = week_row();
    for (int j = 0; j < 7; ++j) {
        // Wraps round the week: with first_weekday 1, column 6 gives 7 % 7 = 0.
        const std::size_t weekday = (locale.first_weekday + j) % 7u;
        Style heading = fixed_box(cell_width, header_height);
        heading.font_size = 12.0f;
        heading.text_color = theme.palette.text_muted;
        heading = Style::access(std::move(heading), AccessRole::column_header, [&](AccessNode& node) {
            node.set_text(AccessProp::label, locale.weekday_names[weekday]);
        });
        ui.label(weekdays, locale.short_weekday_names[weekday], std::move(heading));
    }

    // Start and end of the marks: the anchor alone while anchored, else the range or the value.
    std::optional<Date> mark_start;
    std::optional<Date> mark_end;
    // Stays false for a lone date or anchor, where both marks are equal and the start test already
    // selects the cell.
    bool complete = false;
    if (popup == Popup::Anchored) {
        mark_start = mark_end = anchor;
    } else if (end) {
        mark_start = value;
        mark_end = end;
        complete = true;
    } else {
        mark_start = mark_end = value;
    }
    const bool focus_shown = ui.focused().has_value() && ui.focus_visible();

    const Date first = Date{shown_month.year, shown_month.month, 1};
    // Cells before the 1st, always 0..6. Adding 7 mends a negative remainder: weekday 0 with
    // first_weekday 1 gives -1, then 6.
    const int lead = ((first.weekday() - locale.first_weekday) % 7 + 7) % 7;
    const std::int64_t first_cell = first.day_count() - lead;
    widgets.cells.emplace();
    widgets.cells->reserve(42);
    // Six weeks always suffice: a lead of 6 plus 31 days needs 37 cells, more than five weeks
    // hold. The fixed count also keeps the popup's height the same for each month.
    for (int week = 0; week < 6; ++week) {
        const WidgetId row = week_row();
        for (int column = 0; column < 7; ++column) {
            const std::int64_t count = first_cell + week * 7 + column;
            // Days beyond what Date can hold get a blank box that keeps the columns in place. They
            // are not listed, so cells may hold fewer than 42 entries.
            if (count < Date::min_day_count || count > Date::max_day_count) {
                ui.panel(row, fixed_box(cell_width, cell_height));
                continue;
            }
            const Date date = Date::from_day_count(count);
            const bool own_month = date.year == shown_month.year && date.month == shown_month.month;
            const bool selected = (mark_start && date == *mark_start) || (complete && date == *mark_end);
            // mark_end is read only after mark_start is known to be set; in the branches above a
            // set start always comes with a set end. The ends themselves are excluded here.
            const bool in_range = mark_start && *mark_start < date && date < *mark_end;
            const bool is_today = today && date == *today;

            Style cell = fixed_box(cell_width, cell_height);
            cell.layout.align_items = StyleLayout::Align::center;
            cell.layout.justify_content = StyleLayout::Align::center;
            rounded(cell, theme.metrics.radius_medium);
            cell.clickable = true;
            // A disallowed day is still built and listed in cells, so whoever reads that list
            // cannot take an entry as choosable.
            cell.disabled = !allowed(date);
            if (selected)
                cell.background = theme.palette.accent;
            else if (in_range)
                cell.background = theme.palette.highlight;
            // The cursor's outline wins over today's, so a cell that is both shows the focus
            // colour.
            if (focus_shown && date == cursor) {
                cell.border_width = 2.0f;
                cell.border_color = theme.palette.focus_outline;
            } else if (is_today) {
                cell.border_width = 1.0f;
                cell.border_color = theme.palette.accent;
            }
            cell = Style::access(std::move(cell), AccessRole::grid_cell, [&](AccessNode& node) {
                node.set_text(AccessProp::label, locale.format_date(date));
                node.set_bool(AccessProp::selected, selected || in_range);
                if (is_today) node.set(AccessProp::current, AccessCurrent::date);
            });
            // The key follows the date and not the grid position, so a day that appears in two
            // neighbouring months' grids has the same key in both.
            ui.key(std::tuple{date.year, date.month, date.day});
            const WidgetId cell_id = ui.panel(row, std::move(cell));

            Style number;
            // Selection decides the colour before the month does. Days of the neighbouring months
            // are only muted; they stay clickable like the others.
            number.text_color = selected    ? theme.palette.text_on_accent
                                : own_month ? theme.palette.text
                                            : theme.palette.text_muted;
            ui.label(cell_id, std::to_string(date.day), std::move(number));
            widgets.cells->emplace_back(cell_id, date);
        }
    }
}

}  // namespace vorla
