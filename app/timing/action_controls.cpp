#include "app/timing/action_controls.hpp"

#include <string>

#include "app/main/view_kit.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace tarvolen {

using vorla::Style;
using vorla::StyleLayout;
using vorla::StyleLength;

Style control_row(float gap) {
    Style style;
    style.layout.flex_direction = StyleLayout::Direction::row;
    style.layout.gap = {StyleLength::px(gap), StyleLength::px(gap)};
    style.layout.align_items = StyleLayout::Align::center;
    return style;
}

vorla::WidgetId icon_button(vorla::Ui& ui, vorla::WidgetId parent, const vorla::IconSource& icon,
                            std::string_view tooltip, float size, std::optional<vorla::Rgba> tint, bool disabled) {
    Style button;
    button.icon_only = true;
    button.tooltip = std::string(tooltip);
    button.disabled = disabled;
    button.layout.align_items = StyleLayout::Align::center;
    button.layout.justify_content = StyleLayout::Align::center;
    const vorla::WidgetId id = ui.add(parent, vorla::ButtonContent{""}, button);
    Style picture;
    picture.layout.size = {StyleLength::px(size), StyleLength::px(size)};
    picture.layout.min_size = picture.layout.size;
    picture.text_color = tint;
    ui.icon(id, icon, picture);
    name_icon_button(ui, id, tooltip);
    return id;
}

}  // namespace tarvolen
