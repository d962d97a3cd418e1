#pragma once
// Folds of a multi-line text input: the folded byte ranges (each from the line feed that
// ends its header line to the end of the region's last line, the bytes after the start
// hidden), how they follow edits of the text, the regions a header line heads (by
// indentation, or from an explicit list), and the walk over the laid-out rows that leaves
// the folded lines out and moves the rows under them up.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "vorla-ui/base/rect.hpp"
#include "vorla-ui/text/text_buffer.hpp"
#include "vorla-ui/ui/paragraph_ranges.hpp"

namespace vorla {

struct LineSizes;

class FieldText;
struct TextChange;
struct TextEditConfig;

struct FoldRange {
    std::uint64_t start = 0;  // the line feed ending the header line
    std::uint64_t end = 0;    // the line feed ending the region's last line, or the text's end

    auto operator<=>(const FoldRange&) const = default;
};

// Lines first to end − 1, headed by `first`.
struct FoldRegion {
    std::uint64_t first = 0;
    std::uint64_t end = 0;

    bool operator==(const FoldRegion&) const = default;
};

enum class FoldState : std::uint8_t { none, foldable, folded };

struct Folds {
    std::vector<FoldRange> ranges;  // sorted, without duplicates
    std::uint64_t revision = 0;     // of the text the ranges belong to
    std::uint64_t changes = 0;      // grows with every change of `ranges`
    std::optional<std::vector<FoldRegion>> regions;  // explicit regions, by first line

    // The folded header lines, sorted, for the change count, text revision and folding
    // flag they were found for.
    struct HeaderCache {
        std::vector<std::uint64_t> lines;
        std::uint64_t changes = 0;
        std::uint64_t revision = 0;
        bool folding = false;
        bool built = false;
    } headers;

    // Removes every range (s, e) with s < p ≤ e; answers whether any went. The caller
    // counts the change.
    bool unfold_at(std::uint64_t p);
    // Removes the range equal to `range`; answers whether it was there. The caller counts
    // the change.
    bool unfold_range(FoldRange range);
    // Adds a range in order, counting the change when the list grew.
    bool insert(FoldRange range);
    bool headers_valid(std::uint64_t text_revision, bool folding) const {
        return headers.built && headers.changes == changes && headers.revision == text_revision &&
               headers.folding == folding;
    }
};

// A text input's folds as the layout pass last took them from Ui::current_folds, with the
// text revision they belong to.
struct FoldRecord {
    std::uint64_t revision = 0;
    std::vector<FoldRange> ranges;

    bool operator==(const FoldRecord&) const = default;
};

// The ranges that survive `changes` (of FieldText::edits_since), carried into `text`: a
// change reaching into a range drops it, and so does one that leaves its start off a line
// feed or its end off a line feed and the text's end.
std::vector<FoldRange> follow_fold_edits(std::span<const FoldRange> ranges,
                                         std::span<const TextChange> changes,
                                         const FieldText& text);

// Columns of the leading white space of a line (a tab counts 4 with tabs for indentation,
// else the configured indent width); none for a blank line.
std::optional<std::uint64_t> line_indentation(std::string_view line, const TextEditConfig& config);

// The last line of the region `header` heads: by the explicit regions when given, else by
// indentation; none when it heads none.
std::optional<std::uint64_t> fold_region_last_line(const FieldText& text, std::uint64_t header,
                                                   const TextEditConfig& config,
                                                   const std::vector<FoldRegion>* regions);

// The lines the ranges hide, as sorted, disjoint ranges of paragraphs: for (s, e) the lines
// after the line of s through the line of e.
void hidden_fold_lines(const FieldText& text, std::span<const FoldRange> ranges,
                       std::vector<HiddenRange>& out);

// A marker after a folded header line, where it is painted and hit by the pointer.
struct FoldMarker {
    Rect rect;
    FoldRange range;

    bool operator==(const FoldMarker&) const = default;
};

// The laid-out rows of a buffer without those of hidden lines, each moved up by the height
// of the hidden lines above it.
class VisibleRuns {
  public:
    VisibleRuns(const text::TextBuffer& buffer, std::span<const HiddenRange> hidden)
        : buffer_(&buffer), hidden_(hidden) {}
    // With the text's line sizes, whose rows are all `row_height` tall (a text input's are),
    // the skips pass over whole blocks of lines by their sums; sizes that do not count the
    // buffer's lines are not used.
    VisibleRuns(const text::TextBuffer& buffer, std::span<const HiddenRange> hidden,
                const LineSizes* sizes, float row_height);

    // The next visible row with its real line index and its moved top; none at the end.
    std::optional<text::LayoutRun> next();
    // Passes over the visible lines before `line` by their heights alone, without making
    // their rows; the next row is then the first of `line`, or of the visible line after it.
    void skip_to(std::size_t line);
    // Passes over the visible lines that end at or above y, but never the last visible line,
    // so that the next rows are those of the line at y (or of the last line).
    void skip_to_y(float y);
    // The top of the next visible line, after the lines passed.
    float y() const { return y_; }

  private:
    // Moves line_ out of the hidden range it stands in.
    void leave_hidden();
    // The block skips of skip_to and skip_to_y; both start between lines.
    void skip_blocks_to(std::size_t line);
    void skip_blocks_to_y(float y);

    const text::TextBuffer* buffer_;
    std::span<const HiddenRange> hidden_;
    std::size_t next_hidden_ = 0;
    std::size_t line_ = 0;
    std::size_t row_ = 0;
    float y_ = 0;
    const LineSizes* sizes_ = nullptr;
    float row_height_ = 0;
};

}  // namespace vorla
