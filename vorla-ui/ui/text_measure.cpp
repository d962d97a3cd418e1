// Measuring leaves for the layout engine: custom widgets through their own measure (in
// logical pixels), fixed answers for sliders, icons and images, and every text widget laid
// out into its own shaping buffer, with a measure record that lets an unchanged widget skip
// the work and paragraph updates that keep a long text's cost to what changed.

#include <algorithm>
#include <cmath>
#include <limits>

#include "vorla-ui/flex/tree.hpp"
#include "vorla-ui/font_content.hpp"
#include "vorla-ui/fonts.hpp"
#include "vorla-ui/locale.hpp"
#include "vorla-ui/text/secret.hpp"
#include "vorla-ui/text/text_buffer.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/composition.hpp"
#include "vorla-ui/ui/custom_widget.hpp"
#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/layout_tree.hpp"
#include "vorla-ui/ui/node_table.hpp"
#include "vorla-ui/ui/rich_text_layout.hpp"
#include "vorla-ui/ui/side_table.hpp"
#include "vorla-ui/ui/text_state.hpp"
#include "vorla-ui/ui/theme_table.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

// The key of a password field is its shown text, which is the plain password while it is revealed.
TextMeasure::~TextMeasure() {
    if (secret) wipe_string(key);
}

// The old key is wiped before the assignment, which could otherwise free it or leave its tail
// behind. `text` must not view `key`, since the wipe would destroy it first.
void TextMeasure::set_key(std::string_view text, bool secret_text) {
    if (secret || secret_text) wipe_string(key);
    key.assign(text);
    secret = secret_text;
}

namespace {

constexpr std::string_view kCheckMark = "\u2714";
// Only probed by update_secret_mask, to learn whether the fonts can draw a bullet as the mask.
constexpr std::string_view kBullet = "\u2022";

struct FontWant {
    float size = 0;
    std::uint16_t family = 0;
    std::uint16_t weight = 400;
    bool italic = false;
};

// Sizes are compared exactly. A difference rules out reusing the record and also updating the
// buffer by paragraphs.
bool same_font(const TextMeasure& record, const FontWant& font) {
    return record.font_size == font.size && record.family == font.family &&
           record.weight == font.weight && record.italic == font.italic;
}

// What one measure asks for: the fields a reusable record must match.
struct Want {
    TextKind kind = TextKind::other;
    // A view into the widget's text, the shared shown text or the measurer's rich key. It stays
    // empty for multi-line inputs, which are told apart by revision.
    std::string_view key;
    FontWant font;
    bool single_line = false;
    std::uint64_t revision = 0;
    std::uint64_t hidden_revision = 0;
    std::uint64_t composition_counter = 0;
    std::uint64_t composition_offset = 0;
    // Not compared by reusable(); it is recorded so that the next update knows whether the edit
    // log may be used.
    bool free_of_cr = true;
    // Empty means laid out without wrapping.
    std::optional<float> wrap;
};

// A record of one row 80 wide made at wrap 200 still answers for wrap 120 or for no wrap, but not
// for 60. A record of several rows needs the very same wrap width, or no wrap on both sides.
bool reusable(const TextMeasure& record, const Want& want) {
    if (record.kind != want.kind || record.key != want.key || !same_font(record, want.font) ||
        record.single_line != want.single_line)
        return false;
    // Revisions stand in for comparing a long text, so they count only for the multi-line kinds.
    if (want.kind != TextKind::other &&
        (record.revision != want.revision || record.hidden_revision != want.hidden_revision))
        return false;
    if (want.kind == TextKind::multiline_composing &&
        (record.composition_counter != want.composition_counter ||
         record.composition_offset != want.composition_offset))
        return false;
    // Such a text is laid out without a wrap width, so the room on offer changes nothing.
    if (want.single_line) return true;
    const bool wrapped_there = want.wrap && record.wrapped && record.wrap_width == *want.wrap;
    if (record.one_visual_line) return !want.wrap || *want.wrap >= record.widest || wrapped_there;
    return want.wrap ? wrapped_there : !record.wrapped;
}

// The widest laid-out row, the number of rows and the bottom of the last one.
struct BufferTotals {
    float widest = 0;
    std::uint64_t rows = 0;
    float bottom = 0;
};

// Paragraphs without a layout add nothing. The bottom sums each line's own height because rich
// text can mix row heights, where a row count times one line height would be wrong.
BufferTotals totals_of(const text::TextBuffer& buffer) {
    BufferTotals totals;
    for (const text::BufferLine& line : buffer.lines()) {
        const std::vector<text::LayoutLine>* rows = line.layout();
        if (!rows) continue;
        for (const text::LayoutLine& row : *rows)
            if (row.width > totals.widest) totals.widest = row.width;
        totals.rows += rows->size();
        totals.bottom += line.height();
    }
    return totals;
}

// An empty text still takes the height of one line.
float lines_height(std::uint64_t lines, float line_height) {
    return float(std::max<std::uint64_t>(lines, 1)) * line_height;
}

// The rich text with its spans as attribute spans of the lines they cover; the parts of a
// span that are emoji take the emoji family.
void put_rich_text(text::TextBuffer& buffer, const RichTextContent& rich, const text::Attrs& widget,
                   float scale, float line_height_factor, const FontContent& fonts) {
    // The whole text goes in with the widget's attributes first; the spans are then laid over it
    // in order.
    set_buffer_text(buffer, rich.text, widget, fonts);
    auto& lines = buffer.lines();
    const std::size_t length = rich.text.size();
    for (const RichSpan& span : rich.spans) {
        // Span offsets are bytes of the whole text and may reach past its end, so both are
        // clamped. A span left empty by that is skipped.
        const std::size_t start = static_cast<std::size_t>(std::min<std::uint64_t>(span.start, length));
        const std::size_t end = static_cast<std::size_t>(std::min<std::uint64_t>(span.end, length));
        if (start >= end) continue;
        text::Attrs attrs = rich_span_attrs(span, widget, scale, line_height_factor, fonts);
        // Runs carry their span's index plus one, so that pieces and links find their span.
        attrs.metadata = static_cast<std::uint32_t>(&span - rich.spans.data()) + 1;
        std::size_t line_start = 0;
        for (text::BufferLine& line : lines) {
            const std::size_t line_end = line_start + line.text().size();
            const std::size_t from = std::max(start, line_start);
            const std::size_t to = std::min(end, line_end);
            if (from < to) {
                // The list is extended from the line's present one, so attributes set by earlier
                // spans stay where this span does not reach.
                text::AttrsList list = line.attrs();
                std::size_t at = from - line_start;
                const std::string_view piece =
                    std::string_view(line.text()).substr(at, to - from);
                for (const text::AttrsPiece& part : Fonts::apply_emoji_fallback(piece, attrs, fonts)) {
                    list.add_span(at, at + part.text.size(), part.attrs);
                    at += part.text.size();
                }
                line.set_attrs(std::move(list));
            }
            const text::LineEnding ending = line.ending();
            // The break is not part of the line's text but does count in the span offsets: two
            // bytes for CrLf, none after the last line.
            line_start = line_end + (ending == text::LineEnding::CrLf   ? 2
                                     : ending == text::LineEnding::None ? 0
                                                                        : 1);
            if (line_start >= end) break;
        }
    }
}

// One measure of one text widget.
class TextMeasurer {
  public:
    // Style and node are held by reference, so a measurer is meant for one measure and must not
    // outlive its node.
    TextMeasurer(Ui& ui, FontContent& fonts, WidgetId id, float gutter)
        : ui_(ui),
          state_(UiInternal::text_state(ui)),
          fonts_(fonts),
          id_(id),
          node_(ui.node(id)),
          style_(node_.build.effective_style),
          tag_(kind_tag(node_.content)),
          gutter_(gutter) {}

