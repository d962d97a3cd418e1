/*
 * Maps between protocol generations and their service UUIDs through one table, searched by
 * from_service and indexed directly by service.
 */
#include "smartcube/generation.hpp"

#include <array>

namespace tarvolen {

namespace {

// The enum value is the index, so the rows must stay in the order of Kind: 0, 1, 2. A new
// generation needs its row here, a place in the from_service list and a case in name.
constexpr std::array<Uuid, 3> services{{
    // Gen2: 6e400001-b5a3-f393-e0a9-e50e24dc4179
    {{0x6e, 0x40, 0x00, 0x01, 0xb5, 0xa3, 0xf3, 0x93, 0xe0, 0xa9, 0xe5, 0x0e, 0x24, 0xdc, 0x41,
      0x79}},
    // Gen3: 8653000a-43e6-47b7-9cb0-5fc21d4ae340
    {{0x86, 0x53, 0x00, 0x0a, 0x43, 0xe6, 0x47, 0xb7, 0x9c, 0xb0, 0x5f, 0xc2, 0x1d, 0x4a, 0xe3,
      0x40}},
    // Gen4: 00000010-0000-fff7-fff6-fff5fff4fff0
    {{0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0xff, 0xf7, 0xff, 0xf6, 0xff, 0xf5, 0xff, 0xf4, 0xff,
      0xf0}},
}};

}  // namespace

std::optional<Generation> Generation::from_service(const Uuid& service) {
    for (Kind kind : {Gen4, Gen3, Gen2})
        if (services[kind] == service) return Generation{kind};
    return std::nullopt;
}

std::string_view Generation::name() const {
    switch (kind) {
        case Gen2:
            return "GAN Gen2";
        case Gen3:
            return "GAN Gen3";
        case Gen4:
            return "GAN Gen4";
    }
    return "GAN";
}

Uuid Generation::service() const {
    return services[kind];
}

}  // namespace tarvolen
