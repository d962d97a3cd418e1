// The input-method composition as layout shows it.

#include "vorla-ui/ui/composition.hpp"

#include <algorithm>

#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/input_refs.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

std::string splice_composition(std::string_view text, std::string_view composition,
                               std::uint64_t offset) {
    const std::size_t at = static_cast<std::size_t>(std::min<std::uint64_t>(offset, text.size()));
    // On the heap from the start, as the splice may be a password's (see heap_string).
    std::string out;
    out.reserve(std::max(text.size() + composition.size(), sizeof(std::string)));
    out.append(text.substr(0, at));
    for (const char c : composition)
        out.push_back(c == '\n' || c == '\r' ? ' ' : c);
    out.append(text.substr(at));
    return out;
}

std::optional<CompositionForLayout> Ui::composition_for_layout() const {
    const PendingComposition& pending = input_->composition;
    if (!pending.active || !focus_->focused || !contains(*focus_->focused)) return std::nullopt;
    const WidgetId id = *focus_->focused;
    const WidgetNode& record = node(id);
    const auto* input = std::get_if<TextInputContent>(&record.content);
    if (!input) return std::nullopt;
    const FieldText& field = input->text;
    // Such a text is laid out by the whole-text comparison, which knows no caret line.
    if (record.multiline && field.has_carriage_return()) return std::nullopt;
    const std::uint64_t offset = field.floor_char_boundary(std::min(pending.caret, field.len()));
    return CompositionForLayout{id, pending.text.view(), offset, pending.cursor, pending.counter};
}

}  // namespace vorla
