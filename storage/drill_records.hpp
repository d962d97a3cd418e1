#pragma once
// Rows of the drills and recognitions tables, and the stored text of a drill selection:
// case names joined by single spaces ("1 2 21").

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/drill_case.hpp"
#include "session/solve_time.hpp"
#include "storage/store_error.hpp"

namespace tarvolen {

// One drill attempt as stored; its kind is the kind that was asked for.
struct StoredDrill {
    std::int64_t id = 0;
    Case drill_case{};
    std::int64_t ended_at = 0;                      // ms since 1970
    std::optional<std::uint32_t> recognition_ms{};  // none when skipped before the first turn
    std::optional<std::uint32_t> execution_ms{};    // none when skipped
    bool skipped = false;
    std::vector<TimedMove> moves{};  // from the first turn
    std::optional<std::string> device{};

    friend bool operator==(const StoredDrill&, const StoredDrill&) = default;
};

// One answer of the recognition quiz as stored.
struct StoredRecognition {
    std::int64_t id = 0;
    Case shown{};               // the case shown
    Case answer{};              // the case the user named
    std::int64_t ended_at = 0;  // ms since 1970
    std::uint32_t time_ms = 0;

    friend bool operator==(const StoredRecognition&, const StoredRecognition&) = default;
};

// The case names in list order, joined by single spaces; an empty list is the empty text.
std::string encode_case_names(const std::vector<Case>& cases);
// Names split at runs of Unicode white space, each read as a case of `kind`; the first that
// is none gives UnknownCase with the kind text and the name. Duplicates are kept.
std::expected<std::vector<Case>, StoreError> decode_case_names(CaseKind kind,
                                                               std::string_view text);

}  // namespace tarvolen
