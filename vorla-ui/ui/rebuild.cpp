// The keyed rebuild's side of widget building.

#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace vorla {

// The keyed rebuild fills this: the old widget that the matching rule finds for the build.
std::optional<WidgetId> Ui::match_rebuilt_widget(std::optional<WidgetId>,
                                                 std::optional<std::uint64_t>, WidgetKindTag,
                                                 bool) {
    return std::nullopt;
}

// The keyed rebuild fills this: brings a re-used widget's content and Style up to date.
void Ui::update_reused_widget(WidgetId, WidgetKind, Style) {}

// The keyed rebuild fills this: removes the replaced root with its subtree (Ui::remove).
void Ui::remove_replaced_root(WidgetId) {}

}  // namespace vorla
