#pragma once
// The texts the window frame shows from the app state: page titles and subtitles, the
// smart-cube chip, the notices above a page and the header's update control. Plain
// functions of the state, so each text is checked without building a tree.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/connection/link_records.hpp"
#include "app/main/frame_icons.hpp"
#include "app/update/update_state.hpp"
#include "app/messages/page.hpp"
#include "vorla-ui/palette.hpp"

namespace tarvolen {

struct AppState;
class TimingPage;
class TrainerPage;

std::string_view page_title(Page page);
std::string page_subtitle(const AppState& state);

// "Session 1  ·  3 solves"; empty without the page.
std::string session_line(const TimingPage* page);
// "OLL  ·  3 attempts", in recognition mode "PLL  ·  2 named"; empty without the page.
std::string trainer_line(const TrainerPage* page);

// The Trainer page shows its case selection, a case view or the recognition quiz, which
// leave no room for the cube.
bool trainer_covers_cube(const AppState& state);

struct LinkChip {
    LinkIcon icon = LinkIcon::off;
    vorla::Rgba color;
    std::string text;
};
LinkChip link_chip(const LinkStatus& status, const vorla::Palette& palette);
bool link_busy(const LinkStatus& status);
// The failed Connect's error line, while it is shown; none otherwise.
std::optional<std::string> link_failure_line(const AppState& state);

// A line above the page, and how it is coloured.
struct FrameNotice {
    enum class Tone : std::uint8_t { plain, warning, danger };
    std::string text;
    Tone tone = Tone::plain;
    friend bool operator==(const FrameNotice&, const FrameNotice&) = default;
};

// Whether the page stands in the database-not-open panel for its own content, which then
// says why the database is not open.
bool page_shows_database_panel(const AppState& state);

// What the user should know above the page, whichever page is open, in order: the database
// that is not open (unless the page's panel says it) or cannot be written, the settings
// notice, the time zone, the update error. The link's failure shows beside Connect instead
// (link_failure_line).
std::vector<FrameNotice> frame_notices(const AppState& state);

// The header's update control: a button in the ready state, a label while installing.
struct UpdateControl {
    bool button = false;
    std::string text;
};
std::optional<UpdateControl> update_control(const UpdateState& state);

}  // namespace tarvolen
