// The carets that undo, redo and folding put back: saved carets made valid for the text as it
// is now, and carets moved out of a range that was just folded away.

#include "vorla-ui/field_text.hpp"
#include "vorla-ui/ui/history.hpp"

namespace vorla {

void carets_from_selections(std::span<const SavedCaret> saved, const FieldText& text,
                            std::vector<Caret>& out) {
    for (const SavedCaret& caret : saved) {
        Caret restored;
        if (caret.anchor) restored.anchor = limit_offset(text, *caret.anchor);
        restored.head = limit_offset(text, caret.head);
        restored.order = caret.order;
        out.push_back(restored);
    }
}

void carets_out_of_fold(std::span<const Caret> carets, std::uint64_t start, std::uint64_t end,
                        std::vector<CaretEntry>& out) {
    auto out_of_fold = [&](std::uint64_t at) { return start < at && at <= end ? start : at; };
    for (const Caret& caret : carets) {
        Caret moved;
        if (caret.anchor) moved.anchor = out_of_fold(*caret.anchor);
        moved.head = out_of_fold(caret.head);
        moved.order = caret.order;
        out.push_back(CaretEntry{moved, false});
    }
}

}  // namespace vorla
