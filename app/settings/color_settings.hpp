#pragma once
// ColorSettings: the cube's eight colours as settings.json keeps them, one text each. A
// record holds its texts exactly as read; only CubeLook::from_settings judges them. The
// program writes "#RRGGBB" in upper case (color_hex).

#include <array>
#include <string>

#include "vorla-ui/palette.hpp"

namespace tarvolen {

struct ColorSettings {
    std::string u = "#F2F2F2";
    std::string r = "#CC1A1F";
    std::string f = "#009E47";
    std::string d = "#FFD600";
    std::string l = "#FF7300";
    std::string b = "#0052BF";
    std::string gap = "#121214";
    std::string logo = "#1A9E8C";

    // The texts of a look's colours in slot order (faces U R F D L B, gap, logo).
    static ColorSettings from_look(const std::array<vorla::Rgba, 8>& colors);

    friend bool operator==(const ColorSettings&, const ColorSettings&) = default;
};

// The colour as "#RRGGBB", upper case, alpha ignored.
std::string color_hex(vorla::Rgba color);

}  // namespace tarvolen
