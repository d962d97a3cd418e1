#pragma once
// Shortcuts: the Ui's table from shortcuts (one chord, or two pressed one after the other) to
// the app's command ids. The key path offers a press to the table last, after the editing
// keys and typing. Bindings are kept normalised and in insertion order; a binding may belong
// to a scope widget (it fires only while the focus is in that widget) and a global one may
// fire "everywhere", even while a modal layer holds the focus.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vorla-ui/ui/key_chord.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {

struct Shortcut {
    KeyChord first;
    std::optional<KeyChord> second;

    // A one-chord shortcut of `key` with Ctrl alone, normalised.
    static Shortcut ctrl(Key key);

    // Both chords normalised.
    Shortcut normalized() const;

    // The normalised chords' labels, the second after a blank (Ctrl+K Ctrl+C).
    std::string label(LabelStyle style) const;
    // The label in words, as native menus show it.
    std::string native_label() const { return label(LabelStyle::words); }

    bool operator==(const Shortcut&) const = default;
};

struct ShortcutBinding {
    Shortcut shortcut;  // normalised
    std::uint32_t command = 0;
    WidgetId scope;  // none: a global binding
    bool everywhere = false;
};

// What one pressed chord matched.
struct ChordMatch {
    enum class Kind : std::uint8_t { none, pending, command };

    Kind kind = Kind::none;
    std::uint32_t command = 0;

    bool operator==(const ChordMatch&) const = default;
};

// The scopes a key press is matched in, nearest first, and whether global bindings may fire
// (Ui::shortcut_scopes).
struct ShortcutScopes {
    std::span<const WidgetId> scopes;
    bool globals_allowed = true;
};

class Shortcuts {
  public:
    // Binds `command` to `shortcut` (normalised), replacing every binding of the same
    // shortcut and scope whatever its command. Without a scope the binding is global; a
    // global one marked `everywhere` also fires under a modal layer.
    void bind(std::uint32_t command, Shortcut shortcut, WidgetId scope = WidgetId::none(),
              bool everywhere = false);

    // The scopes are visited nearest first, then the global bindings. Within one scope a
    // two-chord binding starting with the chord hides a one-chord binding of it (pending).
    // Globals fire only when `globals_allowed` or they are marked everywhere.
    ChordMatch match_chord(KeyChord chord, std::span<const WidgetId> scopes,
                           bool globals_allowed) const;
    // The command of the two-chord shortcut `first` then `second`, in the same order.
    std::optional<std::uint32_t> match_sequence(KeyChord first, KeyChord second,
                                                std::span<const WidgetId> scopes,
                                                bool globals_allowed) const;

    // Drops every binding whose scope widget `gone(scope)` says is removed.
    template <class Gone>
    void forget_scopes(Gone&& gone) {
        std::erase_if(bindings_, [&](const ShortcutBinding& binding) {
            return !binding.scope.is_none() && gone(binding.scope);
        });
    }

    const std::vector<ShortcutBinding>& bindings() const { return bindings_; }

  private:
    // Calls visit(binding) for the bindings that take part in one scope (none: the global
    // pass) and may fire there, in list order, until it answers true.
    template <class F>
    bool visit_scope(WidgetId scope, bool globals_allowed, F&& visit) const;

    std::vector<ShortcutBinding> bindings_;
};

}  // namespace vorla
