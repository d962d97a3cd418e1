// The edit keys of the text input being edited: deletion by cluster, word and line part,
// caret movement by what is seen, by word, line and text, Enter with indentation, Tab as
// indentation and opening lines, each at every caret as one edit group.

#include <algorithm>
#include <string>

#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/field_text.hpp"
#include "vorla-ui/field_text_positions.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/text/utf8.hpp"
#include "vorla-ui/ui/caret_state.hpp"
#include "vorla-ui/ui/edit_state.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/key_action.hpp"
#include "vorla-ui/ui/text_edit_config.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

namespace {

// The comparisons below depend on the order of KeyAction: deletions first up to CtrlShiftDelete,
// then movements from Left to CtrlEnd, then the line keys up to CtrlShiftEnter.
constexpr std::uint8_t value(KeyAction a) { return action_value(a); }

// Null when the widget is not a text input.
FieldText* field_of(WidgetNode& record) {
    auto* input = std::get_if<TextInputContent>(&record.content);
    return input ? &input->text : nullptr;
}

const TextEditConfig& config_of(const WidgetNode& record) {
    return TextEditConfig::of(record.build.effective_style.edit_config);
}

std::string unit_of(const TextEditConfig& config) {
    return TextEditConfig::indent_unit(config.indent_with_tabs, config.indent_width);
}

std::string line_text(const FieldText& field, std::uint64_t start) {
    return std::string(field.slice(start, field.line_end(start)).view());
}

// The text without its trailing white space ends with the opening character of a pair.
bool ends_with_opener(std::string_view text, const TextEditConfig& config) {
    // Decodes forward and remembers the last character that is not white space, so trailing blanks
    // do not hide an opener. Blank or empty text leaves it unset, and the answer is false.
    std::optional<char32_t> last;
    for (std::size_t at = 0; at < text.size();) {
        const text::Decoded d = text::decode_utf8(text, at);
        if (!is_white_space(d.c)) last = d.c;
        at += d.length;
    }
    return last && std::any_of(config.pairs.begin(), config.pairs.end(),
                               [&](const auto& pair) { return pair.first == *last; });
}

// Past white space (line feeds too) from `at`, the next character closes a pair.
bool closer_follows_at(const FieldText& field, std::uint64_t at, const TextEditConfig& config) {
    // Steps by each character's encoded length so that the offset stays on a character boundary.
    // Reaching the end of the text means that no closer follows.
    while (const std::optional<char32_t> c = field.char_at(at)) {
        if (!is_white_space(*c)) return config.closes_pair(*c);
        at += text::utf8_length(*c);
    }
    return false;
}

// One edit key at the main caret of the edited input: the input as the key found it, and the
// steps that carry the key out (deletion, movement, then Enter, Tab and opening lines).
class EditKey {
  public:
    // Made anew for each key at each caret. It holds references to the node and its field, so it
    // must not outlive the edit_key call that builds it.
    EditKey(Ui& ui, FocusState& focus, CaretState& carets, EditState& edit, WidgetId id,
            WidgetNode& record, FieldText& field, KeyAction action, Modifiers modifiers)
        : ui_(ui),
          focus_(focus),
          carets_(carets),
          edit_(edit),
          id_(id),
          record_(record),
          field_(field),
          action_(action),
          multiline_(record.multiline),
          password_(record.build.effective_style.password),
          secret_(record.secret),
          shift_(modifiers.shift),
          length_(field.len()),
          head_(limit_offset(field, focus.caret)) {}

    bool delete_at_caret();
    bool move_caret();
    bool line_key();

  private:
    void backspace();
    // Where a movement puts the head; `vertical` holds the line move already asked.
    std::uint64_t target(std::optional<std::uint64_t> vertical);
    void break_line();
    // Deletes [start, end) through the character filter, the caret at start.
    void erase(std::uint64_t start, std::uint64_t end);
    // Marks the input changed after an edit made on its field directly.
    void edited_directly();
    // Called by deletions and sideways moves. Up and Down do not call it, so a run of vertical
    // moves can keep its column.
    void drop_preferred_x() { carets_.preferred_x.vacate(id_); }

