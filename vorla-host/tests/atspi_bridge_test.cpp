// The AT-SPI bridge on a private session bus, with a fake registry: a client reads the tree
// and acts on it as a screen reader would, while the test plays the host's part on the UI
// thread (whole trees, frames, actions, the reader leaving).

#include <gtest/gtest.h>

#include <sdbus-c++/sdbus-c++.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

#include "atspi_bus.hpp"
#include "portal_bus.hpp"
#include "vorla-host/atspi/atspi_bridge.hpp"
#include "vorla-host/atspi/atspi_roles.hpp"
#include "vorla-ui/overloaded.hpp"
#include "vorla-ui/tests/input_fixture.hpp"
#include "vorla-ui/ui/access_ids.hpp"

namespace vorla {
namespace {

using testing::placed;
using Ref = sdbus::Struct<std::string, sdbus::ObjectPath>;
using atspi::Role;
using atspi::State;

// The loop's end of the bridge: what it posted, in order.
class PostedRequests final : public AccessSender {
  public:
    // Called from the bridge's threads while the test's thread may be blocked in take(), so the
    // queue is touched only under the mutex, and each push wakes the waiter.
    void post(SystemEvent::Access event) override {
        const std::lock_guard lock(mutex_);
        posted_.push_back(std::move(event));
        changed_.notify_all();
    }
    // The next request; the bridge posts it before it answers the call that caused it, or
    // on its own thread for a change of status (the wait is a guard, not a pause).
    std::optional<SystemEvent::Access> take() {
        std::unique_lock lock(mutex_);
        // The predicate is checked before sleeping, so a request posted before take() was called
        // is returned at once. After 20 seconds without one the result is nullopt, which
        // handle_next() turns into a test failure instead of a hang.
        if (!changed_.wait_for(lock, std::chrono::seconds(20), [&] { return !posted_.empty(); })) return std::nullopt;
        SystemEvent::Access event = std::move(posted_.front());
        posted_.pop_front();
        return event;
    }
    // Does not wait, so it proves something only after a call has been answered: whatever that
    // call caused is queued by then.
    bool empty() {
        const std::lock_guard lock(mutex_);
        return posted_.empty();
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<SystemEvent::Access> posted_;
};

// The leading arguments of an AT-SPI event, in wire order: a detail string, two integers and a
// variant whose content depends on the event. For an inserted text they are "insert", the
// position, the length and the text itself.
struct Signal {
    std::string path;
    std::string member;
    std::string detail;
    std::int32_t detail1 = 0;
    std::int32_t detail2 = 0;
    sdbus::Variant data;
};

// A screen reader's connection: calls and the events it heard, read on the test's thread.
class Reader {
  public:
    // No event loop is started on this connection. Messages are read only while the test's thread
    // makes a call or drains them in heard(), which is why heard_ needs no lock.
    explicit Reader(const std::string& address) : connection_(sdbus::createSessionBusConnectionWithAddress(address)) {
        // The floating slots leave the matches in place for as long as the connection lives. Their
        // handlers capture `this`, so a Reader has to stay at the address where it was built.
        for (const char* iface : {"org.a11y.atspi.Event.Object", "org.a11y.atspi.Event.Focus"})
            connection_->addMatch(std::string("type='signal',interface='") + iface + "'",
                                  [this](sdbus::Message& m) {
                                      Signal s;
                                      s.path = m.getPath();
                                      s.member = m.getMemberName();
                                      // Extraction follows the order of the message's signature,
                                      // so these four reads cannot be reordered. Whatever follows
                                      // the variant is left unread.
                                      m >> s.detail >> s.detail1 >> s.detail2 >> s.data;
                                      heard_.push_back(std::move(s));
                                  },
                                  sdbus::floating_slot);
    }
    // Has to be set before the first call, and again after the application is embedded anew, since
    // every proxy is made for this bus name.
    void set_app(std::string name) { app_ = std::move(name); }

