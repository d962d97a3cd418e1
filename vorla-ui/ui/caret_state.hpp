#pragma once
// CaretState: the carets of the edited text input beyond its main caret (which is the focus
// state's caret and anchor), the revision they belong to, the order counter that dates extra
// carets, each input's preferred x, and the selection each input had when it last lost focus.

#include <cstdint>
#include <vector>

#include "vorla-ui/ui/caret.hpp"
#include "vorla-ui/ui/side_table.hpp"

namespace vorla {

// The selection a text input had when it lost focus.
struct RememberedSelection {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    std::uint64_t caret = 0;
};

struct CaretState {
    // Sorted by start, disjoint except for selections that only touch.
    std::vector<Caret> extra;
    // The edited text's revision the extra carets belong to; 0 when no text input is edited.
    std::uint64_t revision = 0;
    std::uint64_t order_counter = 0;
    SideTable<float> preferred_x;  // the main caret's, by widget
    SideTable<RememberedSelection> remembered;

    // Kept between calls.
    std::vector<CaretEntry> entries;  // of the caret walk and of adding a caret
    std::vector<CaretEntry> work;     // Ui::set_carets' copy of what it was handed
    std::vector<CaretEntry> merged;
};

}  // namespace vorla
