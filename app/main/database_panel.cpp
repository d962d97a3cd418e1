#include "app/main/database_panel.hpp"

#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace tarvolen {

vorla::WidgetId database_not_open_panel(vorla::Ui& ui, vorla::WidgetId parent, vorla::Rgba color,
                                        const std::optional<std::string>& error) {
    std::string text = "Timing is not available: ";
    text += error ? *error : std::string("the solves database is not open");
    vorla::Style style;
    style.text_color = color;
    style.font_weight = 400;
    return ui.add(parent, vorla::LabelContent{std::move(text)}, std::move(style));
}

}  // namespace tarvolen
