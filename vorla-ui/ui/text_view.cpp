// Text views: where a text input's text stands in its box (extents, scrolls, pages), where
// carets are drawn, which offset lies under a point or a number of lines away, which way a
// line runs, and the presses and drags that place carets, toggle folds and hit the gutter.
// Every answer comes from the cached layout and the per-widget tables; nothing is shaped.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "vorla-ui/field_text.hpp"
#include "vorla-ui/text/secret.hpp"
#include "vorla-ui/text/text_buffer.hpp"
#include "vorla-ui/ui/bidi.hpp"
#include "vorla-ui/ui/caret.hpp"
#include "vorla-ui/ui/caret_state.hpp"
#include "vorla-ui/ui/composition.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/folds.hpp"
#include "vorla-ui/ui/input_refs.hpp"
#include "vorla-ui/ui/key_chord.hpp"
#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/scroll_state.hpp"
#include "vorla-ui/ui/text_state.hpp"
#include "vorla-ui/ui/text_util.hpp"
#include "vorla-ui/ui/text_view.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

namespace {

// text_x_extent() adds this to the widest line, and text_scroll_x() and text_scroll_x_bounds()
// take it off again to get the bare width, so the three must go on using the same value.
constexpr float slack = 6.0f;         // after the widest line
constexpr float caret_width = 1.5f;
constexpr float caret_margin = 3.0f;  // above and below a single-line caret

float line_height_of(const WidgetNode& record) { return record.text_size * record.line_height_factor; }

// The rows of the visible paragraph at layout y (the last one below every row), into
// `rows`; then the position they give.
std::optional<LinePosition> hit_visible(VisibleRuns walk, float x, float y,
                                        std::vector<text::LayoutRun>& rows) {
    rows.clear();
    walk.skip_to_y(y);
    while (std::optional<text::LayoutRun> row = walk.next()) {
        // Stopping at the next paragraph keeps a wrapped line's rows together without gathering
        // the rest of the text.
        if (!rows.empty() && row->line_i != rows.front().line_i) break;
        rows.push_back(*row);
    }
    return layout_hit(rows, x, y);
}

}  // namespace

// --- Extents and scrolls ---

std::optional<std::pair<float, float>> Ui::text_x_extent(WidgetId id) const {
    // Gives the width of the box and that of the text with the slack added. There is no answer for
    // a multi-line input that wraps, nor before the widget has a rect and a content origin;
    // text_scroll_x() then takes the scroll as 0.
    const WidgetNode& record = node(id);
    if (!field_of(record)) return std::nullopt;
    if (record.multiline && !record.build.effective_style.no_wrap) return std::nullopt;
    if (!layout_pass_->rects.find(id) || !layout_pass_->content_origins.find(id)) return std::nullopt;
    const float box = std::max(content_width(id).value_or(0.0f), 1.0f);
    float widest = 0.0f;
    // The stored totals spare a multi-line input the walk over its visible rows, which is the way
    // taken when there are none.
    const VisibleTotals* totals = record.multiline ? text_state_->line_totals.find(id) : nullptr;
    if (totals) {
        widest = totals->widest;
    } else if (const TextLayout* layout = text_state_->layouts.find(id)) {
        VisibleRuns rows = text_state_->visible_runs(id, *layout);
        while (std::optional<text::LayoutRun> row = rows.next()) widest = std::max(widest, row->line_w);
    }
    return std::pair{box, widest + slack};
}

std::optional<std::pair<float, float>> Ui::text_y_extent(WidgetId id) const {
    const WidgetNode& record = node(id);
    if (!field_of(record) || !record.multiline) return std::nullopt;
    const Rect* rect = layout_pass_->rects.find(id);
    const Point* origin = layout_pass_->content_origins.find(id);
    if (!rect || !origin) return std::nullopt;
    // The inset above the text is taken to be the same below it: a rect 100 high at y 10 with its
    // content at y 18 leaves 100 - 2 * 8 = 84. The floor of 1 keeps the box from becoming zero or
    // negative.
    const float box = std::max(rect->height - 2.0f * (origin->y - rect->y), 1.0f);
    std::uint64_t lines = 0;
    if (const VisibleTotals* totals = text_state_->line_totals.find(id)) {
        lines = totals->lines;
    } else if (const TextLayout* layout = text_state_->layouts.find(id)) {
        VisibleRuns rows = text_state_->visible_runs(id, *layout);
        while (rows.next()) ++lines;
    }
    // An empty text still counts as one line high.
    return std::pair{box, line_height_of(record) * float(std::max<std::uint64_t>(lines, 1))};
}

