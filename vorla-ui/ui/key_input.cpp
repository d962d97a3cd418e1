// The keyboard's routing: key presses (the keys a widget leaves to the app, chord capture,
// the wait for a second chord, editing keys, typing, shortcuts, in that order), typed and
// committed text, and the input method. A press that shortcuts or a chord used swallows the
// Text event that follows it.

#include <utility>

#include "vorla-ui/text/secret.hpp"
#include "vorla-ui/ui/chord_state.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/input_event.hpp"
#include "vorla-ui/ui/input_refs.hpp"
#include "vorla-ui/ui/layout_tree.hpp"
#include "vorla-ui/ui/pending_events.hpp"
#include "vorla-ui/ui/side_table.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

namespace {

// Whether the focused widget or one around it leaves `key` to the app.
bool left_to_app(const Ui& ui, WidgetId focused, Key key) {
    for (WidgetId at = focused; !at.is_none(); at = ui.node(at).parent) {
        const Style::AppKeys keys = ui.node(at).app_keys;
        if (keys == Style::AppKeys::all || (keys == Style::AppKeys::space && key == Key::named(NamedKey::space)))
            return true;
    }
    return false;
}

// The nearest widget at or above the focus that takes text. A disabled one is passed over and the
// search continues with its parents.
std::optional<WidgetId> text_receiver(Ui& ui) {
    if (!UiInternal::focus_state(ui).focused) return std::nullopt;
    for (WidgetId at = *UiInternal::focus_state(ui).focused; !at.is_none(); at = ui.node(at).parent) {
        const WidgetNode& record = ui.node(at);
        if (record.receives_text && !record.disabled) return at;
    }
    return std::nullopt;
}

}  // namespace

// True means the press was not used here. Releases return at once and leave the swallowing state
// alone.
bool Ui::route_key(Key key, bool pressed, bool repeat) {
    if (!pressed) return true;
    // An edited input or an open layer takes precedence over the keys left to the app.
    if (focus_->focused && !focus_->edited && !top_layer() && left_to_app(*this, *focus_->focused, key))
        return true;
    InputRefs& input = *input_;
    // A new press forgets the swallowed key. Repeats of a key that a chord or a capture used stay
    // swallowed together with their text, so holding it down neither types nor triggers anything
    // more.
    if (!repeat) {
        input.swallowed_key.reset();
    } else if (input.swallowed_key == key) {
        input.swallow_text = true;
        return false;
    }
    const KeyChord chord = KeyChord::normalize(key, input.modifiers);

    // Capture applies only while the capturing widget still exists and has the focus; otherwise
    // the press is routed as usual.
    if (const ChordState& capture = *chord_; capture.capture != ChordCapture::none &&
                                             contains(capture.capturing) &&
                                             focus_->focused == capture.capturing) {
        // A key already held when capture began arrives as a repeat: it is swallowed but not
        // reported as the chord.
        if (!repeat) {
            push_pending_event(UiEvent::ChordCaptured{capture.capturing, chord});
            input.swallowed_key = key;
        }
        input.swallow_text = true;
        return false;
    }

    // A copy, because end_chord runs before waiting->chord is matched below.
    if (const std::optional<PendingChord> waiting = pending_->chord) {
        // Once the deadline has passed, the wait ends and this press is handled as a fresh one.
        // Without a deadline the wait goes on until another press.
        if (waiting->deadline && *waiting->deadline <= now()) {
            end_chord();
        } else {
            input.swallow_text = true;
            // The first chord's key may still be held down; its repeats must not count as the
            // second chord or end the wait.
            if (repeat) return false;
            end_chord();
            input.swallowed_key = key;
            // Plain Escape only cancels the wait. A second chord that matches no sequence is also
            // used up, without an event.
            if (chord == KeyChord{Key::named(NamedKey::escape), Modifiers{}}) return false;
            const ShortcutScopes scopes = shortcut_scopes();
            if (const std::optional<std::uint32_t> command = chord_->shortcuts.match_sequence(
                    waiting->chord, chord, scopes.scopes, scopes.globals_allowed))
                push_pending_event(UiEvent::Shortcut{*command});
            return false;
        }
    }

    // Editing actions come before shortcuts; true from handle_key lets the press continue below.
    if (const std::optional<std::uint8_t> action = key_binding(key, input.modifiers))
        if (!handle_key(*action, input.modifiers)) return false;

    // Text, not a shortcut: the Text event that follows carries it.
    const Modifiers held = input.modifiers;
    // Shift is not tested, so capitals count as typing. With no edited input or receiver, a bare
    // letter can still be a shortcut.
    const bool typing = !held.control && !held.alt && !held.super &&
                        (key.tag() == Key::Tag::character || key == Key::named(NamedKey::space));
    if (typing && (focus_->edited || text_receiver(*this))) return false;

    const ShortcutScopes scopes = shortcut_scopes();
    const ChordMatch match =
        chord_->shortcuts.match_chord(chord, scopes.scopes, scopes.globals_allowed);
    switch (match.kind) {
        case ChordMatch::Kind::none:
            return true;
        case ChordMatch::Kind::command:
            input.swallow_text = true;
            push_pending_event(UiEvent::Shortcut{match.command});
            return false;
        case ChordMatch::Kind::pending:
            input.swallow_text = true;
            // A held key swallows its text but does not start the wait again.
            if (!repeat) start_chord(chord);
            return false;
    }
    return true;
}

