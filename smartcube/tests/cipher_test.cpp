/*
 * Checks GanCipher from its parts upwards: the byte mixing, the derived key and IV, one block
 * against a known AES-128 result, and then whole messages. The message tests build their expected
 * bytes from single 16-byte calls, so they test where the blocks lie and in which order they are
 * taken, and rely on the single-block test for the AES result itself. Refusal of short messages
 * and moving a cipher come last.
 */
#include "smartcube/gan_cipher.hpp"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace tarvolen {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes counting(std::size_t n, std::uint8_t from = 0) {
    Bytes bytes(n);
    std::iota(bytes.begin(), bytes.end(), from);
    return bytes;
}

const MacAddress cube_mac_address{{0xAB, 0x12, 0x34, 0x56, 0x78, 0x9A}};

// One block through the cipher; the 16-byte message case is checked on its own below.
void encrypt_block(const GanCipher& cipher, std::uint8_t* block) {
    // A failed ASSERT returns from this helper alone; the calling test is marked as failed but
    // runs on.
    ASSERT_TRUE(cipher.encrypt(std::span<std::uint8_t>(block, 16)));
}
void decrypt_block(const GanCipher& cipher, std::uint8_t* block) {
    ASSERT_TRUE(cipher.decrypt(std::span<std::uint8_t>(block, 16)));
}

TEST(GanCipher, KeyMixingArithmetic) {
    // 255 + 255 = 510, which is twice 255, so the remainder is 0. The next two cases sit on either
    // side of the limit: 1 + 254 = 255 gives 0, and 128 + 128 = 256 gives 1.
    EXPECT_EQ(mix_key_byte(0xFF, 0xFF), 0x00);
    EXPECT_EQ(mix_key_byte(0x01, 0xFE), 0x00);
    EXPECT_EQ(mix_key_byte(0x80, 0x80), 0x01);
    EXPECT_EQ(mix_key_byte(0x10, 0x20), 0x30);
    EXPECT_EQ(mix_key_byte(0xFE, 0x00), 0xFE);
}

TEST(GanCipher, AddressIsMixedLastByteFirstIntoSixBytes) {
    const CipherBlock base{0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10,
                           0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10};
    const GanCipher cipher(MacAddress{{1, 2, 3, 4, 5, 6}}, base, base);
    // The first byte is 0x10 + 6 and the sixth is 0x10 + 1; the ten bytes after them keep the base
    // value.
    const CipherBlock expected{0x16, 0x15, 0x14, 0x13, 0x12, 0x11, 0x10, 0x10,
                               0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10};
    EXPECT_EQ(cipher.key(), expected);
    EXPECT_EQ(cipher.iv(), expected);
}

TEST(GanCipher, DefaultBaseKeyAndIvAreTheProtocolConstants) {
    const CipherBlock key{0x01, 0x02, 0x42, 0x28, 0x31, 0x91, 0x16, 0x07,
                          0x20, 0x05, 0x18, 0x54, 0x42, 0x11, 0x12, 0x53};
    const CipherBlock iv{0x11, 0x03, 0x32, 0x28, 0x21, 0x01, 0x76, 0x27,
                         0x20, 0x95, 0x78, 0x14, 0x32, 0x12, 0x02, 0x43};
    EXPECT_EQ(gan_base_key(), key);
    EXPECT_EQ(gan_base_iv(), iv);
    // A zero address adds nothing, and none of the first six base bytes is 0xFF, the one value
    // that the modulo would turn into 0, so the derived key equals the base key.
    EXPECT_EQ(GanCipher(MacAddress{}).key(), key);
}

TEST(GanCipher, OneBlockIsAes128OfTheBlockXorIv) {
    // FIPS-197 appendix C.1; a zero address leaves the base key unchanged.
    const CipherBlock key = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                             0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f};
    const Bytes plain{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                      0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
    const Bytes aes{0x69, 0xc4, 0xe0, 0xd8, 0x6a, 0x7b, 0x04, 0x30,
                    0xd8, 0xcd, 0xb7, 0x80, 0x70, 0xb4, 0xc5, 0x5a};
    // The all-zero IV makes the XOR step do nothing, which leaves the bare AES result to compare.
    const GanCipher bare(MacAddress{}, key, CipherBlock{});
    Bytes message = plain;
    ASSERT_TRUE(bare.encrypt(message));
    EXPECT_EQ(message, aes);
    ASSERT_TRUE(bare.decrypt(message));
    EXPECT_EQ(message, plain);

    // With an IV the block is XORed with it before encryption and after decryption.
    CipherBlock iv{};
    iv[0] = 0x5A;
    iv[15] = 0x01;
    const GanCipher with_iv(MacAddress{}, key, iv);
    // XORing the IV into the message beforehand cancels the XOR inside encrypt, so AES sees the
    // same plain block and must give the same result as before.
    message = plain;
    message[0] ^= 0x5A;
    message[15] ^= 0x01;
    ASSERT_TRUE(with_iv.encrypt(message));
    EXPECT_EQ(message, aes);
    ASSERT_TRUE(with_iv.decrypt(message));
    // Decryption returns the message as it was passed in, with the IV bytes already XORed, so they
    // are taken out again before the comparison.
    message[0] ^= 0x5A;
    message[15] ^= 0x01;
    EXPECT_EQ(message, plain);
}

