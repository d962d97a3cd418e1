#pragma once
// Dialog: the state of a modal confirmation as the pages keep it: title, message, button
// labels, the button to focus, which button (if any) is drawn as a danger button, and the ids
// of its last build.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vorla-ui/ui/dialog.hpp"
#include "vorla-ui/ui/widget_id.hpp"

namespace vorla {
class Ui;
}

namespace tarvolen {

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

    // The content; the ids of a build are not compared.
    friend bool operator==(const Dialog& a, const Dialog& b) {
        return a.title == b.title && a.message == b.message && a.buttons == b.buttons &&
               a.focused_button == b.focused_button && a.danger_button == b.danger_button;
    }
};

}  // namespace tarvolen
