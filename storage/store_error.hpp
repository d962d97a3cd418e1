#pragma once
// The error of every store operation; format() gives its display text, which already
// carries the "database: " prefix where there is one.

#include <cstdint>
#include <string>

namespace tarvolen {

inline constexpr std::int64_t known_schema_version = 3;

struct StoreError {
    enum class Kind {
        Database,               // message: the SQLite layer's message
        NewerSchema,            // number: the version found
        UnknownSchema,          // number: the version found, below 0
        UnreadableSolve,        // number: row id; column, text
        UnreadableRecognition,  // number: row id; column, text
        UnreadableDrill,        // number: row id; column, text
        UnknownCase,            // column: the kind text; text: the name
        NotFound,               // text: "solve {id}" or "session {id}"
        Cancelled,              // an import its caller stopped; nothing of it is stored
        NotAStore,              // a file that is not the store's, left as it was
        Damaged,                // text: "<path> is damaged (<what its check found>)"; nothing is written
    };
    Kind kind;
    std::int64_t number = 0;
    std::string column;
    std::string text;

    static StoreError database(std::string message) { return {Kind::Database, 0, {}, std::move(message)}; }
    static StoreError not_found(std::string what) { return {Kind::NotFound, 0, {}, std::move(what)}; }
    static StoreError cancelled() { return {Kind::Cancelled, 0, {}, {}}; }
    static StoreError unreadable(Kind kind, std::int64_t id, std::string column, std::string text) {
        return {kind, id, std::move(column), std::move(text)};
    }

    std::string format() const;
    friend bool operator==(const StoreError&, const StoreError&) = default;
};

}  // namespace tarvolen
