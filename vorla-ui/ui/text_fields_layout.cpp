// Text fields in the layout pass: their bookkeeping before the engine runs (annotations,
// hidden lines, fold records, then gutter widths), their shaping and caret follow after the
// rect walk, and the visible line counts of multi-line inputs after the custom widgets'
// layout. Each step lives in the file of its concept; this file only orders them.

#include <variant>

#include "vorla-ui/ui/folds.hpp"
#include "vorla-ui/ui/node_table.hpp"
#include "vorla-ui/ui/text_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

void Ui::prepare_text_fields() {
    carry_annotations();
    update_hidden_lines();
    update_fold_records();
    update_gutter_widths();
}

void Ui::shape_text_fields() {
    shape_placeholders();
    cut_with_ellipsis();
    follow_caret();
}

// A multi-line input laid out without leaving its totals (the measure leaves them whenever
// it lays one out) gets them from its visible rows, for the text extent to read.
void Ui::count_visible_runs() {
    TextState& state = *text_state_;
    nodes_->for_each_live([&](WidgetId id, const WidgetNode& record) {
        if (!record.multiline || !std::holds_alternative<TextInputContent>(record.content)) return;
        const TextLayout* layout = state.layouts.find(id);
        if (!layout || state.line_totals.contains(id)) return;
        VisibleRuns rows = state.visible_runs(id, *layout);
        VisibleTotals totals;
        while (std::optional<text::LayoutRun> row = rows.next()) {
            ++totals.lines;
            totals.widest = std::max(totals.widest, row->line_w);
        }
        state.line_totals.entry(id) = totals;
    });
}

// The width of a text widget's gutter, as text fields in layout stored it.
float Ui::gutter_width(WidgetId id) const {
    const float* width = text_state_->gutter_widths.find(id);
    return width ? *width : 0.0f;
}

}  // namespace vorla
