#pragma once
// Caret: one caret of the text input being edited, an anchor (the fixed end of a selection)
// and a head (where typing happens), byte offsets into its text. The main caret lives in the
// Ui's focus state; extra carets are kept with the text revision they belong to and carried
// forward through the text's edit log only when asked for, never on every keystroke.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace vorla {

class FieldText;
struct TextChange;

struct Caret {
    std::optional<std::uint64_t> anchor;
    std::optional<float> preferred_x;  // logical pixels, kept by vertical moves
    std::uint64_t head = 0;
    std::uint64_t order = 0;  // when it became an extra caret; greater is newer

    std::uint64_t start() const { return anchor ? std::min(*anchor, head) : head; }
    std::uint64_t end() const { return anchor ? std::max(*anchor, head) : head; }
    bool is_selection() const { return anchor && *anchor != head; }

    friend bool operator==(const Caret&, const Caret&) = default;
};

// A caret handed to Ui::set_carets; `main` marks the one that becomes the main caret.
struct CaretEntry {
    Caret caret;
    bool main = false;

    friend bool operator==(const CaretEntry&, const CaretEntry&) = default;
};

// (anchor, head) of a caret, its anchor being its head when it has none: keeps the direction.
using SelectionPair = std::pair<std::uint64_t, std::uint64_t>;

struct Selection {
    // Carries the head, and the anchor when present, through changes sorted by position: a
    // position inside or at the end of a replaced range goes to the end of its replacement;
    // one at its start, or where text was only inserted, stays in front of the new text.
    static void map_through_edits(Caret& caret, std::span<const TextChange> changes);
    static std::uint64_t map_position(std::span<const TextChange> changes, std::uint64_t position);
    // The text of every non-empty pair, in pair order.
    static std::vector<std::string> selected_texts(std::span<const SelectionPair> pairs,
                                                   const FieldText& text);
};

// An offset handed in from outside: limited to the text and moved back to the start of
// its character.
std::uint64_t limit_offset(const FieldText& text, std::uint64_t offset);

// A stable sort by `key`: an insertion sort for the few carets of everyday editing, which
// keeps the keystroke path free of the temporary buffer std::stable_sort takes.
template <class T, class Key>
void sort_stably_by(std::vector<T>& items, Key key) {
    if (items.size() > 20) {
        std::stable_sort(items.begin(), items.end(), [&](const T& a, const T& b) { return key(a) < key(b); });
        return;
    }
    for (std::size_t i = 1; i < items.size(); ++i)
        for (std::size_t j = i; j > 0 && key(items[j]) < key(items[j - 1]); --j) std::swap(items[j], items[j - 1]);
}

// The index in [first, last) of the caret with the greatest order, the last of equal ones.
// The range must not be empty.
std::size_t newest_caret(std::span<const Caret> carets, std::size_t first, std::size_t last);

}  // namespace vorla
