/*
 * Splits a text into paragraphs, has each one shaped and laid out into rows, and answers caret,
 * hit and highlight questions from those rows. Work is lazy: the setters only drop the shaping or
 * mark the layout stale, and shape_until_done redoes what was dropped and then aligns the rows.
 * Until it has run, a changed line has no layout, so the row iterator passes over it. The row
 * queries group glyphs into clusters, since a caret can stand at a cluster's edges or, in a
 * ligature, between its characters.
 */
#include "vorla-ui/text/text_buffer.hpp"

#include "vorla-ui/text/secret.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "vorla-ui/text/font_system.hpp"
#include "vorla-ui/text/shaping.hpp"
#include "vorla-ui/text/shaping_scratch.hpp"
#include "vorla-ui/text/utf8.hpp"

namespace vorla::text {

// ---- buffer lines ----

BufferLine::BufferLine(std::string text, LineEnding ending, AttrsList attrs)
    : text_(std::move(text)), ending_(ending), attrs_(std::move(attrs)) {}
// Defined here because the header only forward-declares ShapedParagraph, and unique_ptr needs the
// complete type to delete it.
BufferLine::~BufferLine() = default;
BufferLine::BufferLine(BufferLine&&) noexcept = default;
BufferLine& BufferLine::operator=(BufferLine&&) noexcept = default;

bool BufferLine::set_text(std::string text, LineEnding ending, AttrsList attrs) {
    if (text == text_ && ending == ending_ && attrs == attrs_) return false;
    text_ = std::move(text);
    ending_ = ending;
    attrs_ = std::move(attrs);
    reset();
    return true;
}

bool BufferLine::set_attrs(AttrsList attrs) {
    if (attrs == attrs_) return false;
    attrs_ = std::move(attrs);
    reset();
    return true;
}

bool BufferLine::set_align(std::optional<Align> align) {
    if (align == align_) return false;
    align_ = align;
    // Shaping does not depend on alignment, so the glyphs are kept. Marking the layout stale is
    // what makes shape_until_done reach the alignment step again.
    laid_out_ = false;
    return true;
}

// The old rows stay in rows_ until the next layout, but layout() answers null meanwhile, so
// readers never see rows of an outdated text.
void BufferLine::reset() {
    shaped_.reset();
    laid_out_ = false;
}

void BufferLine::wipe() {
    wipe_string(text_);
    reset();
    // reset() leaves the rows in place, and their glyphs still describe the text, so they are
    // dropped here as well.
    rows_.clear();
}

bool BufferLine::rtl() const {
    // An odd embedding level means right to left in UAX #9. An unshaped line answers false.
    return shaped_ && (shaped_->para_level & 1) != 0;
}

// ---- buffer ----

TextBuffer::TextBuffer(Metrics metrics) : metrics_(metrics) {}

void TextBuffer::set_metrics(Metrics metrics) {
    if (metrics == metrics_) return;
    metrics_ = metrics;
    // The metrics go into shaping as well as layout, so everything is shaped again; a new width in
    // set_size only costs a new layout.
    for (auto& line : lines_)
        line.reset();
    redraw_ = true;
}

void TextBuffer::set_size(std::optional<float> width) {
    if (width == width_) return;
    width_ = width;
    for (auto& line : lines_)
        line.laid_out_ = false;
    redraw_ = true;
}

void TextBuffer::set_text(std::string_view text, const Attrs& attrs) {
    lines_.clear();
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        LineEnding ending = LineEnding::Lf;
        std::size_t next = i + 1;
        if (text[i] == '\r') {
            ending = LineEnding::Cr;
            // CR LF counts as one ending: "a\r\nb" gives "a" with CrLf and "b" with None, without
            // an empty line between them.
            if (next < text.size() && text[next] == '\n') ending = LineEnding::CrLf, ++next;
        }
        lines_.emplace_back(std::string(text.substr(start, i - start)), ending, AttrsList(attrs));
        start = next;
        // The loop's own increment then lands on `next`, the first byte of the following
        // paragraph.
        i = next - 1;
    }
    // The rest is added even when empty, so an empty text still has one line and "a\n" has two.
    lines_.emplace_back(std::string(text.substr(start)), LineEnding::None, AttrsList(attrs));
    redraw_ = true;
}

