/*
 * Hashes a byte stream in constant memory. Writes gather bytes in tail_, and each full block of
 * eight is mixed into the state words v0_ to v3_. Closing works on a copy of that state, so it can
 * happen at any point and more bytes may follow.
 */
#include "vorla-ui/sip_hash.hpp"

namespace vorla {

template <int C, int D>
void SipHasher<C, D>::round(std::uint64_t& v0, std::uint64_t& v1, std::uint64_t& v2,
                            std::uint64_t& v3) {
    v0 += v1;
    v1 = rotl(v1, 13);
    v1 ^= v0;
    v0 = rotl(v0, 32);
    v2 += v3;
    v3 = rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = rotl(v1, 17);
    v1 ^= v2;
    v2 = rotl(v2, 32);
}

template <int C, int D>
void SipHasher<C, D>::compress(std::uint64_t block) {
    v3_ ^= block;
    for (int i = 0; i < C; ++i)
        round(v0_, v1_, v2_, v3_);
    v0_ ^= block;
}

template <int C, int D>
void SipHasher<C, D>::write(std::span<const std::byte> bytes) {
    length_ += bytes.size();
    for (std::byte byte : bytes) {
        tail_ |= std::uint64_t{std::to_integer<std::uint8_t>(byte)} << (8 * tail_length_);
        if (++tail_length_ == 8) {
            compress(tail_);
            tail_ = 0;
            tail_length_ = 0;
        }
    }
}

template <int C, int D>
void SipHasher<C, D>::write_le(std::uint64_t value, std::size_t width) {
    // Room for eight bytes, so width must be at most 8; 0x0102 at width 2 is written as 02, then
    // 01.
    std::byte bytes[8];
    for (std::size_t i = 0; i < width; ++i)
        bytes[i] = static_cast<std::byte>(value >> (8 * i));
    write(std::span<const std::byte>(bytes, width));
}

template <int C, int D>
std::uint64_t SipHasher<C, D>::finish() const {
    std::uint64_t v0 = v0_, v1 = v1_, v2 = v2_, v3 = v3_;
    // tail_ holds at most seven bytes between writes, which leaves the top byte free for the
    // length modulo 256: after 258 bytes it is 2.
    const std::uint64_t last = (length_ & 0xff) << 56 | tail_;
    v3 ^= last;
    for (int i = 0; i < C; ++i)
        round(v0, v1, v2, v3);
    v0 ^= last;
    v2 ^= 0xff;
    for (int i = 0; i < D; ++i)
        round(v0, v1, v2, v3);
    return v0 ^ v1 ^ v2 ^ v3;
}

template class SipHasher<1, 3>;
template class SipHasher<2, 4>;

}  // namespace vorla
