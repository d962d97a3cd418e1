// Text runs of a text input: its laid-out rows as run nodes under group nodes of up to 128
// paragraphs, kept from one accessibility update to the next. An edit is found by comparing
// paragraphs from both ends and widened to whole groups; only those groups are built again,
// the groups below move by their transform alone, and paragraphs and groups keep the keys of
// the old ones at their place, so the reader's positions in unchanged text stay valid.

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/text/secret.hpp"
#include "vorla-ui/text/text_buffer.hpp"
#include "vorla-ui/text/utf8.hpp"
#include "vorla-ui/ui/access_ids.hpp"
#include "vorla-ui/ui/access_state.hpp"
#include "vorla-ui/ui/composition.hpp"
#include "vorla-ui/ui/folds.hpp"
#include "vorla-ui/ui/text_run_cache.hpp"
#include "vorla-ui/ui/text_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

namespace {

constexpr std::uint64_t single_group_most = 128;
constexpr std::uint64_t split_group_size = 64;

// `items` [first, end) become `with`, in place: what fits is moved over, the rest erased or
// inserted, so a keystroke that keeps the count moves nothing else.
template <class T>
void splice_items(std::vector<T>& items, std::size_t first, std::size_t end, std::vector<T>&& with) {
    const std::size_t common = std::min(end - first, with.size());
    std::move(with.begin(), with.begin() + static_cast<std::ptrdiff_t>(common),
              items.begin() + static_cast<std::ptrdiff_t>(first));
    const auto at = items.begin() + static_cast<std::ptrdiff_t>(first + common);
    if (common < end - first) items.erase(at, items.begin() + static_cast<std::ptrdiff_t>(end));
    else items.insert(at, std::make_move_iterator(with.begin() + static_cast<std::ptrdiff_t>(common)),
                      std::make_move_iterator(with.end()));
}

// One visible laid-out row of the text, its byte ranges absolute in the displayed text.
struct LayoutRow {
    std::vector<RowCluster> clusters;
    std::uint64_t line = 0;
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    float top = 0;
    float left = 0;
    float width = 0;
    float height = 0;
    bool rtl = false;
};

// Where the paragraphs of a text start, split as the layout splits them (LF, CR LF, CR); an
// empty text, and one ending in a break, end with an empty paragraph.
std::vector<std::uint64_t> paragraph_starts(std::string_view text) {
    std::vector<std::uint64_t> out{0};
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        if (text[i] == '\n' || text[i] == '\r') out.push_back(i + 1);
    }
    return out;
}

std::string_view paragraph_of(std::string_view text, const std::vector<std::uint64_t>& starts, std::size_t i) {
    const std::uint64_t end = i + 1 < starts.size() ? starts[i + 1] : text.size();
    return text.substr(starts[i], end - starts[i]);
}

std::string_view paragraph_of(std::string_view text, const std::vector<RunParagraph>& paragraphs, std::size_t i) {
    const std::uint64_t end = i + 1 < paragraphs.size() ? paragraphs[i + 1].start : text.size();
    return text.substr(paragraphs[i].start, end - paragraphs[i].start);
}

// The group that holds paragraph `line`, by the groups' first lines.
std::size_t group_of_line(const std::vector<std::uint64_t>& first_lines, std::uint64_t line) {
    const auto after = std::ranges::upper_bound(first_lines, line);
    return static_cast<std::size_t>(after - first_lines.begin()) - 1;
}

AccessNode group_node(float top, std::vector<AccessNodeId> children) {
    AccessNode node(AccessRole::generic_container);
    node.set(AccessProp::transform, AccessTransform{{1, 0, 0, 1, 0, static_cast<double>(top)}});
    node.set(AccessProp::children, std::move(children));
    return node;
}