    Ui& ui_;
    FocusState& focus_;
    CaretState& carets_;
    EditState& edit_;
    const WidgetId id_;
    WidgetNode& record_;
    FieldText& field_;
    const KeyAction action_;
    const bool multiline_;
    // The look decides what the keys do; the field's lasting flag how its text is stored.
    const bool password_;
    const bool secret_;
    const bool shift_;
    // Taken once when the key arrives and not updated by edits, so it may only be used for offsets
    // worked out before the text changes.
    const std::uint64_t length_;
    const std::uint64_t head_;  // the main head, limited to the text
};

// An empty range returns early and leaves text, caret and anchor alone, which lets callers pass a
// range that may turn out empty, such as Ctrl+Backspace at offset 0.
void EditKey::erase(std::uint64_t start, std::uint64_t end) {
    if (start >= end) return;
    ui_.replace_range(id_, start, end, {});
    focus_.caret = start;
    focus_.anchor.reset();
}

void EditKey::edited_directly() {
    // Called for its effect on the node; the returned reference is not needed. Edits made on
    // field_ bypass replace_range, so they have to do this themselves.
    ui_.node_mut(id_);
    ui_.mark_frame();
}

// A selection is deleted first and uses up the key, whichever deletion it was. The result is true
// even where nothing could be deleted, as with Backspace at the start of the text.
bool EditKey::delete_at_caret() {
    if (ui_.delete_selection()) return true;
    const std::uint64_t p = head_;
    switch (action_) {
        case KeyAction::Backspace:
            backspace();
            break;
        case KeyAction::Delete:
            drop_preferred_x();
            if (p >= length_) {
                focus_.caret = p;
                break;
            }
            // Removes a whole grapheme cluster: an "e" with a combining acute accent goes as one,
            // all 3 bytes.
            field_.edit_secret(p, field_.next_grapheme(p), {}, secret_);
            focus_.caret = p;
            focus_.anchor.reset();
            edited_directly();
            break;
        case KeyAction::CtrlBackspace:
            // In a password input the key takes everything before the caret, so it does not show
            // where a word begins. Ctrl+Delete does the same towards the end.
            erase(password_ ? 0 : field_.prev_word_start(p), p);
            break;
        case KeyAction::CtrlDelete:
            erase(p, password_ ? length_ : field_.next_word_start(p));
            break;
        case KeyAction::CtrlShiftBackspace:
            // In a multi-line input this stops at the line start, so a caret already there deletes
            // nothing and the break before it stays.
            if (multiline_) {
                erase(field_.line_start(p), p);
            } else {
                erase(0, p);
                focus_.caret = 0;
            }
            break;
        default: {  // CtrlShiftDelete
            if (!multiline_) {
                erase(p, length_);
                break;
            }
            std::uint64_t end = ui_.line_end_at(id_, p);
            // In "ab\ncd" with the caret at 2, the line end is also 2, so the range grows to 2 to
            // 3 and the lines join as "abcd".
            if (end == p) end = field_.next_grapheme(p);  // at a line end the break goes
            erase(p, end);
        }
    }
    return true;
}

// Tries the widest deletion first: both halves of an empty pair, then a step of indentation, then
// a single cluster. The first two apply to multi-line inputs only.
void EditKey::backspace() {
    const std::uint64_t p = head_;
    drop_preferred_x();
    if (p == 0) {
        focus_.caret = 0;
        return;
    }
    const TextEditConfig& config = config_of(record_);
    if (multiline_ && record_.build.effective_style.auto_pairs && field_.between_pair(p, config.pairs)) {
        // With the caret at 5 between "(" and ")", bytes 4 to 6 go in one edit.
        erase(field_.prev_grapheme(p), field_.next_grapheme(p));
    } else if (multiline_ && field_.only_blanks_before(p)) {
        const std::uint64_t start = field_.line_start(p);
        const std::string blanks(field_.slice(start, p).view());
        // The width is worked out from the blanks before the caret and the size of the indent
        // unit. If it comes to 4 with the caret at 12, bytes 8 to 12 go.
        erase(p - soft_tab_back_width(blanks, blanks.size(), unit_of(config).size()), p);
    } else {
        const std::uint64_t start = field_.prev_grapheme(p);
        field_.edit_secret(start, p, {}, secret_);
        focus_.caret = start;
        focus_.anchor.reset();
        edited_directly();
    }
}

bool EditKey::move_caret() {
    // Vertical moves are asked first, so that a key left unhandled changes no selection.
    std::optional<std::uint64_t> vertical;
    const bool page = action_ == KeyAction::PageUp || action_ == KeyAction::PageDown;
    if (page || action_ == KeyAction::Up || action_ == KeyAction::Down) {
        // A single-line input has no other line to go to, so the key is reported as not handled.
        if (!multiline_) return false;
        // Made signed before it is negated below, because negating an unsigned count would wrap to
        // a huge number.
        const auto lines = page ? static_cast<std::int32_t>(ui_.page_lines(id_)) : 1;
        const bool up = action_ == KeyAction::Up || action_ == KeyAction::PageUp;
        vertical = ui_.offset_on_other_line(id_, up ? -lines : lines);
    }
    if (value(action_) <= value(KeyAction::End)) {
        if (shift_) {
            // An anchor that is already set stays, so repeated moves with shift grow or shrink one
            // selection from its fixed end.
            if (!focus_.anchor) focus_.anchor = head_;
        } else {
            // The range has to be read before the anchor is reset, since without the anchor there
            // is no selection left to measure.
            const auto [s, e] = ui_.selection_range(id_);
            focus_.anchor.reset();
            // Without shift, Left or Right collapses a selection to the edge on that side and
            // moves no further: from 3 to 7 in left-to-right text, Left gives 3 and Right gives 7.
            // visual_order picks the edges by how they are seen, which can differ from byte order
            // in right-to-left text.
            if (s != e && (action_ == KeyAction::Left || action_ == KeyAction::Right)) {
                const auto [left, right] = ui_.visual_order(id_, s, e);
                focus_.caret = action_ == KeyAction::Left ? left : right;
                return true;
            }
        }
    }
    focus_.caret = target(vertical);
    // The new caret is already stored; the old head is passed along with it.
    if (focus_.edited == id_) ui_.keep_caret_out_of_folds(id_, head_);
    return true;
}

std::uint64_t EditKey::target(std::optional<std::uint64_t> vertical) {
    switch (action_) {
        case KeyAction::Left:
        case KeyAction::Right: {
            const std::uint64_t to = ui_.visual_step(id_, head_, action_ == KeyAction::Right);
            drop_preferred_x();
            return to;
        }
        case KeyAction::CtrlLeft:
        case KeyAction::CtrlRight: {
            // True when the key leads towards the start of the text: Ctrl+Left on a left-to-right
            // line (false == false) or Ctrl+Right on a right-to-left one (true == true).
            const bool backwards = (action_ == KeyAction::CtrlRight) == ui_.line_is_rtl(id_, head_);
            std::uint64_t to;
            if (backwards)
                to = password_ ? 0 : field_.prev_word_start(head_);
            else
                to = password_ ? length_ : field_.next_word_start(head_);
            drop_preferred_x();
            return to;
        }
        case KeyAction::Up:
        case KeyAction::Down:
            return *vertical;
        case KeyAction::PageUp:
        case KeyAction::PageDown:
            edit_.caret_reveal = id_;
            return *vertical;
        case KeyAction::Home: {
            if (!multiline_) {
                drop_preferred_x();
                return 0;
            }
            const std::uint64_t start = ui_.line_start_at(id_, head_);
            const std::string line = line_text(field_, start);
            const std::size_t blank = line.find_first_not_of(" \t");
            const std::uint64_t first = start + (blank == std::string::npos ? line.size() : blank);
            // Home switches between the first non-blank character and the line start. On a line
            // starting at 10 with 4 spaces, a head at 20 goes to 14, from 14 to 10, and from 10
            // back to 14. On a line of blanks only, the first stop is its end.
            return head_ == first ? start : first;
        }
        case KeyAction::End:
            if (multiline_) return ui_.line_end_at(id_, head_);
            drop_preferred_x();
            return length_;
        case KeyAction::CtrlHome:
        case KeyAction::CtrlEnd:
            // Jumps to either end of the text, like the page moves, record the input in
            // caret_reveal; the shorter movements do not.
            edit_.caret_reveal = id_;
            return action_ == KeyAction::CtrlHome ? 0 : length_;
        default:
            return head_;
    }
}

// In a single-line input Enter submits and Tab moves the focus, while the keys that open a line
// are left unhandled. In a multi-line input all of them edit the text.
bool EditKey::line_key() {
    switch (action_) {
        case KeyAction::Enter:
            if (!multiline_) {
                ui_.push_pending_event(UiEvent::Submitted{id_});
                ui_.focus_next(1);
                // Reached after the focus step: if this input is still the edited one, the commit
                // is announced here.
                if (focus_.edited == id_) ui_.push_pending_event(UiEvent::EditCommitted{id_});
                return true;
            }
            break_line();
            return true;
        case KeyAction::Tab: {
            if (!multiline_) {
                ui_.focus_next(shift_ ? -1 : 1);
                return true;
            }
            const auto [s, e] = ui_.selection_range(id_);
            // With a selection, Tab shifts whole lines and leaves the selected text in place; only
            // an empty selection gets the indent unit inserted at the caret.
            if (s != e) {
                ui_.indent_lines(id_, s, e, shift_);
            } else if (shift_) {
                ui_.outdent_caret_line(id_);
            } else {
                ui_.replace_selection(unit_of(config_of(record_)));
            }
            return true;
        }
        case KeyAction::CtrlEnter:
        case KeyAction::CtrlShiftEnter:
            if (!multiline_) return false;
            ui_.open_line(id_, action_ == KeyAction::CtrlShiftEnter);
            return true;
        default:
            // edit_key sends deletions and movements elsewhere, so arriving here means that its
            // dispatch and this switch disagree.
            broken_invariant("handled above");
    }
}

// Enter in a multi-line input: a new line with the caret line's indentation, a unit more after
// an opener, and a closer that follows moved to a line of its own.
void EditKey::break_line() {
    const TextEditConfig& config = config_of(record_);
    const auto [s, e] = ui_.selection_range(id_);
    const std::uint64_t start = field_.line_start(s);
    // Only the text left of the selection counts, so Enter at column 2 of a 4-space indentation
    // carries 2 spaces over, not 4.
    const std::string before(field_.slice(start, s).view());
    const std::string indent = leading_indent(before);
    const bool opener = ends_with_opener(before, config);
    const bool closer = closer_follows_at(field_, e, config);
    const std::string inner = opener ? indent + unit_of(config) : indent;
    std::string inserted = "\n" + inner;
    // Only an opener and a closer together add the second break. After "    f(" with ")" next and
    // a unit of 4 spaces, the inserted text is a break, 8 spaces, a break and 4 spaces. The caret
    // goes to s + 1 + 8, the end of the middle line.
    if (opener && closer) inserted += "\n" + indent;
    field_.replace(s, e, inserted);
    focus_.caret = s + 1 + inner.size();
    focus_.anchor.reset();
    edited_directly();
}

}  // namespace

