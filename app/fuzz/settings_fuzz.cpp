// Feeds arbitrary bytes to the settings reader. A record it accepts whose numbers are all
// finite must read back equal from the writer's text, and a look built from it must have
// every number in its range; nothing may stop.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/settings/cube_look.hpp"
#include "app/settings/settings_keys.hpp"
#include "app/settings/settings_reader.hpp"
#include "app/settings/settings_writer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarvolen;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    auto settings = read_settings(text);
    if (!settings) {
        const JsonError& error = settings.error();
        if (error.line == 0 || error.column == 0 || error.line > size + 1 ||
            error.column > size + 1) {
            __builtin_trap();
        }
        return 0;
    }
    bool finite = true;
    for (float CubeSettings::*field : settings_keys::shape_fields)
        finite = finite && std::isfinite(settings->cube.*field);
    if (finite) {
        auto again = read_settings(settings_json(*settings));
        if (!again || *again != *settings) __builtin_trap();
    }

    auto look = CubeLook::from_settings(settings->cube);
    if (look) {
        for (std::size_t i = 0; i < CubeLook::shape_count; ++i) {
            const ShapeRange range = CubeLook::shape_range(i);
            if (!(look->shape(i) >= range.min && look->shape(i) <= range.max)) __builtin_trap();
        }
    }
    return 0;
}