    // Runs describe() first, since the other steps read the wants, line height and secrecy it
    // fills in. measure_at() then answers from the record or lays the text out and rewrites the
    // record; it may run twice for a fitted text.
    flex::Size measure(flex::AvailableSpace width);

  private:
    flex::Size measure_at(flex::AvailableSpace width);
    void describe();
    flex::Size from_record(const TextMeasure& record) const;
    const ThemeMetrics& theme_metrics() const;
    // In device pixels, like the text sizes and the answers to the engine.
    float check_box() const { return ui_.scale_factor() * theme_metrics().check_size; }
    flex::Size checkbox_size(float label_widest) const;
    void shape_check_mark();
    void put_text(const TextMeasure* record);
    void update_paragraphs(const TextMeasure& record);
    void show_composition();
    void follow_ranges(std::span<const ChangedRange> ranges);
    flex::Size extents_size();

    bool input() const { return tag_ == WidgetKindTag::text_input; }
    // A label or button cut with "..." where its box ends: as wide as its text where there is
    // room for it, and able to shrink to nothing.
    bool cut_to_fit() const {
        return style_.ellipsis && !style_.password && (tag_ == WidgetKindTag::label || tag_ == WidgetKindTag::button);
    }
    bool multiline_input() const { return input() && node_.multiline; }
    const FieldText& field() const { return std::get<TextInputContent>(node_.content).text; }
    std::span<const HiddenRange> hidden() const {
        const HiddenLines* lines = state_.hidden_lines.find(id_);
        return lines ? std::span<const HiddenRange>(lines->ranges) : std::span<const HiddenRange>();
    }

