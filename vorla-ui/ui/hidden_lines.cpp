// Hidden lines: the lines of a text input that its folds hide, worked out before the layout
// engine runs so that measuring sees only the visible lines. A field is looked at again only
// when its text, its folds or its fold-gutter decision changed; a changed list raises the
// hidden-lines revision, which the text measure's key holds, and dirties the field's node.

#include <variant>

#include "vorla-ui/field_text.hpp"
#include "vorla-ui/ui/layout_tree.hpp"
#include "vorla-ui/ui/node_table.hpp"
#include "vorla-ui/ui/text_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

namespace {

bool is_text_input(const WidgetNode& record) {
    return std::holds_alternative<TextInputContent>(record.content);
}

}  // namespace

void Ui::dirty_text_node(WidgetId id) {
    layout_tree_->mark_dirty(node(id).layout_node);
}

void Ui::update_hidden_lines() {
    TextState& state = *text_state_;
    nodes_->for_each_live([&](WidgetId id, const WidgetNode& record) {
        if (!is_text_input(record)) return;
        update_folds(id);
        const FieldText& text = std::get<TextInputContent>(record.content).text;
        const Folds* folds = state.folds.find(id);
        const FoldInputs inputs{shows_fold_gutter(record, folds), text.revision(),
                                folds ? folds->changes : 0};
        if (const FoldInputs* cached = state.fold_inputs.find(id); cached && *cached == inputs)
            return;

        // Folds of another revision, or over a text whose carriage returns make lines the
        // fold ranges do not count, hide nothing.
        std::vector<HiddenRange>& ranges = state.hidden_scratch;
        ranges.clear();
        if (inputs.fold_gutter && folds && folds->revision == text.revision() &&
            !text.has_carriage_return())
            hidden_fold_lines(text, folds->ranges, ranges);

        HiddenLines* stored = state.hidden_lines.find(id);
        if (stored ? stored->ranges != ranges : !ranges.empty()) {
            HiddenLines& lines = stored ? *stored : state.hidden_lines.entry(id);
            lines.ranges.assign(ranges.begin(), ranges.end());
            lines.revision = ++state.hidden_revision;
            dirty_text_node(id);
        }
        state.fold_inputs.entry(id) = inputs;
    });

    // Widgets that stopped being text inputs (or went) lose what was kept for them.
    state.fold_inputs.retain([&](WidgetId id, const FoldInputs&) {
        return contains(id) && is_text_input(node(id));
    });
    state.hidden_lines.retain([&](WidgetId id, const HiddenLines&) {
        if (state.fold_inputs.contains(id)) return true;
        if (contains(id)) dirty_text_node(id);
        return false;
    });
}

}  // namespace vorla
