// Fold records: before the layout engine runs, each text input that holds folds keeps them
// as Ui::current_folds answers, for the text revision they belong to, so that readers after
// the pass see the folds of the text that was laid out. A record goes with the widget's
// text input.

#include <variant>

#include "vorla-ui/field_text.hpp"
#include "vorla-ui/ui/text_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

void Ui::update_fold_records() {
    TextState& state = *text_state_;
    const auto input_of = [&](WidgetId id) -> const TextInputContent* {
        return contains(id) ? std::get_if<TextInputContent>(&node(id).content) : nullptr;
    };
    state.folds.for_each([&](WidgetId id, const Folds&) {
        if (input_of(id) && !state.fold_records.contains(id)) state.fold_records.entry(id);
    });
    state.fold_records.retain([&](WidgetId id, FoldRecord& record) {
        const TextInputContent* input = input_of(id);
        if (!input) return false;
        current_folds(id, record.ranges);
        record.revision = input->text.revision();
        return true;
    });
}

}  // namespace vorla
