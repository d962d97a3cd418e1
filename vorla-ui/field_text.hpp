#pragma once
// The editable text of a text input: one plain UTF-8 string until the first edit, then a
// rope, with a bounded log of the edits stamped with revisions. Whatever is computed from
// the text (carets, layouts, folds, undo) remembers the revision it was made for and
// catches up through the log instead of copying the text.
//
// All offsets are byte offsets into the UTF-8 text. Lines end at line feeds only; a
// carriage return is an ordinary character of its line.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vorla-ui/rope/rope.hpp"
#include "vorla-ui/text/secret.hpp"

namespace vorla {

// One record of the edit log.
struct TextEdit {
    std::uint64_t revision_before = 0;
    std::uint64_t revision_after = 0;
    std::uint64_t start = 0;
    std::uint64_t removed = 0;
    std::uint64_t inserted = 0;
    std::int64_t line_delta = 0;  // line feeds inserted minus line feeds removed
    std::uint8_t merges = 0;      // 1: continues the step of the record before it

    friend bool operator==(const TextEdit&, const TextEdit&) = default;
};

// One composed change between an older revision and the current one.
struct TextChange {
    std::uint64_t old_start = 0;
    std::uint64_t old_end = 0;
    std::uint64_t new_start = 0;
    std::uint64_t new_end = 0;
    std::int64_t line_delta = 0;

    friend bool operator==(const TextChange&, const TextChange&) = default;
};

// One replacement that turns an older text into a newer one.
struct TextReplacement {
    std::string removed;
    std::string inserted;
    std::uint64_t start = 0;  // in the older text

    friend bool operator==(const TextReplacement&, const TextReplacement&) = default;
};

// A range of text: a view into the text when it lay in one piece, else an owned copy.
class TextSlice {
  public:
    static TextSlice borrowed(std::string_view text) { return TextSlice(text, {}, true); }
    static TextSlice owned(std::string text) { return TextSlice({}, std::move(text), false); }

    std::string_view view() const { return borrowed_ ? view_ : std::string_view(owned_); }
    bool is_borrowed() const { return borrowed_; }

  private:
    TextSlice(std::string_view view, std::string owned, bool borrowed)
        : view_(view), owned_(std::move(owned)), borrowed_(borrowed) {}
    std::string_view view_;
    std::string owned_;
    bool borrowed_;
};

class FieldText;

// The pieces of a range of a text in text order (rope chunks cut to the range, or the one
// piece of a plain string). The text must stay unchanged while this is in use.
class TextChunks {
  public:
    class Iterator {
      public:
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        Iterator() = default;
        std::string_view operator*() const { return piece_; }
        Iterator& operator++();
        void operator++(int) { ++*this; }
        bool operator==(const Iterator& other) const { return at_ == other.at_; }

      private:
        friend class TextChunks;
        Iterator(const FieldText* text, std::uint64_t at, std::uint64_t end);
        void load();
        const FieldText* text_ = nullptr;
        std::uint64_t at_ = 0;
        std::uint64_t end_ = 0;
        std::string_view piece_;
    };

    Iterator begin() const { return Iterator(text_, start_, end_); }
    Iterator end() const { return Iterator(text_, end_, end_); }

  private:
    friend class FieldText;
    TextChunks(const FieldText* text, std::uint64_t start, std::uint64_t end)
        : text_(text), start_(start), end_(end) {}
    const FieldText* text_;
    std::uint64_t start_;
    std::uint64_t end_;
};

// A contiguous piece of the text and where it starts.
struct TextPiece {
    std::string_view text;
    std::uint64_t start = 0;
};

class FieldText {
  public:
    static constexpr std::uint64_t max_steps = 64;
    static constexpr std::size_t max_records = 65536;

    // Takes the next revision of the process-wide counter (the first is 1).
    static std::uint64_t take_revision();

    // A plain text; the ordinary field's copy of its text.
    FieldText() : FieldText(std::string_view{}) {}
    explicit FieldText(std::string_view text);
    // A password field's text, made by plain_from.
    explicit FieldText(SecretString text);
    // A text that is a rope from the start (tests force tiny chunks through it).
    explicit FieldText(rope::Rope rope);

    // A copy is a snapshot (see clone).
    FieldText(const FieldText& other);
    FieldText& operator=(const FieldText& other);
    FieldText(FieldText&&) noexcept;
    FieldText& operator=(FieldText&&) noexcept;
    ~FieldText();