    // Makes one blocking call. The D-Bus signature comes from the C++ types of `in`, so callers
    // spell out std::int32_t or std::uint32_t: a plain 0 would go as a signed integer where a
    // method expects an unsigned one. An error reply is thrown as sdbus::Error.
    template <class... Out, class... In>
    void call(const std::string& path, const char* iface, const char* method, std::tuple<Out&...> out, const In&... in) {
        auto proxy = sdbus::createProxy(*connection_, app_, path);
        sdbus::MethodCall message = proxy->createMethodCall(iface, method);
        if constexpr (sizeof...(In) > 0) (message << ... << in);
        sdbus::MethodReply reply = proxy->callMethod(message);
        // The tuple holds references, so the reply is read straight into the caller's variables,
        // in order. An empty tuple means that the reply's content is ignored.
        std::apply([&](auto&... o) { if constexpr (sizeof...(o) > 0) (reply >> ... >> o); }, out);
    }
    template <class T, class... In>
    T get(const std::string& path, const char* iface, const char* method, const In&... in) {
        T out{};
        call(path, iface, method, std::tuple<T&>(out), in...);
        return out;
    }
    template <class T>
    T property(const std::string& path, const char* iface, const char* name) {
        // Get answers with a variant, and T has to be the type held inside it: asking for a
        // std::int32_t where a double was sent throws instead of converting.
        return get<sdbus::Variant>(path, "org.freedesktop.DBus.Properties", "Get", std::string(iface), std::string(name))
            .get<T>();
    }
    // The error a call on `path` fails with; "" when it succeeds.
    std::string error_of(const std::string& path, const char* iface, const char* method) {
        try {
            (void)get<std::int32_t>(path, iface, method);
        } catch (const sdbus::Error& e) {
            return e.getName();
        }
        return "";
    }
    // The events heard so far, after a round trip that the bridge answers after sending them.
    std::vector<Signal> heard() {
        (void)get<std::uint32_t>(std::string(atspi::root_path), "org.a11y.atspi.Accessible", "GetRole");
        // Signals that arrived ahead of the GetRole reply were queued by the blocking call. Each
        // turn dispatches pending work to the match handlers, which fill heard_, until nothing is
        // left.
        while (connection_->processPendingRequest()) {
        }
        // The list is handed over and emptied, so each call returns only what came since the last
        // one. Tests call it and drop the result to forget the events of their setup.
        std::vector<Signal> out = std::move(heard_);
        heard_.clear();
        return out;
    }

  private:
    std::unique_ptr<sdbus::IConnection> connection_;
    std::string app_;
    std::vector<Signal> heard_;
};

std::string path_of(WidgetId id) { return atspi::node_path(access_widget_id(id)); }

// The state set is 64 bits in two 32-bit words, low word first. State 40, for instance, would be
// bit 8 of words[1]. An array of any other length counts as not having the state.
bool has_state(const std::vector<std::uint32_t>& words, State state) {
    const auto n = static_cast<std::uint32_t>(state);
    return words.size() == 2 && (words[n / 32] >> (n % 32) & 1u) != 0;
}

// The host's part, on the test's thread: whole trees when asked, a frame's update, actions.
struct BridgeFixture : ::testing::Test {
    // Members are built in this order and destroyed in reverse: the bus comes first because the
    // others need its address, and the bridge goes away before the window, the request queue and
    // the bus it uses.
    testing::PortalBus bus{std::nullopt};
    testing::FakeAccessibilityBus a11y{bus.address()};
    std::shared_ptr<PostedRequests> posted = std::make_shared<PostedRequests>();
    testing::InputWindow window{1.0f, Fonts::with_builtin_fonts()};
    std::unique_ptr<AtSpiBridge> bridge;
    Reader reader{bus.address()};

