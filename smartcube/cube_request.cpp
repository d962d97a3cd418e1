#include "smartcube/cube_request.hpp"

#include "smartcube/gan/gen4_decoder.hpp"

namespace tarvolen {

CubeCommand CubeRequest::bytes(Gen4Decoder& decoder) const {
    switch (kind) {
        case RequestState:
            return state_request();
        case RequestHardware:
            decoder.clear_hardware();
            return CubeCommand{0xdf, 0x03, 0x00, 0x00, 0x00};
        case RequestBattery:
            return CubeCommand{0xdd, 0x04, 0x00, 0xef};
        case ResetSolved:
            // The solved cube: corners 0..7 in 3 bits, zero twists, edges 0..11 in 4 bits,
            // zero flips.
            return CubeCommand{0xd2, 0x0d, 0x05, 0x39, 0x77, 0x00, 0x00,
                               0x01, 0x23, 0x45, 0x67, 0x89, 0xab};
    }
    return state_request();
}

}  // namespace tarvolen