// The rows of paragraphs [first, end) in the layout, each cluster taken into the displayed
// text; the top of the first row below them, when there is one. The layout prepares its
// paragraphs (a direction mark may follow one), so what lies past a paragraph's own bytes, or
// off the displayed text's characters, is left out; a multi-line password's layout holds its
// text, whose offsets become offsets in the mask.
std::optional<float> gather_rows(const text::TextBuffer& buffer, std::span<const HiddenRange> hidden,
                                 const LineSizes* sizes, std::string_view shown,
                                 const std::vector<std::uint64_t>& starts, std::uint64_t first,
                                 std::uint64_t end, std::size_t mask_bytes, std::vector<LayoutRow>& rows) {
    VisibleRuns walk(buffer, hidden, sizes, buffer.metrics().line_height);
    walk.skip_to(static_cast<std::size_t>(first));
    std::optional<std::uint64_t> previous_line;
    while (std::optional<text::LayoutRun> row = walk.next()) {
        if (row->line_i < first) continue;
        if (row->line_i >= end || row->line_i >= starts.size()) return row->line_top;
        const std::uint64_t line = row->line_i;
        const std::uint64_t start = starts[line];
        const std::uint64_t limit = line + 1 < starts.size() ? starts[line + 1] : shown.size();
        const auto to_shown = [&](std::uint64_t at) {
            if (mask_bytes > 0) at = masked_offset_of(row->text, at, mask_bytes);
            return std::min(start + at, limit);
        };
        LayoutRow out;
        out.line = line;
        out.top = row->line_top;
        out.width = row->line_w;
        out.height = row->line_height;
        out.rtl = row->rtl;
        std::optional<std::uint64_t> smallest;
        std::optional<float> left;
        out.clusters.reserve(row->glyphs.size());
        for (const text::LayoutGlyph& g : row->glyphs) {
            left = std::min(left.value_or(g.x), g.x);
            const std::uint64_t a = to_shown(g.start);
            const std::uint64_t b = to_shown(g.end);
            smallest = std::min(smallest.value_or(a), a);
            if (a >= b || !text::is_char_boundary(shown, a) || !text::is_char_boundary(shown, b)) continue;
            out.clusters.push_back(RowCluster{a, b, g.x, g.w, g.rtl()});
        }
        out.left = left.value_or(0.0f);
        const bool first_row = previous_line != line;
        out.start = first_row ? start : smallest.value_or(limit);
        if (!first_row && !rows.empty()) out.start = std::max(out.start, rows.back().start);
        if (!text::is_char_boundary(shown, out.start)) out.start = rows.empty() ? start : rows.back().start;
        out.end = limit;
        if (!first_row && !rows.empty()) rows.back().end = out.start;
        previous_line = line;
        rows.push_back(std::move(out));
    }
    return std::nullopt;
}

// What one build of a text input's runs reads of the Ui: the input, the text-widget state and
// what the input shows.
struct RunsSource {
    WidgetId id;
    const WidgetNode& record;
    const TextState& state;
    std::string_view field;
    bool hidden;                           // a password shown as its mask
    const CompositionRecord* composition;  // shown spliced into the field's text
    const TextLayout* layout;
};

// The displayed text: a hidden password's mask, else the composition shown spliced in.
// Answers the bytes of a mask character, 0 when the text is not masked.
std::size_t show_text(const RunsSource& source, TextRunCache& result) {
    // A revealed password's runs hold its clear text (so do a former password's): they live
    // on the heap and are wiped like a mask's.
    result.secret = source.record.secret;
    std::string& shown = result.text;
    if (result.secret) shown.reserve(sizeof(std::string));
    if (source.hidden) {
        const char32_t mask =
            source.record.build.effective_style.mask_char.value_or(source.state.mask_in_use());
        const std::size_t mask_bytes = text::utf8_length(mask);
        const std::size_t n = text::char_count(source.field);
        shown.reserve(n * mask_bytes);
        for (std::size_t i = 0; i < n; ++i) text::append_utf8(shown, mask);
        return mask_bytes;
    }
    if (source.composition)
        shown = splice_composition(source.field, source.composition->text.view(),
                                   source.composition->offset);
    else
        shown.assign(source.field);
    return 0;
}

// The inputs that decide whether the previous runs can be compared at all.
void note_inputs(const RunsSource& source, TextRunCache& result) {
    const WidgetNode& record = source.record;
    result.reuse = record.multiline && source.layout ? (source.composition ? 1 : 0) : 2;
    if (source.composition)
        result.composition = {source.composition->offset, source.composition->counter};
    if (const Folds* folds = source.state.folds.find(source.id))
        for (const FoldRange& r : folds->ranges) result.folds.emplace_back(r.start, r.end);
    if (source.layout) {
        result.wrap_width = source.layout->buffer.width();
        result.layout_font_size = source.layout->buffer.metrics().font_size;
        result.layout_line_height = source.layout->buffer.metrics().line_height;
    }
    result.font_size = record.text_size;
    result.family = record.font_family;
    result.weight = record.font_weight;
    result.italic = record.font_style;
}

