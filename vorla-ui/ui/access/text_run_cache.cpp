// Where a byte offset of a text input's displayed text lies among its runs.

#include "vorla-ui/ui/access/text_run_cache.hpp"

#include <algorithm>

#include "vorla-ui/invariant.hpp"
#include "vorla-ui/ui/access/access_ids.hpp"

namespace vorla {

namespace {

constexpr std::uint64_t most_runs = 1'048'575;
constexpr const char* too_many_runs = "a paragraph wraps into fewer than a million lines";

AccessTextPosition position_in(const RunParagraph& paragraph, std::size_t run, std::uint64_t character) {
    // Checked before the id is built, so an index past the limit never reaches access_run_id.
    ensure(run < most_runs, too_many_runs);
    return AccessTextPosition{access_run_id(paragraph.key, run), character};
}

}  // namespace

AccessTextPosition TextRunCache::position_of(const std::vector<RunParagraph>& paragraphs, std::uint64_t offset) {
    // Needs paragraphs sorted by start. With starts 0, 6 and 12, offset 6 finds 12 and steps back
    // to the paragraph at 6.
    auto after = std::ranges::upper_bound(paragraphs, offset, {}, &RunParagraph::start);
    const RunParagraph* paragraph =
        after == paragraphs.begin() ? (paragraphs.empty() ? nullptr : &paragraphs.front()) : &*std::prev(after);
    if (paragraph && offset >= paragraph->start) {
        const std::uint64_t within = offset - paragraph->start;
        for (std::size_t i = 0; i < paragraph->runs.size(); ++i) {
            const RunRecord& run = paragraph->runs[i];
            // The end is exclusive, so an offset where a row wraps belongs to the next row's run.
            if (run.start <= within && within < run.end) {
                // An offset inside a character rounds up: with starts 0, 1 and 3, offset 2 gives
                // character 2.
                const auto at = std::ranges::lower_bound(run.char_starts, within);
                return position_in(*paragraph, i, static_cast<std::uint64_t>(at - run.char_starts.begin()));
            }
        }
    }
    // An offset no run covers, such as the end of the text, maps to just past the last character
    // of the last run; trailing paragraphs without runs are skipped.
    for (auto it = paragraphs.rbegin(); it != paragraphs.rend(); ++it)
        if (!it->runs.empty())
            return position_in(*it, it->runs.size() - 1, it->runs.back().char_starts.size());
    broken_invariant("a text input has a run");
}

// Holds one entry more than there are groups, so the end of the last group can be looked up too:
// counts 64, 64 and 10 give 0, 64, 128, 138.
std::vector<std::uint64_t> group_first_lines(const std::vector<RunGroup>& groups) {
    std::vector<std::uint64_t> first{0};
    first.reserve(groups.size() + 1);
    for (const RunGroup& g : groups) first.push_back(first.back() + g.line_count);
    return first;
}

}  // namespace vorla
