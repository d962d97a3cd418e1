#pragma once
// The layout style of one node: the flexbox and grid properties the engine reads. Lengths
// are physical pixels; the widget builder has already scaled them and, for a right-to-left
// locale, mirrored the box sides, so the engine takes left and right literally.

#include <cstdint>
#include <optional>
#include <vector>

namespace vorla::flex {

enum class Unit : std::uint8_t { Auto, Px, Percent };

// A tagged length. Percentages are given as numbers of percent (50 is one half). Equality
// compares numbers, so 0 equals -0 and NaN equals nothing.
struct Length {
    float value = 0.0f;
    Unit unit = Unit::Auto;

    static constexpr Length px(float v) { return {v, Unit::Px}; }
    static constexpr Length percent(float v) { return {v, Unit::Percent}; }
    static constexpr Length automatic() { return {0.0f, Unit::Auto}; }

    bool is_auto() const { return unit == Unit::Auto; }
    bool operator==(const Length&) const = default;
};

template <class T>
struct Edges {
    T left{};
    T right{};
    T top{};
    T bottom{};
    bool operator==(const Edges&) const = default;
};

template <class T>
struct Pair {
    T width{};
    T height{};
    bool operator==(const Pair&) const = default;
};

enum class Display : std::uint8_t { Flex, Grid, None };
enum class Position : std::uint8_t { Relative, Absolute };
enum class Direction : std::uint8_t { Ltr, Rtl };
enum class FlexDirection : std::uint8_t { Row, Column };
enum class FlexWrap : std::uint8_t { NoWrap, Wrap };
// Hidden and Scroll make a scroll container, whose automatic minimum size is 0.
enum class Overflow : std::uint8_t { Visible, Hidden, Scroll };

// Alignment keywords. Items and self take Start to Stretch; content takes Start to
// SpaceEvenly except the self and baseline keywords.
enum class Align : std::uint8_t {
    Start,
    End,
    FlexStart,
    FlexEnd,
    SelfStart,
    SelfEnd,
    Center,
    Baseline,
    Stretch,
    SpaceBetween,
    SpaceAround,
    SpaceEvenly,
};

// Safe alignment falls back to start when the subject would overflow its container.
enum class Safety : std::uint8_t { Unsafe, Safe };

struct Alignment {
    Align keyword = Align::Start;
    Safety safety = Safety::Unsafe;
    bool operator==(const Alignment&) const = default;
};

enum class TrackUnit : std::uint8_t { Auto, Px, Percent, Fr };

// One grid track of a template.
struct Track {
    float value = 0.0f;
    TrackUnit unit = TrackUnit::Auto;

    static constexpr Track px(float v) { return {v, TrackUnit::Px}; }
    static constexpr Track percent(float v) { return {v, TrackUnit::Percent}; }
    static constexpr Track fr(float v) { return {v, TrackUnit::Fr}; }
    static constexpr Track automatic() { return {0.0f, TrackUnit::Auto}; }
    bool operator==(const Track&) const = default;
};

struct Style {
    Display display = Display::Flex;
    Position position = Position::Relative;
    Direction direction = Direction::Ltr;
    FlexDirection flex_direction = FlexDirection::Row;
    FlexWrap flex_wrap = FlexWrap::NoWrap;
    Overflow overflow_x = Overflow::Visible;
    Overflow overflow_y = Overflow::Visible;

    Edges<Length> inset{Length::automatic(), Length::automatic(), Length::automatic(),
                        Length::automatic()};
    // Sizes are border-box sizes: padding and border lie inside them.
    Pair<Length> size{Length::automatic(), Length::automatic()};
    Pair<Length> min_size{Length::automatic(), Length::automatic()};
    Pair<Length> max_size{Length::automatic(), Length::automatic()};
    Edges<Length> margin{Length::px(0), Length::px(0), Length::px(0), Length::px(0)};
    Edges<Length> padding{Length::px(0), Length::px(0), Length::px(0), Length::px(0)};
    Edges<Length> border{Length::px(0), Length::px(0), Length::px(0), Length::px(0)};
    // width: the gap between columns; height: the gap between rows.
    Pair<Length> gap{Length::px(0), Length::px(0)};

    Length flex_basis = Length::automatic();
    float flex_grow = 0.0f;
    float flex_shrink = 1.0f;

    std::optional<Alignment> align_items;
    std::optional<Alignment> align_self;
    std::optional<Alignment> align_content;
    std::optional<Alignment> justify_content;
    std::optional<Alignment> justify_items;
    std::optional<Alignment> justify_self;

    std::vector<Track> grid_columns;
    std::vector<Track> grid_rows;
    // Line where the item starts (1 is the first line, -1 the last explicit line); 0 places
    // the item automatically. An item spans one track.
    std::int16_t grid_column = 0;
    std::int16_t grid_row = 0;

    bool operator==(const Style&) const = default;
};

}  // namespace vorla::flex