    void start() {
        // Widgets added before start() reach the bridge in the whole tree that the first
        // handle_next() hands over; those added later need a frame(). With no bridge, frame() and
        // handle_next() must not be called, as both may dereference it.
        bridge = std::make_unique<AtSpiBridge>(AtSpiConfig{.window = 7,
                                                           .app = {"tarvolen", "Tarvolen"},
                                                           .session_bus = bus.address(),
                                                           .atspi_bus = std::nullopt,
                                                           .sender = posted});
        handle_next();
        embedded(1);
    }
    // The reader talks to the application embedded the `n`th time.
    void embedded(int n) {
        // `n` counts embeddings since the fixture was built, so the first start waits for 1 and a
        // restart for 2. An ASSERT here leaves only this helper, not the test that called it.
        const std::string name = a11y.wait_embedded(n);
        ASSERT_FALSE(name.empty()) << "the application was never embedded";
        reader.set_app(name);
    }
    // Handles the bridge's next request as the window host does.
    void handle_next() {
        // Blocks until a request comes, so each expected request needs exactly one call: one too
        // few leaves it for the next call to pick up, and one too many fails after the timeout.
        std::optional<SystemEvent::Access> event = posted->take();
        ASSERT_TRUE(event) << "the bridge posted nothing";
        // The number given to the bridge in start(); every request has to carry it back so that a
        // host can tell its windows apart.
        EXPECT_EQ(event->window, 7u);
        // A whole tree is laid out first, so that its boxes are current, and is sent only if the
        // bridge is still active, since the status may have changed after the request was posted.
        // An action changes only the UI here; the bridge learns of its effect at the next frame().
        std::visit(Overloaded{[&](const SystemEvent::Access::InitialTree&) {
                                  window.lay_out();
                                  if (bridge->active()) bridge->update(window.ui.access_tree());
                              },
                              [&](ActionRequest& request) { window.ui.handle_access_action(request); },
                              [&](const SystemEvent::Access::Deactivated&) { window.ui.reset_access(); }},
                   event->request);
    }
    // Layout comes before the update, so the boxes the bridge receives are those of this frame.
    // The update is not even taken from the UI while the bridge is inactive.
    void frame() {
        window.lay_out();
        if (bridge->active()) bridge->update(window.ui.access_update());
    }
    WidgetId button(const std::string& label, Style style = placed(10, 10, 100, 30)) {
        return window.add(window.root, ButtonContent{label}, style);
    }
    WidgetId input(std::string text, bool multiline, bool password = false) {
        Style style = placed(10, 60, 300, 60);
        style.multiline = multiline;
        style.password = password;
        return window.add(window.root, TextInputContent{FieldText(text)}, style);
    }
};

TEST_F(BridgeFixture, TheFrameHoldsTheWidgetsWithTheirRolesAndStates) {
    struct Case {
        bool disabled;
        bool enabled_and_sensitive;
    };
    // The enabled case starts the bridge, so its button arrives in the first whole tree. The
    // disabled case reuses that bridge, so its button arrives in a frame's update. Both ways in
    // are thus checked against the same expectations.
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.disabled ? "disabled" : "enabled");
        Style style = placed(10, 10, 100, 30);
        style.disabled = c.disabled;
        const WidgetId save = button("Save", style);
        if (!bridge) {
            start();
        } else {
            frame();
        }
        // The root object is the application, and its single child is the window's frame; the
        // widgets hang below that.
        const auto frames = reader.get<std::vector<Ref>>(std::string(atspi::root_path), "org.a11y.atspi.Accessible", "GetChildren");
        ASSERT_EQ(frames.size(), 1u);
        const std::string frame_path = frames[0].get<1>();
        EXPECT_EQ(reader.get<std::uint32_t>(frame_path, "org.a11y.atspi.Accessible", "GetRole"),
                  static_cast<std::uint32_t>(Role::frame));
        EXPECT_EQ(reader.property<std::string>(frame_path, "org.a11y.atspi.Accessible", "Name"), "Tarvolen");
        EXPECT_EQ(reader.get<std::uint32_t>(path_of(save), "org.a11y.atspi.Accessible", "GetRole"),
                  static_cast<std::uint32_t>(Role::push_button));
        EXPECT_EQ(reader.property<std::string>(path_of(save), "org.a11y.atspi.Accessible", "Name"), "Save");
        const auto states = reader.get<std::vector<std::uint32_t>>(path_of(save), "org.a11y.atspi.Accessible", "GetState");
        EXPECT_EQ(has_state(states, State::enabled), c.enabled_and_sensitive);
        EXPECT_EQ(has_state(states, State::sensitive), c.enabled_and_sensitive);
        // Being disabled takes away enabled, sensitive and focusable, but the button is still
        // drawn, so showing holds in both cases.
        EXPECT_TRUE(has_state(states, State::showing));
        EXPECT_EQ(has_state(states, State::focusable), !c.disabled);
        using Extents = sdbus::Struct<std::int32_t, std::int32_t, std::int32_t, std::int32_t>;
        // Coordinate type 1 is relative to the window, so the box equals the one given to
        // placed().
        EXPECT_EQ(reader.get<Extents>(path_of(save), "org.a11y.atspi.Component", "GetExtents", std::uint32_t{1}),
                  (Extents{10, 10, 100, 30}));
        // The bridge answers from the last tree it was given, so the removal becomes visible to a
        // reader only after the frame. It also clears the place for the next case's button.
        window.ui.remove(save);
        frame();
        EXPECT_EQ(reader.error_of(path_of(save), "org.a11y.atspi.Accessible", "GetRole"),
                  "org.freedesktop.DBus.Error.UnknownObject");
    }
    // The cache hands a reader every object at once: path, parent, role and name among them.
    const WidgetId kept = button("Keep");
    frame();
    using Item = sdbus::Struct<Ref, Ref, Ref, std::int32_t, std::int32_t, std::vector<std::string>, std::string,
                               std::uint32_t, std::string, std::vector<std::uint32_t>>;
    const auto items = reader.get<std::vector<Item>>(std::string(atspi::cache_path), "org.a11y.atspi.Cache", "GetItems");
    // Looked up by object path, so the test does not depend on the order in which the cache lists
    // its objects.
    const auto item = std::ranges::find_if(items, [&](const Item& i) { return i.get<0>().get<1>() == path_of(kept); });
    ASSERT_NE(item, items.end());
    EXPECT_EQ(item->get<6>(), "Keep");
    EXPECT_EQ(item->get<7>(), static_cast<std::uint32_t>(Role::push_button));
    EXPECT_EQ(item->get<2>().get<1>(), path_of(window.root));
    EXPECT_EQ(reader.property<std::string>(std::string(atspi::root_path), "org.a11y.atspi.Application", "ToolkitName"),
              "vorla");
    EXPECT_EQ(reader.property<std::string>(std::string(atspi::root_path), "org.a11y.atspi.Application", "Version"),
              "0.4.1");
}

TEST_F(BridgeFixture, ActionsReachTheUiAndBadRequestsAreRefused) {
    const WidgetId save = button("Save");
    start();
    // The reader's call blocks the very thread that plays the UI, so the bridge has to answer
    // without waiting for the UI. True therefore means that the request was passed on; the click
    // happens in handle_next().
    EXPECT_TRUE(reader.get<bool>(path_of(save), "org.a11y.atspi.Action", "DoAction", std::int32_t{0}));
    handle_next();
    const std::vector<UiEvent::Click> clicks = window.events_of<UiEvent::Click>();
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].widget, save);

    EXPECT_TRUE(reader.get<bool>(path_of(save), "org.a11y.atspi.Component", "GrabFocus"));
    handle_next();
    EXPECT_EQ(window.ui.focused(), save);

    // An index out of range is an ordinary answer, not an error: false for an action, the null
    // path for a child.
    EXPECT_FALSE(reader.get<bool>(path_of(save), "org.a11y.atspi.Action", "DoAction", std::int32_t{99}));
    EXPECT_EQ(reader.get<Ref>(path_of(save), "org.a11y.atspi.Accessible", "GetChildAtIndex", std::int32_t{99}).get<1>(),
              std::string(atspi::null_path));
    // A number with no widget behind it, a name that is no number, and a number written with a
    // leading zero. All three are valid D-Bus object paths, so it is the far end that has to turn
    // them down.
    for (const char* path : {"/org/a11y/atspi/accessible/123456789", "/org/a11y/atspi/accessible/xyz",
                             "/org/a11y/atspi/accessible/08000000000000001"})
        EXPECT_EQ(reader.error_of(path, "org.a11y.atspi.Accessible", "GetRole"), "org.freedesktop.DBus.Error.UnknownObject")
            << path;
    // DoAction takes an integer. A string gives the message another signature, which has to be
    // refused before any action is looked up.
    try {
        (void)reader.get<bool>(path_of(save), "org.a11y.atspi.Action", "DoAction", std::string("zero"));
        ADD_FAILURE() << "an action named by text was carried out";
    } catch (const sdbus::Error& e) {
        EXPECT_EQ(e.getName(), "org.freedesktop.DBus.Error.InvalidArgs");
    }
    // After all these refusals the object still answers as before.
    EXPECT_EQ(reader.get<std::uint32_t>(path_of(save), "org.a11y.atspi.Accessible", "GetRole"),
              static_cast<std::uint32_t>(Role::push_button));
    // The two good requests were taken by handle_next(), and a request is queued before its call
    // is answered, so an empty queue here shows that no refused call reached the UI.
    EXPECT_TRUE(posted->empty());
}

