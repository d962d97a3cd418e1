// A password in memory: after each path it takes through the Ui (typed, committed, pasted,
// composed, shown and hidden, set and replaced by a screen reader, restyled, shortened, the
// Ui gone), nothing in the process's writable memory holds a piece of it but the field's own
// text, and no block was freed still holding one. Both a password short enough for a short
// string's own bytes and a longer one; pieces are prefixes, tails and the whole (the probe,
// tests/memory_probe.cpp, looks into every freed block and scans every writable mapping).

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vorla-ui/base/dead_stack.hpp"
#include "vorla-ui/field_text.hpp"
#include "vorla-ui/fonts.hpp"
#include "vorla-ui/tests/input_fixture.hpp"
#include "vorla-ui/tests/memory_probe.hpp"
#include "vorla-ui/text/text_buffer.hpp"
#include "vorla-ui/ui/access/tree_update.hpp"
#include "vorla-ui/ui/access_ids.hpp"
#include "vorla-ui/ui/access_state.hpp"
#include "vorla-ui/ui/clipboard.hpp"
#include "vorla-ui/ui/composition.hpp"
#include "vorla-ui/ui/draw_command.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/input_refs.hpp"
#include "vorla-ui/ui/key_action.hpp"
#include "vorla-ui/ui/text_layout.hpp"
#include "vorla-ui/ui/text_measure.hpp"
#include "vorla-ui/ui/text_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {
namespace {

using testing::heap_text;
using testing::long_secret;
using testing::MemoryProbe;
using testing::placed;
using testing::short_secret;
constexpr auto& secrets = testing::test_secrets;

// A clipboard holding one password, handed out on the heap.
struct PasswordClipboard final : Clipboard {
    explicit PasswordClipboard(std::string_view secret) : secret(secret) {}
    ClipboardResult<std::string> text() override { return heap_text(secret); }
    ClipboardResult<void> set_text(std::string_view) override { return {}; }
    ClipboardResult<void> set_secret_text(std::string_view) override { return {}; }
    ClipboardResult<void> clear() override { return {}; }
    ClipboardResult<SharedClip> shared() override { return std::unexpected(ClipboardError::no_text()); }
    ClipboardResult<void> set_shared(SharedClip) override { return {}; }
    ClipboardResult<std::string> first_text() override { return std::unexpected(ClipboardError::no_text()); }
    ClipboardResult<void> set_text_pair(std::string_view, std::optional<std::string_view>) override { return {}; }
    std::string_view secret;
};

// One password field, focused and laid out, on fonts that outlive the Ui as a window's do.
struct SecretWindow {
    Fonts fonts = Fonts::with_builtin_fonts();
    std::unique_ptr<Ui> ui = std::make_unique<Ui>(fonts);
    WidgetId root;
    WidgetId input;
    Style style = placed(10, 10, 300, 40);

    SecretWindow(std::string_view secret, bool password, bool shown) {
        root = ui->set_root(placed(0, 0, 800, 600));
        ui->set_frame_instant(Instant{} + std::chrono::hours(1));
        ui->set_clipboard(std::make_unique<PasswordClipboard>(secret));
        style.password = password;
        style.password_shown = shown;
        input = ui->add_widget(root, TextInputContent{FieldText(FieldText::plain_from(""))}, style);
        ui->set_focus(input);
        frame();
    }

