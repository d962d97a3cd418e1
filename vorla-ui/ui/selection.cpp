// The selection of the edited text input and the text around it: one caret or selection,
// replacing and deleting, the text Copy and Cut take, the filter every inserted text passes
// with the input's character filter, and the selection an input remembers without focus.

#include <algorithm>

#include "vorla-ui/field_text.hpp"
#include "vorla-ui/locale.hpp"
#include "vorla-ui/text/secret.hpp"
#include "vorla-ui/text/utf8.hpp"
#include "vorla-ui/ui/caret_state.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/input_refs.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

namespace {

// Null means that the widget holds no text input; the methods below use it as their test and then
// answer with a neutral value or do nothing.
const FieldText* text_of(const WidgetNode& record) {
    const auto* input = std::get_if<TextInputContent>(&record.content);
    return input ? &input->text : nullptr;
}

FieldText* text_of(WidgetNode& record) {
    auto* input = std::get_if<TextInputContent>(&record.content);
    return input ? &input->text : nullptr;
}

// Asks the style in force now, whereas is_secret also holds for a field that was a password
// earlier. Edits and wiping go by is_secret.
bool is_password(const WidgetNode& record) { return record.build.effective_style.password; }
// A field that is or was a password: its text stays in one wiped buffer, never a rope.
bool is_secret(const WidgetNode& record) { return record.secret; }

// A pair may run backwards, its first offset above its second, so the lower of the two is the key.
// Pairs with the same start keep their order.
void sort_pairs_by_start(std::vector<SelectionPair>& pairs) {
    sort_stably_by(pairs, [](const SelectionPair& p) { return std::min(p.first, p.second); });
}

}  // namespace

// The texts come in the order of the pairs; a bare caret (a == b) adds no entry, so the result can
// be shorter than `pairs` or empty.
std::vector<std::string> Selection::selected_texts(std::span<const SelectionPair> pairs, const FieldText& text) {
    std::vector<std::string> texts;
    for (const auto& [a, b] : pairs)
        if (a != b) texts.emplace_back(text.slice(std::min(a, b), std::max(a, b)).view());
    return texts;
}

// Decodes one character at a time and copies only what the field may hold. In a multiline input
// "a\r\nb" and "a\rb" both become "a\nb"; a single-line input drops the breaks and gets "ab".
std::string Ui::filter_input_text(WidgetId id, std::string_view text) const {
    const WidgetNode& record = node(id);
    const bool multiline = record.multiline;
    // A tab setting in the style wins. Without one, multiline inputs and passwords keep a tab and
    // other inputs turn it into a space. With a value that is neither Keep nor Space, both tests
    // below fail and the tab is dropped.
    const TabInput tabs = record.build.effective_style.tab_input.value_or(
        multiline || is_password(record) ? TabInput::Keep : TabInput::Space);
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const text::Decoded d = text::decode_utf8(text, at);
        const std::string_view bytes = text.substr(at, d.length);
        at += d.length;
        if (d.c == U'\r' || d.c == U'\n') {
            if (!multiline) continue;
            if (d.c == U'\r' && at < text.size() && text[at] == '\n') continue;  // CR LF: the LF follows
            out += '\n';
        } else if (d.c == U'\t') {
            if (tabs == TabInput::Keep) out += '\t';
            if (tabs == TabInput::Space) out += ' ';
        } else if (d.c < 0x20 || (d.c >= 0x7f && d.c <= 0x9f)) {
            // Control characters vanish without a substitute. Line breaks and tabs lie in the same
            // range, so their branches must stay ahead of this one.
            continue;
        } else if (d.c == 0xFFFD && bytes != "\uFFFD") {
            // The byte comparison tells the two cases apart: a U+FFFD really present in the input
            // has its own three bytes and is copied below as it is.
            text::append_utf8(out, 0xFFFD);  // a byte that is no UTF-8 never enters the text
        } else {
            out += bytes;
        }
    }
    return out;
}

