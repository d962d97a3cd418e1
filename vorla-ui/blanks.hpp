#pragma once
// Blanks of cell and field texts: the characters with the Unicode White_Space property.

#include <string_view>

namespace vorla {

// `text` without the blanks at its start and its end.
std::string_view trim_blanks(std::string_view text);

}  // namespace vorla
