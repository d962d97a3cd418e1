#pragma once
// settings.json's text: every key of a record in key order on a line of its own, two
// blanks of indentation per level, ": " after each key, no line feed after the last brace
// (the settings file adds it). Numbers in their shortest single-precision text with a
// decimal point even when whole (1.0), null when not finite; the year as a plain integer.

#include <string>

#include "app/settings/settings.hpp"

namespace tarvolen {

std::string settings_json(const Settings& settings);

}  // namespace tarvolen
