#pragma once
// IconSource: an SVG text, borrowed (built in) or owned, with the FNV-1a hash that identifies
// it to the renderer; the content of Icon widgets and the icon of menu entries.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace vorla {

// The 64-bit FNV-1a hash of a text's bytes.
std::uint64_t fnv1a_64(std::string_view bytes);

// An Icon's SVG text, built in or owned, with the hash that identifies it to the renderer.
class IconSource {
  public:
    // A built-in text that outlives every Ui.
    static IconSource builtin(std::string_view svg) { return IconSource(svg, fnv1a_64(svg)); }
    static IconSource owned(std::string svg) {
        const std::uint64_t hash = fnv1a_64(svg);
        return IconSource(std::move(svg), hash);
    }

    IconSource(std::string_view builtin_svg, std::uint64_t hash)
        : text_(builtin_svg), hash_(hash) {}
    IconSource(std::string owned_svg, std::uint64_t hash)
        : text_(std::move(owned_svg)), hash_(hash) {}

    std::string_view text() const {
        if (const auto* owned = std::get_if<std::string>(&text_)) return *owned;
        return std::get<std::string_view>(text_);
    }
    std::uint64_t hash() const { return hash_; }
    // The text as held: borrowed or owned.
    const std::variant<std::string_view, std::string>& storage() const { return text_; }

    // Equal hashes and equal texts: hash first, then length, then bytes.
    bool equals(const IconSource& other) const {
        return hash_ == other.hash_ && text() == other.text();
    }
    bool operator==(const IconSource& other) const { return equals(other); }

  private:
    std::variant<std::string_view, std::string> text_;
    std::uint64_t hash_;
};

}  // namespace vorla
