// Reading a csTimer export as a stream of JSON events: each entry becomes a compact solve or a
// problem text as soon as its closing bracket is read, so no value tree of the export is
// ever built. Large exports hold hundreds of thousands of entries; a tree of them takes
// twelve times the text. The readers keep the outcome of a tree's reading: for a key given
// twice the last value counts, sessions come in the order of their keys' texts, and the
// reader's errors (and the depth limit) win over the export's own.

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "cube-core/utf8.hpp"
#include "storage/cstimer_import.hpp"

namespace tarvolen {
namespace {

using Json = nlohmann::json;

// Real exports nest four levels deep; the limit keeps hostile files from nesting without end.
constexpr int max_json_depth = 256;

// The reader's message without its "[json.exception.…] " tag; bytes of the input that it
// quotes may be invalid UTF-8 and are replaced.
std::string describe(const nlohmann::detail::exception& error) {
    std::string_view what = error.what();
    if (what.starts_with('[')) {
        if (const auto close = what.find("] "); close != std::string_view::npos) what.remove_prefix(close + 2);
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

ImportError invalid(std::string text) { return ImportError{ImportError::Kind::Invalid, std::move(text)}; }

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

std::optional<std::int64_t> in_i64(std::uint64_t value) {
    if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(value);
}

// What both readers share: the depth limit and the reader's own errors. `Derived` gives the
// events their meaning through scalar(), open() and close().
template <class Derived>
class EventReader {
  public:
    std::optional<ImportError> error;

    // A value that is neither a container nor an integer of the signed 64-bit range.
    struct Other {};

    bool null() { return self().scalar(Other{}); }
    bool boolean(bool) { return self().scalar(Other{}); }
    bool number_integer(std::int64_t value) { return self().scalar(value); }
    bool number_unsigned(std::uint64_t value) { return self().unsigned_number(value); }
    bool number_float(double value, const std::string&) { return self().float_number(value); }
    bool string(std::string& value) { return self().scalar(value); }
    bool binary(Json::binary_t&) { return self().scalar(Other{}); }
    bool start_object(std::size_t) { return enter(true); }
    bool start_array(std::size_t) { return enter(false); }
    bool end_object() { return self().close(); }
    bool end_array() { return self().close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& failure) {
        error = ImportError{ImportError::Kind::Json, describe(failure)};
        return false;
    }

    // Plain integers and other numbers, unless the reader tells them apart.
    bool unsigned_number(std::uint64_t value) {
        if (const auto fits = in_i64(value)) return self().scalar(*fits);
        return self().scalar(Other{});
    }
    bool float_number(double) { return self().scalar(Other{}); }

  protected:
    int depth = 0;

  private:
    Derived& self() { return static_cast<Derived&>(*this); }
    bool enter(bool object) {
        if (depth >= max_json_depth) {
            error = ImportError{ImportError::Kind::Json, fmt::format("nesting deeper than {} levels", max_json_depth)};
            return false;
        }
        ++depth;
        return self().open(object);
    }
};

template <class Reader>
std::optional<ImportError> read_json(std::string_view text, Reader& reader) {
    const bool read = Json::sax_parse(text.begin(), text.end(), &reader);
    if (reader.error) return std::move(reader.error);
    if (!read) return ImportError{ImportError::Kind::Json, "unreadable JSON"};
    return std::nullopt;
}

// --- sessionData: per session number its name, scramble type and rank ---

struct SessionInfo {
    std::optional<std::string> name;  // the session's own text, or "Session " and its number
    std::optional<std::string> scr_type;
    std::optional<std::int64_t> rank;
};

class SessionDataReader : public EventReader<SessionDataReader> {
  public:
    bool root_is_object = false;
    std::map<std::string, SessionInfo, std::less<>> sessions;

    template <class Value>
    bool scalar(Value&& value) {
        using V = std::remove_cvref_t<Value>;
        const Slot slot = take_slot();
        if (slot == Slot::Name) {
            if constexpr (std::is_same_v<V, std::string>)
                info_->name = std::move(value);
            else if constexpr (std::is_same_v<V, std::int64_t>)
                info_->name = "Session " + Json(value).dump();
        } else if (slot == Slot::ScrType) {
            if constexpr (std::is_same_v<V, std::string>) info_->scr_type = std::move(value);
        } else if (slot == Slot::Rank) {
            if constexpr (std::is_same_v<V, std::int64_t>) info_->rank = value;
        }
        return true;
    }
    // A name may be any number, written as the reader writes numbers.
    bool unsigned_number(std::uint64_t value) {
        if (slot_ != Slot::Name) return EventReader::unsigned_number(value);
        take_slot();
        info_->name = "Session " + Json(value).dump();
        return true;
    }
    bool float_number(double value) {
        if (slot_ != Slot::Name) return EventReader::float_number(value);
        take_slot();
        info_->name = "Session " + Json(value).dump();
        return true;
    }
    bool open(bool object) {
        const Slot slot = take_slot();
        Frame frame = Frame::Skip;
        if (slot == Slot::Top && object) {
            root_is_object = true;
            frame = Frame::Root;
        } else if (slot == Slot::Session && object) {
            frame = Frame::Session;
        } else if (slot == Slot::Opt && object) {
            frame = Frame::Opt;
        }
        frames_.push_back(frame);
        return true;
    }
    bool close() {
        frames_.pop_back();
        --depth;
        return true;
    }
    bool key(std::string& key) {
        slot_ = Slot::Ignore;
        switch (frames_.empty() ? Frame::Skip : frames_.back()) {
        case Frame::Root:
            info_ = &(sessions[key] = SessionInfo{});
            slot_ = Slot::Session;
            break;
        case Frame::Session:
            if (key == "name") {
                info_->name.reset();
                slot_ = Slot::Name;
            } else if (key == "opt") {
                info_->scr_type.reset();
                slot_ = Slot::Opt;
            } else if (key == "rank") {
                info_->rank.reset();
                slot_ = Slot::Rank;
            }
            break;
        case Frame::Opt:
            if (key == "scrType") {
                info_->scr_type.reset();
                slot_ = Slot::ScrType;
            }
            break;
        case Frame::Skip: break;
        }
        return true;
    }

  private:
    enum class Frame : std::uint8_t { Skip, Root, Session, Opt };
    enum class Slot : std::uint8_t { Ignore, Top, Session, Name, Opt, ScrType, Rank };

    // Where the value that begins now goes; a key names the slot of the value after it.
    Slot take_slot() {
        if (frames_.empty()) return Slot::Top;
        const Frame top = frames_.back();
        if (top == Frame::Skip) return Slot::Ignore;
        return std::exchange(slot_, Slot::Ignore);
    }

    std::vector<Frame> frames_;
    Slot slot_ = Slot::Ignore;
    SessionInfo* info_ = nullptr;
};

// --- The export: its sessions, entry by entry, and properties.sessionData ---

struct FoundList {
    bool is_list = false;
    std::size_t entries = 0;
    ImportedSolves solves;
    std::vector<std::string> problems;
};

// What one entry held of what is read from it.
struct EntryParts {
    std::size_t number = 0;  // counted from 1 in its session
    std::size_t elements = 0;
    bool pair_is_list = false;
    std::size_t pair_size = 0;
    std::optional<std::int64_t> penalty;
    std::optional<std::int64_t> time;
    bool has_scramble = false;
    std::string scramble;
    std::string comment;
    std::optional<std::int64_t> date;

    void clear(std::size_t entry_number) {
        number = entry_number;
        elements = pair_size = 0;
        pair_is_list = has_scramble = false;
        penalty = time = date = std::nullopt;
        scramble.clear();
        comment.clear();
    }
};

// The entry as a solve, or the message of its first problem.
std::optional<std::string> read_entry(const EntryParts& entry, NewSolve& solve) {
    if (entry.elements == 0 || !entry.pair_is_list) return "no time";
    if (entry.pair_size == 0 || !entry.penalty) return "no penalty";
    const auto penalty = penalty_from_code(*entry.penalty);
    if (!penalty) return fmt::format("unknown penalty {}", *entry.penalty);
    if (entry.pair_size < 2 || !entry.time || *entry.time < 0 || *entry.time > 0xFFFFFFFFll) return "no time";
    auto scramble = parse_moves(entry.has_scramble ? std::string_view(entry.scramble) : std::string_view());
    if (!scramble) return "unreadable scramble: " + scramble.error().format();
    std::int64_t ended_at = 0;
    if (entry.elements < 4 || !entry.date || __builtin_mul_overflow(*entry.date, std::int64_t{1000}, &ended_at))
        return "no date";
    solve.scramble = std::move(*scramble);
    solve.comment = entry.comment;
    solve.ended_at = ended_at;
    solve.time_ms = static_cast<std::uint32_t>(*entry.time);
    solve.penalty = *penalty;
    solve.source = SolveSource::Import;
    return std::nullopt;
}

class ExportReader : public EventReader<ExportReader> {
  public:
    bool root_is_object = false;
    // Every key that names a session, in text order; a key given twice keeps its last value.
    std::map<std::string, FoundList, std::less<>> lists;
    enum class Data : std::uint8_t { None, Text, NotText } data = Data::None;
    std::string session_data;

    template <class Value>
    bool scalar(Value&& value) {
        using V = std::remove_cvref_t<Value>;
        switch (take_slot()) {
        case Slot::SessionData:
            if constexpr (std::is_same_v<V, std::string>) {
                data = Data::Text;
                session_data = std::move(value);
            } else {
                data = Data::NotText;
            }
            break;
        case Slot::Session: list_->is_list = false; break;
        case Slot::Entry: problem(list_->entries, "not a list"); break;
        case Slot::EntryElement:
            if constexpr (std::is_same_v<V, std::string>) {
                if (entry_.elements == 2) {
                    entry_.has_scramble = true;
                    entry_.scramble = std::move(value);
                } else if (entry_.elements == 3) {
                    entry_.comment = std::move(value);
                }
            } else if constexpr (std::is_same_v<V, std::int64_t>) {
                if (entry_.elements == 4) entry_.date = value;
            }
            break;
        case Slot::PairElement:
            if constexpr (std::is_same_v<V, std::int64_t>) {
                if (entry_.pair_size == 1) entry_.penalty = value;
                if (entry_.pair_size == 2) entry_.time = value;
            }
            break;
        case Slot::Ignore:
        case Slot::Top:
        case Slot::Properties: break;
        }
        return true;
    }
    bool open(bool object) {
        Frame frame = Frame::Skip;
        switch (take_slot()) {
        case Slot::Top:
            if (object) {
                root_is_object = true;
                frame = Frame::Root;
            }
            break;
        case Slot::Properties:
            if (object) frame = Frame::Properties;
            break;
        case Slot::SessionData: data = Data::NotText; break;
        case Slot::Session:
            list_->is_list = !object;
            if (!object) frame = Frame::List;
            break;
        case Slot::Entry:
            if (object) {
                problem(list_->entries, "not a list");
            } else {
                entry_.clear(list_->entries);
                frame = Frame::Entry;
            }
            break;
        case Slot::EntryElement:
            if (entry_.elements == 1 && !object) {
                entry_.pair_is_list = true;
                frame = Frame::Pair;
            }
            break;
        case Slot::PairElement:
        case Slot::Ignore: break;
        }
        frames_.push_back(frame);
        return true;
    }
    bool close() {
        const Frame frame = frames_.back();
        frames_.pop_back();
        --depth;
        if (frame == Frame::Entry) {
            NewSolve& solve = solve_;
            if (auto message = read_entry(entry_, solve))
                problem(entry_.number, *message);
            else
                list_->solves.push_back(solve);
        }
        return true;
    }
    bool key(std::string& key) {
        slot_ = Slot::Ignore;
        if (frames_.empty()) return true;
        if (frames_.back() == Frame::Root) {
            if (key == "properties") {
                data = Data::None;
                session_data.clear();
                slot_ = Slot::Properties;
            } else if (session_number(key)) {
                list_ = &(lists[key] = FoundList{});
                slot_ = Slot::Session;
            }
        } else if (frames_.back() == Frame::Properties && key == "sessionData") {
            slot_ = Slot::SessionData;
        }
        return true;
    }

  private:
    enum class Frame : std::uint8_t { Skip, Root, Properties, List, Entry, Pair };
    enum class Slot : std::uint8_t { Ignore, Top, Properties, SessionData, Session, Entry, EntryElement, PairElement };

    // Where the value that begins now goes, counting it in its list.
    Slot take_slot() {
        if (frames_.empty()) return Slot::Top;
        switch (frames_.back()) {
        case Frame::Root:
        case Frame::Properties: return std::exchange(slot_, Slot::Ignore);
        case Frame::List: ++list_->entries; return Slot::Entry;
        case Frame::Entry: ++entry_.elements; return Slot::EntryElement;
        case Frame::Pair: ++entry_.pair_size; return Slot::PairElement;
        case Frame::Skip: break;
        }
        return Slot::Ignore;
    }
    void problem(std::size_t number, std::string_view message) {
        list_->problems.push_back(fmt::format("solve {}: {}", number, message));
    }

    std::vector<Frame> frames_;
    Slot slot_ = Slot::Ignore;
    FoundList* list_ = nullptr;
    EntryParts entry_;
    NewSolve solve_;  // kept between entries for its buffers
};

bool imported_type(std::string_view scr_type) { return scr_type.starts_with("333") || scr_type == "input"; }

struct FoundSession {
    std::uint64_t number;
    __int128 rank;  // csTimer's rank, or the number; compared as plain integers
    FoundList* list;
};

}  // namespace

std::expected<CsTimerExport, ImportError> parse_cstimer_export(std::string_view text) {
    ExportReader reader;
    if (auto failed = read_json(text, reader)) return std::unexpected(std::move(*failed));
    if (!reader.root_is_object) return std::unexpected(invalid("not a JSON object"));

    SessionDataReader data;
    if (reader.data == ExportReader::Data::NotText) return std::unexpected(invalid("sessionData is not a string"));
    if (reader.data == ExportReader::Data::Text) {
        if (auto failed = read_json(reader.session_data, data)) return std::unexpected(std::move(*failed));
        if (!data.root_is_object) return std::unexpected(invalid("sessionData is not an object"));
    }
    const auto info_of = [&](std::uint64_t number) -> const SessionInfo* {
        const auto found = data.sessions.find(std::to_string(number));
        return found == data.sessions.end() ? nullptr : &found->second;
    };

    std::vector<FoundSession> found;
    for (auto& [key, list] : reader.lists) {
        if (!list.is_list) return std::unexpected(invalid("a session is not a list"));
        const std::uint64_t number = *session_number(key);
        __int128 rank = number;
        if (const SessionInfo* info = info_of(number); info && info->rank) rank = *info->rank;
        found.push_back(FoundSession{number, rank, &list});
    }
    // Keys come in text order, so equal ranks and numbers ("session1", "session01") stay put.
    std::stable_sort(found.begin(), found.end(), [](const FoundSession& a, const FoundSession& b) {
        return a.rank != b.rank ? a.rank < b.rank : a.number < b.number;
    });
    if (found.empty()) return std::unexpected(invalid("no sessions"));

    CsTimerExport out;
    for (const FoundSession& session : found) {
        FoundList& list = *session.list;
        if (list.entries == 0) continue;
        const SessionInfo* info = info_of(session.number);
        std::string name = info && info->name ? *info->name : fmt::format("Session {}", session.number);
        std::string scr_type = info && info->scr_type ? *info->scr_type : "333";
        if (!imported_type(scr_type)) {
            out.skipped.push_back(SkippedSession{std::move(name), std::move(scr_type), list.entries});
            continue;
        }
        out.sessions.push_back(
            CsTimerSession{std::move(name), std::move(scr_type), std::move(list.solves), std::move(list.problems)});
    }
    return out;
}

}  // namespace tarvolen
