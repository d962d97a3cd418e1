/*
 * Derives the frame's wording and small display choices from the app state: titles, the link chip,
 * notices and the update control. The functions only read what they are given and keep nothing
 * between calls, so their answers follow the state as it is at the call. A missing page or an
 * inapplicable line comes back as an empty text or nullopt.
 */
#include "app/main/frame_texts.hpp"

#include <array>
#include <cstddef>
#include <variant>

#include "app/main/app_state.hpp"
#include "app/main/database_panel.hpp"
#include "app/timing/count_noun.hpp"

namespace tarvolen {
namespace {

constexpr std::string_view separator = "  \xC2\xB7  ";

std::string_view set_name(CaseKind kind) {
    switch (kind) {
        case CaseKind::Cross: return "Cross";
        case CaseKind::Oll: return "OLL";
        case CaseKind::Pll: return "PLL";
    }
    // Reached only by a value outside the enum, which is named like Pll.
    return "PLL";
}

}  // namespace

std::string_view page_title(Page page) {
    static constexpr std::array<std::string_view, 6> titles = {"Free play",  "Timer",    "Trainer",
                                                               "Statistics", "Analysis", "Settings"};
    return titles[static_cast<std::size_t>(page) % titles.size()];
}

std::string page_subtitle(const AppState& state) {
    switch (state.page) {
        case Page::Play:
            return state.link_status.tag == LinkStatus::Connected
                       ? "The view follows the cube. Reset view takes the way it lies now as home."
                       : "No smart cube: the keyboard turns a virtual one.";
        case Page::Timer:
        // An optional that holds no page is passed on as a null pointer, for which the line
        // functions answer an empty subtitle.
        case Page::Statistics: return session_line(state.timing ? &*state.timing : nullptr);
        case Page::Trainer: return trainer_line(state.trainer ? &*state.trainer : nullptr);
        case Page::Analysis: return "A solve split into its CFOP steps, replayed.";
        case Page::Settings: return "How the cube looks.";
    }
    return {};
}

std::string session_line(const TimingPage* page) {
    if (!page) return {};
    std::string line = page->current_session().name;
    line += separator;
    line += count_noun(page->solves().size(), "solve");
    return line;
}

std::string trainer_line(const TrainerPage* page) {
    if (!page) return {};
    std::string line(set_name(page->set()));
    line += separator;
    // The two modes keep separate lists, so the count follows the mode: cases named in recognition
    // mode, attempts otherwise.
    if (page->recognition_mode())
        line += std::to_string(page->recognitions().size()) + " named";
    else
        line += count_noun(page->drills().size(), "attempt");
    return line;
}

// The cube stays visible on the Trainer page only in the Run panel outside recognition mode.
// Without an opened trainer the answer is false.
bool trainer_covers_cube(const AppState& state) {
    if (state.page != Page::Trainer || !state.trainer) return false;
    return state.trainer->panel() != TrainerPanel::Run || state.trainer->recognition_mode();
}

// status.text is shown only where it names the cube. For Failed it holds the error, which is left
// to link_failure_line so that the chip stays short.
LinkChip link_chip(const LinkStatus& status, const vorla::Palette& palette) {
    switch (status.tag) {
        case LinkStatus::Idle: return {LinkIcon::off, palette.text_muted, "No smart cube"};
        case LinkStatus::Scanning: return {LinkIcon::searching, palette.info, "Searching ..."};
        case LinkStatus::Connecting:
            return {LinkIcon::searching, palette.info, "Connecting to " + status.text};
        case LinkStatus::Connected: return {LinkIcon::connected, palette.accent, status.text};
        case LinkStatus::Failed: return {LinkIcon::off, palette.danger, "Connection failed"};
    }
    return {LinkIcon::off, palette.text_muted, "No smart cube"};
}

bool link_busy(const LinkStatus& status) {
    return status.tag == LinkStatus::Scanning || status.tag == LinkStatus::Connecting;
}

// The Statistics page depends on timing as well, because both pages work from the Timer page's
// session.
bool page_shows_database_panel(const AppState& state) {
    switch (state.page) {
        case Page::Timer:
        case Page::Statistics: return !state.timing;
        case Page::Trainer: return !state.trainer;
        default: return false;
    }
}

// Both conditions count: dismissing the line clears only the flag, so the status can still be
// Failed and the chip can go on saying so.
std::optional<std::string> link_failure_line(const AppState& state) {
    if (!state.link_failure_shown || state.link_status.tag != LinkStatus::Failed) return std::nullopt;
    return "Smart cube: " + state.link_status.text;
}

// The order here is the order of the answer. The database error is left out on a page whose panel
// already gives the same text, and is not looked at while the Timer page exists.
std::vector<FrameNotice> frame_notices(const AppState& state) {
    using Tone = FrameNotice::Tone;
    std::vector<FrameNotice> out;
    if (state.timing) {
        if (auto unsaved = state.timing->unsaved_notice()) out.push_back({std::move(*unsaved), Tone::warning});
    } else if (state.database_error && !page_shows_database_panel(state)) {
        out.push_back({database_not_open_text(state.database_error), Tone::danger});
    }
    if (state.notice) out.push_back({*state.notice});
    if (state.zone_notice) out.push_back({*state.zone_notice});
    if (state.update_error) out.push_back({*state.update_error});
    return out;
}

// The flag tells the two cases apart: true for a release that is ready, false while one is being
// installed. Other update states get no control.
std::optional<UpdateControl> update_control(const UpdateState& state) {
    if (const auto* ready = std::get_if<update_state::Ready>(&state))
        return UpdateControl{true, "Update to " + ready->release.version};
    if (const auto* installing = std::get_if<update_state::Installing>(&state))
        return UpdateControl{false, "Updating to " + installing->version + " ..."};
    return std::nullopt;
}

}  // namespace tarvolen
