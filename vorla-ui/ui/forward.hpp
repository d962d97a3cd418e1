/*
 * Declares types by name alone, so that a header can refer to them without pulling in their
 * definitions. The structs and classes stay incomplete here: a reference, a pointer or a function
 * declaration may use them, but a member held by value, a sizeof or a member call needs the
 * defining header. The enums are complete, because their underlying type is given.
 */
#pragma once
// The names of the Ui and of the types its header mentions, for headers that only pass them
// by reference or pointer: include this instead of ui.hpp where no member is called.

#include <cstdint>
#include <memory>

namespace vorla {

namespace flex {
// The nested namespaces matter: declared directly in vorla, these names would introduce different
// types from the ones in flex.
struct AvailableSpace;
struct Size;
}  // namespace flex
namespace text {
struct LayoutRun;
}  // namespace text

// Like the other enums here, it can be passed and stored by value, but its enumerators cannot be
// named. The underlying type must equal the one in the definition, or a source that sees both does
// not compile.
enum class AccessAction : std::uint8_t;
struct AccessBuild;
struct AccessNode;
struct AccessRecord;
enum class AccessRole : std::uint8_t;
struct AccessState;
struct AccessTextSelection;
struct ActionRequest;
struct AnchorEntry;
struct AnnotatedRange;
struct BlinkState;
struct BuildState;
struct Caret;
struct CaretEntry;
struct CaretSnapshot;
struct CaretState;
struct Chart;
struct ChartIds;
struct ChordState;
class Clipboard;
struct ClipboardError;
struct ColorSpan;
struct CompositionForLayout;
struct CompositionRecord;
enum class CursorShape : std::uint8_t;
enum class CustomInput : std::uint32_t;
class CustomWidget;
struct DialogHandle;
struct DialogSpec;
struct DisplayText;
struct EditGroup;
class EditKeyMap;
enum class EditKind : std::uint8_t;
struct EditState;
class FieldText;
struct FocusState;
struct FoldMarker;
struct FoldRange;
struct FoldRegion;
enum class FoldState : std::uint8_t;
struct FontContent;
struct HiddenRange;
struct History;
class IconSource;
struct InputEvent;
struct InputRefs;
struct InteractionSnapshot;
class Key;
struct KeyChord;
struct Layers;
struct LayoutPassState;
class LayoutTree;
struct LeavingWidget;
struct Locale;
struct Modifiers;
struct Motion;
struct MotionPolicy;
class NodeTable;
struct PaintState;
class Painter;
struct PanTarget;
struct PendingEvents;
struct PointerSample;
struct PointerState;
struct PopupAnchor;
struct RebuildState;
struct RememberedSelection;
struct RemovalState;
struct RichPiece;
struct RichSpan;
struct RoleMatch;
struct ScrollState;
struct ShortcutScopes;
class Shortcuts;
struct SliderContent;
struct Style;
struct StyleChange;
struct StyleEdges;
struct StyleLength;
class StyleSheet;
struct TextAlignment;
struct TextLayout;
struct TextLayoutParams;
struct TextPaintTables;
struct TextRunCache;
struct TextState;
struct Theme;
class ThemeTable;
struct TouchFinger;
enum class TouchGesture : std::uint8_t;
struct TouchHandle;
struct TouchSelection;
struct TouchState;
struct TouchStep;
struct TreeUpdate;
class Ui;
struct UiCounters;
struct UiEvent;
struct UiInternal;
struct UiText;
struct VisualChange;
class WidgetHooks;
struct WidgetKind;
enum class WidgetKindTag : std::uint8_t;
struct WidgetNode;
struct WidgetTables;
struct WindowFrame;
struct WindowRequest;
class Wording;
// The alias names the specialization without instantiating it, so CustomWidget may be incomplete
// here. Code that destroys an owned widget needs its full definition.
template <class T>
class SideTable;

using CustomWidgetTable = SideTable<std::unique_ptr<CustomWidget>>;

}  // namespace vorla
