// The undo history: recording each user edit of the edited text input as one group,
// folding runs of typing and deleting together, and undoing or redoing a group with its
// carets. Password fields never reach a history.

#include "vorla-ui/ui/history.hpp"

#include <algorithm>
#include <span>

#include "vorla-ui/base/wipe_bytes.hpp"
#include "vorla-ui/field_text_positions.hpp"
#include "vorla-ui/text/secret.hpp"
#include "vorla-ui/text/utf8.hpp"
#include "vorla-ui/ui/caret_state.hpp"
#include "vorla-ui/ui/edit_state.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/input_refs.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

namespace {

// The limit is inclusive: a gap of exactly one second still merges.
constexpr std::chrono::nanoseconds merge_window = std::chrono::seconds(1);

// Signed, because a replacement that removes more than it inserts shrinks the text: removing 3
// bytes and inserting 1 gives -2.
std::int64_t growth(const TextReplacement& edit) {
    return static_cast<std::int64_t>(edit.inserted.size()) - static_cast<std::int64_t>(edit.removed.size());
}

// Moves an offset by the growth of the edits before it, which may be negative.
std::uint64_t shifted(std::uint64_t at, std::int64_t by) {
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(at) + by);
}

bool starts_blank(std::string_view text) {
    return !text.empty() && is_white_space(text::decode_utf8(text, 0).c);
}

bool ends_blank(std::string_view text) {
    if (text.empty()) return false;
    // Steps back over UTF-8 continuation bytes to the start of the last character. U+3000, stored
    // as E3 80 80, is decoded from E3 and not from its last byte.
    std::size_t at = text.size() - 1;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    return is_white_space(text::decode_utf8(text, at).c);
}

FieldText* field_of(WidgetNode& record) {
    auto* input = std::get_if<TextInputContent>(&record.content);
    return input ? &input->text : nullptr;
}

SavedCaret saved(const Caret& caret) { return SavedCaret{caret.anchor, caret.head, caret.order}; }

}  // namespace

bool CaretSnapshot::has_selection() const {
    // An anchor that equals its head selects nothing and does not count.
    if (anchor && *anchor != head) return true;
    return std::any_of(extra.begin(), extra.end(),
                       [](const SavedCaret& c) { return c.anchor && *c.anchor != c.head; });
}

// Checks everything before changing either group, so on false `next` is intact and record_edit can
// still push it as a group of its own.
bool EditGroup::try_merge(EditGroup& next) {
    if (kind != next.kind || kind == EditKind::Other) return false;
    // Measured from the last edit merged in, since `time` moves along with each merge. Keys at 0,
    // 0.9 and 1.8 seconds can therefore share one group.
    const auto gap = next.time - time;
    if (gap > merge_window) return false;
    // A caret moved between the two edits makes the snapshots differ and starts a new group.
    if (!(next.before == after)) return false;
    if (after.has_selection() || next.before.has_selection()) return false;
    // The edits are compared in pairs by index, which needs the same number on both sides.
    if (edits.size() != next.edits.size()) return false;

    if (kind == EditKind::Typing) {
        std::int64_t grown = 0;
        for (std::size_t i = 0; i < edits.size(); ++i) {
            const TextReplacement& old = edits[i];
            const TextReplacement& now = next.edits[i];
            if (!old.removed.empty() || !now.removed.empty()) return false;
            // The old starts count in the text before the group, the new ones in the text after
            // it, so the growth of earlier edits is added. One letter typed at 2 and 5 must be
            // followed by edits at 3 and 7: 2 + 0 + 1 and 5 + 1 + 1.
            if (now.start != shifted(old.start, grown) + old.inserted.size()) return false;
            // A blank after a non-blank starts a new group, while a letter after a blank does not.
            // Typing "one two" gives the groups "one" and " two".
            if (starts_blank(now.inserted) && !ends_blank(old.inserted)) return false;
            grown += growth(old);
        }
        for (std::size_t i = 0; i < edits.size(); ++i) edits[i].inserted += next.edits[i].inserted;
    } else {
        // A deletion that also put text in is not a plain run of deletions and stays separate.
        for (const std::vector<TextReplacement>* list : {&edits, &next.edits})
            for (const TextReplacement& edit : *list)
                if (!edit.inserted.empty()) return false;
        bool backspace = true;
        bool forward = true;
        std::int64_t grown = 0;
        for (std::size_t i = 0; i < edits.size(); ++i) {
            // Where the earlier deletion left its caret, counted in the text after the group.
            // Backspace must end there and Delete must start there, in the same direction for all
            // edits.
            const std::uint64_t at = shifted(edits[i].start, grown);
            const TextReplacement& now = next.edits[i];
            backspace = backspace && now.start + now.removed.size() == at;
            forward = forward && now.start == at;
            grown += growth(edits[i]);
        }
        if (backspace) {
            // Backspace removes text in front of the earlier deletion. In "abc", removing "c" at 2
            // and then "b" at 1 becomes "bc" removed at 1, so the text goes in front and the start
            // moves back.
            for (std::size_t i = 0; i < edits.size(); ++i) {
                edits[i].removed.insert(0, next.edits[i].removed);
                edits[i].start -= next.edits[i].removed.size();
            }
        } else if (forward) {
            // Delete takes what moved up to the caret, so the text is appended and the start
            // stays.
            for (std::size_t i = 0; i < edits.size(); ++i) edits[i].removed += next.edits[i].removed;
        } else {
            return false;
        }
    }
    // `before` stays as it was, so one undo returns to the carets from the start of the whole run.
    after = std::move(next.after);
    time = next.time;
    return true;
}

