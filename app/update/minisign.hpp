#pragma once
// minisign public keys and signatures, verified with libsodium (Ed25519, BLAKE2b-512).
// A signature file has four lines: the untrusted comment, the signature (algorithm tag, key
// id, Ed25519 signature), the trusted comment and the global signature over the signature
// and the trusted comment. "ED" signatures sign the BLAKE2b-512 hash of the file (the
// prehashed kind); "Ed" signatures sign the file itself (the legacy kind).

#include <array>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace tarvolen {

struct MinisignError {
    enum Kind : std::uint8_t {
        InvalidEncoding,       // lines, Base64 or lengths are not minisign's
        UnsupportedAlgorithm,  // a tag that is neither of minisign's two
        UnexpectedAlgorithm,   // a legacy signature where only prehashed ones are taken
        DifferentKey,          // the key ids differ
        VerificationFailed,    // the signature or the global signature does not verify
    };
    Kind kind;

    std::string format() const;

    friend bool operator==(const MinisignError&, const MinisignError&) = default;
};

using MinisignKeyId = std::array<unsigned char, 8>;

struct MinisignPublicKey {
    MinisignKeyId key_id{};
    std::array<unsigned char, 32> key{};

    // The public-key file's text: the untrusted comment line, then the key line, each ended
    // by a line feed (the last one may be missing).
    static std::expected<MinisignPublicKey, MinisignError> decode(std::string_view text);
};

struct MinisignSignature {
    std::array<unsigned char, 2> algorithm{};
    MinisignKeyId key_id{};
    std::array<unsigned char, 64> signature{};
    std::string trusted_comment;
    std::array<unsigned char, 64> global_signature{};

    static std::expected<MinisignSignature, MinisignError> decode(std::string_view text);
};

// Verifies `signature` over the exact bytes of `message`. Legacy signatures are refused
// unless `allow_legacy`.
std::expected<void, MinisignError> minisign_verify(const MinisignPublicKey& key,
                                                   std::string_view message,
                                                   const MinisignSignature& signature,
                                                   bool allow_legacy = false);

}  // namespace tarvolen
