#pragma once
// What text layout makes of a rich text: its layout key (spans' colours and links do not
// change the layout, so they are left out), the attributes of each span, and its link runs.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vorla-ui/text/attrs.hpp"

namespace vorla {

struct FontContent;
struct RichSpan;

// SipHash-1-3 with both keys zero over the text, a 0xFF byte, and each span's range, family,
// weight, italic flag and size (each with its presence).
std::uint64_t rich_text_layout_key(std::string_view text, std::span<const RichSpan> spans);

// A zero byte, "rich " and the key as 16 lower-case hexadecimal digits: never the text of a
// label or button.
inline constexpr std::size_t rich_key_length = 22;
std::array<char, rich_key_length> rich_key_text(std::uint64_t key);

// The attributes of one span over the widget's: its own family (which these fonts must have
// issued), size (scale factor times its size, the widget's line-height factor kept), weight
// and italic flag where it has them.
text::Attrs rich_span_attrs(const RichSpan& span, const text::Attrs& widget, float scale,
                            float line_height_factor, const FontContent& fonts);

// One run of linked text: adjacent spans with the same link make one run.
struct LinkRun {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    std::string link;

    bool operator==(const LinkRun&) const = default;
};

std::vector<LinkRun> text_runs_merged(std::span<const RichSpan> spans);

}  // namespace vorla