void EditGroup::replacements(bool undo, std::vector<GroupReplacement>& out) const {
    out.clear();
    std::int64_t grown = 0;
    for (const TextReplacement& edit : edits) {
        // Undo works on the text after the group, where earlier edits have moved the later ones.
        // Two letters inserted at 2 and at 5 are taken out at 2 and at 7. Redo works on the text
        // before the group and uses the starts as they are.
        if (undo)
            out.push_back(GroupReplacement{edit.inserted, shifted(edit.start, grown), edit.removed});
        else
            out.push_back(GroupReplacement{edit.removed, edit.start, edit.inserted});
        grown += growth(edit);
    }
}

CaretSnapshot Ui::caret_snapshot() const {
    CaretSnapshot state;
    state.anchor = focus_->anchor;
    state.head = focus_->caret;
    for (const Caret& caret : carets()) state.extra.push_back(saved(caret));
    return state;
}

const History* Ui::history(WidgetId id) const { return edit_->histories.find(id); }

void Ui::discard_edit_history(WidgetId id) { edit_->histories.vacate(id); }

void Ui::wipe_edit_history(WidgetId id) {
    if (History* history = edit_->histories.find(id))
        for (std::deque<EditGroup>* groups : {&history->undo, &history->redo})
            for (EditGroup& group : *groups) {
                // Overwrites the characters before clear() destroys the strings and releases their
                // memory with the text still in it.
                for (TextReplacement& edit : group.edits) {
                    wipe_string(edit.removed);
                    wipe_string(edit.inserted);
                }
                // Short texts live inside the records, and merges left moved-from records
                // in the spare room past the last one.
                group.edits.clear();
                wipe_bytes(std::as_writable_bytes(std::span(group.edits.data(), group.edits.capacity())));
            }
    discard_edit_history(id);
}

