#pragma once
// The window's tree, built from scratch by keyed passes (AppState::view): the navigation rail,
// the header bar, a page column with the regions "header", "content" (the cube view first)
// and "footer", the page's side panel, and the greeting and confetti overlays. The page
// views fill the region they are given. The pass writes nothing of the state but the cube
// view's and the confetti's ids, the settings grid's build and the bindings, which lose the
// widgets the last pass dropped before they are filled again.

#include <string_view>

#include "vorla-ui/widget_id.hpp"

namespace tarvolen {

// The keys of the page column's three regions.
inline constexpr std::string_view header_region = "header";
inline constexpr std::string_view content_region = "content";
inline constexpr std::string_view footer_region = "footer";

// The smallest window every page is laid out for, in logical pixels; a smaller window
// scrolls the frame laid out at this size.
struct FrameSize {
    float width;
    float height;
};
inline constexpr FrameSize smallest_frame{800, 600};

struct PageRegions {
    vorla::WidgetId header;
    vorla::WidgetId content;
    vorla::WidgetId footer;
};

}  // namespace tarvolen
