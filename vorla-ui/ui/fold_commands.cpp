// The Ui's folds of its text inputs: following edits, the fold state of a line, folding and
// unfolding (from the keyboard, the gutter and caret placement), the folded header lines,
// the hidden lines and the fold markers, and what layout needs for lines and gutter.

#include <algorithm>
#include <cmath>

#include "vorla-ui/field_text.hpp"
#include "vorla-ui/field_text_changes.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/caret.hpp"
#include "vorla-ui/ui/caret_state.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/folds.hpp"
#include "vorla-ui/ui/history.hpp"
#include "vorla-ui/ui/text_edit_config.hpp"
#include "vorla-ui/ui/text_state.hpp"
#include "vorla-ui/ui/text_view.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

namespace {

// Keeps the collapsed ranges of each text input in step with its text, folds and unfolds them, and
// turns them into header lines, hidden lines and marker rectangles. A range runs from the end of
// its header line to the end of its last hidden line; offsets after start, up to and including
// end, count as hidden. Folding, unfolding and line queries first call update_folds, which carries
// the stored ranges to the current text revision, while fold_markers and text_layout_params read
// the record as it stands. Changes to ranges or regions bump a change count that also stamps the
// header line cache.
const TextEditConfig& config_of(const WidgetNode& record) {
    return TextEditConfig::of(record.build.effective_style.edit_config);
}

// Halves away from zero.
float nearest(float v) { return std::round(v); }

}  // namespace

// Needs a multiline field that is not a password, then either the marker style or regions from
// set_fold_regions. An empty region list also turns folding on, since only its presence is tested.
bool Ui::folding_on(WidgetId id) const {
    const WidgetNode& record = node(id);
    if (!record.multiline || record.build.effective_style.password || !field_of(record)) return false;
    if (record.build.effective_style.fold_markers) return true;
    const Folds* folds = text_state_->folds.find(id);
    return folds && folds->regions;
}

// Drops the record when the widget has no text. Only ranges follow edits here; regions keep the
// line numbers they were handed in with.
void Ui::update_folds(WidgetId id) {
    const FieldText* text = field_of(node(id));
    if (!text) {
        text_state_->folds.vacate(id);
        return;
    }
    Folds* folds = text_state_->folds.find(id);
    if (!folds || folds->revision == text->revision()) return;
    // A separate vector is needed because current_folds clears its output before it reads
    // folds->ranges. The revision is moved last, since current_folds asks for the edits made after
    // the old one.
    std::vector<FoldRange> carried;
    current_folds(id, carried);
    folds->ranges = std::move(carried);
    ++folds->changes;
    folds->revision = text->revision();
}

// Answers for the current text without changing the record. When edits_since has no answer for the
// stored revision, out stays empty, which opens every fold of the input.
void Ui::current_folds(WidgetId id, std::vector<FoldRange>& out) const {
    out.clear();
    const FieldText* text = field_of(node(id));
    const Folds* folds = text ? text_state_->folds.find(id) : nullptr;
    if (!folds) return;
    if (folds->revision == text->revision()) {
        out.assign(folds->ranges.begin(), folds->ranges.end());
    } else if (const std::optional<std::vector<TextChange>> changes =
                   text->edits_since(folds->revision)) {
        out = follow_fold_edits(folds->ranges, *changes, *text);
    }
}

// Folded wins over foldable, so a header with a collapsed range is reported as folded whatever the
// regions or the indentation say.
FoldState Ui::fold_state_at_line(WidgetId id, std::uint64_t line) {
    const WidgetNode& record = node(id);
    const FieldText* text = field_of(record);
    if (!text) return FoldState::none;
    update_folds(id);
    const Folds* folds = text_state_->folds.find(id);
    if (folds) {
        // The cached header lines are sorted, which allows the binary search; without a valid
        // cache each range start is mapped to its line instead.
        if (folds->headers_valid(text->revision(), folding_on(id))) {
            if (std::binary_search(folds->headers.lines.begin(), folds->headers.lines.end(), line))
                return FoldState::folded;
        } else if (folds->revision == text->revision()) {
            for (const FoldRange& range : folds->ranges)
                if (text->line_of_byte(range.start) == line) return FoldState::folded;
        }
    }
    const std::vector<FoldRegion>* regions = folds && folds->regions ? &*folds->regions : nullptr;
    if (regions) {
        for (const FoldRegion& region : *regions)
            if (region.first == line && line + 1 < region.end) return FoldState::foldable;
        return FoldState::none;
    }
    // By indentation: the next line with content is deeper.
    const TextEditConfig& config = config_of(record);
    const std::optional<std::uint64_t> start = text->line_to_byte(line);
    if (!start) return FoldState::none;
    const std::optional<std::uint64_t> own =
        line_indentation(text->slice(*start, text->line_end(*start)).view(), config);
    if (!own) return FoldState::none;
    for (std::uint64_t next = line + 1;; ++next) {
        const std::optional<std::uint64_t> at = text->line_to_byte(next);
        if (!at) return FoldState::none;
        const std::optional<std::uint64_t> depth =
            line_indentation(text->slice(*at, text->line_end(*at)).view(), config);
        if (depth) return *depth > *own ? FoldState::foldable : FoldState::none;
    }
}

