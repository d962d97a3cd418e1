#pragma once
// Text attributes handed to the shaper: a font family, weight and style, optional per-span
// metrics and a caller's tag, and attribute lists that give spans of a paragraph their own
// attributes over the list's defaults.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorla::text {

// Font size and line height in pixels.
struct Metrics {
    float font_size = 16.0f;
    float line_height = 16.0f;
    bool operator==(const Metrics&) const = default;
};

enum class FamilyKind : std::uint8_t { Name, SansSerif, Serif, Monospace, Cursive, Fantasy };

// A family by name, or one of the database's generic families.
struct Family {
    FamilyKind kind = FamilyKind::SansSerif;
    std::string name;  // only for FamilyKind::Name

    static Family named(std::string_view name) { return {FamilyKind::Name, std::string(name)}; }
    bool operator==(const Family&) const = default;
};

struct Attrs {
    Family family;
    std::uint16_t weight = 400;  // CSS-style, 100 to 900
    bool italic = false;
    // The caller's tag for the span (a rich text's span index); runs carry it.
    std::uint32_t metadata = 0;
    // Per-span font size and line height; the buffer's metrics when absent.
    std::optional<Metrics> metrics;

    bool operator==(const Attrs&) const = default;
};

struct AttrsSpan {
    std::size_t start = 0;
    std::size_t end = 0;
    Attrs attrs;
    bool operator==(const AttrsSpan&) const = default;
};

// Defaults plus non-overlapping spans sorted by start.
class AttrsList {
  public:
    AttrsList() = default;
    explicit AttrsList(Attrs defaults) : defaults_(std::move(defaults)) {}

    const Attrs& defaults() const { return defaults_; }
    const std::vector<AttrsSpan>& spans() const { return spans_; }

    // Gives [start, end) the attributes; parts of older spans inside the range are replaced.
    void add_span(std::size_t start, std::size_t end, Attrs attrs);

    // The attributes at a byte offset.
    const Attrs& at(std::size_t offset) const;

    bool operator==(const AttrsList&) const = default;

  private:
    Attrs defaults_;
    std::vector<AttrsSpan> spans_;
};

// One piece of a text with its attributes (emoji fallback of rich-text spans).
struct AttrsPiece {
    std::string_view text;
    Attrs attrs;
};

}  // namespace vorla::text
