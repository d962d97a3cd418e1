// The caret operations that follow what is seen: whether a text input's cached layout still
// describes its text, one visual step left or right, and the visual order of two offsets.
// They read the rows of the cached layout in the coordinates of the shown text (a pending
// composition included, a password's mask) and turn the answers back into field offsets.

#include <algorithm>
#include <optional>

#include "vorla-ui/field_text.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/text/secret.hpp"
#include "vorla-ui/text/utf8.hpp"
#include "vorla-ui/ui/bidi.hpp"
#include "vorla-ui/ui/caret.hpp"
#include "vorla-ui/ui/text_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/visual_step.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

namespace {

// Null when the widget's content is not a text input; the callers test for that before they touch
// the text.
const FieldText* input_text(const WidgetNode& record) {
    const auto* input = std::get_if<TextInputContent>(&record.content);
    return input ? &input->text : nullptr;
}

// bidi_layout_current and ShownText both ask here, so they agree on when the laid-out text is the
// mask. A revealed password counts as plain text.
bool shows_mask(const WidgetNode& record) {
    return record.build.effective_style.password && !record.revealed;
}

bool has_rows(const text::BufferLine& line) {
    const std::vector<text::LayoutLine>* rows = line.layout();
    return rows != nullptr && !rows->empty();
}

// The rows of the buffer's paragraphs first to last, tops measured from each paragraph's
// own top (the caret work reads no heights).
void gather_rows(const text::TextBuffer& buffer, std::size_t first, std::size_t last,
                 std::vector<text::LayoutRun>& out) {
    // Callers pass the shared caret_rows vector, so rows gathered earlier are gone after this
    // call.
    out.clear();
    const std::vector<text::BufferLine>& lines = buffer.lines();
    // `last` is inclusive, and the second test lets visual_step pass lines().size() to mean the
    // end of the buffer.
    for (std::size_t i = first; i <= last && i < lines.size(); ++i) {
        const std::vector<text::LayoutLine>* rows = lines[i].layout();
        // A paragraph without a layout adds no rows, so an index into `out` says nothing about the
        // paragraph; line_i carries that number.
        if (rows == nullptr) continue;
        for (const text::LayoutLine& row : *rows) {
            text::LayoutRun run;
            run.line_i = i;
            run.text = lines[i].text();
            run.rtl = lines[i].rtl();
            run.line_top = row.top;
            run.line_y = row.top + row.baseline;
            run.line_height = row.height;
            run.line_w = row.width;
            run.glyphs = row.glyphs;
            run.runs = row.runs;
            out.push_back(run);
        }
    }
}

// The rows of a paragraph and of the nearest laid-out paragraphs before and after it.
void gather_neighbourhood(const text::TextBuffer& buffer, std::size_t line,
                          std::vector<text::LayoutRun>& out) {
    const std::vector<text::BufferLine>& lines = buffer.lines();
    std::size_t first = line;
    for (std::size_t i = line; i-- > 0;)
        if (i < lines.size() && has_rows(lines[i])) {
            first = i;
            break;
        }
    std::size_t last = line;
    for (std::size_t i = line + 1; i < lines.size(); ++i)
        if (has_rows(lines[i])) {
            last = i;
            break;
        }
    gather_rows(buffer, first, last, out);
}

// Field offsets in the coordinates of the laid-out text and back.
class ShownText {
  public:
    ShownText(const WidgetNode& record, const FieldText& field, const CompositionRecord* composition,
              char32_t mask_char)
        : field_(field), multiline_(record.multiline) {
        if (!multiline_ && shows_mask(record))
            mask_.emplace(field.as_str(), record.build.effective_style.mask_char.value_or(mask_char));
        // A masked password shows no composition (the input method is off there).
        if (composition != nullptr && !mask_) {
            // Stored only without a mask, so at most one of the two translations below is in
            // effect.
            composition_ = composition;
            length_ = composition->text.size();
        }
    }

    // Limits the offset to the text first. Only a position strictly behind the composition moves:
    // with 3 composed bytes at column 4, column 4 stays 4 and column 5 becomes 8.
    LinePosition to_layout(std::uint64_t offset) const {
        const std::uint64_t q = limit_offset(field_, offset);
        if (multiline_) {
            const std::uint64_t line = field_.line_of_byte(q);
            std::uint64_t column = q - field_.line_start(q);
            if (composition_ && composition_->line == line && composition_->column < column) column += length_;
            return {line, column};
        }
        std::uint64_t shown = mask_ ? mask_->masked_offset(q) : q;
        if (composition_ && composition_->offset < q) shown += length_;
        return {0, shown};
    }

    // The way back from to_layout. A line the field does not have gives the end of the text.
    std::uint64_t to_field(LinePosition at) const {
        std::uint64_t column = at.column;
        if (multiline_) {
            if (composition_ && composition_->line == at.line) column = without_composition(column, composition_->column);
            const std::optional<std::uint64_t> start = field_.line_to_byte(at.line);
            if (!start) return field_.len();
            // Stopping at the line's end keeps a column that is too large from running into the
            // next line.
            return limit_offset(field_, std::min(*start + column, field_.line_end(*start)));
        }
        if (mask_) column = mask_->real_offset(column);
        if (composition_) column = without_composition(column, composition_->offset);
        return limit_offset(field_, column);
    }

