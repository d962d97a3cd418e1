// Touch selection: the caret handle a tap on a text input shows for 4 s, the start and end
// handles of a selection made by a long press or a menu command, dragging them (the two swap
// when they cross, and a drag never empties the selection), the text scrolling under a
// handle held outside its field, and the menu of edit commands kept beside the selection.

#include <algorithm>
#include <chrono>
#include <cmath>

#include "vorla-ui/field_text.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/key_action.hpp"
#include "vorla-ui/ui/key_chord.hpp"
#include "vorla-ui/ui/layers.hpp"
#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/pending_events.hpp"
#include "vorla-ui/ui/side_table.hpp"
#include "vorla-ui/ui/touch_handle.hpp"
#include "vorla-ui/ui/touch_select_state.hpp"
#include "vorla-ui/ui/touch_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"
#include "vorla-ui/wording.hpp"

namespace vorla {

namespace {

// How long the caret handle stays after a tap, a long press, a drag step or the end of a drag.
constexpr std::chrono::seconds caret_handle_time{4};
constexpr std::chrono::milliseconds autoscroll_period{50};
// This and the lengths below are multiplied by the scale factor where they are used.
constexpr float handle_size = 22.0f;
constexpr float slop = 8.0f;
constexpr float word_reach = 16.0f;
constexpr float menu_height = 40.0f;
constexpr float menu_gap = 8.0f;

// An entry pairs the wording to show with the key action it runs, so menu commands go through
// handle_key() like typed ones.
struct MenuEntry {
    UiTextKind text;
    KeyAction action;
};

// Whether [start, end) holds a character other than white space.
bool has_ink(const FieldText& text, std::uint64_t start, std::uint64_t end) {
    // Compares single bytes with the six ASCII white space characters; all others count as ink.
    for (const std::string_view piece : text.chunks(start, end))
        for (const char c : piece)
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v')
                return true;
    return false;
}

// One label per entry, in order, under the menu popup.
std::vector<std::pair<WidgetId, std::uint8_t>> build_selection_menu_buttons(
    Ui& ui, std::vector<MenuEntry> entries, WidgetId popup, const Theme& theme) {
    // Keeps each label's id with its action, in order; selection_menu_item_at() uses the pairs to
    // turn a point into an action.
    std::vector<std::pair<WidgetId, std::uint8_t>> buttons;
    buttons.reserve(entries.size());
    for (const MenuEntry& entry : entries) {
        Style label;
        label.layout.padding = StyleEdges{StyleLength::px(10.0f), StyleLength::px(10.0f),
                                          StyleLength::px(8.0f), StyleLength::px(8.0f)};
        label.text_color = theme.palette.text;
        const WidgetId id =
            ui.add_widget(popup, LabelContent{ui.wording_text(UiText(entry.text))}, std::move(label));
        buttons.emplace_back(id, action_value(entry.action));
    }
    return buttons;
}

// A handle held outside its field moves the selection on, so the layout pass scrolls the
// text after the caret; again every 50 ms while it stays there.
void autoscroll_held_handle(Ui& ui, Instant now) {
    // drag_point is set once touch_selection_move() has accepted a movement, so a handle that is
    // merely held where it was touched never scrolls.
    const TouchSelection& selection = UiInternal::touch_select_state(ui);
    if (!selection.dragged || !selection.drag_point || !UiInternal::focus_state(ui).edited) return;
    const WidgetId id = *UiInternal::focus_state(ui).edited;
    const std::optional<Rect> box = ui.rect(id);
    if (!box) return;
    const Point p = *selection.drag_point;
    bool outside = p.x < box->x || p.x > box->x + box->width;
    // Above and below matter in multiline fields only. The lower edge gets two handle sizes of
    // slack because the handle hangs below its line: for a box from 100 to 160 at scale 1, a
    // finger at 204 still counts as inside.
    if (ui.node(id).multiline)
        outside = outside || p.y < box->y ||
                  p.y > box->y + box->height + 2.0f * handle_size * ui.scale_factor();
    if (!outside) return;
    // The point is the same each time, but once the text has scrolled it falls on another offset,
    // so the selection keeps growing.
    ui.touch_selection_move(p);
    ui.schedule_wakeup(now + autoscroll_period);
}

// Brings the menu and the touch state in line with the field's present focus and text. A selection
// comes first, then the caret handle, and with neither the menu goes.
void upkeep_selection_menu(Ui& ui) {
    TouchSelection& selection = UiInternal::touch_select_state(ui);
    // The popup can be gone already; its record must go too, or the menu would be taken as still
    // showing.
    if (selection.menu && !ui.contains(selection.menu->popup)) selection.menu.reset();
    if (const auto range = ui.touch_selection()) {
        const auto [id, a, b] = *range;
        // A selection replaces the caret handle. Its menu hides during a handle drag and when both
        // ends are out of view; one visible end is enough to keep it.
        selection.caret_hide.reset();
        ui.build_selection_menu(
            !selection.dragged && (ui.offset_visible(id, a) || ui.offset_visible(id, b)), id, a, b);
        return;
    }
    // A selection was recorded but no longer holds: focus moved, the anchor went, or the range
    // became empty. A held handle is let go with it, since there is no end left to drag.
    if (!selection.selected.is_none()) {
        selection.selected = WidgetId::none();
        ui.remove_selection_menu();
        selection.dragged.reset();
        ui.mark_frame();
    }
    if (const auto caret = ui.touch_caret_handle())
        ui.build_selection_menu(selection.caret_menu_open && !selection.dragged &&
                                    ui.offset_visible(caret->first, caret->second),
                                caret->first, caret->second, caret->second);
    else
        ui.remove_selection_menu();
}

}  // namespace

// Gives the caret's left edge, top and height for an offset, clamped to the text. Handles, menu
// placement and the long press all measure from it. Empty when the widget has no text field or no
// layout yet.
std::optional<CaretPoint> Ui::point_of_offset(WidgetId id, std::uint64_t offset) const {
    const WidgetNode& record = node(id);
    const FieldText* text = field_of(record);
    if (!text) return std::nullopt;
    offset = std::min(offset, text->len());
    if (record.multiline) {
        const std::optional<Rect> caret = multiline_caret_rect(id, offset);
        if (!caret) return std::nullopt;
        return CaretPoint{caret->x, caret->y, caret->height};
    }
    const Rect* box = layout_pass_->rects.find(id);
    if (!box) return std::nullopt;
    const Point* origin = layout_pass_->content_origins.find(id);
    // A single-line caret spans the box less 3 at top and bottom: a box at y 100 with height 30
    // gives 103 and 24. The horizontal scroll is subtracted, so the result can lie outside the
    // box.
    return CaretPoint{(origin ? origin->x : box->x) - text_scroll_x(id) + offset_x(id, offset),
                      box->y + 3.0f, std::max(box->height - 6.0f, 0.0f)};
}

// The range isn't stored; it is worked out from the focus each time, so edits made elsewhere are
// seen at once. It counts only while the recorded field is the one being edited.
std::optional<std::tuple<WidgetId, std::uint64_t, std::uint64_t>> Ui::touch_selection() const {
    const WidgetId selected = touch_select_->selected;
    if (selected.is_none() || focus_->edited != selected || !focus_->anchor) return std::nullopt;
    const std::uint64_t length = text_len(selected);
    // Both ends are clamped, as the text may have become shorter, then ordered. Anchor 9 and caret
    // 4 in a text of length 7 give 4 to 7; ends that clamp to the same offset are no selection.
    const std::uint64_t a = std::min(*focus_->anchor, length);
    const std::uint64_t h = std::min(focus_->caret, length);
    if (a == h) return std::nullopt;
    return std::tuple{selected, std::min(a, h), std::max(a, h)};
}

// The caret handle shows while the caret is still where show_caret_handle() or a drag recorded it;
// typing or moving the caret makes it vanish without further bookkeeping.
std::optional<std::pair<WidgetId, std::uint64_t>> Ui::touch_caret_handle() const {
    const TouchSelection& selection = *touch_select_;
    if (!selection.caret_hide || focus_->edited != selection.caret_widget) return std::nullopt;
    const WidgetId id = selection.caret_widget;
    const std::uint64_t length = text_len(id);
    if (focus_->anchor && std::min(*focus_->anchor, length) != std::min(focus_->caret, length))
        return std::nullopt;
    if (focus_->caret != selection.caret_offset) return std::nullopt;
    // An open menu or a held handle outlasts the deadline.
    if (*selection.caret_hide > now() || selection.caret_menu_open || selection.dragged)
        return std::pair{id, selection.caret_offset};
    return std::nullopt;
}

// The span points into storage that the next call clears and refills, so it must not be kept. An
// empty span means there are handles but they are out of view; no value means there is nothing to
// show handles for.
std::optional<std::span<const TouchHandle>> Ui::touch_handles() const {
    const TouchSelection& selection = *touch_select_;
    std::vector<TouchHandle>& shown = selection.shown;
    shown.clear();
    auto add = [&](WidgetId id, std::uint8_t kind, std::uint64_t offset) {
        // The dragged handle is listed even when its offset is out of view.
        if (selection.dragged != kind && !offset_visible(id, offset)) return;
        const std::optional<CaretPoint> caret = point_of_offset(id, offset);
        if (!caret) return;
        // The centre sits half a handle below the caret's foot: top 103, height 24 and scale 1 put
        // it at 138.
        shown.push_back(TouchHandle{
            kind, Point{caret->x, caret->y + caret->height + handle_size * 0.5f * scale_factor_}});
    };
    if (const auto range = touch_selection()) {
        const auto [id, a, b] = *range;
        add(id, handle_start, a);
        add(id, handle_end, b);
        return std::span<const TouchHandle>(shown);
    }
    if (const auto caret = touch_caret_handle()) {
        add(caret->first, handle_caret, caret->second);
        return std::span<const TouchHandle>(shown);
    }
    return std::nullopt;
}

// Runs after a tap's release has set focus and caret. A tap that left text selected gets the two
// selection handles, otherwise the caret handle appears.
void Ui::touch_select_after_tap() {
    if (!focus_->edited) return;
    const WidgetId id = *focus_->edited;
    if (!field_of(node(id))) return;
    const std::uint64_t length = text_len(id);
    if (focus_->anchor && std::min(*focus_->anchor, length) != std::min(focus_->caret, length)) {
        TouchSelection& selection = *touch_select_;
        selection.selected = id;
        selection.caret_hide.reset();
        selection.caret_menu_open = false;
        mark_frame();
        return;
    }
    show_caret_handle(id);
}

void Ui::show_caret_handle(WidgetId id) {
    if (!focus_->edited) return;
    TouchSelection& selection = *touch_select_;
    const Instant hide = now() + caret_handle_time;
    // Stored so that touch_caret_handle() can tell when the caret has moved on.
    selection.caret_offset = focus_->caret;
    selection.caret_widget = id;
    selection.caret_hide = hide;
    selection.caret_menu_open = false;
    // Without this wakeup nothing here would prompt a new frame when the time runs out.
    schedule_wakeup(hide);
    mark_frame();
}

// Selects the word under the finger, or, where there is none close by, places the caret and opens
// its menu. A point outside the field's box is ignored.
void Ui::long_press_text(WidgetId id, Point point) {
    const std::optional<Rect> box = rect(id);
    const FieldText* text = field_of(node(id));
    if (!box || !text || !box->contains(point.x, point.y)) return;
    const std::uint64_t o = offset_at_point(id, point);
    // A password is taken as a whole, so the selection doesn't show where its words begin and end.
    const auto [a, b] = node(id).build.effective_style.password
                            ? std::pair<std::uint64_t, std::uint64_t>{0, text->len()}
                            : text->word_range_at(o);
    // The nearest offset may be far from the finger, for instance in the blank space after a short
    // line, so the distance to that caret is checked. Within the caret's height dy is 0. With the
    // caret at x 50 from 103 to 127, a press at (60, 140) is 10 and 13 away, within 16 at scale 1.
    bool near = false;
    if (const std::optional<CaretPoint> caret = point_of_offset(id, o)) {
        const float dx = std::fabs(point.x - caret->x);
        const float bottom = caret->y + caret->height;
        const float dy = point.y < caret->y ? caret->y - point.y
                         : point.y > bottom ? point.y - bottom
                                            : 0.0f;
        near = std::max(dx, dy) <= word_reach * scale_factor_;
    }
    TouchSelection& selection = *touch_select_;
    if (a < b && has_ink(*text, a, b) && near) {
        set_selection(id, a, b);
        selection.selected = id;
        selection.caret_hide.reset();
        selection.caret_menu_open = false;
        mark_frame();
        return;
    }
    selection.selected = WidgetId::none();
    set_selection(id, o, o);
    show_caret_handle(id);
    // Must follow show_caret_handle(), which closes the menu.
    selection.caret_menu_open = true;
}

// Moves the held end, or the caret, to the text under the finger. Called for movement and again by
// autoscroll_held_handle() with an unchanged point.
void Ui::touch_selection_move(Point point) {
    TouchSelection& selection = *touch_select_;
    if (!selection.dragged || !focus_->edited) return;
    // A pending drag ignores movement up to the slop, so a slightly unsteady tap on the caret
    // handle still counts as a tap. Once started, small movements pass as well.
    if (selection.drag_pending && !selection.drag_started &&
        std::hypot(point.x - selection.drag_start.x, point.y - selection.drag_start.y) <=
            slop * scale_factor_)
        return;
    selection.drag_point = point;
    const WidgetId id = *focus_->edited;
    const std::uint8_t kind = *selection.dragged;

    const auto range = touch_selection();
    std::uint64_t held = focus_->caret;
    if (kind != handle_caret) {
        if (!range) return;
        held = kind == handle_start ? std::get<1>(*range) : std::get<2>(*range);
    }
    const std::optional<CaretPoint> caret = point_of_offset(id, held);
    const float caret_height = caret ? caret->height : 0.0f;
    // The finger is on the handle, below the text, so the point is raised by half a handle and
    // half a caret to reach the middle of the line. From 138 with a caret of 24 at scale 1: 138 -
    // 11 - 12 = 115, halfway between 103 and 127.
    const std::uint64_t o = offset_at_point(
        id, Point{point.x, point.y - handle_size * 0.5f * scale_factor_ - caret_height * 0.5f});
    // lift_from_handle() reads this to tell a drag from a tap.
    selection.drag_started = true;

    if (kind == handle_caret) {
        if (o != focus_->caret) focus_at_offset(id, o);
        const Instant hide = now() + caret_handle_time;
        // The recorded offset must follow the caret, or touch_caret_handle() would drop the handle
        // in the middle of the drag.
        selection.caret_offset = o;
        selection.caret_widget = id;
        selection.caret_hide = hide;
        schedule_wakeup(hide);
    } else {
        // The end that isn't held stays put and becomes the anchor. Dragging the start of 4 to 9
        // over to 12 keeps 9, selects 9 to 12 and turns the held handle into the end, so the next
        // move again keeps 9. Landing exactly on the fixed end changes nothing, which keeps the
        // selection from becoming empty.
        const std::uint64_t fixed = kind == handle_start ? std::get<2>(*range) : std::get<1>(*range);
        if (o == fixed) return;
        set_selection(id, fixed, o);
        selection.dragged = o >= fixed ? handle_end : handle_start;
    }
    mark_frame();
}

void Ui::build_selection_menu(bool show, WidgetId id, std::uint64_t a, std::uint64_t b) {
    TouchSelection& selection = *touch_select_;
    if (!show) {
        remove_selection_menu();
        return;
    }
    const std::optional<CaretPoint> pa = point_of_offset(id, a);
    const std::optional<CaretPoint> pb = point_of_offset(id, b);
    // Called again and again by the upkeep, so a menu for the same range whose start has moved no
    // more than a pixel is left alone; otherwise it is rebuilt at the new place.
    if (selection.menu && selection.menu->start == a && selection.menu->end == b && pa &&
        std::hypot(pa->x - selection.menu->anchor.x, pa->y - selection.menu->anchor.y) <= 1.0f)
        return;
    remove_selection_menu();
    if (!pa || !pb) return;

    const float s = scale_factor_;
    const Rect& area = layout_pass_->viewport;
    // Starts at the leftmost end, but no closer to the viewport's left edge than the gap.
    const float left = std::max(std::min(pa->x, pb->x), area.x + menu_gap * s);
    const float above = std::min(pa->y, pb->y) - menu_height * s - menu_gap * s;
    // Below the handles when there is no room above. At scale 1 with no inset and the viewport at
    // 0, a caret at 30 with height 20 gives 30 - 40 - 8 = -18, so the menu goes to 50 + 22 + 8 =
    // 80.
    const float top = above >= area.y + insets_.top * s
                          ? above
                          : std::max(pa->y + pa->height, pb->y + pb->height) + handle_size * s +
                                menu_gap * s;

    const Theme& theme = theme_of(id);
    Style style;
    style.layout.flex_direction = StyleLayout::Direction::row;
    style.background = theme.palette.popover;
    style.border_color = theme.palette.border;
    style.corner_radii = CornerRadii{8.0f, 8.0f, 8.0f, 8.0f};
    // The popup takes over a theme scoped to the field, matching the palette read above.
    if (const std::optional<ThemeId> scoped = widget_theme_id(id)) style.theme = *scoped;
    const WidgetId popup = popup_at(left, top, std::move(style));
    layers_->touch_selection = popup;

    // Cut and copy need selected text and are left out for passwords. A caret's menu comes here
    // with a equal to b, so it offers paste and select all.
    const bool copies = a != b && !node(id).build.effective_style.password;
    std::vector<MenuEntry> entries;
    entries.reserve(4);
    if (copies) {
        entries.push_back({UiTextKind::cut, KeyAction::Cut});
        entries.push_back({UiTextKind::copy, KeyAction::Copy});
    }
    entries.push_back({UiTextKind::paste, KeyAction::Paste});
    entries.push_back({UiTextKind::select_all, KeyAction::SelectAll});
    // The range and the start's position are kept for the reuse test at the top.
    selection.menu = SelectionMenu{
        popup, build_selection_menu_buttons(*this, std::move(entries), popup, theme), a, b,
        Point{pa->x, pa->y}};
}

std::optional<std::uint8_t> Ui::selection_menu_item_at(Point point) const {
    const TouchSelection& selection = *touch_select_;
    if (!selection.menu) return std::nullopt;
    const std::optional<Rect> box = rect(selection.menu->popup);
    if (!box || !box->contains(point.x, point.y)) return std::nullopt;
    // Only x is compared, so the popup's full height serves each button. The right edge is
    // exclusive: a point on a shared edge belongs to the button on the right.
    for (const auto& [button, action] : selection.menu->buttons)
        if (const std::optional<Rect> r = rect(button);
            r && point.x >= r->x && point.x < r->x + r->width)
            return action;
    return std::nullopt;
}

void Ui::remove_selection_menu() {
    std::optional<SelectionMenu>& menu = touch_select_->menu;
    if (!menu) return;
    // The id is copied out first because the reset destroys the record that holds it.
    const WidgetId popup = menu->popup;
    menu.reset();
    if (contains(popup)) remove(popup);
}

// Runs a menu command as a key press without modifiers and returns what handle_key() returned.
// Select all leads on to a new touch selection; the other commands end the present one.
bool Ui::touch_edit_command(std::uint8_t action) {
    mark_frame();
    const std::size_t before = pending_->events.size();
    const bool unhandled = handle_key(action, Modifiers{});
    // Events the command added are flagged as waiting; comparing the counts avoids raising the
    // flag for a command that added none.
    if (pending_->events.size() > before) flags_.events_waiting = true;
    TouchSelection& selection = *touch_select_;
    if (action == action_value(KeyAction::SelectAll)) {
        if (focus_->edited && focus_->anchor) {
            const std::uint64_t length = text_len(*focus_->edited);
            // In an empty field both ends are equal, so no handles are set up. The menu isn't
            // touched here: upkeep_selection_menu() rebuilds it for the new range.
            if (std::min(*focus_->anchor, length) != std::min(focus_->caret, length)) {
                selection.selected = *focus_->edited;
                selection.caret_hide.reset();
                selection.caret_menu_open = false;
                mark_frame();
            }
        }
        return unhandled;
    }
    selection.selected = WidgetId::none();
    selection.caret_hide.reset();
    selection.caret_menu_open = false;
    selection.dragged.reset();
    remove_selection_menu();
    return unhandled;
}

void Ui::lift_from_handle() {
    TouchSelection& selection = *touch_select_;
    const std::optional<std::uint8_t> held = std::exchange(selection.dragged, std::nullopt);
    selection.drag_point.reset();
    // A tap on the caret handle, without a drag, opens or closes its menu.
    if (held == handle_caret && !selection.drag_started) {
        selection.caret_menu_open = !selection.caret_menu_open;
        mark_frame();
        return;
    }
    // After a drag the caret handle gets its full time again, counted from the lift. Selection
    // handles have no deadline, so nothing is set for them.
    if (selection.caret_hide) {
        const Instant hide = now() + caret_handle_time;
        selection.caret_hide = hide;
        schedule_wakeup(hide);
    }
    mark_frame();
}

void Ui::lift_from_menu(Point lift, bool cancelled) {
    // Taken out whether or not the command runs, so a cancelled press leaves nothing behind. The
    // command runs when the finger lifts on the item it pressed; sliding to another item or off
    // the menu does nothing. The early return also keeps two empty values from comparing equal.
    const std::optional<std::uint8_t> pressed = std::exchange(touch_->menu_item, std::nullopt);
    if (cancelled || !pressed) return;
    if (selection_menu_item_at(lift) == pressed) touch_edit_command(*pressed);
}

void Ui::step_touch_selection(Instant now) {
    // Scrolling goes first because it can change the range or swap the held handle, and the menu
    // must be judged by the result.
    autoscroll_held_handle(*this, now);
    upkeep_selection_menu(*this);
}

}  // namespace vorla