float TextBuffer::widest_word() const {
    float widest = 0;
    for (const auto& line : lines_)
        if (line.shaped_) widest = std::max(widest, text::widest_word(*line.shaped_));
    return widest;
}

// Shapes the lines without glyphs, lays out those marked stale, then aligns. Alignment waits until
// all lines are laid out because, without a wrap width, it depends on the widest row of the whole
// buffer.
std::size_t TextBuffer::shape_until_done(FontSystem& fonts) {
    std::size_t shaped = 0;
    bool relaid = false;
    for (auto& line : lines_) {
        if (!line.shaped_) {
            line.shaped_ = std::make_unique<ShapedParagraph>();
            shape_paragraph(fonts, line.text_, line.attrs_, metrics_, *line.shaped_, secret_);
            // New glyphs make old rows useless, even if the line was still marked as laid out.
            line.laid_out_ = false;
            ++shaped;
        }
        if (!line.laid_out_) {
            layout_paragraph(*line.shaped_, metrics_, width_, line.rows_, fonts.scratch().layout);
            line.height_ =
                line.rows_.empty() ? 0 : line.rows_.back().top + line.rows_.back().height;
            line.laid_out_ = true;
            line.aligned_ = false;
            relaid = true;
        }
    }
    // When no line was laid out again, every offset still holds and no redraw is requested.
    if (!relaid) return shaped;
    // Rows are aligned within the wrap width, or without one within the widest row.
    float target = 0;
    bool all = false;
    if (width_) {
        target = *width_;
    } else {
        for (auto& line : lines_)
            for (auto& row : line.rows_)
                target = std::max(target, row.width);
        // A changed widest row moves the rows of untouched lines too. If it grows from 120 to 150,
        // a right-aligned row 80 wide goes from offset 40 to 70. With a wrap width this is not
        // needed, since set_size already marks every line stale.
        all = target != align_width_;
    }
    align_width_ = target;
    for (auto& line : lines_)
        if (all || !line.aligned_) align_line(line, target);
    redraw_ = true;
    return shaped;
}

void TextBuffer::align_line(BufferLine& line, float target) {
    line.aligned_ = true;
    bool rtl = line.rtl();
    // A line without its own alignment follows its direction, which is known only after shaping.
    Align align = line.align_.value_or(rtl ? Align::Right : Align::Left);
    for (auto& row : line.rows_) {
        // The row's content without its trailing white space, which hangs on its side.
        float content_left = rtl ? row.hang : 0;
        float offset = 0;
        switch (align) {
            case Align::Left:
                offset = -content_left;
                break;
            case Align::Right:
                // With target 200, width 150 and a right-to-left hang of 5, the offset is 45: the
                // white space takes 45 to 50 and the content 50 to 200.
                offset = target - row.width - content_left;
                break;
            case Align::Center:
                offset = (target - row.width) / 2 - content_left;
                break;
        }
        // Glyph positions already include the previous offset, so only the difference is added;
        // aligning twice to the same target moves nothing.
        float shift = offset - row.align_offset;
        if (shift == 0) continue;
        for (auto& glyph : row.glyphs)
            glyph.x += shift;
        for (auto& run : row.runs)
            run.x += shift;
        row.align_offset = offset;
    }
}

LayoutRunIter TextBuffer::layout_runs() const {
    return LayoutRunIter(*this);
}

LayoutRun LayoutRun::of(std::size_t line_i, const BufferLine& line, const LayoutLine& row, float top) {
    LayoutRun run;
    run.line_i = line_i;
    run.text = line.text();
    run.rtl = line.rtl();
    run.line_top = top + row.top;
    run.line_y = run.line_top + row.baseline;
    run.line_height = row.height;
    run.line_w = row.width;
    run.glyphs = row.glyphs;
    run.runs = row.runs;
    return run;
}

