/*
 * Checks the command bytes made for each cube request and the effect that making them has on the
 * decoder's stored hardware details. A request takes the decoder by reference, so building a
 * command can change state as well as return bytes.
 */
#include "smartcube/cube_request.hpp"

#include <gtest/gtest.h>

#include "smartcube/gan/gen4_decoder.hpp"

namespace tarvolen {
namespace {

TEST(CubeRequest, CommandBytesArePaddedToTwenty) {
    const std::pair<CubeRequest, CubeCommand> cases[] = {
        {CubeRequest::RequestState, {0xdd, 0x04, 0x00, 0xed}},
        {CubeRequest::RequestHardware, {0xdf, 0x03, 0x00, 0x00, 0x00}},
        {CubeRequest::RequestBattery, {0xdd, 0x04, 0x00, 0xef}},
        {CubeRequest::ResetSolved,
         {0xd2, 0x0d, 0x05, 0x39, 0x77, 0x00, 0x00, 0x01, 0x23, 0x45, 0x67, 0x89, 0xab}},
    };
    for (const auto& [request, bytes] : cases) {
        // A new decoder for each case keeps one request's changes from reaching the next.
        Gen4Decoder decoder;
        EXPECT_EQ(request.bytes(decoder), bytes) << int{request.kind};
    }
    // The first argument lands in the third byte and the second in the fifth.
    EXPECT_EQ(history_request(13, 4), (CubeCommand{0xd1, 0x04, 13, 0x00, 4}));
    EXPECT_EQ(state_request(), (CubeCommand{0xdd, 0x04, 0x00, 0xed}));
}

TEST(CubeRequest, OnlyTheHardwareRequestEmptiesTheHardwareSlots) {
    Gen4Decoder decoder;
    decoder.name = std::string("GAN12");
    decoder.software_version = std::string("2.1");
    decoder.hardware_version = std::string("1.0");
    decoder.product_date = std::string("2023-05-17");
    for (auto kind :
         {CubeRequest::RequestState, CubeRequest::RequestBattery, CubeRequest::ResetSolved}) {
        // The returned bytes are ignored; the call is made for what it may do to the decoder.
        CubeRequest(kind).bytes(decoder);
        EXPECT_EQ(decoder.name.value_or(""), "GAN12");
    }
    CubeRequest(CubeRequest::RequestHardware).bytes(decoder);
    // The check passes only when all four slots are empty, since a single filled one makes the
    // condition true.
    EXPECT_FALSE(decoder.name || decoder.software_version || decoder.hardware_version ||
                 decoder.product_date);
}

}  // namespace
}  // namespace tarvolen