namespace {

struct ScrollRange {
    float min = 0;
    float max = 0;
    float fallback = 0;
};

}  // namespace

// Works out the scroll to draw with and leaves the stored value alone, so a value that is out of
// range after the text shrank is corrected on each read. A multi-line input clamps it between 0
// and the overflow; a single-line field has other limits when its line runs right to left. With a
// box of 100 and a widest line of 150 the overflow is 150 + 6 - 100 = 56.
float Ui::text_scroll_x(WidgetId id) const {
    const std::optional<std::pair<float, float>> extent = text_x_extent(id);
    if (!extent) return 0.0f;
    const float box = extent->first;
    const float widest = extent->second - slack;
    const float* stored = scroll_->text_scroll_x.find(id);
    const float beyond = box >= widest ? 0.0f : widest + slack - box;
    const WidgetNode& record = node(id);
    if (record.multiline) return std::clamp(stored ? *stored : 0.0f, 0.0f, beyond);
    ScrollRange range{0.0f, beyond, 0.0f};
    const TextLayout* layout = text_state_->layouts.find(id);
    const bool rtl = layout && !layout->buffer.lines().empty() && layout->buffer.lines().front().shaped() &&
                     layout->buffer.lines().front().rtl();
    if (rtl) {
        // A line that fits gets a negative scroll, which pushes it against the right edge: a width
        // of 40 in a box of 100 gives -60. A line of 150 may scroll from -6 to 50 and rests at 50,
        // where its right end, the start of the text, shows; here the slack lies on the left.
        const float end = widest - box;
        range = box >= widest ? ScrollRange{end, end, end} : ScrollRange{-slack, end, end};
    }
    // Only the edited field uses its stored scroll; any other single-line field shows the start of
    // its text.
    if (focus_->edited != id) return range.fallback;
    return std::clamp(stored ? *stored : range.fallback, range.min, range.max);
}

// Repeats the limits that text_scroll_x() clamps to, for the edited single-line field and only
// while its text overflows. The two must change together, or a scroll accepted here would be moved
// again when it is read. For a box of 100 and a line of 150 they are 0 to 56, or -6 to 50 from
// right to left.
std::optional<std::pair<float, float>> Ui::text_scroll_x_bounds(WidgetId id) const {
    if (focus_->edited != id || node(id).multiline) return std::nullopt;
    const std::optional<std::pair<float, float>> extent = text_x_extent(id);
    if (!extent) return std::nullopt;
    const float box = extent->first;
    const float widest = extent->second - slack;
    if (box >= widest) return std::nullopt;
    const TextLayout* layout = text_state_->layouts.find(id);
    const bool rtl = layout && !layout->buffer.lines().empty() && layout->buffer.lines().front().shaped() &&
                     layout->buffer.lines().front().rtl();
    return rtl ? std::pair{-slack, widest - box} : std::pair{0.0f, widest + slack - box};
}

namespace {

// Clamps on reading, as the stored scroll may date from a longer text. The upper limit is held at
// 0 or more because std::clamp needs ordered limits and the text may be shorter than its box.
float clamped_scroll_y(const ScrollState& scroll, WidgetId id,
                       const std::optional<std::pair<float, float>>& extent) {
    if (!extent) return 0.0f;
    const float* stored = scroll.text_scroll_y.find(id);
    return std::clamp(stored ? *stored : 0.0f, 0.0f, std::max(extent->second - extent->first, 0.0f));
}

}  // namespace

void Ui::set_text_scroll_y(WidgetId id, float y) {
    flags_.needs_frame = true;
    end_smooth_scroll(id);  // notes scroll activity when one ran, so the bars show
    const std::optional<std::pair<float, float>> extent = text_y_extent(id);
    if (!extent) return;
    // The value is limited before it is stored, and the caret's offset is noted beside it. Both
    // are skipped when the widget has no vertical extent, though a frame is asked for even then.
    scroll_->text_scroll_y.entry(id) = std::clamp(y, 0.0f, std::max(extent->second - extent->first, 0.0f));
    text_state_->scroll_marks.entry(id) = focus_->caret;
}