TEST_F(BridgeFixture, ASliderReportsItsRangeAndTakesANewValue) {
    const WidgetId slider = window.add(window.root, SliderContent{4.0f, 0.0f, 10.0f}, placed(10, 10, 200, 20));
    start();
    const std::string path = path_of(slider);
    struct Case {
        const char* name;
        double value;
    };
    // The slider's content was given as value, lowest, highest: 4, 0 and 10.
    for (const Case c : {Case{"MinimumValue", 0}, Case{"MaximumValue", 10}, Case{"MinimumIncrement", 0.5},
                         Case{"CurrentValue", 4}})
        EXPECT_EQ(reader.property<double>(path, "org.a11y.atspi.Value", c.name), c.value) << c.name;

    // The standard property setter takes the interface, the property's name and the value in a
    // variant, which has to hold a double. It returns nothing, hence the empty tuple.
    reader.call(path, "org.freedesktop.DBus.Properties", "Set", std::tuple<>(), std::string("org.a11y.atspi.Value"),
                std::string("CurrentValue"), sdbus::Variant(42.0));
    handle_next();
    frame();
    // The requested 42 lies above the maximum and is held to 10. The frame before this is what
    // brings the new value back to the bridge.
    EXPECT_EQ(reader.property<double>(path, "org.a11y.atspi.Value", "CurrentValue"), 10);
    int value_changes = 0;
    for (const Signal& s : reader.heard())
        value_changes += s.path == path && s.member == "PropertyChange" && s.detail == "accessible-value";
    // Going from 4 to 10 is told once, and the refused part of the request leaves no event of its
    // own.
    EXPECT_EQ(value_changes, 1);
}

