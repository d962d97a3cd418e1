#pragma once
// EditState: what typing, the undo history and keyboard handling keep in the Ui: each text
// input's history and block-comment record, the carets an input had when it lost focus, the
// remembered needle of "select next match" and the scroll mark that Select all leaves. Every
// per-widget table is generation-checked, so a reused slot never meets an older widget's
// entry.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vorla-ui/ui/caret.hpp"
#include "vorla-ui/ui/history.hpp"
#include "vorla-ui/ui/side_table.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {

// Whether a line start lies in a block comment, for the text revision it was found at.
struct CommentRecord {
    std::uint64_t revision = 0;
    std::uint64_t offset = 0;  // a line start
    bool in_block_comment = false;
};

// The carets of a text input when it stopped being edited.
struct RememberedCarets {
    std::uint64_t revision = 0;
    std::optional<std::uint64_t> anchor;
    std::uint64_t head = 0;
    std::vector<Caret> extra;
};

// The head that Select all left; layout keeps the scroll while the head stays there.
struct ScrollMark {
    WidgetId widget;
    std::uint64_t head = 0;
};

struct EditState {
    SideTable<History> histories;
    SideTable<CommentRecord> comment_cache;
    SideTable<RememberedCarets> remembered_carets;
    std::optional<std::string> search_needle;
    std::optional<ScrollMark> scroll_mark;

    // The widget whose main caret the next layout pass brings into view.
    std::optional<WidgetId> caret_reveal;
    // A container the next layout pass moves the focus into.
    std::optional<WidgetId> focus_into;

    // Kept between calls.
    std::vector<CaretEntry> entries;
    std::vector<GroupReplacement> replacements;  // of undo and redo
};

}  // namespace vorla
