/*
 * Drives a Ui through window fixtures and checks what input, clipboard and text-field queries
 * answer. Each test builds its own window, lays it out where positions matter, sends pointer
 * events or calls the Ui directly, then reads the return value or the queued UiEvents. Reading
 * events of one type also takes them off the queue, so a later check in the same test sees what
 * happened since. Some checks go through UiInternal, where layers and pointer state can be set up
 * or inspected without an input event.
 */
#include <gtest/gtest.h>

#include <memory>

#include "vorla-ui/tests/caret_fixture.hpp"
#include "vorla-ui/ui/clipboard.hpp"
#include "vorla-ui/ui/layers.hpp"
#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/ui_internal.hpp"

namespace vorla {
namespace {

using testing::CaretWindow;
using testing::InputWindow;
using testing::placed;

// Two popovers over a window with an anchor button; the newer one on top.
struct Popovers : InputWindow {
    // The anchor covers x 10 to 90 and y 10 to 40. The older popover covers 100 to 200 on both
    // axes, the newer one x 400 to 500 and y 100 to 200. So (700, 500) misses all three, (450,
    // 150) is inside the newer popover and (20, 20) is on the anchor.
    WidgetId anchor = button(root, placed(10, 10, 80, 30));
    WidgetId older = ui.popup(StyleLength::px(100), StyleLength::px(100), placed(0, 0, 100, 100));
    WidgetId newer = ui.popup(StyleLength::px(400), StyleLength::px(100), placed(0, 0, 100, 100));

    Popovers() {
        // Ties the newer popover to the button; the older one gets no anchor here. The setup's own
        // events are then thrown away, so that a test starts with an empty queue.
        UiInternal::layers(ui).anchors.entry(newer) = anchor;
        lay_out();
        (void)events();
    }

    // A press at a point; what it answered and the popovers it asked to close.
    std::pair<bool, std::vector<UiEvent::DismissPopup>> press_at(float x, float y) {
        // A press carries no position and acts where the pointer was last, so the move has to come
        // first. The release ends the press, which lets one test call this several times.
        move(x, y);
        const bool unhandled = press();
        release();
        return {unhandled, events_of<UiEvent::DismissPopup>()};
    }
};

TEST(PopoverDismissal, APressOutsideClosesTheNewestShownPopover) {
    Popovers p;
    // The event is a request: nothing here takes the popover away, so the later presses still find
    // it open.
    EXPECT_EQ(p.press_at(700, 500).second, (std::vector<UiEvent::DismissPopup>{{p.newer}}));
    EXPECT_TRUE(p.press_at(450, 150).second.empty());  // inside it

    // Hidden by its parent, the newer one no longer counts.
    const WidgetId hidden = p.panel(p.root, placed(0, 0, 10, 10));
    // This panel goes straight onto the end of the open list, which makes it the newest entry, but
    // it sits in a hidden parent. The search therefore has to pass over it and arrive at `newer`.
    // Hiding `newer` itself then moves the choice down to `older`.
    const WidgetId inside = p.panel(hidden, placed(0, 0, 10, 10));
    p.ui.set_visible(hidden, false);
    UiInternal::layers(p.ui).open_popups.push_back(inside);
    p.lay_out();
    EXPECT_EQ(p.press_at(700, 500).second, (std::vector<UiEvent::DismissPopup>{{p.newer}}));
    p.ui.set_visible(p.newer, false);
    p.lay_out();
    EXPECT_EQ(p.press_at(700, 500).second, (std::vector<UiEvent::DismissPopup>{{p.older}}));
}

TEST(PopoverDismissal, APressOnTheAnchorKeepsAPopoverOpenUnlessItIsModal) {
    Popovers p;
    p.move(20, 20);
    // Called directly, because the number tells the cases apart: 2 when nothing is dismissed, 1
    // when a modal popover is closed, 0 when a popover that isn't modal is closed.
    EXPECT_EQ(UiInternal::dismiss_popup_on_press(p.ui), 2);
    EXPECT_TRUE(p.events_of<UiEvent::DismissPopup>().empty());

    // With the pointer still on the anchor, being modal is the one thing that changes, and it
    // overrides the anchor's protection.
    p.ui.node(p.newer).modal = true;
    EXPECT_EQ(UiInternal::dismiss_popup_on_press(p.ui), 1);
    EXPECT_EQ(p.events_of<UiEvent::DismissPopup>(), (std::vector<UiEvent::DismissPopup>{{p.newer}}));

    // A dead anchor counts as none.
    p.ui.node(p.newer).modal = false;
    p.ui.remove(p.anchor);
    p.lay_out();
    // The pointer hasn't moved from (20, 20), which gave 2 while the anchor lived.
    EXPECT_EQ(UiInternal::dismiss_popup_on_press(p.ui), 0);
}

TEST(PopoverDismissal, WithThePointerOutsideTheNewestGoesWithoutAHitTest) {
    Popovers p;
    p.move(450, 150);  // inside the newer one, then the pointer leaves the window
    p.send(InputEvent::PointerLeft{});
    // Taken after the move, which may run hit tests of its own. The last known position lies
    // inside the popover, so a press judged by that old position would have left it open.
    const std::uint64_t hit_tests = UiInternal::pointer(p.ui).hit_tests;
    EXPECT_EQ(UiInternal::dismiss_popup_on_press(p.ui), 0);
    EXPECT_EQ(UiInternal::pointer(p.ui).hit_tests, hit_tests);
    EXPECT_EQ(p.events_of<UiEvent::DismissPopup>(), (std::vector<UiEvent::DismissPopup>{{p.newer}}));
}

TEST(PopoverDismissal, WithoutPopoversNothingIsDismissed) {
    InputWindow w;
    w.lay_out();
    // The same answer as for a press on the anchor: 2 covers both reasons for dismissing nothing.
    EXPECT_EQ(UiInternal::dismiss_popup_on_press(w.ui), 2);
}

// A clipboard whose text reads are scripted; writes always fail as unsupported.
class ScriptedClipboard final : public Clipboard {
  public:
    // Every read hands out a copy of the same scripted result, so one clipboard can be read
    // repeatedly with the same outcome.
    explicit ScriptedClipboard(ClipboardResult<std::string> read) : read_(std::move(read)) {}
    ClipboardResult<std::string> text() override { return read_; }
    ClipboardResult<void> set_text(std::string_view) override { return unsupported(); }
    ClipboardResult<void> set_secret_text(std::string_view) override { return unsupported(); }
    ClipboardResult<void> clear() override { return unsupported(); }
    // No text is an error at this level; `read_clipboard` turns it into a successful but empty
    // read, unlike the unsupported failure the writes give.
    ClipboardResult<SharedClip> shared() override { return std::unexpected(ClipboardError::no_text()); }
    ClipboardResult<void> set_shared(SharedClip) override { return unsupported(); }
    // Scripted like `text()`, so the outcome doesn't depend on which of the two reads the Ui
    // chooses.
    ClipboardResult<std::string> first_text() override { return read_; }
    ClipboardResult<void> set_text_pair(std::string_view, std::optional<std::string_view>) override {
        return unsupported();
    }

