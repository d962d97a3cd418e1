// Feeds arbitrary text to the csTimer export reader: it must return an export or an error,
// never crash, and every text it hands out must be valid UTF-8.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cube-core/utf8.hpp"
#include "storage/cstimer_import.hpp"

namespace {

using namespace tarvolen;

void check_utf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const DecodedChar c = decode_utf8(text.substr(at));
        if (c.code == 0xFFFD && c.size == 1) __builtin_trap();
        at += c.size;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = parse_cstimer_export(text);
    if (!parsed) {
        const std::string message = parsed.error().format();
        if (!message.starts_with("not a csTimer export: ")) __builtin_trap();
        check_utf8(message);
        return 0;
    }
    for (const CsTimerSession& session : parsed->sessions) {
        check_utf8(session.name);
        check_utf8(session.scr_type);
        for (const std::string& problem : session.problems)
            if (!problem.starts_with("solve ")) __builtin_trap();
        for (const NewSolve& solve : session.solves)
            if (solve.source != SolveSource::Import || !solve.moves.empty()) __builtin_trap();
    }
    for (const SkippedSession& session : parsed->skipped) {
        check_utf8(session.name);
        if (session.solve_count == 0) __builtin_trap();
    }
    return 0;
}
