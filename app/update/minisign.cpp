/*
 * Turns the text of a minisign key and of a signature file into fixed-size arrays, then checks a
 * message against them. Both decode functions share take_line to split the text, decode_base64 to
 * fill a buffer of exact length, and only_blank_lines to refuse anything after the last expected
 * line. minisign_verify takes the decoded pair and makes two Ed25519 checks with the same key:
 * first the message or its hash, then the signature together with the trusted comment. Each
 * failure comes back as a MinisignError, whose format gives the text.
 */
#include "app/update/minisign.hpp"

#include <sodium.h>

#include <algorithm>
#include <vector>

namespace tarvolen {

namespace {

// The tags differ only in the case of the second letter, so they have to be compared byte for
// byte.
constexpr std::array<unsigned char, 2> legacy_tag = {'E', 'd'};
constexpr std::array<unsigned char, 2> prehashed_tag = {'E', 'D'};

std::unexpected<MinisignError> fail(MinisignError::Kind kind) {
    return std::unexpected(MinisignError{kind});
}

// The next line of `text` without its line feed (and a carriage return before it); false
// when nothing is left.
bool take_line(std::string_view& text, std::string_view& line) {
    if (text.empty()) return false;
    // With no line feed left, `end` is npos and the rest of the text is the line. For "a\r\nb"
    // `end` is 2: the line becomes "a" and "b" stays in `text`.
    const std::size_t end = text.find('\n');
    line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    return true;
}

// Strict Base64 (with padding) of exactly `size` bytes.
bool decode_base64(std::string_view text, unsigned char* out, std::size_t size) {
    std::size_t written = 0;
    const char* end = nullptr;
    if (sodium_base642bin(out, size, text.data(), text.size(), nullptr, &written, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0) {
        return false;
    }
    // Given an end pointer, libsodium stops at the first character that is not Base64 and still
    // reports success, so the end has to be compared. The count catches input that decodes to
    // fewer than `size` bytes; input that decodes to more already fails in the call.
    return written == size && end == text.data() + text.size();
}

// Accepts an empty rest and lines ended by "\n" or "\r\n" with nothing before them; a single space
// is enough to fail.
bool only_blank_lines(std::string_view rest) {
    std::string_view line;
    while (take_line(rest, line)) {
        if (!line.empty()) return false;
    }
    return true;
}

}  // namespace

std::string MinisignError::format() const {
    switch (kind) {
    case InvalidEncoding: return "Invalid encoding in minisign data";
    case UnsupportedAlgorithm: return "This signature algorithm is not supported by this implementation";
    case UnexpectedAlgorithm: return "Unexpected signature algorithm";
    case DifferentKey: return "The signature was created with a different key than the one provided";
    case VerificationFailed: return "The signature verification failed";
    }
    // Reached only if `kind` holds a value outside the enumerators.
    return "Invalid encoding in minisign data";
}

std::expected<MinisignPublicKey, MinisignError> MinisignPublicKey::decode(std::string_view text) {
    std::string_view comment;
    std::string_view line;
    if (!take_line(text, comment) || !comment.starts_with("untrusted comment: ") ||
        !take_line(text, line) || !only_blank_lines(text)) {
        return fail(MinisignError::InvalidEncoding);
    }
    // 2 bytes of tag, 8 of key id and 32 of Ed25519 key make 42, hence the offsets 2 and 10 below.
    std::array<unsigned char, 42> bytes{};
    if (!decode_base64(line, bytes.data(), bytes.size())) return fail(MinisignError::InvalidEncoding);
    // A key carries the "Ed" tag whichever kind of signature it checks; "ED" marks signatures only
    // and is refused here.
    if (bytes[0] != legacy_tag[0] || bytes[1] != legacy_tag[1]) {
        return fail(MinisignError::UnsupportedAlgorithm);
    }
    MinisignPublicKey key;
    std::copy_n(bytes.begin() + 2, key.key_id.size(), key.key_id.begin());
    std::copy_n(bytes.begin() + 10, key.key.size(), key.key.begin());
    return key;
}

std::expected<MinisignSignature, MinisignError> MinisignSignature::decode(std::string_view text) {
    std::string_view untrusted;
    std::string_view signature_line;
    std::string_view trusted;
    std::string_view global_line;
    constexpr std::string_view trusted_prefix = "trusted comment: ";
    if (!take_line(text, untrusted) || !untrusted.starts_with("untrusted comment: ") ||
        !take_line(text, signature_line) || !take_line(text, trusted) ||
        !trusted.starts_with(trusted_prefix) || !take_line(text, global_line) ||
        !only_blank_lines(text)) {
        return fail(MinisignError::InvalidEncoding);
    }
    // 2 bytes of tag, 8 of key id and 64 of signature make 74. The global signature has a line of
    // its own and is 64 bare bytes.
    std::array<unsigned char, 74> bytes{};
    MinisignSignature signature;
    if (!decode_base64(signature_line, bytes.data(), bytes.size()) ||
        !decode_base64(global_line, signature.global_signature.data(),
                       signature.global_signature.size())) {
        return fail(MinisignError::InvalidEncoding);
    }
    // The tag is copied unchecked: a signature with an unknown tag decodes well and is refused by
    // minisign_verify.
    std::copy_n(bytes.begin(), 2, signature.algorithm.begin());
    std::copy_n(bytes.begin() + 2, signature.key_id.size(), signature.key_id.begin());
    std::copy_n(bytes.begin() + 10, signature.signature.size(), signature.signature.begin());
    // Kept without its prefix, because the global signature covers only the text after it.
    signature.trusted_comment = trusted.substr(trusted_prefix.size());
    return signature;
}

std::expected<void, MinisignError> minisign_verify(const MinisignPublicKey& key,
                                                   std::string_view message,
                                                   const MinisignSignature& signature,
                                                   bool allow_legacy) {
    static const int sodium_ready = sodium_init();  // picks the fastest implementations, once
    (void)sodium_ready;
    const bool prehashed = signature.algorithm == prehashed_tag;
    // An unknown tag is sorted out first, so the next line can only meet a legacy signature.
    if (!prehashed && signature.algorithm != legacy_tag) return fail(MinisignError::UnsupportedAlgorithm);
    if (!prehashed && !allow_legacy) return fail(MinisignError::UnexpectedAlgorithm);
    // The id only tells a wrong key from a bad signature; the proof lies in the two checks below.
    if (signature.key_id != key.key_id) return fail(MinisignError::DifferentKey);

    const auto* bytes = reinterpret_cast<const unsigned char*>(message.data());
    int verified = 0;
    if (prehashed) {
        // The full 64 bytes are asked for, without a key. BLAKE2b mixes the output length into its
        // result, so a shorter buffer would give another hash, not a prefix of this one.
        std::array<unsigned char, crypto_generichash_BYTES_MAX> hash{};
        crypto_generichash(hash.data(), hash.size(), bytes, message.size(), nullptr, 0);
        verified = crypto_sign_verify_detached(signature.signature.data(), hash.data(), hash.size(),
                                               key.key.data());
    } else {
        verified = crypto_sign_verify_detached(signature.signature.data(), bytes, message.size(),
                                               key.key.data());
    }
    if (verified != 0) return fail(MinisignError::VerificationFailed);

    // The signed bytes are the 64 of the signature, without tag and key id, followed directly by
    // the trusted comment: a comment of 20 bytes gives 84. Until this second check passes, the
    // trusted comment is unproven.
    std::vector<unsigned char> global(signature.signature.begin(), signature.signature.end());
    global.insert(global.end(), signature.trusted_comment.begin(), signature.trusted_comment.end());
    if (crypto_sign_verify_detached(signature.global_signature.data(), global.data(), global.size(),
                                    key.key.data()) != 0) {
        return fail(MinisignError::VerificationFailed);
    }
    return {};
}

}  // namespace tarvolen
