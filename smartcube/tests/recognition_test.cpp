#include <gtest/gtest.h>

#include "smartcube/cube_name.hpp"
#include "smartcube/generation.hpp"
#include "smartcube/mac_address.hpp"
#include "smartcube/smart_cube_error.hpp"

namespace tarvolen {
namespace {

TEST(CubeName, SupportedPrefixesByteForByte) {
    for (std::string_view name : {"GANi3", "GAN", "MG", "MG-X", "AiCube", "AiCube-2"})
        EXPECT_TRUE(is_smart_cube_name(name)) << name;
    for (std::string_view name : {"GA", "Gan3", "gan", "M", "mg", "AiCub", "aicube", "", " GAN"})
        EXPECT_FALSE(is_smart_cube_name(name)) << name;
    const std::uint8_t bytes[] = {'G', 'A', 'N', 0xFF, 0x00};
    EXPECT_TRUE(is_smart_cube_name(std::span<const std::uint8_t>(bytes)));
}

TEST(Generation, FromServiceUuid) {
    const auto gen4 = Uuid::parse("00000010-0000-fff7-fff6-fff5fff4fff0");
    const auto gen3 = Uuid::parse("8653000A-43E6-47B7-9CB0-5FC21D4AE340");
    const auto gen2 = Uuid::parse("6e400001-b5a3-f393-e0a9-e50e24dc4179");
    const auto generic = Uuid::parse("0000fff5-0000-1000-8000-00805f9b34fb");
    ASSERT_TRUE(gen4 && gen3 && gen2 && generic);
    EXPECT_EQ(Generation::from_service(*gen4), Generation::Gen4);
    EXPECT_EQ(Generation::from_service(*gen3), Generation::Gen3);
    EXPECT_EQ(Generation::from_service(*gen2), Generation::Gen2);
    EXPECT_EQ(Generation::from_service(*generic), std::nullopt);
    EXPECT_EQ(Generation(Generation::Gen4).service().format(),
              "00000010-0000-fff7-fff6-fff5fff4fff0");
    EXPECT_EQ(Generation(Generation::Gen2).name(), "GAN Gen2");
    EXPECT_EQ(Generation(Generation::Gen3).name(), "GAN Gen3");
    EXPECT_EQ(Generation(Generation::Gen4).name(), "GAN Gen4");
}

TEST(Uuid, RejectsMalformedText) {
    for (std::string_view text :
         {"", "00000010-0000-fff7-fff6-fff5fff4fff", "00000010x0000-fff7-fff6-fff5fff4fff0",
          "0000001g-0000-fff7-fff6-fff5fff4fff0", "00000010-0000-fff7-fff6-fff5fff4fff00"})
        EXPECT_EQ(Uuid::parse(text), std::nullopt) << text;
}

MacAddress mac(std::array<std::uint8_t, 6> bytes) {
    return MacAddress{bytes};
}

TEST(MacFromAdvertisement, TakesTheLastSixOfAtMostNineBytesBackwards) {
    EXPECT_EQ(mac_from_advertisement({{0x0A01, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}}),
              mac({9, 8, 7, 6, 5, 4}));
    EXPECT_EQ(mac_from_advertisement({{0x0A01, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}})->format(),
              "09:08:07:06:05:04");
    EXPECT_EQ(mac_from_advertisement({{0x0001, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66}}}),
              mac({0x66, 0x55, 0x44, 0x33, 0x22, 0x11}));
    EXPECT_EQ(mac_from_advertisement({{0x0001, {0x11, 0x22, 0x33, 0x44, 0x55}}}), std::nullopt);
    EXPECT_EQ(mac_from_advertisement({{0x004C, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66}}}),
              std::nullopt);
    EXPECT_EQ(mac_from_advertisement({}), std::nullopt);
}

TEST(MacFromAdvertisement, OnlyTheFirstQualifyingEntryCounts) {
    // The first qualifying entry is too short: no other entry is tried.
    EXPECT_EQ(mac_from_advertisement({{0x0001, {1, 2, 3}}, {0x0101, {1, 2, 3, 4, 5, 6}}}),
              std::nullopt);
    EXPECT_EQ(mac_from_advertisement({{0x004C, {9, 9, 9, 9, 9, 9}}, {0x0101, {1, 2, 3, 4, 5, 6}}}),
              mac({6, 5, 4, 3, 2, 1}));
}

TEST(ParseMacText, SeparatorsAndPieces) {
    const MacAddress expected = mac({0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45});
    for (std::string_view text : {"AB:CD:EF:01:23:45", "ab-cd-ef-01-23-45", "AB CD EF 01 23 45",
                                  "AB::CD:EF:01:23:45", "ab:cd:ef:1:23:45"})
        EXPECT_EQ(parse_mac_text(text), expected) << text;
    for (std::string_view text : {"AB:CD:EF:01:23", "AB:CD:EF:01:23:45:67", "AB:CD:EF:01:23:4G",
                                  "ABC:CD:EF:01:23:45", "", "AB:CD:EF:01:23:+5"}) {
        const auto parsed = parse_mac_text(text);
        ASSERT_FALSE(parsed) << text;
        EXPECT_EQ(parsed.error(), text);
    }
}

TEST(CubeMac, AdvertisedAddressWinsThenTheText) {
    const MacAddress advertised = mac({1, 2, 3, 4, 5, 6});
    EXPECT_EQ(cube_mac(advertised, "AA:BB:CC:DD:EE:FF"), advertised);
    EXPECT_EQ(cube_mac(std::nullopt, "AA:BB:CC:DD:EE:FF"),
              mac({0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}));
    EXPECT_EQ(cube_mac(std::nullopt, "not an address"), std::nullopt);
}

TEST(SmartCubeError, DisplayTexts) {
    const Uuid characteristic = *Uuid::parse("0000FFF5-0000-1000-8000-00805F9B34FB");
    const std::pair<SmartCubeError, std::string> cases[] = {
        {SmartCubeError::Decode{Gen4Error::MalformedTurn{3, 0}},
         "malformed move record (face code 3, direction 0)"},
        {SmartCubeError::Bluetooth{"adapter is off"}, "bluetooth: adapter is off"},
        {SmartCubeError::NoAdapter{}, "no bluetooth adapter found"},
        {SmartCubeError::NoGanService{"0000180a-0000-1000-8000-00805f9b34fb"},
         "no GAN service found on the device (services: 0000180a-0000-1000-8000-00805f9b34fb)"},
        {SmartCubeError::Unsupported{Generation::Gen2},
         "the GAN Gen2 protocol is not supported yet"},
        {SmartCubeError::MissingCharacteristic{characteristic},
         "characteristic 0000fff5-0000-1000-8000-00805f9b34fb not found on the device"},
    };
    for (const auto& [error, text] : cases) {
        EXPECT_EQ(error.format(), text);
        EXPECT_EQ(SmartCubeError(error).to_text(), text);
    }
}

}  // namespace
}  // namespace tarvolen