// The character filter judges the whole text as it would read after the edit, not the insertion
// alone: putting "3" at 1..1 into "12" tests "132". A widget without text or without a filter
// accepts everything. The field itself is not changed.
bool Ui::accepts_edit(WidgetId id, std::uint64_t start, std::uint64_t end, std::string_view text) const {
    const WidgetNode& record = node(id);
    const FieldText* field = text_of(record);
    const std::optional<CharFilter>& filter = record.build.effective_style.char_filter;
    if (!field || !filter) return true;
    start = limit_offset(*field, start);
    // A reversed range becomes an insertion at `start`. This also keeps the unsigned `end - start`
    // below from wrapping around.
    end = std::max(start, limit_offset(*field, end));
    const char32_t separator = locale().decimal_separator;
    if (is_secret(record)) {
        // The password's own in-place copy, wiped when it goes.
        SecretString candidate(field->slice(0, field->len()).view());
        // This replace is given the range's end, while the std::string one further down is given a
        // length.
        candidate.replace(start, end, text);
        return text_passes_filter(*filter, candidate.view(), separator);
    }
    std::string candidate;
    candidate.reserve(field->len() - (end - start) + text.size());
    field->write_text([&](std::string_view piece) {
        candidate += piece;
        return true;
    });
    candidate.replace(start, end - start, text);
    return text_passes_filter(*filter, candidate, separator);
}

// The direction is kept: an anchor above the head is a backward selection. A disabled input or a
// widget without text keeps its selection and the focus stays where it was.
void Ui::set_selection(WidgetId id, std::uint64_t anchor, std::uint64_t head) {
    mark_frame();
    const WidgetNode& record = node(id);
    const FieldText* field = text_of(record);
    if (!field || record.disabled) return;
    const std::uint64_t a = limit_offset(*field, anchor);
    const std::uint64_t h = limit_offset(*field, head);
    set_focus(id);
    forget_extra_carets();
    carets_->revision = field->revision();
    open_folds_at(id, a);
    open_folds_at(id, h);
    // A selection without length is stored as no anchor at all: 3 and 7 give anchor 3 and caret 7,
    // but 5 and 5 give only caret 5. Both are written after the focus change and the unfolding, so
    // they are what stands on return.
    focus_->anchor = a != h ? std::optional(a) : std::nullopt;
    focus_->caret = h;
}

// Answers lower offset first: anchor 9 and caret 4 give {4, 9}, and no anchor gives the caret
// twice. The offsets come from the focus whatever `id` is, so they mean something only for the
// edited input.
std::pair<std::uint64_t, std::uint64_t> Ui::selection_range(WidgetId id) const {
    const FieldText* field = text_of(node(id));
    if (!field) return {0, 0};
    const std::uint64_t h = limit_offset(*field, focus_->caret);
    const std::uint64_t a = focus_->anchor ? limit_offset(*field, *focus_->anchor) : h;
    return {std::min(a, h), std::max(a, h)};
}

// Joins the focus's own caret with the extra ones. Inside a pair the anchor stays first and the
// head second, so 9 to 4 beside 1 to 2 gives {1, 2}, {9, 4}.
std::vector<SelectionPair> Ui::selection_ranges() const {
    std::vector<SelectionPair> pairs;
    if (!focus_->edited) return pairs;
    const FieldText* field = text_of(node(*focus_->edited));
    if (!field) return pairs;
    auto pair_of = [&](std::optional<std::uint64_t> anchor, std::uint64_t head) {
        const std::uint64_t h = limit_offset(*field, head);
        return SelectionPair{anchor ? limit_offset(*field, *anchor) : h, h};
    };
    pairs.push_back(pair_of(focus_->anchor, focus_->caret));
    for (const Caret& caret : carets()) pairs.push_back(pair_of(caret.anchor, caret.head));
    sort_pairs_by_start(pairs);
    return pairs;
}

void Ui::replace_selection(std::string_view text) {
    if (!focus_->edited) return;
    const WidgetId id = *focus_->edited;
    WidgetNode& record = node(id);
    FieldText* field = text_of(record);
    if (!field) return;
    const bool secret = is_secret(record);
    std::string filtered = filter_input_text(id, text);
    const auto [start, end] = selection_range(id);
    // The filter sees the already cleaned text, the same bytes that would be inserted. A refusal
    // leaves text, caret and anchor untouched.
    if (accepts_edit(id, start, end, filtered)) {
        field->edit_secret(start, end, filtered, secret);
        // The caret lands behind the insertion, counted in bytes: "ab" over 2..5 puts it at 4.
        focus_->caret = start + filtered.size();
        focus_->anchor.reset();
        node_mut(id);
        input_->last_changed_field = id;
    }
    // Runs whether the edit was accepted or refused, since the filtered copy holds password text
    // either way.
    if (secret) wipe_string(filtered);
}