std::optional<LayoutRun> LayoutRunIter::next() {
    const auto& lines = buffer_->lines();
    while (line_ < lines.size()) {
        const BufferLine& line = lines[line_];
        const auto* rows = line.layout();
        if (!rows || row_ >= rows->size()) {
            // The finished paragraph's height moves the origin for the next one. A line without a
            // layout is skipped and adds no height.
            if (rows) top_ += line.height();
            ++line_;
            row_ = 0;
            continue;
        }
        return LayoutRun::of(line_, line, (*rows)[row_++], top_);
    }
    return std::nullopt;
}

std::optional<Cursor> TextBuffer::hit(float x, float y) const {
    LayoutRunIter runs = layout_runs();
    std::optional<LayoutRun> last;
    bool first = true;
    while (auto run = runs.next()) {
        // Rows are half-open in y, so a point on a shared edge belongs to the lower row. A point
        // above the first row is taken as being on it.
        if ((first && y < run->line_top) ||
            (y >= run->line_top && y < run->line_top + run->line_height))
            return Cursor{run->line_i, run->hit_index(x), Affinity::Before};
        first = false;
        last = run;
    }
    if (last) return Cursor{last->line_i, last->hit_index(x), Affinity::Before};
    return std::nullopt;
}

std::optional<std::pair<float, float>> TextBuffer::cursor_position(Cursor cursor) const {
    LayoutRunIter runs = layout_runs();
    while (auto run = runs.next()) {
        // Rows come in line order, so earlier lines are skipped and the search ends at the first
        // later one.
        if (run->line_i < cursor.line) continue;
        if (run->line_i > cursor.line) break;
        // An offset where one row's last cluster ends and the next row's first begins is placed on
        // the earlier row.
        if (auto x = run->cursor_x(cursor.index)) return std::pair{*x, run->line_top};
    }
    return std::nullopt;
}

// ---- carets, hits and highlights on a row ----

namespace {

// The glyphs shaped together from one byte range, with the horizontal extent they cover. The range
// is half-open and logical, while x0 is the left edge in either direction.
struct Cluster {
    std::uint32_t start, end;
    float x0, x1;
    bool rtl;
};

std::vector<Cluster> clusters_of(std::span<const LayoutGlyph> glyphs) {
    std::vector<Cluster> clusters;
    for (const auto& glyph : glyphs) {
        if (!clusters.empty() && clusters.back().start == glyph.start &&
            clusters.back().rtl == glyph.rtl()) {
            // Glyphs of one cluster may overlap or have no advance, so the extent is their union:
            // a base at 10 with width 8 and a mark at 18 with width 0 give 10 to 18.
            clusters.back().x0 = std::min(clusters.back().x0, glyph.x);
            clusters.back().x1 = std::max(clusters.back().x1, glyph.x + glyph.w);
            continue;
        }
        clusters.push_back({glyph.start, glyph.end, glyph.x, glyph.x + glyph.w, glyph.rtl()});
    }
    return clusters;
}

bool extends_cluster(char32_t c) {
    auto kind = u_getIntPropertyValue(UChar32(c), UCHAR_GRAPHEME_CLUSTER_BREAK);
    return kind == U_GCB_EXTEND || kind == U_GCB_ZWJ || kind == U_GCB_SPACING_MARK;
}

// Grapheme starts strictly inside a cluster (a ligature of several characters).
std::vector<std::uint32_t> inner_stops(std::string_view text, const Cluster& cluster) {
    std::vector<std::uint32_t> stops;
    std::size_t end = std::min<std::size_t>(cluster.end, text.size());
    if (cluster.start >= end) return stops;
    // The first character is skipped because its start is the cluster's own edge.
    std::size_t at = cluster.start + decode_utf8(text, cluster.start).length;
    while (at < end) {
        Decoded d = decode_utf8(text, at);
        // A combining character gets no stop of its own. An "ffi" ligature on bytes 0 to 3 gives
        // stops 1 and 2.
        if (!extends_cluster(d.c)) stops.push_back(std::uint32_t(at));
        at += d.length;
    }
    return stops;
}

// Where a byte offset inside a cluster sits, 0 at its logical start and 1 at its end.
float fraction_in(std::string_view text, const Cluster& cluster, std::size_t index) {
    if (index <= cluster.start) return 0;
    if (index >= cluster.end) return 1;
    auto stops = inner_stops(text, cluster);
    std::size_t before = 0;
    for (auto stop : stops)
        if (stop <= index) ++before;
    // The stops cut the cluster into equal parts: in "ffi", offset 1 gives 1/3 and offset 2 gives
    // 2/3. An offset inside a multi-byte character falls back to the last stop before it.
    return float(before) / float(stops.size() + 1);
}

float x_at(const Cluster& cluster, float fraction) {
    float width = cluster.x1 - cluster.x0;
    // The logical start of a right-to-left cluster is its right edge. In a cluster from 10 to 40,
    // fraction 1/3 is x 20 left to right and x 30 right to left.
    return cluster.rtl ? cluster.x1 - fraction * width : cluster.x0 + fraction * width;
}

}  // namespace

