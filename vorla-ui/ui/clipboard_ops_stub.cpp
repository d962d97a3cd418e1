// Minimal forms of two shared input operations that keyboard handling needs: turning a
// clipboard failure into a ClipboardError for the app, and whether a widget claims an
// editing action for itself.

#include <algorithm>

#include "vorla-ui/ui/clipboard.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

void Ui::report_clipboard_error(const ClipboardError& error) {
    const std::uint8_t error_kind = error.kind == ClipboardError::Kind::Unsupported ? 0 : 1;
    push_pending_event(UiEvent::ClipboardError{error_kind, error.format()});
}

bool Ui::widget_claims_action(WidgetId id, std::uint8_t action) const {
    const WidgetNode& record = node(id);
    if (std::find(record.reported_keys.begin(), record.reported_keys.end(), action) != record.reported_keys.end())
        return true;
    const auto first = std::find_if(record.keys_when_empty.begin(), record.keys_when_empty.end(),
                                    [&](const KeyWhenEmpty& k) { return k.key == action; });
    if (first == record.keys_when_empty.end()) return false;
    bool empty = true;
    if (const auto* input = std::get_if<TextInputContent>(&record.content))
        empty = input->text.len() == 0;
    else if (kind_tag(record.content) == WidgetKindTag::label || kind_tag(record.content) == WidgetKindTag::rich_text ||
             kind_tag(record.content) == WidgetKindTag::button || kind_tag(record.content) == WidgetKindTag::checkbox)
        empty = text(id).empty();
    return std::any_of(first, record.keys_when_empty.end(),
                       [&](const KeyWhenEmpty& k) { return k.key == action && k.empty == empty; });
}

}  // namespace vorla
