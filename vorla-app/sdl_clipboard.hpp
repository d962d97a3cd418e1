#pragma once
// SdlClipboard: the system clipboard through SDL's text clipboard. It works once SDL's
// video subsystem runs (the window host starts it); before that, and after it stops,
// every call fails with SDL's message.

#include "vorla-app/platform_clipboard.hpp"

namespace vorla {

class SdlClipboard final : public PlatformClipboard {
  public:
    ClipboardResult<std::string> text() override;
    ClipboardResult<void> set_text(std::string_view text) override;
    // Writes the empty text: SDL has no call that empties the clipboard.
    ClipboardResult<void> clear() override;
};

}  // namespace vorla
