// Keyboard handling: what a bound editing action does. It goes to the top layer's claims, a
// focused custom widget, the focused widget's claims, the focused control (button,
// checkbox, rich text, slider), then the edited text input (edit keys, clipboard, undo,
// select all, Esc, select next match, folds), and last to the claims up the focus chain.

#include <algorithm>
#include <limits>

#include "vorla-ui/field_text.hpp"
#include "vorla-ui/text/secret.hpp"
#include "vorla-ui/ui/caret_state.hpp"
#include "vorla-ui/ui/clipboard.hpp"
#include "vorla-ui/ui/edit_state.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/history.hpp"
#include "vorla-ui/ui/input_event.hpp"
#include "vorla-ui/ui/key_action.hpp"
#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/secret_stack_wipe.hpp"
#include "vorla-ui/ui/text_search.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

namespace {

// A signed step for Ui::step_slider, or none for actions a slider does not use, which lets
// key_on_control pass them on. The direction is already mirrored by handle_key, so in a
// right-to-left layout Left arrives here as Right and gives 0.01. Home and End are expressed as
// infinite steps, not positions.
std::optional<float> slider_step(std::uint8_t a) {
    constexpr float infinity = std::numeric_limits<float>::infinity();
    switch (static_cast<KeyAction>(a)) {
        case KeyAction::Left: case KeyAction::Down: return -0.01f;
        case KeyAction::Right: case KeyAction::Up: return 0.01f;
        case KeyAction::PageUp: return 0.1f;
        case KeyAction::PageDown: return -0.1f;
        case KeyAction::Home: case KeyAction::CtrlHome: return -infinity;
        case KeyAction::End: case KeyAction::CtrlEnd: return infinity;
        default: return std::nullopt;
    }
}

// Walks from the focused widget itself through its parents, and the nearest one that claims the
// action gets the event. Like handle_key it answers "unhandled": true means that nobody claimed it
// or nothing is focused.
bool claimed_up_the_chain(Ui& ui, std::uint8_t a, Modifiers modifiers) {
    if (!UiInternal::focus_state(ui).focused) return true;
    for (WidgetId at = *UiInternal::focus_state(ui).focused; !at.is_none(); at = ui.node(at).parent)
        if (ui.widget_claims_action(at, a)) {
            ui.push_pending_event(UiEvent::KeyAction{a, at, modifiers});
            return false;
        }
    return true;
}

// Answers true when the control used the action, the opposite sense of handle_key, which turns it
// into false. It runs only while no text input is edited, so Enter and Space in a field never land
// here.
bool key_on_control(Ui& ui, WidgetId id, std::uint8_t a, Modifiers modifiers) {
    WidgetNode& record = ui.node(id);
    const bool press = a == action_value(KeyAction::Enter) || a == action_value(KeyAction::Space);
    switch (kind_tag(record.content)) {
        case WidgetKindTag::panel:
            // A focusable panel acts as a button and falls through to its case; another panel
            // leaves even Enter and Space to the later steps.
            if (!press || !record.focusable) return false;
            [[fallthrough]];
        case WidgetKindTag::button:
            if (!press) return false;
            ui.push_pending_event(UiEvent::Click{0, 1, id, modifiers});
            return true;
        case WidgetKindTag::rich_text:
            if (!press) return false;
            ui.activate_link(id, UiInternal::focus_state(ui).focused_link);
            return true;
        case WidgetKindTag::checkbox: {
            // Enter too: a switch on a page that keeps Space for itself is still worked.
            if (!press) return false;
            auto& box = std::get<CheckboxContent>(record.content);
            // Flipped before the animation and the event, since both carry the new state.
            box.checked = !box.checked;
            ui.animate_checked(id, box.checked);
            ui.push_pending_event(UiEvent::Toggled{box.checked, id});
            return true;
        }
        case WidgetKindTag::slider:
            if (const std::optional<float> step = slider_step(a)) {
                ui.step_slider(id, *step);
                return true;
            }
            return false;
        default:
            return false;
    }
}

}  // namespace