bool comparable_inputs(const TextRunCache& previous, const TextRunCache& result) {
    return previous.reuse != 2 && previous.reuse == result.reuse &&
           (result.reuse != 1 || previous.composition == result.composition) &&
           previous.folds == result.folds && previous.wrap_width == result.wrap_width &&
           previous.layout_font_size == result.layout_font_size &&
           previous.layout_line_height == result.layout_line_height &&
           previous.font_size == result.font_size && previous.family == result.family &&
           previous.weight == result.weight && previous.italic == result.italic;
}

// One build of the runs against the previous ones: the old paragraphs and groups taken
// over, the old groups [first_group_, end_group_) the edit touched, which held paragraphs
// [old_first_, old_end_) and now [new_first_, new_end_), and the paragraphs and groups built
// for them. The groups outside keep their runs.
class RunsUpdate {
  public:
    RunsUpdate(TextRunCache& result, std::optional<TextRunCache>& previous,
               std::uint64_t& run_key_counter, std::vector<AccessRecord>& changed)
        : result_(result), shown_(result.text), counter_(run_key_counter), changed_(changed) {
        if (previous) {
            old_paragraphs_ = std::move(previous->paragraphs);
            old_groups_ = std::move(previous->groups);
            old_text_ = previous->text;
        }
        starts_ = paragraph_starts(shown_);
    }

    void find_changed_groups(bool comparable);
    void make_keys();
    void read_rows(const RunsSource& source, std::size_t mask_bytes);
    void build_groups(float empty_row_height);
    void move_groups_below();
    void splice_into_result();

  private:
    RunParagraph paragraph_runs(std::uint64_t p, float top, float empty_row_height);
    void link_runs(RunParagraph& paragraph,
                   const std::unordered_map<std::uint64_t, const RunParagraph*>& old_by_key,
                   std::vector<AccessNodeId>& children);

    TextRunCache& result_;
    const std::string_view shown_;
    std::uint64_t& counter_;
    std::vector<AccessRecord>& changed_;
    std::vector<RunParagraph> old_paragraphs_;
    std::vector<RunGroup> old_groups_;
    std::string_view old_text_;
    std::vector<std::uint64_t> starts_;  // of the shown text's paragraphs
    std::uint64_t suffix_ = 0;           // paragraphs kept at the end
    std::size_t first_group_ = 0, end_group_ = 0;
    std::uint64_t old_first_ = 0, old_end_ = 0, new_first_ = 0, new_end_ = 0;
    std::vector<std::uint64_t> keys_;  // of the new paragraphs
    std::vector<std::uint64_t> group_keys_;
    std::vector<LayoutRow> rows_;  // of the new paragraphs
    std::size_t next_row_ = 0;
    std::optional<float> below_top_;  // of the first row below them
    std::vector<RunParagraph> made_;
    std::vector<RunGroup> groups_;
};

// The changed paragraphs: between the common prefix and suffix when only the text differs,
// else all of them; widened to whole old groups.
void RunsUpdate::find_changed_groups(bool comparable) {
    const std::uint64_t was = old_paragraphs_.size();
    const std::uint64_t count = starts_.size();
    std::uint64_t prefix = 0;
    std::uint64_t suffix = 0;
    std::uint64_t changed_end = was;
    if (comparable) {
        const std::uint64_t common = std::min(was, count);
        while (prefix < common && paragraph_of(old_text_, old_paragraphs_, prefix) ==
                                      paragraph_of(shown_, starts_, prefix))
            ++prefix;
        while (suffix < common - prefix &&
               paragraph_of(old_text_, old_paragraphs_, was - 1 - suffix) ==
                   paragraph_of(shown_, starts_, count - 1 - suffix))
            ++suffix;
        changed_end = std::min(std::max(prefix + 1, was - suffix), was);
    }
    suffix_ = suffix;
    const std::vector<std::uint64_t> first_lines = group_first_lines(old_groups_);
    if (!old_groups_.empty()) {
        first_group_ = comparable ? group_of_line(first_lines, std::min(prefix, was - 1)) : 0;
        end_group_ =
            comparable ? group_of_line(first_lines, changed_end - 1) + 1 : old_groups_.size();
    }
    old_first_ = first_lines[first_group_];
    old_end_ = first_lines[end_group_];
    new_first_ = old_first_;
    new_end_ = old_end_ + count - was;
}