void Ui::reset_text_scroll_x(WidgetId id) {
    // With no stored value text_scroll_x() falls back to the start of the text, which for a
    // right-to-left line is not 0.
    if (!node(id).multiline) scroll_->text_scroll_x.vacate(id);
}

std::uint32_t Ui::page_lines(WidgetId id) const {
    const std::optional<std::pair<float, float>> extent = text_y_extent(id);
    if (!extent) return 1;
    // A page is one line less than fits, so that a line of context stays in view: a box of 100
    // with lines of 18 holds 5 and gives 4, and the least is 1. A line height of 0 makes the
    // quotient infinite; it is clamped to the largest 32-bit value first, since converting a
    // double that is out of range is undefined.
    const double quotient = std::floor(double(extent->first) / double(line_height_of(node(id))));
    const double whole = std::isnan(quotient) ? 0.0 : std::clamp(quotient, 0.0, 4294967295.0);
    return static_cast<std::uint32_t>(std::max(whole - 1.0, 1.0));
}

// --- Carets ---

namespace {

// x of a row without runs: the alignment offset of a right-to-left locale's aligned line.
float fallback_x(const TextLayout& layout, std::size_t line, bool right_to_left) {
    if (!right_to_left) return 0.0f;
    const auto& lines = layout.buffer.lines();
    // A line that is out of range, has no alignment of its own or has no rows yet starts at 0.
    if (line >= lines.size() || !lines[line].align()) return 0.0f;
    const auto* rows = lines[line].layout();
    return rows && !rows->empty() ? rows->front().align_offset : 0.0f;
}

}  // namespace

std::vector<Rect> Ui::text_range_rects(WidgetId id, std::span<const text::LayoutRun> lines,
                                       std::uint64_t start, std::uint64_t end, Point origin) const {
    const FieldText* text = field_of(node(id));
    const TextLayout* layout = text_state_->layouts.find(id);
    if (!text || !layout) return {};
    // The first line's alignment offset serves for the marks on all the empty lines of the range.
    const float alignment = fallback_x(*layout, 0, right_to_left());
    const DisplayText display = display_text(id);
    // Without a mask the offsets are the field's own, and a composition, if there is one, is
    // handed on as a shift because its text is in the laid-out rows but not in the field.
    if (!display.mask) {
        std::optional<CompositionShift> shift;
        if (display.composition)
            shift = CompositionShift{display.composition->line, display.composition->column,
                                     display.composition->text.size()};
        return range_rects(lines, *text, start, end, shift ? &*shift : nullptr, origin, alignment);
    }
    // A password shows its mask: the range moves onto the mask's characters.
    const std::string shown = display.mask->to_string();
    return plain_range_rects(lines, shown, display.to_display(start), display.to_display(end), nullptr,
                             origin, alignment);
}

// Finds where an offset stands in layout coordinates: its x and the top of its row, with neither
// the content origin nor the scroll applied. The rows of a wrapped line are tried in order until
// run_caret_x() answers for the column. A row of another line ends the walk, so a line hidden in a
// fold gives nothing.
std::optional<std::pair<float, float>> Ui::locate_offset(WidgetId id, std::uint64_t offset) const {
    const FieldText* text = field_of(node(id));
    const TextLayout* layout = text_state_->layouts.find(id);
    if (!text || !layout) return std::nullopt;
    const auto [line, column] = display_position(id, *text, offset);
    VisibleRuns rows = text_state_->visible_runs(id, *layout);
    rows.skip_to(static_cast<std::size_t>(line));
    while (std::optional<text::LayoutRun> row = rows.next()) {
        if (row->line_i != line) break;
        if (row->runs.empty()) return std::pair{fallback_x(*layout, row->line_i, right_to_left()), row->line_top};
        if (const std::optional<float> x = run_caret_x(*row, column)) return std::pair{*x, row->line_top};
    }
    return std::nullopt;
}

