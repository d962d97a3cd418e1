#pragma once
// InputRefs: what input dispatch remembers between events: the modifier keys held, whether
// the window has the keyboard focus, the last press on a custom widget (to count double and
// triple presses), the text field changed last, the key whose repeats are swallowed and the
// text that is to be dropped, the input method's composition, and the files dragged over the
// window.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vorla-ui/base/instant.hpp"
#include "vorla-ui/base/point.hpp"
#include "vorla-ui/text/secret.hpp"
#include "vorla-ui/ui/key_chord.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {

// The count goes up by one for each press on the same widget less than 400 ms after the one
// before, and starts again at 1 otherwise; a record without a time counts for nothing.
struct LastPress {
    std::optional<Instant> at;
    WidgetId widget;
    std::uint32_t count = 0;
};

// The last plain primary press in a text input: presses in a row at one offset (within a
// byte) count 1, 2, 3 and start again.
struct TextPress {
    std::optional<Instant> at;
    WidgetId widget;
    std::uint64_t offset = 0;
    std::uint32_t count = 0;
};

// The input method's pre-edit text, shown in the focused text input at `caret` until the
// input method commits or clears it. The counter grows by one whenever it is set or cleared.
// The text may be a password's: it is held in a buffer that wipes itself, whenever the
// composition ends and when the Ui goes with one still open.
struct PendingComposition {
    bool active = false;
    SecretString text;
    std::optional<std::pair<std::uint64_t, std::uint64_t>> cursor;  // within the text
    std::uint64_t caret = 0;  // byte offset in the field where it is inserted
    std::uint64_t counter = 0;
};

// Files dragged over the window from outside, and the widget a drop would reach.
struct FileHover {
    std::vector<std::filesystem::path> paths;
    WidgetId target;  // none: no widget takes the files there
};

struct InputRefs {
    Modifiers modifiers;
    bool window_focused = true;  // until the window host reports otherwise
    Instant event_time;  // of the event being handled
    LastPress last_press;
    TextPress text_press;
    // Set by every change of a widget's text during an event; read and cleared by input
    // dispatch and the accessibility actions.
    std::optional<WidgetId> last_changed_field;
    // The last field whose text an event changed, kept for the next layout pass, whose caret
    // follow scrolls smoothly to a caret that moved with the text.
    std::optional<WidgetId> changed_before_layout;

    bool swallow_text = false;        // the next Text event is dropped
    std::optional<Key> swallowed_key;  // its auto-repeats are dropped

    PendingComposition composition;

    std::optional<FileHover> file_hover;
    bool file_hover_pos_known = false;
    Point file_hover_pos;
};

}  // namespace vorla