bool Ui::route_text(std::string& text) {
    InputRefs& input = *input_;
    bool unhandled = false;
    // Reading the flag also clears it, so one swallowed press drops one Text event and the next is
    // delivered.
    if (std::exchange(input.swallow_text, false)) {
        unhandled = false;
    } else if (focus_->focused &&
               kind_tag(node(*focus_->focused).content) == WidgetKindTag::custom) {
        unhandled = send_custom_event(*focus_->focused, InputEvent::Text{text}, CustomInput::text);
    } else if (!focus_->edited) {
        const std::optional<WidgetId> receiver = text_receiver(*this);
        unhandled = !receiver;
        if (receiver) {
            end_composition();
            push_pending_event(UiEvent::WidgetText{*receiver, text});
        }
    } else {
        end_composition();
        type_into_edited(text);
    }
    // Wiped last, after the text has been typed, which is why the event's own string is taken by
    // reference.
    if (focus_->edited && node(*focus_->edited).secret) wipe_string(text);
    return unhandled;
}

bool Ui::route_ime(InputEvent& event) {
    InputEvent::Ime& ime = std::get<InputEvent::Ime>(event.payload);
    if (std::holds_alternative<InputEvent::Ime::Enabled>(ime.event))
        return !focus_->edited && !text_receiver(*this);
    if (std::holds_alternative<InputEvent::Ime::Disabled>(ime.event)) {
        end_composition();
        return true;
    }
    auto& preedit = std::get<InputEvent::Ime::Preedit>(ime.event);
    // The composition keeps its own copy; the event's may be a password's.
    struct WipedAfter {
        std::string& text;
        // Runs on every return below, including the one where no widget receives the text.
        ~WipedAfter() { wipe_string(text); }
    } wiped{preedit.text};
    if (focus_->edited) {
        compose_in_edited(preedit.text, preedit.cursor);
        return false;
    }
    const std::optional<WidgetId> receiver = text_receiver(*this);
    if (!receiver) return true;
    InputRefs& input = *input_;
    // Read before end_composition clears it; otherwise each update would look like a new
    // composition. For the updates "k", "ka" and an empty text, only "k" sends the event.
    const bool composing = input.composition.active;
    end_composition();
    const bool begins = !composing && !preedit.text.empty();
    if (!preedit.text.empty()) {
        PendingComposition& pending = input.composition;
        pending.active = true;
        pending.text.replace(0, pending.text.size(), preedit.text);
        pending.cursor = preedit.cursor;
    }
    // Counts changes, not compositions: replacing an active text raises it twice, from 5 to 7,
    // once in end_composition and once here.
    ++input.composition.counter;
    // An empty text tells the app that composing began in that widget.
    if (begins) push_pending_event(UiEvent::WidgetText{*receiver, std::string()});
    return false;
}

// Does nothing when no composition is active, so callers need not check first. The composed text
// is wiped before the state is reset.
void Ui::end_composition() {
    InputRefs& input = *input_;
    PendingComposition& pending = input.composition;
    if (!pending.active) return;
    wipe_string(pending.text);
    pending.active = false;
    pending.cursor.reset();
    ++pending.counter;
    // The edited input has to be laid out again without the composed text.
    if (focus_->edited) layout_tree_->mark_dirty(node(*focus_->edited).layout_node);
}

}  // namespace vorla