std::optional<Rect> Ui::caret_rect(WidgetId id) const {
    if (focus_->edited != id) return std::nullopt;
    const Rect* rect = layout_pass_->rects.find(id);
    if (!rect) return std::nullopt;
    const WidgetNode& record = node(id);
    if (record.multiline) return multiline_caret_rect(id, focus_->caret);
    const Point* found = layout_pass_->content_origins.find(id);
    const float origin_x = found ? found->x : rect->x;
    // A single-line caret takes its height from the widget's rect, not from the row: a rect at y
    // 10 that is 30 high gives a caret from 13, 24 high.
    return Rect{origin_x - text_scroll_x(id) + main_caret_x(id), rect->y + caret_margin, caret_width,
                std::max(rect->height - 2.0f * caret_margin, 0.0f)};
}

// Moves the position from locate_offset() into the window by adding the content origin and taking
// off both scrolls. The offset need not be the main caret's, and the result is not cut to the box,
// so it may lie outside when the text is scrolled.
std::optional<Rect> Ui::multiline_caret_rect(WidgetId id, std::uint64_t offset) const {
    const Rect* rect = layout_pass_->rects.find(id);
    if (!rect) return std::nullopt;
    const float scroll = clamped_scroll_y(*scroll_, id, text_y_extent(id));
    const std::optional<std::pair<float, float>> at = locate_offset(id, offset);
    if (!at) return std::nullopt;
    const Point* found = layout_pass_->content_origins.find(id);
    const Point origin = found ? *found : Point{rect->x, rect->y};
    return Rect{origin.x - text_scroll_x(id) + at->first, origin.y - scroll + at->second, caret_width,
                line_height_of(node(id))};
}

// Does the work of locate_offset() over rows the caller already holds, which must be sorted by
// line_i for the bisection. No scroll is taken off here, so the origin passed in has to include
// it.
std::optional<Rect> Ui::caret_rect_in_runs(WidgetId id, std::span<const text::LayoutRun> rows,
                                           std::uint64_t offset, float origin_x,
                                           float origin_y) const {
    const FieldText* text = field_of(node(id));
    const TextLayout* layout = text_state_->layouts.find(id);
    if (!text || !layout) return std::nullopt;
    const std::pair<std::uint64_t, std::uint64_t> position = display_position(id, *text, offset);
    const std::uint64_t line = position.first;
    const std::uint64_t column = position.second;
    auto row = std::partition_point(rows.begin(), rows.end(),
                                    [line](const text::LayoutRun& r) { return r.line_i < line; });
    for (; row != rows.end() && row->line_i == line; ++row) {
        std::optional<float> x;
        if (row->runs.empty())
            x = fallback_x(*layout, row->line_i, right_to_left());
        else
            x = run_caret_x(*row, column);
        if (x) return Rect{origin_x + *x, origin_y + row->line_top, caret_width, line_height_of(node(id))};
    }
    return std::nullopt;
}

// --- Offsets ---

std::uint64_t Ui::offset_at_point(WidgetId id, std::optional<Point> point) const {
    // Goes from window to layout coordinates, then from the shown text back to the field's own
    // offsets. Without a layout, a point or a row that is hit, the answer is the end of the text.
    const WidgetNode& record = node(id);
    const FieldText* text = field_of(record);
    const std::uint64_t length = text ? text->len() : 0;
    const TextLayout* layout = text_state_->layouts.find(id);
    if (!text || !layout || !point) return length;
    const Point* found = layout_pass_->content_origins.find(id);
    const Point origin = found ? *found : Point{};
    const float x = point->x - origin.x + text_scroll_x(id);
    const DisplayText display = display_text(id);
    if (!record.multiline) {
        // A single-line field looks at x alone: its first row is used however far above or below
        // the point lies.
        text::LayoutRunIter rows = layout->buffer.layout_runs();
        const std::optional<text::LayoutRun> first = rows.next();
        if (!first) return length;
        const std::vector<CaretStop> stops = caret_stops(*first, {});
        const std::uint64_t shown = stops.empty() ? 0 : nearest_stop(stops, stops.front(), x);
        return limit_offset(*text, display.to_field(shown));
    }
    // Adding the scroll undoes what multiline_caret_rect() takes off. The clamps below send a
    // point above or left of the text to its first row or column.
    const float y = point->y - origin.y + clamped_scroll_y(*scroll_, id, text_y_extent(id));
    const std::optional<LinePosition> hit = hit_visible(text_state_->visible_runs(id, *layout),
                                                        std::max(x, 0.0f), std::max(y, 0.0f),
                                                        text_state_->rows);
    if (!hit) return length;
    const std::optional<std::uint64_t> start = text->line_to_byte(hit->line);
    if (!start) return length;
    const std::uint64_t column = display.field_column(hit->line, hit->column);
    // Stopping at the line's end keeps a large column from running into the next line: a line from
    // 10 to 15 with column 9 gives 15.
    return limit_offset(*text, std::min(text->line_end(*start), *start + column));
}