// Gives the last line the fold would hide, inclusive, or nothing when the header has no body.
std::optional<std::uint64_t> Ui::fold_region_end(WidgetId id, std::uint64_t header) {
    const WidgetNode& record = node(id);
    const FieldText* text = field_of(record);
    if (!text) return std::nullopt;
    const Folds* folds = text_state_->folds.find(id);
    return fold_region_last_line(*text, header, config_of(record),
                                 folds && folds->regions ? &*folds->regions : nullptr);
}

bool Ui::fold_line(WidgetId id, std::uint64_t line) {
    mark_frame();
    if (!folding_on(id)) return false;
    update_folds(id);
    const std::optional<std::uint64_t> last = fold_region_end(id, line);
    if (!last) return false;
    const FieldText& text = *field_of(node(id));
    const FoldRange range{text.line_end(*text.line_to_byte(line)),
                          text.line_end(*text.line_to_byte(*last))};
    Folds& folds = text_state_->folds.entry(id);
    // Folding the same range twice is refused here, before any caret moves. A range nested inside
    // or around it is a different entry and is kept beside it.
    if (std::binary_search(folds.ranges.begin(), folds.ranges.end(), range)) return false;
    // A record just made by entry needs its revision set, or the next update_folds would follow
    // edits from a revision its ranges do not belong to. An existing record is already current.
    folds.revision = text.revision();
    folds.insert(range);

    if (focus_->edited == id) {
        refresh_carets();
        CaretState& state = *carets_;
        std::vector<CaretEntry>& entries = state.entries;
        entries.clear();
        const Caret main{focus_->anchor, std::nullopt, focus_->caret, 0};
        // The main caret goes in first, so that back() is its entry and can be flagged before the
        // extra carets are added.
        carets_out_of_fold(std::span(&main, 1), range.start, range.end, entries);
        entries.back().main = true;
        carets_out_of_fold(state.extra, range.start, range.end, entries);
        set_carets(id, entries);
    }
    return true;
}

// Removes every range that starts on the line, as two ranges may share a header and differ in
// their end. Folds nested deeper start on other lines and stay collapsed.
bool Ui::unfold_line(WidgetId id, std::uint64_t line) {
    mark_frame();
    update_folds(id);
    Folds* folds = text_state_->folds.find(id);
    const FieldText* text = field_of(node(id));
    if (!folds || !text) return false;
    const std::size_t before = folds->ranges.size();
    std::erase_if(folds->ranges,
                  [&](const FoldRange& range) { return text->line_of_byte(range.start) == line; });
    if (folds->ranges.size() == before) return false;
    ++folds->changes;
    return true;
}

bool Ui::open_folds_at(WidgetId id, std::uint64_t offset) {
    update_folds(id);
    Folds* folds = text_state_->folds.find(id);
    if (!folds || !folds->unfold_at(offset)) return false;
    // Folds::unfold_at leaves the change count alone, unlike Folds::insert, so it is bumped here
    // to make the cached header lines stale.
    ++folds->changes;
    mark_frame();
    return true;
}

// Replaces the regions, or with nullopt goes back to indentation. Ranges already folded are left
// as they are.
void Ui::set_fold_regions(WidgetId id, std::optional<std::vector<FoldRegion>> regions) {
    mark_frame();
    if (!field_of(node(id))) return;
    // fold_region_last_line finds a header by binary search and needs this order.
    if (regions)
        std::sort(regions->begin(), regions->end(),
                  [](const FoldRegion& a, const FoldRegion& b) { return a.first < b.first; });
    Folds* folds = text_state_->folds.find(id);
    if (!folds && !regions) return;
    Folds& entry = folds ? *folds : text_state_->folds.entry(id);
    // Only a new record takes the current revision. An existing one may hold ranges of an older
    // text, and moving its revision here would lose the edits they still have to follow.
    if (!folds) entry.revision = field_of(node(id))->revision();
    entry.regions = std::move(regions);
    ++entry.changes;
}

