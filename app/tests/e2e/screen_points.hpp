#pragma once
// The points the end-to-end tests click, in window pixels of the fixed 1000 x 760 layout,
// each checked on a screenshot; and the rectangles a page's references leave out.

#include <vector>

#include "app/tests/e2e/e2e_fixture.hpp"
#include "app/tests/e2e/screen_reference.hpp"

namespace tarvolen::e2e {

namespace points {
inline constexpr ScreenPoint play_tab{44, 145};
inline constexpr ScreenPoint timer_tab{44, 215};
inline constexpr ScreenPoint trainer_tab{44, 285};
inline constexpr ScreenPoint statistics_tab{44, 355};
inline constexpr ScreenPoint analysis_tab{44, 425};
inline constexpr ScreenPoint settings_tab{44, 495};
inline constexpr ScreenPoint connect{868, 39};
inline constexpr ScreenPoint import_cstimer{860, 97};  // on the Statistics page
inline constexpr ScreenPoint roundness_slider{700, 158};  // on the Settings page, left of its thumb
inline constexpr ScreenPoint newest_solve_row{560, 300};  // on the Statistics page, after an import
inline constexpr ScreenPoint page_title{180, 30};
// Points at the right of a window `width` wide: the side panel is 340 wide, 24 from the edge.
inline constexpr ScreenPoint choose_cases(int width) { return {width - 104, 268}; }  // Trainer
inline constexpr ScreenPoint settings_panel(int width) { return {width - 194, 400}; }
// The "Back" colour's swatch once the Settings panel is scrolled to its end.
inline constexpr ScreenPoint back_swatch(int width, int height) { return {width - 208, height - 366}; }
}  // namespace points

namespace masks {
// The scramble or case is random, the cube shows it, and a scramble of three lines moves
// the clock and the prompt below it down: the whole main column.
inline const std::vector<ScreenRect> timer_page = {{112, 84, 616, 760}};
inline const std::vector<ScreenRect> trainer_page = {{112, 84, 616, 760}};
}  // namespace masks

namespace regions {
inline constexpr ScreenRect last_turns{680, 190, 970, 226};  // on the Play page
// The same with a smart cube linked, whose longer subtitle takes a second line.
inline constexpr ScreenRect linked_last_turns{680, 210, 970, 246};
inline constexpr ScreenRect solves_list{652, 385, 960, 440};  // on the Timer page
inline constexpr ScreenRect scramble_row{112, 84, 616, 196};  // on the Timer page
inline constexpr ScreenRect timer_prompt{112, 380, 616, 410};  // on the Timer page
inline constexpr ScreenRect chip{600, 20, 820, 58};  // the smart cube's status
inline constexpr ScreenRect notices{112, 64, 636, 150};  // under a page's title
inline constexpr ScreenRect timer_warning{112, 80, 616, 126};  // on the Timer page, above the scramble
// The count in the Timer page's subtitle after "Session 1  ·  ", tight enough that one digit
// more or less is over the share of pixels a match allows.
inline constexpr ScreenRect solve_count{196, 42, 304, 66};
inline constexpr ScreenRect trainer_cube{112, 440, 616, 760};  // the cube view on the Trainer page
}  // namespace regions

}  // namespace tarvolen::e2e
