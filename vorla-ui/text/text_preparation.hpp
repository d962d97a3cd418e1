#pragma once
// Text preparation before a text goes into a shaping buffer: neutralising extra paragraph
// separators, finding emoji runs, a paragraph's base direction and the direction mark that
// keeps a paragraph ending in neutral characters in its own direction.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vorla {

// A text that is either the caller's own (borrowed) or a changed copy (owned).
class CowText {
  public:
    explicit CowText(std::string_view borrowed) : text_(borrowed) {}
    explicit CowText(std::string owned) : text_(std::move(owned)) {}

    bool is_borrowed() const { return std::holds_alternative<std::string_view>(text_); }
    std::string_view view() const {
        if (auto* b = std::get_if<std::string_view>(&text_)) return *b;
        return std::get<std::string>(text_);
    }
    // The owned copy; empty for a borrowed text.
    std::string* owned() { return std::get_if<std::string>(&text_); }

  private:
    std::variant<std::string_view, std::string> text_;
};

// U+001C..U+001E become U+001F, U+0085 becomes U+0086 and U+2029 becomes U+2028: the
// same byte lengths, so every offset stays. Borrowed when nothing needs replacing.
CowText neutralize_line_separators(std::string_view text);
// The same for an owned text, consumed; a replacement makes a new copy.
std::string neutralize_line_separators_owned(std::string text);

// A half-open byte range to be shaped with the emoji family.
struct EmojiRun {
    std::size_t start = 0;
    std::size_t end = 0;
    bool operator==(const EmojiRun&) const = default;
};

// The emoji runs of a text in order, in one pass; touching runs are merged.
std::vector<EmojiRun> emoji_runs(std::string_view text);

enum class TextDirection { LeftToRight, RightToLeft };

// The direction of the first strong character (bidi classes L, R, AL) outside isolates,
// up to the first paragraph separator; none without one.
std::optional<TextDirection> base_direction(std::string_view text);

// Appends U+200F or U+200E after a paragraph whose trailing white space follows a strong
// character of the other direction than its base; otherwise the text unchanged.
CowText mark_paragraph_direction(std::string_view text);

// Zero-fills the string's whole capacity, as every buffer that held secret text, and empties it.
void wipe_text(std::string& text);

}  // namespace vorla
