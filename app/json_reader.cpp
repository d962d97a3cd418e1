/*
 * Pulls values out of a JSON text one at a time, as the caller asks for them, without building a
 * tree. The methods share a byte position, a flag for a colon still owed after a key, and a stack
 * with one entry per open container. Typed reads go through peek, which passes white space and the
 * owed colon and stops at the value; a scan then checks it, and the position moves past it. Inside
 * a container the caller alternates next_key or next_element with one value, until the end is
 * reported.
 */
#include "app/json_reader.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <type_traits>
#include <utility>

#include "cube-core/invariant.hpp"
#include "cube-core/utf8.hpp"

namespace tarvolen {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_json_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// UTF-8 bytes after the first of a character have the form 10xxxxxx; error_at leaves them out, so
// a column counts characters and not bytes.
bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

constexpr std::string_view end_of_text = "unexpected end of the text";

// Whether a valid JSON number is at least 1 in magnitude, from its text alone: the decimal
// exponent of its first significant digit plus its exponent part is not negative. The
// exponent part saturates, so any count of digits is safe. A zero is below 1.
bool at_least_one(std::string_view number) {
    if (number.front() == '-') number.remove_prefix(1);
    const std::size_t exponent_at = std::min(number.find_first_of("eE"), number.size());
    const std::string_view digits = number.substr(0, exponent_at);
    const std::size_t point = std::min(digits.find('.'), digits.size());
    std::int64_t leading = 0;  // decimal exponent of the first significant digit
    if (digits.front() != '0') {
        // "120" has its point at 3, so its leading exponent is 2; with "e-2" the sum is 0 and the
        // answer true, as the value is 1.2.
        leading = static_cast<std::int64_t>(point) - 1;
    } else {
        const std::size_t first = digits.find_first_not_of('0', point + 1);
        if (point == digits.size() || first == std::string_view::npos) return false;
        // For "0.0012" the point is at 1 and the first other digit at 4, giving -3, as in 1.2e-3.
        leading = -static_cast<std::int64_t>(first - point);
    }
    std::int64_t shift = 0;
    if (exponent_at < number.size()) {
        std::string_view exponent = number.substr(exponent_at + 1);
        const bool negative = exponent.front() == '-';
        if (exponent.front() == '+' || exponent.front() == '-') exponent.remove_prefix(1);
        // The cap applies after each digit, so the product cannot overflow however long the
        // exponent is.
        for (char c : exponent)
            shift = std::min<std::int64_t>(shift * 10 + (c - '0'), 1'000'000);
        if (negative) shift = -shift;
    }
    return leading + shift >= 0;
}

}  // namespace

std::string JsonError::format() const {
    return fmt::format("{} at line {} column {}", message, line, column);
}

JsonReader::JsonReader(std::string_view text, int depth_limit)
    : text_(text), depth_limit_(depth_limit) {}

JsonError JsonReader::error_at(std::size_t offset, std::string message) const {
    JsonError error{std::move(message), 1, 1};
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < offset && i < text_.size(); ++i) {
        if (text_[i] == '\n') {
            ++error.line;
            line_start = i + 1;
        }
    }
    for (std::size_t i = line_start; i < offset && i < text_.size(); ++i) {
        if (!is_continuation(text_[i])) ++error.column;
    }
    return error;
}

JsonError JsonReader::error_after(std::string message) const {
    return error_at(pos_ == 0 ? 0 : pos_ - 1, std::move(message));
}

void JsonReader::skip_space() {
    while (pos_ < text_.size() && is_json_space(text_[pos_])) ++pos_;
}

// Brings the position to the first byte of a value. The colon flag is cleared as the colon is
// consumed, so a second call before the same value changes nothing. On success the position lies
// inside the text, which peek relies on when it indexes text_.
std::expected<void, JsonError> JsonReader::before_value() {
    skip_space();
    if (colon_pending_) {
        if (pos_ == text_.size()) return std::unexpected(error_at(pos_, std::string(end_of_text)));
        if (text_[pos_] != ':') return std::unexpected(error_at(pos_, "expected `:`"));
        ++pos_;
        colon_pending_ = false;
        skip_space();
    }
    if (pos_ == text_.size()) return std::unexpected(error_at(pos_, std::string(end_of_text)));
    return {};
}

