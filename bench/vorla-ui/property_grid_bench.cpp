/*
 * Times how long a Ui takes to rebuild when a PropertyGrid is handed the same property list again
 * and builds its widgets under a newly set root. One pass and one layout run before the timed
 * loop, so the loop measures repeated passes and not the first creation of the widgets.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/widgets/property_grid.hpp"

namespace {

using namespace vorla;

std::vector<Property<std::uint8_t>> cube_colors() {
    const char* labels[] = {"Up",  "Right", "Front", "Down", "Left", "Back", "Between the panels",
                            "Logo"};
    std::vector<Property<std::uint8_t>> list;
    // The slot picks the label, sets the red channel and is stored as the property's own value:
    // slot 3 gives "Down" with red 0.3. The bound has to match the eight labels.
    for (std::uint8_t slot = 0; slot < 8; ++slot)
        list.push_back({{{PropertyKind::Color{}},
                         labels[slot],
                         std::nullopt,
                         std::nullopt,
                         {PropertyValue::Color{Rgba{0.1f * slot, 0.5f, 0.2f, 1.0f}}},
                         false},
                        slot});
    return list;
}

// One rebuild of the settings page's grid: the app hands it the same eight colours and
// builds it, the Ui finding every widget again by key.
void BM_SetUnchangedColorsAndBuild(benchmark::State& state) {
    Ui ui{Fonts()};
    PropertyGrid<std::uint8_t> grid({});
    grid.title = "The cube's colors";
    grid.picker_images = ColorPicker::Images{{1, 1}, {2, 1}, {3, 1}};
    const std::vector<Property<std::uint8_t>> colors = cube_colors();
    auto pass = [&] {
        ui.rebuild([&](Ui& u) {
            grid.set_properties(colors);
            grid.build(u, u.set_root(Style{}));
        });
    };
    pass();
    (void)ui.layout(800.0f, 600.0f);
    for (auto _ : state)
        pass();
}
BENCHMARK(BM_SetUnchangedColorsAndBuild)->Unit(benchmark::kMicrosecond);

}  // namespace