// Keys of the new paragraphs and groups: those of the old ones at their place, else fresh.
void RunsUpdate::make_keys() {
    keys_ = line_keys(new_first_, new_end_, starts_.size(), old_paragraphs_, suffix_, counter_);
    const std::uint64_t new_count = new_end_ - new_first_;
    const std::uint64_t group_count =
        new_count == 0 ? 0 : new_count <= single_group_most ? 1 : (new_count - 1) / split_group_size + 1;
    group_keys_.reserve(group_count);
    for (std::uint64_t k = 0; k < group_count; ++k)
        group_keys_.push_back(first_group_ + k < end_group_ ? old_groups_[first_group_ + k].key
                                                            : ++counter_);
}

// The laid-out rows of the new paragraphs, outside the input's folds; none without a layout.
void RunsUpdate::read_rows(const RunsSource& source, std::size_t mask_bytes) {
    if (!source.layout) return;
    const TextLayout& layout = *source.layout;
    const HiddenLines* lines = source.state.hidden_lines.find(source.id);
    const LineSizesEntry* sizes = source.state.line_sizes.find(source.id);
    const bool sizes_current = sizes && sizes->metrics == layout.buffer.metrics();
    below_top_ = gather_rows(
        layout.buffer,
        lines ? std::span<const HiddenRange>(lines->ranges) : std::span<const HiddenRange>(),
        sizes_current ? &sizes->sizes : nullptr, shown_, starts_, new_first_, new_end_,
        source.record.multiline && source.hidden ? mask_bytes : 0, rows_);
}

// Paragraph `p` with a run for each of its rows, their bounds from the top of its group; the
// first paragraph of a text without rows has one empty run.
RunParagraph RunsUpdate::paragraph_runs(std::uint64_t p, float top, float empty_row_height) {
    RunParagraph paragraph;
    paragraph.key = keys_[p - new_first_];
    paragraph.start = starts_[p];
    const std::uint64_t start = starts_[p];
    for (; next_row_ < rows_.size() && rows_[next_row_].line == p; ++next_row_) {
        const LayoutRow& row = rows_[next_row_];
        paragraph.runs.push_back(build_access_run(
            shown_, start, row.start, row.end, row.clusters, row.rtl,
            Rect{row.left, row.top - top, std::max(row.width, 1.0f), row.height}, result_.secret));
    }
    if (rows_.empty() && p == 0)
        paragraph.runs.push_back(build_access_run(shown_, 0, 0, shown_.size(), {}, false,
                                                  Rect{0, 0, 1.0f, empty_row_height},
                                                  result_.secret));
    ensure(paragraph.runs.size() <= most_runs, "a paragraph wraps into fewer than a million lines");
    return paragraph;
}

// Links the paragraph's runs to their neighbours on the line and adds them to the group's
// children; a run that differs from the paragraph's old one at its place is changed.
void RunsUpdate::link_runs(RunParagraph& paragraph,
                           const std::unordered_map<std::uint64_t, const RunParagraph*>& old_by_key,
                           std::vector<AccessNodeId>& children) {
    const auto old = old_by_key.find(paragraph.key);
    for (std::size_t i = 0; i < paragraph.runs.size(); ++i) {
        AccessNode& node = paragraph.runs[i].node;
        if (i + 1 < paragraph.runs.size())
            node.set(AccessProp::next_on_line, AccessNodeRef{access_run_id(paragraph.key, i + 1)});
        if (i > 0)
            node.set(AccessProp::previous_on_line,
                     AccessNodeRef{access_run_id(paragraph.key, i - 1)});
        const AccessNodeId run_id = access_run_id(paragraph.key, i);
        children.push_back(run_id);
        const bool same = old != old_by_key.end() && i < old->second->runs.size() &&
                          old->second->runs[i].node == node;
        if (!same) changed_.push_back(AccessRecord{run_id, node});
    }
}