// Judges by the first byte alone and leaves the value unread: `nix` counts as null here, and only
// scan_literal finds the wrong letter.
std::expected<JsonKind, JsonError> JsonReader::peek() {
    if (auto ready = before_value(); !ready) return std::unexpected(ready.error());
    switch (text_[pos_]) {
    case '{': return JsonKind::Object;
    case '[': return JsonKind::Array;
    case '"': return JsonKind::String;
    case 't':
    case 'f': return JsonKind::Boolean;
    case 'n': return JsonKind::Null;
    default:
        if (text_[pos_] == '-' || is_digit(text_[pos_])) return JsonKind::Number;
        return std::unexpected(error_at(pos_, "expected a value"));
    }
}

// The size of first_ is the nesting depth, so a limit of 2 refuses the third open container; this
// also bounds the recursion of skip_value. The pushed entry stays true until the first key or
// element is taken.
std::expected<void, JsonError> JsonReader::enter(char open) {
    if (static_cast<int>(first_.size()) >= depth_limit_) {
        return std::unexpected(
            error_at(pos_, fmt::format("values nest deeper than {} levels", depth_limit_)));
    }
    if (text_[pos_] != open) broken_invariant("a container opens where the reader enters one");
    ++pos_;
    first_.push_back(true);
    return {};
}

std::expected<void, JsonError> JsonReader::begin_object() {
    auto kind = peek();
    if (!kind) return std::unexpected(kind.error());
    if (*kind != JsonKind::Object) return std::unexpected(invalid_type("a map"));
    return enter('{');
}

std::expected<void, JsonError> JsonReader::begin_array() {
    auto kind = peek();
    if (!kind) return std::unexpected(kind.error());
    if (*kind != JsonKind::Array) return std::unexpected(invalid_type("a sequence"));
    return enter('[');
}

// Answers the next key, or nullopt once the closing brace is consumed and the container's entry
// dropped. The previous value must be read or skipped first, or the colon still pending breaks the
// invariant. The stack does not record the kind of container, so the caller must use this for
// objects only.
std::expected<std::optional<std::string>, JsonError> JsonReader::next_key() {
    if (colon_pending_ || first_.empty()) broken_invariant("next_key follows a value inside an object");
    skip_space();
    if (pos_ == text_.size()) return std::unexpected(error_at(pos_, std::string(end_of_text)));
    if (text_[pos_] == '}') {
        ++pos_;
        first_.pop_back();
        return std::nullopt;
    }
    // Only a later member needs a comma before it. In `{,` the comma is therefore refused as a
    // key, while `{"a":1,}` passes the comma and fails at the brace.
    if (!first_.back()) {
        if (text_[pos_] != ',') return std::unexpected(error_at(pos_, "expected `,` or `}`"));
        ++pos_;
        skip_space();
        if (pos_ == text_.size()) return std::unexpected(error_at(pos_, std::string(end_of_text)));
        if (text_[pos_] == '}') return std::unexpected(error_at(pos_, "trailing comma"));
    }
    first_.back() = false;
    if (text_[pos_] != '"') return std::unexpected(error_at(pos_, "key must be a string"));
    std::string key;
    if (auto scanned = scan_string(&key); !scanned) return std::unexpected(scanned.error());
    colon_pending_ = true;
    return key;
}

// The array's counterpart of next_key. True means that a value has to follow, not that one does:
// for `[,` the read of that value reports the fault.
std::expected<bool, JsonError> JsonReader::next_element() {
    if (colon_pending_ || first_.empty()) broken_invariant("next_element follows a value inside an array");
    skip_space();
    if (pos_ == text_.size()) return std::unexpected(error_at(pos_, std::string(end_of_text)));
    if (text_[pos_] == ']') {
        ++pos_;
        first_.pop_back();
        return false;
    }
    if (!first_.back()) {
        if (text_[pos_] != ',') return std::unexpected(error_at(pos_, "expected `,` or `]`"));
        ++pos_;
        skip_space();
        // A text that ends after the comma is let through here, because reading the promised
        // element reports the end through before_value.
        if (pos_ < text_.size() && text_[pos_] == ']') {
            return std::unexpected(error_at(pos_, "trailing comma"));
        }
    }
    first_.back() = false;
    return true;
}

