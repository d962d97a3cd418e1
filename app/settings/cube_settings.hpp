#pragma once
// CubeSettings: the cube's look as settings.json keeps it: eleven shape numbers (any
// number the file holds; CubeLook::from_settings clamps them to their ranges), the logo
// switch and the colour texts.

#include "app/settings/color_settings.hpp"

namespace tarvolen {

struct CubeLook;

struct CubeSettings {
    float roundness = 0.45f;
    float space = 0.0f;
    float corner_outer = 0.0f;
    float corner_side = 0.0f;
    float corner_inner = 0.6f;
    float edge_outer = 0.0f;
    float edge_inner = 0.6f;
    float edge_curve = 0.15f;
    float center_size = 1.0f;
    float center_corners = 0.5f;
    float center_curve = 0.0f;
    bool logo = true;
    ColorSettings colors;

    // The record of a look: its numbers clamped to their ranges, its logo switch and the
    // texts of its colours.
    static CubeSettings from_look(const CubeLook& look);

    // Numbers are equal by value or by their bits, so a record holding a NaN still equals
    // a copy of itself and is not written again at every save.
    friend bool operator==(const CubeSettings&, const CubeSettings&);
};

}  // namespace tarvolen
