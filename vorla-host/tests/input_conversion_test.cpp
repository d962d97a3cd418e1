// The window host's input conversion: neutral window input records to InputEvents, and the
// SDL2 layer that fills the records from SDL events.
#include "vorla-host/input_conversion.hpp"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <numbers>

#include "vorla-host/sdl_cursor.hpp"
#include "vorla-host/sdl_input.hpp"
#include "vorla-ui/tests/test_values.hpp"

namespace vorla {
namespace {

using In = WindowInput;
using Ime = InputEvent::Ime;

constexpr Modifiers none{};
constexpr Modifiers shift{.shift = true};
using testing::ctrl;
constexpr Modifiers ctrl_alt{.control = true, .alt = true};
constexpr Modifiers super{.super = true};

// Builds a key press as a window system reports it: the characters the layout gives, the letter of
// the physical key, and the text it types. held stays empty, meaning the event brings no modifiers
// of its own and the stored ones apply; the tests that need held or synthetic set it afterwards.
In key(std::string characters, std::optional<char> physical, std::string text = {}, bool pressed = true,
       bool repeat = false) {
    return In{In::KeyPress{.logical = {.characters = std::move(characters), .named = std::nullopt},
                           .physical = physical,
                           .pressed = pressed,
                           .repeat = repeat,
                           .synthetic = false,
                           .text = std::move(text),
                           .held = std::nullopt}};
}

// A key known by name instead of by character, so characters is empty and there is no physical
// letter. Text may still come with it, as Enter brings "\r".
In named(Key k, std::string text) {
    In in = key({}, std::nullopt, std::move(text));
    std::get<In::KeyPress>(in.what).logical.named = k;
    return in;
}

InputEvent pressed(char32_t c, bool repeat = false) { return InputEvent::Key{Key::character(c), true, repeat}; }

TEST(InputConversion, KeysTextAndTheRestFollowTheTable) {
    struct Case {
        const char* name;
        Modifiers stored;
        In input;
        std::vector<InputEvent> out;
        Modifiers after;
    };
    // Three variants that key() cannot express: a synthetic press, a press whose own modifiers
    // differ from the stored ones, and one whose modifiers equal them.
    In synthetic = key("a", 'a', "a");
    std::get<In::KeyPress>(synthetic.what).synthetic = true;
    In shift_then_a = key("A", 'a', "A");
    std::get<In::KeyPress>(shift_then_a.what).held = shift;
    In same_held = key("a", 'a', "a");
    std::get<In::KeyPress>(same_held.what).held = none;

    // stored is the modifier state before the input and after the state it must leave. Under Ctrl
    // or Super the physical letter replaces a non-ASCII character when there is one: a Cyrillic
    // letter on the c key gives c, while é without a physical letter stays é and q on the a key
    // stays q. Ctrl and Alt together count as AltGr, so that pair types its text where Ctrl alone
    // does not.
    const Case cases[] = {
        {"Ctrl+C on a Cyrillic layout: the physical key, no text", ctrl, key("с", 'c', "с"), {pressed(U'c')}, ctrl},
        {"Ctrl+Alt+E is AltGr: the character and its text", ctrl_alt, key("€", 'e', "€"),
         {pressed(U'€'), InputEvent::Text{"€"}}, ctrl_alt},
        {"Super with a non-ASCII letter takes the physical key", super, key("ф", 'a'), {pressed(U'a')}, super},
        {"a command key off the letters keeps its character", ctrl, key("é", std::nullopt), {pressed(U'é')}, ctrl},
        {"Ctrl with an ASCII letter keeps the logical key", ctrl, key("q", 'a'), {pressed(U'q')}, ctrl},
        {"Enter: the key, its carriage return is no text", none, named(Key::named(NamedKey::enter), "\r"),
         {InputEvent::Key{Key::named(NamedKey::enter), true, false}}, none},
        {"a capital folds to lower case, the text stays", shift, key("A", 'a', "A"),
         {pressed(U'a'), InputEvent::Text{"A"}}, shift},
        {"a held key repeats with the flag", none, key("x", 'x', "x", true, true),
         {pressed(U'x', true), InputEvent::Text{"x"}}, none},
        {"a release types nothing", none, key("x", 'x', "x", false), {InputEvent::Key{Key::character(U'x'), false, false}},
         none},
        {"a dead key with several characters has no code", none, key("^^", std::nullopt, "^"), {InputEvent::Text{"^"}},
         none},
        {"a synthetic key gives nothing", none, synthetic, {}, none},
        {"held modifiers that changed come first", none, shift_then_a,
         {InputEvent::Modifiers{shift}, pressed(U'a'), InputEvent::Text{"A"}}, shift},
        {"held modifiers as stored add nothing", none, same_held, {pressed(U'a'), InputEvent::Text{"a"}}, none},
        {"text apart from its key, control characters dropped", none, In{In::TextTyped{"a\tb\x7f", none}},
         {InputEvent::Text{"ab"}}, none},
        {"text under a command modifier types nothing", none, In{In::TextTyped{"c", ctrl}},
         {InputEvent::Modifiers{ctrl}}, ctrl},
        {"losing the focus clears Shift first", shift, In{In::Focus{false}}, {InputEvent::FocusLost{}}, none},
        {"gaining it keeps the flags", shift, In{In::Focus{true}}, {InputEvent::FocusGained{}}, shift},
        {"a modifier change is stored and told", none, In{In::ModifiersChanged{ctrl}},
         {InputEvent::Modifiers{ctrl}}, ctrl},
        {"pixels are negated", none, In{In::Wheel{.lines = false, .dx = 3, .dy = -4}},
         {InputEvent::WheelPixels{-3, 4}}, none},
        {"a sixth button gives nothing", none, In{In::PointerButton{true, 5}}, {}, none},
        {"the back button", none, In{In::PointerButton{false, 3}}, {InputEvent::PointerButton{false, 3}}, none},
        {"pointer entered gives nothing", none, In{In::PointerEntered{}}, {}, none},
        {"composing keeps text and cursor", none,
         In{In::Composition{In::Composition::Kind::composing, "日本", std::pair<std::uint64_t, std::uint64_t>{3, 3}}},
         {Ime{Ime::Preedit{"日本", std::pair<std::uint64_t, std::uint64_t>{3, 3}}}}, none},
        {"a committed composition is typed text", none, In{In::Composition{In::Composition::Kind::committed, "日本", {}}},
         {InputEvent::Text{"日本"}}, none},
        {"composition switched off", none, In{In::Composition{In::Composition::Kind::switched_off, {}, {}}},
         {Ime{Ime::Disabled{}}}, none},
    };
    for (const Case& c : cases) {
        // convert_input both reads and changes the modifiers, so each case starts from its own
        // copy and the copy is checked afterwards. A changed state without its event, or an event
        // without the change, fails the case.
        Modifiers state = c.stored;
        std::vector<InputEvent> out;
        convert_input(c.input, state, 1.0f, out);
        EXPECT_EQ(out, c.out) << c.name;
        EXPECT_EQ(state, c.after) << c.name;
    }
}

TEST(InputConversion, WheelLinesScaleAndGesturesAndTouchForces) {
    struct Case {
        const char* name;
        In input;
        InputEvent out;
    };
    // One line is 48 units times the scale, with the sign turned: 1 * 48 * 1.5 gives -72. Turning
    // a zero gives -0.0f, which compares equal to 0. A calibrated force is divided by its maximum,
    // 3 / 4 = 0.75, and with an altitude first by its sine: sin(pi / 6) = 0.5, so 1 / 0.5 / 4 =
    // 0.5. The first field of the expected Touch is 1 with a force and 0 without.
    const Case cases[] = {
        {"a notch up at scale 1.5", In{In::Wheel{.lines = true, .dx = 0, .dy = 1}}, InputEvent::WheelLines{-0.0f, -72}},
        {"a notch left", In{In::Wheel{.lines = true, .dx = 1, .dy = 0}}, InputEvent::WheelLines{-72, -0.0f}},
        {"rotation in radians", In{In::Rotation{90, 1}}, InputEvent::Rotate{90 * 0.017453292f, 1}},
        {"a normalised force as it is", In{In::Touch{.phase = 0, .finger = 7, .x = 1, .y = 2, .force = 0.25}},
         InputEvent::Touch{1, 0.25f, 7, 1, 2, 0}},
        {"a calibrated force over its maximum", In{In::Touch{.phase = 1, .finger = 7, .x = 1, .y = 2,
                                                            .force = In::Touch::Calibrated{3.0, 4.0, std::nullopt}}},
         InputEvent::Touch{1, 0.75f, 7, 1, 2, 1}},
        {"and over the altitude's sine first",
         In{In::Touch{.phase = 2, .finger = 7, .x = 1, .y = 2,
                      .force = In::Touch::Calibrated{1.0, 4.0, std::numbers::pi / 6}}},
         InputEvent::Touch{1, 0.5f, 7, 1, 2, 2}},
        {"no force", In{In::Touch{.phase = 3, .finger = 7, .x = 1, .y = 2, .force = {}}},
         InputEvent::Touch{0, 0.0f, 7, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        Modifiers state;
        std::vector<InputEvent> out;
        convert_input(c.input, state, 1.5f, out);
        // Stops the test on a wrong count, since out[0] is read next.
        ASSERT_EQ(out.size(), 1u) << c.name;
        // The force goes through a division and a sine, so it is compared with a tolerance. The
        // expected force is then copied over it, which lets the other fields be compared exactly.
        if (const auto* touch = out[0].get<InputEvent::Touch>()) {
            EXPECT_NEAR(touch->force, c.out.get<InputEvent::Touch>()->force, 1e-6) << c.name;
            InputEvent::Touch same = *touch;
            same.force = c.out.get<InputEvent::Touch>()->force;
            EXPECT_EQ(InputEvent(same), c.out) << c.name;
            continue;
        }
        EXPECT_EQ(out[0], c.out) << c.name;
    }
}

// SDL events made by hand: the layer reads their fields only.
SDL_Event wheel(float x, float y, bool flipped = false) {
    // Zeroed first, so the whole-step x and y of the event stay 0. The cases still expect
    // movement, so the layer has to read preciseX and preciseY.
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = 1;
    e.wheel.preciseX = x;
    e.wheel.preciseY = y;
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return e;
}

SDL_Event editing(const char* text, int start, int length) {
    SDL_Event e{};
    e.type = SDL_TEXTEDITING;
    e.edit.windowID = 1;
    // Copies at most one byte less than the array holds. The event was zeroed, so the text stays
    // terminated even when it is cut.
    std::strncpy(e.edit.text, text, sizeof e.edit.text - 1);
    e.edit.start = start;
    e.edit.length = length;
    return e;
}

// A composition longer than SDL_TEXTEDITING holds; the caller keeps the text.
SDL_Event editing_ext(char* text, int start, int length) {
    SDL_Event e{};
    e.type = SDL_TEXTEDITING_EXT;
    e.editExt.windowID = 1;
    // The event borrows the caller's buffer. Here that is an array on the test's stack, so nothing
    // may free it.
    e.editExt.text = text;
    e.editExt.start = start;
    e.editExt.length = length;
    return e;
}

// mod is the modifier state SDL reports along with the key, the key itself included: pressing the
// left Ctrl comes with KMOD_LCTRL, releasing it with 0. The state field is left at 0, so press and
// release are told apart by the event's type.
SDL_Event key_down(SDL_Keycode sym, SDL_Scancode code, Uint16 mod) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = 1;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = code;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event key_up(SDL_Keycode sym, SDL_Scancode code, Uint16 mod) {
    SDL_Event e = key_down(sym, code, mod);
    e.type = SDL_KEYUP;
    return e;
}

// kind is one of the SDL_WINDOWEVENT_ values; such events share one type and differ in this field.
SDL_Event window_event(Uint8 kind) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = 1;
    e.window.event = kind;
    return e;
}

TEST(SdlInput, EventsReachTheUiInItsUnits) {
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        std::vector<InputEvent> out;
    };
    // SDL reports the pointer in window units. The cases use a window of scale 2, so (10, 20)
    // becomes (20, 40) physical pixels.
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = 1;
    motion.motion.x = 10;
    motion.motion.y = 20;
    SDL_Event touch_motion = motion;
    // SDL also sends mouse events made from touches and marks them with this id. The finger
    // arrives as its own event, so letting the copy through would count one touch twice.
    touch_motion.motion.which = SDL_TOUCH_MOUSEID;
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.windowID = 1;
    finger.tfinger.fingerId = 9;
    // SDL gives finger positions as fractions of the window: 0.5 * 800 = 400 and 0.25 * 600 = 150.
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    finger.tfinger.pressure = 0.5f;
    SDL_Event forward{};
    forward.type = SDL_MOUSEBUTTONDOWN;
    forward.button.windowID = 1;
    forward.button.button = SDL_BUTTON_X2;
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    typed.text.windowID = 1;
    std::strcpy(typed.text.text, "é");
    // Fifteen characters of three bytes each, more than the fixed array of a plain editing event
    // holds. The cursor at character 15 is therefore byte 45, the end of the text.
    char long_text[] = "漢字かな交じり文の長い変換候補";  // 45 bytes
    SDL_Event typed_c = typed;
    std::strcpy(typed_c.text.text, "c");

    // SDL counts composition positions in characters and the UI in bytes, so the cursor after 日
    // moves from 1 to 3, and a selection of two characters from 0 ends at byte 6. Positive x means
    // right in SDL but left in the neutral record, so a tilt right has to change its sign on the
    // way to end as +72. A flipped wheel reverses what SDL reports.
    const Case cases[] = {
        {"a notch away from the user at scale 1.5", {wheel(0, 1)}, {InputEvent::WheelLines{-0.0f, -72}}},
        {"a tilt right", {wheel(1, 0)}, {InputEvent::WheelLines{72, 0}}},
        {"a flipped wheel turns back", {wheel(0, 1, true)}, {InputEvent::WheelLines{0, 72}}},
        {"composing 日本 with the cursor after 日: on, then bytes (3, 3)",
         {editing("日本", 1, 0)},
         {Ime{Ime::Enabled{}}, Ime{Ime::Preedit{"日本", std::pair<std::uint64_t, std::uint64_t>{3, 3}}}}},
        {"composing again does not switch on again, a selection spans bytes",
         {editing("日", 0, 0), editing("日本", 0, 2)},
         {Ime{Ime::Enabled{}}, Ime{Ime::Preedit{"日", std::pair<std::uint64_t, std::uint64_t>{0, 0}}},
          Ime{Ime::Preedit{"日本", std::pair<std::uint64_t, std::uint64_t>{0, 6}}}}},
        {"a composition past 32 bytes arrives whole, its cursor at the end",
         {editing_ext(long_text, 15, 0)},
         {Ime{Ime::Enabled{}}, Ime{Ime::Preedit{long_text, std::pair<std::uint64_t, std::uint64_t>{45, 45}}}}},
        {"an empty composition switches off, once", {editing("a", 1, 0), editing("", 0, 0), editing("", 0, 0)},
         {Ime{Ime::Enabled{}}, Ime{Ime::Preedit{"a", std::pair<std::uint64_t, std::uint64_t>{1, 1}}},
          Ime{Ime::Disabled{}}}},
        {"Ctrl+C with a Cyrillic keysym: the modifiers first, then c",
         {key_down(0x441, SDL_SCANCODE_C, KMOD_LCTRL)},
         {InputEvent::Modifiers{ctrl}, pressed(U'c')}},
        {"F13 and Enter on the keypad are named", {key_down(SDLK_F13, SDL_SCANCODE_F13, 0), key_down(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0)},
         {InputEvent::Key{Key::function(13), true, false}, InputEvent::Key{Key::named(NamedKey::enter), true, false}}},
        {"typed text with the modifiers of the moment", {typed}, {InputEvent::Text{"é"}}},
        {"c, then Ctrl before the batch is drained: the c is typed",
         {key_down(SDLK_c, SDL_SCANCODE_C, 0), typed_c, key_down(SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL)},
         {pressed(U'c'), InputEvent::Text{"c"}, InputEvent::Modifiers{ctrl}}},
        {"Ctrl+c types nothing even when Ctrl is up by the drain",
         {key_down(SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL), key_down(SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL), typed_c,
          key_up(SDLK_LCTRL, SDL_SCANCODE_LCTRL, 0)},
         {InputEvent::Modifiers{ctrl}, pressed(U'c'), InputEvent::Modifiers{}}},
        {"a motion in physical pixels; the touch's mouse copy is dropped", {motion, touch_motion},
         {InputEvent::PointerMoved{20, 40}}},
        {"a finger over the physical size", {finger}, {InputEvent::Touch{1, 0.5f, 9, 400, 150, 0}}},
        {"the forward button", {forward}, {InputEvent::PointerButton{true, 4}}},
        {"leaving, and losing the focus", {window_event(SDL_WINDOWEVENT_LEAVE), window_event(SDL_WINDOWEVENT_FOCUS_LOST)},
         {InputEvent::PointerLeft{}, InputEvent::FocusLost{}}},
    };
    for (const Case& c : cases) {
        // One window serves all the events of a case, because composing and key_mods carry over
        // from one event to the next. That is how a second composition does not switch on again
        // and a second empty one does not switch off again. Width and height are already physical
        // pixels.
        SdlInputWindow window{.scale = 2.0f, .width = 800, .height = 600, .composing = false, .key_mods = std::nullopt};
        std::vector<SystemEvent> records;
        // SDL's state when the batch is drained: the last key event's.
        const std::uint16_t drained = c.events.back().type == SDL_KEYDOWN ? c.events.back().key.keysym.mod : 0;
        // Every event of the batch is given the same drained state, as if all were handled after
        // the last had happened. In the case where Ctrl follows a typed c, that state already has
        // Ctrl, yet the c must be typed: the modifiers of the key events count, not those of the
        // drain.
        for (const SDL_Event& e : c.events) sdl_input_events(e, window, drained, records);
        Modifiers modifiers;
        std::vector<InputEvent> out;
        // The second half of the path: the records go through the same conversion as in the tests
        // above, with one modifier state for the whole case so that a change made by one record
        // reaches the next. The scale of 1.5 here is the UI's, used for wheel lines, and is
        // separate from the window's scale of 2.
        for (const SystemEvent& record : records) {
            // std::get throws if the layer produced a record other than window input, which fails
            // the test.
            const auto& input = std::get<SystemEvent::Input>(record.what);
            EXPECT_EQ(input.window, 1u) << c.name;
            convert_input(input.input, modifiers, 1.5f, out);
        }
        EXPECT_EQ(out, c.out) << c.name;
    }
}

TEST(SdlCursor, EveryShapeHasACursorAndGrabbingIsOurOwn) {
    // An empty value means SDL has no system cursor for the shape. Grabbing is the one such shape
    // here, and its picture comes from grab_cursor_pixels.
    const std::pair<CursorShape, std::optional<int>> shapes[] = {
        {CursorShape::Default, SDL_SYSTEM_CURSOR_ARROW},      {CursorShape::Text, SDL_SYSTEM_CURSOR_IBEAM},
        {CursorShape::ResizeEastWest, SDL_SYSTEM_CURSOR_SIZEWE}, {CursorShape::ResizeNorthSouth, SDL_SYSTEM_CURSOR_SIZENS},
        {CursorShape::Grabbing, std::nullopt},                {CursorShape::Pointer, SDL_SYSTEM_CURSOR_HAND},
        {CursorShape::ResizeNwSe, SDL_SYSTEM_CURSOR_SIZENWSE}, {CursorShape::ResizeNeSw, SDL_SYSTEM_CURSOR_SIZENESW},
    };
    for (const auto& [shape, system] : shapes) EXPECT_EQ(sdl_system_cursor(shape), system) << int(shape);
    const std::vector<std::uint8_t> hand = grab_cursor_pixels();
    // Four bytes a pixel, rows without padding. Stops the test on a wrong size, since the lookups
    // below index the buffer unchecked.
    ASSERT_EQ(hand.size(), std::size_t{grab_cursor_side * grab_cursor_side * 4});
    // Alpha is the last of a pixel's four bytes, so pixel (x, y) has it at (y * side + x) * 4 + 3.
    const auto alpha_at = [&](int x, int y) { return hand[static_cast<std::size_t>((y * grab_cursor_side + x) * 4 + 3)]; };
    EXPECT_EQ(alpha_at(8, 8), 255) << "the hot spot lies on the hand";
    // The corner has to be transparent, or the cursor would show as a filled square around the
    // hand.
    EXPECT_EQ(alpha_at(0, 0), 0);
}

}  // namespace
}  // namespace vorla
