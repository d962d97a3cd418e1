/*
 * Keeps a single content in memory: nothing, a text, a shared value or a text pair. Each setter
 * first drops what was held and then stores its own kind, so contents never mix. A reader asking
 * for a kind that is not held gets a NoText error.
 */
#include "vorla-ui/ui/clipboard.hpp"

#include <string.h>

namespace vorla {

std::string ClipboardError::format() const {
    if (kind == Kind::Unsupported) return "this clipboard holds no " + text;
    return text;
}

void MemoryClipboard::drop() {
    // The wipe has to come before the variant is reassigned, which frees the buffer. It covers the
    // whole capacity, not just the length, and explicit_bzero is not optimised away as a memset
    // before a release can be.
    if (auto* held = std::get_if<std::string>(&content_); held && secret_ && held->capacity())
        explicit_bzero(held->data(), held->capacity());
    content_ = std::monostate{};
    secret_ = false;
}

// A pair without a second text answers the no-text error, although first_text() would still
// succeed.
ClipboardResult<std::string> MemoryClipboard::text() {
    if (const auto* held = std::get_if<std::string>(&content_)) return *held;
    if (const auto* pair = std::get_if<Pair>(&content_); pair && pair->second) return *pair->second;
    return std::unexpected(ClipboardError::no_text());
}

ClipboardResult<void> MemoryClipboard::set_text(std::string_view text) {
    drop();
    content_ = std::string(text);
    return {};
}

ClipboardResult<void> MemoryClipboard::set_secret_text(std::string_view text) {
    drop();
    content_ = std::string(text);
    // Set after drop(), which resets the mark.
    secret_ = true;
    return {};
}

ClipboardResult<void> MemoryClipboard::clear() {
    drop();
    return {};
}

ClipboardResult<SharedClip> MemoryClipboard::shared() {
    if (const auto* held = std::get_if<SharedClip>(&content_)) return *held;
    return std::unexpected(ClipboardError{ClipboardError::Kind::NoText, "the clipboard holds no shared value"});
}

ClipboardResult<void> MemoryClipboard::set_shared(SharedClip value) {
    drop();
    content_ = std::move(value);
    return {};
}

ClipboardResult<std::string> MemoryClipboard::first_text() {
    if (const auto* pair = std::get_if<Pair>(&content_)) return pair->first;
    return std::unexpected(ClipboardError{ClipboardError::Kind::NoText, "the clipboard holds no text pair"});
}

ClipboardResult<void> MemoryClipboard::set_text_pair(std::string_view first,
                                                     std::optional<std::string_view> second) {
    drop();
    Pair pair{std::string(first), std::nullopt};
    if (second) pair.second = std::string(*second);
    content_ = std::move(pair);
    return {};
}

}  // namespace vorla