// Photographs the text and carets, runs the operation, and builds a group from the difference. The
// operation's own answer is returned whether or not a group was recorded.
bool Ui::run_recorded_edit(EditKind kind, CaretOperation operation) {
    const std::optional<WidgetId> edited = focus_->edited;
    FieldText* field = edited ? field_of(node(*edited)) : nullptr;
    // A password (or a former one) keeps no history: its text never becomes a rope.
    if (!field || node(*edited).secret) return operation.call(operation.object);
    const WidgetId id = *edited;

    field->make_rope();
    // The snapshot shares the rope; the diff reads the edit log of the field itself.
    const FieldText snapshot = field->snapshot();
    // Must be taken before the operation, which may move the carets.
    CaretSnapshot before = caret_snapshot();

    field->begin_group();
    const bool answer = operation.call(operation.object);
    // The operation may have removed the widget or changed its content, so the old pointer is not
    // used again and the field is looked up afresh.
    field = contains(id) ? field_of(node(id)) : nullptr;
    if (!field) return answer;
    field->end_group();
    // An unchanged revision means there is nothing to record and saves the diff.
    if (field->revision() == snapshot.revision()) return answer;

    std::vector<TextReplacement> edits = FieldText::diff(snapshot, *field);
    if (edits.empty()) return answer;

    EditGroup group;
    group.before = std::move(before);
    // If the operation moved the editing elsewhere, the current carets belong to another input.
    // The caret is then put behind the first replacement: "abc" inserted at 4 gives 7.
    if (focus_->edited == id) {
        group.after = caret_snapshot();
    } else {
        group.after.head = edits.front().start + edits.front().inserted.size();
    }
    group.edits = std::move(edits);
    group.time = now();
    group.kind = kind;
    record_edit(id, std::move(group));
    return answer;
}

void Ui::record_edit(WidgetId id, EditGroup group) {
    History& history = edit_->histories.entry(id);
    // A new edit, merged or not, ends the possibility of redo, because the undone groups no longer
    // fit the text.
    history.redo.clear();
    if (!history.undo.empty() && history.undo.back().try_merge(group)) return;
    history.undo.push_back(std::move(group));
    // Dropping the oldest group leaves the rest usable, since undo works from the newest
    // backwards.
    if (history.undo.size() > History::max_groups) history.undo.pop_front();
}

bool Ui::undo_or_redo(bool undo) {
    if (!focus_->edited) return false;
    const WidgetId id = *focus_->edited;
    History* history = edit_->histories.find(id);
    if (!history) return false;
    std::deque<EditGroup>& from = undo ? history->undo : history->redo;
    if (from.empty()) return false;
    // Taken off its list first; it reaches the other list at the end, once the text and carets are
    // set.
    EditGroup group = std::move(from.back());
    from.pop_back();

    FieldText* field = field_of(node(id));
    // What must stand where each replacement applies now.
    std::vector<GroupReplacement>& steps = edit_->replacements;
    // The steps borrow their strings from `group`, so they must be used up before the group is
    // moved on.
    group.replacements(undo, steps);
    bool fits = field != nullptr;
    // All steps are checked before the first is applied, so a group that does not fit leaves the
    // text untouched. `fits` in the condition also keeps a null field from being used.
    for (std::size_t j = 0; fits && j < steps.size(); ++j) fits = field->range_equals(steps[j].position, steps[j].take_out);
    if (!fits) {
        // The text changed outside the history: none of it can be trusted any more.
        edit_->histories.vacate(id);
        return false;
    }

    field->begin_group();
    // From last to first, so that a replacement does not shift the positions still to come.
    for (std::size_t j = steps.size(); j-- > 0;)
        field->replace(steps[j].position, steps[j].position + steps[j].take_out.size(), steps[j].put_in);
    field->end_group();
    node_mut(id);
    input_->last_changed_field = id;
    mark_frame();

    // Undo restores the carets from before the group, redo those from after it.
    const CaretSnapshot& state = undo ? group.before : group.after;
    auto open_around = [&](const std::optional<std::uint64_t>& anchor, std::uint64_t head) {
        open_folds_at(id, head);
        if (anchor) open_folds_at(id, *anchor);
    };
    // Opens folds at heads and anchors alike, so that no restored caret or selection end stays
    // hidden in one.
    open_around(state.anchor, state.head);
    for (const SavedCaret& caret : state.extra) open_around(caret.anchor, caret.head);

    // Limited to the text as it now stands; an absent anchor stays absent and so brings back no
    // selection.
    focus_->caret = limit_offset(*field, state.head);
    focus_->anchor.reset();
    if (state.anchor) focus_->anchor = limit_offset(*field, *state.anchor);
    CaretState& carets = *carets_;
    carets.extra.clear();
    carets_from_selections(state.extra, *field, carets.extra);
    // Ties the restored carets to the revision that the replacements have just produced.
    carets.revision = field->revision();
    carets.preferred_x.vacate(id);

    (undo ? history->redo : history->undo).push_back(std::move(group));
    return true;
}

}  // namespace vorla
