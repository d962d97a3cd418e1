/*
 * Holds the transport icons as SVG fragments and turns them into shared icon sources. The first
 * request for any icon builds all six by wrapping each fragment in a common head and closing tag;
 * later requests only index the finished array. The public functions are thin names over that
 * lookup, and their references stay valid until the program's static objects are destroyed.
 */
#include "app/analysis_view/transport_icons.hpp"

#include <array>
#include <string>
#include <string_view>

#include "vorla-ui/ui/icon_source.hpp"

namespace tarvolen {
namespace {

constexpr std::string_view svg_head =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" )"
    R"(fill="none" stroke="#000" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">)";

// The order must match bodies, which is indexed by these values; icon_count sizes the arrays.
enum Icon : std::size_t { to_start, step_back, play, pause, step_forward, to_end, icon_count };

constexpr std::array<std::string_view, icon_count> bodies{
    R"(<path d="M5 4v16"/><path d="M19 4v16L8 12z"/>)",
    R"(<path d="M15 4v16L4 12z"/><path d="M19 4v16"/>)",
    R"(<path d="M6 4l14 8-14 8z"/>)",
    R"(<rect x="5" y="3" width="5" height="18" rx="1.5"/><rect x="14" y="3" width="5" height="18" rx="1.5"/>)",
    R"(<path d="M5 4v16"/><path d="M9 4v16l11-8z"/>)",
    R"(<path d="M5 4v16l11-8z"/><path d="M19 4v16"/>)",
};

const vorla::IconSource& icon(Icon which) {
    static const std::array<vorla::IconSource, icon_count> icons = [] {
        const auto make = [](std::string_view body) {
            return vorla::IconSource::owned(std::string(svg_head) + std::string(body) + "</svg>");
        };
        // Each entry is listed by hand, so a new icon needs its line here as well as in the enum
        // and bodies.
        return std::array<vorla::IconSource, icon_count>{
            make(bodies[0]), make(bodies[1]), make(bodies[2]),
            make(bodies[3]), make(bodies[4]), make(bodies[5])};
    }();
    return icons[which];
}

}  // namespace

const vorla::IconSource& to_start_icon() { return icon(to_start); }
const vorla::IconSource& step_back_icon() { return icon(step_back); }
const vorla::IconSource& play_icon() { return icon(play); }
const vorla::IconSource& pause_icon() { return icon(pause); }
const vorla::IconSource& step_forward_icon() { return icon(step_forward); }
const vorla::IconSource& to_end_icon() { return icon(to_end); }

}  // namespace tarvolen
