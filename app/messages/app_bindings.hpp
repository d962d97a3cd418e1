#pragma once
// AppBindings: the app's message bindings. Widgets carry no callbacks: a view binds each
// widget it builds to the message its activation sends, or to a function that makes one from
// a choice, a text, a number or a second widget's id; shortcut commands are bound to messages
// by number. collect_messages turns a frame's Ui events into messages in event order.
//
// Functions answer none to decline; nothing is sent then. A widget keeps at most one binding
// of each class, the latest. Bindings of removed widgets never fire, and purge lets go of
// them (the root view calls it after each rebuild).

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "app/messages/app_message.hpp"
#include "vorla-ui/ui/message_bindings.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {
class Ui;
struct UiEvent;
}  // namespace vorla

namespace tarvolen {

// A message, or none from a function that declines.
using MaybeMessage = std::optional<AppMessage>;

// The text events, each a class of its own.
enum class TextEvent : std::uint8_t { changed, ended, submitted };

class AppBinding {
  public:
    using Generic = vorla::MessageBinding<MaybeMessage>;
    using FromWidget = std::function<MaybeMessage(vorla::WidgetId)>;

    // Sent, copied, on each activation (a click).
    static AppBinding message(AppMessage message);
    // A toggle's new state (0 or 1) or a chosen option.
    static AppBinding on_choice(std::function<MaybeMessage(std::uint8_t)> make);
    // The widget's current text after the event.
    static AppBinding on_text(TextEvent event, std::function<MaybeMessage(std::string_view)> make);
    // A slider's new value.
    static AppBinding on_number(std::function<MaybeMessage(float)> make);
    // An event naming a second widget, for this widget or one below it without its own.
    static AppBinding on_widget(FromWidget make);

  private:
    friend class AppBindings;
    explicit AppBinding(std::variant<Generic, FromWidget> value) : value_(std::move(value)) {}
    std::variant<Generic, FromWidget> value_;
};

class AppBindings {
  public:
    void bind(vorla::WidgetId id, AppBinding binding);
    void bind_shortcut(std::uint32_t command, AppMessage message);

    // Drops the bindings of widgets the Ui no longer holds.
    void purge(const vorla::Ui& ui);
    // How many bindings the widget holds, one at most per class.
    std::size_t bindings_of(vorla::WidgetId id) const;

    // The messages the events give, in event order, at most one per event and class.
    std::vector<AppMessage> collect(const vorla::Ui& ui, std::span<const vorla::UiEvent> events) const;

  private:
    MaybeMessage from_widget(const vorla::Ui& ui, vorla::WidgetId target, vorla::WidgetId named) const;

    vorla::MessageBindings<MaybeMessage> widgets_;
    std::vector<vorla::WidgetId> bound_;  // every widget in widgets_, once
    std::unordered_map<vorla::WidgetId, AppBinding::FromWidget, vorla::WidgetIdHash> from_widget_;
    std::unordered_map<std::uint32_t, AppMessage> shortcuts_;
};

inline void bind_message(AppBindings& bindings, vorla::WidgetId id, AppBinding binding) {
    bindings.bind(id, std::move(binding));
}

inline std::vector<AppMessage> collect_messages(const AppBindings& bindings, const vorla::Ui& ui,
                                                std::span<const vorla::UiEvent> events) {
    return bindings.collect(ui, events);
}

}  // namespace tarvolen
