// A password in memory: after each path it takes through the Ui (typed, composed, shown in
// clear, set and replaced by a screen reader, the field gone), no live heap block holds it
// but the field's own text, and no block was freed still holding it. The operator new of this
// executable keeps the blocks (tests/memory_probe.cpp).

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vorla-ui/field_text.hpp"
#include "vorla-ui/fonts.hpp"
#include "vorla-ui/tests/input_fixture.hpp"
#include "vorla-ui/tests/memory_probe.hpp"
#include "vorla-ui/ui/access/access_ids.hpp"
#include "vorla-ui/ui/access/tree_update.hpp"
#include "vorla-ui/ui/composition.hpp"
#include "vorla-ui/ui/draw_command.hpp"
#include "vorla-ui/ui/input_refs.hpp"
#include "vorla-ui/ui/text_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {
namespace {

using testing::MemoryProbe;
using testing::placed;

// No spaces, so that shaping takes it as one word; longer than a short string's own bytes.
constexpr std::string_view secret = "Quokka-hunter2-9871";
constexpr char16_t secret16[] = u"Quokka-hunter2-9871";

// The password as UTF-8 and as UTF-16 (what the shaper hands ICU).
const std::array<std::string_view, 2> patterns{
    secret, std::string_view(reinterpret_cast<const char*>(secret16), secret.size() * sizeof(char16_t))};

// One password field, focused and laid out, on fonts that outlive the Ui as a window's do.
struct SecretWindow {
    Fonts fonts = Fonts::with_builtin_fonts();
    std::unique_ptr<Ui> ui = std::make_unique<Ui>(fonts);
    WidgetId input;

    explicit SecretWindow(bool shown) : shown(shown) {
        const WidgetId root = ui->set_root(placed(0, 0, 800, 600));
        ui->set_frame_instant(Instant{} + std::chrono::hours(1));
        Style style = placed(10, 10, 300, 40);
        style.password = true;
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
    const void* field_text() const { return std::get<TextInputContent>(ui->node(input).content).text.as_str().data(); }
    std::string_view text() const { return std::get<TextInputContent>(ui->node(input).content).text.as_str(); }
    bool request(AccessAction action, std::string_view text) {
        ActionRequest request{access_widget_id(input), action, std::string(text)};
        return ui->handle_access_action(request);
    }
    // Live blocks holding the password other than the field's own text (and, while it is
    // composed, the composition's); a password shown in clear is also in its laid-out lines
    // and its accessible text as long as it is shown, so none is counted for it.
    std::size_t copies(const MemoryProbe& probe, std::span<const void* const> composing = {}) const {
        if (shown) return 0;
        std::vector<const void*> allowed(composing.begin(), composing.end());
        allowed.push_back(field_text());
        return probe.live_holding(allowed);
    }
    // The pending composition's text and its laid-out record's.
    std::array<const void*, 2> composition() const {
        const CompositionRecord* laid_out = ui->text_state().compositions.find(input);
        return {ui->input_refs().composition.text.data(), laid_out ? laid_out->text.data() : nullptr};
    }

    bool shown;
};

void type_each_character(SecretWindow& w) {
    for (char c : secret) w.send(InputEvent::Text{std::string(1, c)});
}

TEST(SecretMemory, TypedComposedAndCommittedPasswordsLeaveOnlyTheFieldsText) {
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown in clear" : "masked");
        SecretWindow w(shown);
        MemoryProbe probe(patterns);

        type_each_character(w);
        w.frame();
        EXPECT_EQ(w.text(), secret);
        EXPECT_EQ(w.copies(probe), 0u) << "typed";
        EXPECT_EQ(probe.freed_holding(), 0u) << "typed";

        w.ui->set_input_text(w.input, "");
        w.frame();
        w.send(InputEvent::Ime{InputEvent::Ime::Preedit{std::string(secret), std::nullopt}});
        w.frame();
        EXPECT_EQ(w.copies(probe, w.composition()), 0u) << "composing";
        w.send(InputEvent::Text{std::string(secret)});
        w.frame();
        EXPECT_EQ(w.text(), secret);
        EXPECT_EQ(w.copies(probe), 0u) << "committed";
        EXPECT_EQ(probe.freed_holding(), 0u) << "composed and committed";

        // Gone with its Ui, while the window's fonts (and their shaped words) stay.
        w.ui.reset();
        EXPECT_EQ(probe.live_holding(), 0u) << "after the Ui";
        EXPECT_EQ(probe.freed_holding(), 0u) << "after the Ui";
    }
}

TEST(SecretMemory, AReplacedPasswordLeavesNoCopyOfTheOldOne) {
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown in clear" : "masked");
        SecretWindow w(shown);
        MemoryProbe probe(patterns);
        w.send(InputEvent::Text{std::string(secret)});
        w.frame();
        w.ui->set_input_text(w.input, "another");
        w.frame();
        EXPECT_EQ(probe.live_holding(), 0u);
        EXPECT_EQ(probe.freed_holding(), 0u);
        w.ui.reset();
        EXPECT_EQ(probe.freed_holding(), 0u) << "after the Ui";
    }
}

TEST(SecretMemory, AScreenReadersValuesAreWipedAndSoIsTheValueTheyReplace) {
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown in clear" : "masked");
        SecretWindow w(shown);
        MemoryProbe probe(patterns);

        EXPECT_TRUE(w.request(AccessAction::set_value, secret));
        w.frame();
        EXPECT_EQ(w.text(), secret);
        EXPECT_EQ(w.copies(probe), 0u) << "set";
        EXPECT_EQ(probe.freed_holding(), 0u) << "set";

        // Replacing the selection compares the field's text before and after.
        EXPECT_TRUE(w.request(AccessAction::replace_selected_text, "x"));
        w.frame();
        EXPECT_EQ(w.copies(probe), 0u) << "replaced";
        EXPECT_EQ(probe.freed_holding(), 0u) << "replaced";
        w.ui.reset();
        EXPECT_EQ(probe.live_holding(), 0u) << "after the Ui";
        EXPECT_EQ(probe.freed_holding(), 0u) << "after the Ui";
    }
}

}  // namespace
}  // namespace vorla
