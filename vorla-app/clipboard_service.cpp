/*
 * Passes text between the app and one platform clipboard, and takes a timed secret copy off it
 * when due. Copies of the service point to the same two shared records, so a write through one
 * window also ends a secret copy armed through another. Arming stores a hash and a deadline;
 * expiry consumes the deadline, hashes what the clipboard holds now and clears it on a match.
 * Operations beyond plain text return an error without touching the clipboard.
 */
#include "vorla-app/clipboard_service.hpp"

#include <sodium.h>

#include <array>
#include <cstring>
#include <mutex>

#include "vorla-app/platform_clipboard.hpp"
#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/text/secret.hpp"

namespace vorla {

namespace {

using HashKey = std::array<unsigned char, crypto_shorthash_KEYBYTES>;

// Drawn once per process, so a hash seen in one run tells nothing about another.
const HashKey& process_hash_key() {
    // A function-local static is initialized once even when threads race here, so all hashes of a
    // run use the same key and can be compared.
    static const HashKey key = [] {
        // sodium_init returns 1 when the library was already started, so only a negative value is
        // a failure.
        ensure(sodium_init() >= 0, "libsodium starts");
        HashKey drawn;
        crypto_shorthash_keygen(drawn.data());
        return drawn;
    }();
    return key;
}

std::uint64_t keyed_hash(const HashKey& key, std::string_view text) {
    unsigned char out[crypto_shorthash_BYTES];
    crypto_shorthash(out, reinterpret_cast<const unsigned char*>(text.data()), text.size(), key.data());
    std::uint64_t hash;
    // The hash is 8 bytes, which fill the integer exactly. Byte order does not matter, as hashes
    // are compared only within this process.
    std::memcpy(&hash, out, sizeof hash);
    return hash;
}

std::unexpected<ClipboardError> unsupported(std::string what) {
    return std::unexpected(ClipboardError(ClipboardUnsupported{std::move(what)}));
}

}  // namespace

struct ClipboardService::Platform {
    std::mutex lock;
    std::unique_ptr<PlatformClipboard> clipboard;
};

struct ClipboardService::SecretCopy {
    // Mutable so that the const deadline query can lock it.
    mutable std::mutex lock;
    const HashKey key = process_hash_key();  // never changes, so read without the lock
    // Means something only while `deadline` is set; ending a copy resets just the deadline.
    std::uint64_t hash = 0;
    std::optional<Instant> deadline;
};

ClipboardService::ClipboardService(std::unique_ptr<PlatformClipboard> platform)
    : platform_(std::make_shared<Platform>()), secret_(std::make_shared<SecretCopy>()) {
    platform_->clipboard = std::move(platform);
}

std::expected<ClipboardService, std::string> ClipboardService::open(std::unique_ptr<PlatformClipboard> display_clipboard) {
    // Refusing null here lets the other methods use the platform clipboard without checking it.
    if (!display_clipboard)
        return std::unexpected("the clipboard is opened for the event loop's display, once the app is launched");
    return ClipboardService(std::move(display_clipboard));
}

ClipboardError ClipboardService::watch(bool has_display) {
    if (!has_display) return ClipboardError::other("there is no display to watch the clipboard of");
    return ClipboardUnsupported{
        "change events on this platform: vorla watches the clipboard on X11 and over Wayland's data-control protocol "
        "only"};
}

ClipboardResult<std::string> ClipboardService::text() {
    std::lock_guard held(platform_->lock);
    return platform_->clipboard->text();
}

ClipboardResult<void> ClipboardService::set_text(std::string_view text) {
    {
        // The inner scope releases this lock before end_secret_copy takes the other one. On a
        // failed write the secret copy stays armed, since its text may still be on the clipboard.
        std::lock_guard held(platform_->lock);
        if (auto written = platform_->clipboard->set_text(text); !written) return written;
    }
    end_secret_copy();
    return {};
}

ClipboardResult<void> ClipboardService::set_secret_text(std::string_view) { return unsupported("unmonitored copies"); }

ClipboardResult<void> ClipboardService::clear() {
    {
        std::lock_guard held(platform_->lock);
        if (auto cleared = platform_->clipboard->clear(); !cleared) return cleared;
    }
    end_secret_copy();
    return {};
}

ClipboardResult<SharedClip> ClipboardService::shared() { return unsupported("images"); }

ClipboardResult<void> ClipboardService::set_shared(SharedClip) { return unsupported("images"); }

ClipboardResult<std::string> ClipboardService::first_text() { return unsupported("other kinds of content"); }

ClipboardResult<void> ClipboardService::set_text_pair(std::string_view, std::optional<std::string_view>) {
    return unsupported("HTML");
}

void ClipboardService::end_secret_copy() {
    std::lock_guard held(secret_->lock);
    secret_->deadline.reset();
}

std::optional<Instant> ClipboardService::secret_copy_deadline() const {
    std::lock_guard held(secret_->lock);
    return secret_->deadline;
}

void ClipboardService::arm_secret_copy(std::string_view text, Instant deadline) {
    std::lock_guard held(secret_->lock);
    // Arming again replaces the earlier hash and deadline, so one copy at a time is tracked.
    secret_->hash = keyed_hash(secret_->key, text);
    secret_->deadline = deadline;
}

SecretCopyExpiry ClipboardService::expire_secret_copy(std::optional<Instant> now) {
    std::uint64_t hash = 0;
    {
        std::lock_guard held(secret_->lock);
        // With a deadline of 10 s, a `now` of 9 s returns NothingDue, while 10 s or no `now` goes
        // on.
        if (!secret_->deadline || (now && *secret_->deadline > *now)) return {};
        // Consumed before the clipboard is looked at, so a second caller finds nothing due, even
        // if the clear below fails.
        secret_->deadline.reset();
        hash = secret_->hash;
    }
    // Read and clear under one hold, so a copy made in between is never cleared.
    std::lock_guard held(platform_->lock);
    auto current = platform_->clipboard->text();
    // An empty clipboard counts as changed. Any other read error counts as unchanged, so the
    // clipboard is cleared in case the secret is still there.
    const bool changed = current ? keyed_hash(secret_->key, *current) != hash
                                 : current.error().kind == ClipboardError::Kind::NoText;
    // Read back only to compare: it may be the secret itself.
    if (current) wipe_string(*current);
    if (changed) return {SecretCopyStatus::Left, std::nullopt};
    // A failed clear keeps the status Cleared and carries the error, so callers must look at both.
    if (auto cleared = platform_->clipboard->clear(); !cleared)
        return {SecretCopyStatus::Cleared,
                ClipboardError::other("the timed secret copy could not be cleared: " + cleared.error().format())};
    return {SecretCopyStatus::Cleared, std::nullopt};
}

std::unique_ptr<Clipboard> ui_clipboard(const std::expected<ClipboardService, std::string>& opened) {
    // The new object is a copy that shares the opened service's platform clipboard and secret-copy
    // state.
    if (opened) return std::make_unique<ClipboardService>(*opened);
    return std::make_unique<UnopenedClipboard>(opened.error());
}

}  // namespace vorla
