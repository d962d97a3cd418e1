// Small operations the pointer and keyboard paths share: where the input method's window
// belongs, the clipboard as input reads it and reports its failures, and the editing actions
// a widget takes for itself. A clipboard failure never stops input: it becomes a
// ClipboardError for the app and the operation that needed the clipboard does nothing more.

#include <algorithm>

#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

std::optional<Rect> Ui::ime_area() const {
    const FocusState& focus = *focus_;
    if (focus.edited) return caret_rect(*focus.edited);
    if (!focus.focused) return std::nullopt;
    for (WidgetId at = *focus.focused; !at.is_none(); at = node(at).parent) {
        const WidgetNode& record = node(at);
        if (record.receives_text && !record.disabled) return rect(*focus.focused);
    }
    return std::nullopt;
}

std::uint8_t Ui::text_purpose() const {
    const FocusState& focus = *focus_;
    if (!focus.focused) return 0;
    return node(*focus.focused).secret ? 2 : 1;
}

void Ui::report_clipboard_error(const ClipboardError& error) {
    const std::uint8_t error_class = error.kind == ClipboardError::Kind::Unsupported ? 0 : 1;
    push_pending_event(UiEvent::ClipboardError{error_class, error.format()});
}

ClipboardResult<std::optional<std::string>> Ui::read_clipboard() {
    ClipboardResult<std::string> read = clipboard_->text();
    if (read) return std::optional<std::string>(std::move(*read));
    if (read.error().kind == ClipboardError::Kind::NoText) return std::optional<std::string>();
    return std::unexpected(std::move(read.error()));
}

bool Ui::widget_claims_action(WidgetId id, std::uint8_t action) const {
    const WidgetNode& record = node(id);
    if (std::find(record.reported_keys.begin(), record.reported_keys.end(), action) !=
        record.reported_keys.end())
        return true;
    const auto first = std::find_if(record.keys_when_empty.begin(), record.keys_when_empty.end(),
                                    [action](const KeyWhenEmpty& pair) { return pair.key == action; });
    if (first == record.keys_when_empty.end()) return false;
    const bool empty = kind_tag(record.content) == WidgetKindTag::text_input ? text_len(id) == 0
                                                                             : text(id).empty();
    return std::any_of(first, record.keys_when_empty.end(), [&](const KeyWhenEmpty& pair) {
        return pair.key == action && pair.empty == empty;
    });
}

}  // namespace vorla
