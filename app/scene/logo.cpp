#include "app/scene/logo.hpp"

#include <cmath>
#include <numbers>

namespace tarvolen {
namespace {


Vec2 direction(float degrees) { return {std::cos(degrees * degree), std::sin(degrees * degree)}; }

}  // namespace

std::vector<LogoQuad> logo_quads(float outer) {
    const float width = 0.2f * outer;
    // The band is `width` wide across its sides, so its inner corners sit deeper by
    // width / cos 30°.
    const float inner = outer - width / 0.8660254f;

    std::vector<LogoQuad> quads;
    quads.reserve(9);
    for (int k = 0; k < 6; ++k) {
        const Vec2 d0 = direction(90.0f + 60.0f * static_cast<float>(k));
        const Vec2 d1 = direction(90.0f + 60.0f * static_cast<float>(k + 1));
        quads.push_back({inner * d0, outer * d0, outer * d1, inner * d1});
    }
    // Each bar starts a little behind the centre, so the three overlap there, and reaches a
    // quarter width into the band.
    const float from = -width / (2 * std::numbers::sqrt3_v<float>);
    const float to = inner + width / 4;
    for (const float angle : {150.0f, 270.0f, 30.0f}) {
        const Vec2 d = direction(angle);
        const Vec2 side = (width / 2) * Vec2{d.y, -d.x};
        quads.push_back({from * d + side, to * d + side, to * d - side, from * d - side});
    }
    return quads;
}

}  // namespace tarvolen
