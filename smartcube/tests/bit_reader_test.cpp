/*
 * Checks that BitReader reads fields at arbitrary bit offsets, most significant bit first, and
 * reports fields that run past the end of its bytes.
 */
#include "smartcube/gan/bit_reader.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace tarvolen {
namespace {

TEST(BitReader, ReadsMostSignificantBitFirst) {
    const std::uint8_t bytes[] = {0xA5, 0x0F};
    const BitReader reader{std::span<const std::uint8_t>(bytes)};
    struct Case {
        std::uint64_t offset;
        unsigned width;
        std::uint32_t value;
    };
    // Offset 4, width 8 joins the low half of 0xA5 to the high half of 0x0F, giving 0x50. Offset
    // 10, width 6 skips the top two bits of 0x0F and still gives 0x0F.
    for (const Case c : {Case{0, 4, 0xA}, Case{4, 4, 0x5}, Case{4, 8, 0x50}, Case{10, 6, 0x0F},
                         Case{0, 16, 0xA50F}, Case{0, 1, 1}, Case{15, 1, 1}, Case{8, 8, 0x0F}})
        EXPECT_EQ(reader.read(c.offset, c.width), c.value) << c.offset << "+" << c.width;
}

TEST(BitReader, ThirtyTwoBitsAcrossFiveBytes) {
    const std::uint8_t bytes[] = {0x12, 0x34, 0x56, 0x78, 0x9A};
    const BitReader reader{std::span<const std::uint8_t>(bytes)};
    EXPECT_EQ(reader.read(0, 32), 0x12345678u);
    // Starting in the middle of a byte, these 32 bits touch all five bytes.
    EXPECT_EQ(reader.read(4, 32), 0x23456789u);
    EXPECT_EQ(reader.read(8, 32), 0x3456789Au);
}

TEST(BitReader, FieldsBeyondTheEndFail) {
    const std::uint8_t bytes[] = {0xA5, 0x0F};
    const BitReader reader{std::span<const std::uint8_t>(bytes)};
    EXPECT_EQ(reader.read(8, 8), 0x0Fu);
    // The error holds the start, the end and the bits available: 9 + 8 = 17, one more than the 16
    // there.
    EXPECT_EQ(reader.read(9, 8).error(), (BitsError{9, 17, 16}));
    EXPECT_EQ(reader.read(9, 8).error().format(),
              "message too short: bits 9..17 asked, 16 bits there");
    // An offset near the top of the range must not wrap around into the message.
    EXPECT_FALSE(reader.read(~std::uint64_t{0} - 2, 8));

    const BitReader empty{std::span<const std::uint8_t>()};
    EXPECT_EQ(empty.read(0, 1).error(), (BitsError{0, 1, 0}));
    EXPECT_EQ(empty.read(0, 8).error().format(),
              "message too short: bits 0..8 asked, 0 bits there");
}

}  // namespace
}  // namespace tarvolen
