#pragma once
// UiEvent: what the Ui reports to the app. Input dispatch, the accessibility actions and the
// layout pass queue these in the Ui's pending list while they work; the window host takes the
// whole list once per turn (Ui::poll_wakeup) and hands it to the app. The Ui never acts on
// its own events, and a widget named in one may be gone by the time the app reads it: check
// it with Ui::contains first.
//
// Each payload type carries its kind number; kind 23 has no event. Points are physical
// pixels. A WidgetId that may be absent is none (generation 0).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "vorla-ui/base/point.hpp"
#include "vorla-ui/ui/key_chord.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {

struct UiEvent {
    // A button other than the secondary one released over the widget it pressed, or a key
    // or accessibility activation (count 1).
    struct Click {
        static constexpr std::uint8_t kind = 0;
        std::uint8_t button = 0;  // 0 primary
        std::uint32_t count = 1;
        WidgetId widget;
        Modifiers modifiers;
        bool operator==(const Click&) const = default;
    };
    struct PointerPressed {
        static constexpr std::uint8_t kind = 1;
        Point point;
        WidgetId widget;
        bool operator==(const PointerPressed&) const = default;
    };
    struct PointerDragged {
        static constexpr std::uint8_t kind = 2;
        Point point;  // the pointer's new position
        WidgetId widget;
        bool operator==(const PointerDragged&) const = default;
    };
    struct PointerReleased {
        static constexpr std::uint8_t kind = 3;
        Point point;  // (0, 0) when the primary button was not down
        WidgetId widget;
        bool operator==(const PointerReleased&) const = default;
    };
    struct KeyAction {
        static constexpr std::uint8_t kind = 4;
        std::uint8_t action = 0;
        WidgetId widget;
        Modifiers modifiers;
        bool operator==(const KeyAction&) const = default;
    };
    struct Toggled {
        static constexpr std::uint8_t kind = 5;
        bool checked = false;  // the new state
        WidgetId widget;
        bool operator==(const Toggled&) const = default;
    };
    struct TextChanged {
        static constexpr std::uint8_t kind = 6;
        WidgetId widget;
        bool operator==(const TextChanged&) const = default;
    };
    struct EditCommitted {
        static constexpr std::uint8_t kind = 7;
        WidgetId widget;
        bool operator==(const EditCommitted&) const = default;
    };
    struct Submitted {
        static constexpr std::uint8_t kind = 8;
        WidgetId widget;
        bool operator==(const Submitted&) const = default;
    };
    // Typed or committed text that no text input being edited took (may be empty).
    struct WidgetText {
        static constexpr std::uint8_t kind = 9;
        WidgetId widget;
        std::string text;
        bool operator==(const WidgetText&) const = default;
    };
    struct LinkActivated {
        static constexpr std::uint8_t kind = 10;
        WidgetId widget;
        std::string target;
        bool operator==(const LinkActivated&) const = default;
    };
    struct Shortcut {
        static constexpr std::uint8_t kind = 11;
        std::uint32_t command = 0;
        bool operator==(const Shortcut&) const = default;
    };
    struct SliderChanged {
        static constexpr std::uint8_t kind = 12;
        float value = 0.0f;
        WidgetId widget;
        bool operator==(const SliderChanged&) const = default;
    };
    struct FocusChanged {
        static constexpr std::uint8_t kind = 13;
        WidgetId previous;  // either may be none
        WidgetId current;
        bool operator==(const FocusChanged&) const = default;
    };
    struct ContextMenu {
        static constexpr std::uint8_t kind = 14;
        Point point;
        WidgetId widget;
        bool operator==(const ContextMenu&) const = default;
    };
    struct DragStarted {
        static constexpr std::uint8_t kind = 15;
        WidgetId widget;
        bool operator==(const DragStarted&) const = default;
    };
    struct Dropped {
        static constexpr std::uint8_t kind = 16;
        WidgetId target;  // none when the drag ended without one
        WidgetId dragged;
        bool operator==(const Dropped&) const = default;
    };
    struct DragOutcome {
        static constexpr std::uint8_t kind = 17;
        WidgetId widget;
        std::uint8_t value = 0;
        bool operator==(const DragOutcome&) const = default;
    };
    struct FileHover {
        static constexpr std::uint8_t kind = 18;
        WidgetId widget;  // none when the files left every target
        bool operator==(const FileHover&) const = default;
    };
    struct FilesDropped {
        static constexpr std::uint8_t kind = 19;
        WidgetId widget;
        std::vector<std::filesystem::path> paths;
        bool operator==(const FilesDropped&) const = default;
    };
    // A press outside a popup, or the cancel key: the popup stays until the app closes it.
    struct DismissPopup {
        static constexpr std::uint8_t kind = 20;
        WidgetId popup;
        bool operator==(const DismissPopup&) const = default;
    };
    struct GutterClicked {
        static constexpr std::uint8_t kind = 21;
        std::uint64_t line = 0;
        WidgetId widget;
        bool operator==(const GutterClicked&) const = default;
    };
    struct FoldToggled {
        static constexpr std::uint8_t kind = 22;
        bool folded = false;
        std::uint64_t line = 0;
        WidgetId widget;
        bool operator==(const FoldToggled&) const = default;
    };
    // An accessibility action that no other kind covers.
    struct AccessAction {
        static constexpr std::uint8_t kind = 24;
        std::uint8_t action = 0;
        WidgetId widget;
        bool operator==(const AccessAction&) const = default;
    };
    struct ClipboardError {
        static constexpr std::uint8_t kind = 25;
        // 0 and 2 the clipboard service's two known failure types, 1 any other failure.
        std::uint8_t error_kind = 1;
        std::string message;
        bool operator==(const ClipboardError&) const = default;
    };
    // A two-key shortcut began (with its first chord), or its wait ended (none).
    struct ChordPending {
        static constexpr std::uint8_t kind = 26;
        std::optional<KeyChord> chord;
        bool operator==(const ChordPending&) const = default;
    };
    struct ChordCaptured {
        static constexpr std::uint8_t kind = 27;
        WidgetId widget;
        KeyChord chord;  // normalised
        bool operator==(const ChordCaptured&) const = default;
    };
    struct Gesture {
        static constexpr std::uint8_t kind = 28;
        WidgetId widget;
        Point centre;
        float scale = 1.0f;
        Point pan;
        float rotation = 0.0f;  // radians
        std::uint8_t phase = 0;
        bool operator==(const Gesture&) const = default;
    };
    struct WidgetDrag {
        static constexpr std::uint8_t kind = 29;
        WidgetId widget;
        std::uint8_t phase = 0;  // 3 ended
        Point movement;          // from the start
        Point velocity;          // at release
        bool operator==(const WidgetDrag&) const = default;
    };
    // A pull-to-refresh released beyond its trigger distance.
    struct Refresh {
        static constexpr std::uint8_t kind = 30;
        WidgetId widget;
        bool operator==(const Refresh&) const = default;
    };

    using Payload =
        std::variant<Click, PointerPressed, PointerDragged, PointerReleased, KeyAction, Toggled,
                     TextChanged, EditCommitted, Submitted, WidgetText, LinkActivated, Shortcut,
                     SliderChanged, FocusChanged, ContextMenu, DragStarted, Dropped, DragOutcome,
                     FileHover, FilesDropped, DismissPopup, GutterClicked, FoldToggled,
                     AccessAction, ClipboardError, ChordPending, ChordCaptured, Gesture,
                     WidgetDrag, Refresh>;

    Payload payload;

    template <class T>
    requires std::is_constructible_v<Payload, T&&>
    UiEvent(T&& event)  // NOLINT: implicit, so that any payload can be pushed as it is
        : payload(std::forward<T>(event)) {}

    std::uint8_t kind() const {
        return std::visit([](const auto& event) { return event.kind; }, payload);
    }
    template <class T>
    const T* get() const {
        return std::get_if<T>(&payload);
    }

    bool operator==(const UiEvent&) const = default;
};

}  // namespace vorla