    Ui& ui_;
    TextState& state_;
    FontContent& fonts_;
    WidgetId id_;
    WidgetNode& node_;
    const Style& style_;
    WidgetKindTag tag_;
    float gutter_;

    Want want_;
    float line_height_ = 0;
    bool secret_ = false;
    // Set only while this very field is being composed in.
    std::optional<CompositionForLayout> composition_;
    // Storage behind `want_.key` for rich text, so it must live as long as the measurer.
    std::array<char, rich_key_length> rich_key_{};
    std::string_view text_;  // what goes into the buffer when it is put in anew

    // May be null until measure_at decides to lay the text out; the steps that change the buffer
    // run after that.
    TextLayout* layout_ = nullptr;
    text::Attrs attrs_;
    // Whether paragraphs get direction marks. The same value must go to each way of filling the
    // buffer, or unchanged paragraphs would compare as different.
    bool marks_ = false;
    bool aligns_ = false;
    // The buffer was filled whole, so the changed ranges do not describe it and whatever follows
    // them has to start over.
    bool anew_ = false;
    // Shrunk to one line by font size; such a text never wraps.
    bool fitted_ = false;
};

// The key, the line rule and the text of the widget, by kind.
void TextMeasurer::describe() {
    want_.font = {node_.text_size, node_.font_family, node_.font_weight, node_.font_style != 0};
    line_height_ = node_.text_size * node_.line_height_factor;
    switch (tag_) {
        case WidgetKindTag::label:
            text_ = std::get<LabelContent>(node_.content).text;
            want_.key = text_;
            want_.single_line = style_.one_line || style_.ellipsis;
            break;
        case WidgetKindTag::button:
            text_ = std::get<ButtonContent>(node_.content).label;
            want_.key = text_;
            want_.single_line = style_.one_line || style_.ellipsis;
            break;
        case WidgetKindTag::checkbox:
            text_ = std::get<CheckboxContent>(node_.content).label;
            want_.key = text_;
            want_.single_line = true;
            break;
        case WidgetKindTag::rich_text: {
            const auto& rich = std::get<RichTextContent>(node_.content);
            // The key is made from the text and its spans, so a change of a span alone also rules
            // the old record out.
            rich_key_ = rich_key_text(rich_text_layout_key(rich.text, rich.spans));
            want_.key = std::string_view(rich_key_.data(), rich_key_.size());
            break;
        }
        default: {
            // A field that is or was a password: its shaped text is wiped and never shared.
            secret_ = node_.secret;
            composition_ = UiInternal::composition_for_layout(ui_);
            // A composition in another field must not affect this one's text or kind.
            if (composition_ && composition_->widget != id_) composition_.reset();
            const FieldText& text = field();
            if (node_.multiline) {
                // Neither `want_.key` nor `text_` is set on this path. The revisions identify the
                // text, and put_text reads it from the field itself.
                want_.kind = composition_ ? TextKind::multiline_composing : TextKind::multiline;
                want_.revision = text.revision();
                const HiddenLines* lines = state_.hidden_lines.find(id_);
                want_.hidden_revision = lines ? lines->revision : 0;
                want_.free_of_cr = !text.has_carriage_return();
                if (composition_) {
                    want_.composition_counter = composition_->counter;
                    want_.composition_offset = composition_->offset;
                }
                want_.single_line = style_.one_line;
                break;
            }
            // The shown text: the composition spliced in, then masked for a password field
            // that does not show its text; every intermediate copy is zero-filled.
            const std::optional<char32_t> mask =
                style_.password && !node_.revealed
                    ? std::optional(style_.mask_char.value_or(state_.mask_in_use()))
                    : std::nullopt;
            std::string& shown = state_.shown;
            // One string serves all fields, and `text_` and `want_.key` may view it, so it has to
            // stay unchanged until the record has copied the key.
            wipe_string(shown);
            // The composition goes in before masking, so that the characters being composed are
            // masked as well.
            if (composition_) {
                std::string spliced =
                    splice_composition(text.as_str(), composition_->text, composition_->offset);
                if (mask) {
                    shown = SecretMask(spliced, *mask).to_string();
                    wipe_string(spliced);
                } else {
                    shown = std::move(spliced);
                }
                text_ = shown;
            } else if (mask) {
                shown = SecretMask(text.as_str(), *mask).to_string();
                text_ = shown;
            } else {
                text_ = text.as_str();  // the field's own text, read in place
            }
            want_.key = text_;
            want_.single_line = true;
        }
    }
}

// The widget's scoped theme, else the Ui's.
const ThemeMetrics& TextMeasurer::theme_metrics() const {
    const Theme* scoped = ui_.themes().find(node_.effective_theme);
    return (scoped ? *scoped : ui_.theme()).metrics;
}

// With scale 2, a check size of 16, a label gap of 8 and a label 40.3 wide, a check box is 32 + 41
// + 16 = 89 wide, and a switch 57.6 + 57 = 114.6. An empty label adds no gap.
flex::Size TextMeasurer::checkbox_size(float label_widest) const {
    const float box = check_box();
    float width = node_.is_switch ? 1.8f * box : box;
    if (label_widest > 0)
        width += std::ceil(label_widest) + ui_.scale_factor() * theme_metrics().label_gap;
    return {width, std::max(box, line_height_)};
}

// A checkbox is worked out again from its label's width, so a changed theme size or switch style
// shows without shaping the label again.
flex::Size TextMeasurer::from_record(const TextMeasure& record) const {
    if (tag_ == WidgetKindTag::checkbox) return checkbox_size(record.widest);
    return {record.width, record.height};
}

flex::Size TextMeasurer::extents_size() {
    const auto [width, height] = TextLayout::paragraph_extents(
        state_.layouts.entry(id_).buffer, state_.extents.entry(id_), hidden(),
        fonts_.font_system, line_height_);
    return {gutter_ + width, height};
}

// Changed ranges move the paragraph extents at once; line sizes follow after shaping.
void TextMeasurer::follow_ranges(std::span<const ChangedRange> ranges) {
    // Without an entry there is nothing to keep in step; a later size query measures from the
    // buffer.
    ParagraphExtents* extents = state_.extents.find(id_);
    if (!extents) return;
    // The order matters: each range counts paragraphs as they stand after the ranges before it.
    for (const ChangedRange& range : ranges)
        extents->apply(range);
}

// The paragraphs that changed since the record, from the field's edit log when it adds up,
// else by comparing the whole text; a composition shown before has its line put back first.
void TextMeasurer::update_paragraphs(const TextMeasure& record) {
    text::TextBuffer& buffer = layout_->buffer;
    std::vector<ChangedRange>& ranges = state_.ranges;
    std::optional<std::vector<TextChange>> edits;
    // The edit log path builds lines that end in line feeds, while the buffer also splits at
    // carriage returns. It is therefore used only when neither the recorded text nor the present
    // one has any.
    if (multiline_input() && record.kind != TextKind::other && record.free_of_cr &&
        !field().has_carriage_return())
        edits = field().edits_since(record.revision);

    if (input()) {
        // This has to come before the edits. The line index belongs to the text the buffer still
        // holds, and the composed bytes are in no revision of the field, so they would upset the
        // comparison.
        if (const CompositionRecord* shown = state_.compositions.find(id_)) {
            if (shown->line_text && shown->line < buffer.lines().size())
                ranges.push_back(TextLayout::replace_line(buffer, fonts_, shown->line,
                                                          *shown->line_text, attrs_, marks_));
            // Vacated once the line is back, so that it is not put back a second time;
            // show_composition makes a new record if composing goes on.
            state_.compositions.vacate(id_);
        }
    }
    // A failed apply_edits leaves the buffer untouched, so comparing the whole text can start from
    // it directly.
    if (!edits || !TextLayout::apply_edits(buffer, fonts_, field(), *edits, attrs_, marks_, ranges)) {
        const std::string_view whole = input() ? field().as_str() : text_;
        if (const auto range = TextLayout::compare_paragraphs(buffer, fonts_, whole, attrs_, marks_))
            ranges.push_back(*range);
    }
}

// Fills the buffer in one of two ways: whole, which sets `anew_`, or by changed paragraphs, which
// adds to the shared ranges. Rich text goes in whole each time.
void TextMeasurer::put_text(const TextMeasure* record) {
    text::TextBuffer& buffer = layout_->buffer;
    if (tag_ == WidgetKindTag::rich_text) {
        put_rich_text(buffer, std::get<RichTextContent>(node_.content), attrs_, ui_.scale_factor(),
                      node_.line_height_factor, fonts_);
        anew_ = true;
        return;
    }
    // A paragraph update gives the new attributes only to the paragraphs it replaces, so a change
    // of font needs the whole text put in again.
    const bool usable = record && !record->single_line && same_font(*record, want_.font);
    if (want_.single_line || !usable) {
        // The whole text overwrites the composed line, so there is no longer anything to put back.
        if (input()) state_.compositions.vacate(id_);
        set_buffer_text(buffer, multiline_input() ? field().as_str() : text_, attrs_, fonts_);
        if (marks_) mark_buffer_directions(buffer.lines());
        anew_ = true;
        return;
    }
    update_paragraphs(*record);
}

// The composition in its caret line of a multi-line input's buffer, and the record that
// puts the line back; a single-line input's shown text holds it already.
void TextMeasurer::show_composition() {
    if (!composition_) return;
    CompositionRecord record;
    record.cursor = composition_->cursor;
    record.text = SecretString(composition_->text);
    record.offset = composition_->offset;
    // Right for a single-line field, where the line starts at byte 0; the multi-line branch
    // replaces it.
    record.column = composition_->offset;
    record.revision = field().revision();
    record.counter = composition_->counter;
    // For "ab\ncdef" composed at byte 5, the line is 1, its start 3 and the column 2, so the
    // buffer line becomes "cd", the composition, then "ef". The untouched "cdef" is kept to
    // restore it.
    if (multiline_input()) {
        const FieldText& text = field();
        const std::uint64_t line = text.line_of_byte(record.offset);
        const std::uint64_t start = *text.line_to_byte(line);
        const std::uint64_t end = text.line_end(record.offset);
        std::string own(text.slice(start, end).view());
        text::TextBuffer& buffer = layout_->buffer;
        // The buffer has no such line, so nothing is shown and no record is left to undo.
        if (line >= buffer.lines().size()) return;
        const ChangedRange range = TextLayout::replace_line(
            buffer, fonts_, line, splice_composition(own, composition_->text, record.offset - start),
            attrs_, marks_);
        // Replacing a line drops its alignment, and the pass over the other ranges has already
        // run.
        if (aligns_) TextLayout::align_rtl_lines(buffer, line, 1);
        // Only this range: the earlier ones were applied before this call, and applying them twice
        // would shift the records. It still joins the shared ranges, from which the line sizes are
        // brought up to date.
        follow_ranges(std::span(&range, 1));
        state_.ranges.push_back(range);
        record.line = line;
        record.column = record.offset - start;
        record.line_text = std::move(own);
    }
    state_.compositions.entry(id_) = std::move(record);
}

// The check box's mark, shaped at the box size whenever that changes.
void TextMeasurer::shape_check_mark() {
    const float box = check_box();
    TextLayout& mark = state_.check_marks.entry(id_);
    const text::Metrics metrics{box, box * 4.0f / 3.0f};
    if (mark.buffer.metrics() == metrics && !mark.buffer.lines().empty()) return;
    mark.buffer.set_metrics(metrics);
    set_buffer_text(mark.buffer, kCheckMark, text::Attrs{}, fonts_);
    mark.buffer.shape_until_done(fonts_.font_system);
}

// A text fitted to one line is measured at its own font size, then, when that line is wider
// than the room, at the size that makes it as wide as the room.
flex::Size TextMeasurer::measure(flex::AvailableSpace width) {
    describe();
    // Labels and buttons already held to one line are left out; they are cut or clipped at their
    // own size.
    fitted_ = !want_.single_line && state_.fitted_lines.contains(id_) &&
              (tag_ == WidgetKindTag::label || tag_ == WidgetKindTag::button);
    if (!fitted_) {
        flex::Size size = measure_at(width);
        // Lets the engine shrink the box below the text's width, which the ellipsis then makes up
        // for.
        if (cut_to_fit() && width.kind == flex::SpaceKind::MinContent) size.width = 0;
        return size;
    }
    const float own = want_.font.size;
    const TextMeasure* record = state_.measures.find(id_);
    // The width at the widget's own size is kept apart from the measured width, which may belong
    // to a shrunken font. A negative value means it has to be measured now.
    float natural = record && record->key == want_.key && record->natural_size == own
                        ? record->natural_width
                        : -1.0f;
    if (natural < 0) natural = measure_at(flex::AvailableSpace::max_content()).width;
    const float own_height = line_height_;
    // With a size of 16, a natural width of 200 and room for 155, 16 * 155 / 200 is 12.4, which
    // rounds down to 12.25. The size never goes below 1.
    if (width.is_definite() && natural > width.value && natural > 0) {
        // Quarter pixels, rounded down, so that the fitted line is never wider than the room.
        want_.font.size = std::max(std::floor(own * width.value / natural * 4.0f) / 4.0f, 1.0f);
        // The line height follows the shrunken size; `own_height` keeps the unshrunken one for the
        // answers without a definite room.
        line_height_ = want_.font.size * node_.line_height_factor;
    }
    flex::Size size = measure_at(width);
    // Written after measure_at, which fills the rest of the record but leaves these two fields
    // alone.
    TextMeasure& out = state_.measures.entry(id_);
    out.natural_width = natural;
    out.natural_size = own;
    // It may shrink to nothing; without a definite room it is as high as at its own size.
    if (width.kind == flex::SpaceKind::MinContent) size.width = 0;
    if (!width.is_definite()) size.height = own_height;
    return size;
}

flex::Size TextMeasurer::measure_at(flex::AvailableSpace width) {
    // Reset here because a fitted text can come through twice with the same measurer.
    anew_ = false;
    if (tag_ == WidgetKindTag::checkbox) shape_check_mark();
    const bool no_wrap = style_.no_wrap || fitted_;
    // Room for 300 with a gutter of 40 wraps at 260. The floor of 1 keeps the width positive when
    // the gutter takes all the room.
    if (!want_.single_line && !no_wrap && width.is_definite())
        want_.wrap = std::max(width.value - gutter_, 1.0f);

    TextMeasure* record = state_.measures.find(id_);
    // Under a min-content constraint a wrapping text is as narrow as its widest word: it
    // breaks between words, never inside one.
    const bool by_words = !want_.single_line && !no_wrap && !input() &&
                          tag_ != WidgetKindTag::checkbox &&
                          width.kind == flex::SpaceKind::MinContent;
    // Wrapping at the recorded widest word lets a repeated min-content query match the record
    // without shaping. If the text has changed, the record fails to match and the word is measured
    // again below.
    if (by_words && record && record->widest_word >= 0) want_.wrap = record->widest_word;
    layout_ = state_.layouts.find(id_);
    // Without a definite width a multi-line input keeps its lines as they are wrapped and
    // answers from its paragraph extents.
    const bool from_extents = multiline_input() && !width.is_definite() && !no_wrap && layout_ &&
                              record && same_font(*record, want_.font);
    // Asking for the wrap width already in use lets the record match, and otherwise keeps set_size
    // from wrapping the lines differently.
    if (from_extents) want_.wrap = layout_->buffer.width();
    if (record && reusable(*record, want_)) {
        // This path returns early, so it has to wipe the shown text itself.
        if (secret_) wipe_string(state_.shown);
        // A composition ended since: its record (a password's text, perhaps) goes with it.
        if (input() && !node_.multiline && !composition_) state_.compositions.vacate(id_);
        return from_extents ? extents_size() : from_record(*record);
    }

    layout_ = &state_.layouts.entry(id_);
    layout_->secret = secret_;
    // The offsets belong to the text about to be replaced.
    layout_->line_starts.clear();
    text::TextBuffer& buffer = layout_->buffer;
    buffer.set_secret(secret_);
    const text::Metrics metrics{want_.font.size, line_height_};
    // Taken before the buffer changes: the line sizes can follow the ranges only if they described
    // this many paragraphs.
    const std::size_t paragraphs_before = buffer.lines().size();
    buffer.set_metrics(metrics);
    buffer.set_size(want_.wrap);
    if (secret_) wipe_buffer_lines(buffer);
    attrs_ = Fonts::resolve_family({FamilyId{want_.font.family}, want_.font.weight, want_.font.italic},
                                   fonts_);
    // A password field gets no marks, so its buffer holds just the shown text.
    marks_ = input() && !secret_;
    aligns_ = ui_.locale().right_to_left &&
              (tag_ == WidgetKindTag::rich_text || tag_ == WidgetKindTag::text_input);

    std::vector<ChangedRange>& ranges = state_.ranges;
    // The list is shared by all text widgets, so it must not carry over another one's ranges.
    ranges.clear();
    put_text(record);
    if (aligns_) {
        if (anew_) {
            TextLayout::align_rtl_lines(buffer, 0, buffer.lines().size());
        } else {
            // Each range aligned where it stands once all of them are applied.
            for (std::size_t r = 0; r < ranges.size(); ++r)
                if (const auto at = settled_first(ranges, r))
                    TextLayout::align_rtl_lines(buffer, *at, ranges[r].inserted);
        }
    }
    // The extents follow the text's ranges first, then show_composition applies its own range on
    // top.
    if (multiline_input()) {
        if (anew_) {
            if (ParagraphExtents* extents = state_.extents.find(id_)) extents->records.clear();
        } else {
            follow_ranges(ranges);
        }
        show_composition();
    } else if (input() && composition_) {
        show_composition();
    }
    buffer.shape_until_done(fonts_.font_system);
    // Counts texts, not shaping runs: a second run for the widest word is not added.
    ++UiInternal::layout_pass_state(ui_).texts_shaped;
    // -1 marks a text that has no use for a widest word, which the lookup at the top tests for.
    const float widest_word = input() || tag_ == WidgetKindTag::checkbox ? -1.0f : buffer.widest_word();
    // The first run may have had no wrap width or an outdated one; it yields the widest word, say
    // 72.5, and the second wraps at that. The record then keeps 72.5 as both, so the next such
    // query matches.
    if (by_words && want_.wrap != widest_word) {
        want_.wrap = widest_word;
        buffer.set_size(want_.wrap);
        buffer.shape_until_done(fonts_.font_system);
    }

    float widest = 0;
    std::uint64_t lines = 0;
    flex::Size size;
    if (multiline_input()) {
        LineSizesEntry* sizes = state_.line_sizes.find(id_);
        // The line sizes can be updated in place only if they describe the buffer as it was before
        // this measure, at the same metrics and wrap width. Otherwise they are built again from
        // all rows.
        const bool in_step = sizes && !anew_ && sizes->metrics == metrics &&
                             sizes->wrap == want_.wrap && sizes->sizes.total == paragraphs_before;
        if (in_step) {
            sizes->sizes.measure(buffer, ranges);
        } else {
            sizes = &state_.line_sizes.entry(id_);
            sizes->sizes = LineSizes::row_extents(buffer);
            sizes->metrics = metrics;
            sizes->wrap = want_.wrap;
            // Unwrapped line sizes are the very extents a size query without a definite width
            // needs, so they are copied rather than measured again. Fields that do not wrap never
            // ask for them.
            if (!want_.wrap && !no_wrap) {
                ParagraphExtents& extents = state_.extents.entry(id_);
                extents.records = TextLayout::flatten_runs(sizes->sizes);
                extents.metrics = metrics;
                extents.wrap = std::nullopt;
            }
        }
        // Hidden paragraphs keep their sizes but are left out of the totals.
        const VisibleTotals totals = sizes->sizes.visible_totals(hidden());
        state_.line_totals.entry(id_) = totals;
        widest = totals.widest;
        lines = totals.lines;
        if (from_extents)
            size = extents_size();
        else if (want_.single_line)
            size = {0, line_height_};
        else
            size = {gutter_ + std::ceil(widest), lines_height(lines, line_height_)};
    } else {
        // Outside multi-line inputs no line sizes are kept, so the totals are read from the
        // buffer's rows.
        const BufferTotals totals = totals_of(buffer);
        widest = totals.widest;
        lines = totals.rows;
        if (tag_ == WidgetKindTag::checkbox)
            size = checkbox_size(widest);
        else if (cut_to_fit())
            size = {std::ceil(widest), line_height_};
        else if (want_.single_line)
            size = {0, line_height_};
        else if (tag_ == WidgetKindTag::rich_text)
            size = {std::ceil(widest), std::max(totals.bottom, line_height_)};
        else
            size = {gutter_ + std::ceil(widest), lines_height(lines, line_height_)};
    }

    TextMeasure& out = state_.measures.entry(id_);
    out.kind = want_.kind;
    out.composition_counter = want_.composition_counter;
    out.composition_offset = want_.composition_offset;
    out.revision = want_.revision;
    out.hidden_revision = want_.hidden_revision;
    out.free_of_cr = want_.free_of_cr;
    // Copies the key, which may view the shown text, so this has to come before that text is
    // wiped.
    out.set_key(want_.key, secret_);
    out.font_size = want_.font.size;
    out.family = want_.font.family;
    out.weight = want_.font.weight;
    out.italic = want_.font.italic;
    out.single_line = want_.single_line;
    // An empty text counts as one line too, and then matches any room.
    out.one_visual_line = lines <= 1;
    // Kept unrounded: a row of 80.3 is reported as 81 wide, and when the engine offers 81 back the
    // record still matches.
    out.widest = widest;
    out.wrapped = want_.wrap.has_value();
    out.wrap_width = want_.wrap.value_or(0.0f);
    out.widest_word = widest_word;
    out.width = size.width;
    out.height = size.height;
    // A new measure put the whole text back: its ellipsis cut is worked out again.
    state_.ellipsis_cuts.vacate(id_);
    if (secret_) wipe_string(state_.shown);
    return size;
}

}  // namespace

