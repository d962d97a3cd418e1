#pragma once
// The GAN protocol generations, told apart by the cube's service UUID. Only generation 4 is
// linked and decoded; the others are recognised so that the link can say so.

#include <cstdint>
#include <optional>
#include <string_view>

#include "smartcube/uuid.hpp"

namespace tarvolen {

struct Generation {
    enum Kind : std::uint8_t { Gen2 = 0, Gen3 = 1, Gen4 = 2 };
    Kind kind = Gen4;

    constexpr Generation(Kind k) : kind(k) {}

    // The generation whose service UUID this is, looking at Gen4 first, then Gen3, then Gen2.
    static std::optional<Generation> from_service(const Uuid& service);
    // "GAN Gen2", "GAN Gen3" or "GAN Gen4".
    std::string_view name() const;
    // The UUID of the generation's GAN service.
    Uuid service() const;

    friend constexpr bool operator==(Generation, Generation) = default;
};

}  // namespace tarvolen
