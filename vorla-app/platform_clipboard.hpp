#pragma once
// PlatformClipboard: the seam between the clipboard service and the system's clipboard
// (SDL's text clipboard in the app, a fake in tests). One call each; the service does the
// locking.

#include <string>
#include <string_view>

#include "vorla-ui/ui/clipboard.hpp"

namespace vorla {

class PlatformClipboard {
  public:
    virtual ~PlatformClipboard() = default;
    // ClipboardError::no_text() when the clipboard holds no text.
    virtual ClipboardResult<std::string> text() = 0;
    virtual ClipboardResult<void> set_text(std::string_view text) = 0;
    virtual ClipboardResult<void> clear() = 0;
};

}  // namespace vorla