std::expected<char32_t, JsonError> JsonReader::scan_hex4() {
    char32_t code = 0;
    for (int i = 0; i < 4; ++i) {
        if (pos_ == text_.size()) return std::unexpected(error_at(pos_, std::string(end_of_text)));
        const int digit = hex_value(text_[pos_]);
        if (digit < 0) return std::unexpected(error_at(pos_, "invalid escape"));
        code = code * 16 + static_cast<char32_t>(digit);
        ++pos_;
    }
    return code;
}

// Expects the position on the opening quote and leaves it after the closing one. With a null out
// the string is checked just as strictly but not stored. Text is appended as it is read, so after
// a failure out may hold a part of the string.
std::expected<void, JsonError> JsonReader::scan_string(std::string* out) {
    ++pos_;  // the opening quote
    while (true) {
        const std::size_t run = pos_;
        while (pos_ < text_.size()) {
            // Unsigned, because in a signed char a byte from 0x80 up is negative and would pass
            // for a control character.
            const auto c = static_cast<unsigned char>(text_[pos_]);
            if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
            ++pos_;
        }
        if (out != nullptr) out->append(text_.substr(run, pos_ - run));
        if (pos_ == text_.size()) return std::unexpected(error_at(pos_, std::string(end_of_text)));
        const auto c = static_cast<unsigned char>(text_[pos_]);
        if (c == '"') {
            ++pos_;
            return {};
        }
        if (c < 0x20) return std::unexpected(error_at(pos_, "control character in a string"));
        if (c >= 0x80) {
            const DecodedChar decoded = decode_utf8(text_.substr(pos_));
            // A real U+FFFD takes three bytes in UTF-8, so the size of 1 tells a failed decode
            // from that character itself.
            if (decoded.code == U'\uFFFD' && decoded.size == 1) {
                return std::unexpected(error_at(pos_, "invalid UTF-8 in a string"));
            }
            if (out != nullptr) out->append(text_.substr(pos_, decoded.size));
            pos_ += decoded.size;
            continue;
        }
        // A backslash escape.
        const std::size_t escape = pos_;
        ++pos_;
        if (pos_ == text_.size()) return std::unexpected(error_at(pos_, std::string(end_of_text)));
        char plain = 0;
        switch (text_[pos_]) {
        case '"': plain = '"'; break;
        case '\\': plain = '\\'; break;
        case '/': plain = '/'; break;
        case 'b': plain = '\b'; break;
        case 'f': plain = '\f'; break;
        case 'n': plain = '\n'; break;
        case 'r': plain = '\r'; break;
        case 't': plain = '\t'; break;
        case 'u': break;
        default: return std::unexpected(error_at(pos_, "invalid escape"));
        }
        ++pos_;
        if (plain != 0) {
            if (out != nullptr) out->push_back(plain);
            continue;
        }
        auto code = scan_hex4();
        if (!code) return std::unexpected(code.error());
        // A trailing surrogate that belongs to a pair is consumed below with its leading one, so
        // one met here stands alone. The error points at the backslash, not at the digits.
        if (*code >= 0xDC00 && *code <= 0xDFFF) {
            return std::unexpected(error_at(escape, "lone trailing surrogate in a hex escape"));
        }
        if (*code >= 0xD800 && *code <= 0xDBFF) {
            if (text_.substr(pos_, 2) != "\\u") {
                return std::unexpected(error_at(escape, "lone leading surrogate in a hex escape"));
            }
            pos_ += 2;
            auto low = scan_hex4();
            if (!low) return std::unexpected(low.error());
            // Each half of a valid pair carries 10 bits: D83D and DE00 leave 0x3D and 0x200, so
            // the code is 0x10000 + 0xF400 + 0x200 = 0x1F600.
            if (*low < 0xDC00 || *low > 0xDFFF) {
                return std::unexpected(error_at(escape, "lone leading surrogate in a hex escape"));
            }
            *code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
        }
        if (out != nullptr) append_utf8(*out, *code);
    }
}

