// Typed and composed text on its way through the host: the loop's records of it, the inputs
// converted from them and the app's batch are zero-filled before they go, so a password typed
// into a window leaves no copy in freed or live memory once the run is over; on the fake window
// system and through SDL itself. The probe (vorla-ui/tests/memory_probe.cpp) looks into every
// block this executable frees and scans its writable memory.

#include <gtest/gtest.h>

#include <SDL.h>
#include <string.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fake_window_system.hpp"
#include "vorla-app/clipboard_service.hpp"
#include "vorla-app/platform_clipboard.hpp"
#include "vorla-host/entry/run.hpp"
#include "vorla-host/sdl_window_system.hpp"
#include "vorla-ui/field_text.hpp"
#include "vorla-ui/tests/memory_probe.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {
namespace {

using testing::FakeGraphics;
using testing::FakeWindowSystem;
using testing::MemoryProbe;

using testing::heap_text;
using testing::long_secret;
using testing::short_secret;
constexpr auto& secrets = testing::test_secrets;

// One focused password field, and nothing kept of the input.
struct PasswordApp : AppHooks {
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

HostParts quiet_parts() {
    HostParts parts;
    parts.log = [](std::string_view) {};
    parts.read_appearance = [] { return SystemLook{}; };
    parts.clipboard = [] { return ClipboardService::open(std::make_unique<NoClipboard>()); };
    return parts;
}

TEST(HostSecretInput, TypedAndComposedTextLeavesNoCopyOnceTheRunIsOver) {
    for (const std::string_view secret : secrets) {
        SCOPED_TRACE(std::to_string(secret.size()) + " bytes");
        MemoryProbe probe(secrets);
        {
            AppConfig config;
            config.name = "tarvolen";
            PasswordApp app;
            FakeWindowSystem system;
            FakeGraphics graphics;
            using Composition = WindowInput::Composition;
            std::vector<SystemEvent> typing;
            typing.push_back(input({Composition{Composition::Kind::switched_on, {}, {}}}));
            typing.push_back(input({Composition{Composition::Kind::composing, heap_text(secret), std::nullopt}}));
            typing.push_back(input({Composition{Composition::Kind::committed, heap_text(secret), std::nullopt}}));
            typing.push_back(input({WindowInput::TextTyped{heap_text(secret), Modifiers{}}}));
            system.script.emplace_back();  // the main window opens
            system.script.push_back(std::move(typing));
            ASSERT_TRUE(run_on(config, app, system, graphics, quiet_parts()));
            ASSERT_EQ(probe.freed_holding(), 0u) << "while running";
        }
        EXPECT_EQ(probe.live_holding(), 0u);
        EXPECT_EQ(probe.freed_holding(), 0u);
    }
}

// A password field whose update hook plays the input method and the keyboard on SDL's own
// queue, as SDL's X11 backend posts them: key by key, committed whole, composed and left open.
struct SdlTypingApp final : PasswordApp {
    void update(FrameContext& ctx, std::vector<UiEvent>) override {
        const auto text_of = [&] { return std::get<TextInputContent>(ctx.ui.node(field).content).text.as_str(); };
        const auto push = [&](Uint32 type, std::string_view text) {
            SDL_Event event{};
            event.type = type;
            char* chars = type == SDL_TEXTINPUT ? event.text.text : event.edit.text;
            memcpy(chars, text.data(), text.size());
            if (type == SDL_TEXTINPUT) {
                event.text.windowID = ctx.window.key();
            } else {
                event.edit.windowID = ctx.window.key();
            }
            SDL_PushEvent(&event);
            explicit_bzero(&event, sizeof event);
        };
        ctx.wants_redraw = true;
        switch (stage++) {
            case 0:
                for (const char c : short_secret) push(SDL_TEXTINPUT, std::string_view(&c, 1));
                return;
            case 1:
                typed_whole = text_of() == short_secret;
                ctx.ui.set_input_text(field, "");
                push(SDL_TEXTINPUT, long_secret);
                return;
            case 2:
                committed = text_of() == long_secret;
                push(SDL_TEXTEDITING, short_secret);
                return;
            default:
                freed_while_running += probe->freed_holding();
                ctx.context.close_window(ctx.id);
                return;
        }
    }
    MemoryProbe* probe = nullptr;
    int stage = 0;
    bool typed_whole = false;
    bool committed = false;
    std::size_t freed_while_running = 0;
};

// SDL keeps the popped events' bytes in its recycled queue entries (outside our reach) and
// frees them at its end, where the probe zero-fills them; what is counted is ours.
TEST(HostSecretInputOnDisplay, TypedCommittedAndComposedThroughSdlLeaveNoCopy) {
    MemoryProbe probe(secrets);
    {
        auto system = SdlWindowSystem::create();
        ASSERT_TRUE(system) << system.error();
        AppConfig config;
        config.name = "tarvolen";
        SdlTypingApp app;
        app.probe = &probe;
        FakeGraphics graphics;
        ASSERT_TRUE(run_on(config, app, **system, graphics, quiet_parts()));
        EXPECT_TRUE(app.typed_whole);
        EXPECT_TRUE(app.committed);
        EXPECT_GE(app.stage, 4);
        EXPECT_EQ(app.freed_while_running, 0u);
    }
    EXPECT_EQ(probe.live_holding(), 0u);
}

}  // namespace
}  // namespace vorla
