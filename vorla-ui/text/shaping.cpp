// Shaping a paragraph: its characters decoded with their faces and scripts, embedding levels
// found, the paragraph cut into items and each item's words shaped through the word cache,
// then the line break opportunities found. shape_paragraph runs these steps in order, each a
// ParagraphShaper method over the font system's scratch buffers; an item's words are shaped
// by a WordShaper. Laying a shaped paragraph out into rows follows.

#include "vorla-ui/text/shaping.hpp"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <utility>

#include "vorla-ui/base/wipe_bytes.hpp"
#include "vorla-ui/text/face.hpp"
#include "vorla-ui/text/font_system.hpp"
#include "vorla-ui/text/shaping_scratch.hpp"
#include "vorla-ui/text/utf8.hpp"

namespace vorla::text {

namespace {

// Characters that could make a paragraph right-to-left; without any, bidi is skipped.
bool may_be_rtl(char32_t c) {
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
           (c >= 0xFE70 && c <= 0xFEFF) || (c >= 0x10800 && c <= 0x10FFF) ||
           (c >= 0x1E800 && c <= 0x1EFFF) || c == 0x200F || c == 0x202B || c == 0x202E ||
           c == 0x2067 || c == 0x2068 || c == 0x061C;
}

// Characters that stay in the face of the character before them.
bool extends_previous(char32_t c) {
    if (c == 0x200D || c == 0x20E3 || (c >= 0xFE00 && c <= 0xFE0F) ||
        (c >= 0xE0020 && c <= 0xE007F) || (c >= 0xE0100 && c <= 0xE01EF) ||
        (c >= 0x1F3FB && c <= 0x1F3FF))
        return true;
    if (c < 0x300) return false;
    auto type = u_charType(UChar32(c));
    return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK ||
           type == U_COMBINING_SPACING_MARK;
}

bool is_invisible_control(char32_t c) {
    if (c == '\t') return false;
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return true;
    return c == 0x2028 || c == 0x2029;
}

hb_script_t hb_script_of(UScriptCode script) {
    switch (script) {
        case USCRIPT_LATIN:
            return HB_SCRIPT_LATIN;
        case USCRIPT_HEBREW:
            return HB_SCRIPT_HEBREW;
        case USCRIPT_ARABIC:
            return HB_SCRIPT_ARABIC;
        case USCRIPT_COMMON:
            return HB_SCRIPT_COMMON;
        default: {
            const char* name = uscript_getShortName(script);
            return name ? hb_script_from_string(name, -1) : HB_SCRIPT_COMMON;
        }
    }
}

// The script of a character as ICU gives it; letters of ASCII are Latin without asking.
UScriptCode script_of(char32_t c) {
    if (c >= 0x80) {
        UErrorCode status = U_ZERO_ERROR;
        const UScriptCode script = uscript_getScript(UChar32(c), &status);
        return U_FAILURE(status) ? USCRIPT_COMMON : script;
    }
    if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') return USCRIPT_LATIN;
    return USCRIPT_COMMON;
}

// Zeroes the scratch copies of a secret paragraph's characters on every way out.
struct SecretScratchWipe {
    ShapeScratch* scratch;
    ~SecretScratchWipe() {
        if (!scratch) return;
        wipe_bytes(std::as_writable_bytes(std::span(scratch->utf16)));
        wipe_bytes(std::as_writable_bytes(std::span(scratch->chars)));
        wipe_bytes(std::as_writable_bytes(std::span(scratch->secret_glyphs)));
    }
};

// An item of a paragraph: a stretch of one level, script, face and attribute set.
struct ShapingItem {
    std::size_t begin, end;  // characters
    std::uint32_t byte_begin, byte_end;
    std::uint32_t index;  // in the paragraph's items
    FaceId face_id;
    LoadedFace* face;  // none when its face id names no loaded face
    UScriptCode script;
    float size;
    std::uint8_t level;
};

// The words of one item, shaped through the word cache (a secret paragraph's past it) and
// appended to the paragraph's glyphs. Words and the spaces between them are shaped apart;
// neither joins nor kerns across a space in the scripts we shape, and each word is cached.
//
// A call per word costs HarfBuzz far more than the glyphs of the word, so new words next to
// each other are shaped as one run [run_begin_, run_end_) and cut apart where HarfBuzz marks
// the cut safe: there the glyphs on each side are those of shaping that side alone. A word at
// any other cut is shaped alone.
class WordShaper {
  public:
    WordShaper(std::string_view text, ShapeScratch& scratch, const ShapingItem& item, bool secret)
        : text_(text),
          scratch_(scratch),
          item_(item),
          secret_(secret),
          rtl_((item.level & 1) != 0),
          script_(hb_script_of(item.script)),
          scale_(item.size / item.face->units_per_em),
          prefetched_(item.byte_begin) {}

