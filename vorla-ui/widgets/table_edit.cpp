#include "vorla-ui/widgets/table.hpp"

namespace vorla {

// Cell editing's commit, checks and moves are not built yet: an open edit stays open and the
// action goes on.
bool Table::commit_before_action(Ui&, const TableWidgets*) {
    return true;
}

}  // namespace vorla
