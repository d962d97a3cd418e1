// Typing into the text input being edited: one character at every caret (with bracket and
// quote pairing, stepping over a closing character and dedenting before a closing bracket
// in multi-line inputs), received and pasted texts, and the input method's pre-edit text.

#include <algorithm>

#include "vorla-ui/field_text.hpp"
#include "vorla-ui/field_text_positions.hpp"
#include "vorla-ui/text/utf8.hpp"
#include "vorla-ui/ui/caret_state.hpp"
#include "vorla-ui/ui/char_lookahead.hpp"
#include "vorla-ui/ui/edit_state.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/history.hpp"
#include "vorla-ui/ui/input_refs.hpp"
#include "vorla-ui/ui/layout_tree.hpp"
#include "vorla-ui/ui/text_edit_config.hpp"
#include "vorla-ui/ui/text_util.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

namespace {

// Covers the C0 range, DEL and the C1 range: 0x1F and 0x85 count, a space (0x20) and 0xA0 do not.
// A line feed or tab counts too, so type_char drops both.
bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

std::string encoded(char32_t c) {
    std::string out;
    text::append_utf8(out, c);
    return out;
}

// Takes off one break at most, so "a\n\n" keeps its first line feed. The two-byte break is tested
// first, since otherwise the '\n' test would match it and leave the '\r' behind.
std::string_view without_final_break(std::string_view text) {
    if (text.ends_with("\r\n")) return text.substr(0, text.size() - 2);
    if (text.ends_with('\n') || text.ends_with('\r')) return text.substr(0, text.size() - 1);
    return text;
}

ScanState scan_range(const TextEditConfig& config, const FieldText& field, std::uint64_t start,
                     std::uint64_t end, bool in_block_comment) {
    CharLookahead characters(CharStream(field, start, end));
    return config.scan(characters, in_block_comment);
}

// Tells whether the line starts inside a block comment, resuming from the input's cached answer
// where that still holds and scanning from offset 0 otherwise. With an answer cached at 500 and a
// line start of 800, only bytes 500 to 800 are read. Each scan overwrites the entry, so the next
// call near this line is short.
bool block_comment_at(Ui& ui, WidgetId id, std::uint64_t line_start) {
    const WidgetNode& record = ui.node(id);
    const TextEditConfig& config = TextEditConfig::of(record.build.effective_style.edit_config);
    if (!config.block_comment) return false;
    const FieldText& field = std::get<TextInputContent>(record.content).text;
    std::uint64_t from = 0;
    bool state = false;
    if (const CommentRecord* cached = UiInternal::edit_state(ui).comment_cache.find(id)) {
        // An older answer still holds when the field can list its changes since then and none
        // begins before the cached offset. A change exactly at that offset leaves the text in
        // front of it as it was.
        bool trusted = cached->revision == field.revision();
        if (!trusted)
            if (const std::optional<std::vector<TextChange>> changes = field.edits_since(cached->revision))
                trusted = std::none_of(changes->begin(), changes->end(),
                                       [&](const TextChange& c) { return c.old_start < cached->offset; });
        // The cached state says nothing about earlier text, so a line start before the cached
        // offset falls back to the full scan.
        if (trusted && line_start >= cached->offset) {
            from = cached->offset;
            state = cached->in_block_comment;
        }
    }
    CharLookahead characters(CharStream(field, from, line_start));
    const bool at_line = config.in_block_comment_after(characters, state);
    UiInternal::edit_state(ui).comment_cache.entry(id) = CommentRecord{field.revision(), line_start, at_line};
    return at_line;
}

}  // namespace