    void shape(std::vector<ShapedGlyph>& glyphs);

  private:
    std::pair<std::uint32_t, std::uint32_t> next_word(std::uint32_t at) const;
    WordKey key_of(std::uint32_t begin, std::uint32_t end) const {
        return WordKey{item_.face_id, item_.size, std::uint32_t(script_), rtl_,
                       text_.substr(begin, end - begin)};
    }
    void prefetch_words(std::uint32_t at);
    const std::vector<CachedGlyph>& word_glyphs(std::uint32_t begin, std::uint32_t end);
    void shape_new_word(std::uint32_t begin, std::uint32_t end, std::vector<CachedGlyph>& shaped);
    std::uint32_t new_words_end(std::uint32_t end) const;
    void shape_hb(std::string_view piece);
    template <class Take>
    void each_glyph(Take&& take);
    void shape_alone(std::string_view word, std::vector<CachedGlyph>& shaped);
    void shape_run(std::uint32_t begin, std::uint32_t end);
    std::optional<std::size_t> safe_cut(std::uint32_t at, std::size_t from) const;
    bool take_from_run(std::uint32_t begin, std::uint32_t end, std::vector<CachedGlyph>& shaped);

    const std::string_view text_;
    ShapeScratch& scratch_;
    const ShapingItem& item_;
    const bool secret_;
    const bool rtl_;
    const hb_script_t script_;
    const float scale_;
    std::uint32_t run_begin_ = 0, run_end_ = 0;
    std::size_t run_at_ = 0;    // run glyphs before it belong to words already passed
    std::uint32_t prefetched_;  // the words from here on are not prefetched yet
};

// The word after the spaces at `at`, as [begin, end); begin is the item's end when none.
std::pair<std::uint32_t, std::uint32_t> WordShaper::next_word(std::uint32_t at) const {
    const std::uint32_t byte_end = item_.byte_end;
    while (at < byte_end && text_[at] == ' ')
        ++at;
    std::uint32_t end = at;
    while (end < byte_end && text_[end] != ' ')
        ++end;
    return std::pair{at, end};
}

// The next words are looked for eight at a time, their slots loaded together.
void WordShaper::prefetch_words(std::uint32_t at) {
    const std::uint32_t byte_end = item_.byte_end;
    for (int n = 0; n < 8 && at < byte_end; ++n) {
        const auto [begin, next] = next_word(at);
        if (begin == byte_end) {
            at = byte_end;
            break;
        }
        scratch_.words.prefetch(key_of(begin, next));
        at = next;
    }
    prefetched_ = at;
}

// The end of the last of the new words that follow a new word ending at `end`.
std::uint32_t WordShaper::new_words_end(std::uint32_t end) const {
    std::uint32_t last = end;
    for (std::uint32_t at = end; at < item_.byte_end;) {
        const auto [begin, next] = next_word(at);
        if (begin == item_.byte_end || scratch_.words.contains(key_of(begin, next))) break;
        last = at = next;
    }
    return last;
}

void WordShaper::shape_hb(std::string_view piece) {
    hb_buffer_t* buffer = scratch_.buffer;
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf8(buffer, piece.data(), int(piece.size()), 0, int(piece.size()));
    hb_buffer_set_direction(buffer, rtl_ ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, script_);
    hb_buffer_set_language(buffer, scratch_.language);
    hb_shape(item_.face->hb, buffer, nullptr, 0);
}

// Visits the shaped glyphs in logical order as (info, glyph).
template <class Take>
void WordShaper::each_glyph(Take&& take) {
    unsigned count = 0;
    hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(scratch_.buffer, &count);
    hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(scratch_.buffer, &count);
    for (unsigned k = 0; k < count; ++k) {
        unsigned g = rtl_ ? count - 1 - k : k;
        take(infos[g], CachedGlyph{infos[g].cluster, float(positions[g].x_advance) * scale_,
                                   float(positions[g].x_offset) * scale_,
                                   -float(positions[g].y_offset) * scale_, infos[g].codepoint});
    }
}

void WordShaper::shape_alone(std::string_view word, std::vector<CachedGlyph>& shaped) {
    shape_hb(word);
    shaped.reserve(hb_buffer_get_length(scratch_.buffer));
    each_glyph([&](const hb_glyph_info_t&, const CachedGlyph& glyph) { shaped.push_back(glyph); });
}

void WordShaper::shape_run(std::uint32_t begin, std::uint32_t end) {
    auto& run = scratch_.run;
    run.clear();
    run_begin_ = begin;
    run_end_ = end;
    shape_hb(text_.substr(begin, end - begin));
    bool ordered = true;
    each_glyph([&](const hb_glyph_info_t& info, const CachedGlyph& glyph) {
        ordered = ordered && (run.empty() || run.back().glyph.cluster <= glyph.cluster);
        const bool unsafe =
            (hb_glyph_info_get_glyph_flags(&info) & HB_GLYPH_FLAG_UNSAFE_TO_BREAK) != 0;
        run.push_back({glyph, unsafe});
    });
    if (!ordered) run_end_ = run_begin_;
}

// The first run glyph of the cluster at `at` (run.size() at the run's end), or none when no
// cluster starts there or cutting there is unsafe.
std::optional<std::size_t> WordShaper::safe_cut(std::uint32_t at, std::size_t from) const {
    const auto& run = scratch_.run;
    if (at == run_end_) return run.size();
    const std::uint32_t cluster = at - run_begin_;
    std::size_t k = from;
    while (k < run.size() && run[k].glyph.cluster < cluster)
        ++k;
    if (k == run.size() || run[k].glyph.cluster != cluster) return std::nullopt;
    if (at == run_begin_) return k;
    for (std::size_t c = k; c < run.size() && run[c].glyph.cluster == cluster; ++c)
        if (run[c].unsafe) return std::nullopt;
    return k;
}

bool WordShaper::take_from_run(std::uint32_t begin, std::uint32_t end,
                               std::vector<CachedGlyph>& shaped) {
    if (begin < run_begin_ || end > run_end_ || run_begin_ == run_end_) return false;
    const auto from = safe_cut(begin, run_at_);
    if (!from) return false;
    const auto to = safe_cut(end, *from);
    if (!to) return false;
    shaped.reserve(*to - *from);
    const auto& run = scratch_.run;
    for (std::size_t k = *from; k < *to; ++k) {
        CachedGlyph glyph = run[k].glyph;
        glyph.cluster -= begin - run_begin_;
        shaped.push_back(glyph);
    }
    run_at_ = *to;
    return true;
}

// A word the cache does not hold: cut from the run of new words it starts (shaped first) or
// lies in, else shaped alone.
void WordShaper::shape_new_word(std::uint32_t begin, std::uint32_t end,
                                std::vector<CachedGlyph>& shaped) {
    if (text_[begin] != ' ' && end > run_end_) {
        const std::uint32_t last = new_words_end(end);
        if (last > end) {
            shape_run(begin, last);
            run_at_ = 0;
        }
    }
    if (!take_from_run(begin, end, shaped)) shape_alone(text_.substr(begin, end - begin), shaped);
}

const std::vector<CachedGlyph>& WordShaper::word_glyphs(std::uint32_t begin, std::uint32_t end) {
    if (secret_) {
        scratch_.secret_glyphs.clear();
        shape_alone(text_.substr(begin, end - begin), scratch_.secret_glyphs);
        return scratch_.secret_glyphs;
    }
    return scratch_.words.glyphs(key_of(begin, end), [&](std::vector<CachedGlyph>& shaped) {
        shape_new_word(begin, end, shaped);
    });
}

// Appends the glyphs of the item's words and of the spaces between them, in logical order.
void WordShaper::shape(std::vector<ShapedGlyph>& glyphs) {
    const std::uint32_t byte_end = item_.byte_end;
    const std::uint32_t item_index = item_.index;
    const std::uint8_t level = item_.level;
    std::uint32_t word_begin = item_.byte_begin;
    while (word_begin < byte_end) {
        if (!secret_ && word_begin >= prefetched_) prefetch_words(word_begin);
        const bool space = text_[word_begin] == ' ';
        std::uint32_t word_end = word_begin + 1;
        while (word_end < byte_end && (text_[word_end] == ' ') == space)
            ++word_end;
        for (const CachedGlyph& cached : word_glyphs(word_begin, word_end)) {
            ShapedGlyph& glyph = glyphs.emplace_back();
            glyph.start = word_begin + cached.cluster;
            glyph.advance = cached.advance;
            glyph.x_offset = cached.x_offset;
            glyph.y_offset = cached.y_offset;
            glyph.glyph_id = cached.glyph_id;
            glyph.item = item_index;
            glyph.level = level;
        }
        word_begin = word_end;
    }
}

// One paragraph being shaped: its text and attributes, the paragraph it fills and the font
// system's scratch buffers the steps work in. It lives on the caller's stack and holds
// references and a few scalars, never a buffer, so shaping allocates nothing for it.
class ParagraphShaper {
  public:
    ParagraphShaper(FontSystem& fonts, std::string_view text, const AttrsList& attrs,
                    Metrics metrics, ShapedParagraph& out, bool secret)
        : db_(fonts.db()),
          scratch_(fonts.scratch()),
          text_(text),
          attrs_(attrs),
          metrics_(metrics),
          out_(out),
          secret_(secret) {}

