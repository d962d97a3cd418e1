/*
 * Checks that MessageBindings keeps a list of bindings per widget with at most one for an event,
 * and that each hands back its message, or a function that makes one from the event's value. A
 * widget with nothing bound gives an empty list, and a lookup for an unbound event gives null.
 */
#include <gtest/gtest.h>

#include <string>

#include "vorla-ui/ui/message_bindings.hpp"

namespace vorla {
namespace {

// A stand-in for the app's message: a tag and a text.
struct Message {
    int tag = 0;
    std::string text;
    bool operator==(const Message&) const = default;
};
using Bindings = MessageBindings<Message>;
using Binding = Bindings::Binding;

TEST(MessageBindings, BindingAnEventAgainReplacesOnlyThatEventsBinding) {
    Bindings bindings;
    const WidgetId button{1, 1}, checkbox{1, 2};
    EXPECT_TRUE(bindings.bindings(button).empty());

    bindings.bind(button, Binding::message({1, "first"}));
    bindings.bind(button, Binding::message({2, "second"}));
    ASSERT_EQ(bindings.bindings(button).size(), 1u);
    EXPECT_EQ(*bindings.bindings(button)[0].message(), (Message{2, "second"}));

    bindings.bind(checkbox, Binding::on_toggle([](bool on) {
                      return Message{16, on ? "on" : "off"};
                  }));
    // A plain message belongs to activation, not to toggled, so it joins the toggle binding and
    // comes after it.
    bindings.bind(checkbox, Binding::message({3, "press"}));
    const auto list = bindings.bindings(checkbox);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].event(), BindingEvent::toggled);
    EXPECT_EQ((*list[0].from_bool())(true).text, "on");
    EXPECT_EQ(list[1].event(), BindingEvent::activation);

    // A function of another text event is a binding of its own.
    const WidgetId field{1, 3};
    auto echo = [](std::string_view text) { return Message{18, std::string(text)}; };
    bindings.bind(field, Binding::on_text(BindingEvent::submitted, echo));
    bindings.bind(field, Binding::on_text(BindingEvent::text_changed, echo));
    // Replacing drops the old binding and adds the new one at the end: submitted, text_changed
    // becomes text_changed, submitted, which is why [0] is text_changed below.
    bindings.bind(field, Binding::on_text(BindingEvent::submitted, echo));
    EXPECT_EQ(bindings.bindings(field).size(), 2u);
    EXPECT_EQ(bindings.bindings(field)[0].event(), BindingEvent::text_changed);
    ASSERT_NE(bindings.find(field, BindingEvent::submitted), nullptr);
    EXPECT_EQ((*bindings.find(field, BindingEvent::submitted)->from_text())("hi").text, "hi");
    EXPECT_EQ(bindings.find(field, BindingEvent::value_changed), nullptr);
}

}  // namespace
}  // namespace vorla
