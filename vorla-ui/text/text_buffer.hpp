#pragma once
// A shaping buffer: a text as paragraphs (buffer lines), each shaped once and laid out into
// visual rows, with hit testing, caret positions and highlight spans over the rows.
//
// Paragraphs are shaped with HarfBuzz after ICU has given their embedding levels (UAX #9),
// scripts and line break opportunities (UAX #14); each row holds its glyphs and its runs in
// visual order. A paragraph is shaped again only when its text or attributes change, and
// laid out again only when the wrap width or its alignment changes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vorla-ui/text/attrs.hpp"
#include "vorla-ui/text/font_database.hpp"

namespace vorla::text {

class FontSystem;
struct ShapedParagraph;

enum class LineEnding : std::uint8_t { None, Lf, CrLf, Cr };
enum class Align : std::uint8_t { Left, Right, Center };
enum class Affinity : std::uint8_t { Before, After };

// A position in a buffer: a paragraph and a byte offset into its text.
struct Cursor {
    std::size_t line = 0;
    std::size_t index = 0;
    Affinity affinity = Affinity::Before;
    bool operator==(const Cursor&) const = default;
};

enum GlyphSynthesis : std::uint8_t { SynthesisNone = 0, SynthesisBold = 1, SynthesisOblique = 2 };

// One glyph of a row, in visual order.
struct LayoutGlyph {
    std::uint32_t start = 0;  // byte range of its cluster in the paragraph
    std::uint32_t end = 0;
    float x = 0;         // left edge from the row's left, alignment included
    float w = 0;         // advance
    float x_offset = 0;  // shaping offsets from the pen position, y down
    float y_offset = 0;
    float font_size = 0;
    std::uint32_t glyph_id = 0;
    FaceId face = 0;
    std::uint32_t metadata = 0;
    std::uint8_t level = 0;      // UAX #9 embedding level
    std::uint8_t synthesis = 0;  // GlyphSynthesis bits
    bool rtl() const { return (level & 1) != 0; }
};

// A stretch of a row with one embedding level and one span, in visual order.
struct VisualRun {
    std::uint32_t start = 0;  // byte range in the paragraph
    std::uint32_t end = 0;
    float x = 0;
    float width = 0;
    std::uint8_t level = 0;
    std::uint32_t metadata = 0;
    float font_size = 0;
    std::uint32_t first_glyph = 0;  // into the row's glyphs
    std::uint32_t glyph_count = 0;
};

// One visual row of a paragraph.
struct LayoutLine {
    std::vector<LayoutGlyph> glyphs;
    std::vector<VisualRun> runs;
    float width = 0;  // without trailing white space
    float hang = 0;   // width of the trailing white space
    float top = 0;    // from the paragraph's top
    float height = 0;
    float baseline = 0;  // from the row's top
    float ascent = 0;
    float descent = 0;
    float align_offset = 0;
};

class BufferLine;

// A row as the buffer's iterator gives it, placed in the buffer.
struct LayoutRun {
    std::size_t line_i = 0;
    std::string_view text;  // the paragraph's text
    bool rtl = false;       // the paragraph's direction
    float line_top = 0;
    float line_y = 0;  // baseline
    float line_height = 0;
    float line_w = 0;
    std::span<const LayoutGlyph> glyphs;
    std::span<const VisualRun> runs;

    // Row `row` of paragraph `line_i`, the paragraph's top at `top`.
    static LayoutRun of(std::size_t line_i, const BufferLine& line, const LayoutLine& row, float top);

    // x of the caret at a byte offset of this row, or none when no glyph of the row starts,
    // holds or ends there. An empty row answers 0 for every offset.
    std::optional<float> cursor_x(std::size_t index) const;
    // The byte offset whose caret is nearest to x (ties to the right one).
    std::size_t hit_index(float x) const;
    // The highlighted pieces (x, width) of the row between two cursors, left to right; a
    // range that changes direction gives one piece per visual stretch.
    std::vector<std::pair<float, float>> highlight(Cursor start, Cursor end) const;
    std::vector<std::pair<float, float>> highlight_bytes(std::size_t start, std::size_t end) const;
};

class BufferLine {
  public:
    BufferLine(std::string text, LineEnding ending, AttrsList attrs);
    ~BufferLine();
    BufferLine(BufferLine&&) noexcept;
    BufferLine& operator=(BufferLine&&) noexcept;

    const std::string& text() const { return text_; }
    LineEnding ending() const { return ending_; }
    const AttrsList& attrs() const { return attrs_; }
    std::optional<Align> align() const { return align_; }

    // Each setter answers whether something changed and then drops what must be redone.
    bool set_text(std::string text, LineEnding ending, AttrsList attrs);
    bool set_attrs(AttrsList attrs);
    bool set_align(std::optional<Align> align);
    void reset();

    // Zero-fills the text before it is dropped (password fields).
    void wipe();

    bool shaped() const { return shaped_ != nullptr; }
    // The paragraph's direction once shaped.
    bool rtl() const;
    // The rows once laid out, else null.
    const std::vector<LayoutLine>* layout() const { return laid_out_ ? &rows_ : nullptr; }
    // The height of its rows once laid out.
    float height() const { return height_; }

  private:
    friend class TextBuffer;
    std::string text_;
    LineEnding ending_;
    AttrsList attrs_;
    std::optional<Align> align_;
    std::unique_ptr<ShapedParagraph> shaped_;
    std::vector<LayoutLine> rows_;
    bool laid_out_ = false;
    bool aligned_ = false;
    float height_ = 0;
};

class LayoutRunIter;

class TextBuffer {
  public:
    explicit TextBuffer(Metrics metrics);

    Metrics metrics() const { return metrics_; }
    std::optional<float> width() const { return width_; }
    void set_metrics(Metrics metrics);
    // The wrap width; none lays every paragraph out on as few rows as its breaks allow.
    void set_size(std::optional<float> width);

    // Replaces the text: one buffer line per paragraph (split at LF, CR LF and CR).
    void set_text(std::string_view text, const Attrs& attrs);
    // A secret buffer (a password field's) shapes its lines past the shared word cache.
    void set_secret(bool secret) { secret_ = secret; }
    bool secret() const { return secret_; }

    std::vector<BufferLine>& lines() { return lines_; }
    const std::vector<BufferLine>& lines() const { return lines_; }

    // Shapes and lays out every line that needs it; answers how many lines were shaped.
    std::size_t shape_until_done(FontSystem& fonts);
    // The widest word of the shaped lines (see `widest_word`): the text's min-content width.
    float widest_word() const;

    bool redraw() const { return redraw_; }
    void set_redraw(bool redraw) { redraw_ = redraw; }

    // The rows of every laid-out line in order.
    LayoutRunIter layout_runs() const;
    // The cursor nearest to a point: rows above the first give its first row, rows below
    // the last its last row.
    std::optional<Cursor> hit(float x, float y) const;
    // The caret at a cursor: (x, row top), from the first row that places it.
    std::optional<std::pair<float, float>> cursor_position(Cursor cursor) const;

  private:
    void align_line(BufferLine& line, float target);

    Metrics metrics_;
    std::optional<float> width_;
    std::vector<BufferLine> lines_;
    bool redraw_ = false;
    bool secret_ = false;
    float align_width_ = 0;
};

class LayoutRunIter {
  public:
    explicit LayoutRunIter(const TextBuffer& buffer) : buffer_(&buffer) {}
    std::optional<LayoutRun> next();

  private:
    const TextBuffer* buffer_;
    std::size_t line_ = 0;
    std::size_t row_ = 0;
    float top_ = 0;
};

}  // namespace vorla::text
