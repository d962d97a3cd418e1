/*
 * Checks how widget events become app messages. Each test binds messages or functions to widgets,
 * hands a list of events to collect_messages and compares the result, mostly by tag number. A
 * widget can hold several bindings as long as they answer different classes of event. The tags
 * themselves are pinned first, since the other tests rely on their numbers.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/messages/app_bindings.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"

namespace tarvolen {
namespace {

using vorla::Style;
using vorla::Ui;
using vorla::UiEvent;
using vorla::WidgetId;

UiEvent click(WidgetId id) {
    return UiEvent::Click{0, 1, id, {}};
}

// Reduces messages to their tags, so a whole result compares in one line; a test that cares about
// the contents reads the message itself.
std::vector<std::uint8_t> tags(const std::vector<AppMessage>& messages) {
    std::vector<std::uint8_t> out;
    for (const AppMessage& message : messages) out.push_back(message_tag(message));
    return out;
}

// Each message stands at the index that must be its tag: ResetView at 3, Look at 12. A type put in
// between moves the later ones and fails here.
TEST(AppMessage, TagsAreFixed) {
    using namespace app_message;
    const std::vector<AppMessage> in_order{
        Connect{},       Disconnect{},   ResetCubeState{}, ResetView{},
        Timing{},        Trainer{},      ConfirmDelete{},  Replay{},
        AnalyzeSolve{},  ImportCsTimer{}, OpenPage{},      ToggleFocusMode{},
        Look{},          CheckForUpdates{}, InstallUpdate{}, DismissGreeting{}};
    for (std::size_t tag = 0; tag < in_order.size(); ++tag)
        EXPECT_EQ(message_tag(in_order[tag]), tag);
}

// The Ui comes before the root made from it. Every test gets its own Ui and bindings, so no
// binding carries over.
struct BindingsFixture : ::testing::Test {
    Ui ui{vorla::Fonts()};
    WidgetId root = ui.set_root(Style{});
    AppBindings bindings;

    std::vector<AppMessage> collect(std::vector<UiEvent> events) const {
        return collect_messages(bindings, ui, events);
    }
};

// Both bindings answer a click, so the second replaces the first and only Disconnect, tag 1, is
// sent.
TEST_F(BindingsFixture, BindingAClassAgainKeepsOnlyTheLaterBinding) {
    const WidgetId button = ui.label(root, "Connect", Style{});
    bind_message(bindings, button, AppBinding::message(app_message::Connect{}));
    bind_message(bindings, button, AppBinding::message(app_message::Disconnect{}));
    EXPECT_EQ(tags(collect({click(button)})), std::vector<std::uint8_t>{1});
}

// The toggle function and the plain message are of different classes, so both stay bound to the
// one widget.
TEST_F(BindingsFixture, ADecliningFunctionSendsNothingAndLeavesTheOtherClasses) {
    const WidgetId toggle = ui.label(root, "Logo", Style{});
    bind_message(bindings, toggle, AppBinding::on_choice([](std::uint8_t on) -> MaybeMessage {
                     if (!on) return std::nullopt;
                     return app_message::Look{cube_look_change::SetLogo{true}};
                 }));
    bind_message(bindings, toggle, AppBinding::message(app_message::ResetView{}));
    // Switching off declines and gives nothing, the click gives ResetView (3) and switching on
    // gives Look (12): three events, two messages.
    const auto messages = collect({UiEvent::Toggled{false, toggle}, click(toggle),
                                   UiEvent::Toggled{true, toggle}});
    ASSERT_EQ(tags(messages), (std::vector<std::uint8_t>{3, 12}));
    EXPECT_EQ(std::get<app_message::Look>(messages[1]).change,
              CubeLookChange(cube_look_change::SetLogo{true}));
}

// The slider moves twice around a click and gives two messages: its changes are neither merged nor
// put together, and each carries the value of its own event.
TEST_F(BindingsFixture, MessagesFollowTheEventOrder) {
    const WidgetId slider = ui.slider(root, 0.5f, 0, 1, Style{});
    const WidgetId button = ui.label(root, "Check", Style{});
    bind_message(bindings, slider, AppBinding::on_number([](float value) -> MaybeMessage {
                     return app_message::Look{cube_look_change::SetShape{4, value}};
                 }));
    bind_message(bindings, button, AppBinding::message(app_message::CheckForUpdates{}));
    const auto messages = collect({UiEvent::SliderChanged{0.25f, slider}, click(button),
                                   UiEvent::SliderChanged{0.75f, slider}});
    ASSERT_EQ(tags(messages), (std::vector<std::uint8_t>{12, 13, 12}));
    EXPECT_EQ(std::get<app_message::Look>(messages[2]).change,
              CubeLookChange(cube_look_change::SetShape{4, 0.75f}));
}

// Nothing is bound to the change of text, so that event gives nothing; submitting gives the rename
// (4) and ending the edit gives the other message (6).
TEST_F(BindingsFixture, EachTextEventIsItsOwnClassAndReadsTheCurrentText) {
    const WidgetId field = ui.label(root, "Session 2", Style{});
    const auto rename = [](std::string_view text) -> MaybeMessage {
        return app_message::Timing{timing_action::RenameSession{std::string(text)}};
    };
    bind_message(bindings, field, AppBinding::on_text(TextEvent::submitted, rename));
    bind_message(bindings, field, AppBinding::on_text(TextEvent::ended, [](std::string_view) {
                     return MaybeMessage(app_message::ConfirmDelete{ConfirmKind::StopRenaming, 0});
                 }));
    // Set after the binding was made: the function gets the text as it stands when the events are
    // collected, not "Session 2".
    ui.set_text(field, "Warm-up");
    const auto messages = collect({UiEvent::TextChanged{field}, UiEvent::Submitted{field},
                                   UiEvent::EditCommitted{field}});
    ASSERT_EQ(tags(messages), (std::vector<std::uint8_t>{4, 6}));
    const auto& action = std::get<app_message::Timing>(messages[0]).action;
    EXPECT_EQ(std::get<timing_action::RenameSession>(action).name, "Warm-up");
}

// The first widget of a drop picks the binding, the second is handed to the function. The row has
// none, so its group answers with 2; the list has none either, so the root answers with 1. A drop
// on no widget reaches nobody.
TEST_F(BindingsFixture, ASecondWidgetGoesToTheNearestBoundAncestor) {
    const WidgetId list = ui.panel(root, Style{});
    const WidgetId group = ui.panel(list, Style{});
    const WidgetId row = ui.label(group, "12.34", Style{});
    const WidgetId dragged = ui.label(root, "card", Style{});
    // The functions write here through a reference, so it must outlive the calls to collect.
    std::vector<WidgetId> named;
    const auto analyse = [&named](std::int64_t id) {
        return AppBinding::on_widget([&named, id](WidgetId other) -> MaybeMessage {
            named.push_back(other);
            return app_message::AnalyzeSolve{id};
        });
    };
    bind_message(bindings, root, analyse(1));
    bind_message(bindings, group, analyse(2));
    const auto messages = collect({UiEvent::Dropped{row, dragged}, UiEvent::Dropped{list, dragged},
                                   UiEvent::Dropped{WidgetId::none(), dragged}});
    ASSERT_EQ(tags(messages), (std::vector<std::uint8_t>{8, 8}));
    EXPECT_EQ(std::get<app_message::AnalyzeSolve>(messages[0]).solve_id, 2);
    EXPECT_EQ(std::get<app_message::AnalyzeSolve>(messages[1]).solve_id, 1);
    EXPECT_EQ(named, (std::vector{dragged, dragged}));
}

// Command 7 has no message and is passed over; the others answer in the order of the events, not
// of the binding.
TEST_F(BindingsFixture, ShortcutCommandsGiveTheirMessages) {
    bindings.bind_shortcut(1, app_message::ToggleFocusMode{});
    bindings.bind_shortcut(2, app_message::ResetView{});
    EXPECT_EQ(tags(collect({UiEvent::Shortcut{2}, UiEvent::Shortcut{7}, UiEvent::Shortcut{1}})),
              (std::vector<std::uint8_t>{3, 11}));
}

// Removing a widget does not touch the bindings, so collecting has to pass over the ones whose
// widget is gone, even before a purge.
TEST_F(BindingsFixture, RemovedWidgetsNeverFireAndPurgeKeepsTheLiveOnes) {
    const WidgetId gone = ui.label(root, "gone", Style{});
    const WidgetId kept = ui.label(root, "kept", Style{});
    bind_message(bindings, gone, AppBinding::message(app_message::Connect{}));
    bind_message(bindings, kept, AppBinding::message(app_message::Disconnect{}));
    bind_message(bindings, gone, AppBinding::on_widget([](WidgetId) {
                     return MaybeMessage(app_message::ImportCsTimer{});
                 }));
    ui.remove(gone);
    // The drop names a live second widget, but its target is gone, so it gives nothing.
    EXPECT_EQ(tags(collect({click(gone), click(kept), UiEvent::Dropped{gone, kept}})),
              std::vector<std::uint8_t>{1});
    bindings.purge(ui);
    EXPECT_EQ(tags(collect({click(kept)})), std::vector<std::uint8_t>{1});
    // A widget made after the purge sends its own message and none of the removed widget's.
    const WidgetId later = ui.label(root, "later", Style{});
    bind_message(bindings, later, AppBinding::message(app_message::ResetCubeState{}));
    EXPECT_EQ(tags(collect({click(later), click(kept)})), (std::vector<std::uint8_t>{2, 1}));
}

}  // namespace
}  // namespace tarvolen
