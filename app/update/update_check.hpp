#pragma once
// The update check: fetch the signed release note and its minisign signature, verify the
// signature over the note's exact bytes with the update key, read the note, and answer the
// release when its version is newer than the program's own.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "app/update/release.hpp"

namespace tarvolen {

struct UpdateEndpoint;

// A newer release, none (the program is up to date), or the text of what failed.
using CheckResult = std::expected<std::optional<Release>, std::string>;

// The body limit of the note and of its signature.
inline constexpr std::uint64_t release_note_limit = 65'536;

// Whether `name` may name a file in the update folder: ASCII letters, digits, "-", "." and
// "_", not empty and not first ".". Else the text "the release names an odd file: " and the
// name quoted.
std::expected<void, std::string> check_release_file_name(std::string_view name);

// Everything after the two downloads, against `program_version`.
CheckResult check_release_note(std::string_view key, std::string_view note,
                               std::string_view signature, std::string_view program_version);

// The whole check against the endpoint and the program's own version.
CheckResult fetch_release(const UpdateEndpoint& endpoint);

}  // namespace tarvolen
