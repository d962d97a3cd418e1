// The text a reader reads of an input: gathered once per request from the runs (or the
// value), indexed by character so that every offset the bus sends is checked and clamped.

#include "vorla-host/atspi/input_text.hpp"

#include <algorithm>

#include "vorla-host/atspi/atspi_roles.hpp"
#include "vorla-ui/field_text_positions.hpp"
#include "vorla-ui/text/secret.hpp"
#include "vorla-ui/text/utf8.hpp"

namespace vorla::atspi {

namespace {

// Gives null when the node has no children property, so the result is tested before it is walked.
const std::vector<AccessNodeId>* children_of(const AccessNode& node) {
    return node.get_as<std::vector<AccessNodeId>>(AccessProp::children);
}

bool is_line_break(char32_t c) { return c == U'\n' || c == U'\r'; }

}  // namespace

// The defaulted move copies secret_ and does not clear it, so an object that was moved from, such
// as the local one in read(), passes through this wipe too.
InputText::~InputText() {
    wipe_string_if(secret_, text_);
}

std::optional<InputText> InputText::read(const AccessTreeMirror& mirror, AccessNodeId input) {
    const AccessNode* node = mirror.node(input);
    if (!node) return std::nullopt;
    InputText out;
    out.secret_ = node->secret || node->role == AccessRole::password_input;
    std::vector<RunSpan>& runs = out.runs_;
    if (const auto* groups = children_of(*node))
        for (AccessNodeId group_id : *groups) {
            // Groups are recognised by their id alone; other children of the input add nothing to
            // its text.
            if (!is_text_part(group_id)) continue;
            const AccessNode* group = mirror.node(group_id);
            const auto* members = group ? children_of(*group) : nullptr;
            if (!members) continue;
            for (AccessNodeId run_id : *members) {
                const AccessNode* run = mirror.node(run_id);
                const std::string* value = run ? run->text(AccessProp::value) : nullptr;
                if (!value) continue;
                // One secret run makes the whole text secret, because the runs are joined into a
                // single string that is wiped as one.
                if (run->secret) out.secret_ = true;
                // A run starts at the number of characters gathered so far, not bytes, so the
                // spans abut: "ab\n" and "cd" become 0 to 3 and 3 to 5.
                const auto start = static_cast<std::int32_t>(text::char_count(out.text_));
                out.text_ += *value;
                runs.push_back({run_id, start, start + static_cast<std::int32_t>(text::char_count(*value))});
            }
        }
    // The value is used only when no run was gathered. A run with an empty value still counts as a
    // run and keeps this fallback out.
    if (runs.empty())
        if (const std::string* value = node->text(AccessProp::value)) out.text_ = *value;
    // index() has to come first, since place_runs() reads both the lines and the character count
    // it produces.
    out.index();
    if (!runs.empty()) out.place_runs();
    if (const auto* selection = node->get_as<AccessTextSelection>(AccessProp::text_selection)) {
        // Turns a run and an index within it into an offset in the whole text. The index is
        // limited to 2^30 before it is narrowed to 32 bits, then to the run's end: index 9 in a
        // run from 3 to 5 gives 5. A position on a node that is not one of the runs gives nothing.
        const auto at = [&](const AccessTextPosition& p) -> std::optional<std::int32_t> {
            for (const RunSpan& run : runs)
                if (run.id == p.node)
                    return std::min(run.start + static_cast<std::int32_t>(std::min<std::uint64_t>(p.character, 1u << 30)),
                                    run.end);
            return std::nullopt;
        };
        out.caret_ = at(selection->focus);
        out.anchor_ = at(selection->anchor);
        // An anchor that cannot be placed falls back to the caret, which reads as no selection.
        if (!out.anchor_) out.anchor_ = out.caret_;
    }
    return out;
}

// Must run before count() is used: char_bytes_ holds one entry more than chars_, and count()
// subtracts it. For "aé" the entries are 0, 1 and 3, and the count is 2.
void InputText::index() {
    char_bytes_.clear();
    chars_.clear();
    for (std::size_t at = 0; at < text_.size();) {
        const text::Decoded d = text::decode_utf8(text_, at);
        char_bytes_.push_back(at);
        chars_.push_back(d.c);
        at += d.length;
    }
    char_bytes_.push_back(text_.size());
    // Lines from the text itself: each ends past its break, "\r\n" one break.
    lines_.clear();
    const auto n = static_cast<std::int32_t>(chars_.size());
    std::int32_t start = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        if (!is_line_break(chars_[i])) continue;
        if (chars_[i] == U'\r' && i + 1 < n && chars_[i + 1] == U'\n') ++i;
        lines_.push_back({start, i + 1, 0, 0});
        start = i + 1;
    }
    // The last line is added even when empty, so "a\n" gives 0 to 2 and 2 to 2, and an empty text
    // still has one line. Run 0 marks lines that belong to no run.
    lines_.push_back({start, n, 0, 0});
}

