#include "app/trainer/case_picture.hpp"

#include <array>
#include <cstdint>

#include "analysis/drill_setup.hpp"
#include "app/main/view_kit.hpp"

namespace tarvolen {

std::optional<vorla::WidgetId> case_picture(vorla::Ui& ui, vorla::WidgetId parent, const Case& shown,
                                            Face cross_face, bool grey, float cell) {
    const std::optional<CaseDiagram> diagram = shown.diagram();
    if (!diagram) return std::nullopt;
    std::array<std::uint8_t, 21> faces{};
    for (std::size_t i = 0; i < faces.size(); ++i) faces[i] = diagram->faces[i].index;
    return last_layer_diagram(ui, parent, faces, orientation_with_face_down(cross_face), grey, cell);
}

}  // namespace tarvolen
