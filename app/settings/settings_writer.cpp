/*
 * Builds the settings text in one pass by appending to a single string. settings_json walks the
 * key tables and the record's fields side by side, so the two must stay in the same order, while
 * PrettyJson looks after commas, indentation and escaping. Objects are written between open and
 * close, and these calls must be balanced for the nesting to come out right.
 */
#include "app/settings/settings_writer.hpp"

#include <charconv>
#include <cmath>
#include <string_view>

#include <fmt/format.h>

#include "app/settings/settings_keys.hpp"
#include "cube-core/utf8.hpp"

namespace tarvolen {

namespace {

// A pretty-printing writer of nested objects; each member knows whether a comma goes
// before it from the level it opens into.
class PrettyJson {
  public:
    explicit PrettyJson(std::string& out) : out_(out) {}

    // The outermost object has no key and gets no line feed before it; deeper ones are members of
    // the level around them and need a key.
    void open(std::string_view key = {}) {
        if (depth_ > 0) start_member(key);
        out_ += '{';
        ++depth_;
        first_ = true;
    }
    void close() {
        --depth_;
        out_ += '\n';
        indent();
        out_ += '}';
        // The object just closed was itself a member, so whatever follows at the outer level needs
        // a comma. This is why one flag serves all levels.
        first_ = false;
    }
    // The value goes out unescaped, so it must already be valid JSON, such as null, true or a
    // number.
    void raw(std::string_view key, std::string_view value) {
        start_member(key);
        out_ += value;
    }
    void text(std::string_view key, std::string_view value) {
        start_member(key);
        write_string(value);
    }
    void number(std::string_view key, float value) {
        start_member(key);
        // JSON has no notation for infinity or NaN.
        if (!std::isfinite(value)) {
            out_ += "null";
            return;
        }
        char digits[32];
        const auto written = std::to_chars(digits, digits + sizeof digits, value);
        const std::string_view shortest(digits, written.ptr);
        out_ += shortest;
        // The shortest text of 1.0f is "1", which becomes "1.0"; "0.25" and "1e+20" already read
        // as fractional numbers and stay as they are.
        if (shortest.find_first_of(".e") == std::string_view::npos) out_ += ".0";
    }
    void boolean(std::string_view key, bool value) { raw(key, value ? "true" : "false"); }

  private:
    void indent() { out_.append(2 * static_cast<std::size_t>(depth_), ' '); }

    void start_member(std::string_view key) {
        if (!first_) out_ += ',';
        first_ = false;
        out_ += '\n';
        indent();
        write_string(key);
        out_ += ": ";
    }

    // Quotes, backslashes and control characters escaped; bytes that are not UTF-8 as
    // U+FFFD, so the file always reads back.
    void write_string(std::string_view value) {
        out_ += '"';
        while (!value.empty()) {
            const DecodedChar decoded = decode_utf8(value);
            const char32_t c = decoded.code;
            if (c == U'"') {
                out_ += "\\\"";
            } else if (c == U'\\') {
                out_ += "\\\\";
            } else if (c == U'\n') {
                out_ += "\\n";
            } else if (c == U'\r') {
                out_ += "\\r";
            } else if (c == U'\t') {
                out_ += "\\t";
            } else if (c < 0x20) {
                out_ += fmt::format("\\u{:04x}", static_cast<unsigned>(c));
            } else if (c == U'\uFFFD' && decoded.size == 1) {
                append_utf8(out_, c);
            } else {
                out_ += value.substr(0, decoded.size);
            }
            // The loop ends only because each decoded character takes at least one byte off the
            // front.
            value.remove_prefix(decoded.size);
        }
        out_ += '"';
    }

    std::string& out_;
    int depth_ = 0;
    bool first_ = true;
};

}  // namespace

std::string settings_json(const Settings& settings) {
    namespace keys = settings_keys;
    std::string out;
    out.reserve(1024);
    PrettyJson json(out);
    json.open();

    const TrainerSettings& trainer = settings.trainer;
    json.open(keys::settings[0]);
    for (std::size_t field = 0; field < 2; ++field) {
        const std::optional<std::string>& text = field == 0 ? trainer.set : trainer.cross;
        if (text)
            json.text(keys::trainer[field], *text);
        else
            json.raw(keys::trainer[field], "null");
    }
    // The switches sit in the trainer's key table from trainer_switches_from on, so switch i takes
    // the key at that offset plus i.
    for (std::size_t i = 0; i < keys::trainer_switches.size(); ++i)
        json.boolean(keys::trainer[keys::trainer_switches_from + i],
                     trainer.*keys::trainer_switches[i]);
    json.close();

    const CubeSettings& cube = settings.cube;
    json.open(keys::settings[1]);
    for (std::size_t i = 0; i < keys::shape_count; ++i)
        json.number(keys::cube[i], cube.*keys::shape_fields[i]);
    json.boolean(keys::cube[keys::cube_logo], cube.logo);
    json.open(keys::cube[keys::cube_colors]);
    for (std::size_t i = 0; i < keys::colors.size(); ++i)
        json.text(keys::colors[i], cube.colors.*keys::color_fields[i]);
    json.close();
    json.close();

    if (settings.birthday_solve_year)
        json.raw(keys::settings[2], fmt::format("{}", *settings.birthday_solve_year));
    else
        json.raw(keys::settings[2], "null");
    json.close();
    return out;
}

}  // namespace tarvolen