// Lines are cut at line breaks and at run starts alike: a run is a laid-out row, and a run
// that holds a whole text (an input not laid out) still reads line by line.
void InputText::place_runs() {
    // One run holding "ab\ncd" gives the cuts 0, 3 and 5, hence two lines on the same run, the
    // second with in_run 3.
    const std::vector<RunSpan>& runs = runs_;
    std::vector<std::int32_t> cuts;
    for (const Line& line : lines_) cuts.push_back(line.start);
    for (const RunSpan& run : runs) cuts.push_back(run.start);
    cuts.push_back(count());
    std::ranges::sort(cuts);
    // Line starts and run starts often coincide, and a repeated cut would make an empty line.
    // unique() drops only neighbours, so the sort has to come first.
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    // Picks the last run that starts at or before the cut, relying on the runs being in text
    // order. Where an empty run shares its start with the next one, the later run wins.
    const auto run_at = [&](std::int32_t at) {
        const RunSpan* found = &runs.front();
        for (const RunSpan& run : runs)
            if (run.start <= at) found = &run;
        return *found;
    };
    lines_.clear();
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const RunSpan run = run_at(cuts[i]);
        lines_.push_back({cuts[i], cuts[i + 1], run.id, cuts[i] - run.start});
    }
    // An empty last paragraph (or an empty text) is a run of its own.
    if (runs.back().start == count()) lines_.push_back({count(), count(), runs.back().id, 0});
}

// count() itself is a valid result: it is the place after the last character, where a caret can
// stand.
std::int32_t InputText::clamp(std::int32_t offset) const { return std::clamp(offset, 0, count()); }

std::string InputText::slice(std::int32_t start, std::int32_t end) const {
    const std::int32_t from = clamp(start);
    const std::int32_t to = end < 0 ? count() : clamp(end);
    if (from >= to) return {};
    // The extra last entry of char_bytes_ lets `to` equal count() without a special case. In "aé",
    // characters 1 to 2 are the two bytes from byte 1.
    return text_.substr(char_bytes_[from], char_bytes_[to] - char_bytes_[from]);
}

TextSpan InputText::span(std::int32_t start, std::int32_t end) const {
    start = clamp(start);
    // The end is clamped before slice() sees it, so a negative end gives an empty span here and
    // not the rest of the text.
    end = std::max(start, clamp(end));
    return {slice(start, end), start, end};
}

// An offset on a line break belongs to the line it ends, and count() falls through to the last
// line. lines_ must not be empty, which index() and place_runs() both ensure.
std::size_t InputText::line_of(std::int32_t offset) const {
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (offset < lines_[i].end) return i;
    return lines_.size() - 1;
}

char32_t InputText::character_at(std::int32_t offset) const {
    return offset >= 0 && offset < count() ? chars_[offset] : 0;
}

std::int32_t InputText::word_start_at_or_before(std::int32_t offset) const {
    for (std::int32_t i = clamp(offset); i > 0; --i)
        if (is_word_char(chars_[i]) && !is_word_char(chars_[i - 1]) && i < count()) return i;
    // 0 also stands for no word start found, so it need not be the start of a word.
    return 0;
}

std::int32_t InputText::word_start_after(std::int32_t offset) const {
    // The search begins one past the offset, so a word starting at the offset itself is not
    // returned. In "ab cd", 0 gives 3, and 3 gives 5, the count.
    for (std::int32_t i = clamp(offset) + 1; i < count(); ++i)
        if (is_word_char(chars_[i]) && !is_word_char(chars_[i - 1])) return i;
    return count();
}

std::int32_t InputText::word_end_after(std::int32_t offset) const {
    // Non-word characters are skipped first, so from a gap the result is the end of the next word:
    // in "ab cd", 0 gives 2 and 2 gives 5.
    std::int32_t i = clamp(offset);
    while (i < count() && !is_word_char(chars_[i])) ++i;
    while (i < count() && is_word_char(chars_[i])) ++i;
    return i;
}