// The result means "unhandled": on true, route_key goes on to typing and shortcuts; on false the
// press ends here. The order of the steps decides who wins when several could take the action.
bool Ui::handle_key(std::uint8_t a, Modifiers modifiers) {
    return wiping_secrets([&]() -> bool {
        // Escape cancels a started widget drag before anything else sees it: the app is told it
        // was dropped on nothing.
        if (const WidgetDrag& drag = pointer_->drag; a == action_value(KeyAction::Escape) &&
                                                     drag.started && drag.state == WidgetDrag::by_press) {
            cancel_widget_drag();
            mark_frame();
            return false;
        }
        // Only Left and Right are mirrored, and only while no input is edited, so claims and
        // controls see the visual direction. The edited text and custom widgets are given the
        // unmirrored `a`.
        std::uint8_t swapped = a;
        if (right_to_left() && !focus_->edited) {
            if (a == action_value(KeyAction::Left)) swapped = action_value(KeyAction::Right);
            if (a == action_value(KeyAction::Right)) swapped = action_value(KeyAction::Left);
        }

        if (const std::optional<WidgetId> top = top_layer(); top && widget_claims_action(*top, swapped)) {
            push_pending_event(UiEvent::KeyAction{swapped, *top, modifiers});
            return false;
        }
        const std::optional<WidgetId> focused = focus_->focused;
        // send_custom_event also answers "unhandled", so false from it ends the press. A custom
        // widget that declines can still receive the action through its claims below.
        if (focused && kind_tag(node(*focused).content) == WidgetKindTag::custom &&
            !send_custom_event(*focused, InputEvent::Key{}, CustomInput::key_action, a))
            return false;
        if (focused && widget_claims_action(*focused, swapped)) {
            push_pending_event(UiEvent::KeyAction{swapped, *focused, modifiers});
            return false;
        }
        mark_frame();
        if (focused && !focus_->edited && key_on_control(*this, *focused, swapped, modifiers))
            return false;
        // Three outcomes: false ends the press, true would report it unhandled, and none hands it
        // to the claims up the focus chain.
        if (const std::optional<bool> unhandled = key_in_edited(a, modifiers)) return *unhandled;
        return claimed_up_the_chain(*this, swapped, modifiers);
    });
}