// Steps the main caret up (negative) or down by visual rows: it finds the caret's place in the
// layout, moves the y and hit-tests there, so wrapped rows count singly. The caret itself is not
// moved, only the preferred x is stored. When the caret's row can't be found, the offset comes
// back unchanged and nothing is stored.
std::uint64_t Ui::offset_on_other_line(WidgetId id, std::int32_t lines) {
    const WidgetNode& record = node(id);
    const FieldText* text = field_of(record);
    const TextLayout* layout = text_state_->layouts.find(id);
    if (!text || !layout) return focus_->caret;
    const std::uint64_t head = limit_offset(*text, focus_->caret);
    const auto [line, column] = display_position(id, *text, head);
    std::optional<std::pair<float, float>> at;
    VisibleRuns rows = text_state_->visible_runs(id, *layout);
    rows.skip_to(static_cast<std::size_t>(line));
    while (std::optional<text::LayoutRun> row = rows.next()) {
        if (row->line_i != line) break;
        if (row->runs.empty()) {
            at = std::pair{fallback_x(*layout, row->line_i, right_to_left()), row->line_top};
            break;
        }
        if (const std::optional<float> x = run_caret_x(*row, column)) {
            at = std::pair{*x, row->line_top};
            break;
        }
    }
    if (!at) return head;
    const float line_height = line_height_of(record);
    const float* preferred = carets_->preferred_x.find(id);
    // The wish survives a shorter line: with 120 preferred and the caret at 40 after such a line,
    // the next step aims at 120 again.
    const float x = preferred ? std::max(*preferred, at->first) : at->first;
    // Aims at the middle of the target row, so that rounding can't pick its neighbour: from a top
    // of 40 with lines of 20, one line up gives 40 - 20 + 10 = 30. Above the text the aim stays at
    // 0, in the first row.
    const float y = std::max(at->second + float(lines) * line_height + line_height / 2.0f, 0.0f);
    std::uint64_t answer = head;
    if (const std::optional<LinePosition> hit =
            hit_visible(text_state_->visible_runs(id, *layout), std::max(x, 0.0f), y,
                        text_state_->rows)) {
        if (const std::optional<std::uint64_t> start = text->line_to_byte(hit->line)) {
            const std::uint64_t shown = display_text(id).field_column(hit->line, hit->column);
            answer = limit_offset(*text, std::min(text->line_end(*start), *start + shown));
        }
    }
    // Later steps go on from this x until it is vacated, as a press in the text does.
    carets_->preferred_x.entry(id) = x;
    return answer;
}

bool Ui::line_is_rtl(WidgetId id, std::uint64_t offset) const {
    const WidgetNode& record = node(id);
    const FieldText* text = field_of(record);
    const TextLayout* layout = text_state_->layouts.find(id);
    if (!text || !layout) return false;
    std::uint64_t line = 0;
    // A multi-line input whose layout is not current is judged by its first line, as a single-line
    // field is, since line numbers of the text may not fit the old buffer.
    if (record.multiline && bidi_layout_current(id))
        line = text->line_of_byte(std::min(offset, text->len()));
    const auto& lines = layout->buffer.lines();
    return line < lines.size() && lines[line].shaped() && lines[line].rtl();
}

// Widens a to the start of its line and b to the end of its line, and returns a copy of the text
// between. A b that lies before a is taken as a, so the span never runs backwards.
std::tuple<std::uint64_t, std::uint64_t, std::string> Ui::line_span(WidgetId id, std::uint64_t a,
                                                                  std::uint64_t b) const {
    const FieldText* text = field_of(node(id));
    if (!text) return {0, 0, std::string()};
    const std::uint64_t from = limit_offset(*text, a);
    const std::uint64_t to = std::max(limit_offset(*text, b), from);
    const std::uint64_t start = text->line_start(from);
    const std::uint64_t end = text->line_end(to);
    return {start, end, std::string(text->slice(start, end).view())};
}

