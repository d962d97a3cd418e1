#pragma once
// What acquiring the GPU reports instead of a device. Each kind carries the platform's own
// error text unchanged (EGL, SDL or the context check).

#include <cstdint>
#include <string>

namespace vorla {

struct GpuError {
    enum class Kind : std::uint8_t {
        // No 3.3 core context could be made for the surface.
        NoAdapter,
        // The context was made but is below OpenGL 3.3 core or below a required limit.
        NoDevice,
    };
    Kind kind = Kind::NoAdapter;
    std::string message;

    std::string format() const;
    bool operator==(const GpuError&) const = default;
};

}  // namespace vorla
