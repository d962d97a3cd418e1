// A password read from the clipboard: a paste through SDL's clipboard, and the read-back by
// which a timed secret copy's expiry compares, free no block still holding a piece of it.
// The probe (vorla-ui/tests/memory_probe.cpp) looks into every block this executable frees.

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "vorla-app/clipboard_service.hpp"
#include "vorla-app/platform_clipboard.hpp"
#include "vorla-app/sdl_clipboard.hpp"
#include "vorla-ui/tests/memory_probe.hpp"
#include "vorla-ui/text/secret.hpp"

namespace vorla {
namespace {

using testing::MemoryProbe;
constexpr auto& secrets = testing::test_secrets;

// SDL's clipboard without a display: its dummy video driver keeps the text in SDL itself,
// which our code reads just as it reads the X11 one.
TEST(SecretClipboard, APasteThroughSdlLeavesSdlsCopyWiped) {
    ASSERT_EQ(SDL_setenv("SDL_VIDEODRIVER", "dummy", 1), 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    for (const std::string_view secret : secrets) {
        SCOPED_TRACE(std::to_string(secret.size()) + " bytes");
        std::string put = testing::heap_text(secret);
        ASSERT_EQ(SDL_SetClipboardText(put.c_str()), 0) << SDL_GetError();
        wipe_string(put);
        SdlClipboard clipboard;
        MemoryProbe probe(secrets);
        ClipboardResult<std::string> read = clipboard.text();
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, secret);
        wipe_string(*read);  // as the field does once it has inserted it
        EXPECT_EQ(probe.freed_holding(), 0u);
    }
    SDL_Quit();
}

// A clipboard that hands out the password it holds, on the heap.
struct HoldingClipboard final : PlatformClipboard {
    ClipboardResult<std::string> text() override { return testing::heap_text(held); }
    ClipboardResult<void> set_text(std::string_view) override { return {}; }
    ClipboardResult<void> clear() override {
        held = {};
        return {};
    }
    std::string_view held;
};

TEST(SecretClipboard, AnExpiringSecretCopyWipesWhatItReadsBack) {
    for (const std::string_view secret : secrets) {
        SCOPED_TRACE(std::to_string(secret.size()) + " bytes");
        auto platform = std::make_unique<HoldingClipboard>();
        platform->held = secret;
        HoldingClipboard& held = *platform;
        auto service = ClipboardService::open(std::move(platform));
        ASSERT_TRUE(service);
        const Instant now = Instant{} + std::chrono::hours(1);
        service->arm_secret_copy(secret, now);
        MemoryProbe probe(secrets);
        const SecretCopyExpiry expiry = service->expire_secret_copy(now);
        EXPECT_EQ(expiry.status, SecretCopyStatus::Cleared);
        EXPECT_TRUE(held.held.empty());
        EXPECT_EQ(probe.freed_holding(), 0u);
    }
}

}  // namespace
}  // namespace vorla
