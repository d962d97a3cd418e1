/*
 * Builds the icon once, on the first call, from SVG text compiled into the program, and hands out
 * a reference to that same object for the rest of the run.
 */
#include "app/trainer/skip_icon.hpp"

#include <string_view>

#include "vorla-ui/ui/widget_kind.hpp"

namespace tarvolen {
namespace {

constexpr std::string_view skip_svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" )"
    R"(fill="none" stroke="#000" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">)"
    R"(<path d="M5 4l10 8-10 8z"/><path d="M19 5v14"/></svg>)";

}  // namespace

const vorla::IconSource& skip_icon() {
    static const vorla::IconSource icon = vorla::IconSource::builtin(skip_svg);
    return icon;
}

}  // namespace tarvolen
