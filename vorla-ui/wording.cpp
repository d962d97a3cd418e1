/*
 * Turns a UiText, a kind with its arguments, into English. EnglishWording::text first handles the
 * kinds whose wording depends on their arguments, such as singular and plural; the others are
 * looked up in a constant table by the kind's number and filled in by fill. Nothing is kept
 * between calls.
 */
#include "vorla-ui/wording.hpp"

#include <string>

namespace vorla {

namespace {

// The English text of each kind: a pattern whose {} are filled in order by the arguments
// listed as T (the next text) and N (the next number). Kinds with an empty pattern choose
// their text by their arguments.
struct Pattern {
    std::string_view text;
    // One letter for each {} in text, in the same order. fill reads T as a text and whatever else
    // as a number.
    std::string_view args;
};

// The kind's numeric value is the index, so entries must stand in the order of UiTextKind, and a
// new kind needs its entry at the same place. An entry too many does not compile, but a missing
// one shifts those after it and leaves an empty pattern at the end. Equal texts such as the two
// "Replace" entries belong to different kinds and cannot be merged.
constexpr std::array<Pattern, ui_text_kind_count> patterns = {{
    {"Find", ""},
    {"Replace", ""},
    {"Previous match", ""},
    {"Next match", ""},
    {"Match case", ""},
    {"Whole word", ""},
    {"W", ""},
    {"Replace", ""},
    {"All", ""},
    {"{} of {}", "NN"},
    {"{} of {} (wrapped)", "NN"},
    {"no matches", ""},
    {"Close", ""},
    {"Close {}", "T"},
    {"More options", ""},
    {"Choose date", ""},
    {"Previous month", ""},
    {"Next month", ""},
    {"Previous year", ""},
    {"Next year", ""},
    {"Hour", ""},
    {"Minute", ""},
    {"Second", ""},
    {"Day", ""},
    {"Month", ""},
    {"Year", ""},
    {"AM/PM", ""},
    {"Loading\u2026", ""},
    {"Columns", ""},
    {"Hide {}", "T"},
    {"Freeze up to {}", "T"},
    {"Unfreeze columns", ""},
    {"Group by {}", "T"},
    {"Stop grouping", ""},
    {"", ""},
    {"(empty)", ""},
    {"Total", ""},
    {"Required", ""},
    {"", ""},
    {"Not a number", ""},
    {"Between {} and {}", "TT"},
    {"Decrease", ""},
    {"Increase", ""},
    {"{} to {}", "TT"},
    {"Type a command", ""},
    {"No matching commands", ""},
    {"Search", ""},
    {"Clear search", ""},
    {"", ""},
    {"Show password", ""},
    {"Hide password", ""},
    {"Remove {}", "T"},
    {"Board", ""},
    {"", ""},
    {"{} cards, over the limit of {}", "NN"},
    {"Picked up {}, position {} of {} in {}. Arrow keys move it, Space drops it, Escape cancels.",
     "TNNT"},
    {"{}, position {} of {} in {}", "TNNT"},
    {"Dropped {}, position {} of {} in {}", "TNNT"},
    {"Move of {} cancelled", "T"},
    {"Calendar", ""},
    {"Previous", ""},
    {"Next", ""},
    {"Today", ""},
    {"Month", ""},
    {"Week", ""},
    {"Day", ""},
    {"Agenda", ""},
    {"All day", ""},
    {"+{} more", "N"},
    {"Nothing planned", ""},
    {"", ""},
    {"{} {}", "TT"},
    {"{} to {}", "TT"},
    {"Picked up {}, {}. Arrow keys move it, Shift and an arrow changes its end, Space drops it, "
     "Escape cancels.",
     "TT"},
    {"{}, {}", "TT"},
    {"{} moved to {}", "TT"},
    {"{} now {}", "TT"},
    {"Move of {} cancelled", "T"},
    {"Timeline", ""},
    {"Zoom in", ""},
    {"Zoom out", ""},
    {"", ""},
    {"Picked up {}, {}. Left and Right move it, Shift and an arrow changes its end, Space drops "
     "it, Escape cancels.",
     "TT"},
    {"{}, {}", "TT"},
    {"{} moved to {}", "TT"},
    {"{} now {}", "TT"},
    {"Move of {} cancelled", "T"},
    {"{} moved to position {} of {}", "TNN"},
    {"Breadcrumb", ""},
    {"", ""},
    {"Back", ""},
    {"Next", ""},
    {"Finish", ""},
    {"Cancel", ""},
    {"Step {} of {}: {}", "NNT"},
    {"Completed", ""},
    {"Minimize", ""},
    {"Maximize", ""},
    {"Restore", ""},
    {"{} was pressed. Waiting for the second key\u2026", "T"},
    {"Filter shortcuts", ""},
    {"Command", ""},
    {"Shortcut", ""},
    {"None", ""},
    {"Press the keys of the shortcut, Escape to cancel", ""},
    {"Press a second key for a chord, or Enter for {} alone", "T"},
    {"Change the shortcut of {}", "T"},
    {"Remove the shortcut of {}", "T"},
    {"Reset {} to its default shortcut", "T"},
    {"Also on {}", "T"},
    {"Choose color", ""},
    {"Sections", ""},
    {"Jump to latest", ""},
    {"Cut", ""},
    {"Copy", ""},
    {"Paste", ""},
    {"Select all", ""},
    {"Float", ""},
    {"Dock", ""},
    {"Menu", ""},
    {"Navigation", ""},
    {"New", ""},
    {"", ""},
    {"Resize", ""},
    {"Pages", ""},
    {"Page {} of {}", "NN"},
}};

// Texts and numbers are counted separately: "{} moved to position {} of {}" with TNN takes
// texts[0], numbers[0] and numbers[1]. The caller's UiText must hold as many of each as the
// pattern asks for, since the indices are not checked.
std::string fill(const Pattern& pattern, const UiText& text) {
    std::string out;
    std::size_t next_text = 0;
    std::size_t next_number = 0;
    std::size_t arg = 0;
    std::string_view rest = pattern.text;
    // Only the pattern is searched, never the output, so an argument that itself contains {} is
    // copied as it is.
    for (std::size_t at; (at = rest.find("{}")) != std::string_view::npos;) {
        out.append(rest.substr(0, at));
        rest.remove_prefix(at + 2);
        if (pattern.args[arg++] == 'T')
            out.append(text.texts[next_text++]);
        else
            out.append(std::to_string(text.numbers[next_number++]));
    }
    out.append(rest);
    return out;
}

// `one` is the whole phrase with its number, while `many` follows the number and so begins with a
// space: 1 gives "1 card", 3 gives "3 cards" and 0 gives "0 cards".
std::string counted(std::uint64_t n, std::string_view one, std::string_view many) {
    if (n == 1) return std::string(one);
    return std::to_string(n) + std::string(many);
}

}  // namespace

std::string EnglishWording::text(const UiText& text) const {
    // Read for every kind, though only some of the cases below use it.
    const std::uint64_t n = text.numbers[0];
    switch (text.kind) {
        // The count arrives as a text: label "Status" with "Open" and "4" gives "Status: Open
        // (4)", and without a label "Open (4)".
        case UiTextKind::group_header: {
            std::string out;
            if (text.label) out.append(*text.label).append(": ");
            out.append(text.texts[0]).append(" (").append(text.texts[1]).append(")");
            return out;
        }
        case UiTextKind::min_characters:
            return n == 1 ? "At least 1 character"
                          : "At least " + std::to_string(n) + " characters";
        case UiTextKind::result_count:
            // Zero is caught first, as counted would give "0 results".
            return n == 0 ? "No results" : counted(n, "1 result", " results");
        case UiTextKind::card_count: {
            std::string out = counted(n, "1 card", " cards");
            // Five cards with a limit of 8 give "5 cards, limit 8". The count is not compared with
            // the limit here.
            if (text.limit) out.append(", limit ").append(std::to_string(*text.limit));
            return out;
        }
        case UiTextKind::month_year:
            // The year has its own field and is not among the numbers.
            return std::string(text.texts[0]) + " " + std::to_string(text.year);
        case UiTextKind::quarter:
            return "Q" + std::to_string(n);
        case UiTextKind::hidden_items:
            return counted(n, "1 hidden item", " hidden items");
        case UiTextKind::badge_count:
            // 99 is still written out; 100 is the first to give "99+".
            return n > 99 ? "99+" : std::to_string(n);
        default:
            break;
    }
    const auto index = static_cast<std::size_t>(text.kind);
    // A kind beyond the table gives an empty string instead of a read past its end.
    if (index >= patterns.size()) return std::string();
    return fill(patterns[index], text);
}

}  // namespace vorla
