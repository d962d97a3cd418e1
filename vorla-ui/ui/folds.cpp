// Folded ranges and the regions they hide: following edits, indentation regions, the hidden
// lines they make and the walk over the visible rows.

#include "vorla-ui/ui/folds.hpp"

#include "vorla-ui/ui/line_sizes.hpp"

#include <algorithm>

#include "vorla-ui/field_text.hpp"
#include "vorla-ui/field_text_changes.hpp"
#include "vorla-ui/field_text_positions.hpp"
#include "vorla-ui/text/utf8.hpp"
#include "vorla-ui/ui/line_sizes.hpp"
#include "vorla-ui/ui/text_edit_config.hpp"

namespace vorla {

// Maintains the list of folded byte ranges and derives from it which lines are hidden and which
// rows remain to be walked. Ranges are carried across edits by follow_fold_edits,
// fold_region_last_line finds where a fold would end, and hidden_fold_lines reduces the ranges to
// sorted, disjoint line spans. VisibleRuns steps over those spans with a cursor that only moves
// forward, so rows are read or skipped downward. The range list must stay sorted, because insert
// searches it by halves.
bool Folds::unfold_at(std::uint64_t p) {
    const std::size_t before = ranges.size();
    std::erase_if(ranges, [p](const FoldRange& r) { return r.start < p && p <= r.end; });
    return ranges.size() != before;
}

// Takes out the one range with exactly these ends and leaves the change count to the caller.
bool Folds::unfold_range(FoldRange range) {
    const auto at = std::find(ranges.begin(), ranges.end(), range);
    if (at == ranges.end()) return false;
    ranges.erase(at);
    return true;
}

// Inserting at the lower bound keeps the order without a new sort; a duplicate changes neither the
// list nor the count.
bool Folds::insert(FoldRange range) {
    const auto at = std::lower_bound(ranges.begin(), ranges.end(), range);
    if (at != ranges.end() && *at == range) return false;
    ranges.insert(at, range);
    ++changes;
    return true;
}

// Drops a range when an edit touches its hidden part, and otherwise moves both ends with the text.
std::vector<FoldRange> follow_fold_edits(std::span<const FoldRange> ranges,
                                         std::span<const TextChange> changes,
                                         const FieldText& text) {
    std::vector<FoldRange> kept;
    kept.reserve(ranges.size());
    const std::uint64_t length = text.len();
    // Both lists are sorted by position: the changes that can reach a range start at or
    // after the first change ending at or after its start.
    std::size_t first_change = 0;
    // As range starts ascend, a change that ends before this one also ends before all later ones,
    // so first_change need not go back.
    for (const FoldRange& range : ranges) {
        while (first_change < changes.size() && changes[first_change].old_end < range.start)
            ++first_change;
        bool hit = false;
        for (std::size_t i = first_change; i < changes.size() && !hit; ++i) {
            const TextChange& change = changes[i];
            if (change.old_start > range.end) break;
            // An insertion at start extends the header line and keeps the fold; one at end changes
            // the last hidden line and drops it. For {1, 9} inserting at 1 is no hit, at 2 or 9 it
            // is.
            if (change.old_start == change.old_end)
                hit = range.start < change.old_start && change.old_start <= range.end;
            else
                hit = change.old_start <= range.end && range.start < change.old_end;
        }
        if (hit) continue;
        const std::uint64_t start = map_offset_through_changes(changes, range.start);
        const std::uint64_t end = map_offset_through_changes(changes, range.end);
        // A moved range is kept only if it still starts at a line break and ends at one or at the
        // end of the text, so that it covers whole lines.
        if (start >= end || start >= length || text.char_at(start) != U'\n') continue;
        if (end != length && text.char_at(end) != U'\n') continue;
        kept.push_back(FoldRange{start, end});
    }
    std::sort(kept.begin(), kept.end());
    kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    return kept;
}

// Counts columns before the first character that is not white space; a blank line gives nullopt,
// not 0. A tab adds a fixed width rather than going to a tab stop: with indent_width 2 and no tab
// indenting, a tab and a space make 3.
std::optional<std::uint64_t> line_indentation(std::string_view line, const TextEditConfig& config) {
    const std::uint64_t tab = config.indent_with_tabs ? 4 : std::max<std::uint64_t>(config.indent_width, 1);
    std::uint64_t columns = 0;
    for (std::size_t at = 0; at < line.size();) {
        const text::Decoded d = text::decode_utf8(line, at);
        if (d.c == U'\n' || d.c == U'\r') break;
        if (!is_white_space(d.c)) return columns;
        columns += d.c == U'\t' ? tab : 1;
        at += d.length;
    }
    return std::nullopt;
}

namespace {

// The view may point into slice, so it must be used before slice is assigned again. A missing line
// gives an empty view, which reads as blank.
std::string_view line_text(const FieldText& text, std::uint64_t line, TextSlice& slice) {
    const std::optional<std::uint64_t> start = text.line_to_byte(line);
    if (!start) return {};
    slice = text.slice(*start, text.line_end(*start));
    return slice.view();
}

std::uint64_t last_line_of(const FieldText& text) {
    return text.line_of_byte(text.len());
}

}  // namespace

std::optional<std::uint64_t> fold_region_last_line(const FieldText& text, std::uint64_t header,
                                                   const TextEditConfig& config,
                                                   const std::vector<FoldRegion>* regions) {
    const std::uint64_t last_line = last_line_of(text);
    if (header >= last_line) return std::nullopt;
    if (regions) {
        const auto at = std::lower_bound(regions->begin(), regions->end(), header,
                                         [](const FoldRegion& r, std::uint64_t h) { return r.first < h; });
        if (at == regions->end() || at->first != header || header + 1 >= at->end) return std::nullopt;
        const std::uint64_t last = std::min(at->end - 1, last_line);
        return last > header ? std::optional(last) : std::nullopt;
    }
    TextSlice slice = TextSlice::borrowed({});
    const std::optional<std::uint64_t> own = line_indentation(line_text(text, header, slice), config);
    if (!own) return std::nullopt;
    std::optional<std::uint64_t> last;
    for (std::uint64_t line = header + 1; line <= last_line; ++line) {
        const std::optional<std::uint64_t> depth = line_indentation(line_text(text, line, slice), config);
        if (!depth) continue;
        if (*depth <= *own) break;
        last = line;
    }
    return last;
}

void hidden_fold_lines(const FieldText& text, std::span<const FoldRange> ranges,
                       std::vector<HiddenRange>& out) {
    out.clear();
    for (const FoldRange& range : ranges) {
        const std::size_t first = static_cast<std::size_t>(text.line_of_byte(range.start)) + 1;
        const std::size_t end = static_cast<std::size_t>(text.line_of_byte(range.end)) + 1;
        if (end > first) out.push_back(HiddenRange{first, end});
    }
    std::sort(out.begin(), out.end(), [](const HiddenRange& a, const HiddenRange& b) {
        return a.first < b.first;
    });
    std::size_t kept = 0;
    for (const HiddenRange& range : out) {
        // Nested, overlapping and touching spans merge: {1, 3} and {3, 5} become {1, 5}. Writing
        // in place works because kept does not pass the element being read.
        if (kept > 0 && range.first <= out[kept - 1].end)
            out[kept - 1].end = std::max(out[kept - 1].end, range.end);
        else
            out[kept++] = range;
    }
    out.resize(kept);
}

// Moves line_ to the next visible line without adding to y_, since hidden lines take no height. It
// relies on spans sorted by first line.
void VisibleRuns::leave_hidden() {
    while (next_hidden_ < hidden_.size() && hidden_[next_hidden_].end <= line_) ++next_hidden_;
    while (next_hidden_ < hidden_.size() && hidden_[next_hidden_].first <= line_) {
        line_ = std::max(line_, hidden_[next_hidden_].end);
        ++next_hidden_;
        while (next_hidden_ < hidden_.size() && hidden_[next_hidden_].end <= line_) ++next_hidden_;
    }
}

VisibleRuns::VisibleRuns(const text::TextBuffer& buffer, std::span<const HiddenRange> hidden,
                         const LineSizes* sizes, float row_height)
    : buffer_(&buffer), hidden_(hidden) {
    // Sizes that count a different number of lines than the buffer are ignored, and the walk then
    // goes line by line.
    if (sizes && sizes->total == buffer.lines().size() && row_height > 0) {
        sizes_ = sizes;
        row_height_ = row_height;
    }
}

// Takes the height from counted rows instead of visiting each line. The line reached may be
// hidden, so the caller leaves hidden lines afterwards.
void VisibleRuns::skip_blocks_to(std::size_t line) {
    const std::size_t target = std::min(line, buffer_->lines().size());
    if (!sizes_ || line_ >= target) return;
    y_ += float(sizes_->visible_rows(hidden_, line_, target)) * row_height_;
    line_ = target;
}

void VisibleRuns::skip_blocks_to_y(float y) {
    if (!sizes_) return;
    // Whole blocks go while they end at or above y and visible rows remain after them, so the
    // last visible line is never passed.
    std::uint64_t after = sizes_->visible_rows(hidden_, line_, buffer_->lines().size());
    std::size_t start = 0;
    for (std::size_t b = 0; b < sizes_->blocks.size(); ++b) {
        const std::size_t stop = start + sizes_->blocks[b].items.size();
        if (stop > line_) {
            const std::uint64_t rows = sizes_->block_visible_rows(b, start, line_, hidden_);
            const float height = float(rows) * row_height_;
            // With 20 high rows and blocks of 100, 100 and 50 visible rows, y = 3000 passes the
            // first block (bottom 2000) and stops before the second (bottom 4000).
            if (rows >= after || y_ + height > y) return;
            y_ += height;
            after -= rows;
            line_ = stop;
            leave_hidden();
        }
        start = stop;
    }
}

void VisibleRuns::skip_to(std::size_t line) {
    const auto& lines = buffer_->lines();
    // While rows of a line are being read y_ is still the line's top, so its full height is added
    // once on leaving it midway.
    if (row_ > 0) {
        if (line_ < lines.size() && lines[line_].layout()) y_ += lines[line_].height();
        ++line_;
        row_ = 0;
    }
    leave_hidden();
    skip_blocks_to(line);
    for (leave_hidden(); line_ < line && line_ < lines.size(); leave_hidden()) {
        if (lines[line_].layout()) y_ += lines[line_].height();
        ++line_;
    }
}

void VisibleRuns::skip_to_y(float y) {
    const auto& lines = buffer_->lines();
    leave_hidden();
    if (row_ == 0) skip_blocks_to_y(y);
    while (line_ < lines.size() && row_ == 0) {
        const float height = lines[line_].layout() ? lines[line_].height() : 0.0f;
        if (y_ + height > y) return;
        // Keep the last visible line with rows.
        VisibleRuns ahead = *this;
        ++ahead.line_;
        ahead.leave_hidden();
        while (ahead.line_ < lines.size() && !lines[ahead.line_].layout()) {
            ++ahead.line_;
            ahead.leave_hidden();
        }
        // No later visible line has a layout, so this one is kept and next() still has a row to
        // give when y lies below the text.
        if (ahead.line_ >= lines.size() && lines[line_].layout()) return;
        y_ += height;
        ++line_;
        leave_hidden();
    }
}

std::optional<text::LayoutRun> VisibleRuns::next() {
    const auto& lines = buffer_->lines();
    while (true) {
        // Hidden lines are checked only at the start of a line, so a line already begun is read to
        // its last row.
        if (row_ == 0) leave_hidden();
        if (line_ >= lines.size()) return std::nullopt;
        const text::BufferLine& line = lines[line_];
        const auto* rows = line.layout();
        if (!rows || row_ >= rows->size()) {
            // The height is added only after the last row, as every row of the line is built from
            // the line's top. Lines without a layout add nothing.
            if (rows) y_ += line.height();
            ++line_;
            row_ = 0;
            continue;
        }
        return text::LayoutRun::of(line_, line, (*rows)[row_++], y_);
    }
}

}  // namespace vorla