// Tries the special cases in order: wrapping a selection, stepping over a closer, inserting a
// pair, then dedenting. The first three return once they apply; dedenting only prepares the line,
// and the character itself goes in through the final replace_selection.
void Ui::type_char(char32_t c) {
    if (is_control(c)) return;
    const std::string typed = encoded(c);
    if (!focus_->edited || !std::holds_alternative<TextInputContent>(node(*focus_->edited).content)) {
        replace_selection(typed);
        return;
    }
    const WidgetId id = *focus_->edited;
    // Looks the node up at each call, so text read after an edit is the current one and no
    // reference to the field is held across it.
    auto field = [&]() -> const FieldText& { return std::get<TextInputContent>(node(id).content).text; };
    const WidgetNode& record = node(id);
    const bool multiline = record.multiline;
    const bool pairing = multiline && record.build.effective_style.auto_pairs;
    // This copy shares ownership of the config, which keeps it alive for the reference below while
    // the edits run.
    const std::shared_ptr<const TextEditConfig> own = record.build.effective_style.edit_config;
    const TextEditConfig& config = TextEditConfig::of(own);

    const auto [s, e] = selection_range(id);
    // Whether replace_range took the edit: the caret moves only then, so that a refused edit
    // never leaves the head inside a character.
    auto replaced = [&](std::uint64_t start, std::uint64_t end, std::string_view text) {
        const std::uint64_t revision = field().revision();
        replace_range(id, start, end, text);
        return field().revision() != revision;
    };

    // Wraps the selection and keeps it selected. With "abc" selected at 2 to 5, typing "(" writes
    // "(abc)" and puts the anchor at 3 and the caret at 6. A character that opens no pair falls
    // through and replaces the selection.
    if (pairing && s < e) {
        if (const std::optional<char32_t> close = config.closing_for(c)) {
            const std::string selected(field().slice(s, e).view());
            if (replaced(s, e, typed + selected + encoded(*close))) {
                focus_->anchor = s + typed.size();
                focus_->caret = s + typed.size() + selected.size();
            }
            return;
        }
    } else if (pairing) {
        const std::uint64_t p = s;
        const std::optional<char32_t> next = field().char_at(p);
        // Must come before the opening case, because a quote can both open and close: typed in
        // front of the same quote, it moves past it and the text stays unchanged.
        if (config.is_closing(c) && next == c) {
            focus_->caret = p + typed.size();
            focus_->anchor.reset();
            return;
        }
        if (const std::optional<char32_t> close = config.closing_for(c)) {
            const std::uint64_t line = field().line_start(p);
            const bool in_block = block_comment_at(*this, id, line);
            // Scans from the line start to the caret only; whatever earlier lines contribute
            // arrives through in_block.
            const ScanState state = scan_range(config, field(), line, p, in_block);
            if (!state.open_quote && !state.in_line_comment && !state.in_block_comment &&
                (!next || config.may_pair_before(*next))) {
                bool closes_quote = false;
                // Opener and closer are the same character, so the count on this line before the
                // caret decides. After `say "hi` it is 1, which is odd: the typed quote closes
                // that one and goes in alone.
                if (*close == c) {
                    std::uint64_t count = 0;
                    for (std::string_view piece : field().chunks(line, p))
                        for (std::size_t at = 0; at < piece.size();) {
                            const text::Decoded d = text::decode_utf8(piece, at);
                            count += d.c == c;
                            at += d.length;
                        }
                    closes_quote = count % 2 == 1;
                }
                if (!closes_quote) {
                    if (replaced(p, p, typed + encoded(*close))) {
                        focus_->caret = p + typed.size();
                        focus_->anchor.reset();
                    }
                    return;
                }
            }
        }
    }

    // Applies whether or not pairing is on, but a closer that was stepped over has already
    // returned and never dedents.
    if (multiline && config.closes_pair(c)) {
        const auto [start, end] = selection_range(id);
        const std::uint64_t head = start;
        const std::uint64_t line = field().line_start(head);
        // A selection, or a caret at the very start of the line, leaves no indentation to take
        // away.
        if (start == end && line < head) {
            const std::string blank(field().slice(line, head).view());
            if (blank.find_first_not_of(" \t") == std::string::npos) {
                const std::string unit = TextEditConfig::indent_unit(config.indent_with_tabs, config.indent_width);
                const std::uint64_t w = indent_unit_width(blank, unit);
                // The unit is cut from the blanks next to the caret. With w = 4 and the head at
                // 20, bytes 16 to 20 go and the closer is then typed at 16.
                if (w != 0 && replaced(head - w, head, {})) {
                    focus_->caret = head - w;
                    focus_->anchor.reset();
                }
            }
        }
    }
    replace_selection(typed);
}

void Ui::type_text(char32_t c) {
    at_every_caret([&] {
        type_char(c);
        return true;
    });
}

// Inserts the text as it stands: unlike type_char, nothing here pairs brackets, dedents or drops
// control characters.
void Ui::insert_text(std::string_view text) {
    mark_frame();
    at_every_caret([&] {
        replace_selection(text);
        return true;
    });
}

// When there are several carets and as many lines, each caret gets its own line; otherwise the
// whole text goes in at each one. The final break is left out for the count and the split, but the
// fallback inserts the text with it.
void Ui::paste_text(std::string_view text) {
    const std::size_t carets = focus_->edited ? 1 + this->carets().size() : 0;
    const std::string_view pasted = without_final_break(text);
    const std::vector<LinePiece> lines = text_line_pieces(pasted);
    if (carets > 1 && lines.size() == carets) {
        mark_frame();
        // The walk goes from the last caret in text order to the first.
        std::size_t next = carets;
        // Hands the lines out backwards to match the walk. With 3 carets and "a\nb\nc", the last
        // caret gets "c", then "b", then "a".
        at_every_caret([&] {
            // Keeps the index from wrapping below zero should the walk make more calls than there
            // are lines.
            if (next == 0) return true;
            const LinePiece& line = lines[--next];
            replace_selection(pasted.substr(line.offset, line.length));
            return true;
        });
        return;
    }
    insert_text(text);
}

bool Ui::recorded_delete_selection() {
    return recorded_edit(EditKind::Other, [&] { return delete_selections(); });
}

void Ui::recorded_paste(std::string_view text) {
    recorded_edit(EditKind::Other, [&] { paste_text(text); });
}

void Ui::type_into_edited(std::string_view text) {
    if (text.empty()) return;
    const text::Decoded first = text::decode_utf8(text, 0);
    // Compares bytes with the first character's length, so a two-byte "é" still counts as one
    // typed character and gets pairing. An "e" followed by a combining accent is two characters
    // and is inserted as text.
    if (first.length == text.size()) {
        recorded_edit(EditKind::Typing, [&] { type_text(first.c); });
    } else {
        recorded_edit(EditKind::Other, [&] { insert_text(text); });
    }
}

// Keeps the pre-edit text beside the field instead of writing it into it. Any earlier composition
// ends first, so an empty text just clears it.
void Ui::compose_in_edited(std::string_view text, std::optional<std::pair<std::uint64_t, std::uint64_t>> cursor) {
    end_composition();
    PendingComposition& pending = input_->composition;
    if (!text.empty()) {
        pending.active = true;
        pending.text.replace(0, pending.text.size(), text);
        pending.cursor = cursor;
        pending.caret = focus_->caret;
    }
    // Counter and layout are updated for an empty text as well, because removing the pre-edit text
    // also changes what is shown.
    ++pending.counter;
    if (focus_->edited) layout_tree_->mark_dirty(node(*focus_->edited).layout_node);
}

}  // namespace vorla
