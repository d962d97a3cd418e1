#pragma once
// The AES-128 message cipher of generation-4 GAN cubes, keyed from the cube's MAC address.
// It only makes the cube understand us: the base key and IV are public protocol constants,
// so the link is neither secret nor authenticated.

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>

#include "smartcube/mac_address.hpp"

struct evp_cipher_ctx_st;

namespace tarvolen {

// A message shorter than one block.
struct CipherError {
    std::size_t length = 0;

    std::string format() const;
    friend bool operator==(const CipherError&, const CipherError&) = default;
};

using CipherBlock = std::array<std::uint8_t, 16>;

// The protocol's base key and IV (a build setting; see smartcube/CMakeLists.txt).
const CipherBlock& gan_base_key();
const CipherBlock& gan_base_iv();

// (base + address) modulo 255, without overflow.
constexpr std::uint8_t mix_key_byte(std::uint8_t base, std::uint8_t address) {
    return static_cast<std::uint8_t>((unsigned{base} + unsigned{address}) % 255u);
}

// `base` with the address mixed into its first six bytes, the address taken last byte first.
CipherBlock mix_mac(const CipherBlock& base, const MacAddress& mac);

// Frees what the cipher's library keeps for the calling thread (its error queue), which
// would otherwise go only when the thread itself has gone: for a detached thread whose end
// its starter waits for, so that nothing of it is left when the process exits.
void release_cipher_thread_state();

class GanCipher {
  public:
    // From the protocol's base key and IV.
    explicit GanCipher(const MacAddress& mac);
    GanCipher(const MacAddress& mac, const CipherBlock& base_key, const CipherBlock& base_iv);
    ~GanCipher();
    GanCipher(GanCipher&&) noexcept;
    GanCipher& operator=(GanCipher&&) noexcept;

    // In place: the block at 0..15, then, if longer, the block at n-16..n-1. Messages shorter
    // than 16 bytes are refused and left unchanged.
    std::expected<void, CipherError> encrypt(std::span<std::uint8_t> message) const;
    // Undoes encrypt: the last block first, then the first.
    std::expected<void, CipherError> decrypt(std::span<std::uint8_t> message) const;

    const CipherBlock& key() const { return key_; }
    const CipherBlock& iv() const { return iv_; }

  private:
    struct ContextFree {
        void operator()(evp_cipher_ctx_st* context) const;
    };
    using Context = std::unique_ptr<evp_cipher_ctx_st, ContextFree>;

    void encrypt_block(std::uint8_t* block) const;
    void decrypt_block(std::uint8_t* block) const;

    CipherBlock key_{};
    CipherBlock iv_{};
    Context encryptor_;
    Context decryptor_;
};

}  // namespace tarvolen