// The order of the three searches matters where directions meet: an offset can end one cluster and
// start another at a different x, and the start wins.
std::optional<float> LayoutRun::cursor_x(std::size_t index) const {
    if (glyphs.empty()) return 0.0f;
    auto clusters = clusters_of(glyphs);
    for (const auto& c : clusters)
        if (c.start == index) return c.rtl ? c.x1 : c.x0;
    for (const auto& c : clusters)
        if (c.start < index && index < c.end) return x_at(c, fraction_in(text, c, index));
    for (const auto& c : clusters)
        if (c.end == index) return c.rtl ? c.x0 : c.x1;
    return std::nullopt;
}

std::size_t LayoutRun::hit_index(float x) const {
    if (glyphs.empty()) return 0;
    auto clusters = clusters_of(glyphs);
    std::size_t best = 0;
    float best_x = 0;
    bool found = false;
    auto consider = [&](float stop_x, std::size_t index) {
        float distance = std::fabs(stop_x - x), best_distance = std::fabs(best_x - x);
        // The first stop is taken unconditionally, so best_x needs no meaningful initial value.
        if (!found || distance < best_distance || (distance == best_distance && stop_x > best_x)) {
            best = index;
            best_x = stop_x;
            found = true;
        }
    };
    for (const auto& c : clusters) {
        // Each edge is paired with the offset it stands for, which swaps the ends in right-to-left
        // clusters.
        consider(c.x0, c.rtl ? c.end : c.start);
        auto stops = inner_stops(text, c);
        for (std::size_t k = 0; k < stops.size(); ++k)
            consider(x_at(c, float(k + 1) / float(stops.size() + 1)), stops[k]);
        consider(c.x1, c.rtl ? c.start : c.end);
    }
    return best;
}

std::vector<std::pair<float, float>> LayoutRun::highlight_bytes(std::size_t start,
                                                                std::size_t end) const {
    std::vector<std::pair<float, float>> spans;
    if (start >= end) return spans;
    for (const auto& c : clusters_of(glyphs)) {
        std::size_t from = std::max<std::size_t>(start, c.start);
        std::size_t to = std::min<std::size_t>(end, c.end);
        if (from >= to) continue;
        // A partly covered ligature is cut at its stops: bytes 1 to 2 of an "ffi" drawn from 0 to
        // 30 give 10 to 20.
        float a = x_at(c, fraction_in(text, c, from));
        float b = x_at(c, fraction_in(text, c, to));
        float left = std::min(a, b), right = std::max(a, b);
        // Pieces that touch, within a small rounding tolerance, become one: 0 to 10 and 10 to 20
        // give a single span of width 20.
        if (!spans.empty() && std::fabs(spans.back().first + spans.back().second - left) < 0.01f)
            spans.back().second = right - spans.back().first;
        else
            spans.emplace_back(left, right - left);
    }
    return spans;
}

std::vector<std::pair<float, float>> LayoutRun::highlight(Cursor start, Cursor end) const {
    // The cursors may come in either order, as when a selection is dragged backwards.
    if (end.line < start.line || (end.line == start.line && end.index < start.index))
        std::swap(start, end);
    if (line_i < start.line || line_i > end.line) return {};
    std::size_t from = line_i == start.line ? start.index : 0;
    std::size_t to = line_i == end.line ? end.index : text.size();
    return highlight_bytes(from, to);
}

}  // namespace vorla::text