// Checks the number's form with an index of its own and leaves pos_ at the first byte. Callers
// move pos_ to the token's end once they accept the value; until then invalid_type can still peek
// at the number and quote it. The integer flag is about spelling: "1e2" is not an integer, though
// its value is whole.
std::expected<JsonReader::NumberToken, JsonError> JsonReader::scan_number() {
    NumberToken token{pos_, pos_, true, false};
    std::size_t at = pos_;
    auto digits = [&] {
        const std::size_t from = at;
        while (at < text_.size() && is_digit(text_[at])) ++at;
        return at > from;
    };
    if (text_[at] == '-') {
        token.negative = true;
        ++at;
    }
    if (at < text_.size() && text_[at] == '0') {
        ++at;
        if (at < text_.size() && is_digit(text_[at])) {
            return std::unexpected(error_at(at, "invalid number: a leading zero"));
        }
    } else if (!digits()) {
        return std::unexpected(error_at(at, "invalid number"));
    }
    if (at < text_.size() && text_[at] == '.') {
        token.integer = false;
        ++at;
        if (!digits()) return std::unexpected(error_at(at, "invalid number"));
    }
    if (at < text_.size() && (text_[at] == 'e' || text_[at] == 'E')) {
        token.integer = false;
        ++at;
        if (at < text_.size() && (text_[at] == '+' || text_[at] == '-')) ++at;
        if (!digits()) return std::unexpected(error_at(at, "invalid number"));
    }
    token.end = at;
    return token;
}

// Does not look at what follows the word: in `[truex]` the literal is accepted, and next_element
// then refuses the x.
std::expected<void, JsonError> JsonReader::scan_literal(std::string_view word) {
    for (char c : word) {
        if (pos_ == text_.size()) return std::unexpected(error_at(pos_, std::string(end_of_text)));
        if (text_[pos_] != c) return std::unexpected(error_at(pos_, "expected a value"));
        ++pos_;
    }
    return {};
}

std::string JsonReader::describe_found(JsonKind kind) const {
    switch (kind) {
    case JsonKind::Object: return "map";
    case JsonKind::Array: return "sequence";
    case JsonKind::String: return "string";
    case JsonKind::Null: return "null";
    case JsonKind::Boolean: return text_[pos_] == 't' ? "boolean `true`" : "boolean `false`";
    case JsonKind::Number: {
        std::size_t end = pos_ + 1;
        // Gathers number characters without checking their order, since the number may not have
        // been scanned yet; a malformed `1.2.3` is quoted whole.
        while (end < text_.size() && (is_digit(text_[end]) || text_[end] == '.' ||
                                      text_[end] == 'e' || text_[end] == 'E' ||
                                      text_[end] == '+' || text_[end] == '-')) {
            ++end;
        }
        return fmt::format("number `{}`", text_.substr(pos_, end - pos_));
    }
    }
    return "value";
}

// Peeking again is harmless, as the owed colon is already gone by then. The value stays unread, so
// after a mere type mismatch the caller can still read it as another kind.
JsonError JsonReader::invalid_type(std::string_view expected) {
    auto kind = peek();
    if (!kind) return kind.error();
    return error_at(pos_, fmt::format("invalid type: {}, expected {}", describe_found(*kind), expected));
}

std::expected<std::string, JsonError> JsonReader::read_string(std::string_view expected) {
    auto kind = peek();
    if (!kind) return std::unexpected(kind.error());
    if (*kind != JsonKind::String) return std::unexpected(invalid_type(expected));
    std::string value;
    if (auto scanned = scan_string(&value); !scanned) return std::unexpected(scanned.error());
    return value;
}

std::expected<JsonReader::NumberToken, JsonError> JsonReader::number_token(std::string_view expected) {
    auto kind = peek();
    if (!kind) return std::unexpected(kind.error());
    if (*kind != JsonKind::Number) return std::unexpected(invalid_type(expected));
    return scan_number();
}

template <class Integer>
std::expected<Integer, JsonError> JsonReader::read_integer(std::string_view expected) {
    auto token = number_token(expected);
    if (!token) return std::unexpected(token.error());
    if (!token->integer) return std::unexpected(invalid_type(expected));
    // An unsigned type reads "-0" as 0 and refuses every other negative number.
    const bool unsigned_negative = std::is_unsigned_v<Integer> && token->negative;
    Integer value = 0;
    // from_chars takes no minus sign for an unsigned type, so the sign is stepped over: "-0"
    // parses as 0, and "-5" as 5, which the test below refuses for not being zero.
    const auto [end, ec] = std::from_chars(text_.data() + token->begin + (unsigned_negative ? 1 : 0),
                                           text_.data() + token->end, value);
    if (ec != std::errc{} || (unsigned_negative && value != 0)) {
        return std::unexpected(error_at(token->begin, fmt::format("invalid value: number `{}`, expected {}",
                                                                  text_.substr(token->begin, token->end - token->begin),
                                                                  expected)));
    }
    pos_ = token->end;
    return value;
}

