#pragma once
// TextLayout: a text widget's laid-out text, held as its shaping buffer with one buffer line
// per paragraph. Its operations keep the buffer in step with a changing text by replacing
// only the paragraphs that changed (from a field's edit log, else by comparing the whole
// text with the buffer), each reporting what it replaced as changed ranges, which the
// paragraph extents and line sizes follow.
//
// Paragraph texts in a buffer are prepared: line separators other than line feed and
// carriage return neutralised, and in text inputs that are not password fields a direction
// mark after a paragraph that ends in weak or neutral characters. Comparisons are made on
// prepared texts, so an unchanged paragraph always compares equal.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vorla-ui/text/text_buffer.hpp"
#include "vorla-ui/ui/paragraph_ranges.hpp"

namespace vorla {

struct FontContent;
class FieldText;
struct LineSizes;
struct TextChange;

namespace text {
class FontSystem;
}  // namespace text

// A paragraph of a text: its bytes without the line break, and the break.
struct ParagraphSpan {
    std::size_t start = 0;
    std::size_t length = 0;
    text::LineEnding ending = text::LineEnding::None;
};

// A prepared paragraph, ready to become a buffer line.
struct ParagraphRecord {
    std::string text;
    text::LineEnding ending = text::LineEnding::None;

    bool operator==(const ParagraphRecord&) const = default;
};

struct ParagraphExtent {
    std::uint32_t known = 0;  // 0 unmeasured, 1 known
    float widest = 0;
    std::uint32_t lines = 0;
};

// A widget's paragraph extents, one per buffer paragraph, with the metrics and wrap width
// they were measured at: under others they are measured again.
struct ParagraphExtents {
    std::vector<ParagraphExtent> records;
    text::Metrics metrics;
    std::optional<float> wrap;

    // The records of the replaced paragraphs become as many unmeasured records as the range
    // put in; a range that ends beyond the records empties the list.
    void apply(const ChangedRange& range);
};

struct TextLayout {
    text::TextBuffer buffer{text::Metrics{}};
    // A password field's: the lines are zero-filled before they go.
    bool secret = false;
    // The byte offsets at which the paragraphs of the laid-out text start, found by the
    // painters on first use and emptied whenever the layout pass changes the layout.
    mutable std::vector<std::uint64_t> line_starts;

    // `line_starts` for `text`, the text the layout was made from: computed when empty or
    // when its count no longer matches the buffer's paragraphs.
    const std::vector<std::uint64_t>& line_starts_of(std::string_view text) const;

    TextLayout() = default;
    ~TextLayout();
    TextLayout(TextLayout&&) noexcept = default;
    TextLayout& operator=(TextLayout&&) noexcept = default;

    // The paragraphs of a text as the buffer splits it (at line feed, carriage return and
    // both together); an empty text, and one ending in a line break, end with an empty
    // paragraph without ending.
    static std::vector<ParagraphSpan> split_paragraphs(std::string_view text);
    // A paragraph's text prepared for the buffer; `scratch` holds it when it had to change.
    static std::string_view prepare(std::string_view raw, bool direction_marks,
                                    std::string& scratch);
    static std::vector<ParagraphRecord> paragraphs_of(std::string_view text,
                                                      std::span<const ParagraphSpan> paragraphs,
                                                      bool direction_marks);
    // The field's lines first to last (inclusive), each ending in a line feed but the
    // field's last line.
    static std::vector<ParagraphRecord> range_lines(const FieldText& field, std::uint64_t first,
                                                    std::uint64_t last, bool direction_marks);

    // Brings the buffer to the field's text through the edits made since the text the
    // buffer holds; appends the changed ranges, last in the text first. False, with the
    // buffer untouched, when the edits do not add up to the buffer's paragraphs.
    static bool apply_edits(text::TextBuffer& buffer, const FontContent& fonts,
                            const FieldText& field, std::span<const TextChange> edits,
                            const text::Attrs& attrs, bool direction_marks,
                            std::vector<ChangedRange>& ranges);
    // The whole text against the buffer: the paragraphs between the common prefix and
    // suffix are replaced, in one range; none when nothing differs.
    static std::optional<ChangedRange> compare_paragraphs(text::TextBuffer& buffer,
                                                          const FontContent& fonts,
                                                          std::string_view text,
                                                          const text::Attrs& attrs,
                                                          bool direction_marks);
    // A new text for one paragraph, keeping its line ending and losing its alignment.
    static ChangedRange replace_line(text::TextBuffer& buffer, const FontContent& fonts,
                                     std::size_t index, std::string_view text,
                                     const text::Attrs& attrs, bool direction_marks);
    // For a right-to-left locale: paragraphs without a strong character are right-aligned,
    // the others follow their own direction.
    static void align_rtl_lines(text::TextBuffer& buffer, std::size_t first, std::size_t count);

    // Width (the widest line, rounded up) and height (the visual lines, at least one, times
    // the line height) over the paragraphs outside the hidden ranges, from the extents,
    // filling the unmeasured ones from the buffer.
    static std::pair<float, float> paragraph_extents(text::TextBuffer& buffer,
                                                     ParagraphExtents& extents,
                                                     std::span<const HiddenRange> hidden,
                                                     text::FontSystem& fonts, float line_height);
    // One known extent per line size item.
    static std::vector<ParagraphExtent> flatten_runs(const LineSizes& sizes);
};

}  // namespace vorla
