/*
 * Decides whether a newer release is on offer. fetch_release downloads the note and then its
 * signature, and passes both with the endpoint's key to check_release_note, which needs no
 * network. There the signature is verified before the note is parsed, and file name and version
 * are checked before the versions are compared.
 */
#include "app/update/update_check.hpp"

#include <algorithm>

#include "app/quoted_text.hpp"
#include "app/update/https_get.hpp"
#include "app/update/minisign.hpp"
#include "app/update/update_build_settings.hpp"
#include "app/update/update_endpoint.hpp"
#include "app/update/version.hpp"
#include "cube-core/invariant.hpp"
#include "cube-core/utf8.hpp"

namespace tarvolen {

// The name becomes part of a path, so no separator may pass: "Setup-1.2.exe" is accepted, "a/b"
// fails at the slash and "../b" already at its first dot. Bytes outside ASCII fall in none of the
// ranges.
std::expected<void, std::string> check_release_file_name(std::string_view name) {
    const bool plain = !name.empty() && !name.starts_with('.') &&
                       std::ranges::all_of(name, [](char c) {
                           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                  (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
                       });
    if (!plain) return std::unexpected("the release names an odd file: " + quoted_text(name));
    return {};
}

CheckResult check_release_note(std::string_view key_text, std::string_view note,
                               std::string_view signature_text, std::string_view program_version) {
    if (!is_valid_utf8(signature_text)) {
        return std::unexpected(std::string("the signature is not text, so not a signature"));
    }
    auto key = MinisignPublicKey::decode(key_text);
    if (!key) return std::unexpected("the app's update key is unreadable: " + key.error().format());
    auto signature = MinisignSignature::decode(signature_text);
    if (!signature) return std::unexpected("the signature is unreadable: " + signature.error().format());
    // Must stay ahead of read_release, so that unverified bytes never reach the JSON reader.
    // Leaving out `allow_legacy` refuses "Ed" signatures.
    if (auto verified = minisign_verify(*key, note, *signature); !verified) {
        return std::unexpected("the release's signature does not match: " + verified.error().format());
    }
    auto release = read_release(note);
    if (!release) return std::unexpected("the signed release note is unreadable: " + release.error().format());
    if (auto named = check_release_file_name(release->file); !named) return std::unexpected(named.error());
    auto version = parse_version(release->version);
    if (!version) return std::unexpected(version.error());
    auto own = parse_version(program_version);
    // This version is the program's own and not downloaded, so a bad one is a broken build rather
    // than an error to report.
    if (!own) broken_invariant("the program's own version is a version");
    // An equal or older version is no error, but the answer "none".
    if (!version_is_newer(*version, *own)) return std::nullopt;
    return std::move(*release);
}

CheckResult fetch_release(const UpdateEndpoint& endpoint) {
    auto note = https_get(endpoint, "latest.json", release_note_limit, TimeLimit::Note);
    if (!note) return std::unexpected(std::move(note.error()));
    // Note and signature come from separate requests; if the server changes release in between,
    // the pair fails verification.
    auto signature = https_get(endpoint, "latest.json.minisig", release_note_limit, TimeLimit::Note);
    if (!signature) return std::unexpected(std::move(signature.error()));
    return check_release_note(endpoint.key, *note, *signature, build_settings::program_version);
}

}  // namespace tarvolen