// Runs the key at every caret, after preparing Tab for several carets. There, selections that
// share a line would indent it twice, and carets on one line would outdent it twice, so the first
// are merged and the second are filtered by line.
bool Ui::apply_edit_key(std::uint8_t a, Modifiers modifiers) {
    if (!focus_->edited) return false;
    const WidgetId id = *focus_->edited;
    const bool movement = a >= value(KeyAction::Left) && a <= value(KeyAction::CtrlEnd);
    if (a == value(KeyAction::Tab) && !carets().empty()) {
        const std::vector<SelectionPair> pairs = selection_ranges();
        const bool selected = std::any_of(pairs.begin(), pairs.end(),
                                          [](const SelectionPair& p) { return p.first != p.second; });
        if (selected) {
            // Whole lines, merged where they overlap or touch: each line is indented once.
            FieldText& field = *field_of(node(id));
            std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
            for (const SelectionPair& p : pairs)
                ranges.emplace_back(field.line_start(std::min(p.first, p.second)),
                                    field.line_end(std::max(p.first, p.second)));
            // The merge compares each range with the last merged one only, so it needs them in
            // order. Ranges 0 to 9, 5 to 14 and 20 to 24 become 0 to 14 and 20 to 24.
            std::sort(ranges.begin(), ranges.end());
            std::vector<std::pair<std::uint64_t, std::uint64_t>> merged;
            for (const auto& r : ranges) {
                if (!merged.empty() && r.first <= merged.back().second)
                    merged.back().second = std::max(merged.back().second, r.second);
                else
                    merged.push_back(r);
            }
            const std::uint64_t head = limit_offset(field, focus_->caret);
            std::vector<CaretEntry>& entries = edit_->entries;
            entries.clear();
            for (const auto& [start, end] : merged) {
                CaretEntry entry;
                // An empty line has nothing to select, so it becomes a plain caret without an
                // anchor.
                entry.caret.anchor = start != end ? std::optional(start) : std::nullopt;
                entry.caret.head = end;
                // The range that holds the main head stays the main one; the others get fresh
                // order numbers.
                entry.main = start <= head && head <= end;
                if (!entry.main) entry.caret.order = ++carets_->order_counter;
                entries.push_back(entry);
            }
            // The merged lines are now the selections, and the call at the end of the method runs
            // Tab on each of them.
            set_carets(id, entries);
        } else if (modifiers.shift) {
            refresh_carets();
            std::vector<std::uint64_t> outdented;
            if (carets().empty()) return outdent_line_once(id, outdented);
            // All carets share one list of line starts, so a second caret on a line finds it
            // already done.
            return at_every_caret([&] { return outdent_line_once(id, outdented); });
        }
    }
    return at_every_caret([&] { return edit_key(a, movement, modifiers); });
}