std::expected<std::uint64_t, JsonError> JsonReader::read_u64(std::string_view expected) {
    return read_integer<std::uint64_t>(expected);
}

std::expected<std::int64_t, JsonError> JsonReader::read_i64(std::string_view expected) {
    return read_integer<std::int64_t>(expected);
}

// Unlike read_float, refuses a number beyond the type's range, so 1e400 is an error and not
// infinity.
std::expected<double, JsonError> JsonReader::read_double(std::string_view expected) {
    auto token = number_token(expected);
    if (!token) return std::unexpected(token.error());
    double value = 0;
    const auto [end, ec] = std::from_chars(text_.data() + token->begin, text_.data() + token->end, value);
    if (ec != std::errc{}) return std::unexpected(error_at(token->begin, "number out of range"));
    pos_ = token->end;
    return value;
}

std::expected<float, JsonError> JsonReader::read_float(std::string_view expected) {
    auto token = number_token(expected);
    if (!token) return std::unexpected(token.error());
    const std::string_view number = text_.substr(token->begin, token->end - token->begin);
    float value = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    // from_chars reports too large and too small alike and leaves value untouched, so the text has
    // to decide: 1e39 becomes infinity and 1e-60 becomes 0. The sign is put back afterwards, as
    // at_least_one looks at the magnitude only.
    if (ec == std::errc::result_out_of_range) {
        value = at_least_one(number) ? std::numeric_limits<float>::infinity() : 0.0f;
        if (token->negative) value = -value;
    } else if (ec != std::errc{}) {
        return std::unexpected(error_at(token->begin, "invalid number"));
    }
    pos_ = token->end;
    return value;
}

std::expected<bool, JsonError> JsonReader::read_bool(std::string_view expected) {
    auto kind = peek();
    if (!kind) return std::unexpected(kind.error());
    if (*kind != JsonKind::Boolean) return std::unexpected(invalid_type(expected));
    const bool value = text_[pos_] == 't';
    if (auto scanned = scan_literal(value ? "true" : "false"); !scanned) {
        return std::unexpected(scanned.error());
    }
    return value;
}

std::expected<void, JsonError> JsonReader::read_null(std::string_view expected) {
    auto kind = peek();
    if (!kind) return std::unexpected(kind.error());
    if (*kind != JsonKind::Null) return std::unexpected(invalid_type(expected));
    return scan_literal("null");
}

// Checks a whole value and moves past it, calling itself for nested ones: `{"a":[1]}` takes three
// calls, for the object, the array and the number. The colon after each key is consumed by the
// peek of the inner call.
std::expected<void, JsonError> JsonReader::skip_value() {
    auto kind = peek();
    if (!kind) return std::unexpected(kind.error());
    switch (*kind) {
    case JsonKind::Object: {
        if (auto entered = enter('{'); !entered) return entered;
        while (true) {
            auto key = next_key();
            if (!key) return std::unexpected(key.error());
            // An empty optional is the closing brace; a key that is an empty string still counts
            // as a member, and its value is skipped.
            if (!*key) return {};
            if (auto skipped = skip_value(); !skipped) return skipped;
        }
    }
    case JsonKind::Array: {
        if (auto entered = enter('['); !entered) return entered;
        while (true) {
            auto more = next_element();
            if (!more) return std::unexpected(more.error());
            if (!*more) return {};
            if (auto skipped = skip_value(); !skipped) return skipped;
        }
    }
    case JsonKind::String: return scan_string(nullptr);
    case JsonKind::Number: {
        auto token = scan_number();
        if (!token) return std::unexpected(token.error());
        // scan_number, unlike the other scans, leaves the position alone; without this step the
        // next call would meet the number again.
        pos_ = token->end;
        return {};
    }
    case JsonKind::Boolean: return scan_literal(text_[pos_] == 't' ? "true" : "false");
    case JsonKind::Null: return scan_literal("null");
    }
    return {};
}

// Belongs after the outermost value, where only white space may follow: for "1 2" the error is at
// column 3.
std::expected<void, JsonError> JsonReader::finish() {
    skip_space();
    if (pos_ < text_.size()) return std::unexpected(error_at(pos_, "trailing characters"));
    return {};
}

}  // namespace tarvolen
