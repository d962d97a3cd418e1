/*
 * Words an acquisition error for display: the kind picks the prefix, and the stored message
 * follows it unchanged.
 */
#include "vorla-render/gpu_error.hpp"

namespace vorla {

std::string GpuError::format() const {
    switch (kind) {
        case Kind::NoAdapter:
            return "no GPU adapter can draw to this surface: " + message;
        case Kind::NoDevice:
            return "the GPU adapter refused the device: " + message;
    }
    return "unknown GPU error";
}

}  // namespace vorla