    // ---- Queries ----
    std::uint64_t len() const;
    // The whole text in one piece; for a rope a flat copy, made once between two edits.
    std::string_view as_str() const;
    // [start, end): borrowed when it lies in one piece. A rope range past the end, or
    // reversed, stops; so does any bad range of a plain text or one splitting a character.
    TextSlice slice(std::uint64_t start, std::uint64_t end) const;
    // Both ends must be character boundaries.
    TextChunks chunks(std::uint64_t start, std::uint64_t end) const;
    // The piece (the plain string, or the rope chunk) holding byte `at` (the last at the end).
    TextPiece piece_at(std::uint64_t at) const;
    bool text_equals(std::string_view text) const;
    // False when the range leaves the text or splits a character.
    bool range_equals(std::uint64_t start, std::string_view text) const;
    bool has_carriage_return() const;
    // Writes the text in order, stopping at the first piece the sink refuses (false).
    bool write_text(const std::function<bool(std::string_view)>& sink) const;
    friend bool operator==(const FieldText& a, const FieldText& b);

    std::uint64_t revision() const { return revision_; }
    const std::deque<TextEdit>& log() const { return log_; }
    std::uint64_t steps() const { return steps_; }
    bool is_rope() const { return rope_.has_value(); }
    const rope::Rope* rope() const { return rope_ ? &*rope_ : nullptr; }
    bool has_flat_copy() const { return rope_ && flat_present_; }
    std::uint64_t cr_count() const { return cr_count_; }
    // The capacity of the plain string (password buffers grow by powers of two).
    std::size_t plain_capacity() const { return text_.capacity(); }

    // ---- Changes ----
    // Replaces [start, end) with `text`; both ends must be character boundaries.
    void replace(std::uint64_t start, std::uint64_t end, std::string_view text);
    // `replace`, or with `secret` the password edit: in place, wiped, never logged.
    void edit_secret(std::uint64_t start, std::uint64_t end, std::string_view text, bool secret);
    void make_rope();
    void begin_group();
    void end_group();
    // A snapshot: shares the rope (or copies the plain string), the log and the revision.
    FieldText clone() const { return FieldText(*this); }
    // A snapshot of the text alone, with its revision but no edit log: for a rope constant
    // time, and what FieldText::diff needs of the older text.
    FieldText snapshot() const;
    // Zero-fills what the text holds in plain memory, before it is released: the string, or
    // the rope's flat copy and chunks (those of every snapshot sharing them too).
    void wipe();

    // A password's string: a copy of `text` in a buffer of capacity max(64, 2^k >= size).
    static SecretString plain_from(std::string_view text);
    // Replaces [start, end) of `string`; the buffer grows by powers of two and every buffer
    // it leaves is wiped (with `wipe` clear the same replacement is made: the string type
    // never leaves an unwiped buffer behind).
    static void replace_secret(SecretString& string, std::uint64_t start, std::uint64_t end,
                               std::string_view text, bool wipe);

    // ---- Edits since a revision ----
    // Empty for the current revision; none when the revision is not in the log.
    std::optional<std::vector<TextChange>> edits_since(std::uint64_t revision) const;
    // Minimal replacements turning `older` into `newer`, ascending, not overlapping.
    static std::vector<TextReplacement> diff(const FieldText& older, const FieldText& newer);

    // ---- Positions ----
    bool is_char_boundary(std::uint64_t offset) const;
    std::uint64_t floor_char_boundary(std::uint64_t offset) const;
    // The offset must be a character boundary.
    std::optional<char32_t> char_before(std::uint64_t offset) const;
    std::optional<char32_t> char_at(std::uint64_t offset) const;
    // Extended grapheme clusters (UAX #29), across chunk borders.
    std::uint64_t next_grapheme(std::uint64_t offset) const;
    std::uint64_t prev_grapheme(std::uint64_t offset) const;
    std::pair<std::uint64_t, std::uint64_t> word_range_at(std::uint64_t offset) const;
    std::uint64_t next_word_start(std::uint64_t offset) const;
    std::uint64_t prev_word_start(std::uint64_t offset) const;
    std::uint64_t line_of_byte(std::uint64_t offset) const;
    std::uint64_t line_start(std::uint64_t offset) const;
    std::uint64_t line_end(std::uint64_t offset) const;
    std::optional<std::uint64_t> line_to_byte(std::uint64_t line) const;
    // Whether the character before the offset opens a pair that the one after it closes.
    bool between_pair(std::uint64_t offset,
                      std::span<const std::pair<char32_t, char32_t>> pairs) const;
    bool only_blanks_before(std::uint64_t offset) const;

  private:
    void drop_flat_copy() const;
    const std::vector<std::uint64_t>& plain_line_starts() const;
    void require_boundary(std::uint64_t offset, const char* operation) const;

    std::deque<TextEdit> log_;
    std::optional<rope::Rope> rope_;
    // Plain: the text. Rope: the flat copy while flat_present_.
    mutable SecretString text_;
    mutable bool flat_present_ = false;
    std::uint64_t cr_count_ = 0;
    std::uint64_t revision_ = 0;
    std::uint64_t steps_ = 0;
    mutable std::optional<std::vector<std::uint64_t>> line_starts_;
    std::uint32_t group_depth_ = 0;
    bool group_has_edit_ = false;
};

}  // namespace vorla
