#pragma once
// The download of a release's installer: fetched whole, checked against the note's size and
// SHA-256 digest, and stored in the update folder under the note's file name. The file is
// written beside its final name and renamed over it only when complete, so a failed write
// leaves nothing behind.

#include <expected>
#include <filesystem>
#include <string>

namespace tarvolen {

struct Release;
struct UpdateEndpoint;

// The stored installer's path (the folder joined with the release's file), or the text of
// what failed.
using DownloadResult = std::expected<std::filesystem::path, std::string>;

DownloadResult download_release(const UpdateEndpoint& endpoint, const Release& release,
                                const std::filesystem::path& folder);

}  // namespace tarvolen