TEST_F(BridgeFixture, TextInputsReadInCharactersAndTellTheirEdits) {
    // Eleven characters but thirteen bytes in UTF-8, as the two accented letters take two bytes
    // each. A mix-up of the two ways of counting therefore shows in the offsets below.
    const WidgetId text = input("h\u00e9llo\nw\u00f6rld", true);
    const WidgetId secret = window.add(window.root, TextInputContent{FieldText("abc")}, [] {
        Style style = placed(10, 200, 300, 30);
        style.password = true;
        return style;
    }());
    start();
    const std::string path = path_of(text);
    EXPECT_EQ(reader.property<std::int32_t>(path, "org.a11y.atspi.Text", "CharacterCount"), 11);
    std::string line;
    std::int32_t start = 0, end = 0;
    // Granularity 3 asks for the line around an offset. Character 7 is the second letter of the
    // second line, which starts at 6, after five letters and the line break, and ends before 11.
    reader.call(path, "org.a11y.atspi.Text", "GetStringAtOffset", std::tie(line, start, end), std::int32_t{7},
                std::uint32_t{3});
    EXPECT_EQ(line, "w\u00f6rld");
    EXPECT_EQ(start, 6);
    EXPECT_EQ(end, 11);
    struct Slice {
        std::int32_t start, end;
        const char* text;
    };
    // An end of -1 means the end of the text, so 9 to -1 gives characters 9 and 10. A negative
    // start is taken as 0, while a range that runs backwards or lies past the end gives an empty
    // string.
    for (const Slice s : {Slice{0, 2, "h\u00e9"}, Slice{9, -1, "ld"}, Slice{-5, 1, "h"}, Slice{8, 3, ""},
                          Slice{40, 50, ""}})
        EXPECT_EQ(reader.get<std::string>(path, "org.a11y.atspi.Text", "GetText", s.start, s.end), s.text)
            << s.start << ".." << s.end;
    // A password shows one bullet for each character, even to a reader, so its length can be read
    // but not its text.
    EXPECT_EQ(reader.get<std::string>(path_of(secret), "org.a11y.atspi.Text", "GetText", std::int32_t{0}, std::int32_t{-1}),
              "\u2022\u2022\u2022");

    // Replacing the whole content is a single request, unlike inserting or deleting a part, so one
    // handle_next() is enough.
    EXPECT_TRUE(reader.get<bool>(path_of(secret), "org.a11y.atspi.EditableText", "SetTextContents", std::string("wxyz")));
    handle_next();
    frame();
    EXPECT_EQ(reader.property<std::int32_t>(path_of(secret), "org.a11y.atspi.Text", "CharacterCount"), 4);

    // Focus is moved and the events so far are dropped, so that the password's edit above is not
    // counted with the one below.
    window.ui.focus(text);
    frame();
    (void)reader.heard();
    // The UI counts in bytes: 13 is the end of the text, which a reader knows as character 11. The
    // event below has to carry the 11.
    window.ui.set_selection(text, 13, 13);
    window.text("x");
    frame();
    std::vector<Signal> inserts;
    for (Signal& s : reader.heard())
        if (s.member == "TextChanged") inserts.push_back(std::move(s));
    // One event for the typed letter alone, rather than the old text deleted and the new one
    // inserted.
    ASSERT_EQ(inserts.size(), 1u);
    EXPECT_EQ(inserts[0].path, path);
    EXPECT_EQ(inserts[0].detail, "insert");
    EXPECT_EQ(inserts[0].detail1, 11);
    EXPECT_EQ(inserts[0].detail2, 1);
    EXPECT_EQ(inserts[0].data.get<std::string>(), "x");
}