// The unit holding `offset`, or the one before (step -1) or after (step 1) it.
TextSpan InputText::unit(std::int32_t offset, TextBoundary boundary, int step) const {
    offset = clamp(offset);
    switch (boundary) {
        case TextBoundary::character: {
            // Stepping before the first or past the last character leaves a range that span()
            // clamps to an empty one.
            const std::int32_t at = offset + step;
            return span(at, at + 1);
        }
        case TextBoundary::word_start:
        case TextBoundary::word_end: {
            std::int32_t start = word_start_at_or_before(offset);
            if (step < 0) start = word_start_at_or_before(std::max(start - 1, 0));
            if (step > 0) start = word_start_after(start);
            // If stepping back did not move the start, there is no earlier word, and the answer is
            // empty.
            if (step < 0 && start == word_start_at_or_before(offset)) return span(0, 0);
            // A word_start unit runs up to the next word and so takes the gap with it; a word_end
            // unit stops at the word. Before offset 4 in "ab cd" these are "ab " and "ab".
            const std::int32_t end =
                boundary == TextBoundary::word_start ? word_start_after(start) : word_end_after(start);
            return span(start, end);
        }
        case TextBoundary::sentence_start:
        case TextBoundary::sentence_end:
        case TextBoundary::line_start:
        case TextBoundary::line_end: {
            const auto i = static_cast<std::ptrdiff_t>(line_of(offset)) + step;
            if (i < 0 || i >= static_cast<std::ptrdiff_t>(lines_.size())) return span(offset, offset);
            const Line& line = lines_[static_cast<std::size_t>(i)];
            if (boundary == TextBoundary::line_end || boundary == TextBoundary::sentence_end) {
                std::int32_t end = line.end;
                while (end > line.start && is_line_break(chars_[end - 1])) --end;
                return span(line.start, end);
            }
            return span(line.start, line.end);
        }
    }
    return span(offset, offset);
}

TextSpan InputText::at_offset(std::int32_t offset, TextBoundary boundary) const { return unit(offset, boundary, 0); }
TextSpan InputText::before_offset(std::int32_t offset, TextBoundary boundary) const {
    return unit(offset, boundary, -1);
}
TextSpan InputText::after_offset(std::int32_t offset, TextBoundary boundary) const {
    return unit(offset, boundary, 1);
}

TextSpan InputText::string_at(std::int32_t offset, TextGranularity granularity) const {
    offset = clamp(offset);
    switch (granularity) {
        case TextGranularity::character: return span(offset, offset + 1);
        case TextGranularity::word: {
            // Unlike unit(), a character outside words is a unit of its own here. The end of the
            // text is exempt, so a caret after the last word still finds that word.
            if (offset < count() && !is_word_char(chars_[offset])) return span(offset, offset + 1);
            std::int32_t start = offset;
            while (start > 0 && is_word_char(chars_[start - 1])) --start;
            return span(start, word_end_after(start));
        }
        case TextGranularity::sentence:
        case TextGranularity::line:
        case TextGranularity::paragraph: {
            const Line& line = lines_[line_of(offset)];
            std::int32_t end = line.end;
            while (end > line.start && is_line_break(chars_[end - 1])) --end;
            return span(line.start, end);
        }
    }
    return span(offset, offset);
}

std::optional<InputText::RunPlace> InputText::run_place(std::int32_t offset) const {
    // Testing the first line is enough, as the lines come either all from index() with run 0 or
    // all from place_runs().
    if (lines_.empty() || lines_.front().run == 0) return std::nullopt;
    offset = clamp(offset);
    const Line& line = lines_[line_of(offset)];
    // in_run carries the part of the run before this line: offset 4 in a single run "ab\ncd" is 4
    // - 3 + 3 = 4, while with "cd" in its own run it is 4 - 3 + 0 = 1.
    return RunPlace{line.run, static_cast<std::size_t>(offset - line.start + line.in_run)};
}

std::optional<AccessTextPosition> InputText::position(std::int32_t offset) const {
    const std::optional<RunPlace> place = run_place(offset);
    if (!place) return std::nullopt;
    return AccessTextPosition{place->run, place->index};
}

}  // namespace vorla::atspi
