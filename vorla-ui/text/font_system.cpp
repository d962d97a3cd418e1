/*
 * Creates the HarfBuzz and ICU objects that shaping reuses, once per FontSystem and for its
 * locale, and frees them with it. Between texts, forget_shaped_texts() clears the words and
 * character buffers they left behind.
 */
#include "vorla-ui/text/font_system.hpp"

#include <span>

#include "vorla-ui/base/wipe_bytes.hpp"
#include "vorla-ui/text/shaping_scratch.hpp"

namespace vorla::text {

ShapeScratch::ShapeScratch(const std::string& locale) {
    buffer = hb_buffer_create();
    language = hb_language_from_string(locale.c_str(), int(locale.size()));
    bidi = ubidi_open();
    // ICU locale names use underscores, so "en-US" becomes "en_US".
    std::string icu_locale = locale;
    for (char& c : icu_locale)
        if (c == '-') c = '_';
    UErrorCode status = U_ZERO_ERROR;
    line_breaks = ubrk_open(UBRK_LINE, icu_locale.c_str(), nullptr, 0, &status);
    if (U_FAILURE(status)) line_breaks = nullptr;
    // Reset because ICU calls do nothing when handed a failed status; one missing iterator must
    // not cost the other.
    status = U_ZERO_ERROR;
    graphemes = ubrk_open(UBRK_CHARACTER, icu_locale.c_str(), nullptr, 0, &status);
    if (U_FAILURE(status)) graphemes = nullptr;
}

ShapeScratch::~ShapeScratch() {
    hb_buffer_destroy(buffer);
    if (bidi) ubidi_close(bidi);
    if (line_breaks) ubrk_close(line_breaks);
    if (graphemes) ubrk_close(graphemes);
}

FontSystem::FontSystem(std::string locale)
    : locale_(std::move(locale)), scratch_(std::make_unique<ShapeScratch>(locale_)) {}

FontSystem::~FontSystem() = default;

void FontSystem::forget_shaped_texts() {
    ShapeScratch& scratch = *scratch_;
    scratch.words.wipe();
    // Filled out to their whole capacity first, so that every byte a paragraph left goes.
    scratch.utf16.resize(scratch.utf16.capacity());
    scratch.chars.resize(scratch.chars.capacity());
    // Growing to capacity did not reallocate, so this covers the very block the text was in.
    wipe_bytes(std::as_writable_bytes(std::span(scratch.utf16)));
    wipe_bytes(std::as_writable_bytes(std::span(scratch.chars)));
    scratch.utf16.clear();
    scratch.chars.clear();
}

}  // namespace vorla::text
