// The inspector's share of the window's events: its toggle chord, the pointer over its
// panel, picking, the panel's buttons and the tree's selection. Everything else goes on to
// the inspected Ui. Keys never reach the panel's Ui: its tree is driven by the pointer.

#include <variant>

#include "vorla-ui/inspector/inspector.hpp"
#include "vorla-ui/overloaded.hpp"
#include "vorla-ui/ui/input_refs.hpp"
#include "vorla-ui/ui/pending_events.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/ui_internal.hpp"

namespace vorla {

namespace {

constexpr std::uint8_t primary_button = 0;

bool is_click_on(const UiEvent& event, WidgetId widget) {
    // The generation test keeps a button id that has not been built yet from matching any click.
    const UiEvent::Click* click = event.get<UiEvent::Click>();
    return click && widget.generation != 0 && click->widget == widget;
}

}  // namespace

// False before the first build and while the panel has no rectangle. The left and top edges belong
// to the panel, the right and bottom ones do not: at x 900 and width 300, 900 is inside and 1200
// is outside.
bool Inspector::in_panel(float x, float y) const {
    if (panel_root_.generation == 0 || !ui_.contains(panel_root_)) return false;
    const std::optional<Rect> rect = ui_.rect(panel_root_);
    return rect && x >= rect->x && y >= rect->y && x < rect->x + rect->width &&
           y < rect->y + rect->height;
}

// Ends the panel's hover state. The flag makes this one leave event per stay, so callers need not
// check first.
void Inspector::leave_panel() {
    if (!pointer_in_panel_) return;
    pointer_in_panel_ = false;
    ui_.handle_event(InputEvent::PointerLeft{});
}

// The selection is kept, so reopening shows the same widget if it is still alive.
void Inspector::close() {
    open_ = false;
    picking_ = false;
    hovered_ = WidgetId{};
    leave_panel();
}

bool Inspector::handle_event(Ui& inspected, const InputEvent& event) {
    if (const InputEvent::Key* key = event.get<InputEvent::Key>(); key && key->pressed) {
        // Tested before the open check, since the chord must also work while closed. The modifiers
        // come from the inspected Ui's input state, and both chords are normalised so that they
        // compare equal. Only the press is taken; the release goes on.
        if (options.toggle_chord &&
            KeyChord::normalize(key->key, UiInternal::input_refs(inspected).modifiers) ==
                options.toggle_chord->normalized()) {
            if (open_)
                close();
            else
                open_ = true;
            return false;
        }
    }
    if (!open_) return true;

    return std::visit(
        Overloaded{
            [&](const InputEvent::PointerMoved& moved) {
                pointer_ = std::pair{moved.x, moved.y};
                if (in_panel(moved.x, moved.y)) {
                    // On crossing into the panel the inspected Ui is told once that the pointer
                    // left, because it sees none of the moves that follow and would keep its
                    // hover.
                    if (!pointer_in_panel_) inspected.handle_event(InputEvent::PointerLeft{});
                    pointer_in_panel_ = true;
                    hovered_ = WidgetId{};
                    ui_.handle_event(event);
                    return false;
                }
                leave_panel();
                if (!picking_) return true;
                // While picking, the move is used only to find the widget under the pointer and is
                // withheld, so the inspected Ui does not react to it.
                hovered_ = inspected.hit_test(moved.x, moved.y).value_or(WidgetId{});
                return false;
            },
            [&](const InputEvent::PointerLeft&) {
                pointer_.reset();
                hovered_ = WidgetId{};
                leave_panel();
                return true;
            },
            [&](const InputEvent::PointerButton& button) {
                // Decided by where the last move left the pointer. The panel's events are acted on
                // at once, so a click takes effect before the next update.
                if (pointer_in_panel_) {
                    ui_.handle_event(event);
                    act_on_panel_events(inspected);
                    return false;
                }
                if (!picking_) return true;
                // The primary press ends picking and selects the widget under the pointer, or
                // clears the selection on a miss. Other buttons and releases are swallowed while
                // picking lasts.
                if (button.pressed && button.button == primary_button) {
                    picking_ = false;
                    hovered_ = WidgetId{};
                    selected_ = pointer_ ? inspected.hit_test(pointer_->first, pointer_->second)
                                               .value_or(WidgetId{})
                                         : WidgetId{};
                    // Asks the next update to expand the ancestors, so that the picked widget's
                    // row can be seen.
                    reveal_selected_ = true;
                }
                return false;
            },
            [&](const InputEvent::WheelPixels&) { return forward_over_panel(event); },
            [&](const InputEvent::WheelLines&) { return forward_over_panel(event); },
            [&](const InputEvent::Key& key) {
                // Escape belongs to the inspector only while picking; otherwise it goes on like
                // any other key.
                if (key.pressed && picking_ && key.key == ChordKey::named(NamedKey::escape)) {
                    picking_ = false;
                    hovered_ = WidgetId{};
                    return false;
                }
                return true;
            },
            [](const auto&) { return true; },
        },
        event.payload);
}

// Outside the panel the wheel reaches the inspected Ui even while picking, so its content can be
// scrolled to find a widget.
bool Inspector::forward_over_panel(const InputEvent& event) {
    if (!pointer_in_panel_) return true;
    ui_.handle_event(event);
    return false;
}

void Inspector::act_on_panel_events(const Ui& inspected) {
    // The queue is emptied first, so each event is handled once and anything the handlers queue
    // cannot disturb the loops below.
    std::vector<UiEvent> events = std::exchange(UiInternal::pending_events(ui_).events, {});
    for (const UiEvent& taken : events) {
        if (is_click_on(taken, pick_button_)) picking_ = !picking_;
        if (is_click_on(taken, close_button_)) close();
    }
    // Set by the panel build, so before the first one there is no tree to drive.
    if (!tree_widgets_) return;
    std::vector<TreeEvent> outcomes;
    for (const UiEvent& taken : events)
        if (std::optional<TreeEvent> outcome = tree_.handle_input(ui_, *tree_widgets_, taken))
            outcomes.push_back(*outcome);
    if (std::optional<TreeEvent> outcome = tree_.drop_target(ui_, *tree_widgets_))
        outcomes.push_back(*outcome);
    for (const TreeEvent& outcome : outcomes) {
        // Other outcomes do not affect the selection. If several changes arrive, the last one
        // wins.
        if (outcome.tag != TreeEvent::current_changed) continue;
        const WidgetId widget = unpacked_widget_id(outcome.first);
        // The row may come from an earlier build and its widget may be gone since, in which case
        // nothing is selected.
        selected_ = inspected.contains(widget) ? widget : WidgetId{};
    }
}

}  // namespace vorla
