// A text input's annotated ranges in the Ui: carried to the current revision of the field's
// text on request, and stored back by the layout pass once per new revision, so that what
// paints them reads ranges of the text it paints.

#include <variant>
#include <vector>

#include "vorla-ui/field_text_changes.hpp"
#include "vorla-ui/ui/text_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

std::vector<AnnotatedRange> Ui::current_annotations(WidgetId id) const {
    const auto* input = std::get_if<TextInputContent>(&node(id).content);
    const AnnotationRecord* record = text_state_->annotations.find(id);
    if (!input || !record) return {};
    return vorla::current_annotations(*record, input->text);
}

void Ui::carry_annotations() {
    TextState& state = *text_state_;
    if (state.annotations.live_count() == 0) return;
    state.annotations.retain([&](WidgetId id, AnnotationRecord& record) {
        if (!contains(id)) return false;
        const auto* input = std::get_if<TextInputContent>(&node(id).content);
        if (!input) return false;
        if (record.revision == input->text.revision()) return true;
        record.ranges = vorla::current_annotations(record, input->text);
        record.revision = input->text.revision();
        return true;
    });
}

}  // namespace vorla