TEST_F(BridgeFixture, RunsPlaceTheCaretTheEditsAndTheCharacters) {
    // Its height held by its bounds, so that layout shapes the text into rows.
    Style style = placed(10, 60, 300, 80);
    style.multiline = true;
    style.layout.size.height = StyleLength::automatic();
    style.layout.min_size.height = style.layout.max_size.height = StyleLength::px(80);
    const WidgetId text = window.add(window.root, TextInputContent{FieldText("h\u00e9llo\nw\u00f6rld")}, style);
    start();
    const std::string path = path_of(text);
    EXPECT_TRUE(reader.get<bool>(path, "org.a11y.atspi.Text", "SetCaretOffset", std::int32_t{6}));
    handle_next();
    // Character 6 is byte 7, because the accented letter before it takes two bytes. Both ends are
    // equal, as a caret is an empty selection.
    EXPECT_EQ(window.ui.selection_ranges().at(0), (std::pair<std::uint64_t, std::uint64_t>{7, 7}));
    frame();
    EXPECT_EQ(reader.property<std::int32_t>(path, "org.a11y.atspi.Text", "CaretOffset"), 6);
    int moves = 0;
    for (const Signal& s : reader.heard()) moves += s.member == "TextCaretMoved" && s.detail1 == 6;
    EXPECT_EQ(moves, 1);

    // Inserting and deleting go as a selection, then its replacement.
    EXPECT_TRUE(reader.get<bool>(path, "org.a11y.atspi.EditableText", "InsertText", std::int32_t{7}, std::string("\u00e4"),
                                 std::int32_t{1}));
    // The first request selects the place and the second puts the text there. Both have to be
    // carried out before the frame, or the bridge would be shown the text without the insertion.
    handle_next();
    handle_next();
    frame();
    // The letter went in at 7, between the first two letters of the second line. It was sent with
    // a length of 1 though it takes two bytes, so that length counts characters.
    EXPECT_EQ(reader.get<std::string>(path, "org.a11y.atspi.Text", "GetText", std::int32_t{6}, std::int32_t{-1}),
              "w\u00e4\u00f6rld");
    // The end is exclusive: 0 to 2 removes the first two characters and leaves the third.
    EXPECT_TRUE(reader.get<bool>(path, "org.a11y.atspi.EditableText", "DeleteText", std::int32_t{0}, std::int32_t{2}));
    handle_next();
    handle_next();
    frame();
    EXPECT_EQ(reader.get<std::string>(path, "org.a11y.atspi.Text", "GetText", std::int32_t{0}, std::int32_t{-1}),
              "llo\nw\u00e4\u00f6rld");

    // A character's box lies on its row inside the input, and its centre names it back.
    using Extents = sdbus::Struct<std::int32_t, std::int32_t, std::int32_t, std::int32_t>;
    const auto whole = reader.get<Extents>(path, "org.a11y.atspi.Component", "GetExtents", std::uint32_t{1});
    const auto first = reader.get<Extents>(path, "org.a11y.atspi.Text", "GetCharacterExtents", std::int32_t{0}, std::uint32_t{1});
    // After the edits the text has ten characters and the line break is at 3, so character 6 is
    // the third of the second line, while character 0 is on the first.
    const auto later = reader.get<Extents>(path, "org.a11y.atspi.Text", "GetCharacterExtents", std::int32_t{6}, std::uint32_t{1});
    EXPECT_GT(std::get<2>(later), 0);
    EXPECT_GT(std::get<1>(later), std::get<1>(first));
    EXPECT_GE(std::get<0>(later), std::get<0>(whole));
    EXPECT_LE(std::get<1>(later) + std::get<3>(later), std::get<1>(whole) + std::get<3>(whole));
    // The middle of the box is used because a point on its edge could belong to a neighbouring
    // character.
    EXPECT_EQ(reader.get<std::int32_t>(path, "org.a11y.atspi.Text", "GetOffsetAtPoint",
                                       std::get<0>(later) + std::get<2>(later) / 2,
                                       std::get<1>(later) + std::get<3>(later) / 2, std::uint32_t{1}),
              6);
}

