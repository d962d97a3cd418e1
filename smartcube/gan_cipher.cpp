/*
 * Derives a per-cube key and IV by mixing the MAC address into two base blocks, then encrypts or
 * decrypts messages in place with AES-128. Each cipher holds two OpenSSL contexts, one per
 * direction, made once in the constructor. Both directions pass through transform, which handles a
 * single block; the IV is applied outside it. The methods are const but drive the stored contexts,
 * so one cipher must not be used by two threads at once.
 */
#include "smartcube/gan_cipher.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <fmt/format.h>

#include "cube-core/invariant.hpp"
#include "smartcube/gan_protocol_config.hpp"

namespace tarvolen {

std::string CipherError::format() const {
    return fmt::format("GAN messages are at least 16 bytes long, got {}", length);
}

const CipherBlock& gan_base_key() {
    return gan_config::base_key;
}
const CipherBlock& gan_base_iv() {
    return gan_config::base_iv;
}

CipherBlock mix_mac(const CipherBlock& base, const MacAddress& mac) {
    CipherBlock mixed = base;
    for (std::size_t i = 0; i < 6; ++i)
        mixed[i] = mix_key_byte(base[i], mac.bytes[5 - i]);
    return mixed;
}

void release_cipher_thread_state() { OPENSSL_thread_stop(); }

void GanCipher::ContextFree::operator()(evp_cipher_ctx_st* context) const {
    EVP_CIPHER_CTX_free(context);
}

namespace {

// One AES-128 block transform without padding; ECB over a single block is the bare cipher.
evp_cipher_ctx_st* make_context(const CipherBlock& key, bool encrypt) {
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    ensure(context != nullptr, "the AES-128 context can be made");
    const int ok = EVP_CipherInit_ex(context, EVP_aes_128_ecb(), nullptr, key.data(), nullptr,
                                     encrypt ? 1 : 0);
    ensure(ok == 1, "AES-128 in ECB mode is available");
    // With padding on, decryption would hold back the block it has just read and report 0 bytes
    // written, failing the check in transform.
    EVP_CIPHER_CTX_set_padding(context, 0);
    return context;
}

void transform(evp_cipher_ctx_st* context, std::uint8_t* block) {
    std::uint8_t out[32];
    int written = 0;
    const int ok = EVP_CipherUpdate(context, out, &written, block, 16);
    ensure(ok == 1 && written == 16, "AES-128 transforms one block into one block");
    std::copy(out, out + 16, block);
}

}  // namespace

GanCipher::GanCipher(const MacAddress& mac) : GanCipher(mac, gan_base_key(), gan_base_iv()) {}

// The contexts are built from key_, so key_ must stay declared before them in the class.
GanCipher::GanCipher(const MacAddress& mac, const CipherBlock& base_key, const CipherBlock& base_iv)
    : key_(mix_mac(base_key, mac)),
      iv_(mix_mac(base_iv, mac)),
      encryptor_(make_context(key_, true)),
      decryptor_(make_context(key_, false)) {}

GanCipher::~GanCipher() = default;
GanCipher::GanCipher(GanCipher&&) noexcept = default;
GanCipher& GanCipher::operator=(GanCipher&&) noexcept = default;

void GanCipher::encrypt_block(std::uint8_t* block) const {
    for (std::size_t i = 0; i < 16; ++i)
        block[i] ^= iv_[i];
    transform(encryptor_.get(), block);
}

void GanCipher::decrypt_block(std::uint8_t* block) const {
    transform(decryptor_.get(), block);
    for (std::size_t i = 0; i < 16; ++i)
        block[i] ^= iv_[i];
}

std::expected<void, CipherError> GanCipher::encrypt(std::span<std::uint8_t> message) const {
    const std::size_t n = message.size();
    if (n < 16) return std::unexpected(CipherError{n});
    encrypt_block(message.data());
    // For 17 to 31 bytes the blocks overlap: with n = 20 this one covers bytes 4..19, of which
    // 4..15 are already encrypted. At n = 16 it would encrypt the same block twice, hence the
    // strict test.
    if (n > 16) encrypt_block(message.data() + n - 16);
    return {};
}

std::expected<void, CipherError> GanCipher::decrypt(std::span<std::uint8_t> message) const {
    const std::size_t n = message.size();
    if (n < 16) return std::unexpected(CipherError{n});
    // This block was encrypted last, partly over the first block's output, so it must be undone
    // first to restore those shared bytes.
    if (n > 16) decrypt_block(message.data() + n - 16);
    decrypt_block(message.data());
    return {};
}

}  // namespace tarvolen
