// Typed and composed text on its way through the host: the loop's records of it, the inputs
// converted from them and the app's batch are zero-filled before they go, so a password typed
// into a window leaves no copy in freed or live memory once the run is over. The operator new
// of this executable keeps the blocks (vorla-ui/tests/memory_probe.cpp).

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fake_window_system.hpp"
#include "vorla-app/clipboard_service.hpp"
#include "vorla-app/platform_clipboard.hpp"
#include "vorla-host/run.hpp"
#include "vorla-ui/field_text.hpp"
#include "vorla-ui/tests/memory_probe.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace vorla {
namespace {

using testing::FakeGraphics;
using testing::FakeWindowSystem;
using testing::MemoryProbe;

constexpr std::string_view secret = "Quokka-hunter2-9871";

// One focused password field, and nothing kept of the input.
struct PasswordApp final : AppHooks {
    void init(FrameContext&) override {}
    void view(Ui& ui, AppWindowId) override {
        const WidgetId root = ui.set_root(Style{});
        Style style;
        style.password = true;
        field = ui.add_widget(root, TextInputContent{FieldText(FieldText::plain_from(""))}, style);
        ui.set_focus(field);
    }
    void update(FrameContext&, std::vector<UiEvent>) override {}
    void on_input(FrameContext&, const InputBatch&) override {}
    void on_file_chosen(FrameContext&, std::uint64_t, std::vector<ChosenFile>) override {}

    WidgetId field;
};

struct NoClipboard final : PlatformClipboard {
    ClipboardResult<std::string> text() override { return std::unexpected(ClipboardError::no_text()); }
    ClipboardResult<void> set_text(std::string_view) override { return {}; }
    ClipboardResult<void> clear() override { return {}; }
};

SystemEvent input(WindowInput input) { return {SystemEvent::Input{1, std::move(input)}}; }

TEST(HostSecretInput, TypedAndComposedTextLeavesNoCopyOnceTheRunIsOver) {
    const std::array<std::string_view, 1> patterns{secret};
    MemoryProbe probe(patterns);
    {
        AppConfig config;
        config.name = "tarvolen";
        PasswordApp app;
        FakeWindowSystem system;
        FakeGraphics graphics;
        HostParts parts;
        parts.log = [](std::string_view) {};
        parts.read_appearance = [] { return SystemLook{}; };
        parts.clipboard = [] { return ClipboardService::open(std::make_unique<NoClipboard>()); };
        using Composition = WindowInput::Composition;
        std::vector<SystemEvent> typing;
        typing.push_back(input({Composition{Composition::Kind::switched_on, {}, {}}}));
        typing.push_back(input({Composition{Composition::Kind::composing, std::string(secret), std::nullopt}}));
        typing.push_back(input({Composition{Composition::Kind::committed, std::string(secret), std::nullopt}}));
        typing.push_back(input({WindowInput::TextTyped{std::string(secret), Modifiers{}}}));
        system.script.emplace_back();  // the main window opens
        system.script.push_back(std::move(typing));
        ASSERT_TRUE(run_on(config, app, system, graphics, std::move(parts)));
        ASSERT_EQ(probe.freed_holding(), 0u) << "while running";
    }
    EXPECT_EQ(probe.live_holding(), 0u);
    EXPECT_EQ(probe.freed_holding(), 0u);
}

}  // namespace
}  // namespace vorla
