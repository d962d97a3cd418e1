/*
 * Keeps the SVG text of five action icons as compile-time constants and gives out one shared
 * IconSource for each. An accessor picks its text as a template argument, so each text gets its
 * own cached source. Callers receive a reference to that source, not a copy.
 */
#include "app/timing/action_icons.hpp"

#include <string_view>

#include "vorla-ui/ui/widget_kind.hpp"

namespace tarvolen {
namespace {

// The head, the paths and the closing tag join as adjacent string literals, so `paths` must itself
// be one or more literals; a string variable would not compile here.
#define TARVOLEN_STROKED_SVG(paths)                                                              \
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" )"     \
    R"(fill="none" stroke="#000" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">)" \
    paths "</svg>"

constexpr std::string_view plus_svg = TARVOLEN_STROKED_SVG(R"(<path d="M5 12h14"/><path d="M12 5v14"/>)");

constexpr std::string_view trash_svg = TARVOLEN_STROKED_SVG(
    R"(<path d="M3 6h18"/><path d="M8 6V4a2 2 0 0 1 2-2h4a2 2 0 0 1 2 2v2"/>)"
    R"(<path d="M19 6v14a2 2 0 0 1-2 2H7a2 2 0 0 1-2-2V6"/>)"
    R"(<path d="M10 11v6"/><path d="M14 11v6"/>)");

constexpr std::string_view pencil_svg = TARVOLEN_STROKED_SVG(
    R"(<path d="M17 3a2.85 2.85 0 1 1 4 4L7.5 20.5 2 22l1.5-5.5Z"/><path d="m15 5 4 4"/>)");

constexpr std::string_view cross_svg = TARVOLEN_STROKED_SVG(R"(<path d="M18 6 6 18"/><path d="m6 6 12 12"/>)");

constexpr std::string_view import_svg = TARVOLEN_STROKED_SVG(
    R"(<path d="M12 3v12"/><path d="m8 11 4 4 4-4"/>)"
    R"(<path d="M8 5H4a2 2 0 0 0-2 2v10a2 2 0 0 0 2 2h16a2 2 0 0 0 2-2V7a2 2 0 0 0-2-2h-4"/>)");

#undef TARVOLEN_STROKED_SVG

// One source per icon, made on first use.
template <const std::string_view& svg>
const vorla::IconSource& cached() {
    // Each `svg` argument makes its own instantiation and so its own static. Its initialisation
    // runs once, even when threads race for it, and the returned reference stays good until the
    // program's statics are destroyed.
    static const vorla::IconSource icon = vorla::IconSource::builtin(svg);
    return icon;
}

}  // namespace

const vorla::IconSource& plus_icon() { return cached<plus_svg>(); }
const vorla::IconSource& trash_icon() { return cached<trash_svg>(); }
const vorla::IconSource& pencil_icon() { return cached<pencil_svg>(); }
const vorla::IconSource& cross_icon() { return cached<cross_svg>(); }
const vorla::IconSource& import_icon() { return cached<import_svg>(); }

}  // namespace tarvolen
