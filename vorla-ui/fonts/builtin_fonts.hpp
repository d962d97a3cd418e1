#pragma once
// The five built-in DejaVu fonts, kept in the program's read-only data.

#include <span>
#include <string_view>

namespace vorla {

struct BuiltinFont {
    std::string_view file;
    std::span<const unsigned char> data;
};

// In loading order: Sans, Sans Bold, Sans ExtraLight, Sans Mono, Sans Mono Bold.
std::span<const BuiltinFont> builtin_fonts();

}  // namespace vorla
