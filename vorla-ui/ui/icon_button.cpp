// A button that shows only an icon and carries its name for screen readers.

#include <string>
#include <utility>

#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace vorla {

// Makes two widgets, a button that holds no text and the icon as its child, and returns the
// button's id. The label reaches only the accessibility node.
WidgetId Ui::labelled_icon_button(WidgetId parent, std::string_view label, IconSource icon) {
    Style button;
    button.layout.padding.left = StyleLength::px(8.0f);
    button.layout.padding.right = StyleLength::px(8.0f);
    button = Style::access(std::move(button), AccessRole::button,
                           [&](AccessNode& node) { node.set_text(AccessProp::label, label); });
    const WidgetId id = add_widget(parent, ButtonContent{}, std::move(button));

    Style glyph;
    glyph.layout.size = StyleSize{StyleLength::px(14.0f), StyleLength::px(14.0f)};
    // With the minimum equal to the size, layout cannot squeeze the glyph below 14 px.
    glyph.layout.min_size = glyph.layout.size;
    // The parameter icon hides the method of that name, hence this->.
    this->icon(id, std::move(icon), std::move(glyph));
    return id;
}

}  // namespace vorla
