/*
 * Looks up one widget's entries across the side tables, either to build a walk over its visible
 * rows or to drop what is cached for it. Forgetting a widget goes through forget_layout() first,
 * which zero-fills the shaped lines and the measure key while they can still be found.
 */
#include "vorla-ui/ui/text_state.hpp"

#include "vorla-ui/text/secret.hpp"

namespace vorla {

VisibleRuns TextState::visible_runs(WidgetId id, const TextLayout& layout) const {
    const HiddenLines* hidden = hidden_lines.find(id);
    const LineSizesEntry* sizes = line_sizes.find(id);
    // Line sizes hold only for the metrics they were taken with, so an entry from other metrics is
    // passed on as null.
    const bool current = sizes && sizes->metrics == layout.buffer.metrics();
    return VisibleRuns(layout.buffer,
                       hidden ? std::span<const HiddenRange>(hidden->ranges)
                              : std::span<const HiddenRange>(),
                       current ? &sizes->sizes : nullptr, layout.buffer.metrics().line_height);
}

void TextState::forget_layout(WidgetId id) {
    if (TextLayout* layout = layouts.find(id)) wipe_buffer_lines(layout->buffer);
    layouts.vacate(id);
    if (TextLayout* mark = check_marks.find(id)) wipe_buffer_lines(mark->buffer);
    check_marks.vacate(id);
    if (TextMeasure* record = measures.find(id)) wipe_string(record->key);
    measures.vacate(id);
    ellipsis_cuts.vacate(id);
}

void TextState::forget(WidgetId id) {
    forget_layout(id);
    extents.vacate(id);
    line_sizes.vacate(id);
    line_totals.vacate(id);
    compositions.vacate(id);
    hidden_lines.vacate(id);
    fold_inputs.vacate(id);
    folds.vacate(id);
    fitted_lines.vacate(id);
    fold_records.vacate(id);
    placeholders.vacate(id);
    annotations.vacate(id);
    gutter_labels.vacate(id);
    gutter_widths.vacate(id);
    scroll_marks.vacate(id);
}

bool TextState::has_shaped_text(WidgetId id) const {
    const TextMeasure* record = measures.find(id);
    // Without the measure record this is false even if the buffer remains, as after drop_measure()
    // or clear_frame_caches().
    return record && record->kind == TextKind::other && layouts.contains(id);
}

void TextState::drop_measure(WidgetId id) {
    measures.vacate(id);
}

void TextState::clear_frame_caches() {
    measures.clear();
    extents.clear();
    line_sizes.clear();
    line_totals.clear();
    compositions.clear();
    placeholders.clear();
    gutter_labels.clear();
    ellipsis_cuts.clear();
}

}  // namespace vorla
