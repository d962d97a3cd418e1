#pragma once
// The engine's view of an opened face: FreeType for metrics and rasterising, HarfBuzz for
// shaping. Included only by the text engine's sources.

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <cstdint>

namespace vorla::text {

struct LoadedFace {
    FT_Face ft = nullptr;
    hb_font_t* hb = nullptr;  // scaled to units per em
    float units_per_em = 1000.0f;
    float ascender = 0.8f;   // per em
    float descender = 0.2f;  // per em, positive below the baseline
    bool color = false;
    std::uint16_t weight = 400;
    bool italic = false;
    // The size FreeType is currently set to, in 1/64 pixel (0 when unset).
    long ft_size_26_6 = 0;
    int ft_strike = -1;

    bool has_char(char32_t c) const {
        hb_codepoint_t glyph = 0;
        return hb_font_get_nominal_glyph(hb, c, &glyph) && glyph != 0;
    }
};

}  // namespace vorla::text
