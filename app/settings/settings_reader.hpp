#pragma once
// Reading settings.json's text into a Settings record, more strictly than a JSON document
// would be read: exactly one value with only JSON white space around it (a byte-order mark
// is not white space), each record an object (unknown keys skipped, no key twice, absent
// keys at their defaults) or an array of its values in key order (missing values at their
// defaults, no extra ones), numbers rounded once from their text to single precision, the
// year a plain integer of 16 bits, switches only true or false. The error's detail is for
// the log: callers show only that the file is not valid.

#include <expected>
#include <string_view>

#include "app/json_reader.hpp"
#include "app/settings/settings.hpp"

namespace tarvolen {

std::expected<Settings, JsonError> read_settings(std::string_view text);

}  // namespace tarvolen
