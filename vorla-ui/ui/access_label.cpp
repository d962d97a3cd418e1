// Naming built widgets for screen readers: a label and a description added to the
// accessibility override of a widget's Style, its role kept.

#include <utility>

#include "vorla-ui/access_node.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

void Ui::set_access_props(WidgetId id, AccessRole role, std::string_view label,
                          std::optional<std::string_view> description) {
    Style style = node(id).build.given_style;
    AccessNode access = style.access_override ? std::move(*style.access_override) : AccessNode(role);
    access.set_text(AccessProp::label, label);
    if (description) access.set_text(AccessProp::description, *description);
    style.access_override = std::move(access);
    set_style(id, std::move(style));
}

void Ui::set_access_label(WidgetId id, std::string_view label,
                          std::optional<std::string_view> description) {
    set_access_props(id, access_role(id), label, description);
}

}  // namespace vorla