flex::Size Ui::measure_leaf(std::optional<WidgetId> id, flex::AvailableSpace width,
                            flex::AvailableSpace height, Instant now, FontContent& fonts) {
    // A leaf without a widget, or whose widget is gone, takes no room.
    if (!id || !contains(*id)) return {};
    const float scale = scale_factor_;
    // Custom widgets come before the kinds and work in logical pixels: at scale 2, room for 300 is
    // passed as 150, and an answer of 40 by 20 becomes 80 by 40. An open width is infinity, an
    // open height is empty.
    if (std::unique_ptr<CustomWidget>* custom = custom_widgets_->find(*id); custom && *custom) {
        const float room_x = width.is_definite() ? width.value / scale
                                                 : std::numeric_limits<float>::infinity();
        std::optional<float> room_y;
        if (height.is_definite()) room_y = height.value / scale;
        const MeasureContext context{now, scale, node(*id).text_size / scale, &fonts};
        const CustomSize size = (*custom)->measure(room_x, room_y, context);
        return {size.width * scale, size.height * scale};
    }
    const WidgetNode& record = node(*id);
    switch (kind_tag(record.content)) {
        case WidgetKindTag::slider:
            // No width of its own; the height is 18 logical pixels.
            return {0.0f, 18.0f * scale};
        case WidgetKindTag::icon:
            return {record.text_size, record.text_size};
        case WidgetKindTag::image: {
            const auto& image = std::get<ImageContent>(record.content);
            // The high half is widened to 64 bits before the shift, so that its bits are not lost.
            const auto found = text_state_->image_sizes.find(
                (std::uint64_t{image.key_high} << 32) | image.key_low);
            // An image whose size is not known yet takes no room.
            if (found == text_state_->image_sizes.end()) return {};
            return {found->second.width * scale, found->second.height * scale};
        }
        case WidgetKindTag::label:
        case WidgetKindTag::rich_text:
        case WidgetKindTag::button:
        case WidgetKindTag::checkbox:
        case WidgetKindTag::text_input:
            // The height on offer is not passed on, since a text's height follows from its width.
            return TextMeasurer(*this, fonts, *id, gutter_width(*id)).measure(width);
        default:
            return {};
    }
}

