/*
 * Turns text offsets into rectangles over laid-out rows, points into positions, and strings into
 * cluster starts or lines. Both range functions bring their offsets into the text, widen an empty
 * range, order the ends and convert them to line and column; they then share rects_between(),
 * which applies the composition shift and walks the rows. One asks the FieldText about lines and
 * characters, while the plain one works from the bytes of its string.
 */
#include "vorla-ui/ui/text_util.hpp"

#include <algorithm>

#include "vorla-ui/field_text.hpp"
#include "vorla-ui/field_text_positions.hpp"
#include "vorla-ui/rope/chunked_text.hpp"
#include "vorla-ui/text/utf8.hpp"
#include "vorla-ui/ui/caret.hpp"
#include "vorla-ui/ui/bidi.hpp"

namespace vorla {

namespace {

text::Cursor shifted(LinePosition at, const CompositionShift* shift) {
    std::uint64_t column = at.column;
    // Strictly after: with a composition of 2 bytes at column 3, column 3 stays in front of it and
    // column 5 becomes 7.
    if (shift != nullptr && at.line == shift->line && column > shift->column) column += shift->length;
    return text::Cursor{at.line, column, text::Affinity::Before};
}

std::vector<Rect> rects_between(std::span<const text::LayoutRun> rows, LinePosition start,
                                LinePosition end, const CompositionShift* shift, Point origin,
                                float alignment_offset) {
    const text::Cursor from = shifted(start, shift);
    const text::Cursor to = shifted(end, shift);
    std::vector<Rect> rects;
    // The bisection needs the rows sorted by line_i. The shift changes columns only, so the
    // unshifted start line serves for the search.
    const auto first = std::partition_point(rows.begin(), rows.end(), [&](const text::LayoutRun& row) {
        return row.line_i < start.line;
    });
    for (auto row = first; row != rows.end() && row->line_i <= end.line; ++row) {
        const std::vector<std::pair<float, float>> spans = row->highlight(from, to);
        for (const auto& [x, width] : spans)
            rects.push_back({origin.x + x, origin.y + row->line_top, std::max(width, 0.0f), row->line_height});
        // A row without spans would leave a hole in the selection, so one strictly between the end
        // lines gets a mark. The mark ends at the alignment offset, 195 to 200 for an offset of
        // 200, and starts at 0 when the offset is under 5.
        if (spans.empty() && row->line_i > start.line && row->line_i < end.line)
            rects.push_back({origin.x + std::max(alignment_offset - 5.0f, 0.0f), origin.y + row->line_top, 5.0f,
                             row->line_height});
    }
    return rects;
}

}  // namespace

std::vector<Rect> range_rects(std::span<const text::LayoutRun> rows, const FieldText& text,
                              std::uint64_t start, std::uint64_t end,
                              const CompositionShift* shift, Point origin, float alignment_offset) {
    start = limit_offset(text, start);
    end = limit_offset(text, end);
    if (start == end) {
        const std::optional<char32_t> before = text.char_before(start);
        if (before && *before != U'\n')
            start -= text::utf8_length(*before);
        else
            end = text.next_grapheme(start);
    }
    if (end < start) std::swap(start, end);
    auto position = [&](std::uint64_t offset) {
        return LinePosition{text.line_of_byte(offset), offset - text.line_start(offset)};
    };
    return rects_between(rows, position(start), position(end), shift, origin, alignment_offset);
}

std::vector<Rect> plain_range_rects(std::span<const text::LayoutRun> rows, std::string_view text,
                                    std::uint64_t start, std::uint64_t end,
                                    const CompositionShift* shift, Point origin,
                                    float alignment_offset) {
    start = std::min<std::uint64_t>(start, text.size());
    end = std::min<std::uint64_t>(end, text.size());
    if (start == end) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character. After a three-byte U+2022 that
        // ends at offset 3, back goes from 2 through 1 to 0, its lead byte.
        std::uint64_t back = start > 0 ? start - 1 : 0;
        while (back > 0 && (static_cast<unsigned char>(text[back]) & 0xC0) == 0x80) --back;
        if (start > 0 && text[back] != '\n') {
            start = back;
        } else if (start < text.size()) {
            rope::StringSource source(text);
            end = rope::GraphemeBreaks(source).next(start);
        }
    }
    if (end < start) std::swap(start, end);
    auto position = [&](std::uint64_t offset) {
        const PlainLineCursor at = plain_line_cursor(text, offset);
        return LinePosition{at.line, at.index};
    };
    return rects_between(rows, position(start), position(end), shift, origin, alignment_offset);
}

void visit_grapheme_starts(std::string_view text, void (*visit)(void*, std::uint64_t),
                           void* context) {
    if (text.empty()) return;
    // Printable ASCII without carriage returns: every byte is a cluster of its own.
    bool simple = true;
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        // CR LF is one cluster of two bytes, so a carriage return needs the full rules; bytes from
        // 0x7F up take that path too.
        if (b >= 0x7F || b == '\r') {
            simple = false;
            break;
        }
    }
    if (simple) {
        for (std::uint64_t at = 0; at < text.size(); ++at) visit(context, at);
        return;
    }
    rope::StringSource source(text);
    rope::GraphemeBreaks breaks(source);
    for (std::uint64_t at = 0; at < text.size(); at = breaks.next(at)) visit(context, at);
}

std::vector<std::uint64_t> grapheme_starts(std::string_view text,
                                           std::optional<std::uint64_t> extra) {
    std::vector<std::uint64_t> starts;
    for_each_grapheme_start(text, [&](std::uint64_t at) { starts.push_back(at); });
    // extra goes last without sorting, so the list stays in order only if it lies past the last
    // start: "ab" with 2 gives 0, 1, 2.
    if (extra) starts.push_back(*extra);
    return starts;
}

std::vector<LinePiece> text_line_pieces(std::string_view text) {
    std::vector<LinePiece> pieces;
    std::uint64_t start = 0;
    for (std::uint64_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\n' && text[at] != '\r') continue;
        pieces.push_back({start, at - start});
        // Skipping the LF makes CR LF one break: "a\r\nb\n" gives {0, 1}, {3, 1} and the empty {5,
        // 0}.
        if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
        start = at + 1;
    }
    pieces.push_back({start, text.size() - start});
    return pieces;
}

std::optional<LinePosition> layout_hit(std::span<const text::LayoutRun> rows, float x, float y) {
    if (rows.empty()) return std::nullopt;
    if (y < rows.front().line_top) return LinePosition{rows.front().line_i, 0};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const text::LayoutRun& row = rows[i];
        if (!(row.line_top <= y && y < row.line_top + row.line_height)) continue;
        // A wrapped line has several rows; caret_stops() also gets the line's rows above the one
        // that was hit.
        std::size_t first = i;
        while (first > 0 && rows[first - 1].line_i == row.line_i) --first;
        const std::vector<CaretStop> stops = caret_stops(row, rows.subspan(first, i - first));
        if (stops.empty()) return LinePosition{row.line_i, 0};
        return LinePosition{row.line_i, nearest_stop(stops, stops.front(), x)};
    }
    if (y > rows.back().line_y) return LinePosition{rows.back().line_i, rows.back().text.size()};
    return std::nullopt;
}

}  // namespace vorla
