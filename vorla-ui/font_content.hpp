#pragma once
// What the font lock guards: the font system, the registered family names, the emoji
// family and the revision.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vorla-ui/fonts.hpp"
#include "vorla-ui/text/font_system.hpp"

namespace vorla {

struct FontContent {
    text::FontSystem font_system{"en-US"};
    std::vector<std::string> registered;  // the name at index i has FamilyId i + 3
    std::optional<FamilyId> emoji_family;
    std::uint64_t revision = 0;
};

}  // namespace vorla