TEST_F(BridgeFixture, ExtentsOnTheScreenAddTheWindowsPlaceAndTheFrameIsTheWindow) {
    using Extents = sdbus::Struct<std::int32_t, std::int32_t, std::int32_t, std::int32_t>;
    const WidgetId panel = window.add(window.root, PanelContent{}, placed(20, 140, 200, 100));
    const WidgetId save = window.add(panel, ButtonContent{"Save"}, placed(10, 10, 100, 30));
    const WidgetId text = input("hello", false);
    start();
    // The window's place on the screen is told apart from the tree. Its origin differs in x and y,
    // so swapped axes would show.
    bridge->place(Rect{140, 70, 400, 300});
    frame();
    const std::string frame_path =
        reader.get<std::vector<Ref>>(std::string(atspi::root_path), "org.a11y.atspi.Accessible", "GetChildren")
            .at(0)
            .get<1>();
    const auto extents = [&](const std::string& path, std::uint32_t coords) {
        return reader.get<Extents>(path, "org.a11y.atspi.Component", "GetExtents", coords);
    };
    // Coordinate type 0 is relative to the screen and 1 to the window, so the frame's own box
    // starts at 140, 70 in the first and at 0, 0 in the second.
    EXPECT_EQ(extents(frame_path, 0), (Extents{140, 70, 400, 300}));
    EXPECT_EQ(extents(frame_path, 1), (Extents{0, 0, 400, 300}));
    // The button sits in a panel, so its place in the window is taken from the layout. The
    // expectations below only add the window's origin to it.
    const Rect at = *window.ui.rect(save);
    const auto x = static_cast<std::int32_t>(at.x);
    const auto y = static_cast<std::int32_t>(at.y);
    EXPECT_EQ(extents(path_of(save), 0), (Extents{140 + x, 70 + y, 100, 30}));
    EXPECT_EQ(extents(path_of(save), 1), (Extents{x, y, 100, 30}));
    // Type 2 is relative to the parent, the panel, which gives back the position the button was
    // placed at.
    EXPECT_EQ(extents(path_of(save), 2), (Extents{10, 10, 100, 30}));
    EXPECT_TRUE(reader.get<bool>(path_of(save), "org.a11y.atspi.Component", "Contains", 140 + x, 70 + y, std::uint32_t{0}));
    // The same corner without the window's origin lies 140 to the left of the button and 70 above
    // it, so as a screen point it is outside.
    EXPECT_FALSE(reader.get<bool>(path_of(save), "org.a11y.atspi.Component", "Contains", x, y, std::uint32_t{0}));
    // A point 10 units inside the button on both axes, asked of the frame: the answer has to be
    // the button itself and not the panel around it.
    EXPECT_EQ(reader.get<Ref>(frame_path, "org.a11y.atspi.Component", "GetAccessibleAtPoint", 150 + x, 80 + y,
                              std::uint32_t{0})
                  .get<1>(),
              path_of(save));

    // A character's box and the character under a point move with the window too.
    const std::string input_path = path_of(text);
    const auto character = [&](std::uint32_t coords) {
        return reader.get<Extents>(input_path, "org.a11y.atspi.Text", "GetCharacterExtents", std::int32_t{2}, coords);
    };
    const Extents in_window = character(1);
    // Only the position moves with the window; width and height stay the same in both coordinate
    // types.
    EXPECT_EQ(character(0), (Extents{std::get<0>(in_window) + 140, std::get<1>(in_window) + 70,
                                     std::get<2>(in_window), std::get<3>(in_window)}));
    EXPECT_EQ(reader.get<std::int32_t>(input_path, "org.a11y.atspi.Text", "GetOffsetAtPoint",
                                       std::get<0>(in_window) + 140 + std::get<2>(in_window) / 2,
                                       std::get<1>(in_window) + 70 + std::get<3>(in_window) / 2, std::uint32_t{0}),
              2);

    // A move needs no new frame.
    bridge->place(Rect{200, 100, 400, 300});
    EXPECT_EQ(extents(path_of(save), 0), (Extents{200 + x, 100 + y, 100, 30}));
}

TEST_F(BridgeFixture, FocusMovesAndAnnouncementsAreTold) {
    const WidgetId first = button("One");
    const WidgetId second = button("Two", placed(10, 50, 100, 30));
    // Focused before the start, so this focus is part of the first tree and only the later move to
    // the second button is a change.
    window.ui.focus(first);
    start();
    // The focus move and both announcements fall into one frame, so the bridge gets them in a
    // single update, and the two messages end up joined in one name.
    window.ui.focus(second);
    window.ui.announce("Row 3 selected");
    window.ui.announce("Moved");
    frame();
    std::vector<std::string> told;
    std::optional<AccessNodeId> status;
    for (const Signal& s : reader.heard()) {
        if (s.member == "StateChanged" && s.detail == "focused")
            told.push_back((s.path == path_of(first) ? "one " : "two ") + std::to_string(s.detail1));
        if (s.member == "Focus") told.push_back(s.path == path_of(second) ? "focus two" : "focus other");
        // The announcement appears as a new child, and the event's variant holds the reference to
        // it. That is how the test finds a node that belongs to no widget it made.
        if (s.member == "ChildrenChanged" && s.detail == "add")
            status = atspi::path_node(s.data.get<Ref>().get<1>());
    }
    // The order matters here: the old button loses its focus before the new one gains it, and the
    // separate Focus event comes last.
    EXPECT_EQ(told, (std::vector<std::string>{"one 0", "two 1", "focus two"}));
    ASSERT_TRUE(status);
    const std::string path = atspi::node_path(*status);
    EXPECT_EQ(reader.get<std::uint32_t>(path, "org.a11y.atspi.Accessible", "GetRole"),
              static_cast<std::uint32_t>(Role::status_bar));
    EXPECT_EQ(reader.property<std::string>(path, "org.a11y.atspi.Accessible", "Name"), "Row 3 selected. Moved");
    const auto attributes =
        reader.get<std::map<std::string, std::string>>(path, "org.a11y.atspi.Accessible", "GetAttributes");
    EXPECT_EQ(attributes.at("live"), "polite");
}