  private:
    // Returning the bare `std::unexpected` lets one helper serve results of different value types,
    // since it converts to whichever the caller returns.
    static std::unexpected<ClipboardError> unsupported() {
        return std::unexpected(ClipboardError(ClipboardUnsupported{"images"}));
    }
    ClipboardResult<std::string> read_;
};

// Each case scripts the clipboard, gives the read expected from the Ui and, for real failures, the
// event expected from reporting it. An empty clipboard is no failure, so it expects no event. The
// class in the event is 0 for an unsupported kind and 1 for another failure, whose message passes
// through unchanged.
TEST(Clipboard, ReadsGiveTextNothingOrTheFailureAndFailuresReportTheirClass) {
    const ClipboardError unsupported(ClipboardUnsupported{"text here"});
    const ClipboardError other = ClipboardError::other("the display went away");
    struct Case {
        const char* name;
        ClipboardResult<std::string> script;
        ClipboardResult<std::optional<std::string>> read;
        std::optional<UiEvent::ClipboardError> reported;
    };
    const Case cases[] = {
        {"text", std::string("copied"), std::optional<std::string>("copied"), std::nullopt},
        {"nothing", std::unexpected(ClipboardError::no_text()), std::optional<std::string>(),
         std::nullopt},
        {"not supported", std::unexpected(unsupported), std::unexpected(unsupported),
         UiEvent::ClipboardError{0, "this clipboard holds no text here"}},
        {"other", std::unexpected(other), std::unexpected(other),
         UiEvent::ClipboardError{1, "the display went away"}},
    };
    for (const Case& c : cases) {
        InputWindow w;
        w.ui.set_clipboard(std::make_unique<ScriptedClipboard>(c.script));
        const ClipboardResult<std::optional<std::string>> read = w.ui.read_clipboard();
        EXPECT_EQ(read, c.read) << c.name;
        // Reading queues no event by itself: the failing cases expect exactly one, and this call
        // accounts for it.
        if (!read) w.ui.report_clipboard_error(read.error());
        const std::vector<UiEvent::ClipboardError> reported = w.events_of<UiEvent::ClipboardError>();
        EXPECT_EQ(reported.size(), c.reported ? 1u : 0u) << c.name;
        // A failed EXPECT doesn't stop the test, so the emptiness check keeps `reported[0]` from
        // reading past the end.
        if (c.reported && !reported.empty()) {
            EXPECT_EQ(reported[0], *c.reported) << c.name;
        }
    }
}

TEST(Clipboard, TheInMemoryClipboardNeverFails) {
    InputWindow w;
    using Read = ClipboardResult<std::optional<std::string>>;
    // A successful read that found nothing, as opposed to an error.
    EXPECT_EQ(w.ui.read_clipboard(), Read(std::nullopt));
    ASSERT_TRUE(w.ui.clipboard().set_text("kept"));
    EXPECT_EQ(w.ui.read_clipboard(), Read(std::string("kept")));
}

TEST(ClaimedActions, AWidgetTakesItsActionsAlwaysOrByItsTextsEmptiness) {
    constexpr std::uint8_t up = 3, enter = 13, tab = 9;
    Style style;
    style.reported_keys = {enter};
    // Each pair holds an action and whether it's claimed while the text is empty (true) or while
    // there is some (false). Tab is listed both ways, so it's claimed in either state; up is
    // claimed just while the field is empty.
    style.keys_when_empty = {{up, true}, {tab, false}, {tab, true}};
    CaretWindow w("", style);
    EXPECT_TRUE(w.ui.widget_claims_action(w.input, enter));
    EXPECT_TRUE(w.ui.widget_claims_action(w.input, up));
    // The text is empty, so {tab, false} fails and the search must go on to {tab, true}.
    EXPECT_TRUE(w.ui.widget_claims_action(w.input, tab));  // a later pair matches
    // Action 1 is in neither list.
    EXPECT_FALSE(w.ui.widget_claims_action(w.input, 1));

    w.ui.set_input_text(w.input, "typed");
    // Its one pair asks for an empty text, which "typed" no longer is.
    EXPECT_FALSE(w.ui.widget_claims_action(w.input, up));
    EXPECT_TRUE(w.ui.widget_claims_action(w.input, tab));

    // Kinds without a text count as empty.
    Style panel_style = placed(0, 0, 10, 10);
    panel_style.keys_when_empty = {{up, true}};
    EXPECT_TRUE(w.ui.widget_claims_action(w.panel(w.root, panel_style), up));
}

TEST(ImeArea, TheFocusedWidgetsBoxWhenItTakesTextElseNone) {
    InputWindow w;
    Style takes = placed(10, 10, 200, 100);
    takes.receives_text = true;
    // Text is taken by the outer panel, while focus goes to the panel inside it. The area is then
    // the focused panel's own box, so the permission is found through the parent but the rectangle
    // isn't. `alone` has the same style as `inner` without such a parent, and gives none.
    const WidgetId outer = w.panel(w.root, takes);
    Style focusable = placed(5, 5, 50, 20);
    focusable.clickable = true;
    focusable.focusable = true;
    const WidgetId inner = w.panel(outer, focusable);
    const WidgetId alone = w.panel(w.root, focusable);
    w.lay_out();
    EXPECT_EQ(w.ui.ime_area(), std::nullopt);
    w.ui.set_focus(inner);
    EXPECT_EQ(w.ui.ime_area(), w.ui.rect(inner));
    w.ui.set_focus(alone);
    EXPECT_EQ(w.ui.ime_area(), std::nullopt);
}

// What the window system is told of the focused field: nothing, plain text or a password,
// from the field's style as built.
TEST(TextPurpose, APasswordFieldIsReportedAsOne) {
    // The fixture focuses its field on construction, hence 1 at once. The answers are 0 without
    // focus, 1 for plain text and 2 for a password.
    CaretWindow plain("abc");
    EXPECT_EQ(plain.ui.text_purpose(), 1);
    plain.ui.set_focus(std::nullopt);
    EXPECT_EQ(plain.ui.text_purpose(), 0);

    Style secret;
    secret.password = true;
    CaretWindow password("abc", secret);
    EXPECT_TRUE(password.ui.node(password.input).secret);
    EXPECT_EQ(password.ui.text_purpose(), 2);
}

TEST(TextPurposeDeathTest, APasswordFieldBuiltMultilineStopsAtBuild) {
    Style style;
    style.password = true;
    style.multiline = true;
    InputWindow w;
    // The statement runs in a child process, which is expected to die while adding the widget. The
    // pattern ends after "on ", leaving open what the message names next.
    EXPECT_DEATH(w.add(w.root, TextInputContent{FieldText(FieldText::plain_from("a"))}, style),
                 "a password field cannot be multiline: Style::multiline on ");
}

}  // namespace
}  // namespace vorla