// What the action does with the edited input, or none for the claims up the chain; the
// answer is "unhandled".
std::optional<bool> Ui::key_in_edited(std::uint8_t a, Modifiers modifiers) {
    // May be none: Tab, Escape, Copy and Cut also have work to do without an edited input, so each
    // branch checks for itself what it needs.
    const std::optional<WidgetId> edited = focus_->edited;
    const bool password = edited && node(*edited).build.effective_style.password;
    // Edits run inside recorded_edit under their kind. When it reports false, the action is
    // offered up the chain instead of being lost.
    auto edit_key = [&](EditKind kind) -> std::optional<bool> {
        if (recorded_edit(kind, [&] { return apply_edit_key(a, modifiers); })) return false;
        return std::nullopt;
    };
    if (a == action_value(KeyAction::Backspace) || a == action_value(KeyAction::Delete)) return edit_key(EditKind::Deletion);
    if (a == action_value(KeyAction::Tab) && !edited) {
        if (focus_next(modifiers.shift ? -1 : 1)) return false;
        return std::nullopt;
    }
    // Relies on the declaration order of KeyAction: every enumerator from CtrlBackspace to
    // CtrlShiftEnter is treated as an edit key and never reaches the switch below. Adding or
    // moving an enumerator in that range changes its handling here.
    if (a >= action_value(KeyAction::CtrlBackspace) && a <= action_value(KeyAction::CtrlShiftEnter)) return edit_key(EditKind::Other);

    switch (static_cast<KeyAction>(a)) {
        case KeyAction::SelectAll: {
            if (!edited) return std::nullopt;
            // The selection runs from anchor 0 to the caret at the end, so a text of length 12
            // gives 0 and 12. Extra carets go first, leaving this as the one selection.
            const std::uint64_t length = text_len(*edited);
            forget_extra_carets();
            carets_->revision = 0;
            focus_->anchor = 0;
            focus_->caret = length;
            edit_->scroll_mark = ScrollMark{*edited, length};
            return false;
        }
        case KeyAction::Copy:
        case KeyAction::Cut: {
            // Reported as handled although nothing is copied, so a password stays off the
            // clipboard and the action does not travel up the chain either.
            if (password) return false;
            const std::optional<std::string> selected = selected_text();
            if (!selected) return std::nullopt;
            // Cut deletes only after the clipboard has accepted the text; a failed write is
            // reported and leaves the selection in place.
            if (const ClipboardResult<void> written = clipboard().set_text(*selected); !written) {
                report_clipboard_error(written.error());
            } else if (a == action_value(KeyAction::Cut)) {
                recorded_delete_selection();
            }
            return false;
        }
        case KeyAction::Paste: {
            if (!edited) return std::nullopt;
            ClipboardResult<std::string> read = clipboard().text();
            if (!read) {
                // An empty clipboard is nothing to paste, not a failure.
                if (read.error().kind != ClipboardError::Kind::NoText) report_clipboard_error(read.error());
                return false;
            }
            recorded_paste(*read);
            // The local copy of the clipboard text is wiped only after the paste has used it.
            if (node(*edited).secret) wipe_string(*read);
            return false;
        }
        case KeyAction::Undo:
        case KeyAction::Redo:
            if (undo_or_redo(a == action_value(KeyAction::Undo))) return false;
            return std::nullopt;
        case KeyAction::Escape:
            if (escape_key()) return false;
            return std::nullopt;
        case KeyAction::SelectNextMatch: {
            const WidgetNode* record = edited ? &node(*edited) : nullptr;
            // These checks are the precondition of select_next_match, which dereferences the
            // edited id and takes its TextInputContent without testing either.
            if (!record || !record->multiline || password ||
                !std::holds_alternative<TextInputContent>(record->content))
                return std::nullopt;
            select_next_match();
            return false;
        }
        case KeyAction::Fold:
        case KeyAction::Unfold:
            if (fold_at_caret(a == action_value(KeyAction::Fold))) return false;
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

// Each press undoes one thing, and true means it did. With extra carets, a selection and an open
// popup, the first Escape drops the extra carets, the second the selection, and the third asks for
// the popup to be dismissed.
bool Ui::escape_key() {
    mark_frame();
    if (focus_->edited) {
        refresh_carets();
        if (!carets_->extra.empty()) {
            carets_->extra.clear();
            return true;
        }
        const std::uint64_t length = text_len(*focus_->edited);
        // Both ends are limited to the text's length before comparing. Anchor 9 and caret 12 in a
        // text of length 5 both become 5, which counts as no selection, so the press goes on to
        // the top layer.
        if (focus_->anchor && std::min(*focus_->anchor, length) != std::min(focus_->caret, length)) {
            focus_->anchor.reset();
            return true;
        }
    }
    if (const std::optional<WidgetId> top = top_layer()) {
        // Nothing is closed here; the event only asks for it.
        push_pending_event(UiEvent::DismissPopup{*top});
        return true;
    }
    return false;
}

// Works over repeated presses: without a selection the first one selects the word at the caret,
// and each later one looks for the selected text further on and adds the match as another
// selection.
void Ui::select_next_match() {
    const WidgetId id = *focus_->edited;
    const FieldText& field = std::get<TextInputContent>(node(id).content).text;
    refresh_carets();
    const std::uint64_t head = limit_offset(field, focus_->caret);
    const std::optional<std::uint64_t> anchor =
        focus_->anchor ? std::optional(limit_offset(field, *focus_->anchor)) : std::nullopt;
    focus_->caret = head;
    focus_->anchor = anchor;
    std::optional<std::string>& needle = edit_->search_needle;

    if (!anchor || *anchor == head) {
        const auto [start, end] = field.word_range_at(head);
        // No word at the caret: there is nothing to select and the remembered needle stays as it
        // was.
        if (start == end) return;
        focus_->anchor = start;
        focus_->caret = end;
        // Remembers that this selection came from picking a word, which the next press reads to
        // choose the kind of search.
        needle = std::string(field.slice(start, end).view());
        return;
    }
    const std::uint64_t s = std::min(*anchor, head);
    const std::uint64_t e = std::max(*anchor, head);
    const std::string selected(field.slice(s, e).view());
    // True when the selection's text equals the word picked earlier. After picking "cat" the
    // search asks for whole words; with "cat" selected by hand and no needle stored, it does not.
    const bool whole_word = needle == selected;
    // The main selection and all extra ones are handed to the search as already taken; it starts
    // at the end of the main one.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> taken{{s, e}};
    for (const Caret& caret : carets_->extra) taken.emplace_back(caret.start(), caret.end());
    WrappingSearch search(field, selected, e, whole_word);
    const SearchHit hit = search.next(taken);
    // Dropped so that an older picked word cannot turn a later search for the same text into a
    // whole-word one.
    if (!whole_word) needle.reset();
    if (!hit.found) return;

    // Folds are opened at both ends of the match. A hit at 20 for "cat" covers 20 to 23, the end
    // coming from the selected text's length.
    open_folds_at(id, hit.start);
    open_folds_at(id, hit.start + selected.size());
    std::vector<CaretEntry>& entries = edit_->entries;
    entries.clear();
    for (const Caret& caret : carets_->extra) entries.push_back({caret, false});
    // The former main selection joins the extra carets with a fresh order number; only the new
    // match is entered with true. All of them go to set_carets together.
    entries.push_back({Caret{anchor, std::nullopt, head, ++carets_->order_counter}, false});
    entries.push_back({Caret{hit.start, std::nullopt, hit.start + selected.size(), 0}, true});
    carets_->preferred_x.vacate(id);
    set_carets(id, entries);
}

}  // namespace vorla
