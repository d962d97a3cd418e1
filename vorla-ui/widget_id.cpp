/*
 * Spells widget handles as text; the slot alone decides the null form, so none() prints as
 * WidgetId(0v0).
 */
#include "vorla-ui/widget_id.hpp"

#include <fmt/format.h>

#include <ostream>

namespace vorla {

std::string to_string(WidgetId id) {
    if (id.slot == WidgetId::null_slot) return "WidgetId(null)";
    return fmt::format("WidgetId({}v{})", id.slot, id.generation);
}

std::ostream& operator<<(std::ostream& out, WidgetId id) {
    return out << to_string(id);
}

}  // namespace vorla
