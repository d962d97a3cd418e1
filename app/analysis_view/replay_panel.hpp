#pragma once
// Pieces of the replay panel that its tests and the steps table read as well.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "app/messages/replay_control.hpp"
#include "cube-core/move.hpp"
#include "vorla-ui/palette.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {
class IconSource;
class Ui;
}  // namespace vorla

namespace tarvolen {

class AppBindings;
struct Replay;

// Each face's colour name, U R F D L B, as the cross chip reads it.
inline constexpr std::array<std::string_view, 6> face_color_names{"white", "red",    "green",
                                                                   "yellow", "orange", "blue"};

// The text of segment labels on the step bar.
inline constexpr vorla::Rgba step_bar_text{0.05f, 0.06f, 0.08f, 1.0f};

// The result as the header shows it: the time with a +2 added, or "DNF".
std::string replay_result_text(const Replay& replay);

// A transport button: an empty-label button with `tooltip`, a 20 px icon, sending `control`.
vorla::WidgetId add_icon_button(vorla::WidgetId parent, vorla::Ui& ui, AppBindings& bindings,
                                const vorla::IconSource& icon, std::string_view tooltip,
                                ReplayControl control);

}  // namespace tarvolen
