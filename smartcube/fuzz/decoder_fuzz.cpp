// Feeds arbitrary notifications through decryption and the generation-4 decoder. One
// decoder lives across inputs so that its serial bookkeeping meets hostile sequences too.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "smartcube/gan/gen4_decoder.hpp"
#include "smartcube/gan_cipher.hpp"

namespace {

using namespace tarvolen;

void check_bounded(const Gen4Decoder& decoder) {
    // At most 127 turns behind a gap, plus what one history answer can put in front.
    if (decoder.pending.size() > Gen4Decoder::max_pending + 600) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const GanCipher cipher(MacAddress{{0xAB, 0x12, 0x34, 0x56, 0x78, 0x9A}});
    static Gen4Decoder encrypted_decoder;
    static Gen4Decoder plain_decoder;
    static SmartCubeClock::time_point now{};

    if (size == 0) return 0;
    // The first byte moves the clock on, so the half-second rules are reached.
    now += std::chrono::milliseconds(data[0] * 8);
    std::vector<std::uint8_t> message(data + 1, data + size);

    // As the link does it: decrypt, then decode.
    std::vector<std::uint8_t> decrypted = message;
    if (cipher.decrypt(decrypted)) {
        (void)decode_gen4(encrypted_decoder, decrypted, now);
        check_bounded(encrypted_decoder);
    }
    // The plain bytes reach every branch of the decoder.
    (void)decode_gen4(plain_decoder, message, now);
    check_bounded(plain_decoder);
    (void)decode_cube_state(message);
    return 0;
}