// Picks the default mask character the current fonts can draw and, when it changes, makes the
// password fields lay out again. The font revision keeps the probe to once per set of fonts.
void Ui::update_secret_mask() {
    TextState& state = *text_state_;
    FontSystemGuard guard = lock_fonts();
    FontContent& fonts = guard.content();
    if (state.mask && state.mask_revision == fonts.revision) return;
    text::TextBuffer probe(text::Metrics{16.0f, 19.2f});
    set_buffer_text(probe, kBullet, text::Attrs{}, fonts);
    probe.shape_until_done(fonts.font_system);
    text::LayoutRunIter runs = probe.layout_runs();
    const std::optional<text::LayoutRun> run = runs.next();
    // Glyph 0 is a font's missing-glyph box, so a bullet that comes out as it does not count as
    // drawn.
    const bool drawn = run && !run->glyphs.empty() && run->glyphs.front().glyph_id != 0;
    // Read before `state.mask` is overwritten, or the comparison below would find no change.
    const char32_t in_use = state.mask_in_use();
    state.mask = drawn ? U'\u2022' : U'*';
    state.mask_revision = fonts.revision;
    // The walk over the widgets needs no fonts, so the lock is given up first.
    guard.release();
    if (*state.mask == in_use) return;
    // Takes in every password input, including those with a mask character of their own or shown
    // in the clear; for them it costs just one more layout.
    nodes_->for_each_live([this](WidgetId id, WidgetNode& widget) {
        if (std::holds_alternative<TextInputContent>(widget.content) &&
            widget.build.effective_style.password)
            forget_text_layout(id);
    });
}

