/*
 * Turns a StoreError into its display text. The kind alone decides which of number, column and
 * text are read, so whoever builds an error must fill the fields its kind uses. With number 7,
 * column "moves" and text "X", an UnreadableSolve reads "solve 7: unreadable moves: X".
 */
#include "storage/store_error.hpp"

#include <fmt/format.h>

namespace tarvolen {

std::string StoreError::format() const {
    switch (kind) {
        case Kind::Database: return "database: " + text;
        case Kind::NewerSchema:
            return fmt::format("the database is from a newer tarvolen (schema {}, this one knows {})", number,
                               known_schema_version);
        case Kind::UnknownSchema:
            return fmt::format("the database has a schema no tarvolen writes (schema {}, this one knows {})",
                               number, known_schema_version);
        case Kind::UnreadableSolve: return fmt::format("solve {}: unreadable {}: {}", number, column, text);
        case Kind::UnreadableRecognition:
            return fmt::format("recognition {}: unreadable {}: {}", number, column, text);
        case Kind::UnreadableDrill: return fmt::format("drill {}: unreadable {}: {}", number, column, text);
        case Kind::UnknownCase: return fmt::format("the {} selection holds an unknown case: {}", column, text);
        case Kind::NotFound: return text + " not found";
        case Kind::Cancelled: return "the import was cancelled; nothing of it was stored";
        case Kind::NotAStore: return "the file is not a tarvolen database and was left as it was";
        case Kind::Damaged: return text + ", so nothing is written to it";
    }
    // Each enumerator returns inside the switch, which has no default; this line serves a kind
    // value outside the enumeration.
    return text;
}

}  // namespace tarvolen
