/*
 * Holds the frame's drawings as SVG texts put together at compile time, and hands out icon sources
 * made from them. The texts stand in one table, and an accessor finds its icon by position: a
 * fixed place for a single icon, or the start of a group plus an enum value. The order of the
 * table, the start positions and the order of the enums therefore have to change together. The
 * sources are made at the first request and shared by later ones.
 */
#include "app/main/frame_icons.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "vorla-ui/ui/icon_source.hpp"

namespace tarvolen {
namespace {

// The SVG element around a drawing, with the conventions every frame icon shares.
#define FRAME_SVG(body)                                                                       \
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\" " \
    "fill=\"none\" stroke=\"#000\" stroke-width=\"2\" stroke-linecap=\"round\" "                  \
    "stroke-linejoin=\"round\">" body "</svg>"

// A block seen from above its front corner, which sits at the bottom.
constexpr std::string_view play_svg =
    FRAME_SVG("<path d=\"M4 7.5 12 3l8 4.5v9L12 21l-8-4.5z\"/><path d=\"M4 7.5 12 12l8-4.5M12 12v9\"/>");
constexpr std::string_view timer_svg =
    FRAME_SVG("<circle cx=\"12\" cy=\"14\" r=\"8\"/><path d=\"M10 2h4M12 14l3-3\"/>");
constexpr std::string_view trainer_svg =
    FRAME_SVG("<circle cx=\"12\" cy=\"12\" r=\"10\"/><circle cx=\"12\" cy=\"12\" r=\"6\"/>"
              "<circle cx=\"12\" cy=\"12\" r=\"2\"/>");
constexpr std::string_view statistics_svg =
    FRAME_SVG("<path d=\"M3 3v15a3 3 0 0 0 3 3h15\"/><path d=\"M8 17v-4M13 17V7M18 17v-7\"/>");
// Tube, objective, arm, stage and foot.
constexpr std::string_view analysis_svg =
    FRAME_SVG("<path d=\"M9.5 2.5l4 1.6-3 7.5-4-1.6z\"/><path d=\"M7.7 11.2 6.8 13.5\"/>"
              "<path d=\"M13 7.5a6.5 6.5 0 0 1 1.5 12\"/><path d=\"M6 16.5h6M4 21h16\"/>");
constexpr std::string_view settings_svg =
    FRAME_SVG("<circle cx=\"12\" cy=\"12\" r=\"3\"/>"
              "<path d=\"M18.7 9.5 21.8 10v4l-3.1.5-.1.5 1.7 2.5-2.8 2.8-2.5-1.7-.5.1-.5 3.1h-4"
              "l-.5-3.1-.5-.1-2.5 1.7-2.8-2.8 1.7-2.5-.1-.5-3.1-.5v-4l3.1-.5.1-.5-1.7-2.5 2.8-2.8"
              " 2.5 1.7.5-.1.5-3.1h4l.5 3.1.5.1 2.5-1.7 2.8 2.8-1.7 2.5z\"/>");
constexpr std::string_view logo_svg =
    FRAME_SVG("<path d=\"M12 2.5l8.2 4.75v9.5L12 21.5l-8.2-4.75v-9.5z\"/>"
              "<path d=\"M12 12V2.5M12 12l-8.2 4.75M12 12l8.2 4.75\"/>");

// The strokes the three link icons have in common. It is a macro because neighbouring string
// literals join at compile time, which string_view constants would not do; the same holds for
// BATTERY below.
#define RUNE "<path d=\"M6.5 7.5l10 9-4.5 4.5V3l4.5 4.5-10 9\"/>"
constexpr std::string_view link_off_svg = FRAME_SVG(RUNE "<path d=\"M2 2l20 20\"/>");
// The last path is a line only 0.01 long: the round caps turn it into a dot as wide as the stroke.
// The celebration icon draws its dots in the same way.
constexpr std::string_view searching_svg =
    FRAME_SVG(RUNE "<path d=\"M18.5 9.5a3.5 3.5 0 0 1 0 5\"/><path d=\"M21.5 12h.01\"/>");
constexpr std::string_view connected_svg = FRAME_SVG(RUNE "<path d=\"M2.5 12h2M19.5 12h2\"/>");
#undef RUNE

// The case and its terminal, common to the three charge levels, which differ only in their bars:
// three for full, two for half, one for low.
#define BATTERY "<rect x=\"2\" y=\"6\" width=\"16\" height=\"12\" rx=\"2\"/><path d=\"M22 10v4\"/>"
constexpr std::string_view battery_full_svg = FRAME_SVG(BATTERY "<path d=\"M6 10v4M10 10v4M14 10v4\"/>");
constexpr std::string_view battery_half_svg = FRAME_SVG(BATTERY "<path d=\"M6 10v4M10 10v4\"/>");
constexpr std::string_view battery_low_svg = FRAME_SVG(BATTERY "<path d=\"M6 10v4\"/>");
#undef BATTERY

constexpr std::string_view reset_view_svg =
    FRAME_SVG("<path d=\"M3 12a9 9 0 1 0 2.6-6.4L3 8.2\"/><path d=\"M3 3v5.2h5.2\"/>");
constexpr std::string_view focus_svg =
    FRAME_SVG("<circle cx=\"12\" cy=\"12\" r=\"3\"/><path d=\"M3 8V5a2 2 0 0 1 2-2h3M16 3h3a2 2 0 0 1 2 2v3"
              "M21 16v3a2 2 0 0 1-2 2h-3M8 21H5a2 2 0 0 1-2-2v-3\"/>");
// A cone tipped over to the lower left, a streamer and dots of paper.
constexpr std::string_view celebration_svg =
    FRAME_SVG("<path d=\"M3 21l4.5-12.5 8 8z\"/><path d=\"M13 9.5c.7-2.2 2.6-3.3 5-3\"/>"
              "<path d=\"M14 3.5h.01M20.5 9.5h.01M18.5 2.5h.01M21 15h.01M10.5 5h.01\"/>");

constexpr std::string_view dismiss_svg = FRAME_SVG("<path d=\"M6 6l12 12M18 6 6 18\"/>");

#undef FRAME_SVG

// Every frame icon, in the order of the accessors below.
constexpr std::array<std::string_view, 18> frame_svgs = {
    play_svg,         timer_svg,        trainer_svg,     statistics_svg, analysis_svg, settings_svg,
    logo_svg,         link_off_svg,     searching_svg,   connected_svg,  battery_full_svg,
    battery_half_svg, battery_low_svg,  reset_view_svg,  focus_svg,      celebration_svg, dismiss_svg,
};
// Positions in frame_svgs. link_at and battery_at each start a run of three in the order of
// LinkIcon and BatteryIcon; the page icons start at 0. An icon put in before the end of the table
// shifts the positions after it.
constexpr std::size_t logo_at = 6, link_at = 7, battery_at = 10, reset_at = 13, focus_at = 14,
                      celebration_at = 15, dismiss_at = 16;

// The sources are built in a static local, once, on the first call, so the references the
// accessors answer stay valid until the program ends. The position is not checked here; the
// callers keep it in range.
const vorla::IconSource& icon_at(std::size_t at) {
    static const auto icons = [] {
        std::array<std::optional<vorla::IconSource>, frame_svgs.size()> made;
        for (std::size_t i = 0; i < frame_svgs.size(); ++i) made[i] = vorla::IconSource::builtin(frame_svgs[i]);
        return made;
    }();
    return *icons[at];
}

}  // namespace

// The page's own value is the position, so the first six drawings must follow the order of Page.
// The remainder keeps a value outside the enum within those six.
const vorla::IconSource& page_icon(Page page) { return icon_at(static_cast<std::size_t>(page) % 6); }
const vorla::IconSource& logo_icon() { return icon_at(logo_at); }
// For example, LinkIcon::connected has the value 2 and gives position 7 + 2 = 9, connected_svg.
const vorla::IconSource& link_icon(LinkIcon icon) { return icon_at(link_at + static_cast<std::size_t>(icon) % 3); }

// The tests run from the top down, so each needs only its lower bound: 71 is full, 70 and 21 are
// half, 20 is low.
BatteryIcon battery_icon_for(std::uint8_t percent) {
    if (percent > 70) return BatteryIcon::full;
    if (percent > 20) return BatteryIcon::half;
    return BatteryIcon::low;
}

const vorla::IconSource& battery_icon(BatteryIcon icon) {
    return icon_at(battery_at + static_cast<std::size_t>(icon) % 3);
}
const vorla::IconSource& reset_view_icon() { return icon_at(reset_at); }
const vorla::IconSource& focus_icon() { return icon_at(focus_at); }
const vorla::IconSource& celebration_icon() { return icon_at(celebration_at); }
const vorla::IconSource& dismiss_icon() { return icon_at(dismiss_at); }

}  // namespace tarvolen
