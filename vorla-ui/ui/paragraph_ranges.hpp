#pragma once
// Ranges of paragraphs of a shaping buffer: the changed ranges that a paragraph update
// reports (which the paragraph extents and line sizes follow), and the hidden line ranges
// of folded text.
//
// A list of changed ranges is applied in list order: the indices of each range hold in the
// numbering left by the ranges before it. Updates list them from the last range in the text
// to the first, so applying one never moves the ones still to come.

#include <cstddef>
#include <optional>
#include <span>

namespace vorla {

struct ChangedRange {
    std::size_t first = 0;     // first changed paragraph
    std::size_t end = 0;       // end of the replaced paragraphs, exclusive
    std::size_t inserted = 0;  // paragraphs that took their place

    bool operator==(const ChangedRange&) const = default;
};

// Paragraphs [first, end) hidden inside folds; a list is sorted and never overlaps.
struct HiddenRange {
    std::size_t first = 0;
    std::size_t end = 0;

    bool operator==(const HiddenRange&) const = default;
};

// Where the paragraphs that range `i` put in stand once the whole list is applied: later
// ranges that lie before them move them; none when a later range replaced them again.
inline std::optional<std::size_t> settled_first(std::span<const ChangedRange> ranges,
                                                std::size_t i) {
    std::size_t at = ranges[i].first;
    const std::size_t count = ranges[i].inserted;
    for (std::size_t j = i + 1; j < ranges.size(); ++j) {
        const ChangedRange& later = ranges[j];
        if (later.end <= at)
            at = at + later.inserted - (later.end - later.first);
        else if (later.first < at + count)
            return std::nullopt;
    }
    return at;
}

}  // namespace vorla