// Carries the key out at the current caret only; at_every_caret calls it again for the others.
// Deletions are recognised by their place in the order, movements by the caller's flag, and
// whatever remains is a line key.
bool Ui::edit_key(std::uint8_t a, bool movement, Modifiers modifiers) {
    ensure(a <= value(KeyAction::CtrlShiftEnter), "not an edit key");
    if (!focus_->edited) return false;
    const WidgetId id = *focus_->edited;
    WidgetNode& record = node(id);
    FieldText* field = field_of(record);
    if (field == nullptr) return false;
    EditKey key(*this, *focus_, *carets_, *edit_, id, record, *field, static_cast<KeyAction>(a), modifiers);
    if (a <= value(KeyAction::CtrlShiftDelete)) return key.delete_at_caret();
    if (movement) return key.move_caret();
    return key.line_key();
}

// Indents or outdents each line touched by the range, first collecting the edits and then applying
// them. If the input is being edited, the selection afterwards spans those lines in full, even
// when no line changed.
void Ui::indent_lines(WidgetId id, std::uint64_t start, std::uint64_t end, bool outdent) {
    WidgetNode& record = node(id);
    FieldText* text = field_of(record);
    if (text == nullptr) return;
    FieldText& field = *text;
    const std::uint64_t first = field.line_start(limit_offset(field, start));
    std::uint64_t last = field.line_end(limit_offset(field, std::max(start, end)));
    const std::string unit = unit_of(config_of(record));
    // (line start, bytes to remove; 0 inserts the unit), in text order.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> edits;
    for (std::uint64_t line = first;;) {
        const std::uint64_t line_end = field.line_end(line);
        if (outdent) {
            const std::uint64_t w = indent_unit_width(line_text(field, line), unit);
            // Lines with no indentation to remove are skipped, which also keeps 0 free to mean an
            // insertion.
            if (w != 0) edits.emplace_back(line, w);
        } else if (line_end > line) {
            // Empty lines get no indentation, so no trailing blanks appear on them.
            edits.emplace_back(line, 0);
        }
        if (line_end >= last) break;
        // Steps over the one-byte break to the next line's start.
        line = line_end + 1;
    }
    // Works from the last line to the first, so that the starts collected for earlier lines stay
    // valid. For "abc\ndef\nghi" and a 4-byte unit, the edits go in at 8, 4 and 0, and last grows
    // from 11 to 23.
    for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) {
        if (edit->second == 0) {
            field.replace(edit->first, edit->first, unit);
            last += unit.size();
        } else {
            field.replace(edit->first, edit->first + edit->second, {});
            last -= edit->second;
        }
    }
    if (focus_->edited == id) {
        focus_->anchor = first;
        focus_->caret = last;
    }
    if (!edits.empty()) {
        node_mut(id);
        mark_frame();
    }
}

