#pragma once
// A trainer case's last-layer picture as the trainer's views draw it: seen with the cross
// face down, OLL cases with the non-top stickers greyed. Crosses have no picture.

#include <optional>

#include "analysis/drill_case.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {
class Ui;
}

namespace tarvolen {

// `diagram` under `parent`, with cells of `cell` px; `grey` draws it as an OLL case, every
// sticker not of the last layer's colour in one grey. Answers the picture's outer panel.
vorla::WidgetId case_picture(vorla::Ui& ui, vorla::WidgetId parent, const CaseDiagram& diagram,
                             Face cross_face, bool grey, float cell);

// The picture of `shown`; none, and nothing built, for a cross.
std::optional<vorla::WidgetId> case_picture(vorla::Ui& ui, vorla::WidgetId parent, const Case& shown,
                                            Face cross_face, bool grey, float cell);

}  // namespace tarvolen
