/*
 * Walks the facelet string and fills the slot of the same index in places; the face number picks
 * both the switch case and the entry of face_vectors, so the two must keep one order.
 */
#include "app/scene/facelet_faces.hpp"

#include "app/scene/face_frame.hpp"
#include "cube-core/invariant.hpp"
#include "cube-core/move.hpp"

namespace tarvolen {

void facelet_faces(std::string_view facelets, FaceletPlaces& places) {
    ensure(facelets.size() == places.size(), "facelets are face letters");
    for (std::size_t d = 0; d < places.size(); ++d) {
        const std::optional<Face> letter =
            Face::from_letter(static_cast<unsigned char>(facelets[d]));
        ensure(letter.has_value(), "facelets are face letters");
        const int face = static_cast<int>(d / 9);
        // o runs along a row and w down the rows: index 29 gives face 3, o = 1, w = -1 and the
        // cubie (1, -1, 1).
        const float o = static_cast<float>(static_cast<int>(d % 3) - 1);
        const float w = static_cast<float>(static_cast<int>(d % 9 / 3) - 1);
        Vec3 cubie;
        switch (face) {
        case 0: cubie = {o, 1, w}; break;
        case 1: cubie = {1, -w, -o}; break;
        case 2: cubie = {o, -w, 1}; break;
        case 3: cubie = {o, -1, -w}; break;
        case 4: cubie = {-1, -w, o}; break;
        default: cubie = {-o, -w, -1}; break;
        }
        places[d] = {cubie, face_vectors[face], letter->index};
    }
}

}  // namespace tarvolen
