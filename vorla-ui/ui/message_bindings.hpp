#pragma once
// MessageBindings: which app message each widget stands for. Widgets carry no callbacks:
// while the view builds a widget it binds the message that activating it sends, or a function
// that makes the message from the new value of a checkbox, a text field or a slider; the app
// looks the widget of each Ui event up here. Generic over the app's message type.
//
// A widget has at most one binding per event; binding an event again replaces the old
// binding, so a view that binds its widgets on every rebuild never grows a widget's list.

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {

// The event a binding answers. The binding tags of the app's table are the message's own tag
// (0 to 15) for an activation and 15 + the event's number for the functions.
enum class BindingEvent : std::uint8_t {
    activation,    // a press of the widget: a ready message
    toggled,       // a checkbox's new state
    text_changed,  // a text field's text, on each of the three text events
    editing_ended,
    submitted,
    value_changed,  // a slider's new value
};

template <class Message>
class MessageBinding {
  public:
    using FromBool = std::function<Message(bool)>;
    using FromText = std::function<Message(std::string_view)>;
    using FromNumber = std::function<Message(float)>;

    static MessageBinding message(Message message) {
        return MessageBinding(BindingEvent::activation, std::move(message));
    }
    static MessageBinding on_toggle(FromBool make) {
        return MessageBinding(BindingEvent::toggled, std::move(make));
    }
    // For text_changed, editing_ended or submitted.
    static MessageBinding on_text(BindingEvent event, FromText make) {
        ensure(event >= BindingEvent::text_changed && event <= BindingEvent::submitted,
               "a text binding answers a text event");
        return MessageBinding(event, std::move(make));
    }
    static MessageBinding on_value(FromNumber make) {
        return MessageBinding(BindingEvent::value_changed, std::move(make));
    }

    BindingEvent event() const { return event_; }
    // The ready message of an activation; none for a function.
    const Message* message() const { return std::get_if<Message>(&value_); }
    const FromBool* from_bool() const { return std::get_if<FromBool>(&value_); }
    const FromText* from_text() const { return std::get_if<FromText>(&value_); }
    const FromNumber* from_number() const { return std::get_if<FromNumber>(&value_); }

  private:
    template <class Value>
    MessageBinding(BindingEvent event, Value&& value)
        : event_(event), value_(std::forward<Value>(value)) {}

    BindingEvent event_;
    std::variant<Message, FromBool, FromText, FromNumber> value_;
};

template <class Message>
class MessageBindings {
  public:
    using Binding = MessageBinding<Message>;

    // Records the binding, dropping the widget's earlier binding of the same event; the
    // others keep their order.
    void bind(WidgetId id, Binding binding) {
        std::vector<Binding>& list = table_[id];
        std::erase_if(list, [&binding](const Binding& b) { return b.event() == binding.event(); });
        list.push_back(std::move(binding));
    }

    // The widget's bindings in the order they were recorded.
    std::span<const Binding> bindings(WidgetId id) const {
        const auto found = table_.find(id);
        if (found == table_.end()) return {};
        return found->second;
    }

    const Binding* find(WidgetId id, BindingEvent event) const {
        for (const Binding& binding : bindings(id))
            if (binding.event() == event) return &binding;
        return nullptr;
    }

  private:
    std::unordered_map<WidgetId, std::vector<Binding>, WidgetIdHash> table_;
};

}  // namespace vorla