// Showing is being on screen: a button below a scrolled view's fold is visible but not
// showing until a scroll brings it in, and the reader hears both buttons change.
TEST_F(BridgeFixture, ShowingFollowsTheScrollOfAView) {
    // The view is 100 high. The first button takes 0 to 30 of its content and the last 500 to 530,
    // so only the first is in sight at the start.
    Style scrolling = placed(0, 0, 300, 100);
    scrolling.scroll_y = true;
    const WidgetId view = window.panel(window.root, scrolling);
    const WidgetId first = window.add(view, ButtonContent{"Theme"}, placed(0, 0, 100, 30));
    const WidgetId last = window.add(view, ButtonContent{"Check for updates"}, placed(0, 500, 100, 30));
    start();
    const auto states = [&](WidgetId id) {
        return reader.get<std::vector<std::uint32_t>>(path_of(id), "org.a11y.atspi.Accessible", "GetState");
    };
    EXPECT_TRUE(has_state(states(first), State::showing));
    EXPECT_TRUE(has_state(states(last), State::visible));
    EXPECT_FALSE(has_state(states(last), State::showing));
    (void)reader.heard();

    // Scrolled by 430, the last button lies at 70 to 100, just inside the lower edge, and the
    // first at -430 to -400, fully above the view.
    window.ui.set_scroll_offset(view, 0, 430);
    frame();
    EXPECT_FALSE(has_state(states(first), State::showing));
    EXPECT_TRUE(has_state(states(first), State::visible));
    EXPECT_TRUE(has_state(states(last), State::showing));
    std::vector<std::string> told;
    for (const Signal& s : reader.heard())
        if (s.member == "StateChanged" && s.detail == "showing")
            told.push_back((s.path == path_of(first) ? "first " : s.path == path_of(last) ? "last " : "other ") +
                           std::to_string(s.detail1));
    // Sorted because the order of the two events is not part of what is checked. A change of
    // showing on another object would appear as "other" and fail the comparison.
    std::ranges::sort(told);
    EXPECT_EQ(told, (std::vector<std::string>{"first 0", "last 1"}));
}

TEST_F(BridgeFixture, FollowsTheStatusAndIdleFramesCostNoWakeUp) {
    const WidgetId save = button("Save");
    start();
    // Counted after the start, so that only the two frames without a change are measured.
    const std::uint64_t woken = bridge->wakes();
    frame();
    frame();
    EXPECT_EQ(bridge->wakes(), woken);

    a11y.set_enabled(false);
    handle_next();  // the deactivation
    EXPECT_FALSE(bridge->active());
    // The reader still calls the name from the first embedding, and the widget's object is no
    // longer there.
    EXPECT_EQ(reader.error_of(path_of(save), "org.a11y.atspi.Accessible", "GetRole"),
              "org.freedesktop.DBus.Error.UnknownObject");

    a11y.set_enabled(true);
    handle_next();  // a whole tree
    EXPECT_TRUE(bridge->active());
    // The application registers again once it is switched back on, and the reader has to take up
    // the name of this second embedding. The widget's path is the same as before.
    embedded(2);
    EXPECT_EQ(reader.get<std::uint32_t>(path_of(save), "org.a11y.atspi.Accessible", "GetRole"),
              static_cast<std::uint32_t>(Role::push_button));
}

TEST(AtSpiAddress, OnlyThePerUserUnixKindIsUsed) {
    struct Case {
        const char* address;
        bool usable;
    };
    // An address may list several alternatives separated by semicolons. One of another kind makes
    // the whole list unusable, even when a unix path comes first.
    for (const Case c : {Case{"unix:path=/run/user/1000/at-spi/bus", true}, Case{"unix:abstract=/tmp/x,guid=1", true},
                         Case{"tcp:host=localhost,port=4000", false}, Case{"", false},
                         Case{"unix:path=/a;tcp:host=b,port=1", false}})
        EXPECT_EQ(usable_atspi_address(c.address), c.usable) << c.address;
}

TEST(AtSpiBridge, StaysInactiveOnATcpBus) {
    testing::PortalBus bus{std::nullopt};
    auto posted = std::make_shared<PostedRequests>();
    {
        // The accessibility bus is given outright here, where the fixture leaves it unset. The
        // inner scope ends the bridge before the queue is checked, so a request posted at any
        // point of its life would be found.
        AtSpiBridge bridge(AtSpiConfig{.window = 1, .app = {"t", "t"}, .session_bus = bus.address(),
                                       .atspi_bus = "tcp:host=127.0.0.1,port=9", .sender = posted});
        EXPECT_FALSE(bridge.active());
    }
    EXPECT_TRUE(posted->empty());
}

}  // namespace
}  // namespace vorla