// Both steps are needed: without its layout state the text has to be shaped again, and the dirty
// node makes the engine ask for it.
void Ui::forget_text_layout(WidgetId id) {
    const WidgetNode& record = node(id);
    text_state_->forget_layout(id);
    layout_tree_->mark_dirty(record.layout_node);
}

// Measures each text once more at its final content width. The engine may have asked last about
// another width, which would leave the buffer wrapped for that one; where the record already
// matches, this costs no shaping. The returned sizes are not used.
void Ui::lay_out_final_texts(Instant at) {
    TextState& state = *text_state_;
    std::vector<WidgetId>& texts = state.final_texts;
    texts.clear();
    // Every text widget, measured or not: the engine never measures a leaf whose size is
    // fixed on both axes (a table cell's label), and such a text still needs its lines.
    nodes_->for_each_live([&](WidgetId id, const WidgetNode& record) {
        // These have no text layout of ours, whatever their content kind says.
        if (const auto* custom = custom_widgets_->find(id); custom && *custom) return;
        switch (kind_tag(record.content)) {
            case WidgetKindTag::label:
            case WidgetKindTag::rich_text:
            case WidgetKindTag::button:
            case WidgetKindTag::text_input:
                // Collected first, so that the font lock is taken only when there is something to
                // measure.
                texts.push_back(id);
                break;
            default:
                break;
        }
    });
    if (texts.empty()) return;
    // Held over the whole loop; measure_leaf works on the content it is handed.
    const FontSystemGuard fonts = lock_fonts();
    const flex::Tree& engine = layout_tree_->engine();
    for (const WidgetId id : texts) {
        // The unrounded box is used because rounding can take a fraction off the width and so
        // break a line that fits.
        const auto laid = engine.unrounded_layout(LayoutTree::node_id(node(id).layout_node));
        ensure(laid.has_value(), "a laid-out text widget has its layout node");
        // Skipped only when both sides are zero; a box with no height but some width still gets
        // its lines.
        if (laid->width == 0.0f && laid->height == 0.0f) continue;
        // Can come out negative when border and padding exceed the box; the measurer then raises
        // the wrap width to 1.
        const float content = laid->width - laid->border.left - laid->border.right -
                              laid->padding.left - laid->padding.right;
        measure_leaf(id, flex::AvailableSpace::definite(content),
                     flex::AvailableSpace::max_content(), at, fonts.content());
    }
}

}  // namespace vorla
