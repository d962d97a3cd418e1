#include "vorla-ui/ui/bidi.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "vorla-ui/invariant.hpp"
#include "vorla-ui/ui/text_util.hpp"

namespace vorla {

namespace {

bool char_boundary(std::string_view text, std::uint64_t at) {
    return at == 0 || at >= text.size() ||
           (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
}

// The logical start edge of a run, and its logical end edge.
float start_edge(const text::VisualRun& run) {
    return (run.level & 1) == 0 ? run.x : run.x + run.width;
}
float end_edge(const text::VisualRun& run) {
    return (run.level & 1) == 0 ? run.x + run.width : run.x;
}

}  // namespace

std::optional<float> run_caret_x(const text::LayoutRun& row, std::uint64_t offset) {
    if (row.runs.empty()) return 0.0f;
    for (const text::VisualRun& run : row.runs) {
        if (run.start < offset && offset < run.end) {
            const std::uint64_t end = std::min<std::uint64_t>(run.end, row.text.size());
            const std::uint64_t start = std::min<std::uint64_t>(run.start, end);
            const std::string_view piece = row.text.substr(start, end - start);
            std::size_t clusters = 0;
            std::size_t before = 0;
            for_each_grapheme_start(piece, [&](std::uint64_t at) {
                ++clusters;
                if (start + at < offset) ++before;
            });
            const float d = run.width * static_cast<float>(before) /
                            static_cast<float>(std::max<std::size_t>(clusters, 1));
            return (run.level & 1) == 0 ? run.x + d : run.x + run.width - d;
        }
    }
    const text::VisualRun* ends = nullptr;
    const text::VisualRun* starts = nullptr;
    for (const text::VisualRun& run : row.runs) {
        if (ends == nullptr && run.end == offset) ends = &run;
        if (starts == nullptr && run.start == offset) starts = &run;
    }
    if (ends != nullptr && starts != nullptr)
        return ends->level >= starts->level ? start_edge(*starts) : end_edge(*ends);
    if (ends != nullptr) return end_edge(*ends);
    if (starts != nullptr) return start_edge(*starts);
    return std::nullopt;
}

std::vector<CaretStop> caret_stops(const text::LayoutRun& row,
                                   std::span<const text::LayoutRun> earlier) {
    if (row.runs.empty()) return {CaretStop{0, 0}};
    std::vector<std::uint64_t> offsets;
    for (const text::VisualRun& run : row.runs) {
        const std::uint64_t length = row.text.size();
        if (!(run.start <= run.end && run.end <= length && char_boundary(row.text, run.start) &&
              char_boundary(row.text, run.end)))
            broken_invariant(fmt::format(
                "caret_stops: {}..{} is not a range of characters in {} bytes", run.start,
                run.end, length));
        for_each_grapheme_start(row.text.substr(run.start, run.end - run.start),
                                [&](std::uint64_t at) { offsets.push_back(run.start + at); });
        offsets.push_back(run.end);
    }
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    const auto covered = [&](std::uint64_t o) {
        for (const text::LayoutRun& before : earlier) {
            if (before.line_i != row.line_i) continue;
            if (before.runs.empty()) return true;
            for (const text::VisualRun& run : before.runs)
                if (run.start <= o && o <= run.end) return true;
        }
        return false;
    };
    std::vector<CaretStop> stops;
    stops.reserve(offsets.size());
    for (std::uint64_t o : offsets) {
        if (covered(o)) continue;
        if (std::optional<float> x = run_caret_x(row, o)) stops.push_back({*x, o});
    }
    return stops;
}

std::uint64_t nearest_stop(std::span<const CaretStop> stops, CaretStop start, float x) {
    CaretStop best = start;
    float best_distance = std::abs(best.x - x);
    for (const CaretStop& stop : stops) {
        const float distance = std::abs(stop.x - x);
        if (distance < best_distance || (distance == best_distance && stop.x > best.x)) {
            best = stop;
            best_distance = distance;
        }
    }
    return best.offset;
}

}  // namespace vorla
