/*
 * Turns a UTF-8 paragraph into rows of positioned glyphs. The text becomes UTF-16 with a level,
 * script and face for each unit; stretches of equal units are shaped into one glyph list in
 * logical order; that list is cut at line breaks, and each row is then put in visual order. The
 * steps hand their results on through member vectors, so they must run in that order, and one
 * instance cannot serve two threads at once.
 */
#pragma once
// Paragraph layout as a general text library does it straight over HarfBuzz and ICU, the
// yardstick of the text engine's benchmarks: bidi levels and scripts of the whole
// paragraph, a face per character (the first of the faces that has it), one HarfBuzz call
// per item with the paragraph around it as context, ICU line breaks, greedy rows whose runs
// are put in visual order. It keeps nothing between paragraphs but HarfBuzz's own plans and
// tables, so a new instance starts as cold as a new font system.

#include <hb.h>
#include <unicode/ubidi.h>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "vorla-ui/fonts/builtin_fonts.hpp"

namespace vorla::bench {

class HarfBuzzParagraphs {
  public:
    // cluster is an index into the paragraph's UTF-16 units, not a byte offset into the text. x is
    // the pen position without x_offset, and a positive y_offset points down.
    struct RowGlyph {
        std::uint32_t glyph_id;
        std::uint32_t cluster;
        float x, x_offset, y_offset;
    };

