#pragma once
// The icons of the window frame: the page tabs, the app's logo, the link and battery states,
// the view buttons and the greeting. Each is a static SVG text on a 24 × 24 view box, stroked
// 2 wide with round caps and joins and no fill, so the Ui draws it in the widget's text colour.

#include <cstdint>

#include "app/messages/page.hpp"

namespace vorla {
class IconSource;
}

namespace tarvolen {

const vorla::IconSource& page_icon(Page page);
const vorla::IconSource& logo_icon();

enum class LinkIcon : std::uint8_t { off, searching, connected };
const vorla::IconSource& link_icon(LinkIcon icon);

// Full above 70 %, half above 20 %, low at 20 % or less.
enum class BatteryIcon : std::uint8_t { full, half, low };
BatteryIcon battery_icon_for(std::uint8_t percent);
const vorla::IconSource& battery_icon(BatteryIcon icon);

const vorla::IconSource& reset_view_icon();
const vorla::IconSource& focus_icon();
const vorla::IconSource& celebration_icon();
const vorla::IconSource& dismiss_icon();

}  // namespace tarvolen
