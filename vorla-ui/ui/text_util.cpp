#include "vorla-ui/ui/text_util.hpp"

#include "vorla-ui/rope/chunked_text.hpp"
#include "vorla-ui/ui/bidi.hpp"

namespace vorla {

void visit_grapheme_starts(std::string_view text, void (*visit)(void*, std::uint64_t),
                           void* context) {
    if (text.empty()) return;
    // Printable ASCII without carriage returns: every byte is a cluster of its own.
    bool simple = true;
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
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
    if (extra) starts.push_back(*extra);
    return starts;
}

std::vector<TextPiece> text_line_pieces(std::string_view text) {
    std::vector<TextPiece> pieces;
    std::uint64_t start = 0;
    for (std::uint64_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\n' && text[at] != '\r') continue;
        pieces.push_back({start, at - start});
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