// --- Presses and drags ---

std::optional<std::uint64_t> Ui::gutter_line_at(WidgetId id) const {
    const PointerState& pointer = *pointer_;
    if (!pointer.inside || !(gutter_width(id) > 0.0f)) return std::nullopt;
    const Rect* rect = layout_pass_->rects.find(id);
    const Point* origin = layout_pass_->content_origins.find(id);
    const TextLayout* layout = text_state_->layouts.find(id);
    if (!rect || !origin || !layout) return std::nullopt;
    const Point at = pointer.position;
    if (at.x < rect->x || at.x >= origin->x) return std::nullopt;
    // Rows are laid out from 0, so the pointer's y is measured from the scrolled content origin.
    const float y = at.y - (origin->y - clamped_scroll_y(*scroll_, id, text_y_extent(id)));
    VisibleRuns rows = text_state_->visible_runs(id, *layout);
    rows.skip_to_y(y);
    while (std::optional<text::LayoutRun> row = rows.next()) {
        if (row->line_top <= y && y < row->line_top + row->line_height) return row->line_i;
        if (row->line_top > y) break;
    }
    return std::nullopt;
}

// Reports false without side effects when the pointer is on no gutter line; otherwise the press
// ends as one event, either a fold toggled or a click on the gutter.
bool Ui::press_in_gutter(WidgetId id) {
    const std::optional<std::uint64_t> line = gutter_line_at(id);
    if (!line) return false;
    const WidgetNode& record = node(id);
    const bool markers = record.multiline && field_of(record) && !record.build.effective_style.password &&
                         (record.build.effective_style.fold_markers || text_state_->folds.contains(id));
    const PointerState& pointer = *pointer_;
    const Point* origin = layout_pass_->content_origins.find(id);
    // The toggles take up the part of the gutter next to the text, 1.5 text sizes wide: 21 pixels
    // for a size of 14.
    const float toggle_column = std::round(1.5f * record.text_size);
    if (markers && pointer.inside && origin && pointer.position.x >= origin->x - toggle_column &&
        fold_state_at_line(id, *line) != FoldState::none) {
        bool folded = false;
        // Opening comes first; only if no fold was opened is the line folded, so one press can't
        // do both.
        if (!unfold_line(id, *line)) folded = fold_line(id, *line);
        push_pending_event(UiEvent::FoldToggled{folded, *line, id});
    } else {
        push_pending_event(UiEvent::GutterClicked{*line, id});
    }
    return true;
}

