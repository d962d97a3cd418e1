#pragma once
// ClipboardService: the system clipboard as every window's Ui uses it, opened once the
// app is launched and shared by all windows (copies share one platform clipboard and one
// secret-copy state, each behind its own lock; no operation holds two locks).
//
// It also keeps a timed secret copy: text that is to leave the clipboard at a deadline
// unless the user copied something else meanwhile. Only a keyed hash of that text is
// kept. Nothing in the app arms one; any successful write or clear ends it.
//
// This platform's clipboard holds text only: images, HTML, other kinds and copies hidden
// from clipboard monitors answer ClipboardUnsupported. A copy that monitors and
// histories skip needs a marker that SDL's text clipboard cannot attach, and a plain copy
// in its place would land in clipboard history, so it is refused rather than downgraded.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "vorla-ui/base/instant.hpp"
#include "vorla-ui/ui/clipboard.hpp"

namespace vorla {

class PlatformClipboard;

enum class SecretCopyStatus : std::uint8_t {
    NothingDue = 0,
    Cleared = 1,  // due and still on the clipboard: cleared, unless an error says otherwise
    Left = 2,     // due, but the clipboard changed meanwhile: left alone
};

struct SecretCopyExpiry {
    SecretCopyStatus status = SecretCopyStatus::NothingDue;
    std::optional<ClipboardError> error;
};

class ClipboardService final : public Clipboard {
  public:
    // `display_clipboard` is the launched event loop's clipboard, or null before launch
    // (the error then says so).
    static std::expected<ClipboardService, std::string> open(std::unique_ptr<PlatformClipboard> display_clipboard);
    // This platform's clipboard sends no change events, so watching it always fails.
    static ClipboardError watch(bool has_display);

    ClipboardResult<std::string> text() override;
    ClipboardResult<void> set_text(std::string_view text) override;
    ClipboardResult<void> set_secret_text(std::string_view text) override;
    ClipboardResult<void> clear() override;
    ClipboardResult<SharedClip> shared() override;
    ClipboardResult<void> set_shared(SharedClip value) override;
    ClipboardResult<std::string> first_text() override;
    ClipboardResult<void> set_text_pair(std::string_view first, std::optional<std::string_view> second) override;

    std::optional<Instant> secret_copy_deadline() const;
    // Takes a due secret copy off the clipboard. Without `now` (at teardown) a pending
    // copy is always due; a deadline equal to `now` is due.
    SecretCopyExpiry expire_secret_copy(std::optional<Instant> now);
    // Marks `text`, which the caller has put on the clipboard, as a secret copy due at
    // `deadline`. Tests arm copies through this; the app arms none.
    void arm_secret_copy(std::string_view text, Instant deadline);

  private:
    struct Platform;
    struct SecretCopy;

    explicit ClipboardService(std::unique_ptr<PlatformClipboard> platform);

    // After a successful write or clear.
    void end_secret_copy();

    std::shared_ptr<Platform> platform_;
    std::shared_ptr<SecretCopy> secret_;
};

// The Ui's clipboard when opening failed: every operation answers the opening's error.
class UnopenedClipboard final : public Clipboard {
  public:
    explicit UnopenedClipboard(std::string why) : why_(std::move(why)) {}

    ClipboardResult<std::string> text() override { return fail(); }
    ClipboardResult<void> set_text(std::string_view) override { return fail(); }
    ClipboardResult<void> set_secret_text(std::string_view) override { return fail(); }
    ClipboardResult<void> clear() override { return fail(); }
    ClipboardResult<SharedClip> shared() override { return fail(); }
    ClipboardResult<void> set_shared(SharedClip) override { return fail(); }
    ClipboardResult<std::string> first_text() override { return fail(); }
    ClipboardResult<void> set_text_pair(std::string_view, std::optional<std::string_view>) override { return fail(); }

  private:
    std::unexpected<ClipboardError> fail() const { return std::unexpected(ClipboardError::other(why_)); }

    std::string why_;
};

// What a window's Ui copies and pastes through: the opened service, or the reason it
// could not be opened.
std::unique_ptr<Clipboard> ui_clipboard(const std::expected<ClipboardService, std::string>& opened);

}  // namespace vorla
