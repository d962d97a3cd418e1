#pragma once
// The framework's own SVG icons: static texts borrowed by every command that draws them, each
// with its key (the FNV-1a hash of its bytes) computed at compile time, so drawing one
// allocates nothing. The chevrons, minus and plus are stroked 24 × 24 paths; the four popup
// arrows are filled triangles with a 2 × 1 or 1 × 2 view box.

#include <cstdint>
#include <string_view>

namespace vorla {

constexpr std::uint64_t fnv1a_64_constant(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char byte : bytes) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

struct BuiltinSvg {
    std::string_view text;
    std::uint64_t key;

    constexpr explicit BuiltinSvg(std::string_view svg) : text(svg), key(fnv1a_64_constant(svg)) {}
};

namespace builtin_icons {

inline constexpr BuiltinSvg chevron_right{
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" fill=\"none\" "
    "stroke=\"black\" stroke-width=\"2\" stroke-linecap=\"round\" stroke-linejoin=\"round\">"
    "<path d=\"M9 6l6 6-6 6\"/></svg>"};
inline constexpr BuiltinSvg chevron_down{
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" fill=\"none\" "
    "stroke=\"black\" stroke-width=\"2\" stroke-linecap=\"round\" stroke-linejoin=\"round\">"
    "<path d=\"M6 9l6 6 6-6\"/></svg>"};
inline constexpr BuiltinSvg chevron_left{
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" fill=\"none\" "
    "stroke=\"black\" stroke-width=\"2\" stroke-linecap=\"round\" stroke-linejoin=\"round\">"
    "<path d=\"M15 6l-6 6 6 6\"/></svg>"};

// The mark of a check item that is on.
inline constexpr BuiltinSvg check_mark{
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" fill=\"none\" "
    "stroke=\"black\" stroke-width=\"2\" stroke-linecap=\"round\" stroke-linejoin=\"round\">"
    "<path d=\"M5 12.5l4.5 4.5L19 7.5\"/></svg>"};

// The step buttons' minus and plus.
inline constexpr BuiltinSvg minus{
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" fill=\"none\" "
    "stroke=\"black\" stroke-width=\"2\" stroke-linecap=\"round\" stroke-linejoin=\"round\">"
    "<path d=\"M5 12h14\"/></svg>"};
inline constexpr BuiltinSvg plus{
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" fill=\"none\" "
    "stroke=\"black\" stroke-width=\"2\" stroke-linecap=\"round\" stroke-linejoin=\"round\">"
    "<path d=\"M5 12h14M12 5v14\"/></svg>"};

// Popup arrows by the side the popup was placed on: 0 above its anchor (pointing down),
// 1 below (up), 2 left of it (right), 3 right of it (left).
inline constexpr BuiltinSvg arrow_down{
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 2 1\"><path d=\"M0 0L1 1L2 0Z\"/></svg>"};
inline constexpr BuiltinSvg arrow_up{
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 2 1\"><path d=\"M0 1L1 0L2 1Z\"/></svg>"};
inline constexpr BuiltinSvg arrow_right{
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1 2\"><path d=\"M0 0L1 1L0 2Z\"/></svg>"};
inline constexpr BuiltinSvg arrow_left{
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1 2\"><path d=\"M1 0L0 1L1 2Z\"/></svg>"};

}  // namespace builtin_icons
}  // namespace vorla
