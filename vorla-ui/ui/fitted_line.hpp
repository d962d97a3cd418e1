#pragma once
// A label's or button's text kept to one line and set smaller where that line is wider than
// its box, as a big clock is: it never wraps, shrinks to any width and takes its own font
// size again where there is room. A setting of the built widget, kept while it lives, as a
// tooltip is.

#include "vorla-ui/widget_id.hpp"

namespace vorla {

class Ui;

// Switches the fitting on or off; a change measures the widget again. A stale id is a
// broken invariant.
void fit_text_to_line(Ui& ui, WidgetId id, bool on = true);

}  // namespace vorla
