/*
 * Words the reason why the database is not open and puts it into a label in the caller's colour.
 * The panel takes its text from the same function as the frame's notices, so the two cannot differ
 * in wording.
 */
#include "app/main/database_panel.hpp"

#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace tarvolen {

std::string database_not_open_text(const std::optional<std::string>& error) {
    return "Timing is not available: " + (error ? *error : std::string("the solves database is not open"));
}

vorla::WidgetId database_not_open_panel(vorla::Ui& ui, vorla::WidgetId parent, vorla::Rgba color,
                                        const std::optional<std::string>& error) {
    std::string text = database_not_open_text(error);
    vorla::Style style;
    style.text_color = color;
    style.font_weight = 400;
    return ui.add(parent, vorla::LabelContent{std::move(text)}, std::move(style));
}

}  // namespace tarvolen
