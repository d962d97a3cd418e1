#pragma once
// WindowInput: a window's input as the window system reports it, before the host turns it
// into InputEvents (input_conversion.hpp). The records are platform-neutral: the SDL2 layer
// fills them, tests write them by hand. Positions and pixel deltas are physical pixels of the
// window; wheel lines are lines, in the window library's own sign (positive: up and left).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "vorla-ui/ui/key_chord.hpp"

namespace vorla {

struct WindowInput {
    struct FileHovered {
        std::filesystem::path path;
    };
    struct FileHoverCancelled {};
    struct FileDropped {
        std::filesystem::path path;
    };
    struct Focus {
        bool gained = false;
    };
    // The key as the layout names it: a character string (one code point for a character
    // key), or a named key.
    struct LogicalKey {
        std::string characters;
        std::optional<Key> named;
    };
    struct KeyPress {
        LogicalKey logical;
        // The key's place on the keyboard when it is a digit or letter key: '0'..'9', 'a'..'z'.
        std::optional<char> physical;
        bool pressed = false;
        bool repeat = false;
        bool synthetic = false;
        // The text the key types, when the window library gives it with the key.
        std::string text;
        // The modifier keys held at the event, when the library gives them with it: a
        // difference from the stored flags is a modifier change before the key.
        std::optional<Modifiers> held;
    };
    // Text the window library reports apart from its key, with the modifiers held then.
    struct TextTyped {
        std::string text;
        std::optional<Modifiers> held;
    };
    struct ModifiersChanged {
        Modifiers modifiers;
    };
    struct Composition {
        enum class Kind : std::uint8_t { switched_on, composing, committed, switched_off };
        Kind kind = Kind::composing;
        std::string text;
        std::optional<std::pair<std::uint64_t, std::uint64_t>> cursor;  // byte offsets
    };
    struct PointerMoved {
        float x = 0.0f;
        float y = 0.0f;
    };
    struct PointerEntered {};
    struct PointerLeft {};
    struct Wheel {
        bool lines = true;  // else pixels
        float dx = 0.0f;
        float dy = 0.0f;
    };
    struct PointerButton {
        bool pressed = false;
        // 0 left, 1 right, 2 middle, 3 back, 4 forward; any other number gives nothing.
        std::uint32_t button = 0;
    };
    // Gesture and touch phases: 0 started, 1 moved, 2 ended, 3 cancelled.
    struct Pinch {
        float delta = 0.0f;
        std::uint8_t phase = 0;
    };
    struct Rotation {
        float degrees = 0.0f;
        std::uint8_t phase = 0;
    };
    struct Touch {
        // A force already normalised to 0..1, or one with its maximum (and the pen's
        // altitude angle in radians when the system gives it).
        struct Calibrated {
            double force = 0.0;
            double max_force = 1.0;
            std::optional<double> altitude;
        };
        std::uint8_t phase = 0;
        std::uint64_t finger = 0;
        float x = 0.0f;
        float y = 0.0f;
        std::variant<std::monostate, double, Calibrated> force;
    };

    std::variant<FileHovered, FileHoverCancelled, FileDropped, Focus, KeyPress, TextTyped,
                 ModifiersChanged, Composition, PointerMoved, PointerEntered, PointerLeft, Wheel,
                 PointerButton, Pinch, Rotation, Touch>
        what;
};

}  // namespace vorla
