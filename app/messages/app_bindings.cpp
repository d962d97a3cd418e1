/*
 * Turns a frame's Ui events into app messages by looking up what each widget was bound to. Widget
 * bindings sit in two stores, the generic table for clicks, toggles, texts and sliders and a map
 * of functions that take a second widget's id; shortcuts have their own map by command. bind picks
 * the store, collect reads them event by event, and purge clears removed widgets from both widget
 * stores. bound_ has to mirror the ids in the generic table, since purge carries over only what it
 * lists.
 */
#include "app/messages/app_bindings.hpp"

#include <algorithm>
#include <utility>

#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"

namespace tarvolen {
namespace {

using vorla::BindingEvent;
using vorla::UiEvent;
using vorla::WidgetId;

// Gives each text event its own class, so one field can hold a binding for all three side by side.
BindingEvent text_event(TextEvent event) {
    switch (event) {
        case TextEvent::changed: return BindingEvent::text_changed;
        case TextEvent::ended: return BindingEvent::editing_ended;
        case TextEvent::submitted: return BindingEvent::submitted;
    }
    // Reached only by a value outside the enum; it gives every path a return.
    return BindingEvent::text_changed;
}

}  // namespace

AppBinding AppBinding::message(AppMessage message) {
    // Wrapped as a MaybeMessage so that fixed messages and those made by functions share one table
    // type.
    return AppBinding(Generic::message(MaybeMessage(std::move(message))));
}

AppBinding AppBinding::on_choice(std::function<MaybeMessage(std::uint8_t)> make) {
    // The toggle's bool is turned into the number that make takes: off gives 0, on gives 1.
    return AppBinding(Generic::on_toggle(
        [make = std::move(make)](bool on) { return make(static_cast<std::uint8_t>(on)); }));
}

AppBinding AppBinding::on_text(TextEvent event, std::function<MaybeMessage(std::string_view)> make) {
    return AppBinding(Generic::on_text(text_event(event), std::move(make)));
}

AppBinding AppBinding::on_number(std::function<MaybeMessage(float)> make) {
    return AppBinding(Generic::on_value(std::move(make)));
}

AppBinding AppBinding::on_widget(FromWidget make) {
    return AppBinding(std::move(make));
}

void AppBindings::bind(WidgetId id, AppBinding binding) {
    if (auto* generic = std::get_if<AppBinding::Generic>(&binding.value_)) {
        // Must come before the bind below, while an empty list still means a new id. Asked
        // afterwards it would never be empty, the id would go unrecorded, and the next purge that
        // rebuilds the table would lose a live widget's bindings.
        if (widgets_.bindings(id).empty()) bound_.push_back(id);
        widgets_.bind(id, std::move(*generic));
    } else {
        from_widget_.insert_or_assign(id, std::get<AppBinding::FromWidget>(std::move(binding.value_)));
    }
}

void AppBindings::bind_shortcut(std::uint32_t command, AppMessage message) {
    shortcuts_.insert_or_assign(command, std::move(message));
}

void AppBindings::purge(const vorla::Ui& ui) {
    std::erase_if(from_widget_, [&ui](const auto& entry) { return !ui.contains(entry.first); });
    // With every bound widget still there the table stays as it is and nothing is copied.
    if (std::all_of(bound_.begin(), bound_.end(), [&ui](WidgetId id) { return ui.contains(id); }))
        return;
    // The generic table cannot forget a widget, so the live ones move into a new table.
    vorla::MessageBindings<MaybeMessage> kept;
    std::vector<WidgetId> kept_ids;
    for (WidgetId id : bound_) {
        if (!ui.contains(id)) continue;
        for (const AppBinding::Generic& binding : widgets_.bindings(id)) kept.bind(id, binding);
        kept_ids.push_back(id);
    }
    // Table and id list are replaced together, so bound_ again names exactly the widgets the table
    // holds.
    widgets_ = std::move(kept);
    bound_ = std::move(kept_ids);
}

std::size_t AppBindings::bindings_of(WidgetId id) const {
    // The map adds 0 or 1, as it holds one function per widget.
    return widgets_.bindings(id).size() + from_widget_.count(id);
}

// Climbs from the target through its parents to the first widget with a function, so a drop on a
// child reaches the container that was bound. The nearest function decides: when it declines, the
// ancestors are not asked.
MaybeMessage AppBindings::from_widget(const vorla::Ui& ui, WidgetId target, WidgetId named) const {
    std::optional<WidgetId> at = target;
    while (at && ui.contains(*at)) {
        if (const auto found = from_widget_.find(*at); found != from_widget_.end())
            return found->second(named);
        at = ui.parent(*at);
    }
    return std::nullopt;
}

std::vector<AppMessage> AppBindings::collect(const vorla::Ui& ui,
                                             std::span<const UiEvent> events) const {
    std::vector<AppMessage> out;
    const auto send = [&out](MaybeMessage message) {
        if (message) out.push_back(std::move(*message));
    };
    // A binding of the widget, when it is still there.
    const auto find = [&](WidgetId id, BindingEvent event) -> const AppBinding::Generic* {
        // A removed widget's bindings stay in the table until purge, so without this test a late
        // event would still fire them.
        return ui.contains(id) ? widgets_.find(id, event) : nullptr;
    };
    const auto text_message = [&](WidgetId id, BindingEvent event) {
        // The text is read from the Ui now, not from the event, so two changes of one field in the
        // same frame both send its latest text.
        if (const auto* binding = find(id, event))
            if (const auto* make = binding->from_text()) send((*make)(ui.text(id)));
    };
    for (const UiEvent& event : events) {
        // Event kinds without a branch below give no message.
        std::visit(
            [&]<class E>(const E& e) {
                if constexpr (std::is_same_v<E, UiEvent::Click>) {
                    if (const auto* binding = find(e.widget, BindingEvent::activation))
                        if (const MaybeMessage* message = binding->message()) send(*message);
                } else if constexpr (std::is_same_v<E, UiEvent::Toggled>) {
                    // from_bool() is tested as well as the binding, so the function is called only
                    // when the binding holds one that takes a bool.
                    if (const auto* binding = find(e.widget, BindingEvent::toggled))
                        if (const auto* make = binding->from_bool()) send((*make)(e.checked));
                } else if constexpr (std::is_same_v<E, UiEvent::TextChanged>) {
                    text_message(e.widget, BindingEvent::text_changed);
                } else if constexpr (std::is_same_v<E, UiEvent::EditCommitted>) {
                    text_message(e.widget, BindingEvent::editing_ended);
                } else if constexpr (std::is_same_v<E, UiEvent::Submitted>) {
                    text_message(e.widget, BindingEvent::submitted);
                } else if constexpr (std::is_same_v<E, UiEvent::SliderChanged>) {
                    if (const auto* binding = find(e.widget, BindingEvent::value_changed))
                        if (const auto* make = binding->from_number()) send((*make)(e.value));
                } else if constexpr (std::is_same_v<E, UiEvent::Dropped>) {
                    // The function found from the drop target is given the dragged widget's id. A
                    // drop with no target sends nothing.
                    if (e.target != WidgetId::none()) send(from_widget(ui, e.target, e.dragged));
                } else if constexpr (std::is_same_v<E, UiEvent::Shortcut>) {
                    // Shortcuts belong to no widget, so no check against the Ui applies. The
                    // message is copied and stays bound for the next press.
                    if (const auto found = shortcuts_.find(e.command); found != shortcuts_.end())
                        out.push_back(found->second);
                }
            },
            event.payload);
    }
    return out;
}

}  // namespace tarvolen
