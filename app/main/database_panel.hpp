#pragma once
// The stand-in for the Timer, Statistics and Trainer pages while the solves database is not
// open: one line saying why.

#include <optional>
#include <string>

#include "vorla-ui/palette.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {
class Ui;
}

namespace tarvolen {

// "Timing is not available: " and the error, or "the solves database is not open" without
// one; the other pages show the same text in the frame's notices.
std::string database_not_open_text(const std::optional<std::string>& error);

// A label of that text; answers it.
vorla::WidgetId database_not_open_panel(vorla::Ui& ui, vorla::WidgetId parent, vorla::Rgba color,
                                        const std::optional<std::string>& error);

}  // namespace tarvolen
