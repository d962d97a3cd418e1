// The shortcut table and its matching, the scopes the focus gives it, and chord capture.

#include "vorla-ui/ui/shortcuts.hpp"

#include <algorithm>

#include "vorla-ui/ui/chord_state.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

// Shortcut and scope together are the key; the command and `everywhere` are not, so binding again
// replaces both. The new entry goes to the end of the list, and one command may have several
// shortcuts.
void Shortcuts::bind(std::uint32_t command, Shortcut shortcut, WidgetId scope, bool everywhere) {
    const Shortcut normal = shortcut.normalized();
    std::erase_if(bindings_, [&](const ShortcutBinding& binding) {
        return binding.shortcut == normal && binding.scope == scope;
    });
    bindings_.push_back(ShortcutBinding{normal, command, scope, everywhere});
}

template <class F>
bool Shortcuts::visit_scope(WidgetId scope, bool globals_allowed, F&& visit) const {
    for (const ShortcutBinding& binding : bindings_) {
        if (binding.scope != scope) continue;
        // `everywhere` counts only in the global pass; a scoped binding is held back by its scope
        // alone.
        if (scope.is_none() && !globals_allowed && !binding.everywhere) continue;
        if (visit(binding)) return true;
    }
    return false;
}

ChordMatch Shortcuts::match_chord(KeyChord chord, std::span<const WidgetId> scopes,
                                  bool globals_allowed) const {
    const KeyChord pressed = chord.normalized();
    ChordMatch match;
    // Two passes over the scope make the order of binding irrelevant: with Ctrl+K bound first and
    // Ctrl+K Ctrl+C later, Ctrl+K still answers pending.
    auto in_scope = [&](WidgetId scope) {
        if (visit_scope(scope, globals_allowed, [&](const ShortcutBinding& b) {
                return b.shortcut.second && b.shortcut.first == pressed;
            })) {
            match = ChordMatch{ChordMatch::Kind::pending, 0};
            return true;
        }
        return visit_scope(scope, globals_allowed, [&](const ShortcutBinding& b) {
            if (b.shortcut.second || b.shortcut.first != pressed) return false;
            match = ChordMatch{ChordMatch::Kind::command, b.command};
            return true;
        });
    };
    // The first scope with a match ends the search, so a one-chord binding in a near scope beats a
    // two-chord one further out.
    for (const WidgetId scope : scopes)
        if (in_scope(scope)) return match;
    in_scope(WidgetId::none());
    return match;
}

std::optional<std::uint32_t> Shortcuts::match_sequence(KeyChord first, KeyChord second,
                                                       std::span<const WidgetId> scopes,
                                                       bool globals_allowed) const {
    // Normalised like the stored bindings, so plain equality is enough. A one-chord binding has no
    // second chord and cannot match.
    const Shortcut sequence = Shortcut{first, second}.normalized();
    std::optional<std::uint32_t> command;
    auto in_scope = [&](WidgetId scope) {
        return visit_scope(scope, globals_allowed, [&](const ShortcutBinding& b) {
            if (b.shortcut != sequence) return false;
            command = b.command;
            return true;
        });
    };
    for (const WidgetId scope : scopes)
        if (in_scope(scope)) return command;
    in_scope(WidgetId::none());
    return command;
}

Shortcuts& Ui::shortcuts() {
    return chord_->shortcuts;
}

// The answer's span points into chord_->scopes, which the next call refills, so it must not be
// kept beyond that.
ShortcutScopes Ui::shortcut_scopes() const {
    std::vector<WidgetId>& chain = chord_->scopes;
    chain.clear();
    if (focus_->focused)
        for (WidgetId at = *focus_->focused; !at.is_none(); at = node(at).parent)
            chain.push_back(at);

    const std::optional<std::span<const WidgetId>> modal = modal_scope();
    if (!modal) return ShortcutScopes{chain, true};
    const auto layer = std::find_if(chain.begin(), chain.end(), [&](WidgetId id) {
        return std::find(modal->begin(), modal->end(), id) != modal->end();
    });
    // Cuts the chain behind the innermost widget listed in the modal scope: field, panel, dialog,
    // root with the dialog listed leaves field, panel, dialog. If the focus is outside the layer,
    // no scope remains and only `everywhere` bindings can fire.
    chain.erase(layer == chain.end() ? chain.begin() : layer + 1, chain.end());
    return ShortcutScopes{chain, false};
}

// There is one capture at a time, so a new request replaces the earlier one. It stays requested
// until advance_chord_capture finds the widget focused.
void Ui::capture_chord(WidgetId widget) {
    node(widget);
    chord_->capturing = widget;
    chord_->capture = ChordCapture::requested;
}

void Ui::cancel_chord_capture() {
    chord_->capturing = WidgetId::none();
    chord_->capture = ChordCapture::none;
}

void Ui::advance_chord_capture() {
    ChordState& chord = *chord_;
    if (chord.capture == ChordCapture::none) return;
    const bool focused = focus_->focused == chord.capturing;
    // A requested capture waits for the focus without limit; only one that has been active is
    // cancelled when the focus is elsewhere.
    if (focused)
        chord.capture = ChordCapture::active;
    else if (chord.capture == ChordCapture::active)
        cancel_chord_capture();
}

}  // namespace vorla
