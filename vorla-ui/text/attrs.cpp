/*
 * Keeps the span list sorted by start and free of overlaps on every insertion, so that a lookup
 * can binary-search it and answer the defaults for gaps.
 */
#include "vorla-ui/text/attrs.hpp"

#include <algorithm>

namespace vorla::text {

void AttrsList::add_span(std::size_t start, std::size_t end, Attrs attrs) {
    if (start >= end) return;
    std::vector<AttrsSpan> kept;
    kept.reserve(spans_.size() + 2);
    for (auto& span : spans_) {
        if (span.end <= start || span.start >= end) {
            kept.push_back(std::move(span));
            continue;
        }
        // An older span that encloses the new range leaves two pieces: [0, 10) cut by [3, 5)
        // becomes [0, 3) and [5, 10).
        if (span.start < start) kept.push_back({span.start, start, span.attrs});
        if (span.end > end) kept.push_back({end, span.end, span.attrs});
    }
    kept.push_back({start, end, std::move(attrs)});
    std::sort(kept.begin(), kept.end(),
              [](const AttrsSpan& a, const AttrsSpan& b) { return a.start < b.start; });
    spans_ = std::move(kept);
}

const Attrs& AttrsList::at(std::size_t offset) const {
    auto it = std::upper_bound(spans_.begin(), spans_.end(), offset,
                               [](std::size_t o, const AttrsSpan& s) { return o < s.start; });
    if (it == spans_.begin()) return defaults_;
    --it;
    return offset < it->end ? it->attrs : defaults_;
}

}  // namespace vorla::text
