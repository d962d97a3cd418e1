#include "storage/cstimer_import.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <unordered_map>

#include "cube-core/utf8.hpp"
#include "storage/statement_helpers.hpp"
#include "storage/store.hpp"

namespace tarvolen {
namespace {

using Json = nlohmann::json;

// Real exports nest four levels deep; the limit only keeps hostile files from building
// values too deep to walk.
constexpr int max_json_depth = 256;

struct TooDeep {};

// The reader's message without its "[json.exception.…] " tag; bytes of the input that it
// quotes may be invalid UTF-8 and are replaced.
std::string describe(const nlohmann::json::exception& error) {
    std::string_view what = error.what();
    if (what.starts_with('[')) {
        if (const auto close = what.find("] "); close != std::string_view::npos)
            what.remove_prefix(close + 2);
    }
    std::string out;
    for (std::size_t at = 0; at < what.size();) {
        const DecodedChar c = decode_utf8(what.substr(at));
        if (c.code == 0xFFFD && c.size == 1)
            append_utf8(out, 0xFFFD);
        else
            out.append(what.substr(at, c.size));
        at += c.size;
    }
    return out;
}

std::expected<Json, ImportError> parse_json(std::string_view text) {
    const Json::parser_callback_t limit_depth = [](int depth, Json::parse_event_t event, Json&) {
        if ((event == Json::parse_event_t::object_start ||
             event == Json::parse_event_t::array_start) &&
            depth >= max_json_depth)
            throw TooDeep{};
        return true;
    };
    try {
        return Json::parse(text.begin(), text.end(), limit_depth);
    } catch (const TooDeep&) {
        return std::unexpected(ImportError{
            ImportError::Kind::Json, fmt::format("nesting deeper than {} levels", max_json_depth)});
    } catch (const Json::exception& error) {
        return std::unexpected(ImportError{ImportError::Kind::Json, describe(error)});
    }
}

ImportError invalid(std::string text) {
    return ImportError{ImportError::Kind::Invalid, std::move(text)};
}

std::optional<std::int64_t> as_i64(const Json& value) {
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    return std::nullopt;
}

const Json* member(const Json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// The number of a key "session{n}": an optional "+" and ASCII digits up to 2^64 - 1.
std::optional<std::uint64_t> session_number(std::string_view key) {
    constexpr std::string_view prefix = "session";
    if (!key.starts_with(prefix)) return std::nullopt;
    key.remove_prefix(prefix.size());
    if (key.starts_with('+')) key.remove_prefix(1);
    if (key.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : key) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

struct FoundSession {
    std::uint64_t number;
    __int128 rank;  // csTimer's rank, or the number; compared as plain integers
    const Json* entries;
};

// One entry as a solve, or the message of its first problem.
std::expected<NewSolve, std::string> read_entry(const Json& entry) {
    if (!entry.is_array()) return std::unexpected("not a list");
    if (entry.empty() || !entry[0].is_array()) return std::unexpected("no time");
    const Json& pair = entry[0];
    const auto penalty_value = pair.empty() ? std::nullopt : as_i64(pair[0]);
    if (!penalty_value) return std::unexpected("no penalty");
    const auto penalty = penalty_from_code(*penalty_value);
    if (!penalty) return std::unexpected(fmt::format("unknown penalty {}", *penalty_value));
    const auto time = pair.size() < 2 ? std::nullopt : as_i64(pair[1]);
    if (!time || *time < 0 || *time > 0xFFFFFFFFll) return std::unexpected("no time");
    const std::string_view scramble_text =
        entry.size() > 1 && entry[1].is_string()
            ? std::string_view(entry[1].get_ref<const std::string&>())
            : "";
    auto scramble = parse_moves(scramble_text);
    if (!scramble) return std::unexpected("unreadable scramble: " + scramble.error().format());
    const auto date = entry.size() < 4 ? std::nullopt : as_i64(entry[3]);
    std::int64_t ended_at = 0;
    if (!date || __builtin_mul_overflow(*date, std::int64_t{1000}, &ended_at))
        return std::unexpected("no date");

    NewSolve solve;
    solve.scramble = std::move(*scramble);
    if (entry.size() > 2 && entry[2].is_string()) solve.comment = entry[2].get<std::string>();
    solve.ended_at = ended_at;
    solve.time_ms = static_cast<std::uint32_t>(*time);
    solve.penalty = *penalty;
    solve.source = SolveSource::Import;
    return solve;
}

bool imported_type(std::string_view scr_type) {
    return scr_type.starts_with("333") || scr_type == "input";
}

}  // namespace

std::string ImportError::format() const {
    return "not a csTimer export: " + text;
}

std::expected<CsTimerExport, ImportError> parse_cstimer_export(std::string_view text) {
    auto root = parse_json(text);
    if (!root) return std::unexpected(std::move(root.error()));
    if (!root->is_object()) return std::unexpected(invalid("not a JSON object"));

    std::optional<Json> session_data;
    if (const Json* properties = member(*root, "properties")) {
        if (const Json* data = member(*properties, "sessionData")) {
            if (!data->is_string()) return std::unexpected(invalid("sessionData is not a string"));
            auto parsed = parse_json(data->get_ref<const std::string&>());
            if (!parsed) return std::unexpected(std::move(parsed.error()));
            if (!parsed->is_object())
                return std::unexpected(invalid("sessionData is not an object"));
            session_data = std::move(*parsed);
        }
    }
    const auto data_of = [&](std::uint64_t number) -> const Json* {
        return session_data ? member(*session_data, std::to_string(number)) : nullptr;
    };

    std::vector<FoundSession> found;
    for (const auto& [key, value] : root->items()) {
        const auto number = session_number(key);
        if (!number) continue;
        if (!value.is_array()) return std::unexpected(invalid("a session is not a list"));
        __int128 rank = *number;
        if (const Json* data = data_of(*number))
            if (const Json* rank_value = member(*data, "rank"))
                if (const auto r = as_i64(*rank_value)) rank = *r;
        found.push_back(FoundSession{*number, rank, &value});
    }
    // Keys come in text order, so equal ranks and numbers ("session1", "session01") stay put.
    std::stable_sort(found.begin(), found.end(), [](const FoundSession& a, const FoundSession& b) {
        return a.rank != b.rank ? a.rank < b.rank : a.number < b.number;
    });
    if (found.empty()) return std::unexpected(invalid("no sessions"));

    CsTimerExport out;
    for (const FoundSession& session : found) {
        const Json& entries = *session.entries;
        if (entries.empty()) continue;
        const Json* data = data_of(session.number);
        std::string name = fmt::format("Session {}", session.number);
        if (const Json* given = data ? member(*data, "name") : nullptr) {
            if (given->is_string())
                name = given->get<std::string>();
            else if (given->is_number())
                name = "Session " + given->dump();
        }
        std::string scr_type = "333";
        if (const Json* opt = data ? member(*data, "opt") : nullptr)
            if (const Json* type = member(*opt, "scrType"); type && type->is_string())
                scr_type = type->get<std::string>();
        if (!imported_type(scr_type)) {
            out.skipped.push_back(
                SkippedSession{std::move(name), std::move(scr_type), entries.size()});
            continue;
        }
        CsTimerSession imported{std::move(name), std::move(scr_type), {}, {}};
        std::size_t count = 0;
        for (const Json& entry : entries) {
            ++count;
            auto solve = read_entry(entry);
            if (solve)
                imported.solves.push_back(std::move(*solve));
            else
                imported.problems.push_back(fmt::format("solve {}: {}", count, solve.error()));
        }
        out.sessions.push_back(std::move(imported));
    }
    return out;
}

std::size_t export_solve_count(const CsTimerExport& exported) {
    std::size_t count = 0;
    for (const CsTimerSession& session : exported.sessions)
        count += session.solves.size();
    return count;
}

std::size_t imported_solve_count(const ImportReport& report) {
    std::size_t count = 0;
    for (const ImportedSession& session : report.sessions)
        count += session.solves;
    return count;
}

std::string unique_session_name(std::string_view name,
                                const std::set<std::string, std::less<>>& taken) {
    if (!taken.contains(name)) return std::string(name);
    std::string candidate = fmt::format("{} (csTimer)", name);
    for (std::uint64_t n = 2; taken.contains(candidate); ++n)
        candidate = fmt::format("{} (csTimer {})", name, n);
    return candidate;
}

namespace {

using store_detail::database;

// What the duplicate test compares: end time, time and the scramble text. The scramble
// points into text that outlives the key's use.
struct SolveKey {
    std::int64_t ended_at;
    std::int64_t time_ms;
    std::string_view scramble;

    friend bool operator==(const SolveKey&, const SolveKey&) = default;
};

struct SolveKeyHash {
    std::size_t operator()(const SolveKey& key) const {
        const std::size_t h = std::hash<std::string_view>{}(key.scramble);
        return h ^ (std::hash<std::int64_t>{}(key.ended_at) * 0x9E3779B97F4A7C15ull) ^
               (std::hash<std::int64_t>{}(key.time_ms) + 0x7F4A7C15ull + (h << 6) + (h >> 2));
    }
};

}  // namespace

// One pass over the stored solves marks the export's solves that are already stored, in
// place of one unindexed query per solve; a session's new solves are marked once it is
// stored, so later sessions of the same import see them too. The result equals querying
// "SELECT id FROM solves WHERE ended_at = ?1 AND time_ms = ?2 AND scramble = ?3" per solve.
StoreResult<ImportReport> Store::import_cstimer(const CsTimerExport& exported,
                                                std::int64_t created_at) {
    auto transaction = sqlite::Transaction::begin(db_);
    if (!transaction) return std::unexpected(database(transaction.error()));

    std::set<std::string, std::less<>> taken;
    {
        auto names = db_.prepare("SELECT name FROM sessions");
        if (!names) return std::unexpected(database(names.error()));
        while (true) {
            auto step = names->step();
            if (!step) return std::unexpected(database(step.error()));
            if (*step == sqlite::Step::Done) break;
            auto name = names->text(0);
            if (!name) return std::unexpected(database(name.error()));
            taken.emplace(*name);
        }
    }

    std::vector<std::vector<std::string>> scrambles(exported.sessions.size());
    std::unordered_map<SolveKey, bool, SolveKeyHash> stored;  // key -> already stored
    for (std::size_t s = 0; s < exported.sessions.size(); ++s) {
        const auto& solves = exported.sessions[s].solves;
        scrambles[s].reserve(solves.size());
        for (const NewSolve& solve : solves)
            scrambles[s].push_back(format_moves(solve.scramble));
        for (std::size_t i = 0; i < solves.size(); ++i)
            stored.emplace(SolveKey{solves[i].ended_at, solves[i].time_ms, scrambles[s][i]}, false);
    }
    if (!stored.empty()) {
        auto rows = db_.prepare("SELECT ended_at, time_ms, scramble FROM solves");
        if (!rows) return std::unexpected(database(rows.error()));
        while (true) {
            auto step = rows->step();
            if (!step) return std::unexpected(database(step.error()));
            if (*step == sqlite::Step::Done) break;
            // A value of another storage class never equals the integers and text bound
            // by the query, so such rows match nothing.
            auto ended_at = rows->integer(0);
            auto time_ms = rows->integer(1);
            auto scramble = rows->text(2);
            if (!ended_at || !time_ms || !scramble) continue;
            if (auto hit = stored.find(SolveKey{*ended_at, *time_ms, *scramble});
                hit != stored.end())
                hit->second = true;
        }
    }

    ImportReport report;
    for (std::size_t s = 0; s < exported.sessions.size(); ++s) {
        const CsTimerSession& session = exported.sessions[s];
        std::vector<std::size_t> fresh;
        for (std::size_t i = 0; i < session.solves.size(); ++i) {
            if (stored.at(SolveKey{session.solves[i].ended_at, session.solves[i].time_ms,
                                   scrambles[s][i]}))
                ++report.duplicates;
            else
                fresh.push_back(i);
        }
        if (fresh.empty()) continue;

        std::string name = unique_session_name(session.name, taken);
        auto id = create_session(name, created_at);
        if (!id) return std::unexpected(std::move(id.error()));
        taken.insert(name);
        for (const std::size_t i : fresh) {
            const NewSolve& solve = session.solves[i];
            if (auto inserted = insert_solve(*id, solve); !inserted)
                return std::unexpected(std::move(inserted.error()));
            stored.at(SolveKey{solve.ended_at, solve.time_ms, scrambles[s][i]}) = true;
        }
        report.sessions.push_back(ImportedSession{std::move(name), *id, fresh.size()});
    }

    if (auto committed = transaction->commit(); !committed)
        return std::unexpected(database(committed.error()));
    return report;
}

}  // namespace tarvolen
