#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "vorla-ui/sip_hash.hpp"
#include "vorla-ui/ui/key_hash.hpp"

namespace vorla {
namespace {

// The reference vectors of SipHash-2-4: key 00 01 .. 0f, messages 00 01 .. (n - 1). The
// rounds are shared with SipHash-1-3, which only runs fewer of them.
TEST(SipHash, ReferenceVectors) {
    const std::pair<std::size_t, std::uint64_t> vectors[] = {
        {0, 0x726fdb47dd0e0e31ull}, {1, 0x74f839c593dc67fdull}, {2, 0x0d6c8009d9a94f5aull},
        {3, 0x85676696d7fb7e2dull}, {8, 0x93f5f5799a932462ull}, {15, 0xa129ca6149be45e5ull},
    };
    for (const auto& [length, expected] : vectors) {
        std::string message;
        for (std::size_t i = 0; i < length; ++i)
            message.push_back(static_cast<char>(i));
        SipHasher24 whole(0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull);
        whole.write(message);
        EXPECT_EQ(whole.finish(), expected) << length;

        // Written in pieces, the same bytes hash the same.
        SipHasher24 pieces(0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull);
        for (char byte : message)
            pieces.write(std::string_view(&byte, 1));
        EXPECT_EQ(pieces.finish(), expected) << length;
    }
}

TEST(KeyHash, TheFeedingKeepsKeysApart) {
    using namespace std::string_literals;
    // Texts end in 0xFF, so where one text ends counts.
    EXPECT_NE(key_hash(std::tuple("a", "bc")), key_hash(std::tuple("ab", "c")));
    // Integers feed their own width.
    EXPECT_NE(key_hash(std::uint64_t{1}), key_hash(std::uint32_t{1}));
    EXPECT_EQ(key_hash(std::int32_t{-1}), key_hash(std::uint32_t{0xFFFFFFFF}));
    // Owned and borrowed texts are the same key; a string literal is a text, not a bool.
    EXPECT_EQ(key_hash("row"s), key_hash(std::string_view("row")));
    EXPECT_EQ(key_hash("row"), key_hash("row"s));
    EXPECT_NE(key_hash("row"), key_hash(true));
    // A pair feeds like a two-member tuple; an enumeration as 8 bytes of its value.
    enum class Side : std::uint8_t { left, right };
    EXPECT_EQ(key_hash(std::pair(true, "x"s)), key_hash(std::tuple(true, "x"s)));
    EXPECT_EQ(key_hash(std::pair(std::uint8_t{7}, Side::right)),
              key_hash(std::tuple(std::uint8_t{7}, std::uint64_t{1})));
    // A date cell's key.
    EXPECT_NE(key_hash(std::tuple(std::int32_t{2024}, std::uint8_t{1}, std::uint8_t{12})),
              key_hash(std::tuple(std::int32_t{2024}, std::uint8_t{12}, std::uint8_t{1})));
}

}  // namespace
}  // namespace vorla
