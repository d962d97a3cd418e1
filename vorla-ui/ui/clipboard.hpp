#pragma once
// Clipboard: the Ui's clipboard service. A new Ui holds a MemoryClipboard; the window host
// replaces it with one bound to the system clipboard. Every operation answers a
// ClipboardError on failure; a clipboard without text answers the no-text error, which a
// paste takes as nothing to paste.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vorla {

// A shared payload (say, table cells or RGBA pixels) with two further words (say, the
// width and height), handed out by new references.
struct SharedClip {
    std::shared_ptr<const void> payload;
    std::uint64_t first = 0;
    std::uint64_t second = 0;
};

// This clipboard cannot hold `what` at all, here or on this platform.
struct ClipboardUnsupported {
    std::string what;
};

struct ClipboardError {
    enum class Kind : std::uint8_t {
        Unsupported,  // text: what the clipboard holds none of
        NoText,       // the clipboard holds no text (or none of the asked-for content)
        Other,        // text: the platform's message, or why the clipboard is unavailable
    };
    Kind kind = Kind::Other;
    std::string text;

    ClipboardError(Kind kind, std::string text) : kind(kind), text(std::move(text)) {}
    ClipboardError(ClipboardUnsupported unsupported)
        : kind(Kind::Unsupported), text(std::move(unsupported.what)) {}

    static ClipboardError no_text() { return {Kind::NoText, "the clipboard holds no text"}; }
    static ClipboardError other(std::string message) { return {Kind::Other, std::move(message)}; }

    std::string format() const;
    friend bool operator==(const ClipboardError&, const ClipboardError&) = default;
};

template <typename T>
using ClipboardResult = std::expected<T, ClipboardError>;

// The operations in slot order; the framework calls only text and set_text.
class Clipboard {
  public:
    virtual ~Clipboard() = default;
    virtual ClipboardResult<std::string> text() = 0;
    virtual ClipboardResult<void> set_text(std::string_view text) = 0;
    // A copy that clipboard monitors and histories are to skip.
    virtual ClipboardResult<void> set_secret_text(std::string_view text) = 0;
    virtual ClipboardResult<void> clear() = 0;
    virtual ClipboardResult<SharedClip> shared() = 0;
    virtual ClipboardResult<void> set_shared(SharedClip value) = 0;
    virtual ClipboardResult<std::string> first_text() = 0;
    // A text with an optional plain alternative (HTML and its plain text).
    virtual ClipboardResult<void> set_text_pair(std::string_view first,
                                                std::optional<std::string_view> second) = 0;
};

// Holds one content in memory, with a mark for secret text.
class MemoryClipboard final : public Clipboard {
  public:
    // A held text, or the second text of a held pair when it has one.
    ClipboardResult<std::string> text() override;
    ClipboardResult<void> set_text(std::string_view text) override;
    ClipboardResult<void> set_secret_text(std::string_view text) override;
    ClipboardResult<void> clear() override;
    ClipboardResult<SharedClip> shared() override;
    ClipboardResult<void> set_shared(SharedClip value) override;
    // The first text of a held pair.
    ClipboardResult<std::string> first_text() override;
    ClipboardResult<void> set_text_pair(std::string_view first,
                                        std::optional<std::string_view> second) override;

    bool holds_secret() const { return secret_; }

  private:
    struct Pair {
        std::string first;
        std::optional<std::string> second;
    };

    // Releases the content, wiping a secret text first.
    void drop();

    std::variant<std::monostate, std::string, SharedClip, Pair> content_;
    bool secret_ = false;
};

}  // namespace vorla
