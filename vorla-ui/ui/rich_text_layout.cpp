/*
 * Prepares a rich text for layout. The spans and text are hashed into a key, which rich_key_text
 * can spell out as fixed-length characters, and each span's overrides are laid over the widget's
 * attributes. Linked spans are joined separately into runs, whose order gives links their numbers.
 * The functions share no state and work only from their arguments.
 */
#include "vorla-ui/ui/rich_text_layout.hpp"

#include "vorla-ui/fonts.hpp"
#include "vorla-ui/font_content.hpp"
#include "vorla-ui/sip_hash.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace vorla {

std::uint64_t rich_text_layout_key(std::string_view text, std::span<const RichSpan> spans) {
    SipHasher13 hasher(0, 0);
    hasher.write(text);
    hasher.write_u8(0xFF);
    for (const RichSpan& span : spans) {
        hasher.write_le(span.start, 8);
        hasher.write_le(span.end, 8);
        // The presence byte keeps a span with only a family apart from one with only a weight of
        // the same value.
        hasher.write_u8(span.family.has_value());
        if (span.family) hasher.write_le(*span.family, 8);
        hasher.write_u8(span.weight.has_value());
        if (span.weight) hasher.write_le(*span.weight, 8);
        hasher.write_u8(span.italic.has_value());
        if (span.italic) hasher.write_u8(*span.italic);
        hasher.write_u8(span.size.has_value());
        if (span.size) hasher.write_le(std::bit_cast<std::uint32_t>(*span.size), 8);
    }
    return hasher.finish();
}

std::array<char, rich_key_length> rich_key_text(std::uint64_t key) {
    std::array<char, rich_key_length> out{'\0', 'r', 'i', 'c', 'h', ' '};
    constexpr char digits[] = "0123456789abcdef";
    // The highest digit comes first: i = 0 shifts the key by 60 bits, i = 15 by none.
    for (int i = 0; i < 16; ++i)
        out[6 + std::size_t(i)] = digits[(key >> (4 * (15 - i))) & 0xF];
    return out;
}

text::Attrs rich_span_attrs(const RichSpan& span, const text::Attrs& widget, float scale,
                            float line_height_factor, const FontContent& fonts) {
    text::Attrs attrs = widget;
    // Weight and italic are settled before the family, because resolving the family depends on
    // both.
    if (span.weight) attrs.weight = *span.weight;
    if (span.italic) attrs.italic = *span.italic;
    if (span.family)
        attrs.family =
            Fonts::resolve_family({FamilyId{*span.family}, attrs.weight, attrs.italic}, fonts).family;
    if (span.size) {
        const float size = scale * *span.size;
        attrs.metrics = text::Metrics{size, size * line_height_factor};
    }
    return attrs;
}

std::vector<LinkRun> text_runs_merged(std::span<const RichSpan> spans) {
    std::vector<LinkRun> runs;
    for (const RichSpan& span : spans) {
        if (!span.link) continue;
        // Spans 0 to 4 and 4 to 9 with one link become 0 to 9; a gap or another link starts a new
        // run.
        if (!runs.empty() && runs.back().end == span.start && runs.back().link == *span.link)
            runs.back().end = span.end;
        else
            runs.push_back({span.start, span.end, *span.link});
    }
    return runs;
}

}  // namespace vorla
