/*
 * Draws a case's last-layer diagram by handing the face indices of its 21 stickers, in the
 * diagram's own order, to last_layer_diagram, together with the orientation that puts the cross
 * face down. The overload for a Case asks the case for its diagram first and returns before it
 * touches the UI when there is none; otherwise it passes the diagram on to the first overload.
 */
#include "app/trainer/case_picture.hpp"

#include <array>
#include <cstdint>

#include "analysis/drill_setup.hpp"
#include "app/kit/view_kit.hpp"

namespace tarvolen {

vorla::WidgetId case_picture(vorla::Ui& ui, vorla::WidgetId parent, const CaseDiagram& diagram,
                             Face cross_face, bool grey, float cell) {
    std::array<std::uint8_t, 21> stickers{};
    for (std::size_t i = 0; i < stickers.size(); ++i)
        stickers[i] = diagram.faces[i].index;
    return last_layer_diagram(ui, parent, stickers, orientation_with_face_down(cross_face), grey,
                              cell);
}

std::optional<vorla::WidgetId> case_picture(vorla::Ui& ui, vorla::WidgetId parent, const Case& shown,
                                            Face cross_face, bool grey, float cell) {
    const std::optional<CaseDiagram> diagram = shown.diagram();
    if (!diagram) return std::nullopt;
    return case_picture(ui, parent, *diagram, cross_face, grey, cell);
}

}  // namespace tarvolen
