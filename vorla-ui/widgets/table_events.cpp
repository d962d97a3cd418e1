#include "vorla-ui/widgets/table.hpp"

namespace vorla {

// The table's input handling (header clicks and drags, menus, keys, row clicks, group
// toggles) plugs in here; until then no UiEvent concerns the table.
std::optional<TableEvent> Table::handle_event(Ui&, const TableWidgets&, const UiEvent&) {
    return std::nullopt;
}

}  // namespace vorla