void Ui::outdent_caret_line(WidgetId id) {
    WidgetNode& record = node(id);
    FieldText* field = field_of(record);
    if (field == nullptr) return;
    const std::uint64_t p = limit_offset(*field, focus_->caret);
    const std::uint64_t d = field->line_start(p);
    // Measured before indent_lines runs, because afterwards the indentation that is to be removed
    // is gone.
    const std::uint64_t w = indent_unit_width(line_text(*field, d), unit_of(config_of(record)));
    indent_lines(id, p, p, true);
    focus_->anchor.reset();
    // Moves the caret back with its text but never past the line start. With w = 4, a caret 6
    // bytes into the line ends at 2, and one 2 bytes in ends at 0. It also replaces the selection
    // that indent_lines has just set.
    focus_->caret = limit_offset(*field, p - std::min(p - d, w));
}

bool Ui::outdent_line_once(WidgetId id, std::vector<std::uint64_t>& line_starts) {
    FieldText* field = field_of(node(id));
    if (field == nullptr) return false;
    const std::uint64_t start = field->line_start(limit_offset(*field, focus_->caret));
    // Starts are comparable between calls because outdenting does not move the start of its own
    // line, and carets are visited from the last to the first, so earlier lines have not shifted
    // yet.
    if (std::find(line_starts.begin(), line_starts.end(), start) != line_starts.end()) return false;
    line_starts.push_back(start);
    outdent_caret_line(id);
    return true;
}

// Adds a line above or below the caret's line without splitting it, wherever in the line the caret
// stands.
void Ui::open_line(WidgetId id, bool above) {
    WidgetNode& record = node(id);
    FieldText* field = field_of(record);
    if (field == nullptr) return;
    const std::uint64_t p = limit_offset(*field, focus_->caret);
    const std::uint64_t start = field->line_start(p);
    const std::uint64_t end = field->line_end(p);
    const std::string line = line_text(*field, start);
    const std::string indent = leading_indent(line);
    if (above) {
        // The new line takes over the old line's start, so the caret lands after the copied
        // indentation, at start + indent.size().
        replace_range(id, start, start, indent + "\n");
        focus_->caret = start + indent.size();
    } else {
        const TextEditConfig& config = config_of(record);
        // Only a line opened below goes a unit deeper after an opener. For "    if {" from 10 to
        // 18 and a 4-space unit, inner is 8 spaces and the caret goes to 18 + 1 + 8 = 27.
        const std::string inner = ends_with_opener(line, config) ? indent + unit_of(config) : indent;
        replace_range(id, end, end, "\n" + inner);
        focus_->caret = end + 1 + inner.size();
    }
    focus_->anchor.reset();
}

}  // namespace vorla