    // The order of the fonts is the order of fallback. The blobs refer to the font bytes without
    // copying them or taking ownership, so the bytes must outlive this object.
    explicit HarfBuzzParagraphs(std::span<const BuiltinFont> fonts) {
        for (const BuiltinFont& font : fonts) {
            hb_blob_t* blob =
                hb_blob_create(reinterpret_cast<const char*>(font.data.data()),
                               unsigned(font.data.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
            hb_face_t* face = hb_face_create(blob, 0);
            // Drops only this reference: the face keeps the blob alive, and the font keeps the
            // face. The destructor therefore has just the fonts to release.
            hb_blob_destroy(blob);
            hb_font_t* hb = hb_font_create(face);
            const unsigned upem = hb_face_get_upem(face);
            hb_face_destroy(face);
            // With the scale equal to the units per em, HarfBuzz answers in font units and one
            // font serves any size; shape() does the scaling. An advance of 512 at 1,024 units per
            // em and 16 px becomes 8 px.
            hb_font_set_scale(hb, int(upem), int(upem));
            faces_.push_back({hb, float(upem)});
        }
        buffer_ = hb_buffer_create();
        language_ = hb_language_from_string("en-US", -1);
        bidi_ = ubidi_open();
        UErrorCode status = U_ZERO_ERROR;
        breaks_ = ubrk_open(UBRK_LINE, "en_US", nullptr, 0, &status);
    }
    ~HarfBuzzParagraphs() {
        for (const Face& face : faces_)
            hb_font_destroy(face.hb);
        hb_buffer_destroy(buffer_);
        ubidi_close(bidi_);
        ubrk_close(breaks_);
    }
    // A copy would hold the same raw handles, and both destructors would release them.
    HarfBuzzParagraphs(const HarfBuzzParagraphs&) = delete;
    HarfBuzzParagraphs& operator=(const HarfBuzzParagraphs&) = delete;

    using Row = std::vector<RowGlyph>;

    // Lays a paragraph out at `size` pixels per em into rows of at most `width`, each
    // glyph's x from the row's start.
    void lay_out(std::string_view text, float size, float width, std::vector<Row>& rows) {
        // Needed because break_rows appends to rows_ and tests whether it is empty. An empty text
        // returns with no rows at all.
        rows_.clear();
        rows.clear();
        if (text.empty()) return;
        itemise(text);
        shape(size);
        break_rows(width, rows);
    }

  private:
    struct Face {
        hb_font_t* hb;
        float upem;
    };
    struct Unit {  // one UTF-16 unit
        // An even level runs left to right, an odd one right to left.
        std::uint8_t level;
        UScriptCode script;
        std::uint32_t face;
    };
    struct Glyph {
        std::uint32_t glyph_id, cluster;
        float advance, x_offset, y_offset;
        std::uint8_t level;
    };
    // Half-open, and counted in glyphs_ for both rows_ and runs_.
    struct Range {
        std::size_t begin, end;
    };

    void itemise(std::string_view text) {
        UErrorCode status = U_ZERO_ERROR;
        std::int32_t length = 0;
        // UTF-16 never needs more units than UTF-8 has bytes: a 2-byte character takes 1 unit and
        // a 4-byte one takes 2. The extra unit leaves room for the terminator.
        utf16_.resize(text.size() + 1);
        u_strFromUTF8(utf16_.data(), std::int32_t(utf16_.size()), &length, text.data(),
                      std::int32_t(text.size()), &status);
        utf16_.resize(std::size_t(length));
        units_.assign(utf16_.size(), {});
        status = U_ZERO_ERROR;
        // The first strongly directional character sets the paragraph's direction, and left to
        // right is used if there is none.
        ubidi_setPara(bidi_, utf16_.data(), length, UBIDI_DEFAULT_LTR, nullptr, &status);
        const UBiDiLevel* levels = ubidi_getLevels(bidi_, &status);
        UScriptCode current = USCRIPT_COMMON;
        for (std::int32_t i = 0; i < length;) {
            const std::int32_t at = i;
            UChar32 c;
            U16_NEXT(utf16_.data(), i, length, c);
            status = U_ZERO_ERROR;
            UScriptCode script = uscript_getScript(c, &status);
            // Punctuation, spaces and combining marks take the script before them, so "a, b" stays
            // one Latin item instead of splitting at the comma.
            if (script == USCRIPT_COMMON || script == USCRIPT_INHERITED)
                script = current;
            else
                current = script;
            // Stays 0 if no face has the character, so the first font then draws its missing-glyph
            // shape.
            std::uint32_t face = 0;
            for (std::uint32_t f = 0; f < faces_.size(); ++f) {
                hb_codepoint_t glyph = 0;
                if (hb_font_get_nominal_glyph(faces_[f].hb, hb_codepoint_t(c), &glyph)) {
                    face = f;
                    break;
                }
            }
            // Both halves of a surrogate pair get the same values. That keeps units_ parallel to
            // utf16_ and stops an item from being cut inside a character.
            for (std::int32_t u = at; u < i; ++u)
                units_[std::size_t(u)] = {levels ? levels[u] : UBiDiLevel(0), script, face};
        }
        for (Unit& unit : units_) {
            if (unit.script != USCRIPT_COMMON) break;
            unit.script = current;
        }
    }

    void shape(float size) {
        glyphs_.clear();
        const std::size_t length = units_.size();
        for (std::size_t begin = 0; begin < length;) {
            const Unit first = units_[begin];
            std::size_t end = begin + 1;
            while (end < length && units_[end].level == first.level &&
                   units_[end].script == first.script && units_[end].face == first.face)
                ++end;
            const bool rtl = (first.level & 1) != 0;
            const Face& face = faces_[first.face];
            hb_buffer_clear_contents(buffer_);
            // Passes the whole paragraph with the item's offset and length, so letters can join
            // across item edges and clusters stay indices into the paragraph.
            hb_buffer_add_utf16(buffer_, reinterpret_cast<const std::uint16_t*>(utf16_.data()),
                                int(length), unsigned(begin), int(end - begin));
            hb_buffer_set_direction(buffer_, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
            const char* script_name = uscript_getShortName(first.script);
            hb_buffer_set_script(buffer_, script_name ? hb_script_from_string(script_name, -1)
                                                      : HB_SCRIPT_COMMON);
            hb_buffer_set_language(buffer_, language_);
            hb_shape(face.hb, buffer_, nullptr, 0);
            unsigned count = 0;
            const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer_, &count);
            const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer_, &count);
            const float scale = size / face.upem;
            for (unsigned k = 0; k < count; ++k) {
                // HarfBuzz returns right-to-left glyphs in visual order. Reading 3 of them as 2,
                // 1, 0 makes the clusters ascend again, which the scan in break_rows relies on.
                const unsigned g = rtl ? count - 1 - k : k;  // logical order
                // HarfBuzz's y axis points up and the rows' points down, hence the minus sign.
                glyphs_.push_back({infos[g].codepoint, infos[g].cluster,
                                   float(positions[g].x_advance) * scale,
                                   float(positions[g].x_offset) * scale,
                                   -float(positions[g].y_offset) * scale, first.level});
            }
            begin = end;
        }
    }

    // One unit is enough to test, as no white space character needs a surrogate pair.
    bool white(std::uint32_t cluster) const { return u_isUWhiteSpace(utf16_[cluster]) != 0; }

    void break_rows(float width, std::vector<Row>& rows) {
        UErrorCode status = U_ZERO_ERROR;
        ubrk_setText(breaks_, utf16_.data(), std::int32_t(utf16_.size()), &status);
        std::size_t row_begin = 0, g = 0;
        float row_width = 0;
        // Each step takes the glyphs whose cluster lies before the next break. A ligature belongs
        // to the word in which its cluster starts.
        for (std::int32_t b = ubrk_next(breaks_); b != UBRK_DONE; b = ubrk_next(breaks_)) {
            const std::size_t word_begin = g;
            float word = 0;
            while (g < glyphs_.size() && glyphs_[g].cluster < std::uint32_t(b))
                word += glyphs_[g++].advance;
            float trailing = 0;
            for (std::size_t k = g; k > word_begin && white(glyphs_[k - 1].cluster); --k)
                trailing += glyphs_[k - 1].advance;
            // White space at the word's end may hang over the edge. With a width of 100, a row at
            // 60 takes a word of 45 that ends in a space of 5, as 60 + 45 - 5 is not above 100.
            // The first test keeps a word wider than the row from leaving an empty row before it.
            if (word_begin > row_begin && row_width + word - trailing > width) {
                rows_.push_back({row_begin, word_begin});
                row_begin = word_begin;
                row_width = 0;
            }
            row_width += word;
        }
        if (row_begin < glyphs_.size() || rows_.empty()) rows_.push_back({row_begin, glyphs_.size()});
        rows.resize(rows_.size());
        for (std::size_t r = 0; r < rows_.size(); ++r)
            place_row(rows_[r], rows[r]);
    }

    // The row's runs of one level in visual order (UAX #9 rule L2), glyphs placed left to right.
    void place_row(Range row, Row& out) {
        out.clear();
        runs_.clear();
        for (std::size_t g = row.begin; g < row.end; ++g)
            if (runs_.empty() || glyphs_[g].level != glyphs_[runs_.back().begin].level)
                runs_.push_back({g, g + 1});
            else
                runs_.back().end = g + 1;
        run_levels_.resize(runs_.size());
        order_.resize(runs_.size());
        for (std::size_t r = 0; r < runs_.size(); ++r)
            run_levels_[r] = glyphs_[runs_[r].begin].level;
        // Yields run indices from left to right: three runs of levels 1, 2, 1 come out as 2, 1, 0.
        if (!runs_.empty())
            ubidi_reorderVisual(run_levels_.data(), std::int32_t(runs_.size()), order_.data());
        float x = 0;
        for (const std::int32_t index : order_) {
            const Range run = runs_[std::size_t(index)];
            // Glyphs are stored in logical order, so a run of odd level is read from its end.
            const bool reversed = (glyphs_[run.begin].level & 1) != 0;
            for (std::size_t k = 0; k < run.end - run.begin; ++k) {
                const Glyph& glyph = glyphs_[reversed ? run.end - 1 - k : run.begin + k];
                out.push_back({glyph.glyph_id, glyph.cluster, x, glyph.x_offset, glyph.y_offset});
                x += glyph.advance;
            }
        }
    }

    std::vector<Face> faces_;
    hb_buffer_t* buffer_ = nullptr;
    hb_language_t language_ = nullptr;
    UBiDi* bidi_ = nullptr;
    UBreakIterator* breaks_ = nullptr;
    std::vector<UChar> utf16_;
    std::vector<Unit> units_;
    std::vector<Glyph> glyphs_;
    std::vector<Range> rows_, runs_;
    std::vector<UBiDiLevel> run_levels_;
    std::vector<std::int32_t> order_;
};

}  // namespace vorla::bench