// Answers where the new text lies: "ab" over 2..5 gives {2, 4}. If the filter refuses, the answer
// is the limited range itself, {2, 5}, and a widget without text gives {0, 0}.
std::pair<std::uint64_t, std::uint64_t> Ui::replace_range(WidgetId id, std::uint64_t start, std::uint64_t end,
                                                          std::string_view text) {
    mark_frame();
    WidgetNode& record = node(id);
    FieldText* field = text_of(record);
    if (!field) return {0, 0};
    start = limit_offset(*field, start);
    end = std::max(start, limit_offset(*field, end));
    const bool secret = is_secret(record);
    std::string filtered = filter_input_text(id, text);
    std::pair<std::uint64_t, std::uint64_t> answer{start, end};
    if (accepts_edit(id, start, end, filtered)) {
        field->edit_secret(start, end, filtered, secret);
        answer.second = start + filtered.size();
        // The focus's caret belongs to the edited input, so a change to another field must not
        // move it.
        if (focus_->edited == id) {
            focus_->caret = answer.second;
            focus_->anchor.reset();
        }
        // Has to follow the edit, because the remembered offsets are limited against the new text.
        clamp_text_marks(id);
        node_mut(id);
        input_->last_changed_field = id;
    }
    if (secret) wipe_string(filtered);
    return answer;
}

// Works on the focus's own caret and anchor only, and answers true just when text was removed. The
// character filter is not asked.
bool Ui::delete_selection() {
    if (!focus_->edited) return false;
    const WidgetId id = *focus_->edited;
    WidgetNode& record = node(id);
    FieldText* field = text_of(record);
    if (!field || !focus_->anchor) return false;
    const auto [start, end] = selection_range(id);
    // An anchor can be set and still select nothing, for instance when both offsets lay beyond the
    // text and were limited to the same place.
    if (start == end) return false;
    field->edit_secret(start, end, {}, is_secret(record));
    focus_->caret = start;
    focus_->anchor.reset();
    node_mut(id);
    input_->last_changed_field = id;
    return true;
}

bool Ui::delete_selections() {
    return at_every_caret([this] { return delete_selection(); });
}

std::optional<std::string> Ui::selected_text() const {
    if (!focus_->edited) return std::nullopt;
    const WidgetNode& record = node(*focus_->edited);
    const FieldText* field = text_of(record);
    if (!field || is_password(record)) return std::nullopt;
    // With extra carets the selections are joined by line breaks in text order, "ab" and "cd"
    // giving "ab\ncd". Bare carets add no blank line, and if all are bare there is no text.
    if (!carets().empty()) {
        const std::vector<SelectionPair> pairs = selection_ranges();
        const std::vector<std::string> texts = Selection::selected_texts(pairs, *field);
        if (texts.empty()) return std::nullopt;
        std::string joined = texts.front();
        for (std::size_t i = 1; i < texts.size(); ++i) (joined += '\n') += texts[i];
        return joined;
    }
    const auto [start, end] = selection_range(*focus_->edited);
    if (!focus_->anchor || start == end) return std::nullopt;
    return std::string(field->slice(start, end).view());
}

// Covers the selection an input remembers without focus; an input that remembers none is left
// alone.
void Ui::clamp_text_marks(WidgetId id) {
    const FieldText* field = text_of(node(id));
    RememberedSelection* marks = carets_->remembered.find(id);
    if (!field || !marks) return;
    marks->start = limit_offset(*field, marks->start);
    marks->end = limit_offset(*field, marks->end);
    marks->caret = limit_offset(*field, marks->caret);
}

// A widget without text gets its offset back unchanged, here and in line_end_at.
std::uint64_t Ui::line_start_at(WidgetId id, std::uint64_t offset) const {
    const FieldText* field = text_of(node(id));
    return field ? field->line_start(limit_offset(*field, offset)) : offset;
}

std::uint64_t Ui::line_end_at(WidgetId id, std::uint64_t offset) const {
    const FieldText* field = text_of(node(id));
    return field ? field->line_end(limit_offset(*field, offset)) : offset;
}

std::uint64_t Ui::text_len(WidgetId id) const {
    const FieldText* field = text_of(node(id));
    return field ? field->len() : 0;
}

}  // namespace vorla
