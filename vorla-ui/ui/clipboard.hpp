#pragma once
// Clipboard: the Ui's clipboard service. A new Ui holds a MemoryClipboard; the window host
// replaces it with one bound to the system clipboard.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vorla {

// A shared payload (say, table cells) with two further words, handed out by new references.
struct SharedClip {
    std::shared_ptr<const void> payload;
    std::uint64_t first = 0;
    std::uint64_t second = 0;
};

// The operations in slot order; the framework calls only text and set_text.
class Clipboard {
  public:
    virtual ~Clipboard() = default;
    virtual std::optional<std::string> text() = 0;
    virtual void set_text(std::string_view text) = 0;
    virtual void set_secret_text(std::string_view text) = 0;
    virtual void clear() = 0;
    virtual std::optional<SharedClip> shared() = 0;
    virtual void set_shared(SharedClip value) = 0;
    virtual std::optional<std::string> first_text() = 0;
    virtual void set_text_pair(std::string_view first, std::optional<std::string_view> second) = 0;
};

// Holds one content in memory, with a mark for secret text.
class MemoryClipboard final : public Clipboard {
  public:
    // A held text, or the second text of a held pair when it has one.
    std::optional<std::string> text() override;
    void set_text(std::string_view text) override;
    void set_secret_text(std::string_view text) override;
    void clear() override;
    std::optional<SharedClip> shared() override;
    void set_shared(SharedClip value) override;
    // The first text of a held pair.
    std::optional<std::string> first_text() override;
    void set_text_pair(std::string_view first, std::optional<std::string_view> second) override;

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
