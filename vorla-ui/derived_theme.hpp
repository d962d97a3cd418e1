#pragma once
// Themes derived from a few seed colours, and the WCAG 2 contrast arithmetic that keeps
// their colours readable.

#include <optional>
#include <span>

#include "vorla-ui/theme.hpp"

namespace vorla {

// The input of Theme::from_accent. An absent status colour keeps the built-in colour of the
// chosen light or dark variant.
struct ThemeSeed {
    std::optional<Rgba> danger = std::nullopt;
    std::optional<Rgba> warning = std::nullopt;
    std::optional<Rgba> success = std::nullopt;
    std::optional<Rgba> info = std::nullopt;
    Rgba background = {};
    Rgba foreground = {};
    Rgba accent = {};
};

// The WCAG 2 contrast ratio of a possibly translucent colour laid over a background.
float contrast_ratio(Rgba color, Rgba background);

// The colour moved the least toward white (when every channel of direction is 1) or black
// until it reaches the minimum ratio against every background; unchanged when it already
// does, the extreme with the colour's alpha when even that falls short.
Rgba ensure_contrast(Rgba color, std::span<const Rgba> backgrounds, float minimum, Rgba direction);

}  // namespace vorla