// The new paragraphs in groups of their rows, each group placed at the top of its first row.
void RunsUpdate::build_groups(float empty_row_height) {
    const auto old_by_key =
        paragraphs_by_key(std::span(old_paragraphs_).subspan(old_first_, old_end_ - old_first_));
    const std::uint64_t new_count = new_end_ - new_first_;
    const std::uint64_t group_count = group_keys_.size();
    made_.reserve(new_count);
    groups_.reserve(group_count);
    for (std::uint64_t k = 0; k < group_count; ++k) {
        const std::uint64_t first = new_first_ + k * split_group_size;
        const std::uint64_t lines =
            group_count == 1 ? new_count : std::min(split_group_size, new_end_ - first);
        const float top = next_row_ < rows_.size() ? rows_[next_row_].top : 0.0f;
        std::vector<AccessNodeId> children;
        for (std::uint64_t p = first; p < first + lines; ++p) {
            RunParagraph paragraph = paragraph_runs(p, top, empty_row_height);
            link_runs(paragraph, old_by_key, children);
            made_.push_back(std::move(paragraph));
        }
        RunGroup group{group_node(top, std::move(children)), group_keys_[k], lines, top};
        const bool same =
            first_group_ + k < end_group_ && old_groups_[first_group_ + k].node == group.node;
        if (!same) changed_.push_back(AccessRecord{access_group_id(group.key), group.node});
        groups_.push_back(std::move(group));
    }
}

// The groups below keep their runs and move by their transform alone.
void RunsUpdate::move_groups_below() {
    if (!below_top_ || end_group_ >= old_groups_.size()) return;
    const float d = *below_top_ - old_groups_[end_group_].top;
    if (d == 0.0f) return;
    for (std::size_t g = end_group_; g < old_groups_.size(); ++g) {
        RunGroup& group = old_groups_[g];
        group.top += d;
        group.node.set(AccessProp::transform,
                       AccessTransform{{1, 0, 0, 1, 0, static_cast<double>(group.top)}});
        changed_.push_back(AccessRecord{access_group_id(group.key), group.node});
    }
}

// The new paragraphs and groups in place of the old ones they replace.
void RunsUpdate::splice_into_result() {
    splice_items(old_paragraphs_, old_first_, old_end_, std::move(made_));
    for (std::uint64_t p = new_end_; p < old_paragraphs_.size(); ++p)
        old_paragraphs_[p].start = starts_[p];
    result_.paragraphs = std::move(old_paragraphs_);
    splice_items(old_groups_, first_group_, end_group_, std::move(groups_));
    result_.groups = std::move(old_groups_);
}

}  // namespace

void Ui::make_access_secret(WidgetId id) {
    AccessState& state = *access_;
    const auto sent_secret = [&](AccessNodeId node) {
        if (const auto found = state.sent.find(node); found != state.sent.end()) found->second.make_secret();
    };
    sent_secret(access_widget_id(id));
    const auto found = state.text_runs.find(id);
    if (found == state.text_runs.end()) return;
    TextRunCache& cache = found->second;
    hold_on_heap(cache.text);
    cache.secret = true;
    for (RunParagraph& paragraph : cache.paragraphs)
        for (std::size_t run = 0; run < paragraph.runs.size(); ++run) {
            paragraph.runs[run].node.make_secret();
            sent_secret(access_run_id(paragraph.key, run));
        }
    for (RunGroup& group : cache.groups) {
        group.node.make_secret();
        sent_secret(access_group_id(group.key));
    }
}

TextRunCache Ui::access_text_runs(WidgetId id, std::optional<TextRunCache> previous,
                                  std::uint64_t& run_key_counter,
                                  std::vector<AccessRecord>& changed) {
    const WidgetNode& record = node(id);
    const auto* input = std::get_if<TextInputContent>(&record.content);
    ensure(input != nullptr, "text runs are built for text inputs");
    const bool hidden = record.build.effective_style.password && !record.revealed;
    const RunsSource source{id,
                            record,
                            *text_state_,
                            input->text.as_str(),
                            hidden,
                            hidden ? nullptr : current_composition(id),
                            text_state_->layouts.find(id)};

    TextRunCache result;
    const std::size_t mask_bytes = show_text(source, result);
    note_inputs(source, result);
    const bool comparable = previous && comparable_inputs(*previous, result);
    if (comparable && previous->text == result.text) return std::move(*previous);

    RunsUpdate update(result, previous, run_key_counter, changed);
    update.find_changed_groups(comparable);
    update.make_keys();
    update.read_rows(source, mask_bytes);
    update.build_groups(record.text_size * record.line_height_factor);
    update.move_groups_below();
    update.splice_into_result();
    return result;
}

}  // namespace vorla
