#pragma once
// SipHash over a stream of bytes: the hash of a sequence of writes is the hash of their
// concatenation. SipHasher13 (one compression round per 8-byte block, three finalisation
// rounds) with both keys 0 gives the stable 64-bit keys of the Ui: widget keys (Ui::key) and
// the identity of a rich text's styling. It is a keyed hash for tables, not a MAC.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace vorla {

template <int CompressionRounds, int FinalRounds>
class SipHasher {
  public:
    explicit SipHasher(std::uint64_t k0 = 0, std::uint64_t k1 = 0)
        : v0_(k0 ^ 0x736f6d6570736575ull),
          v1_(k1 ^ 0x646f72616e646f6dull),
          v2_(k0 ^ 0x6c7967656e657261ull),
          v3_(k1 ^ 0x7465646279746573ull) {}

    void write(std::span<const std::byte> bytes);
    void write(std::string_view bytes) {
        write(std::as_bytes(std::span<const char>(bytes.data(), bytes.size())));
    }
    // The value's little-endian bytes at its own width.
    void write_u8(std::uint8_t value) { write(std::as_bytes(std::span(&value, 1))); }
    void write_le(std::uint64_t value, std::size_t width);

    // The hash of everything written so far; the hasher can go on taking bytes.
    std::uint64_t finish() const;

  private:
    static std::uint64_t rotl(std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }
    static void round(std::uint64_t& v0, std::uint64_t& v1, std::uint64_t& v2, std::uint64_t& v3);
    void compress(std::uint64_t block);

    std::uint64_t v0_, v1_, v2_, v3_;
    std::uint64_t tail_ = 0;  // bytes of an unfinished block, little-endian
    std::size_t tail_length_ = 0;
    std::uint64_t length_ = 0;  // bytes written in all
};

using SipHasher13 = SipHasher<1, 3>;
using SipHasher24 = SipHasher<2, 4>;

extern template class SipHasher<1, 3>;
extern template class SipHasher<2, 4>;

}  // namespace vorla
