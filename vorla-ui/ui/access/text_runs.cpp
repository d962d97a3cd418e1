// Text runs of a text input: its laid-out rows as run nodes under group nodes of up to 128
// paragraphs, kept from one accessibility update to the next. An edit is found by comparing
// paragraphs from both ends and widened to whole groups; only those groups are built again,
// the groups below move by their transform alone, and paragraphs and groups keep the keys of
// the old ones at their place, so the reader's positions in unchanged text stay valid.

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <string_view>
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
void paragraph_starts(std::string_view text, std::vector<std::uint64_t>& out) {
    out.clear();
    out.push_back(0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        if (text[i] == '\n' || text[i] == '\r') out.push_back(i + 1);
    }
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

TextRunCache Ui::access_text_runs(WidgetId id, std::optional<TextRunCache> previous, std::uint64_t& run_key_counter,
                                  std::vector<AccessRecord>& changed) {
    const WidgetNode& record = node(id);
    const auto* input = std::get_if<TextInputContent>(&record.content);
    ensure(input != nullptr, "text runs are built for text inputs");
    const std::string_view field = input->text.as_str();

    // The displayed text: a hidden password's mask, else the composition shown spliced in.
    const bool hidden = record.build.effective_style.password && !record.revealed;
    const CompositionRecord* composition = hidden ? nullptr : current_composition(id);
    TextRunCache result;
    // A revealed password's runs hold its clear text (so do a former password's): they live
    // on the heap and are wiped like a mask's.
    const bool password = record.secret;
    result.secret = password;
    std::string& shown = result.text;
    if (password) shown.reserve(sizeof(std::string));
    std::size_t mask_bytes = 0;
    if (hidden) {
        const char32_t mask = record.build.effective_style.mask_char.value_or(text_state_->mask_in_use());
        mask_bytes = text::utf8_length(mask);
        const std::size_t n = text::char_count(field);
        shown.reserve(n * mask_bytes);
        for (std::size_t i = 0; i < n; ++i) text::append_utf8(shown, mask);
    } else if (composition) {
        shown = splice_composition(field, composition->text.view(), composition->offset);
    } else {
        shown.assign(field);
    }

    // The inputs that decide whether the previous runs can be compared at all.
    const TextLayout* layout = text_state_->layouts.find(id);
    result.reuse = record.multiline && layout ? (composition ? 1 : 0) : 2;
    if (composition) result.composition = {composition->offset, composition->counter};
    if (const Folds* folds = text_state_->folds.find(id))
        for (const FoldRange& r : folds->ranges) result.folds.emplace_back(r.start, r.end);
    if (layout) {
        result.wrap_width = layout->buffer.width();
        result.layout_font_size = layout->buffer.metrics().font_size;
        result.layout_line_height = layout->buffer.metrics().line_height;
    }
    result.font_size = record.text_size;
    result.family = record.font_family;
    result.weight = record.font_weight;
    result.italic = record.font_style;

    const bool comparable = previous && previous->reuse != 2 && previous->reuse == result.reuse &&
                            (result.reuse != 1 || previous->composition == result.composition) &&
                            previous->folds == result.folds && previous->wrap_width == result.wrap_width &&
                            previous->layout_font_size == result.layout_font_size &&
                            previous->layout_line_height == result.layout_line_height &&
                            previous->font_size == result.font_size && previous->family == result.family &&
                            previous->weight == result.weight && previous->italic == result.italic;
    if (comparable && previous->text == shown) return std::move(*previous);

    std::vector<RunParagraph> old_paragraphs;
    std::vector<RunGroup> old_groups;
    std::string_view old_text;
    if (previous) {
        old_paragraphs = std::move(previous->paragraphs);
        old_groups = std::move(previous->groups);
        old_text = previous->text;
    }
    std::vector<std::uint64_t> starts;
    paragraph_starts(shown, starts);
    const std::uint64_t was = old_paragraphs.size();
    const std::uint64_t count = starts.size();

    // The changed paragraphs: between the common prefix and suffix when only the text
    // differs, else all of them; widened to whole old groups.
    std::uint64_t prefix = 0;
    std::uint64_t suffix = 0;
    std::uint64_t changed_end = was;
    if (comparable) {
        const std::uint64_t common = std::min(was, count);
        while (prefix < common && paragraph_of(old_text, old_paragraphs, prefix) == paragraph_of(shown, starts, prefix))
            ++prefix;
        while (suffix < common - prefix && paragraph_of(old_text, old_paragraphs, was - 1 - suffix) ==
                                               paragraph_of(shown, starts, count - 1 - suffix))
            ++suffix;
        changed_end = std::min(std::max(prefix + 1, was - suffix), was);
    }
    const std::vector<std::uint64_t> first_lines = group_first_lines(old_groups);
    std::size_t first_group = 0;
    std::size_t end_group = 0;
    if (!old_groups.empty()) {
        first_group = comparable ? group_of_line(first_lines, std::min(prefix, was - 1)) : 0;
        end_group = comparable ? group_of_line(first_lines, changed_end - 1) + 1 : old_groups.size();
    }
    const std::uint64_t old_first = first_lines[first_group];
    const std::uint64_t old_end = first_lines[end_group];
    const std::uint64_t new_first = old_first;
    const std::uint64_t new_end = old_end + count - was;

    const std::vector<std::uint64_t> keys = line_keys(new_first, new_end, count, old_paragraphs, suffix, run_key_counter);
    const std::uint64_t new_count = new_end - new_first;
    const std::uint64_t group_count =
        new_count == 0 ? 0 : new_count <= single_group_most ? 1 : (new_count - 1) / split_group_size + 1;
    std::vector<std::uint64_t> group_keys;
    group_keys.reserve(group_count);
    for (std::uint64_t k = 0; k < group_count; ++k)
        group_keys.push_back(first_group + k < end_group ? old_groups[first_group + k].key : ++run_key_counter);

    std::vector<LayoutRow> rows;
    std::optional<float> below_top;
    if (layout) {
        const HiddenLines* lines = text_state_->hidden_lines.find(id);
        const LineSizesEntry* sizes = text_state_->line_sizes.find(id);
        const bool sizes_current = sizes && sizes->metrics == layout->buffer.metrics();
        below_top = gather_rows(layout->buffer, lines ? std::span<const HiddenRange>(lines->ranges) : std::span<const HiddenRange>(),
                                sizes_current ? &sizes->sizes : nullptr, shown, starts, new_first, new_end,
                                record.multiline && hidden ? mask_bytes : 0, rows);
    }

    const auto old_by_key = paragraphs_by_key(std::span(old_paragraphs).subspan(old_first, old_end - old_first));
    std::vector<RunParagraph> made;
    made.reserve(new_count);
    std::vector<RunGroup> groups;
    groups.reserve(group_count);
    std::size_t next_row = 0;
    for (std::uint64_t k = 0; k < group_count; ++k) {
        const std::uint64_t first = new_first + k * split_group_size;
        const std::uint64_t lines = group_count == 1 ? new_count : std::min(split_group_size, new_end - first);
        const float top = next_row < rows.size() ? rows[next_row].top : 0.0f;
        std::vector<AccessNodeId> children;
        for (std::uint64_t p = first; p < first + lines; ++p) {
            RunParagraph paragraph;
            paragraph.key = keys[p - new_first];
            paragraph.start = starts[p];
            const std::uint64_t start = starts[p];
            for (; next_row < rows.size() && rows[next_row].line == p; ++next_row) {
                const LayoutRow& row = rows[next_row];
                paragraph.runs.push_back(build_access_run(
                    shown, start, row.start, row.end, row.clusters, row.rtl,
                    Rect{row.left, row.top - top, std::max(row.width, 1.0f), row.height}, password));
            }
            if (rows.empty() && p == 0)
                paragraph.runs.push_back(build_access_run(shown, 0, 0, shown.size(), {}, false,
                                                          Rect{0, 0, 1.0f, record.text_size * record.line_height_factor},
                                                          password));
            ensure(paragraph.runs.size() <= most_runs, "a paragraph wraps into fewer than a million lines");
            const auto old = old_by_key.find(paragraph.key);
            for (std::size_t i = 0; i < paragraph.runs.size(); ++i) {
                AccessNode& node = paragraph.runs[i].node;
                if (i + 1 < paragraph.runs.size())
                    node.set(AccessProp::next_on_line, AccessNodeRef{access_run_id(paragraph.key, i + 1)});
                if (i > 0) node.set(AccessProp::previous_on_line, AccessNodeRef{access_run_id(paragraph.key, i - 1)});
                const AccessNodeId run_id = access_run_id(paragraph.key, i);
                children.push_back(run_id);
                const bool same = old != old_by_key.end() && i < old->second->runs.size() &&
                                  old->second->runs[i].node == node;
                if (!same) changed.push_back(AccessRecord{run_id, node});
            }
            made.push_back(std::move(paragraph));
        }
        RunGroup group{group_node(top, std::move(children)), group_keys[k], lines, top};
        const bool same = first_group + k < end_group && old_groups[first_group + k].node == group.node;
        if (!same) changed.push_back(AccessRecord{access_group_id(group.key), group.node});
        groups.push_back(std::move(group));
    }

    // The groups below keep their runs and move by their transform alone.
    if (below_top && end_group < old_groups.size()) {
        const float d = *below_top - old_groups[end_group].top;
        if (d != 0.0f || std::isnan(d)) {
            for (std::size_t g = end_group; g < old_groups.size(); ++g) {
                RunGroup& group = old_groups[g];
                group.top += d;
                group.node.set(AccessProp::transform,
                               AccessTransform{{1, 0, 0, 1, 0, static_cast<double>(group.top)}});
                changed.push_back(AccessRecord{access_group_id(group.key), group.node});
            }
        }
    }

    splice_items(old_paragraphs, old_first, old_end, std::move(made));
    for (std::uint64_t p = new_end; p < old_paragraphs.size(); ++p) old_paragraphs[p].start = starts[p];
    result.paragraphs = std::move(old_paragraphs);
    splice_items(old_groups, first_group, end_group, std::move(groups));
    result.groups = std::move(old_groups);
    return result;
}

}  // namespace vorla
