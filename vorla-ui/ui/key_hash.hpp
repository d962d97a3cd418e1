#pragma once
// The stable 64-bit form of a widget key (Ui::key): SipHash-1-3 with zero keys over the key's
// bytes, fed the same way in every run, so equal keys of one type always give equal u64s.
// A text feeds its UTF-8 bytes and then 0xFF (so ("a", "bc") and ("ab", "c") differ); an
// integer its little-endian bytes at its own width; a bool one byte; an enumeration its value
// as 8 bytes; a pair or tuple its members in order.

#include <concepts>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "vorla-ui/sip_hash.hpp"

namespace vorla {

inline void feed_key(SipHasher13& hasher, std::string_view text) {
    hasher.write(text);
    hasher.write_u8(0xFF);
}

// A template, so that a pointer (a string literal) never converts to it.
template <std::same_as<bool> B>
void feed_key(SipHasher13& hasher, B value) {
    hasher.write_u8(value ? 1 : 0);
}

template <std::integral T>
requires(!std::same_as<T, bool>) void feed_key(SipHasher13& hasher, T value) {
    hasher.write_le(static_cast<std::uint64_t>(static_cast<std::make_unsigned_t<T>>(value)),
                    sizeof(T));
}

template <class E>
requires std::is_enum_v<E>
void feed_key(SipHasher13& hasher, E value) {
    hasher.write_le(static_cast<std::uint64_t>(std::to_underlying(value)), 8);
}

template <class A, class B>
void feed_key(SipHasher13& hasher, const std::pair<A, B>& members);

template <class... T>
void feed_key(SipHasher13& hasher, const std::tuple<T...>& members) {
    std::apply([&hasher](const auto&... member) { (feed_key(hasher, member), ...); }, members);
}

template <class A, class B>
void feed_key(SipHasher13& hasher, const std::pair<A, B>& members) {
    feed_key(hasher, members.first);
    feed_key(hasher, members.second);
}

template <class K>
std::uint64_t key_hash(const K& key) {
    SipHasher13 hasher;
    feed_key(hasher, key);
    return hasher.finish();
}

}  // namespace vorla
