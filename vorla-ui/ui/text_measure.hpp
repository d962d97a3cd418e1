#pragma once
// TextMeasure: what the last measure of a text widget was asked and answered. The next
// measure that asks the same (the same key text or text revision, font and line rule, and a
// wrap width that gives the same lines) answers from it without touching the buffer, so an
// unchanged widget costs one comparison per frame.

#include <cstdint>
#include <string>
#include <string_view>

namespace vorla {

enum class TextKind : std::uint8_t {
    multiline_composing,  // a multi-line input showing an input-method composition
    multiline,            // a multi-line input without one
    other,
};

struct TextMeasure {
    TextKind kind = TextKind::other;
    // Multi-line inputs showing a composition.
    std::uint64_t composition_counter = 0;
    std::uint64_t composition_offset = 0;
    // Multi-line inputs: the field's text revision and that of its hidden line ranges.
    std::uint64_t revision = 0;
    std::uint64_t hidden_revision = 0;
    bool free_of_cr = true;
    // The text whose equality lets the record be used again; empty for multi-line inputs,
    // which are known by their revision.
    std::string key;
    float font_size = 0;
    std::uint16_t family = 0;
    std::uint16_t weight = 400;
    bool italic = false;
    bool single_line = false;
    bool one_visual_line = false;
    float widest = 0;
    bool wrapped = false;
    float wrap_width = 0;
    // Labels, buttons and rich text: the widest word, the narrowest wrap width that cuts no
    // word (their min-content width); negative when unknown.
    float widest_word = -1;
    // Texts fitted to one line: the line's width at the widget's own font size, which is
    // `natural_size`; negative when unknown.
    float natural_width = -1;
    float natural_size = 0;
    float width = 0;
    float height = 0;
    // A password field's: its key is zero-filled before it is replaced or released.
    bool secret = false;

    TextMeasure() = default;
    ~TextMeasure();
    TextMeasure(TextMeasure&&) noexcept = default;
    TextMeasure& operator=(TextMeasure&&) noexcept = default;

    void set_key(std::string_view text, bool secret_text);
};

}  // namespace vorla
