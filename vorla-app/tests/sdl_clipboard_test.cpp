/*
 * Checks the SDL clipboard on its own without video, then through the service on a real X11
 * display.
 */
#include "vorla-app/sdl_clipboard.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include "vorla-app/clipboard_service.hpp"

namespace vorla {
namespace {

TEST(SdlClipboard, FailsWithSdlsMessageWhileVideoIsNotRunning) {
    // Constructing it without video works; the failure comes from the calls.
    SdlClipboard clipboard;
    const auto read = clipboard.text();
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().kind, ClipboardError::Kind::Other);
    EXPECT_FALSE(read.error().format().empty());
    EXPECT_FALSE(clipboard.set_text("x"));
}

// Runs under Xvfb: the X11 clipboard through SDL, as the window host opens it.
TEST(SdlClipboardOnDisplay, CopiesPastesAndClearsTheX11Clipboard) {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // Makes sure that the X11 clipboard is the one being tested, not another driver's.
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
    {
        // The inner scope destroys the service and its SdlClipboard before SDL_Quit.
        auto service = ClipboardService::open(std::make_unique<SdlClipboard>());
        ASSERT_TRUE(service);
        // Expects a display on which nothing has been copied yet.
        EXPECT_EQ(service->text().error(), ClipboardError::no_text());
        ASSERT_TRUE(service->set_text("caf\xC3\xA9\tR U R'\n"));
        EXPECT_EQ(service->text(), "caf\xC3\xA9\tR U R'\n");
        ASSERT_TRUE(service->clear());
        EXPECT_EQ(service->text().error(), ClipboardError::no_text());
    }
    SDL_Quit();
}

}  // namespace
}  // namespace vorla
