#pragma once
// Platform bytes as text: paths and file contents are bytes on Linux, shown and labelled
// as UTF-8 text.

#include <filesystem>
#include <string>
#include <string_view>

namespace vorla {

bool is_valid_utf8(std::string_view bytes);
// `bytes` with every invalid sequence replaced by U+FFFD.
std::string lossy_utf8(std::string_view bytes);
inline std::string path_text(const std::filesystem::path& path) { return lossy_utf8(path.native()); }

}  // namespace vorla
