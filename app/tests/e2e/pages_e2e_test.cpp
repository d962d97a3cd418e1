// What each page shows, against references checked by eye.

#include <gtest/gtest.h>

#include <array>

#include "app/tests/e2e/e2e_fixture.hpp"
#include "app/tests/e2e/screen_points.hpp"
#include "app/tests/e2e/screen_reference.hpp"

namespace tarvolen::e2e {
namespace {

// Starts the program once and clicks through the six tabs in list order, comparing each page with
// its reference, less that page's masks.
struct PageShot {
    const char* name;
    ScreenPoint tab;
    std::vector<ScreenRect> masks;
};

TEST_F(EndToEnd, EachTabShowsItsPage) {
    start_program();
    const std::vector<PageShot> pages = {
        {"page-timer", points::timer_tab, masks::timer_page},
        {"page-trainer", points::trainer_tab, masks::trainer_page},
        {"page-statistics", points::statistics_tab, {}},
        {"page-analysis", points::analysis_tab, {}},
        {"page-settings", points::settings_tab, {}},
        {"page-play", points::play_tab, {}},
    };
    for (const PageShot& page : pages) {
        // The checks are expectations, not assertions, so a page that does not match still lets
        // the later tabs be clicked and compared.
        click(page.tab);
        EXPECT_TRUE(shows_reference(page.name, page.masks));
    }
}

}  // namespace
}  // namespace tarvolen::e2e
