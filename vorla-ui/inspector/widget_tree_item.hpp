#pragma once
// The inspector's view of a widget tree: one TreeItem per widget, nested as the widgets are,
// keyed by the widget's packed id so that the tree view keeps what the user expanded and
// selected for as long as the widget lives. Labels are the kind's name and, for widgets with
// a text, the first line of it cut short; a password field never shows its text.

#include <string>
#include <string_view>

#include "vorla-ui/widget_id.hpp"
#include "vorla-ui/widgets/tree_item.hpp"

namespace vorla {

class Ui;

// At most this many characters (scalar values) of a label's first line are shown.
inline constexpr std::size_t short_label_characters = 32;

// The first line (a CR before its LF dropped) cut to 32 characters, with "…" when the line
// was longer or a second line follows.
std::string short_label_text(std::string_view text);

// "Label \"…\"", "Button \"…\"", "Panel", …; a stale id stops the program.
std::string widget_kind_name(const Ui& ui, WidgetId id);

// The item of `id` with the items of all its descendants in child order.
TreeItem widget_tree_item(const Ui& ui, WidgetId id);

}  // namespace vorla
