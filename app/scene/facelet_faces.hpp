#pragma once
// Sticker placements of a cube state: its 54-letter facelet string turned into where each
// sticker sits, which way it faces and which face's colour it wears.

#include <array>
#include <cstdint>
#include <string_view>

#include "app/scene/vec.hpp"

namespace tarvolen {

struct FaceletPlace {
    Vec3 cubie;   // the cubie's centre, each coordinate -1, 0 or 1
    Vec3 normal;  // the face vector of the face the sticker is on
    std::uint8_t color = 0;  // the face index 0..5 of the sticker's letter
};

using FaceletPlaces = std::array<FaceletPlace, 54>;

// One place per letter, in string order. Only strings made from a cube state come here:
// anything but 54 letters of U R F D L B is a broken invariant.
void facelet_faces(std::string_view facelets, FaceletPlaces& places);

}  // namespace tarvolen
