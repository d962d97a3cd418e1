#pragma once
// The name and colour of each face's centre as the pages name a cross or count turns, by face
// U R F D L B: the standard scheme, fixed, whatever colours the user gave the cube.

#include <array>
#include <string_view>

#include "vorla-ui/palette.hpp"

namespace tarvolen {

struct FaceLook {
    std::string_view name;
    vorla::Rgba color;
};

inline constexpr std::array<FaceLook, 6> face_looks{{
    {"white", {0.95f, 0.95f, 0.95f, 1.0f}},
    {"red", {0.80f, 0.10f, 0.12f, 1.0f}},
    {"green", {0.00f, 0.62f, 0.28f, 1.0f}},
    {"yellow", {1.00f, 0.84f, 0.00f, 1.0f}},
    {"orange", {1.00f, 0.45f, 0.00f, 1.0f}},
    {"blue", {0.00f, 0.32f, 0.75f, 1.0f}},
}};

}  // namespace tarvolen
