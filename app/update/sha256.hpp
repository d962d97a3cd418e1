#pragma once
// SHA-256 through OpenSSL's EVP interface.

#include <string>
#include <string_view>

namespace tarvolen {

// The digest of `bytes` as 64 lower-case hexadecimal digits.
std::string sha256_hex(std::string_view bytes);

}  // namespace tarvolen
