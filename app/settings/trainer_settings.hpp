#pragma once
// TrainerSettings: the trainer's options as settings.json keeps them. The trainer page
// applies a record at start and answers its current options as one after every update;
// `set` and `cross` are null in a file that never named them, and the page always names
// both ("cross", "oll" or "pll"; one letter of "URFDLB").

#include <optional>
#include <string>

namespace tarvolen {

struct TrainerSettings {
    std::optional<std::string> set;    // the case set
    std::optional<std::string> cross;  // the letter of the cross face
    bool focus_slow = false;           // slow cases first (true) or random order
    bool keyboard_cube = false;        // no smart cube: the keyboard cube (true) or a plain one
    bool recognize = false;            // recognition quiz (true) or solving
    bool free_inspection = false;      // inspection free (true) or 15 s

    friend bool operator==(const TrainerSettings&, const TrainerSettings&) = default;
};

}  // namespace tarvolen