TEST(GanCipher, TwentyBytesOverlapTheSecondBlockAndDecryptInReverseOrder) {
    const GanCipher cipher(cube_mac_address);
    const Bytes plain = counting(20);

    Bytes expected = plain;
    encrypt_block(cipher, expected.data());
    // The second block covers bytes 4..19, so it encrypts twelve bytes of the first block's output
    // again.
    encrypt_block(cipher, expected.data() + 4);
    Bytes message = plain;
    ASSERT_TRUE(cipher.encrypt(message));
    EXPECT_EQ(message, expected);

    // Decrypting the first block first works on bytes 4..15 that still carry the second
    // encryption, so the plain text must not come back.
    Bytes wrong_order = message;
    decrypt_block(cipher, wrong_order.data());
    decrypt_block(cipher, wrong_order.data() + 4);
    EXPECT_NE(wrong_order, plain);

    ASSERT_TRUE(cipher.decrypt(message));
    EXPECT_EQ(message, plain);
}

TEST(GanCipher, LongMessagesTransformOnlyTheFirstAndLastBlock) {
    const GanCipher cipher(cube_mac_address);
    // The sizes cover a single block (16), overlapping blocks (17 and 31), blocks that just meet
    // (32), and gaps of 8 and 32 bytes between them (40 and 64).
    for (std::size_t n : {16u, 17u, 31u, 32u, 40u, 64u}) {
        const Bytes plain = counting(n, 0x30);
        Bytes expected = plain;
        encrypt_block(cipher, expected.data());
        if (n > 16) encrypt_block(cipher, expected.data() + n - 16);
        Bytes message = plain;
        ASSERT_TRUE(cipher.encrypt(message));
        EXPECT_EQ(message, expected) << n;
        // At exactly 32 bytes the compared range is empty. Below 32 the begin iterator would lie
        // past the end one, so those sizes must be kept out.
        if (n >= 32) {  // the bytes between the two blocks stay as they were
            EXPECT_TRUE(std::equal(message.begin() + 16, message.end() - 16, plain.begin() + 16))
                << n;
        }
        ASSERT_TRUE(cipher.decrypt(message));
        EXPECT_EQ(message, plain) << n;
    }
    // A 16-byte message is transformed exactly once.
    Bytes once = counting(16);
    Bytes block = once;
    encrypt_block(cipher, block.data());
    ASSERT_TRUE(cipher.encrypt(once));
    EXPECT_EQ(once, block);
}

TEST(GanCipher, MessagesShorterThanABlockAreRefusedUnchanged) {
    const GanCipher cipher(cube_mac_address);
    // 15 is the longest length that is refused, and 0 covers an empty message.
    for (std::size_t n : {0u, 1u, 15u}) {
        const Bytes plain = counting(n);
        Bytes message = plain;
        EXPECT_EQ(cipher.decrypt(message).error(), CipherError{n});
        EXPECT_EQ(cipher.encrypt(message).error(), CipherError{n});
        EXPECT_EQ(message, plain);
    }
    EXPECT_EQ(CipherError{15}.format(), "GAN messages are at least 16 bytes long, got 15");
}

TEST(GanCipher, MovedCipherStillWorks) {
    GanCipher first(cube_mac_address);
    Bytes message = counting(20);
    ASSERT_TRUE(first.encrypt(message));
    // The message is encrypted before the move and decrypted after it, so the IV and the
    // decrypting context must both have arrived in the new object. The old one has given up its
    // contexts and is not used again.
    const GanCipher second = std::move(first);
    ASSERT_TRUE(second.decrypt(message));
    EXPECT_EQ(message, counting(20));
}

}  // namespace
}  // namespace tarvolen
