#pragma once
// The colour of each CFOP step kind and of each drill case kind, the same wherever a page
// shows steps or cases: opaque, the one fixed colour set besides the cube faces.

#include "analysis/drill_case.hpp"
#include "analysis/reconstruction.hpp"
#include "vorla-ui/palette.hpp"

namespace tarvolen {

inline constexpr vorla::Rgba cross_step_color{0.40f, 0.659f, 0.988f, 1.0f};
inline constexpr vorla::Rgba f2l_step_color{0.176f, 0.784f, 0.706f, 1.0f};
inline constexpr vorla::Rgba oll_step_color{0.929f, 0.682f, 0.259f, 1.0f};
inline constexpr vorla::Rgba pll_step_color{0.69f, 0.533f, 0.965f, 1.0f};

constexpr vorla::Rgba step_color(StepKind kind) {
    if (kind == StepKind::Cross) return cross_step_color;
    if (kind == StepKind::F2lPair) return f2l_step_color;
    if (kind == StepKind::Oll) return oll_step_color;
    return pll_step_color;
}

// A case shows in the colour of the step it trains.
constexpr vorla::Rgba case_kind_color(CaseKind kind) {
    if (kind == CaseKind::Cross) return cross_step_color;
    if (kind == CaseKind::Oll) return oll_step_color;
    return pll_step_color;
}

}  // namespace tarvolen