    // A layout, a paint and an accessibility update, as a frame with a screen reader makes them.
    void frame() {
        (void)ui->layout(800.0f, 600.0f);
        (void)ui->paint_frame();
        (void)ui->access_update();
    }
    bool send(InputEvent event) { return ui->handle_event(std::move(event)); }
    std::string_view text() const { return std::get<TextInputContent>(ui->node(input).content).text.as_str(); }
    bool request(AccessAction action, std::string_view text) {
        ActionRequest request{access_widget_id(input), action, heap_text(text)};
        return ui->handle_access_action(request);
    }
    void restyle(bool password, bool shown) {
        style.password = password;
        style.password_shown = shown;
        ui->set_style(input, style);
    }
    void key(KeyAction action, Modifiers modifiers = {}) { ui->handle_key(action_value(action), modifiers); }
    // Places in memory holding a piece of a password other than the field's own text and,
    // while one is composed, the composition's texts; while the field shows its text in
    // clear, also its laid-out lines, its measure's key, and its accessible nodes and runs.
    std::size_t copies(const MemoryProbe& probe, bool clear) const {
        std::vector<std::string_view> allowed{text()};
        const PendingComposition& pending = UiInternal::input_refs(*ui).composition;
        allowed.emplace_back(pending.text.data(), pending.text.size());
        if (const CompositionRecord* laid_out = UiInternal::text_state(*ui).compositions.find(input))
            allowed.push_back(laid_out->text.view());
        if (clear) {
            TextState& state = UiInternal::text_state(*ui);
            if (const TextLayout* layout = state.layouts.find(input))
                for (const text::BufferLine& line : layout->buffer.lines()) allowed.push_back(line.text());
            if (const TextMeasure* measure = state.measures.find(input)) allowed.push_back(measure->key);
            const auto texts_of = [&](const AccessNode& node) {
                for (const AccessProperty& p : node.properties)
                    if (const auto* text = std::get_if<std::string>(&p.value)) allowed.push_back(*text);
            };
            AccessState& access = UiInternal::access_state(*ui);
            for (const auto& [id, node] : access.sent) texts_of(node);
            if (const auto runs = access.text_runs.find(input); runs != access.text_runs.end()) {
                allowed.push_back(runs->second.text);
                for (const RunParagraph& paragraph : runs->second.paragraphs)
                    for (const RunRecord& run : paragraph.runs) texts_of(run.node);
            }
        }
        return probe.live_holding(allowed);
    }
};

struct Step {
    const char* name;
    std::function<void(SecretWindow&, std::string_view secret)> run;
    bool clear_after = false;  // the field shows its text in clear afterwards, whatever it did before
};

void type_each_character(SecretWindow& w, std::string_view secret) {
    for (char c : secret) w.send(InputEvent::Text{std::string(1, c)});
}

void select_all(SecretWindow& w) {
    UiInternal::focus_state(*w.ui).anchor = 0;
    UiInternal::focus_state(*w.ui).caret = w.text().size();
}

const Step steps[] = {
    {"typed", type_each_character},
    {"committed", [](SecretWindow& w, std::string_view secret) { w.send(InputEvent::Text{heap_text(secret)}); }},
    {"pasted", [](SecretWindow& w, std::string_view) { w.ui->handle_key(action_value(KeyAction::Paste), Modifiers{.control = true}); }},
    {"composed", [](SecretWindow& w, std::string_view secret) {
         w.send(InputEvent::Ime{InputEvent::Ime::Preedit{heap_text(secret), std::nullopt}});
     }},
    {"composed, then committed", [](SecretWindow& w, std::string_view secret) {
         w.send(InputEvent::Ime{InputEvent::Ime::Preedit{heap_text(secret), std::nullopt}});
         w.frame();
         w.send(InputEvent::Text{heap_text(secret)});
     }},
    {"set by a screen reader", [](SecretWindow& w, std::string_view secret) {
         EXPECT_TRUE(w.request(AccessAction::set_value, secret));
     }},
    {"replaced by a screen reader", [](SecretWindow& w, std::string_view secret) {
         EXPECT_TRUE(w.request(AccessAction::set_value, secret));
         w.frame();
         EXPECT_TRUE(w.request(AccessAction::replace_selected_text, "x"));
     }},
    {"shortened in place", [](SecretWindow& w, std::string_view secret) {
         w.send(InputEvent::Text{heap_text(secret)});
         w.frame();
         select_all(w);
         w.send(InputEvent::Text{std::string("x")});
     }},
    {"shown, then hidden", [](SecretWindow& w, std::string_view secret) {
         type_each_character(w, secret);
         w.frame();
         w.restyle(true, !w.style.password_shown);
         w.frame();
         w.restyle(true, !w.style.password_shown);
     }},
    {"restyled to plain", [](SecretWindow& w, std::string_view secret) {
         type_each_character(w, secret);
         w.frame();
         w.restyle(false, false);
         w.frame();
         w.send(InputEvent::Text{std::string("x")});
     }, true},
};

// The probe itself: a block freed through delete or through the C library's free still
// holding a piece, a live one outside what is allowed, and a copy on the stack.
TEST(SecretMemory, TheProbeFindsFreedLiveAndStackCopies) {
    wipe_dead_stack();
    MemoryProbe probe(secrets);
    auto* held = new std::string(heap_text(long_secret.substr(3, 8)));
    EXPECT_EQ(probe.live_holding(), 1u);
    EXPECT_EQ(probe.live_holding(std::array{std::string_view(*held)}), 0u);
    delete held;
    EXPECT_EQ(probe.freed_holding(), 1u) << "the string's buffer";
    const std::string_view tail = short_secret.substr(1);  // what a moved short string leaves
    char* copied = strndup(tail.data(), tail.size());
    asm volatile("" : : "r"(copied) : "memory");
    std::free(copied);
    EXPECT_EQ(probe.freed_holding(), 1u) << "freed by the C library";
    EXPECT_EQ(probe.live_holding(), 0u) << "freed memory is zero-filled";
    {
        volatile char on_stack[16];
        for (std::size_t i = 0; i < short_secret.size(); ++i) on_stack[i] = short_secret[i];
        EXPECT_EQ(probe.live_holding(), 1u);
        for (volatile char& c : on_stack) c = 0;
    }
}

TEST(SecretMemory, NoPathLeavesAPieceOfAPasswordButTheFieldsText) {
    for (const std::string_view secret : secrets) {
        for (const bool shown : {false, true}) {
            for (const Step& step : steps) {
                SCOPED_TRACE(std::string(step.name) + (shown ? ", shown in clear, " : ", masked, ") +
                             std::to_string(secret.size()) + " bytes");
                SecretWindow w(secret, true, shown);
                MemoryProbe probe(secrets);
                step.run(w, secret);
                w.frame();
                EXPECT_EQ(probe.freed_holding(), 0u);
                EXPECT_EQ(w.copies(probe, shown || step.clear_after), 0u);
                // Gone with its Ui (a composition still open), while the window's fonts stay.
                w.ui.reset();
                EXPECT_EQ(probe.live_holding(), 0u) << "after the Ui";
                EXPECT_EQ(probe.freed_holding(), 0u) << "after the Ui";
            }
        }
    }
}

// How a field looks: a masked password, a password shown in clear, a plain field.
enum class Look { masked, shown, plain };

// Edits made between two restyles, each through the Ui's own key, text and screen-reader paths.
struct Edit {
    const char* name;
    std::function<void(SecretWindow&, std::string_view secret)> run;
};

const Edit edits[] = {
    {"Backspace", [](SecretWindow& w, std::string_view) { w.key(KeyAction::Backspace); }},
    {"Delete", [](SecretWindow& w, std::string_view) {
         w.key(KeyAction::Home);
         w.key(KeyAction::Delete);
     }},
    {"Ctrl+Backspace", [](SecretWindow& w, std::string_view) { w.key(KeyAction::CtrlBackspace); }},
    {"Ctrl+Delete", [](SecretWindow& w, std::string_view) {
         w.key(KeyAction::Home);
         w.key(KeyAction::CtrlDelete);
     }},
    {"Ctrl+Shift+Backspace", [](SecretWindow& w, std::string_view) { w.key(KeyAction::CtrlShiftBackspace); }},
    {"Ctrl+Shift+Delete", [](SecretWindow& w, std::string_view) {
         w.key(KeyAction::Home);
         w.key(KeyAction::CtrlShiftDelete);
     }},
    {"typed", [](SecretWindow& w, std::string_view) { w.send(InputEvent::Text{std::string("x")}); }},
    {"pasted", [](SecretWindow& w, std::string_view) { w.key(KeyAction::Paste, Modifiers{.control = true}); }},
    {"all selected and typed over", [](SecretWindow& w, std::string_view) {
         w.key(KeyAction::SelectAll, Modifiers{.control = true});
         w.send(InputEvent::Text{std::string("y")});
     }},
    {"undone and redone", [](SecretWindow& w, std::string_view) {
         w.key(KeyAction::Undo, Modifiers{.control = true});
         w.key(KeyAction::Redo, Modifiers{.control = true});
     }},
    {"set by a screen reader", [](SecretWindow& w, std::string_view secret) {
         EXPECT_TRUE(w.request(AccessAction::set_value, secret));
     }},
};

// The looks a field takes in turn, from how it was built; after the last it is restyled to a
// masked password and a key is pressed. Between them the rows make every move from one look
// to another.
struct Order {
    const char* name;
    std::vector<Look> looks;
};

const Order orders[] = {
    {"password, plain", {Look::masked, Look::plain}},
    {"shown, plain, shown", {Look::shown, Look::plain, Look::shown}},
    {"plain, password, plain", {Look::plain, Look::masked, Look::plain}},
    {"plain, shown, plain", {Look::plain, Look::shown, Look::plain}},
    {"password, shown, plain", {Look::masked, Look::shown, Look::plain}},
};

// A field restyled back and forth with an edit after each restyle: no order stops the program
// or leaves a piece of the password behind. A field built plain is typed into while plain, laid
// out after each character (shaped through the fonts' shared word cache, given to the screen
// reader), and holds nothing of the password once it becomes one.
TEST(SecretMemory, EveryOrderOfRestylesWithEditsBetweenLeavesNoPiece) {
    for (const std::string_view secret : secrets) {
        for (const Order& order : orders) {
            for (const Edit& edit : edits) {
                SCOPED_TRACE(std::string(order.name) + ", " + edit.name + ", " +
                             std::to_string(secret.size()) + " bytes");
                const Look first = order.looks.front();
                SecretWindow w(secret, first != Look::plain, first == Look::shown);
                std::optional<MemoryProbe> probe;
                if (first != Look::plain) probe.emplace(secrets);
                for (const char c : secret) {
                    w.send(InputEvent::Text{std::string(1, c)});
                    if (!probe) w.frame();
                }
                w.frame();
                if (!probe) {
                    wipe_dead_stack();  // the plain field's editing was no secret's
                    probe.emplace(secrets);
                }
                for (std::size_t i = 1; i < order.looks.size(); ++i) {
                    w.restyle(order.looks[i] != Look::plain, order.looks[i] == Look::shown);
                    w.frame();
                    edit.run(w, secret);
                    w.frame();
                }
                w.restyle(true, false);
                w.frame();
                w.key(KeyAction::Backspace);
                w.send(InputEvent::Text{std::string("z")});
                w.frame();
                EXPECT_FALSE(std::get<TextInputContent>(w.ui->node(w.input).content).text.is_rope());
                EXPECT_EQ(probe->freed_holding(), 0u);
                EXPECT_EQ(w.copies(*probe, false), 0u);
                w.ui.reset();
                EXPECT_EQ(probe->live_holding(), 0u) << "after the Ui";
                EXPECT_EQ(probe->freed_holding(), 0u) << "after the Ui";
            }
        }
    }
}

// A plain field typed into (its text a rope with an undo history) and then made a password:
// the text moves into the password's buffer, the rope and the history are wiped, and the next
// key goes on as a password edit. Laid out after each character, the plain text was shaped
// through the fonts' shared word cache too, which the restyle wipes.
TEST(SecretMemory, ARestyleToAPasswordWipesTheTypedRopeAndItsHistory) {
    for (const std::string_view secret : secrets) {
        SCOPED_TRACE(std::to_string(secret.size()) + " bytes");
        SecretWindow w(secret, false, false);
        for (const char c : secret) {
            w.send(InputEvent::Text{std::string(1, c)});
            w.frame();
        }
        wipe_dead_stack();  // the plain field's editing was no secret's
        ASSERT_TRUE(std::get<TextInputContent>(w.ui->node(w.input).content).text.is_rope());
        MemoryProbe probe(secrets);
        w.restyle(true, false);
        w.frame();
        EXPECT_FALSE(std::get<TextInputContent>(w.ui->node(w.input).content).text.is_rope());
        EXPECT_EQ(w.copies(probe, false), 0u) << "restyled";
        w.send(InputEvent::Text{std::string("x")});
        w.frame();
        EXPECT_TRUE(w.text().starts_with(secret) && w.text().size() == secret.size() + 1 && w.text().back() == 'x');
        EXPECT_EQ(w.copies(probe, false), 0u) << "typed on";
        EXPECT_EQ(probe.freed_holding(), 0u);
        w.ui.reset();
        EXPECT_EQ(probe.live_holding(), 0u) << "after the Ui";
        EXPECT_EQ(probe.freed_holding(), 0u) << "after the Ui";
    }
}

}  // namespace
}  // namespace vorla