// Tries the meanings of a press in turn: a fold marker, then Alt for extra carets, then Shift to
// extend the selection, and last a plain press, which counts repeats. The first three return
// before input_->text_press is written, so they don't count towards a double or triple press. A
// pointer that is not inside puts the caret at the end of the text.
void Ui::press_in_text(WidgetId id, bool was_edited) {
    PointerState& pointer = *pointer_;
    const WidgetNode& record = node(id);
    const FieldText* text = field_of(record);
    if (!text) return;
    mark_frame();
    const bool password = record.build.effective_style.password;

    if (pointer.inside) {
        const Rect* rect = layout_pass_->rects.find(id);
        const Point* found = layout_pass_->content_origins.find(id);
        const Point origin = found ? *found : rect ? Point{rect->x, rect->y} : Point{};
        // The markers are asked for at the scrolled origin, so that their rects can be compared
        // with the pointer directly.
        const Point shifted{origin.x - text_scroll_x(id),
                            origin.y - clamped_scroll_y(*scroll_, id, text_y_extent(id))};
        for (const FoldMarker& marker : fold_markers(id, shifted)) {
            const Rect& r = marker.rect;
            const Point at = pointer.position;
            if (at.x < r.x || at.x >= r.x + r.width || at.y < r.y || at.y >= r.y + r.height) continue;
            const FoldRange range = marker.range;
            Folds& folds = text_state_->folds.entry(id);
            if (folds.unfold_range(range)) ++folds.changes;
            if (focus_->edited == id) {
                // The caret goes to where the fold began and any selection is given up.
                focus_->caret = range.start;
                focus_->anchor.reset();
            }
            push_pending_event(UiEvent::FoldToggled{false, text->line_of_byte(range.start), id});
            pointer.pressed = WidgetId::none();
            input_->last_press.at.reset();
            return;
        }
    }

    const Modifiers held = input_->modifiers;
    const std::optional<Point> at =
        pointer.inside ? std::optional(pointer.position) : std::nullopt;
    if (held.alt && was_edited && record.multiline && !password) {
        const std::uint64_t offset = offset_at_point(id, at);
        // Refreshed before the search below, which compares offsets in the list of extra carets.
        refresh_carets();
        std::vector<Caret>& extra = carets_->extra;
        const auto collapsed = std::find_if(extra.begin(), extra.end(), [offset](const Caret& c) {
            return !c.is_selection() && c.head == offset;
        });
        // A second Alt press on a bare extra caret takes it away again. A caret that holds a
        // selection is not matched here.
        if (collapsed != extra.end()) {
            extra.erase(collapsed);
        } else if (focus_->caret == offset && !extra.empty()) {
            const auto newest = std::max_element(extra.begin(), extra.end(), [](const Caret& a, const Caret& b) {
                return a.order < b.order;
            });
            // On the main caret itself, the extra caret with the highest order takes over as main,
            // with its anchor and preferred x. It is copied first because erasing it leaves the
            // iterator invalid.
            const Caret main = *newest;
            extra.erase(newest);
            focus_->caret = main.head;
            focus_->anchor = main.anchor;
            if (main.preferred_x)
                carets_->preferred_x.entry(id) = *main.preferred_x;
            else
                carets_->preferred_x.vacate(id);
        } else if (add_caret(offset)) {
            // An anchor at the new caret lets a following drag select from there.
            focus_->anchor = offset;
        }
        return;
    }

    forget_extra_carets();
    carets_->preferred_x.vacate(id);
    if (held.shift && was_edited) {
        // The old caret becomes the anchor if there is none, so this has to come before the caret
        // moves. An existing anchor stays, and further Shift presses pivot on it.
        focus_->anchor = focus_->anchor.value_or(focus_->caret);
        focus_->caret = offset_at_point(id, at);
        return;
    }

    const std::uint64_t offset = offset_at_point(id, at);
    TextPress& last = input_->text_press;
    const Instant instant = now();
    // The offsets are unsigned, so the smaller is taken from the larger.
    const std::uint64_t apart = last.offset > offset ? last.offset - offset : offset - last.offset;
    const bool again = last.widget == id && less_than_before(last.at, instant, in_a_row) && apart <= 1;
    // Runs 1, 2, 3 and then 1 again, so a fourth quick press places the caret once more. A press
    // on another widget, too late or more than one byte away starts over at 1.
    const std::uint32_t count = again ? last.count % 3 + 1 : 1;
    last = TextPress{instant, id, offset, count};
    if (count == 1) {
        // A field that was not being edited drops its old scroll and starts from the resting
        // position.
        if (!was_edited) reset_text_scroll_x(id);
        focus_->anchor = offset;
        focus_->caret = offset;
        return;
    }
    std::pair<std::uint64_t, std::uint64_t> range;
    // A password is selected whole from the second press on, so the selection tells nothing about
    // where its words end. Other text gives its word on the second press and its line on the
    // third.
    if (password)
        range = {0, text->len()};
    else if (count == 2)
        range = text->word_range_at(offset);
    else
        range = {std::get<0>(line_span(id, offset, offset)), std::get<1>(line_span(id, offset, offset))};
    focus_->anchor = range.first;
    focus_->caret = range.second;
    // The press is given up here, since drag_text_selection() would move the caret off the end of
    // the selected range.
    pointer.pressed = WidgetId::none();
    input_->last_press.at.reset();
}

void Ui::drag_text_selection(WidgetId id) {
    const PointerState& pointer = *pointer_;
    if (!field_of(node(id))) return;
    const std::uint64_t offset = offset_at_point(id, pointer.inside ? std::optional(pointer.position) : std::nullopt);
    // The anchor is fixed where the caret stands before it moves, and later drags keep it. With
    // the pointer not inside, the selection runs to the end of the text.
    if (!focus_->anchor) focus_->anchor = focus_->caret;
    focus_->caret = offset;
    mark_frame();
}

}  // namespace vorla
