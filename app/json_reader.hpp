#pragma once
// A strict pull reader of JSON text (RFC 8259) for the app's own records: the signed release
// note and the settings file. The caller walks the value it expects (objects key by key,
// arrays element by element) and the reader answers each step or an error that names the
// fault and where reading stopped, as a line and a column counted from 1 (columns count
// characters, not bytes). Nesting deeper than the reader's limit is refused, so skipping an
// unknown value can never exhaust the stack.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvolen {

struct JsonError {
    std::string message;
    std::uint32_t line = 1;
    std::uint32_t column = 1;

    // "<message> at line <line> column <column>".
    std::string format() const;

    friend bool operator==(const JsonError&, const JsonError&) = default;
};

enum class JsonKind : std::uint8_t { Object, Array, String, Number, Boolean, Null };

class JsonReader {
  public:
    static constexpr int default_depth_limit = 128;

    // `text` must outlive the reader.
    explicit JsonReader(std::string_view text, int depth_limit = default_depth_limit);

    // The kind of the next value, without reading it; an error when no value begins here.
    std::expected<JsonKind, JsonError> peek();

    // Objects: begin_object, then next_key until it answers none (the closing brace is read
    // then); after each key the caller reads or skips its value.
    std::expected<void, JsonError> begin_object();
    std::expected<std::optional<std::string>, JsonError> next_key();

    // Arrays: begin_array, then next_element until it answers false (the closing bracket is
    // read then); after each true the caller reads or skips the element.
    std::expected<void, JsonError> begin_array();
    std::expected<bool, JsonError> next_element();

    // Scalars. `expected` names what the caller wanted, for the "invalid type" message.
    std::expected<std::string, JsonError> read_string(std::string_view expected);
    // An integer written without fraction or exponent, within the type's range.
    std::expected<std::uint64_t, JsonError> read_u64(std::string_view expected);
    std::expected<std::int64_t, JsonError> read_i64(std::string_view expected);
    // Any number, to the nearest double.
    std::expected<double, JsonError> read_double(std::string_view expected);
    // Any number, rounded once from its text to the nearest float: beyond the largest
    // float it is an infinity, below the smallest a zero, each with the number's sign.
    std::expected<float, JsonError> read_float(std::string_view expected);
    std::expected<bool, JsonError> read_bool(std::string_view expected);
    std::expected<void, JsonError> read_null(std::string_view expected);

    // Reads over the next value, whatever it is.
    std::expected<void, JsonError> skip_value();

    // After the top-level value: only JSON white space may follow.
    std::expected<void, JsonError> finish();

    // Errors made by the caller about what it just read: at the last byte consumed (the
    // closing quote of a key, the closing brace or bracket).
    JsonError error_after(std::string message) const;

    // "invalid type: <found>, expected <expected>" at the start of the next value, which is
    // described by its kind ("map", "sequence", "string", "boolean `true`", "null", "number
    // `1.5`"). For a caller whose record takes none of the kinds it found.
    JsonError invalid_type(std::string_view expected);

  private:
    struct NumberToken {
        std::size_t begin;
        std::size_t end;
        bool integer;  // no fraction and no exponent
        bool negative;
    };

    JsonError error_at(std::size_t offset, std::string message) const;
    std::expected<void, JsonError> before_value();
    std::expected<void, JsonError> enter(char open);
    void skip_space();
    std::expected<NumberToken, JsonError> scan_number();
    // The number that begins here, unread, or the "invalid type" error.
    std::expected<NumberToken, JsonError> number_token(std::string_view expected);
    template <class Integer>
    std::expected<Integer, JsonError> read_integer(std::string_view expected);
    std::expected<void, JsonError> scan_literal(std::string_view word);
    std::expected<void, JsonError> scan_string(std::string* out);
    std::expected<char32_t, JsonError> scan_hex4();
    std::string describe_found(JsonKind kind) const;

    std::string_view text_;
    std::size_t pos_ = 0;
    int depth_limit_;
    // Per open container: whether its first member is still to come.
    std::vector<bool> first_;
    // A key was read and its colon is still to be consumed before the value.
    bool colon_pending_ = false;
};

}  // namespace tarvolen