// The span points into the record's cache, so it holds only until the cache is rebuilt or the
// record goes.
std::span<const std::uint64_t> Ui::folded_header_lines(WidgetId id) {
    update_folds(id);
    Folds* folds = text_state_->folds.find(id);
    const FieldText* text = field_of(node(id));
    if (!folds || !text) return {};
    const bool folding = folding_on(id);
    if (!folds->headers_valid(text->revision(), folding)) {
        Folds::HeaderCache& cache = folds->headers;
        cache.lines.clear();
        for (const FoldRange& range : folds->ranges) cache.lines.push_back(text->line_of_byte(range.start));
        std::sort(cache.lines.begin(), cache.lines.end());
        // Ranges with the same header would otherwise list that line twice.
        cache.lines.erase(std::unique(cache.lines.begin(), cache.lines.end()), cache.lines.end());
        // These stamps are what a later validity check has to go by; they are set together with
        // the lines they describe.
        cache.changes = folds->changes;
        cache.revision = text->revision();
        cache.folding = folding;
        cache.built = true;
    }
    return folds->headers.lines;
}

void Ui::folded_hidden_lines(WidgetId id, std::vector<HiddenRange>& out) {
    out.clear();
    update_folds(id);
    const Folds* folds = text_state_->folds.find(id);
    const FieldText* text = field_of(node(id));
    if (!folds || !text || folds->revision != text->revision()) return;
    hidden_fold_lines(*text, folds->ranges, out);
}

// Returns a view of one buffer shared by all widgets, so the next call overwrites it. Folds that
// are not at the text's revision give no markers, as their offsets would not fit the text.
std::span<const FoldMarker> Ui::fold_markers(WidgetId id, Point origin) {
    std::vector<FoldMarker>& markers = text_state_->fold_markers;
    markers.clear();
    const WidgetNode& record = node(id);
    const FieldText* text = field_of(record);
    const Folds* folds = text_state_->folds.find(id);
    const TextLayout* layout = text_state_->layouts.find(id);
    if (!text || !folds || !layout || folds->revision != text->revision()) return markers;

    // With text size 16 and line height factor 1.5 the line is 24 high, the inset rounds from 4.8
    // to 5, and the marker is 32 wide and 14 high.
    const float width = nearest(record.text_size * 2.0f);
    const float line_height = record.text_size * record.line_height_factor;
    const float inset = nearest(0.2f * line_height);
    const float height = std::max(line_height - 2.0f * inset, 1.0f);
    const float gap = 6.0f * scale_factor_;
    const HiddenLines* hidden = text_state_->hidden_lines.find(id);
    const std::span<const HiddenRange> hidden_ranges =
        hidden ? std::span<const HiddenRange>(hidden->ranges) : std::span<const HiddenRange>();

    // Ranges sorted by start are in the order of their header lines.
    VisibleRuns rows(layout->buffer, hidden_ranges);
    std::optional<text::LayoutRun> row = rows.next();
    for (const FoldRange& range : folds->ranges) {
        const std::uint64_t line = text->line_of_byte(range.start);
        while (row && row->line_i < line) row = rows.next();
        // A header that lies inside another fold is not among the visible rows: the walk is
        // already past it, and it gets no marker.
        if (!row || row->line_i != line) continue;
        // The header line's last row ends its text; rows of one line share a direction.
        text::LayoutRun last = *row;
        // Looking ahead on a copy leaves rows at the header's first row, so a second range with
        // the same header still finds it.
        VisibleRuns ahead = rows;
        while (std::optional<text::LayoutRun> more = ahead.next()) {
            if (more->line_i != line) break;
            last = *more;
        }
        // A row without runs keeps both edges at 0, which puts the marker one gap away from the
        // origin.
        float left = last.runs.empty() ? 0.0f : last.runs.front().x;
        float right = left;
        for (const text::VisualRun& run : last.runs) {
            left = std::min(left, run.x);
            right = std::max(right, run.x + run.width);
        }
        const float x = last.rtl ? left - gap - width : right + gap;
        markers.push_back(FoldMarker{Rect{origin.x + x, origin.y + last.line_top + inset, width, height}, range});
    }
    return markers;
}

