// Paragraph updates of a shaping buffer: edits from a field's log, the whole-text
// comparison, one replaced paragraph and the right-to-left alignment of paragraphs.

#include <algorithm>

#include "vorla-ui/field_text.hpp"
#include "vorla-ui/font_content.hpp"
#include "vorla-ui/fonts.hpp"
#include "vorla-ui/text/text_preparation.hpp"
#include "vorla-ui/ui/text_layout.hpp"

namespace vorla {

namespace {

using text::BufferLine;
using text::LineEnding;

// The ending counts too: when a paragraph is added after the last one, the former last gains a
// line feed and must be replaced though its text is the same.
bool same_paragraph(const BufferLine& line, std::string_view text, LineEnding ending) {
    return line.ending() == ending && line.text() == text;
}

// Buffer lines [first, end) become the records, each to be shaped and laid out again.
void replace_paragraphs(text::TextBuffer& buffer, const FontContent& fonts, std::size_t first,
                        std::size_t end, std::vector<ParagraphRecord>&& records,
                        const text::Attrs& attrs) {
    // Lines are rewritten in place as far as the records reach, then the surplus is erased or
    // inserted: 3 records over [4, 6) rewrite 4 and 5 and insert one at 6. An empty list of
    // records just erases the range.
    auto& lines = buffer.lines();
    const std::size_t replaced = end - first;
    const std::size_t overwritten = std::min(replaced, records.size());
    for (std::size_t i = 0; i < overwritten; ++i) {
        ParagraphRecord& record = records[i];
        // The attributes are built from the text, so this comes before the text is moved into the
        // line.
        text::AttrsList list = Fonts::text_attrs(record.text, attrs, fonts);
        BufferLine& line = lines[first + i];
        line.set_text(std::move(record.text), record.ending, std::move(list));
        // Drops the alignment chosen for the old text; where align_rtl_lines applies, it has to
        // run after this.
        line.set_align(std::nullopt);
    }
    const auto at = lines.begin() + std::ptrdiff_t(first + overwritten);
    if (records.size() < replaced) {
        lines.erase(at, lines.begin() + std::ptrdiff_t(end));
    } else if (records.size() > replaced) {
        std::vector<BufferLine> added;
        added.reserve(records.size() - overwritten);
        for (std::size_t i = overwritten; i < records.size(); ++i) {
            text::AttrsList list = Fonts::text_attrs(records[i].text, attrs, fonts);
            added.emplace_back(std::move(records[i].text), records[i].ending, std::move(list));
        }
        lines.insert(at, std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    }
    buffer.set_redraw(true);
}

// A run of field lines that one or more neighbouring edits changed.
struct EditedLines {
    // first and last are inclusive line numbers in the text after the edits; delta is the net
    // number of lines the merged edits added.
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    std::int64_t delta = 0;
};

std::uint64_t line_count(const FieldText& field) {
    return field.line_of_byte(field.len()) + 1;
}

}  // namespace

std::vector<ParagraphRecord> TextLayout::range_lines(const FieldText& field, std::uint64_t first,
                                                     std::uint64_t last, bool direction_marks) {
    std::vector<ParagraphRecord> out;
    const std::uint64_t lines = line_count(field);
    std::string scratch;
    for (std::uint64_t line = first; line <= last && line < lines; ++line) {
        const std::uint64_t start = *field.line_to_byte(line);
        const bool final_line = line + 1 == lines;
        // Leaves out the line feed that ends the line: "ab", a line feed and "cd" give bytes 0 to
        // 2 with an Lf ending, then 3 to 5 with none.
        const std::uint64_t end = final_line ? field.len() : *field.line_to_byte(line + 1) - 1;
        const TextSlice slice = field.slice(start, end);
        // The slice lasts for one pass and scratch is reused by the next, so the prepared text is
        // copied into the record.
        out.push_back({std::string(prepare(slice.view(), direction_marks, scratch)),
                       final_line ? LineEnding::None : LineEnding::Lf});
    }
    return out;
}

// Maps the edited lines of the new text back to the buffer's paragraphs, then replaces only those
// that differ. False means the edits do not fit the buffer; buffer and ranges are then unchanged.
// New entries are appended to ranges, which is not cleared here.
bool TextLayout::apply_edits(text::TextBuffer& buffer, const FontContent& fonts,
                             const FieldText& field, std::span<const TextChange> edits,
                             const text::Attrs& attrs, bool direction_marks,
                             std::vector<ChangedRange>& ranges) {
    std::vector<EditedLines> edited;
    std::int64_t deltas = 0;
    for (const TextChange& edit : edits) {
        const std::uint64_t first = field.line_of_byte(edit.new_start);
        const std::uint64_t last = field.line_of_byte(edit.new_end);
        deltas += edit.line_delta;
        // Relies on edits in ascending order of position. Edits that touch the same line are
        // merged, or its paragraph would fall into two ranges.
        if (!edited.empty() && first <= edited.back().last) {
            edited.back().last = std::max(edited.back().last, last);
            edited.back().delta += edit.line_delta;
        } else {
            edited.push_back({first, last, edit.line_delta});
        }
    }
    const auto paragraphs = static_cast<std::int64_t>(buffer.lines().size());
    if (paragraphs + deltas != static_cast<std::int64_t>(line_count(field))) return false;

    // Every range is checked against the buffer before any paragraph changes.
    struct OldLines {
        std::int64_t first;
        std::int64_t last;
    };
    std::vector<OldLines> old(edited.size());
    std::int64_t before = 0;
    for (std::size_t r = 0; r < edited.size(); ++r) {
        const auto first = static_cast<std::int64_t>(edited[r].first) - before;
        const auto last = static_cast<std::int64_t>(edited[r].last) - before - edited[r].delta;
        if (first < 0 || last < first || last >= paragraphs) return false;
        old[r] = {first, last};
        before += edited[r].delta;
    }

    // Goes backwards, so a replacement that changes the number of paragraphs leaves the old
    // indices of the remaining ranges valid.
    for (std::size_t r = edited.size(); r-- > 0;) {
        std::vector<ParagraphRecord> fresh =
            range_lines(field, edited[r].first, edited[r].last, direction_marks);
        const auto& lines = buffer.lines();
        const auto old_first = static_cast<std::size_t>(old[r].first);
        const std::size_t old_count = static_cast<std::size_t>(old[r].last) + 1 - old_first;
        const std::size_t common = std::min(old_count, fresh.size());
        std::size_t prefix = 0;
        while (prefix < common &&
               same_paragraph(lines[old_first + prefix], fresh[prefix].text, fresh[prefix].ending))
            ++prefix;
        std::size_t suffix = 0;
        // Bounded by what the prefix left, so no paragraph is matched twice: two equal paragraphs
        // growing to three give prefix 2 and suffix 0, hence one insertion after them.
        while (suffix < common - prefix &&
               same_paragraph(lines[old_first + old_count - 1 - suffix],
                              fresh[fresh.size() - 1 - suffix].text,
                              fresh[fresh.size() - 1 - suffix].ending))
            ++suffix;
        if (prefix + suffix == old_count && prefix + suffix == fresh.size()) continue;
        fresh.erase(fresh.end() - std::ptrdiff_t(suffix), fresh.end());
        fresh.erase(fresh.begin(), fresh.begin() + std::ptrdiff_t(prefix));
        const std::size_t first = old_first + prefix;
        const std::size_t end = old_first + old_count - suffix;
        // Taken before fresh is moved away.
        const std::size_t inserted = fresh.size();
        replace_paragraphs(buffer, fonts, first, end, std::move(fresh), attrs);
        ranges.push_back({first, end, inserted});
    }
    buffer.set_redraw(true);
    return true;
}

// Replaces one range from the first difference to the last, so two distant changes also replace
// the paragraphs between them. With 10 old and 11 new paragraphs, prefix 3 and suffix 6, the
// result is {3, 4, 2}. When nothing differs the buffer is left alone.
std::optional<ChangedRange> TextLayout::compare_paragraphs(text::TextBuffer& buffer,
                                                           const FontContent& fonts,
                                                           std::string_view text,
                                                           const text::Attrs& attrs,
                                                           bool direction_marks) {
    // whole is a view of neutral and the spans are offsets into whole, so neutral has to live
    // until the records are made.
    const CowText neutral = neutralize_line_separators(text);
    const std::string_view whole = neutral.view();
    const std::vector<ParagraphSpan> paragraphs = split_paragraphs(whole);
    const auto& lines = buffer.lines();
    const std::size_t old_count = lines.size();
    const std::size_t new_count = paragraphs.size();
    const std::size_t common = std::min(old_count, new_count);
    std::string scratch;
    auto equal = [&](std::size_t old_index, std::size_t new_index) {
        const ParagraphSpan& p = paragraphs[new_index];
        return same_paragraph(lines[old_index],
                              prepare(whole.substr(p.start, p.length), direction_marks, scratch),
                              p.ending);
    };
    std::size_t prefix = 0;
    while (prefix < common && equal(prefix, prefix))
        ++prefix;
    std::size_t suffix = 0;
    while (suffix < common - prefix && equal(old_count - 1 - suffix, new_count - 1 - suffix))
        ++suffix;
    if (prefix + suffix == old_count && prefix + suffix == new_count) return std::nullopt;

    const std::span<const ParagraphSpan> middle(paragraphs.data() + prefix,
                                                new_count - prefix - suffix);
    replace_paragraphs(buffer, fonts, prefix, old_count - suffix,
                       paragraphs_of(whole, middle, direction_marks), attrs);
    return ChangedRange{prefix, old_count - suffix, middle.size()};
}

// Takes the text as one paragraph, without splitting it, and needs index to be an existing line.
// The old ending is kept, so the paragraph stays separated from the next. Nothing is compared: the
// range is reported even for equal text.
ChangedRange TextLayout::replace_line(text::TextBuffer& buffer, const FontContent& fonts,
                                      std::size_t index, std::string_view text,
                                      const text::Attrs& attrs, bool direction_marks) {
    std::string scratch;
    std::vector<ParagraphRecord> record;
    record.push_back({std::string(prepare(text, direction_marks, scratch)),
                      buffer.lines()[index].ending()});
    replace_paragraphs(buffer, fonts, index, index + 1, std::move(record), attrs);
    return {index, index + 1, 1};
}

void TextLayout::align_rtl_lines(text::TextBuffer& buffer, std::size_t first, std::size_t count) {
    auto& lines = buffer.lines();
    // Limiting count before the sum keeps first + count from overflowing when a huge count stands
    // for the rest of the buffer.
    const std::size_t end = std::min(lines.size(), first + std::min(count, lines.size()));
    for (std::size_t i = first; i < end; ++i) {
        // A paragraph with a direction of its own gets no forced alignment; one without is set to
        // the right to sit with right-to-left text.
        const bool strong = base_direction(lines[i].text()).has_value();
        lines[i].set_align(strong ? std::nullopt : std::optional(text::Align::Right));
    }
}

}  // namespace vorla
