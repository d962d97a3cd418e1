#pragma once
// Reading csTimer export files. parse_cstimer_export turns the text into the 3x3x3 sessions
// to import, with their readable solves and one problem text per unreadable entry;
// Store::import_cstimer then stores them in one transaction.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "storage/imported_solves.hpp"
#include "storage/solve_records.hpp"

namespace tarvolen {

struct CsTimerSession {
    std::string name;
    std::string scr_type;  // "333" when the export names none
    ImportedSolves solves;
    std::vector<std::string> problems;  // "solve {n}: {message}", in entry order

    friend bool operator==(const CsTimerSession&, const CsTimerSession&) = default;
};

// A session of another puzzle, left out of the import.
struct SkippedSession {
    std::string name;
    std::string scr_type;
    std::size_t solve_count = 0;  // entries in its list, readable or not

    friend bool operator==(const SkippedSession&, const SkippedSession&) = default;
};

struct CsTimerExport {
    std::vector<CsTimerSession> sessions;  // by csTimer's rank, then session number
    std::vector<SkippedSession> skipped;   // in the same order
};

// The text is no csTimer export at all.
struct ImportError {
    enum class Kind {
        Json,     // text: the JSON reader's description of its error
        Invalid,  // text: "not a JSON object", "no sessions", ...
    };
    Kind kind;
    std::string text;

    // "not a csTimer export: " and the text.
    std::string format() const;
    friend bool operator==(const ImportError&, const ImportError&) = default;
};

struct ImportedSession {
    std::string name;
    std::int64_t id = 0;
    std::size_t solves = 0;

    friend bool operator==(const ImportedSession&, const ImportedSession&) = default;
};

struct ImportReport {
    std::vector<ImportedSession> sessions;  // the sessions created, in import order
    std::size_t duplicates = 0;             // solves already stored, left out
};

// How an import that runs on another thread is watched and stopped: `total` is the export's
// solves, `done` those handled so far (stored, or found already stored), both set by the
// import as it goes; `cancel` asked, the import stops at its next solve and undoes itself.
struct ImportProgress {
    std::atomic<std::size_t> done{0};
    std::atomic<std::size_t> total{0};
    std::atomic<bool> cancel{false};
};

// Fails only when the text is no csTimer export; unreadable entries become problems.
std::expected<CsTimerExport, ImportError> parse_cstimer_export(std::string_view text);

std::size_t export_solve_count(const CsTimerExport& exported);
std::size_t imported_solve_count(const ImportReport& report);

// `name` when it is free, else the first free of "{name} (csTimer)", "{name} (csTimer 2)", ...
std::string unique_session_name(std::string_view name,
                                const std::set<std::string, std::less<>>& taken);

}  // namespace tarvolen
