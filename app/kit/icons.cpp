/*
 * Keeps the shuffle icon's SVG text and hands out one shared icon source made from it.
 */
#include "app/kit/icons.hpp"

#include <string_view>

#include "vorla-ui/ui/widget_kind.hpp"

namespace tarvolen {
namespace {

constexpr std::string_view shuffle_svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" )"
    R"(fill="none" stroke="#000" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">)"
    R"(<path d="M18 14l4 4-4 4"/><path d="M18 2l4 4-4 4"/>)"
    R"(<path d="M2 18h1.4c1.3 0 2.5-.6 3.2-1.7l6.8-8.6c.7-1.1 1.9-1.7 3.2-1.7H22"/>)"
    R"(<path d="M2 6h1.9c1.4 0 2.7.7 3.4 1.8l.6.9"/>)"
    R"(<path d="M22 18h-5.9c-1.3 0-2.6-.7-3.3-1.8l-.5-.8"/></svg>)";

}  // namespace

const vorla::IconSource& shuffle_icon() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls parse nothing anew here.
    static const vorla::IconSource icon = vorla::IconSource::builtin(shuffle_svg);
    return icon;
}

}  // namespace tarvolen