  private:
    // A column after the composition loses its length; one inside it goes to its start.
    std::uint64_t without_composition(std::uint64_t column, std::uint64_t at) const {
        // With 3 composed bytes at column 4, columns 5 to 7 all go to 4, and column 8 becomes 5.
        if (column <= at) return column;
        return column >= at + length_ ? column - length_ : at;
    }

    // Held by reference, so the field must outlive this object and stay unedited while it is used.
    const FieldText& field_;
    bool multiline_;
    std::optional<SecretMask> mask_;
    const CompositionRecord* composition_ = nullptr;
    std::uint64_t length_ = 0;
};


}  // namespace

// False sends visual_step to plain grapheme steps and makes visual_order return its arguments as
// given. With a composition running, a layout and a text without carriage returns are enough;
// otherwise the stored measure must match the field too.
bool Ui::bidi_layout_current(WidgetId id) const {
    const WidgetNode& record = node(id);
    const FieldText* field = input_text(record);
    if (field == nullptr || text_state_->layouts.find(id) == nullptr) return false;
    if (field->has_carriage_return()) return false;
    if (current_composition(id) != nullptr) return true;
    const TextMeasure* measure = text_state_->measures.find(id);
    if (measure == nullptr) return false;
    // Multi-line text is compared by revision, which spares a comparison of the whole text.
    if (record.multiline) return measure->kind != TextKind::other && measure->revision == field->revision();
    // The mask shows one character per grapheme cluster of the real text.
    if (shows_mask(record)) return text::char_count(measure->key) == SecretMask(field->as_str()).clusters();
    return field->text_equals(measure->key);
}

std::uint64_t Ui::visual_step(WidgetId id, std::uint64_t offset, bool forward) const {
    const WidgetNode& record = node(id);
    const FieldText* field = input_text(record);
    const TextLayout* layout = text_state_->layouts.find(id);
    if (field == nullptr || layout == nullptr) return offset;
    // Rows that may not match the text cannot be searched, so the step follows the order of the
    // text: forward is then the next grapheme cluster, whatever the writing direction.
    if (!bidi_layout_current(id)) {
        const std::uint64_t q = limit_offset(*field, offset);
        return forward ? field->next_grapheme(q) : field->prev_grapheme(q);
    }
    const ShownText shown(record, *field, current_composition(id), text_state_->mask_in_use());
    const LinePosition cursor = shown.to_layout(offset);
    // Scratch rows shared with visual_order; each use overwrites them, so they must not be relied
    // on across calls to either method.
    std::vector<text::LayoutRun>& rows = text_state_->caret_rows;
    if (record.multiline) {
        // The neighbouring paragraphs are needed for a step that leaves this one at its first or
        // last row; the rest of the buffer is not gathered.
        gather_neighbourhood(layout->buffer, cursor.line, rows);
    } else {
        gather_rows(layout->buffer, 0, layout->buffer.lines().size(), rows);
    }
    const std::optional<LinePosition> step = visual_caret_step(rows, cursor, forward);
    // Without a further stop the caret keeps the offset it came with.
    return step ? shown.to_field(*step) : offset;
}

std::pair<std::uint64_t, std::uint64_t> Ui::visual_order(WidgetId id, std::uint64_t a,
                                                         std::uint64_t b) const {
    const WidgetNode& record = node(id);
    const FieldText* field = input_text(record);
    const TextLayout* layout = text_state_->layouts.find(id);
    if (field == nullptr || layout == nullptr || !bidi_layout_current(id)) return {a, b};
    const ShownText shown(record, *field, current_composition(id), text_state_->mask_in_use());
    std::vector<text::LayoutRun>& rows = text_state_->caret_rows;
    struct Seen {
        LinePosition at;
        std::optional<std::size_t> row;
        float x = 0;
    };
    // Each call refills the shared rows, so the result keeps a row index and an x instead of
    // pointing into them. The index counts from the first row of the offset's own paragraph.
    auto seen = [&](std::uint64_t offset) {
        Seen s{shown.to_layout(offset), std::nullopt, 0};
        gather_rows(layout->buffer, s.at.line, s.at.line, rows);
        // The first row that places the offset wins, so a wrap point is taken on the row that ends
        // there.
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (std::optional<float> x = run_caret_x(rows[i], s.at.column)) {
                s.row = i;
                s.x = *x;
                break;
            }
        return s;
    };
    const Seen sa = seen(a);
    const Seen sb = seen(b);
    // Row indices compare only within one paragraph. On a shared row the smaller x comes first: a
    // at x 12 and b at x 5 give (b, a), and equal x keeps (a, b).
    if (sa.row && sb.row && sa.at.line == sb.at.line && *sa.row == *sb.row)
        return sb.x < sa.x ? std::pair{b, a} : std::pair{a, b};
    const std::vector<text::BufferLine>& lines = layout->buffer.lines();
    // On different rows the direction of a's paragraph decides: offsets 3 and 40 come back as (40,
    // 3) if it runs right to left, otherwise as (3, 40).
    const bool rtl = sa.at.line < lines.size() && lines[sa.at.line].rtl();
    return rtl ? std::pair{b, a} : std::pair{a, b};
}

}  // namespace vorla
