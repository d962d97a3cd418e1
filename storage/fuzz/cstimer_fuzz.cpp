// Feeds arbitrary text to the csTimer export reader: it must return an export or an error,
// never crash, and every text it hands out must be valid UTF-8. The first byte chooses
// whether the rest is the whole file, a session's entries, one entry's elements or the
// sessionData text, so that short runs reach the entry reader too.

#include <cstddef>
#include <cstdint>
#include <string>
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

// `text` as a JSON string literal.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20) {
            static constexpr char hex[] = "0123456789abcdef";
            const auto byte = static_cast<unsigned char>(c);
            out += "\\u00";
            out += hex[byte >> 4];
            out += hex[byte & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string framed(std::uint8_t mode, std::string_view rest) {
    switch (mode % 4) {
        case 1:
            return "{\"session1\": [" + std::string(rest) + "]}";
        case 2:
            return "{\"session1\": [[" + std::string(rest) + "]]}";
        case 3:
            return R"({"session1": [[[0, 1], "R", "", 1]], "session2": [], "properties": {"sessionData": )" +
                   quoted(rest) + "}}";
        default:
            return std::string(rest);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string text =
        framed(data[0], std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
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
        for (const std::string& problem : session.problems) {
            if (!problem.starts_with("solve ")) __builtin_trap();
            check_utf8(problem);
        }
        for (const NewSolve& solve : session.solves)
            if (solve.source != SolveSource::Import || !solve.moves.empty()) __builtin_trap();
    }
    for (const SkippedSession& session : parsed->skipped) {
        check_utf8(session.name);
        if (session.solve_count == 0) __builtin_trap();
    }
    return 0;
}
