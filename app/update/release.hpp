#pragma once
// The release note `latest.json`: the newest release's version, the installer's file name,
// its SHA-256 digest and its size. The note is read strictly (one JSON object with the four
// keys, or an array of the four values in field order) and only after its signature has
// been verified over the exact bytes.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "app/json_reader.hpp"

namespace tarvolen {

struct Release {
    std::string version;
    std::string file;
    std::string sha256;
    std::uint64_t size = 0;

    friend bool operator==(const Release&, const Release&) = default;
};

// Keys in any order, other keys skipped; each of the four required once.
std::expected<Release, JsonError> read_release(std::string_view bytes);

}  // namespace tarvolen
