#pragma once
// InputEvent: what the window host hands the Ui, one at a time, through Ui::handle_event. The
// host turns each window-system event into zero, one or two of these in order and gives the
// raw event to the app only when the Ui used none of them.
//
// Positions are window coordinates in physical pixels, y down; wheel deltas are physical
// pixels too (a line is 48 logical pixels, negated). Custom widgets get the same type for
// their events, with positions relative to their rect (EventContext says which event it is).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "vorla-ui/ui/key_chord.hpp"

namespace vorla {

struct InputEvent {
    struct FileHovered {
        std::filesystem::path path;
        bool operator==(const FileHovered&) const = default;
    };
    // Never made by this host; routed when it comes.
    struct FileHoverMoved {
        float x = 0.0f;
        float y = 0.0f;
        bool operator==(const FileHoverMoved&) const = default;
    };
    struct FileHoverCancelled {
        bool operator==(const FileHoverCancelled&) const = default;
    };
    // One event per file dropped.
    struct FileDropped {
        std::filesystem::path path;
        bool operator==(const FileDropped&) const = default;
    };
    // Never made by this host; routed when it comes.
    struct DragOutcome {
        std::uint8_t value = 0;
        bool operator==(const DragOutcome&) const = default;
    };
    struct PointerMoved {
        float x = 0.0f;
        float y = 0.0f;
        bool operator==(const PointerMoved&) const = default;
    };
    struct PointerLeft {
        bool operator==(const PointerLeft&) const = default;
    };
    struct PointerButton {
        bool pressed = false;
        std::uint8_t button = 0;  // 0 left, 1 right, 2 middle, 3 back, 4 forward
        bool operator==(const PointerButton&) const = default;
    };
    struct WheelPixels {
        float dx = 0.0f;
        float dy = 0.0f;
        bool operator==(const WheelPixels&) const = default;
    };
    struct WheelLines {
        float dx = 0.0f;
        float dy = 0.0f;
        bool operator==(const WheelLines&) const = default;
    };
    // A press or release the window system did not synthesise.
    struct Key {
        ChordKey key = ChordKey::named(NamedKey::escape);
        bool pressed = false;
        bool repeat = false;
        bool operator==(const Key&) const = default;
    };
    // The text of a key press, or text the input method committed.
    struct Text {
        std::string text;
        bool operator==(const Text&) const = default;
    };
    struct Ime {
        struct Preedit {
            std::string text;
            std::optional<std::pair<std::uint64_t, std::uint64_t>> cursor;  // byte offsets
            bool operator==(const Preedit&) const = default;
        };
        struct Enabled {
            bool operator==(const Enabled&) const = default;
        };
        struct Disabled {
            bool operator==(const Disabled&) const = default;
        };
        std::variant<Preedit, Enabled, Disabled> event;
        bool operator==(const Ime&) const = default;
    };
    struct Modifiers {
        vorla::Modifiers modifiers;
        bool operator==(const Modifiers&) const = default;
    };
    struct FocusLost {
        bool operator==(const FocusLost&) const = default;
    };
    struct FocusGained {
        bool operator==(const FocusGained&) const = default;
    };
    struct Touch {
        std::uint32_t has_force = 0;
        float force = 0.0f;
        std::uint64_t id = 0;
        float x = 0.0f;
        float y = 0.0f;
        std::uint8_t phase = 0;  // 0 started, 1 moved, 2 ended, 3 cancelled
        bool operator==(const Touch&) const = default;
    };
    struct Pinch {
        float delta = 0.0f;
        std::uint8_t phase = 0;
        bool operator==(const Pinch&) const = default;
    };
    struct Rotate {
        float radians = 0.0f;
        std::uint8_t phase = 0;
        bool operator==(const Rotate&) const = default;
    };

    using Payload = std::variant<FileHovered, FileHoverMoved, FileHoverCancelled, FileDropped,
                                 DragOutcome, PointerMoved, PointerLeft, PointerButton,
                                 WheelPixels, WheelLines, Key, Text, Ime, Modifiers, FocusLost,
                                 FocusGained, Touch, Pinch, Rotate>;

    Payload payload;

    template <class T>
    requires std::is_constructible_v<Payload, T&&>
    InputEvent(T&& event)  // NOLINT: implicit, so that any variant can be handed over as it is
        : payload(std::forward<T>(event)) {}

    // The variant's place in the type: FileHovered 0 to Rotate 18.
    std::uint8_t kind() const { return static_cast<std::uint8_t>(payload.index()); }
    template <class T>
    const T* get() const {
        return std::get_if<T>(&payload);
    }
    template <class T>
    T* get() {
        return std::get_if<T>(&payload);
    }

    bool operator==(const InputEvent&) const = default;
};

}  // namespace vorla
