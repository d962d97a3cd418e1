#pragma once
// Dialog: the state of a modal confirmation as the pages keep it: title, message, button
// labels, the button to focus, which button (if any) is drawn as a danger button, and the ids
// of its last build.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vorla-ui/ui/dialog.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {
class Ui;
struct UiEvent;
}  // namespace vorla

namespace tarvolen {

// A press of the dialog's button `button`, or a dismissal (none).
struct DialogAnswer {
    std::optional<std::size_t> button;
};

struct Dialog {
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
    std::size_t focused_button = 0;
    std::optional<std::size_t> danger_button;
    std::optional<vorla::DialogHandle> built;  // none until the first build

    vorla::DialogSpec spec() const;
    // Builds the dialog through Ui::dialog under `parent`; the first build focuses the named
    // button. The new ids replace the stored ones and are answered.
    const vorla::DialogHandle& build(vorla::Ui& ui, vorla::WidgetId parent);
    // The last answer among the frame's events (a button's click, a click on the scrim or the
    // popup's light dismiss); none before the first build or without one.
    std::optional<DialogAnswer> last_answer(std::span<const vorla::UiEvent> events) const;

    // The content; the ids of a build are not compared.
    friend bool operator==(const Dialog& a, const Dialog& b) {
        return a.title == b.title && a.message == b.message && a.buttons == b.buttons &&
               a.focused_button == b.focused_button && a.danger_button == b.danger_button;
    }
};

}  // namespace tarvolen
