/*
 * Hashes the bytes in one EVP_Digest call and writes the digest as text; a failure goes to
 * broken_invariant, not to the caller.
 */
#include "app/update/sha256.hpp"

#include <openssl/evp.h>

#include <array>

#include "cube-core/invariant.hpp"

namespace tarvolen {

std::string sha256_hex(std::string_view bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1 ||
        length != 32) {
        broken_invariant("OpenSSL computes SHA-256");
    }
    constexpr char digits[] = "0123456789abcdef";
    std::string hex(64, '0');
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: a byte 0x3A at index 1 puts '3' at position 2 and 'a' at 3.
        hex[2 * i] = digits[digest[i] >> 4];
        hex[2 * i + 1] = digits[digest[i] & 0xF];
    }
    return hex;
}

}  // namespace tarvolen