// Unfolding acts on the caret's own line only. Folding tries the headers around the caret from the
// innermost outward and stops at the first that folds.
bool Ui::fold_at_caret(bool fold) {
    if (!focus_->edited) return false;
    const WidgetId id = *focus_->edited;
    const WidgetNode& record = node(id);
    const FieldText* text = field_of(record);
    if (!text || !folding_on(id)) return false;
    const std::uint64_t n = text->line_of_byte(limit_offset(*text, focus_->caret));
    if (!fold) return unfold_line(id, n);

    update_folds(id);
    std::vector<std::uint64_t> candidates;
    const Folds* folds = text_state_->folds.find(id);
    if (folds && folds->regions) {
        for (const FoldRegion& region : *folds->regions)
            if (region.first <= n && n < region.end) candidates.push_back(region.first);
        // Descending first lines put the region that starts nearest above the caret in front.
        std::sort(candidates.rbegin(), candidates.rend());
    } else {
        const TextEditConfig& config = config_of(record);
        auto indentation = [&](std::uint64_t line) {
            const std::uint64_t start = *text->line_to_byte(line);
            return line_indentation(text->slice(start, text->line_end(start)).view(), config);
        };
        candidates.push_back(n);
        std::optional<std::uint64_t> last = indentation(n);  // none: deeper than any line
        // The test comes before the decrement, so the loop visits n - 1 down to 0 without using a
        // wrapped index.
        for (std::uint64_t line = n; line-- > 0;) {
            const std::optional<std::uint64_t> depth = indentation(line);
            if (depth && (!last || *depth < *last)) {
                candidates.push_back(line);
                last = depth;
            }
        }
    }
    for (const std::uint64_t header : candidates) {
        if (fold_state_at_line(id, header) != FoldState::foldable) continue;
        const std::optional<std::uint64_t> end = fold_region_end(id, header);
        // The fold must reach the caret's line. With the caret on a blank line after a body, the
        // region ends at the last line with content, above the caret, and is passed over.
        if (end && *end >= n && fold_line(id, header)) return true;
    }
    return false;
}

// After a movement key: a head resting inside a folded range (start, end] moves past it when
// it moved forward and the range does not end the text, else to its start.
void Ui::keep_caret_out_of_folds(WidgetId id, std::uint64_t head_before) {
    const FieldText* text = field_of(node(id));
    if (!text) return;
    update_folds(id);
    const Folds* folds = text_state_->folds.find(id);
    if (!folds || folds->revision != text->revision()) return;
    const std::uint64_t length = text->len();
    std::uint64_t& head = focus_->caret;
    // Leaving one range may land the head inside another, so the search repeats until no range
    // holds it.
    for (;;) {
        const auto holding = std::find_if(folds->ranges.begin(), folds->ranges.end(),
                                          [&](const FoldRange& r) { return r.start < head && head <= r.end; });
        if (holding == folds->ranges.end()) return;
        // With range {1, 9} in a text of length 11, moving from 1 to 2 lands on 10, and moving
        // back from 10 to 9 lands on 1. A range ending at the text's end has nothing after it, so
        // the head returns to start.
        head = head > head_before && holding->end < length ? holding->end + 1 : holding->start;
    }
}

std::optional<TextLayoutParams> Ui::text_layout_params(WidgetId id) const {
    const WidgetNode& record = node(id);
    const FieldText* text = field_of(record);
    if (!text) return std::nullopt;
    const Folds* folds = text_state_->folds.find(id);
    // Existing folds keep the gutter even with the marker style off; regions without a folded
    // range do not, unlike in folding_on.
    const bool fold_gutter = record.multiline && !record.build.effective_style.password &&
                             (record.build.effective_style.fold_markers || (folds && !folds->ranges.empty()));
    // The index of the line holding the text's end, plus one, is the number of lines.
    return TextLayoutParams{text->line_of_byte(text->len()) + 1,
                            record.text_size,
                            record.line_height_factor,
                            record.font_family,
                            record.font_weight,
                            record.font_style != 0,
                            record.build.effective_style.line_numbers,
                            fold_gutter,
                            theme_of(id).metrics.text_inset * scale_factor_};
}

}  // namespace vorla
