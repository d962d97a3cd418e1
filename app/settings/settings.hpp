#pragma once
// Settings: the whole of settings.json: the trainer's options, the cube's look and the
// year in which the birthday greeting was last shown (none: never). Plain values with
// equality; read by read_settings, written by settings_json.

#include <cstdint>
#include <optional>

#include "app/settings/cube_settings.hpp"
#include "app/settings/trainer_settings.hpp"

namespace tarvolen {

struct Settings {
    TrainerSettings trainer;
    CubeSettings cube;
    std::optional<std::int16_t> birthday_solve_year;

    friend bool operator==(const Settings&, const Settings&) = default;
};

}  // namespace tarvolen
