// Feeds arbitrary texts, and arbitrary colourings of the 54 stickers, to the facelet
// reader. A text that reads must be exactly the facelet string of what it read: a reader
// that loses a sticker on the way would let two strings, one of them no real cube, stand
// for the same state.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cube-core/cubie_cube.hpp"

namespace {

using namespace tarvolen;

void check(std::string_view text) {
    const auto read = CubieCube::from_facelets(text);
    if (!read) return;
    if (!read->permutations_valid() || read->to_facelets() != text) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    check(std::string_view(reinterpret_cast<const char*>(data), size));
    // The same bytes as sticker colours with the centres in place, which reaches the
    // corner and edge rules far more often than raw text does.
    if (size < 54) return 0;
    std::string colours(54, 'U');
    for (std::size_t i = 0; i < 54; ++i)
        colours[i] = i % 9 == 4 ? "URFDLB"[i / 9] : "URFDLB"[data[i] % 6];
    check(colours);
    return 0;
}
