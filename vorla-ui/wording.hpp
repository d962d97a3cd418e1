/*
 * Separates what a widget wants to say from how it is worded. A widget picks a UiTextKind, wraps
 * it in a UiText, chains setters to attach arguments, and passes the result to a Wording, which
 * returns the finished string. The UiText only borrows its string arguments, so they must stay
 * alive until that call returns. Another language or house style is added by deriving from
 * Wording, without touching the widgets.
 */
#pragma once
// The framework's own interface texts. Built-in widgets hold no texts: they describe what
// they want to say as a UiText and ask the Ui's Wording to word it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorla {

// Values follow from position, so inserting or removing an entry shifts every later one, and the
// trailing numbers have to be renumbered with it. The one-byte underlying type leaves room for
// values up to 255.
enum class UiTextKind : std::uint8_t {
    find,                    // 0
    replace,                 // 1
    previous_match,          // 2
    next_match,              // 3
    match_case,              // 4
    whole_word,              // 5
    whole_word_short,        // 6
    replace_one,             // 7
    replace_all,             // 8
    match_position,          // 9
    match_position_wrapped,  // 10
    no_matches,              // 11
    close,                   // 12
    close_named,             // 13
    more_options,            // 14
    choose_date,             // 15
    previous_month,          // 16
    next_month,              // 17
    previous_year,           // 18
    next_year,               // 19
    hour,                    // 20
    minute,                  // 21
    second,                  // 22
    day,                     // 23
    month,                   // 24
    year,                    // 25
    am_pm,                   // 26
    loading,                 // 27
    columns,                 // 28
    hide_column,             // 29
    freeze_up_to,            // 30
    unfreeze_columns,        // 31
    group_by,                // 32
    stop_grouping,           // 33
    group_header,            // 34
    empty_value,             // 35
    total,                   // 36
    required,                // 37
    min_characters,          // 38
    not_a_number,            // 39
    between,                 // 40
    decrease,                // 41
    increase,                // 42
    value_range,             // 43
    type_a_command,          // 44
    no_matching_commands,    // 45
    search,                  // 46
    clear_search,            // 47
    result_count,            // 48
    show_password,           // 49
    hide_password,           // 50
    remove_item,             // 51
    board,                   // 52
    card_count,              // 53
    cards_over_limit,        // 54
    card_picked_up,          // 55
    card_position,           // 56
    card_dropped,            // 57
    card_move_cancelled,     // 58
    calendar,                // 59
    previous,                // 60
    next,                    // 61
    today,                   // 62
    month_view,              // 63
    week_view,               // 64
    day_view,                // 65
    agenda,                  // 66
    all_day,                 // 67
    more_events,             // 68
    nothing_planned,         // 69
    month_year,              // 70
    two_texts,               // 71
    date_range,              // 72
    event_picked_up,         // 73
    event_at,                // 74
    event_moved,             // 75
    event_now,               // 76
    event_move_cancelled,    // 77
    timeline,                // 78
    zoom_in,                 // 79
    zoom_out,                // 80
    quarter,                 // 81
    item_picked_up,          // 82
    item_span,               // 83
    item_moved,              // 84
    item_now,                // 85
    item_move_cancelled,     // 86
    list_item_moved,         // 87
    breadcrumb,              // 88
    hidden_items,            // 89
    back,                    // 90
    step_next,               // 91
    finish,                  // 92
    cancel,                  // 93
    step_of,                 // 94
    completed,               // 95
    minimize,                // 96
    maximize,                // 97
    restore,                 // 98
    chord_waiting,           // 99
    filter_shortcuts,        // 100
    command,                 // 101
    shortcut,                // 102
    no_shortcut,             // 103
    press_shortcut,          // 104
    press_second_key,        // 105
    change_shortcut,         // 106
    remove_shortcut,         // 107
    reset_shortcut,          // 108
    also_on,                 // 109
    choose_color,            // 110
    sections,                // 111
    jump_to_latest,          // 112
    cut,                     // 113
    copy,                    // 114
    paste,                   // 115
    select_all,              // 116
    float_panel,             // 117
    dock_panel,              // 118
    menu,                    // 119
    navigation,              // 120
    new_badge,               // 121
    badge_count,             // 122
    resize,                  // 123
    pages,                   // 124
    page_of,                 // 125
};

// One more than the last enumerator: page_of is 125, so the count is 126. Nothing ties it to the
// enum, so it must be changed by hand whenever an entry is added or removed.
inline constexpr std::size_t ui_text_kind_count = 126;

// A kind with its arguments, added in the order the kind's text names them: text arguments
// with text(), counts and positions with number(). A month's year, a group header's optional
// label and a card count's optional limit have their own setters.
struct UiText {
    // Explicit, so a bare UiTextKind never turns silently into a text without arguments.
    explicit UiText(UiTextKind text_kind) : kind(text_kind) {}

    // Stores the view in the next free slot, so call order decides the argument's position. A
    // fifth call throws std::out_of_range from at(). Returning *this allows chaining, but the
    // reference dies with a temporary UiText at the end of the full expression.
    UiText& text(std::string_view argument) {
        texts.at(text_count++) = argument;
        return *this;
    }
    // Positions here are counted apart from those of text(): text("a").number(3).text("b") fills
    // texts[0], numbers[0] and texts[1]. A fourth call throws std::out_of_range. The parameter is
    // unsigned, so a negative value wraps; -1 would arrive as 18446744073709551615.
    UiText& number(std::uint64_t argument) {
        numbers.at(number_count++) = argument;
        return *this;
    }
    // Signed, unlike number(), and takes no numbered slot; a second call replaces the first value.
    UiText& with_year(std::int32_t value) {
        year = value;
        return *this;
    }
    UiText& with_label(std::string_view value) {
        label = value;
        return *this;
    }
    UiText& with_limit(std::uint64_t value) {
        limit = value;
        return *this;
    }

    UiTextKind kind;
    // Views, not copies: a string built only for the call must outlive the use of this UiText.
    std::array<std::string_view, 4> texts{};
    std::array<std::uint64_t, 3> numbers{};
    // Tells filled slots from unused ones, since an empty view or a zero can also be a real
    // argument.
    std::size_t text_count = 0;
    std::size_t number_count = 0;
    // Has no unset state: 0 can mean either that no year was given or that the year is 0.
    std::int32_t year = 0;
    // An absent label differs from an empty one, which still has a value.
    std::optional<std::string_view> label;
    // Likewise, a limit of 0 is distinct from no limit at all.
    std::optional<std::uint64_t> limit;
};

class Wording {
  public:
    // Virtual so that an implementation can be destroyed through a Wording pointer.
    virtual ~Wording() = default;
    // A fresh text that the caller owns.
    virtual std::string text(const UiText& text) const = 0;
};

// The built-in English wording; it has no state.
class EnglishWording final : public Wording {
  public:
    // Const and without data members behind it, so one instance can serve any number of callers.
    std::string text(const UiText& text) const override;
};

}  // namespace vorla
