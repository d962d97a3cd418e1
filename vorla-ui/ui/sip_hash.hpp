/*
 * Hashes a stream of bytes into 64 bits under a two-word key. Bytes gather in a pending word,
 * which is mixed into the four state words each time the eighth byte arrives. finish() closes a
 * copy of the state, so the hasher can take more bytes after it. How the bytes are split over
 * writes does not change the result.
 */
#pragma once
// SipHash with C compression and D finalisation rounds over bytes written in pieces; the
// rich-text layout key is SipHash-1-3.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vorla {

template <int C, int D>
class SipHasher {
  public:
    SipHasher(std::uint64_t k0, std::uint64_t k1)
        : v0_(k0 ^ 0x736f6d6570736575ull),
          v1_(k1 ^ 0x646f72616e646f6dull),
          v2_(k0 ^ 0x6c7967656e657261ull),
          v3_(k1 ^ 0x7465646279746573ull) {}

    void write(std::string_view bytes) {
        for (const char c : bytes) {
            // The first byte of a word lands in its lowest bits. The unsigned cast keeps a byte
            // such as 0x80 from sign-extending over its neighbours.
            tail_ |= std::uint64_t(static_cast<unsigned char>(c)) << (8 * (length_ % 8));
            if (++length_ % 8 == 0) {
                compress(tail_);
                tail_ = 0;
            }
        }
    }
    void write_byte(std::uint8_t byte) {
        const char c = static_cast<char>(byte);
        write(std::string_view(&c, 1));
    }
    // Little-endian, as the words of the message are read.
    void write_u64(std::uint64_t value) {
        char bytes[8];
        for (int i = 0; i < 8; ++i)
            bytes[i] = static_cast<char>(value >> (8 * i));
        write(std::string_view(bytes, 8));
    }

    std::uint64_t finish() const {
        SipHasher copy = *this;
        // At most seven bytes are pending here, so the top byte is free for the length modulo 256:
        // after 11 bytes it holds 11, above three pending bytes.
        const std::uint64_t last = (std::uint64_t(copy.length_) << 56) | copy.tail_;
        copy.compress(last);
        copy.v2_ ^= 0xff;
        for (int i = 0; i < D; ++i)
            copy.round();
        return copy.v0_ ^ copy.v1_ ^ copy.v2_ ^ copy.v3_;
    }

  private:
    void round() {
        v0_ += v1_;
        v1_ = std::rotl(v1_, 13);
        v1_ ^= v0_;
        v0_ = std::rotl(v0_, 32);
        v2_ += v3_;
        v3_ = std::rotl(v3_, 16);
        v3_ ^= v2_;
        v0_ += v3_;
        v3_ = std::rotl(v3_, 21);
        v3_ ^= v0_;
        v2_ += v1_;
        v1_ = std::rotl(v1_, 17);
        v1_ ^= v2_;
        v2_ = std::rotl(v2_, 32);
    }
    void compress(std::uint64_t word) {
        v3_ ^= word;
        for (int i = 0; i < C; ++i)
            round();
        v0_ ^= word;
    }

    std::uint64_t v0_, v1_, v2_, v3_;
    std::uint64_t tail_ = 0;
    std::size_t length_ = 0;
};

using SipHasher13 = SipHasher<1, 3>;

}  // namespace vorla
