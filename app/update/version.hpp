#pragma once
// Version texts such as "1.2.3": one or more decimal parts separated by dots, each at most
// 2^64 - 1 and allowed one leading "+". A version stands for its list of numbers, so
// leading zeros do not count and "1.2.0" is newer than "1.2".

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvolen {

using Version = std::vector<std::uint64_t>;

// The parts, or the text: the version quoted, then " is not a version like 1.2.3".
std::expected<Version, std::string> parse_version(std::string_view text);

// Whether `release` is newer than `current`: the first differing part decides, and of two
// lists equal as far as the shorter goes, the longer is newer.
bool version_is_newer(std::span<const std::uint64_t> release,
                      std::span<const std::uint64_t> current);

}  // namespace tarvolen
