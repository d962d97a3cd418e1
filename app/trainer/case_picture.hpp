#pragma once
// A trainer case's last-layer picture, coloured as the user holds the cube: cross face down.

#include "analysis/drill_case.hpp"
#include "vorla-ui/ui/widget_id.hpp"

namespace vorla {
class Ui;
}

namespace tarvolen {

// `diagram` under `parent`, with cells of `cell` px; `grey` draws it as an OLL case, every
// sticker not of the last layer's colour in one grey. Answers the picture's outer panel.
vorla::WidgetId case_picture(vorla::Ui& ui, vorla::WidgetId parent, const CaseDiagram& diagram,
                             Face cross_face, bool grey, float cell);

}  // namespace tarvolen
