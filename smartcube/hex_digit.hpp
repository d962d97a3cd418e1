#pragma once
// One hexadecimal digit of either case, as the texts of addresses and UUIDs are written.

namespace tarvolen {

// The digit's value, or -1.
constexpr int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace tarvolen
