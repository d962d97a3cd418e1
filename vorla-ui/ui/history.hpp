#pragma once
// The undo history of text inputs. Every user edit of a text input runs through
// Ui::recorded_edit, which turns it into one EditGroup: the replacements it made, in the text
// as it was before, and the carets before and after. Runs of typing and of Backspace or
// Delete fold into one group, so that one undo takes back a word or a run of deletions.

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "vorla-ui/base/instant.hpp"
#include "vorla-ui/field_text.hpp"
#include "vorla-ui/ui/caret.hpp"

namespace vorla {

enum class EditKind : std::uint8_t {
    Typing,    // one typed character
    Deletion,  // the Backspace and Delete keys
    Other,     // everything else; never merges
};

// One caret as a group keeps it: no preferred x.
struct SavedCaret {
    std::optional<std::uint64_t> anchor;
    std::uint64_t head = 0;
    std::uint64_t order = 0;

    friend bool operator==(const SavedCaret&, const SavedCaret&) = default;
};

// The carets of the edited input at one moment: the main caret's anchor and head and the
// extra carets.
struct CaretSnapshot {
    std::optional<std::uint64_t> anchor;
    std::vector<SavedCaret> extra;
    std::uint64_t head = 0;

    // The main anchor differs from the head, or an extra caret's anchor from its head.
    bool has_selection() const;
    friend bool operator==(const CaretSnapshot&, const CaretSnapshot&) = default;
};

// One replacement of an undo or redo step: the text to take out at `position` and the text to
// put in, both borrowed from the group.
struct GroupReplacement {
    std::string_view take_out;
    std::uint64_t position = 0;
    std::string_view put_in;
};

struct EditGroup {
    CaretSnapshot before;
    CaretSnapshot after;
    // Ascending, not overlapping; starts in the text as it was before the group.
    std::vector<TextReplacement> edits;
    Instant time;  // of the group's last edit
    EditKind kind = EditKind::Other;

    // Folds `next` into this group (the last of the undo list) when both are typing, or both
    // deletion, within a second, continuing each other at every caret without a selection.
    bool try_merge(EditGroup& next);
    // The replacements that undo (or redo) the group, one per edit in edit order, into `out`
    // (emptied first). Applied from the last to the first, each position stays valid.
    void replacements(bool undo, std::vector<GroupReplacement>& out) const;
};

struct History {
    static constexpr std::size_t max_groups = 500;
    std::deque<EditGroup> undo;  // oldest first
    std::deque<EditGroup> redo;
};

// Appends to `out` the carets that a snapshot's extra carets stand for in `text`, in order:
// each offset limited to the text and moved back to the start of its character, an absent
// anchor kept absent, no preferred x.
void carets_from_selections(std::span<const SavedCaret> saved, const FieldText& text,
                            std::vector<Caret>& out);

// Appends one entry per caret to `out`, in order, with a head or anchor inside the folded
// range (start, end] moved to `start`; offsets at or before the start, or past the end, stay.
void carets_out_of_fold(std::span<const Caret> carets, std::uint64_t start, std::uint64_t end,
                        std::vector<CaretEntry>& out);

}  // namespace vorla
