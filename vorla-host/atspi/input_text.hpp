#pragma once
// InputText: a text input as the AT-SPI Text interface sees it, read from the mirror. Its
// text runs (one per laid-out line, under the input's groups) are no objects of their own:
// they make the input's text, its lines and its caret. An input without runs is read from
// its value, split at line breaks. Offsets are in characters (code points), as the bus
// counts them; every offset a caller passes is clamped. A password's text (its mask) is
// wiped when the InputText goes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorla-ui/ui/access/access_tree_mirror.hpp"

namespace vorla::atspi {

// The units of GetTextAtOffset (boundaries) and GetStringAtOffset (granularities).
enum class TextBoundary : std::uint32_t { character, word_start, word_end, sentence_start, sentence_end, line_start, line_end };
enum class TextGranularity : std::uint32_t { character, word, sentence, line, paragraph };

struct TextSpan {
    std::string text;
    std::int32_t start = 0;
    std::int32_t end = 0;
};

class InputText {
  public:
    // The text of `input`; none when the mirror holds no such node.
    static std::optional<InputText> read(const AccessTreeMirror& mirror, AccessNodeId input);
    InputText(const InputText&) = delete;
    InputText(InputText&& other) noexcept = default;
    InputText& operator=(InputText&&) noexcept = default;
    ~InputText();

    std::int32_t count() const { return static_cast<std::int32_t>(char_bytes_.size()) - 1; }
    const std::string& text() const { return text_; }
    // Characters from `start` to `end` (a negative end: to the end); "" when start is past end.
    std::string slice(std::int32_t start, std::int32_t end) const;
    // The caret and the selection's other end, characters; none without a caret.
    std::optional<std::int32_t> caret() const { return caret_; }
    std::optional<std::int32_t> anchor() const { return anchor_; }
    TextSpan at_offset(std::int32_t offset, TextBoundary boundary) const;
    TextSpan before_offset(std::int32_t offset, TextBoundary boundary) const;
    TextSpan after_offset(std::int32_t offset, TextBoundary boundary) const;
    TextSpan string_at(std::int32_t offset, TextGranularity granularity) const;
    // The code point at `offset`; 0 past the end.
    char32_t character_at(std::int32_t offset) const;
    // Where a character offset lies among the runs, for a selection request; none without runs.
    std::optional<AccessTextPosition> position(std::int32_t offset) const;
    // The run a character offset lies on with the character's index in it; none without runs.
    struct RunPlace {
        AccessNodeId run = 0;
        std::size_t index = 0;
    };
    std::optional<RunPlace> run_place(std::int32_t offset) const;
    // The runs in text order: each run's node and its first and past-last character.
    struct RunSpan {
        AccessNodeId id = 0;
        std::int32_t start = 0;
        std::int32_t end = 0;
    };
    const std::vector<RunSpan>& runs() const { return runs_; }

  private:
    struct Line {
        std::int32_t start = 0;  // characters
        std::int32_t end = 0;    // past its line break
        AccessNodeId run = 0;    // 0 without runs
        std::int32_t in_run = 0;  // the run's character index at `start`
    };
    InputText() = default;
    void index();
    void place_runs();
    std::int32_t clamp(std::int32_t offset) const;
    std::size_t line_of(std::int32_t offset) const;
    TextSpan span(std::int32_t start, std::int32_t end) const;
    TextSpan unit(std::int32_t offset, TextBoundary boundary, int step) const;
    std::int32_t word_start_at_or_before(std::int32_t offset) const;
    std::int32_t word_start_after(std::int32_t offset) const;
    std::int32_t word_end_after(std::int32_t offset) const;

    std::string text_;
    std::vector<std::size_t> char_bytes_;  // byte offset of each character, then the size
    std::vector<char32_t> chars_;
    std::vector<Line> lines_;
    std::vector<RunSpan> runs_;
    std::optional<std::int32_t> caret_;
    std::optional<std::int32_t> anchor_;
    bool secret_ = false;
};

}  // namespace vorla::atspi
