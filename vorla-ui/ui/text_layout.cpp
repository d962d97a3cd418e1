/*
 * Turns a text into the paragraphs its shaping buffer holds and answers the text's size from
 * cached extents. Splitting gives spans over the raw bytes, and preparing turns each span into the
 * text that goes into a buffer line. The extents run parallel to the buffer's lines: changed
 * ranges reset the records they touch, and the size query shapes the buffer only when a visible
 * paragraph is still unmeasured and has no layout.
 */
#include "vorla-ui/ui/text_layout.hpp"

#include <algorithm>
#include <cmath>

#include "vorla-ui/text/secret.hpp"
#include "vorla-ui/text/text_preparation.hpp"
#include "vorla-ui/ui/line_sizes.hpp"

namespace vorla {

TextLayout::~TextLayout() {
    if (secret) wipe_buffer_lines(buffer);
}

// With five records, a range of first 1, end 3 and inserted 3 resets records 1 and 2 and inserts
// one at index 3, which leaves six.
void ParagraphExtents::apply(const ChangedRange& range) {
    // The second test also keeps the subtraction below from wrapping around. An emptied list costs
    // only a new measure, since paragraph_extents resizes it with unmeasured records.
    if (range.end > records.size() || range.first > range.end) {
        records.clear();
        return;
    }
    const auto first = records.begin() + std::ptrdiff_t(range.first);
    const std::size_t replaced = range.end - range.first;
    const std::size_t kept = std::min(replaced, range.inserted);
    std::fill(first, first + std::ptrdiff_t(kept), ParagraphExtent{});
    if (range.inserted < replaced)
        records.erase(first + std::ptrdiff_t(kept), first + std::ptrdiff_t(replaced));
    else
        records.insert(first + std::ptrdiff_t(kept), range.inserted - replaced, ParagraphExtent{});
}

// "a\r\nb\n" gives {0, 1, CrLf}, {3, 1, Lf} and {5, 0, None}.
std::vector<ParagraphSpan> TextLayout::split_paragraphs(std::string_view text) {
    std::vector<ParagraphSpan> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        text::LineEnding ending = text::LineEnding::Lf;
        std::size_t next = i + 1;
        if (text[i] == '\r') {
            ending = text::LineEnding::Cr;
            if (next < text.size() && text[next] == '\n') ending = text::LineEnding::CrLf, ++next;
        }
        out.push_back({start, i - start, ending});
        start = next;
        // The loop's own increment then lands on `next`, so the line feed of a CrLf is not taken
        // for a second break.
        i = next - 1;
    }
    out.push_back({start, text.size() - start, text::LineEnding::None});
    return out;
}

// The result views either `raw` or `scratch`, so it holds only until one of them changes. Marks
// are worked out on the neutralised text; when they add nothing, the neutralised copy is used if
// there is one.
std::string_view TextLayout::prepare(std::string_view raw, bool direction_marks,
                                     std::string& scratch) {
    CowText neutral = neutralize_line_separators(raw);
    if (direction_marks) {
        CowText marked = mark_paragraph_direction(neutral.view());
        if (std::string* owned = marked.owned()) {
            scratch = std::move(*owned);
            return scratch;
        }
    }
    if (std::string* owned = neutral.owned()) {
        scratch = std::move(*owned);
        return scratch;
    }
    return raw;
}

std::vector<ParagraphRecord> TextLayout::paragraphs_of(std::string_view text,
                                                       std::span<const ParagraphSpan> paragraphs,
                                                       bool direction_marks) {
    std::vector<ParagraphRecord> out;
    out.reserve(paragraphs.size());
    std::string scratch;
    for (const ParagraphSpan& p : paragraphs)
        out.push_back({std::string(prepare(text.substr(p.start, p.length), direction_marks, scratch)),
                       p.ending});
    return out;
}

// The hidden ranges must be in ascending order, with `end` exclusive, because `h` only moves
// forward. With [2, 4) hidden, paragraphs 2 and 3 are skipped, stay unmeasured and cause no
// shaping.
std::pair<float, float> TextLayout::paragraph_extents(text::TextBuffer& buffer,
                                                      ParagraphExtents& extents,
                                                      std::span<const HiddenRange> hidden,
                                                      text::FontSystem& fonts, float line_height) {
    // Extents measured under other metrics or another wrap width say nothing of this one.
    if (extents.metrics != buffer.metrics() || extents.wrap != buffer.width()) {
        extents.records.clear();
        extents.metrics = buffer.metrics();
        extents.wrap = buffer.width();
    }
    const auto& lines = buffer.lines();
    extents.records.resize(lines.size());
    float widest = 0;
    std::uint64_t rows = 0;
    // One shaping run lays out all stale paragraphs, so it is asked for at most once per call.
    bool laid_out = false;
    std::size_t h = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        while (h < hidden.size() && hidden[h].end <= i)
            ++h;
        if (h < hidden.size() && hidden[h].first <= i) continue;
        ParagraphExtent& record = extents.records[i];
        if (!record.known) {
            if (!lines[i].layout() && !laid_out) {
                // The buffer's own layout of the paragraph is the one at its metrics and
                // wrap width; laying out what is stale lays this one out too.
                buffer.shape_until_done(fonts);
                laid_out = true;
            }
            const LineSizeItem item = LineSizes::item_of(buffer, i);
            record = ParagraphExtent{1, item.extent, item.count};
        }
        if (record.widest > widest) widest = record.widest;
        rows += record.lines;
    }
    // A widest row of 99.2 and three rows at 20 give 100 by 60.
    return {std::ceil(widest), float(std::max<std::uint64_t>(rows, 1)) * line_height};
}

std::vector<ParagraphExtent> TextLayout::flatten_runs(const LineSizes& sizes) {
    std::vector<ParagraphExtent> out;
    out.reserve(sizes.total);
    for (const LineSizeBlock& block : sizes.blocks)
        for (const LineSizeItem& item : block.items)
            out.push_back({1, item.extent, item.count});
    return out;
}

}  // namespace vorla
