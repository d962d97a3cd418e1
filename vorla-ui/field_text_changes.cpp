/*
 * Composes the log records since a revision into a list of changes, and uses that list to compare
 * two texts and to carry positions forward. The changes ascend in both old and new offsets with
 * unchanged text between neighbours, which is what makes the binary searches here valid. Text
 * between two changes is displaced by shift_of the earlier one, so mapping a position means
 * finding the last change before it. diff and current_annotations fetch the list themselves; the
 * two map functions are handed it.
 */
#include "vorla-ui/field_text_changes.hpp"

#include <algorithm>

#include "vorla-ui/base/invariant.hpp"

namespace vorla {
namespace {

// The total displacement of the text behind this change, not the change's own growth: with 3 bytes
// inserted at 0 and old byte 10 removed, the second change is 10..11 to 13..13 and gives 2.
std::int64_t shift_of(const TextChange& c) {
    return static_cast<std::int64_t>(c.new_end) - static_cast<std::int64_t>(c.old_end);
}

std::uint64_t moved(std::uint64_t at, std::int64_t by) {
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(at) + by);
}

// Reads bytes of a text at arbitrary places, keeping the piece last read.
class ByteReader {
  public:
    explicit ByteReader(const FieldText& text) : text_(text) {}
    char at(std::uint64_t offset) {
        if (offset < piece_.start || offset >= piece_.start + piece_.text.size())
            piece_ = text_.piece_at(offset);
        return piece_.text[offset - piece_.start];
    }

  private:
    const FieldText& text_;
    TextPiece piece_;
};

}  // namespace

std::optional<std::vector<TextChange>> FieldText::edits_since(std::uint64_t revision) const {
    if (revision == revision_) return std::vector<TextChange>{};
    auto found = std::find_if(log_.rbegin(), log_.rend(),
                              [&](const TextEdit& e) { return e.revision_before == revision; });
    if (found == log_.rend()) return std::nullopt;
    // base() points one past the found record, so one step back makes that record the first to
    // apply.
    auto first = found.base() - 1;
    std::vector<TextEdit> records(first, log_.end());

    std::vector<TextChange> changes;
    bool apart = true;
    for (std::size_t i = 0; i + 1 < records.size(); ++i)
        if (records[i + 1].start + records[i + 1].removed >= records[i].start) {
            apart = false;
            break;
        }
    if (apart) {
        // Each edit lies before the previous one: newest first is ascending order.
        std::int64_t d = 0;
        // As later edits lie in front of earlier ones, their starts are also offsets of the oldest
        // text. Inserting 2 bytes at 4 and then removing 1..2 gives 1..2 to 1..1, d = -1, then
        // 4..4 to 3..5.
        for (auto e = records.rbegin(); e != records.rend(); ++e) {
            changes.push_back(TextChange{e->start, e->start + e->removed, moved(e->start, d),
                                         moved(e->start + e->inserted, d), e->line_delta});
            d += static_cast<std::int64_t>(e->inserted) - static_cast<std::int64_t>(e->removed);
        }
        return changes;
    }

    for (const TextEdit& e : records) {
        std::uint64_t t = e.start;
        std::uint64_t v = e.start + e.removed;
        // t and v are offsets in the text just before e, the new side of the changes gathered so
        // far. Changes g up to w overlap or touch t..v and fold into one, so a gap remains between
        // neighbours.
        auto g = static_cast<std::size_t>(
            std::partition_point(changes.begin(), changes.end(),
                                 [&](const TextChange& c) { return c.new_end < t; }) -
            changes.begin());
        auto w = static_cast<std::size_t>(
            std::partition_point(changes.begin(), changes.end(),
                                 [&](const TextChange& c) { return c.new_start <= v; }) -
            changes.begin());
        w = std::max(w, g);
        std::int64_t h = g > 0 ? shift_of(changes[g - 1]) : 0;
        std::int64_t p = w > g ? shift_of(changes[w - 1]) : h;
        std::uint64_t old_start = moved(t, -h);
        std::uint64_t old_end = moved(v, -p);
        std::uint64_t new_start = t;
        std::uint64_t end = v;
        std::int64_t lines = 0;
        // An end of t..v that falls within a gathered change has no old offset of its own and
        // takes that change's end. After inserting "XY" at 2 of "abcdef", removing 3..5 has h = 0
        // and p = 2; old_start becomes 2, old_end is 5 - 2 = 3, and the merged change is 2..3 to
        // 2..3, "c" to "X".
        if (w > g) {
            if (changes[g].new_start <= t) {
                new_start = changes[g].new_start;
                old_start = changes[g].old_start;
            }
            if (changes[w - 1].new_end >= v) {
                end = changes[w - 1].new_end;
                old_end = changes[w - 1].old_end;
            }
            for (std::size_t i = g; i < w; ++i)
                lines += changes[i].line_delta;
        }
        ensure(old_start <= old_end,
               "FieldText::edits_since: a merged change ends before it starts");
        std::int64_t delta =
            static_cast<std::int64_t>(e.inserted) - static_cast<std::int64_t>(e.removed);
        TextChange merged{old_start, old_end, new_start, moved(end, delta), lines + e.line_delta};
        changes.erase(changes.begin() + static_cast<std::ptrdiff_t>(g),
                      changes.begin() + static_cast<std::ptrdiff_t>(w));
        changes.insert(changes.begin() + static_cast<std::ptrdiff_t>(g), merged);
        // Later changes move on the new side alone; their old offsets refer to a text that no
        // longer changes.
        for (std::size_t i = g + 1; i < changes.size(); ++i) {
            changes[i].new_start = moved(changes[i].new_start, delta);
            changes[i].new_end = moved(changes[i].new_end, delta);
        }
    }
    return changes;
}

