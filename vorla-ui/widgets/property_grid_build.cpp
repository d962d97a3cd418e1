/*
 * Builds the rows, category headers and category bodies of a property grid, with nothing here
 * depending on the grid's key type. build_property_row lays a row out as a column: a line holding
 * the label and an editor area, then a line for the slot's error if it has one. The area goes to
 * build_read_only or build_editor, which return the widgets they made and the one that takes
 * focus. The row's ids are then appended to the PropertyGridView, the record through which the
 * next turn's events find their property, so the ids and the index stored there must belong
 * together.
 */
#include <utility>

#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/box_style.hpp"
#include "vorla-ui/color/color.hpp"
#include "vorla-ui/field_text.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/access/property_grid_access.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/widgets/property_grid_rows.hpp"
#include "vorla-ui/wording.hpp"

namespace vorla {

namespace {

// A fixed width that its row never shrinks.
Style rigid_width(float width) {
    // Without the zero shrink factor a long editor could squeeze the label, and the editors of
    // different rows would no longer start at the same x.
    Style style;
    fixed_width(style, width).layout.flex_shrink = 0.0f;
    return style;
}

// A row's editor: the widgets it made and the one that takes focus.
struct BuiltEditor {
    PropertyEditorWidgets widgets;
    // For a read-only property this is the panel around the value; otherwise it is the input,
    // button, field or checkbox the user works in.
    WidgetId focus;
};

// Goes by the alternative the value holds, not by the property's declared kind. Whatever matches
// none of the tests is reported as text.
PropertyValueKind access_kind(const PropertyValue& value) {
    if (value.get<PropertyValue::Number>()) return PropertyValueKind::number;
    if (value.get<PropertyValue::Integer>()) return PropertyValueKind::integer;
    if (value.get<PropertyValue::Bool>()) return PropertyValueKind::boolean;
    if (value.get<PropertyValue::Choice>()) return PropertyValueKind::choice;
    if (value.get<PropertyValue::Date>()) return PropertyValueKind::date;
    if (value.get<PropertyValue::Color>()) return PropertyValueKind::color;
    return PropertyValueKind::text;
}

BuiltEditor build_read_only(Ui& ui, WidgetId area, const PropertyFields& property) {
    // A Bool leaves the text empty, because its state is given by the disabled checkbox and by the
    // checked flag in the access data.
    const auto* b = property.value.get<PropertyValue::Bool>();
    const std::string text = b ? std::string() : property_value_text(ui.locale(), property);
    const WidgetId value = ui.panel(
        area, read_only_property_access(gapped(StyleLayout::Direction::row, 4.0f),
                                        ReadOnlyPropertyAccess{access_kind(property.value),
                                                               property.label, text,
                                                               b && b->value, property.description}));
    if (b) {
        Style check = property_check_mark_access(Style{});
        check.disabled = true;
        ui.add_widget(value, CheckboxContent{std::string(), b->value}, std::move(check));
    } else {
        if (const auto* c = property.value.get<PropertyValue::Color>()) ui.swatch(value, c->value);
        ui.label(value, text, Style{});
    }
    // property_row_event has no case for ReadOnly, so the row can never commit a value. The panel
    // is still returned as the focus target, which gives the row its place in the Up and Down
    // order.
    return {{PropertyEditorWidgets::ReadOnly{}}, value};
}

WidgetId text_input(Ui& ui, WidgetId area, std::string_view text, Style style) {
    return ui.add_widget(area, TextInputContent{FieldText(std::string(text))}, std::move(style));
}

// The editor's state is tried first and the value's type second. A number field, select or date
// picker builds itself from its kept state; with None in the slot, only a Bool, Color or Text
// value can be built here.
BuiltEditor build_editor(Ui& ui, WidgetId area, const PropertyFields& property,
                         const EditorSlot& slot, bool picker_images, bool picker_open) {
    const PropertyEditor& editor = slot.editor;
    if (const auto* field = std::get_if<NumberField>(&editor.state)) {
        NumberFieldIds ids = field->build(ui, area);
        ensure(!ids.input.is_none(), "a number field has an input");
        return {{PropertyEditorWidgets::Number{ids}}, ids.input};
    }
    if (const auto* select = std::get_if<std::unique_ptr<Select>>(&editor.state)) {
        SelectBuild built = (*select)->build(ui, area);
        ensure(!built.button.is_none(), "a select has a button");
        // Copied out first, because the next statement moves built into the returned widgets.
        const WidgetId button = built.button;
        return {{PropertyEditorWidgets::Choice{std::move(built)}}, button};
    }
    if (const auto* picker = std::get_if<DatePicker>(&editor.state)) {
        DatePickerWidgets built = picker->build(ui, area);
        ensure(!built.start_field.is_none(), "a date picker has a field");
        const WidgetId field = built.start_field;
        return {{PropertyEditorWidgets::Date{std::move(built)}}, field};
    }

    const PropertyValue& value = property.value;
    if (const auto* b = value.get<PropertyValue::Bool>()) {
        const WidgetId check = ui.add_widget(
            area, CheckboxContent{std::string(), b->value},
            property_boolean_editor_access(Style{}, property.label, slot.error, property.description));
        return {{PropertyEditorWidgets::Bool{check}}, check};
    }
    if (const auto* c = value.get<PropertyValue::Color>()) {
        // Stays none without picker images: the colour is then shown as a plain patch that opens
        // nothing, and color_row checks for none before it matches a click.
        WidgetId swatch;
        if (picker_images) {
            Style button = property_color_button_access(
                Style{}, ui.wording_text(UiText(UiTextKind::choose_color)), picker_open);
            button.layout.padding = StyleEdges::all(StyleLength::px(3.0f));
            swatch = ui.add_widget(area, ButtonContent{std::string()}, std::move(button));
            ui.swatch(swatch, c->value);
        } else {
            ui.swatch(area, c->value);
        }
        Style hex = property_text_editor_access(rigid_width(112.0f), property.label,
                                                slot.error, property.description);
        hex.placeholder = "#RRGGBB";
        const WidgetId input =
            text_input(ui, area, slot.pending_text ? *slot.pending_text : Color::hex_text(c->value),
                       std::move(hex));
        return {{PropertyEditorWidgets::Color{swatch, input}}, input};
    }
    if (const auto* t = value.get<PropertyValue::Text>()) {
        Style grow = property_text_editor_access(Style{}, property.label, slot.error,
                                                 property.description);
        grow.layout.flex_grow = 1.0f;
        // A text the validators rejected is built again in place of the value, so a rebuild does
        // not throw away what the user is correcting. commit_property clears it.
        const WidgetId input =
            text_input(ui, area, slot.pending_text ? *slot.pending_text : t->text, std::move(grow));
        return {{PropertyEditorWidgets::Text{input}}, input};
    }
    // Reached when the slot holds None while the value is a Number, Integer, Choice or Date. Those
    // are edited through a state kept in the slot, so slot and value have to be kept in step.
    broken_invariant("PropertyGrid: no editor of its own for " + debug_form(value));
}

}  // namespace

// The caller's base style is the starting point, but its direction and reported keys are
// overwritten: the rows must stack downwards, and take_changes moves the focus on the Up and Down
// reported for the root. Without a title no access data is added.
Style property_grid_root_style(std::optional<Style> base, std::optional<std::string_view> title) {
    Style root = base ? std::move(*base) : Style{};
    if (title) root = property_grid_access(std::move(root), *title);
    root.layout.flex_direction = StyleLayout::Direction::column;
    root.reported_keys = {property_keys::up, property_keys::down};
    return root;
}

WidgetId build_category_header(Ui& ui, WidgetId group, std::string_view category, bool expanded) {
    const Theme& theme = ui.theme_of(group);
    const Rgba tint = theme.palette.text;
    Style header = property_category_header_access(gapped(StyleLayout::Direction::row, 6.0f), expanded);
    header.layout.align_items = StyleLayout::Align::center;
    header.layout.padding.top = StyleLength::px(5.0f);
    header.layout.padding.bottom = StyleLength::px(5.0f);
    header.layout.padding.right = StyleLength::px(6.0f);
    header.clickable = true;
    header.focusable = true;
    // convert_event unfolds on Right and folds on Left; a click on the header does whichever
    // applies.
    header.reported_keys = {property_keys::left, property_keys::right};
    const WidgetId id = ui.panel(group, std::move(header));
    ui.disclosure(id, expanded, 16.0f, tint);
    Style text;
    text.font_weight = 700;
    ui.label(id, category, std::move(text));
    return id;
}

WidgetId build_category_body(Ui& ui, WidgetId group, std::string_view category) {
    Style body =
        property_category_body_access(gapped(StyleLayout::Direction::column, 0.0f), category);
    // build_property_row takes the same indent off the label's width, so both places must use
    // category_indent.
    body.layout.padding.left = StyleLength::px(category_indent);
    return ui.panel(group, std::move(body));
}

// The slot is written as well as read, since show_value is used up here. The index is the
// property's position in the owner's list; events use it to find the property again, so it holds
// only while the list keeps its revision.
void build_property_row(Ui& ui, WidgetId parent, const PropertyFields& property, EditorSlot& slot,
                        std::size_t index, float label_width, bool in_category, bool picker_images,
                        bool picker_open, PropertyGridView& view) {
    // Keeps the editors of indented and plain rows in one column. If the indent were 16, a
    // label_width of 120 would give 104, and 16 + 104 starts the editor where a plain row has it.
    // A label_width of 10 would give 0 instead of -6.
    const float width = in_category
                            ? (label_width > category_indent ? label_width - category_indent : 0.0f)
                            : label_width;
    const Theme& theme = ui.theme_of(parent);

    Style row_style = gapped(StyleLayout::Direction::column, 2.0f);
    row_style.layout.padding.top = StyleLength::px(3.0f);
    row_style.layout.padding.bottom = StyleLength::px(3.0f);
    const WidgetId row = ui.panel(parent, std::move(row_style));

    Style line_style = gapped(StyleLayout::Direction::row, 8.0f);
    line_style.layout.align_items = StyleLayout::Align::center;
    const WidgetId line = ui.panel(row, std::move(line_style));

    Style label = rigid_width(width);
    label.tooltip = property.description;
    if (property.read_only) label.text_color = theme.palette.text_muted;
    // A number's label is its field's drag handle: dragging it sideways steps the value.
    const bool drag_handle = !property.read_only && std::get_if<NumberField>(&slot.editor.state);
    if (drag_handle) {
        label.clickable = true;
        label.no_hover_feedback = true;
    }
    const WidgetId label_id = ui.label(line, property.label, std::move(label));

    Style area = gapped(StyleLayout::Direction::row, 4.0f);
    area.layout.flex_grow = 1.0f;
    area.layout.min_size.height = StyleLength::px(28.0f);
    area.layout.align_items = StyleLayout::Align::center;
    const WidgetId editor_area = ui.panel(line, std::move(area));

    // The read-only flag is checked before the editor's state, so a read-only value of any kind is
    // shown without needing one.
    BuiltEditor built = property.read_only
                            ? build_read_only(ui, editor_area, property)
                            : build_editor(ui, editor_area, property, slot, picker_images, picker_open);
    // The field was built before it could know the label. number_row hands these ids to the
    // field's handle_event, and the label's id among them is what lets a drag on the label reach
    // the field.
    if (auto* number = std::get_if<PropertyEditorWidgets::Number>(&built.widgets.shape);
        number && drag_handle)
        number->ids.label = label_id;
    // The number field, select and date picker bring their own roles; the grid names them.
    if (built.widgets.get<PropertyEditorWidgets::Number>() ||
        built.widgets.get<PropertyEditorWidgets::Choice>() ||
        built.widgets.get<PropertyEditorWidgets::Date>())
        ui.set_access_label(built.focus, property.label, property_access_description(property, slot));
    if (!property.read_only) ui.set_tooltip(built.focus, slot.error);
    if (slot.show_value) {
        // The Ui keeps a typed text while the built text stays the same; a value from the
        // owner replaces it.
        const bool own_input = built.widgets.get<PropertyEditorWidgets::Text>() ||
                               built.widgets.get<PropertyEditorWidgets::Color>();
        // Only Text and Color inputs are set here; the other editors take a new value through
        // PropertyEditor::update_value. A pending text is left alone, as it is what the input is
        // meant to show.
        if (own_input && !slot.pending_text) {
            const std::string shown = property_value_text(ui.locale(), property);
            if (ui.text(built.focus) != shown) ui.set_input_text(built.focus, shown);
        }
        // Cleared even when no text was set. Left on, it would make each later build overwrite
        // what the user is typing.
        slot.show_value = false;
    }

    if (slot.error) {
        const WidgetId error_line = ui.panel(row, gapped(StyleLayout::Direction::row, 8.0f));
        // An empty panel as wide as the label, followed by the same 8 px gap as in the line above,
        // puts the message directly under the editor.
        ui.panel(error_line, rigid_width(width));
        Style message;
        message.text_color = theme.palette.danger;
        ui.label(error_line, *slot.error, std::move(message));
    }

    // Rows are recorded in the order they are built, which is their order on screen, and
    // move_focus steps through focus_order on that basis. The widgets are moved out last because
    // the code above still reads them.
    view.rows.emplace_back(row, index);
    view.editors.emplace_back(built.focus, index);
    view.focus_order.emplace_back(row, built.focus);
    view.editor_widgets.emplace_back(index, std::move(built.widgets));
}

// An error takes the place of the description. The view returned for it points into slot.error, so
// it has to be used before the error is reset or replaced.
std::optional<std::string_view> property_access_description(const PropertyFields& property,
                                                            const EditorSlot& slot) {
    if (slot.error) return *slot.error;
    if (property.description) return *property.description;
    return std::nullopt;
}

// PropertyGrid::build starts from the previous view, so a row, header or picker left in it would
// be matched against events as if it were part of the new build.
void PropertyGridView::clear() {
    headers.clear();
    rows.clear();
    editors.clear();
    focus_order.clear();
    editor_widgets.clear();
    root = WidgetId::none();
    revision = 0;
    picker.reset();
}

// Searches, because the list is in build order and not in index order: if property 0 has a
// category and property 1 has none, the entry for 1 comes first. Returns null for a property
// without a row, such as one in a folded category. The pointer is good until the next build.
const PropertyEditorWidgets* PropertyGridView::widgets_of(std::size_t index) const {
    for (const auto& [i, widgets] : editor_widgets)
        if (i == index) return &widgets;
    return nullptr;
}

}  // namespace vorla
