// Input dispatch end to end: the frames events ask for, the events that close an event,
// typed text and the input method, the key path with its two-chord shortcuts and modal
// scopes, dropped files, and events that make no sense in the current state.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "vorla-ui/field_text.hpp"
#include "vorla-ui/tests/input_fixture.hpp"
#include "vorla-ui/tests/test_values.hpp"
#include "vorla-ui/ui/chord_state.hpp"
#include "vorla-ui/ui/custom.hpp"
#include "vorla-ui/ui/input_refs.hpp"
#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/shortcuts.hpp"
#include "vorla-ui/ui/ui_internal.hpp"

namespace vorla {

namespace {

using std::chrono::milliseconds;
using testing::InputWindow;
using testing::placed;
using testing::ctrl_k;

using testing::ctrl;

// Shortens the chords below. The tests mix upper and lower case on purpose: a press of ch(U'C')
// completes a shortcut bound with ch(U'c').
Key ch(char32_t c) {
    return Key::character(c);
}

TEST(InputDispatch, APointerMoveThatChangesNothingAsksForNoFrame) {
    InputWindow w;
    const WidgetId button = w.button(w.root, placed(100, 100, 100, 40));
    w.lay_out();
    // Clears the flags before sending, so that what is set afterwards comes from this one event.
    // It answers true just when both a frame and a layout were asked for.
    auto asks_frame = [&](InputEvent event) {
        w.ui.frame_flags() = FrameFlags{false, false, false, false};
        w.send(std::move(event));
        return w.ui.frame_flags().needs_frame && w.ui.frame_flags().needs_layout;
    };
    EXPECT_FALSE(asks_frame(InputEvent::PointerMoved{10, 10}));  // over the root: nothing hovered
    EXPECT_FALSE(asks_frame(InputEvent::PointerMoved{20, 10}));
    EXPECT_TRUE(asks_frame(InputEvent::PointerMoved{120, 120}));  // the button is hovered
    EXPECT_FALSE(asks_frame(InputEvent::PointerMoved{130, 120}));
    // From here on the button is held, which is why the move by one pixel after it asks for a
    // frame while the similar move before it did not.
    EXPECT_TRUE(asks_frame(InputEvent::PointerButton{true, 0}));
    EXPECT_TRUE(asks_frame(InputEvent::PointerMoved{131, 120}));  // moving while pressed
    EXPECT_FALSE(asks_frame(InputEvent::Modifiers{}));
    EXPECT_TRUE(asks_frame(InputEvent::Key{ch(U'q'), false, false}));  // any key event
    EXPECT_TRUE(asks_frame(InputEvent::FocusGained{}));
    (void)button;
}

TEST(InputDispatch, AFocusMoveEndsTheEventWithFocusChanged) {
    InputWindow w;
    Style focusable = placed(0, 0, 100, 40);
    focusable.focusable = true;
    const WidgetId a = w.clickable(w.root, focusable);
    // The same style is used again with another left inset, so a lies at 0 to 100 and b at 200 to
    // 300.
    focusable.layout.inset.left = StyleLength::px(200);
    const WidgetId b = w.clickable(w.root, focusable);
    w.lay_out();
    w.ui.set_focus(a);
    w.move(210, 10);
    // Drains the events of the set-up, so that the list read later holds those of the press alone.
    w.events();
    w.press();
    const std::vector<UiEvent> events = w.events();
    ASSERT_EQ(events.size(), 2u);
    // The order is part of the contract: the press is reported first, and the focus change it
    // caused closes the event.
    EXPECT_EQ(events[0].payload, UiEvent::Payload(UiEvent::PointerPressed{{210, 10}, b}));
    EXPECT_EQ(events[1].payload, UiEvent::Payload(UiEvent::FocusChanged{a, b}));
}

TEST(InputDispatch, TextTypedIntoAWidgetThatReceivesText) {
    InputWindow w;
    Style list_style = placed(0, 0, 200, 200);
    // The list takes the text although the focus is on a row inside it. The row itself doesn't
    // receive text, so the search goes up to the list.
    list_style.receives_text = true;
    const WidgetId list = w.panel(w.root, list_style);
    const WidgetId row = w.panel(list, placed(0, 0, 200, 20));
    w.lay_out();
    w.ui.set_focus(row);

    EXPECT_FALSE(w.key(ch(U'a')));  // no shortcut uses it, yet it is consumed
    // A false answer means that the Ui used the event, and true that it is left to the app. The
    // checks throughout these tests read that way.
    EXPECT_FALSE(w.text("a"));
    EXPECT_EQ(w.events_of<UiEvent::WidgetText>(),
              (std::vector<UiEvent::WidgetText>{{list, "a"}}));

    // A pre-edit beginning there gives one empty WidgetText; its changes give none.
    EXPECT_FALSE(w.send(InputEvent::Ime{InputEvent::Ime::Enabled{}}));
    EXPECT_FALSE(w.send(InputEvent::Ime{InputEvent::Ime::Preedit{"k", std::nullopt}}));
    // The pair places the cursor behind the two characters of "ka".
    EXPECT_FALSE(w.send(InputEvent::Ime{InputEvent::Ime::Preedit{"ka", std::pair{2u, 2u}}}));
    EXPECT_EQ(w.events_of<UiEvent::WidgetText>(), (std::vector<UiEvent::WidgetText>{{list, ""}}));
    // The composition follows the latest pre-edit, even though the app was told just of its
    // beginning.
    EXPECT_EQ(UiInternal::input_refs(w.ui).composition.text.view(), "ka");
    // Ends the composition, yet the event itself is still answered as unhandled.
    EXPECT_TRUE(w.send(InputEvent::Ime{InputEvent::Ime::Disabled{}}));
    EXPECT_FALSE(UiInternal::input_refs(w.ui).composition.active);

    // Without such a widget text and the input method go to the app.
    w.ui.set_focus(std::nullopt);
    EXPECT_TRUE(w.key(ch(U'a')));
    EXPECT_TRUE(w.text("a"));
    EXPECT_TRUE(w.send(InputEvent::Ime{InputEvent::Ime::Enabled{}}));
    EXPECT_TRUE(w.send(InputEvent::Ime{InputEvent::Ime::Preedit{"k", std::nullopt}}));
}

TEST(InputDispatch, TheTextOfAKeyAShortcutUsedIsDropped) {
    InputWindow w;
    // A plain letter without modifiers or a second chord, so that the same key press also brings a
    // text, which must not be typed after the shortcut has fired.
    w.ui.shortcuts().bind(5, Shortcut{{ch(U'a'), {}}, {}});
    EXPECT_FALSE(w.key(ch(U'a')));
    EXPECT_FALSE(w.text("a"));  // swallowed
    EXPECT_TRUE(w.text("a"));   // a text after anything else goes on
    EXPECT_EQ(w.events_of<UiEvent::Shortcut>(), (std::vector<UiEvent::Shortcut>{{5}}));

    // Fires the shortcut again to arm the swallow a second time. The pointer move that follows
    // disarms it, so a later text can't be lost to an old key press.
    w.key(ch(U'a'));
    w.send(InputEvent::PointerMoved{1, 1});
    EXPECT_TRUE(w.text("a"));  // another event between key and text clears the swallow
}

// Ctrl+K and Ctrl+K Ctrl+C bound together; Ctrl+C alone too, to see it matched afresh.
struct Chords : InputWindow {
    // Shortcuts 1 and 2 both begin with Ctrl+K, so that chord can't fire 1 at once: it has to wait
    // for a second one. None of the tests below sees shortcut 1 fire, even when the wait ends
    // without a match.
    Chords() {
        ui.shortcuts().bind(1, Shortcut::ctrl(ch(U'k')));
        ui.shortcuts().bind(2, Shortcut{{ch(U'k'), ctrl}, KeyChord{ch(U'c'), ctrl}});
        ui.shortcuts().bind(3, Shortcut::ctrl(ch(U'c')));
        lay_out();
    }
};

TEST(InputDispatch, TwoChordShortcutsWaitForTheSecondChord) {
    {
        Chords w;
        EXPECT_FALSE(w.key(ch(U'k'), ctrl));
        // Reports the chord being waited for. The same event without a chord later says that the
        // wait is over, and it comes before the shortcut that the second chord fired.
        EXPECT_EQ(w.events(), (std::vector<UiEvent>{UiEvent::ChordPending{ctrl_k}}));
        // One second is still within the wait, and the 1500 ms of the next block are past it.
        w.at(milliseconds(1000));
        EXPECT_FALSE(w.key(ch(U'C'), ctrl));
        EXPECT_EQ(w.events(),
                  (std::vector<UiEvent>{UiEvent::ChordPending{}, UiEvent::Shortcut{2}}));
        // Holding the completing key gives nothing.
        EXPECT_FALSE(w.key(ch(U'C'), ctrl, true));
        // The repeat of the completing key neither fires anything nor lifts the swallow, so its
        // text is dropped as well.
        EXPECT_FALSE(w.text("c"));
        EXPECT_TRUE(w.events().empty());
    }
    {
        Chords w;
        w.key(ch(U'k'), ctrl);
        w.events();
        w.at(milliseconds(1500));
        EXPECT_FALSE(w.key(ch(U'c'), ctrl));  // the wait ended: matched afresh
        // Ctrl+C now counts as a first chord and fires its own shortcut 3 instead of completing 2.
        EXPECT_EQ(w.events(),
                  (std::vector<UiEvent>{UiEvent::ChordPending{}, UiEvent::Shortcut{3}}));
    }
    {
        Chords w;
        w.key(ch(U'k'), ctrl);
        w.events();
        // Escape is used up by ending the wait and does not reach the app.
        EXPECT_FALSE(w.key(Key::named(NamedKey::escape)));
        EXPECT_EQ(w.events(), (std::vector<UiEvent>{UiEvent::ChordPending{}}));
    }
}

TEST(InputDispatch, APressOrLosingTheWindowFocusEndsTheWait) {
    for (const bool by_press : {true, false}) {
        Chords w;
        w.key(ch(U'k'), ctrl);
        w.events();
        // Both branches are spelled out as InputEvent because the two payload types have no common
        // type for the conditional.
        w.send(by_press ? InputEvent(InputEvent::PointerButton{true, 0})
                        : InputEvent(InputEvent::FocusLost{}));
        EXPECT_EQ(w.events(), (std::vector<UiEvent>{UiEvent::ChordPending{}}));
        w.key(ch(U'c'), ctrl);
        // Shortcut 3 and not 2 shows that the Ctrl+K before the press or the focus loss is
        // forgotten.
        EXPECT_EQ(w.events_of<UiEvent::Shortcut>(), (std::vector<UiEvent::Shortcut>{{3}}));
    }
}

TEST(InputDispatch, UnderAModalLayerOnlyEverywhereAndScopedBindingsFire) {
    InputWindow w;
    Style modal = placed(0, 0, 200, 200);
    modal.modal = true;
    const WidgetId dialog = w.ui.popup_at(100, 100, modal);
    const WidgetId field = w.clickable(dialog, placed(0, 0, 50, 20));
    w.ui.shortcuts().bind(1, Shortcut::ctrl(ch(U'g')));
    // No scope widget, but the last argument makes the binding count everywhere, which lets it
    // through the modal layer.
    w.ui.shortcuts().bind(2, Shortcut::ctrl(ch(U'e')), WidgetId::none(), true);
    w.ui.shortcuts().bind(3, Shortcut::ctrl(ch(U's')), dialog);
    w.lay_out();
    w.ui.set_focus(field);

    // The plain binding is held back, and the key goes on to the app instead of being swallowed.
    EXPECT_TRUE(w.key(ch(U'g'), ctrl));
    EXPECT_FALSE(w.key(ch(U'e'), ctrl));
    EXPECT_FALSE(w.key(ch(U's'), ctrl));
    EXPECT_EQ(w.events_of<UiEvent::Shortcut>(), (std::vector<UiEvent::Shortcut>{{2}, {3}}));

    // Removing the dialog takes its scoped binding with it.
    w.ui.remove(dialog);
    EXPECT_EQ(w.ui.shortcuts().bindings().size(), 2u);
    // With the modal layer gone the plain binding is found again, so the same key that went to the
    // app above is now used.
    EXPECT_FALSE(w.key(ch(U'g'), ctrl));
}

TEST(InputDispatch, KeysAPageLeavesToTheAppPassItsFocusedControls) {
    const Key space = Key::named(NamedKey::space);
    const Key enter = Key::named(NamedKey::enter);
    const Key tab = Key::named(NamedKey::tab);
    struct Case {
        const char* name;
        Style::AppKeys keys;
        Key key;
        bool to_app;
    };
    const Case cases[] = {
        {"no keys left: Space clicks", Style::AppKeys::none, space, false},
        {"Space left: Space passes the button", Style::AppKeys::space, space, true},
        {"Space left: Enter still clicks", Style::AppKeys::space, enter, false},
        {"every key left: Enter passes too", Style::AppKeys::all, enter, true},
        {"every key left: Tab moves no focus", Style::AppKeys::all, tab, true},
    };
    for (const Case& c : cases) {
        InputWindow w;
        Style page = placed(0, 0, 400, 300);
        // The setting is on the page and not on the button, so it has to be found from the focused
        // widget upwards.
        page.app_keys = c.keys;
        const WidgetId holder = w.panel(w.root, page);
        const WidgetId button = w.button(holder, placed(10, 10, 100, 30));
        // Gives Tab a second place to go. With a single button the check that the focus stays put
        // would say nothing.
        w.button(holder, placed(10, 60, 100, 30));
        w.lay_out();
        w.ui.set_focus(button);
        EXPECT_EQ(w.key(c.key), c.to_app) << c.name;
        // Whenever the key goes to the app there must be no click, and whenever it doesn't there
        // must be one, so a single flag covers both.
        EXPECT_EQ(w.events_of<UiEvent::Click>().empty(), c.to_app) << c.name;
        EXPECT_EQ(w.ui.focused(), std::optional(button)) << c.name;
    }

    // An edited text input and an open popup keep their keys.
    InputWindow w;
    Style page = placed(0, 0, 400, 300);
    page.app_keys = Style::AppKeys::all;
    const WidgetId holder = w.panel(w.root, page);
    const WidgetId field = w.add(holder, TextInputContent{FieldText("")}, placed(10, 10, 200, 30));
    w.lay_out();
    w.ui.set_focus(field);
    // The key is kept from the app, but the blank itself arrives with the text event after it.
    EXPECT_FALSE(w.key(space));
    EXPECT_FALSE(w.text(" "));
    EXPECT_EQ(w.ui.text(field), " ");
    const WidgetId popup = w.ui.popup_at(50, 50, placed(0, 0, 200, 100));
    // Despite its name this button is a child of the page and not of the popup. The page leaves
    // its keys to the app, so the open popup is what keeps Space from getting there.
    const WidgetId inside = w.button(holder, placed(10, 100, 100, 30));
    w.ui.set_focus(inside);
    EXPECT_FALSE(w.key(space)) << "a popup is open";
    (void)popup;
}

TEST(InputDispatch, ACapturingWidgetTakesEveryPressWhileFocused) {
    InputWindow w;
    const WidgetId recorder = w.clickable(w.root, placed(0, 0, 100, 20));
    w.ui.shortcuts().bind(1, Shortcut::ctrl(ch(U'f')));
    // Asked for before the widget has the focus, and it stays pending until then.
    w.ui.capture_chord(recorder);
    EXPECT_FALSE(w.key(ch(U'f'), ctrl));  // not focused: the capture waits, the shortcut fires
    w.ui.set_focus(recorder);
    // The captured chord holds the lower-case letter although the upper-case one was pressed. The
    // repeat after it is used up without a second capture.
    EXPECT_FALSE(w.key(ch(U'F'), ctrl));
    EXPECT_FALSE(w.key(ch(U'F'), ctrl, true));
    // Tab is captured like any other key and does not move the focus, so a recorder can be given
    // it as a chord.
    EXPECT_FALSE(w.key(Key::named(NamedKey::tab)));
    std::vector<UiEvent::ChordCaptured> expected{{recorder, {ch(U'f'), ctrl}},
                                                 {recorder, {Key::named(NamedKey::tab), {}}}};
    // Reading the events empties the queue, so they are taken once and filtered by hand. A
    // filtered read would have lost the shortcut checked below.
    const std::vector<UiEvent> events = w.events();
    std::vector<UiEvent::ChordCaptured> captured;
    for (const UiEvent& event : events)
        if (const auto* c = event.get<UiEvent::ChordCaptured>()) captured.push_back(*c);
    EXPECT_EQ(captured, expected);
    EXPECT_EQ(events.front().payload, UiEvent::Payload(UiEvent::Shortcut{1}));

    w.ui.set_focus(std::nullopt);  // an active capture ends when its widget loses the focus
    // Sends an event after the focus was taken away and before the capture is read.
    w.send(InputEvent::FocusGained{});
    EXPECT_EQ(UiInternal::chord_state(w.ui).capture, ChordCapture::none);
}

TEST(InputDispatch, FilesDroppedTogetherReachTheAppAsOneEvent) {
    InputWindow w;
    Style target = placed(0, 0, 100, 100);
    target.file_drop_target = true;
    const WidgetId drop = w.panel(w.root, target);
    // The child covers (20, 20), so the drop target has to be found through an ancestor of the
    // widget under the pointer.
    w.panel(drop, placed(10, 10, 20, 20));
    w.lay_out();
    const std::filesystem::path files[] = {"a.json", "b.json", "c.json"};

    w.move(20, 20);
    EXPECT_FALSE(w.send(InputEvent::FileHovered{files[0]}));
    EXPECT_EQ(w.events_of<UiEvent::FileHover>(), (std::vector<UiEvent::FileHover>{{drop}}));
    for (const auto& file : files) EXPECT_FALSE(w.send(InputEvent::FileDropped{file}));
    // Each file comes in an event of its own, and reading the queue joins the three into one, in
    // the order they were dropped.
    EXPECT_EQ(w.events_of<UiEvent::FilesDropped>(),
              (std::vector<UiEvent::FilesDropped>{{drop, {files[0], files[1], files[2]}}}));

    w.move(500, 500);
    // Off a target the drops are answered as unhandled, but the app still gets its single event,
    // with no widget in it.
    for (const auto& file : files) EXPECT_TRUE(w.send(InputEvent::FileDropped{file}));
    EXPECT_EQ(w.events_of<UiEvent::FilesDropped>(),
              (std::vector<UiEvent::FilesDropped>{{WidgetId::none(), {files[0], files[1], files[2]}}}));

    // A hover that moves off the target tells the app; cancelling it tells it again.
    w.move(20, 20);
    w.send(InputEvent::FileHovered{files[0]});
    // The answer follows the place: true once the hover is off the target and false when it is
    // back over it.
    EXPECT_TRUE(w.send(InputEvent::FileHoverMoved{500, 500}));
    EXPECT_FALSE(w.send(InputEvent::FileHoverMoved{50, 50}));
    EXPECT_TRUE(w.send(InputEvent::FileHoverCancelled{}));
    EXPECT_EQ(w.events_of<UiEvent::FileHover>(),
              (std::vector<UiEvent::FileHover>{{drop}, {WidgetId::none()}, {drop}, {WidgetId::none()}}));
}

struct WheelProbe : CustomWidget {
    int wheels = 0;
    // Counts an event just when the context calls it a wheel and the payload is a pixel wheel. It
    // returns false throughout, the answer for an event that was used.
    bool event(const InputEvent& event, EventContext& context) override {
        if (context.pointer_kind == CustomInput::wheel && event.get<InputEvent::WheelPixels>())
            ++wheels;
        return false;
    }
    void paint(Painter&, const Rect&, const PaintContext&) override {}
};

TEST(InputDispatch, EventsThatMakeNoSenseNowAreAnsweredUnhandled) {
    InputWindow w;
    const WidgetId custom = w.ui.custom(w.root, placed(0, 0, 100, 100), WheelProbe{});
    w.lay_out();
    w.move(50, 50);
    const float nan = std::nanf("");
    const float inf = INFINITY;
    // One bad axis is enough to refuse the whole event, although the other holds a usable 1. The
    // counter below shows that the widget never saw it.
    EXPECT_TRUE(w.send(InputEvent::WheelPixels{nan, 1}));
    EXPECT_TRUE(w.send(InputEvent::WheelLines{0, inf}));
    EXPECT_EQ(w.ui.custom_widget<WheelProbe>(custom)->wheels, 0);
    EXPECT_FALSE(w.send(InputEvent::WheelPixels{0, -10}));  // the custom widget takes it
    EXPECT_EQ(w.ui.custom_widget<WheelProbe>(custom)->wheels, 1);

    // No hover, drag or press is under way, so there is nothing for these events to end. They must
    // not leave an event for the app either.
    EXPECT_TRUE(w.send(InputEvent::FileHoverCancelled{}));
    EXPECT_TRUE(w.send(InputEvent::DragOutcome{1}));
    EXPECT_TRUE(w.send(InputEvent::Key{ch(U'x'), false, false}));  // releases
    EXPECT_TRUE(w.release(1));
    EXPECT_TRUE(w.events().empty());
}

TEST(InputDispatch, ADragHandedOnLearnsItsOutcome) {
    InputWindow w;
    const WidgetId source = w.clickable(w.root, placed(0, 0, 100, 100));
    w.lay_out();
    // Puts the drag into the state after it was handed on, without going through the steps that
    // lead there.
    UiInternal::pointer(w.ui).drag = WidgetDrag{source, {}, true, WidgetDrag::handed_on};
    EXPECT_FALSE(w.send(InputEvent::DragOutcome{2}));
    // The drag is first closed as dropped on no widget, and then its source learns the outcome.
    EXPECT_EQ(w.events(), (std::vector<UiEvent>{UiEvent::Dropped{WidgetId::none(), source},
                                                UiEvent::DragOutcome{source, 2}}));
    // The first outcome ended the drag, so a second one finds none and goes unhandled.
    EXPECT_TRUE(w.send(InputEvent::DragOutcome{2}));

    // Losing the window focus drops a started drag of a press, with no target.
    UiInternal::pointer(w.ui).drag = WidgetDrag{source, {}, true, WidgetDrag::by_press};
    w.send(InputEvent::FocusLost{});
    // A drag that was not handed on has no outcome to report, so the drop stands alone.
    EXPECT_EQ(w.events(), (std::vector<UiEvent>{UiEvent::Dropped{WidgetId::none(), source}}));
    EXPECT_FALSE(UiInternal::pointer(w.ui).drag.exists());
}

}  // namespace
}  // namespace vorla