std::vector<TextReplacement> FieldText::diff(const FieldText& older, const FieldText& newer) {
    std::vector<TextChange> changes;
    if (auto since = newer.edits_since(older.revision()))
        changes = std::move(*since);
    else
        changes = {TextChange{0, older.len(), 0, newer.len(), 0}};

    ByteReader a(older);
    ByteReader b(newer);
    std::vector<TextReplacement> out;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const TextChange& c = changes[i];
        // The common prefix may run past the change into the unchanged text, up to the next
        // change. Inserting "a" at 0 of "aaa" is thus reported as an insertion at 3.
        std::uint64_t old_bound = i + 1 < changes.size() ? changes[i + 1].old_start : older.len();
        std::uint64_t new_bound = i + 1 < changes.size() ? changes[i + 1].new_start : newer.len();

        std::uint64_t most = std::min(new_bound - c.new_start, old_bound - c.old_start);
        std::uint64_t prefix = 0;
        while (prefix < most && a.at(c.old_start + prefix) == b.at(c.new_start + prefix))
            ++prefix;
        // Equal bytes can end inside a character: "é" (C3 A9) and "è" (C3 A8) share C3, so the
        // prefix backs up from 1 to 0.
        while (prefix > 0 && !older.is_char_boundary(c.old_start + prefix))
            --prefix;
        std::uint64_t from_a = c.old_start + prefix;
        std::uint64_t from_b = c.new_start + prefix;

        std::uint64_t limit = std::min(new_bound - from_b, old_bound - from_a);
        // The old text between this change and the next is known to be equal and is not read
        // again. For "hello world" to "help world" with change 0..5 to 0..4, prefix is 3, limit 7
        // and stretch 6; one more byte is compared, "o" against "p", and "lo" becomes "p" at 3.
        std::uint64_t stretch = old_bound - c.old_end;
        std::uint64_t suffix = limit;
        if (stretch < limit) {
            std::uint64_t most_back = limit - stretch;
            std::uint64_t same = 0;
            while (same < most_back && a.at(c.old_end - 1 - same) == b.at(c.new_end - 1 - same))
                ++same;
            suffix = stretch + same;
        }
        while (suffix > 0 && (!older.is_char_boundary(old_bound - suffix) ||
                              !newer.is_char_boundary(new_bound - suffix)))
            --suffix;

        std::uint64_t old_stop = old_bound - suffix;
        std::uint64_t new_stop = new_bound - suffix;
        // A change that put back the same text has nothing left after trimming.
        if (old_stop == from_a && new_stop == from_b) continue;
        out.push_back(TextReplacement{std::string(older.slice(from_a, old_stop).view()),
                                      std::string(newer.slice(from_b, new_stop).view()), from_a});
    }
    return out;
}

std::uint64_t map_caret_through_changes(std::span<const TextChange> changes, std::uint64_t p) {
    auto j = static_cast<std::size_t>(
        std::partition_point(changes.begin(), changes.end(),
                             [&](const TextChange& c) {
                                 // A change ending at p counts as passed unless it is a pure
                                 // insertion there. For p = 5, a replacement 3..5 to 3..9 gives 9,
                                 // while an insertion 5..5 to 5..8 leaves the caret at 5.
                                 return c.old_end < p || (c.old_end == p && c.old_start < p);
                             }) -
        changes.begin());
    if (j < changes.size() && changes[j].old_start < p) return changes[j].new_end;
    return j == 0 ? p : moved(p, shift_of(changes[j - 1]));
}

std::uint64_t map_offset_through_changes(std::span<const TextChange> changes, std::uint64_t p) {
    auto k = static_cast<std::size_t>(
        std::partition_point(changes.begin(), changes.end(),
                             [&](const TextChange& c) { return c.old_end < p; }) -
        changes.begin());
    // Differs from the caret rule just for an insertion at p: 5..5 to 5..8 takes 5 to 8.
    if (k < changes.size() && changes[k].old_start == p && changes[k].old_end <= p)
        return changes[k].new_end;
    return map_caret_through_changes(changes, p);
}

std::vector<AnnotatedRange> current_annotations(const AnnotationRecord& record,
                                                const FieldText& text) {
    if (record.revision == text.revision()) return record.ranges;
    auto changes = text.edits_since(record.revision);
    if (!changes) return {};
    std::vector<AnnotatedRange> kept;
    for (const AnnotatedRange& range : record.ranges) {
        std::int64_t shift = 0;
        bool touched = false;
        for (const TextChange& c : *changes) {
            // Edges count as touching: for a range 4..8, an insertion at 4 or 8 or a removal of
            // 8..10 drops it.
            bool meets = c.old_start < c.old_end
                             ? c.old_start <= range.end && c.old_end >= range.start
                             : range.start <= c.old_start && c.old_start <= range.end;
            if (meets) {
                touched = true;
                break;
            }
            // Assigned, not added, because shift_of already includes the earlier changes; the last
            // change before the range decides.
            if (c.old_end <= range.start) shift = shift_of(c);
        }
        if (touched) continue;
        AnnotatedRange moved_range = range;
        moved_range.start = moved(range.start, shift);
        moved_range.end = moved(range.end, shift);
        kept.push_back(std::move(moved_range));
    }
    return kept;
}

}  // namespace vorla
