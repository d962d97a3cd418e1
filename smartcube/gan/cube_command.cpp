/*
 * Builds two plain commands; the bytes not listed are zero by aggregate initialisation.
 */
#include "smartcube/gan/cube_command.hpp"

namespace tarvolen {

CubeCommand history_request(std::uint8_t start, std::uint8_t count) {
    return CubeCommand{0xd1, 0x04, start, 0x00, count};
}

CubeCommand state_request() {
    return CubeCommand{0xdd, 0x04, 0x00, 0xed};
}

}  // namespace tarvolen
