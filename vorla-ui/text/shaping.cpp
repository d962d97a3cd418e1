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

}  // namespace

void shape_paragraph(FontSystem& fonts, std::string_view text, const AttrsList& attrs,
                     Metrics metrics, ShapedParagraph& out, bool secret) {
    out.glyphs.clear();
    out.items.clear();
    out.breaks.clear();
    out.hard.clear();
    out.para_level = 0;
    ShapeScratch& scratch = fonts.scratch();
    const SecretScratchWipe wipe_after{secret ? &scratch : nullptr};
    FontDatabase& db = fonts.db();

    // Primary faces are looked up once per attribute set.
    const Attrs* last_attrs = nullptr;
    std::optional<FaceId> primary;
    auto primary_for = [&](const Attrs& a) {
        if (&a != last_attrs) {
            last_attrs = &a;
            primary = db.query(a.family, a.weight, a.italic);
        }
        return primary;
    };

    auto size_of = [&](const Attrs& a) {
        return a.metrics ? a.metrics->font_size : metrics.font_size;
    };
    auto line_height_of = [&](const Attrs& a) {
        return a.metrics ? a.metrics->line_height : metrics.line_height;
    };
    {
        const Attrs& d = attrs.defaults();
        out.empty = {0.8f * size_of(d), 0.2f * size_of(d), line_height_of(d)};
        if (auto face_id = primary_for(d))
            if (LoadedFace* face = db.face(*face_id))
                out.empty = {face->ascender * size_of(d), face->descender * size_of(d),
                             line_height_of(d)};
    }
    if (text.empty()) return;

    // Decode, map UTF-16 units to bytes for ICU, and pick a face per character.
    auto& utf16 = scratch.utf16;
    auto& to_byte = scratch.utf16_to_byte;
    utf16.clear();
    to_byte.clear();
    auto& chars = scratch.chars;
    chars.clear();
    if (secret) {
        // Room for the whole text at once: a buffer outgrown midway would be freed unwiped.
        utf16.reserve(text.size() + 1);
        chars.reserve(text.size());
    }
    bool rtl_possible = false;
    std::size_t spaces = 0;
    const auto& spans = attrs.spans();
    std::size_t span = 0;
    for (std::size_t at = 0; at < text.size();) {
        Decoded d = decode_utf8(text, at);
        while (span < spans.size() && spans[span].end <= at)
            ++span;
        const Attrs& a =
            span < spans.size() && spans[span].start <= at ? spans[span].attrs : attrs.defaults();
        rtl_possible = rtl_possible || may_be_rtl(d.c);
        if (d.c >= 0x10000) {
            char32_t v = d.c - 0x10000;
            utf16.push_back(char16_t(0xD800 + (v >> 10)));
            utf16.push_back(char16_t(0xDC00 + (v & 0x3FF)));
            to_byte.push_back(std::uint32_t(at));
            to_byte.push_back(std::uint32_t(at));
        } else {
            utf16.push_back(char16_t(d.c));
            to_byte.push_back(std::uint32_t(at));
        }
        // Filled where it lies: a copy built on the stack and pushed costs more than the
        // rest of this loop.
        const bool whitespace =
            d.c == ' ' || (d.c > 0x7F && u_isUWhiteSpace(UChar32(d.c))) || d.c == '\t';
        const bool extends = !chars.empty() && extends_previous(d.c) && chars.back().attrs == &a;
        const FaceId previous_face = chars.empty() ? 0 : chars.back().face;
        CharInfo& info = chars.emplace_back();
        info.byte = std::uint32_t(at);
        info.c = d.c;
        info.level = 0;
        info.script = USCRIPT_COMMON;
        info.face = 0;
        info.attrs = &a;
        info.whitespace = whitespace;
        std::optional<FaceId> face = primary_for(a);
        if (extends) {
            info.face = previous_face;
        } else if (face) {
            if (whitespace || is_invisible_control(d.c)) {
                info.face = *face;
            } else {
                info.face = db.face_for_char(d.c, *face).value_or(*face);
            }
        }
        if (d.c >= 0x80) {
            UErrorCode status = U_ZERO_ERROR;
            info.script = uscript_getScript(UChar32(d.c), &status);
            if (U_FAILURE(status)) info.script = USCRIPT_COMMON;
        } else if ((d.c | 0x20) >= 'a' && (d.c | 0x20) <= 'z') {
            info.script = USCRIPT_LATIN;
        }
        spaces += whitespace;
        at += d.length;
    }
    to_byte.push_back(std::uint32_t(text.size()));
    if (!primary_for(attrs.defaults()) && db.face_count() == 0) return;
    // The paragraph keeps these; about one glyph a character and one break a space.
    out.glyphs.reserve(chars.size());
    out.breaks.reserve(spaces + 2);
    out.hard.reserve(spaces + 2);

    // Embedding levels (UAX #9).
    if (rtl_possible && scratch.bidi) {
        UErrorCode status = U_ZERO_ERROR;
        ubidi_setPara(scratch.bidi, reinterpret_cast<const UChar*>(utf16.data()),
                      std::int32_t(utf16.size()), UBIDI_DEFAULT_LTR, nullptr, &status);
        const UBiDiLevel* levels =
            U_SUCCESS(status) ? ubidi_getLevels(scratch.bidi, &status) : nullptr;
        if (U_SUCCESS(status) && levels) {
            out.para_level = ubidi_getParaLevel(scratch.bidi) & 1;
            std::size_t unit = 0;
            for (auto& info : chars) {
                info.level = levels[unit];
                unit += info.c >= 0x10000 ? 2 : 1;
            }
        }
    }

    // Common and inherited characters take the script around them.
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

    // Shape each item: a stretch of one level, script, face and attribute set.
    hb_buffer_t* buffer = scratch.buffer;
    std::size_t item_begin = 0;
    while (item_begin < chars.size()) {
        const CharInfo& first = chars[item_begin];
        std::size_t item_end = item_begin + 1;
        while (item_end < chars.size() && chars[item_end].level == first.level &&
               chars[item_end].script == first.script && chars[item_end].face == first.face &&
               chars[item_end].attrs == first.attrs)
            ++item_end;
        std::uint32_t byte_begin = first.byte;
        std::uint32_t byte_end =
            item_end < chars.size() ? chars[item_end].byte : std::uint32_t(text.size());
        LoadedFace* face = db.face(first.face);
        const Attrs& a = *first.attrs;
        float size = size_of(a);
        std::uint32_t item_index = std::uint32_t(out.items.size());
        std::uint8_t synthesis = SynthesisNone;
        if (face && !face->color) {
            if (a.weight >= 600 && face->weight < 600) synthesis |= SynthesisBold;
            if (a.italic && !face->italic) synthesis |= SynthesisOblique;
        }
        out.items.push_back({face ? face->ascender * size : 0.8f * size,
                             face ? face->descender * size : 0.2f * size, line_height_of(a), size,
                             first.face, a.metadata, synthesis});
        std::size_t glyphs_before = out.glyphs.size();
        bool rtl = (first.level & 1) != 0;
        if (face) {
            hb_script_t script = hb_script_of(first.script);
            const float scale = size / face->units_per_em;
            auto shape_hb = [&](std::string_view piece) {
                hb_buffer_clear_contents(buffer);
                hb_buffer_add_utf8(buffer, piece.data(), int(piece.size()), 0, int(piece.size()));
                hb_buffer_set_direction(buffer, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
                hb_buffer_set_script(buffer, script);
                hb_buffer_set_language(buffer, scratch.language);
                hb_shape(face->hb, buffer, nullptr, 0);
            };
            // Visits the shaped glyphs in logical order as (info, glyph).
            auto each_glyph = [&](auto&& take) {
                unsigned count = 0;
                hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
                hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
                for (unsigned k = 0; k < count; ++k) {
                    unsigned g = rtl ? count - 1 - k : k;
                    take(infos[g], CachedGlyph{infos[g].cluster, float(positions[g].x_advance) * scale,
                                               float(positions[g].x_offset) * scale,
                                               -float(positions[g].y_offset) * scale,
                                               infos[g].codepoint});
                }
            };
            auto shape_word = [&](std::string_view word, std::vector<CachedGlyph>& shaped) {
                shape_hb(word);
                shaped.reserve(hb_buffer_get_length(buffer));
                each_glyph([&](const hb_glyph_info_t&, const CachedGlyph& glyph) {
                    shaped.push_back(glyph);
                });
            };
            auto key_of = [&](std::uint32_t begin, std::uint32_t end) {
                return WordKey{first.face, size, std::uint32_t(script), rtl,
                               text.substr(begin, end - begin)};
            };

            // A call per word costs HarfBuzz far more than the glyphs of the word, so new
            // words next to each other are shaped as one run [run_begin, run_end) and cut
            // apart where HarfBuzz marks the cut safe: there the glyphs on each side are
            // those of shaping that side alone. A word at any other cut is shaped alone.
            auto& run = scratch.run;
            std::uint32_t run_begin = 0, run_end = 0;
            // The word after the spaces at `at`, as [begin, end); begin == byte_end when none.
            auto next_word = [&](std::uint32_t at) {
                while (at < byte_end && text[at] == ' ')
                    ++at;
                std::uint32_t end = at;
                while (end < byte_end && text[end] != ' ')
                    ++end;
                return std::pair{at, end};
            };
            // The end of the last of the new words that follow a new word ending at `end`.
            auto new_words_end = [&](std::uint32_t end) {
                std::uint32_t last = end;
                for (std::uint32_t at = end; at < byte_end;) {
                    const auto [begin, next] = next_word(at);
                    if (begin == byte_end || scratch.words.contains(key_of(begin, next))) break;
                    last = at = next;
                }
                return last;
            };
            auto shape_run = [&](std::uint32_t begin, std::uint32_t end) {
                run.clear();
                run_begin = begin;
                run_end = end;
                shape_hb(text.substr(begin, end - begin));
                bool ordered = true;
                each_glyph([&](const hb_glyph_info_t& info, const CachedGlyph& glyph) {
                    ordered = ordered && (run.empty() || run.back().glyph.cluster <= glyph.cluster);
                    const bool unsafe =
                        (hb_glyph_info_get_glyph_flags(&info) & HB_GLYPH_FLAG_UNSAFE_TO_BREAK) != 0;
                    run.push_back({glyph, unsafe});
                });
                if (!ordered) run_end = run_begin;
            };
            // The first run glyph of the cluster at `at` (run.size() at the run's end), or
            // none when no cluster starts there or cutting there is unsafe.
            auto safe_cut = [&](std::uint32_t at, std::size_t from) -> std::optional<std::size_t> {
                if (at == run_end) return run.size();
                const std::uint32_t cluster = at - run_begin;
                std::size_t k = from;
                while (k < run.size() && run[k].glyph.cluster < cluster)
                    ++k;
                if (k == run.size() || run[k].glyph.cluster != cluster) return std::nullopt;
                if (at == run_begin) return k;
                for (std::size_t c = k; c < run.size() && run[c].glyph.cluster == cluster; ++c)
                    if (run[c].unsafe) return std::nullopt;
                return k;
            };
            std::size_t run_at = 0;  // run glyphs before it belong to words already passed
            auto take_from_run = [&](std::uint32_t begin, std::uint32_t end,
                                     std::vector<CachedGlyph>& shaped) {
                if (begin < run_begin || end > run_end || run_begin == run_end) return false;
                const auto from = safe_cut(begin, run_at);
                if (!from) return false;
                const auto to = safe_cut(end, *from);
                if (!to) return false;
                shaped.reserve(*to - *from);
                for (std::size_t k = *from; k < *to; ++k) {
                    CachedGlyph glyph = run[k].glyph;
                    glyph.cluster -= begin - run_begin;
                    shaped.push_back(glyph);
                }
                run_at = *to;
                return true;
            };

            // The next words are looked for eight at a time, their slots loaded together.
            std::uint32_t prefetched = byte_begin;
            auto prefetch_words = [&](std::uint32_t at) {
                for (int n = 0; n < 8 && at < byte_end; ++n) {
                    const auto [begin, next] = next_word(at);
                    if (begin == byte_end) {
                        at = byte_end;
                        break;
                    }
                    scratch.words.prefetch(key_of(begin, next));
                    at = next;
                }
                prefetched = at;
            };

            // Words and the spaces between them are shaped apart; neither joins nor kerns
            // across a space in the scripts we shape, and each word is cached.
            std::uint32_t word_begin = byte_begin;
            while (word_begin < byte_end) {
                if (!secret && word_begin >= prefetched) prefetch_words(word_begin);
                bool space = text[word_begin] == ' ';
                std::uint32_t word_end = word_begin + 1;
                while (word_end < byte_end && (text[word_end] == ' ') == space)
                    ++word_end;
                std::string_view word = text.substr(word_begin, word_end - word_begin);
                const std::vector<CachedGlyph>* glyphs = &scratch.secret_glyphs;
                if (secret) {
                    scratch.secret_glyphs.clear();
                    shape_word(word, scratch.secret_glyphs);
                } else {
                    glyphs = &scratch.words.glyphs(key_of(word_begin, word_end),
                                                   [&](std::vector<CachedGlyph>& shaped) {
                        if (!space && word_end > run_end) {
                            const std::uint32_t end = new_words_end(word_end);
                            if (end > word_end) {
                                shape_run(word_begin, end);
                                run_at = 0;
                            }
                        }
                        if (!take_from_run(word_begin, word_end, shaped)) shape_word(word, shaped);
                    });
                }
                for (const CachedGlyph& cached : *glyphs) {
                    ShapedGlyph& glyph = out.glyphs.emplace_back();
                    glyph.start = word_begin + cached.cluster;
                    glyph.advance = cached.advance;
                    glyph.x_offset = cached.x_offset;
                    glyph.y_offset = cached.y_offset;
                    glyph.glyph_id = cached.glyph_id;
                    glyph.item = item_index;
                    glyph.level = first.level;
                }
                word_begin = word_end;
            }
        } else {
            // No face at all: one empty glyph per character keeps the clusters.
            for (std::size_t i = item_begin; i < item_end; ++i) {
                ShapedGlyph glyph;
                glyph.start = chars[i].byte;
                glyph.item = item_index;
                glyph.level = first.level;
                out.glyphs.push_back(glyph);
            }
        }
        // Cluster ends, white space, tabs and invisible controls.
        std::size_t ci = item_begin;
        hb_codepoint_t space_glyph = 0;
        float space_advance = -1;
        for (std::size_t g = glyphs_before; g < out.glyphs.size(); ++g) {
            ShapedGlyph& glyph = out.glyphs[g];
            std::size_t next = g + 1;
            while (next < out.glyphs.size() && out.glyphs[next].start == glyph.start)
                ++next;
            glyph.end = next < out.glyphs.size() ? out.glyphs[next].start : byte_end;
            while (ci + 1 < item_end && chars[ci + 1].byte <= glyph.start)
                ++ci;
            const CharInfo& info = chars[ci];
            glyph.whitespace = info.whitespace;
            if (face && (info.c == '\t' || is_invisible_control(info.c))) {
                if (space_advance < 0) {
                    hb_font_get_nominal_glyph(face->hb, ' ', &space_glyph);
                    space_advance = float(hb_font_get_glyph_h_advance(face->hb, space_glyph)) *
                                    size / face->units_per_em;
                }
                glyph.glyph_id = space_glyph;
                glyph.advance = info.c == '\t' ? 4 * space_advance : 0;
                glyph.x_offset = glyph.y_offset = 0;
            }
        }
        item_begin = item_end;
    }

    // Line break opportunities (UAX #14).
    if (scratch.line_breaks) {
        UErrorCode status = U_ZERO_ERROR;
        ubrk_setText(scratch.line_breaks, reinterpret_cast<const UChar*>(utf16.data()),
                     std::int32_t(utf16.size()), &status);
        if (U_SUCCESS(status)) {
            for (std::int32_t b = ubrk_next(scratch.line_breaks); b != UBRK_DONE;
                 b = ubrk_next(scratch.line_breaks)) {
                std::int32_t rule = ubrk_getRuleStatus(scratch.line_breaks);
                out.breaks.push_back(to_byte[std::size_t(b)]);
                out.hard.push_back(rule >= UBRK_LINE_HARD && rule < UBRK_LINE_HARD_LIMIT &&
                                   std::size_t(b) < utf16.size());
            }
        }
    }
    if (out.breaks.empty() || out.breaks.back() != text.size()) {
        out.breaks.push_back(std::uint32_t(text.size()));
        out.hard.push_back(false);
    }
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