    void clear_output();
    void decode_characters();
    bool has_faces() { return primary_for(attrs_.defaults()) || db_.face_count() > 0; }
    void reserve_output();
    void embedding_levels();
    void resolve_scripts();
    void shape_items();
    void line_breaks();

  private:
    std::optional<FaceId> primary_for(const Attrs& a);
    float size_of(const Attrs& a) const {
        return a.metrics ? a.metrics->font_size : metrics_.font_size;
    }
    float line_height_of(const Attrs& a) const {
        return a.metrics ? a.metrics->line_height : metrics_.line_height;
    }
    void add_utf16(char32_t c, std::size_t at);
    bool add_character(char32_t c, std::size_t at, const Attrs& a);
    ShapingItem start_item(std::size_t begin);
    void glyph_per_character(const ShapingItem& item);
    void finish_glyphs(const ShapingItem& item, std::size_t glyphs_before);

    FontDatabase& db_;
    ShapeScratch& scratch_;
    const std::string_view text_;
    const AttrsList& attrs_;
    const Metrics metrics_;
    ShapedParagraph& out_;
    const bool secret_;
    // Primary faces are looked up once per attribute set.
    const Attrs* last_attrs_ = nullptr;
    std::optional<FaceId> primary_;
    bool rtl_possible_ = false;
    std::size_t spaces_ = 0;
};

std::optional<FaceId> ParagraphShaper::primary_for(const Attrs& a) {
    if (&a != last_attrs_) {
        last_attrs_ = &a;
        primary_ = db_.query(a.family, a.weight, a.italic);
    }
    return primary_;
}

// Empties the paragraph; a row without glyphs takes the metrics of the default face.
void ParagraphShaper::clear_output() {
    out_.glyphs.clear();
    out_.items.clear();
    out_.breaks.clear();
    out_.hard.clear();
    out_.para_level = 0;
    const Attrs& d = attrs_.defaults();
    out_.empty = {0.8f * size_of(d), 0.2f * size_of(d), line_height_of(d)};
    if (auto face_id = primary_for(d))
        if (LoadedFace* face = db_.face(*face_id))
            out_.empty = {face->ascender * size_of(d), face->descender * size_of(d),
                          line_height_of(d)};
}

void ParagraphShaper::add_utf16(char32_t c, std::size_t at) {
    if (c >= 0x10000) {
        char32_t v = c - 0x10000;
        scratch_.utf16.push_back(char16_t(0xD800 + (v >> 10)));
        scratch_.utf16.push_back(char16_t(0xDC00 + (v & 0x3FF)));
        scratch_.utf16_to_byte.push_back(std::uint32_t(at));
        scratch_.utf16_to_byte.push_back(std::uint32_t(at));
    } else {
        scratch_.utf16.push_back(char16_t(c));
        scratch_.utf16_to_byte.push_back(std::uint32_t(at));
    }
}

// Appends the record of the character at byte `at` with its face; answers whether it is
// white space. Filled where it lies: a copy built on the stack and pushed costs more than
// the rest of the decoding loop.
bool ParagraphShaper::add_character(char32_t c, std::size_t at, const Attrs& a) {
    auto& chars = scratch_.chars;
    const bool whitespace = c == ' ' || (c > 0x7F && u_isUWhiteSpace(UChar32(c))) || c == '\t';
    const bool extends = !chars.empty() && extends_previous(c) && chars.back().attrs == &a;
    const FaceId previous_face = chars.empty() ? 0 : chars.back().face;
    CharInfo& info = chars.emplace_back();
    info.byte = std::uint32_t(at);
    info.c = c;
    info.level = 0;
    info.script = USCRIPT_COMMON;
    info.face = 0;
    info.attrs = &a;
    info.whitespace = whitespace;
    std::optional<FaceId> face = primary_for(a);
    if (extends) {
        info.face = previous_face;
    } else if (face) {
        if (whitespace || is_invisible_control(c)) {
            info.face = *face;
        } else {
            info.face = db_.face_for_char(c, *face).value_or(*face);
        }
    }
    info.script = script_of(c);
    return whitespace;
}

// Decodes the text into a record per character, and into UTF-16 with a map of its units to
// bytes for ICU.
void ParagraphShaper::decode_characters() {
    scratch_.utf16.clear();
    scratch_.utf16_to_byte.clear();
    scratch_.chars.clear();
    if (secret_) {
        // Room for the whole text at once: a buffer outgrown midway would be freed unwiped.
        scratch_.utf16.reserve(text_.size() + 1);
        scratch_.chars.reserve(text_.size());
    }
    bool rtl_possible = false;
    std::size_t spaces = 0;
    const auto& spans = attrs_.spans();
    std::size_t span = 0;
    for (std::size_t at = 0; at < text_.size();) {
        Decoded d = decode_utf8(text_, at);
        while (span < spans.size() && spans[span].end <= at)
            ++span;
        const Attrs& a =
            span < spans.size() && spans[span].start <= at ? spans[span].attrs : attrs_.defaults();
        rtl_possible = rtl_possible || may_be_rtl(d.c);
        add_utf16(d.c, at);
        spaces += add_character(d.c, at, a);
        at += d.length;
    }
    scratch_.utf16_to_byte.push_back(std::uint32_t(text_.size()));
    rtl_possible_ = rtl_possible;
    spaces_ = spaces;
}

// The paragraph keeps these; about one glyph a character and one break a space.
void ParagraphShaper::reserve_output() {
    out_.glyphs.reserve(scratch_.chars.size());
    out_.breaks.reserve(spaces_ + 2);
    out_.hard.reserve(spaces_ + 2);
}

// Embedding levels (UAX #9).
void ParagraphShaper::embedding_levels() {
    if (!rtl_possible_ || !scratch_.bidi) return;
    const auto& utf16 = scratch_.utf16;
    UErrorCode status = U_ZERO_ERROR;
    ubidi_setPara(scratch_.bidi, reinterpret_cast<const UChar*>(utf16.data()),
                  std::int32_t(utf16.size()), UBIDI_DEFAULT_LTR, nullptr, &status);
    const UBiDiLevel* levels =
        U_SUCCESS(status) ? ubidi_getLevels(scratch_.bidi, &status) : nullptr;
    if (U_SUCCESS(status) && levels) {
        out_.para_level = ubidi_getParaLevel(scratch_.bidi) & 1;
        std::size_t unit = 0;
        for (auto& info : scratch_.chars) {
            info.level = levels[unit];
            unit += info.c >= 0x10000 ? 2 : 1;
        }
    }
}

// Common and inherited characters take the script around them.
void ParagraphShaper::resolve_scripts() {
    auto& chars = scratch_.chars;
    UScriptCode current = USCRIPT_COMMON;
    for (auto& info : chars) {
        if (info.script == USCRIPT_COMMON || info.script == USCRIPT_INHERITED)
            info.script = current;
        else
            current = info.script;
    }
    if (current != USCRIPT_COMMON)
        for (auto& info : chars) {
            if (info.script != USCRIPT_COMMON) break;
            info.script = current;
        }
}

// The item that starts at character `begin`, its metrics added to the paragraph's items.
ShapingItem ParagraphShaper::start_item(std::size_t begin) {
    const auto& chars = scratch_.chars;
    const CharInfo& first = chars[begin];
    std::size_t end = begin + 1;
    while (end < chars.size() && chars[end].level == first.level &&
           chars[end].script == first.script && chars[end].face == first.face &&
           chars[end].attrs == first.attrs)
        ++end;
    LoadedFace* face = db_.face(first.face);
    const Attrs& a = *first.attrs;
    const float size = size_of(a);
    const ShapingItem item{begin,
                           end,
                           first.byte,
                           end < chars.size() ? chars[end].byte : std::uint32_t(text_.size()),
                           std::uint32_t(out_.items.size()),
                           first.face,
                           face,
                           first.script,
                           size,
                           first.level};
    std::uint8_t synthesis = SynthesisNone;
    if (face && !face->color) {
        if (a.weight >= 600 && face->weight < 600) synthesis |= SynthesisBold;
        if (a.italic && !face->italic) synthesis |= SynthesisOblique;
    }
    out_.items.push_back({face ? face->ascender * size : 0.8f * size,
                          face ? face->descender * size : 0.2f * size, line_height_of(a), size,
                          first.face, a.metadata, synthesis});
    return item;
}

// No face at all: one empty glyph per character keeps the clusters.
void ParagraphShaper::glyph_per_character(const ShapingItem& item) {
    for (std::size_t i = item.begin; i < item.end; ++i) {
        ShapedGlyph glyph;
        glyph.start = scratch_.chars[i].byte;
        glyph.item = item.index;
        glyph.level = item.level;
        out_.glyphs.push_back(glyph);
    }
}

// Cluster ends, white space, tabs and invisible controls of the item's glyphs.
void ParagraphShaper::finish_glyphs(const ShapingItem& item, std::size_t glyphs_before) {
    const auto& chars = scratch_.chars;
    auto& glyphs = out_.glyphs;
    LoadedFace* face = item.face;
    std::size_t ci = item.begin;
    hb_codepoint_t space_glyph = 0;
    float space_advance = -1;
    for (std::size_t g = glyphs_before; g < glyphs.size(); ++g) {
        ShapedGlyph& glyph = glyphs[g];
        std::size_t next = g + 1;
        while (next < glyphs.size() && glyphs[next].start == glyph.start)
            ++next;
        glyph.end = next < glyphs.size() ? glyphs[next].start : item.byte_end;
        while (ci + 1 < item.end && chars[ci + 1].byte <= glyph.start)
            ++ci;
        const CharInfo& info = chars[ci];
        glyph.whitespace = info.whitespace;
        if (face && (info.c == '\t' || is_invisible_control(info.c))) {
            if (space_advance < 0) {
                hb_font_get_nominal_glyph(face->hb, ' ', &space_glyph);
                space_advance = float(hb_font_get_glyph_h_advance(face->hb, space_glyph)) *
                                item.size / face->units_per_em;
            }
            glyph.glyph_id = space_glyph;
            glyph.advance = info.c == '\t' ? 4 * space_advance : 0;
            glyph.x_offset = glyph.y_offset = 0;
        }
    }
}

// Shapes each item: a stretch of one level, script, face and attribute set.
void ParagraphShaper::shape_items() {
    for (std::size_t begin = 0; begin < scratch_.chars.size();) {
        const ShapingItem item = start_item(begin);
        const std::size_t glyphs_before = out_.glyphs.size();
        if (item.face)
            WordShaper(text_, scratch_, item, secret_).shape(out_.glyphs);
        else
            glyph_per_character(item);
        finish_glyphs(item, glyphs_before);
        begin = item.end;
    }
}

// Line break opportunities (UAX #14).
void ParagraphShaper::line_breaks() {
    const auto& utf16 = scratch_.utf16;
    if (scratch_.line_breaks) {
        UBreakIterator* breaks = scratch_.line_breaks;
        UErrorCode status = U_ZERO_ERROR;
        ubrk_setText(breaks, reinterpret_cast<const UChar*>(utf16.data()),
                     std::int32_t(utf16.size()), &status);
        if (U_SUCCESS(status)) {
            for (std::int32_t b = ubrk_next(breaks); b != UBRK_DONE; b = ubrk_next(breaks)) {
                std::int32_t rule = ubrk_getRuleStatus(breaks);
                out_.breaks.push_back(scratch_.utf16_to_byte[std::size_t(b)]);
                out_.hard.push_back(rule >= UBRK_LINE_HARD && rule < UBRK_LINE_HARD_LIMIT &&
                                    std::size_t(b) < utf16.size());
            }
        }
    }
    if (out_.breaks.empty() || out_.breaks.back() != text_.size()) {
        out_.breaks.push_back(std::uint32_t(text_.size()));
        out_.hard.push_back(false);
    }
}

}  // namespace

void shape_paragraph(FontSystem& fonts, std::string_view text, const AttrsList& attrs,
                     Metrics metrics, ShapedParagraph& out, bool secret) {
    const SecretScratchWipe wipe_after{secret ? &fonts.scratch() : nullptr};
    ParagraphShaper shaper(fonts, text, attrs, metrics, out, secret);
    shaper.clear_output();
    if (text.empty()) return;
    shaper.decode_characters();
    if (!shaper.has_faces()) return;
    shaper.reserve_output();
    shaper.embedding_levels();
    shaper.resolve_scripts();
    shaper.shape_items();
    shaper.line_breaks();
}

namespace {

using RowRange = LayoutScratch::Range;

void build_row(const ShapedParagraph& shaped, Metrics metrics, RowRange range, LayoutLine& row,
               LayoutScratch& scratch) {
    row.glyphs.clear();
    row.runs.clear();
    row.width = row.hang = 0;
    row.align_offset = 0;
    const auto& glyphs = shaped.glyphs;
    float ascent = 0, descent = 0, height = metrics.line_height;
    if (range.begin == range.end) {
        ascent = shaped.empty.ascent;
        descent = shaped.empty.descent;
        height = std::max(height, shaped.empty.line_height);
    }
    // Trailing white space takes the paragraph level (UAX #9 rule L1).
    auto& levels = scratch.levels;
    levels.assign(range.end - range.begin, 0);
    for (std::size_t g = range.begin; g < range.end; ++g)
        levels[g - range.begin] = glyphs[g].level;
    float hang = 0;
    for (std::size_t g = range.end; g > range.begin && glyphs[g - 1].whitespace; --g) {
        levels[g - 1 - range.begin] = shaped.para_level;
        hang += glyphs[g - 1].advance;
    }
    // Logical runs, then their visual order (rule L2).
    auto& logical = scratch.logical;
    logical.clear();
    for (std::size_t g = range.begin; g < range.end; ++g) {
        const ShapedGlyph& glyph = glyphs[g];
        const ShapedItem& item = shaped.items[glyph.item];
        ascent = std::max(ascent, item.ascent);
        descent = std::max(descent, item.descent);
        height = std::max(height, item.line_height);
        std::uint8_t level = levels[g - range.begin];
        const ShapedItem* run_item =
            logical.empty() ? nullptr : &shaped.items[glyphs[logical.back().begin].item];
        if (!run_item || logical.back().level != level || run_item->metadata != item.metadata ||
            run_item->font_size != item.font_size)
            logical.push_back({g, g + 1, level});
        else
            logical.back().end = g + 1;
    }
    auto& order = scratch.order;
    order.resize(logical.size());
    if (logical.size() > 1) {
        auto& run_levels = scratch.run_levels;
        run_levels.resize(logical.size());
        for (std::size_t r = 0; r < logical.size(); ++r)
            run_levels[r] = logical[r].level;
        ubidi_reorderVisual(run_levels.data(), std::int32_t(run_levels.size()), order.data());
    } else if (!logical.empty()) {
        order[0] = 0;
    }
    float x = 0;
    row.glyphs.reserve(range.end - range.begin);
    row.runs.reserve(logical.size());
    for (std::int32_t index : order) {
        const LayoutScratch::Logical& run = logical[std::size_t(index)];
        VisualRun visual;
        visual.x = x;
        visual.level = run.level;
        const ShapedItem& run_item = shaped.items[glyphs[run.begin].item];
        visual.metadata = run_item.metadata;
        visual.font_size = run_item.font_size;
        visual.first_glyph = std::uint32_t(row.glyphs.size());
        visual.start = glyphs[run.begin].start;
        visual.end = glyphs[run.end - 1].end;
        bool reversed = (run.level & 1) != 0;
        for (std::size_t k = 0; k < run.end - run.begin; ++k) {
            const ShapedGlyph& glyph = glyphs[reversed ? run.end - 1 - k : run.begin + k];
            const ShapedItem& item = shaped.items[glyph.item];
            LayoutGlyph& out = row.glyphs.emplace_back();
            out.start = glyph.start;
            out.end = glyph.end;
            out.x = x;
            out.w = glyph.advance;
            out.x_offset = glyph.x_offset;
            out.y_offset = glyph.y_offset;
            out.font_size = item.font_size;
            out.glyph_id = glyph.glyph_id;
            out.face = item.face;
            out.metadata = item.metadata;
            out.level = run.level;
            out.synthesis = item.synthesis;
            x += glyph.advance;
        }
        visual.glyph_count = std::uint32_t(row.glyphs.size()) - visual.first_glyph;
        visual.width = x - visual.x;
        row.runs.push_back(visual);
    }
    row.hang = hang;
    row.width = x - hang;
    row.height = height;
    row.ascent = ascent;
    row.descent = descent;
    row.baseline = (height - (ascent + descent)) / 2 + ascent;
}

}  // namespace

void layout_paragraph(const ShapedParagraph& shaped, Metrics metrics, std::optional<float> width,
                      std::vector<LayoutLine>& rows, LayoutScratch& scratch) {
    const auto& glyphs = shaped.glyphs;
    auto& ranges = scratch.ranges;
    ranges.clear();
    const float limit = width ? *width + 0.001f : 0;
    std::size_t row_begin = 0;
    float row_width = 0;  // with the trailing white space of its last word
    std::size_t g = 0;
    for (std::size_t b = 0; b < shaped.breaks.size(); ++b) {
        std::uint32_t break_at = shaped.breaks[b];
        std::size_t word_begin = g;
        float word_width = 0;
        while (g < glyphs.size() && glyphs[g].start < break_at)
            word_width += glyphs[g++].advance;
        std::size_t word_end = g;
        float trailing = 0;
        for (std::size_t k = word_end; k > word_begin && glyphs[k - 1].whitespace; --k)
            trailing += glyphs[k - 1].advance;
        float body = word_width - trailing;
        if (width && word_end > word_begin) {
            if (word_begin > row_begin && row_width + body > limit) {
                ranges.push_back({row_begin, word_begin});
                row_begin = word_begin;
                row_width = 0;
            }
            if (word_begin == row_begin && body > limit) {
                // A word wider than the row is cut between clusters.
                std::size_t k = word_begin;
                while (k < word_end) {
                    std::size_t cluster_end = k + 1;
                    float cluster_width = glyphs[k].advance;
                    while (cluster_end < word_end && glyphs[cluster_end].start == glyphs[k].start)
                        cluster_width += glyphs[cluster_end++].advance;
                    if (k > row_begin && !glyphs[k].whitespace &&
                        row_width + cluster_width > limit) {
                        ranges.push_back({row_begin, k});
                        row_begin = k;
                        row_width = 0;
                    }
                    row_width += cluster_width;
                    k = cluster_end;
                }
            } else {
                row_width += word_width;
            }
        } else {
            row_width += word_width;
        }
        if (shaped.hard[b]) {
            ranges.push_back({row_begin, word_end});
            row_begin = word_end;
            row_width = 0;
        }
    }
    if (row_begin < glyphs.size() || ranges.empty()) ranges.push_back({row_begin, glyphs.size()});

    rows.resize(ranges.size());
    float top = 0;
    for (std::size_t r = 0; r < ranges.size(); ++r) {
        build_row(shaped, metrics, ranges[r], rows[r], scratch);
        rows[r].top = top;
        top += rows[r].height;
    }
}

float widest_word(const ShapedParagraph& shaped) {
    const auto& glyphs = shaped.glyphs;
    float widest = 0;
    std::size_t g = 0;
    // Summed as the layout sums a word, so that a row of this width holds it.
    auto word_until = [&](std::uint32_t break_at) {
        const std::size_t word_begin = g;
        float word_width = 0;
        while (g < glyphs.size() && glyphs[g].start < break_at)
            word_width += glyphs[g++].advance;
        float trailing = 0;
        for (std::size_t k = g; k > word_begin && glyphs[k - 1].whitespace; --k)
            trailing += glyphs[k - 1].advance;
        widest = std::max(widest, word_width - trailing);
    };
    for (const std::uint32_t break_at : shaped.breaks)
        word_until(break_at);
    word_until(std::numeric_limits<std::uint32_t>::max());
    return widest;
}

}  // namespace vorla::text
