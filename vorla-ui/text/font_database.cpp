/*
 * Collects faces from memory and from fontconfig into one growing array whose index is the FaceId,
 * and answers which face suits a family, weight and style or can draw a character. Memory faces
 * are opened as they are added; system faces are only listed, and their first use goes through
 * Impl::open, which keeps the FreeType and HarfBuzz objects or marks the entry failed. Matching
 * works on the stored FaceInfo, while character lookup checks opened faces. Answers are cached, so
 * whatever adds faces or renames a generic family must call changed().
 */
#include "vorla-ui/text/font_database.hpp"

#include <fontconfig/fontconfig.h>

#include "vorla-ui/text/face.hpp"
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <unordered_map>

namespace vorla::text {

namespace {

// A face comes from either data or path, and open() goes by whether data is set. The faces of one
// collection share data, which FreeType and HarfBuzz read in place, so it must outlive loaded.
struct Entry {
    FaceInfo info;
    std::shared_ptr<std::vector<unsigned char>> data;  // memory faces
    std::string path;                                  // system faces
    int index = 0;
    FcCharSet* charset = nullptr;  // system faces: what fontconfig says the face covers
    // Held by pointer, so a LoadedFace* handed out stays valid when entries grows and moves its
    // elements.
    std::unique_ptr<LoadedFace> loaded;
    bool failed = false;
};

std::string utf16be_to_utf8(const FT_Byte* bytes, FT_UInt length) {
    std::string out;
    for (FT_UInt i = 0; i + 1 < length; i += 2) {
        char32_t c = (char32_t(bytes[i]) << 8) | bytes[i + 1];
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < length) {
            char32_t low = (char32_t(bytes[i + 2]) << 8) | bytes[i + 3];
            // A surrogate pair yields one character above U+FFFF: D83D DE00 gives 0x10000 + 0xF400
            // + 0x200 = 0x1F600. The extra step afterwards skips the second unit.
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Family names from the name table: typographic families (id 16) before the legacy ones (1).
std::vector<std::string> sfnt_families(FT_Face face) {
    std::vector<std::string> typographic, legacy;
    FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, i, &name) != 0) continue;
        if (name.name_id != TT_NAME_ID_TYPOGRAPHIC_FAMILY && name.name_id != TT_NAME_ID_FONT_FAMILY)
            continue;
        std::string text;
        if (name.platform_id == TT_PLATFORM_MICROSOFT &&
            (name.encoding_id == TT_MS_ID_UNICODE_CS || name.encoding_id == TT_MS_ID_UCS_4)) {
            if (name.language_id != TT_MS_LANGID_ENGLISH_UNITED_STATES) continue;
            text = utf16be_to_utf8(name.string, name.string_len);
        } else if (name.platform_id == TT_PLATFORM_MACINTOSH &&
                   name.encoding_id == TT_MAC_ID_ROMAN &&
                   name.language_id == TT_MAC_LANGID_ENGLISH) {
            // Bytes below 0x80 are the same in Mac Roman and UTF-8; others are left out, not
            // converted.
            for (FT_UInt b = 0; b < name.string_len; ++b)
                if (name.string[b] < 0x80) text += char(name.string[b]);
        } else {
            continue;
        }
        auto& list = name.name_id == TT_NAME_ID_TYPOGRAPHIC_FAMILY ? typographic : legacy;
        if (!text.empty() && std::find(list.begin(), list.end(), text) == list.end())
            list.push_back(std::move(text));
    }
    for (auto& name : legacy)
        if (std::find(typographic.begin(), typographic.end(), name) == typographic.end())
            typographic.push_back(std::move(name));
    if (typographic.empty() && face->family_name) typographic.emplace_back(face->family_name);
    return typographic;
}

// Takes the OS/2 table's weight class if it lies in 1 to 1000; a missing table or another value
// falls back to the bold flag, giving 700 or 400.
std::uint16_t os2_weight(FT_Face face) {
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->usWeightClass >= 1 && os2->usWeightClass <= 1000) return os2->usWeightClass;
    return (face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
}

// Rank of a candidate weight for a wanted weight by the CSS font matching rules: lower wins.
int weight_rank(int wanted, int have) {
    // The steps of 1000 keep the groups apart, since weights of 1 to 1000 differ by less than
    // that. For a wanted 400, 500 ranks 100, 300 ranks 1100 and 700 ranks 2300; for a wanted 700,
    // 900 ranks 200 and 600 ranks 1100.
    if (have == wanted) return 0;
    if (wanted >= 400 && wanted <= 500) {
        if (have > wanted && have <= 500) return have - wanted;
        if (have < wanted) return 1000 + (wanted - have);
        return 2000 + (have - wanted);
    }
    if (wanted < 400) {
        if (have < wanted) return wanted - have;
        return 1000 + (have - wanted);
    }
    if (have > wanted) return have - wanted;
    return 1000 + (wanted - have);
}

}  // namespace

struct FontDatabase::Impl {
    FT_Library library = nullptr;
    // Entries are only appended, so a FaceId stays valid; inserting or removing one would shift
    // the ids after it.
    std::vector<Entry> entries;
    // Indexed by FamilyKind; the generic names until the owner sets its own.
    std::string generic[6] = {"",      "Arial", "Times New Roman", "Courier New", "Comic Sans MS",
                              "Impact"};
    std::unordered_map<std::string, std::optional<FaceId>> query_cache;
    // Holds the result of the full scan, which does not depend on the preferred face. An empty
    // result is kept as well, sparing another scan for a character that no face covers.
    std::unordered_map<char32_t, std::optional<FaceId>> char_cache;
    // The last answers of face_for_char by character and preferred face: a paragraph asks
    // for the same few characters again and again.
    struct RecentChar {
        char32_t c = 0;
        FaceId preferred = 0;
        std::optional<FaceId> face;
        bool valid = false;
    };
    static constexpr std::size_t kRecentChars = 256;
    RecentChar recent_chars[kRecentChars];

    // A new face can better a cached answer, even an empty one, and a new generic name can alter
    // which face a query falls back to, so all three caches are dropped.
    void changed() {
        query_cache.clear();
        char_cache.clear();
        for (RecentChar& r : recent_chars)
            r.valid = false;
    }

    // Opens an entry once and returns the same object afterwards. A failure is remembered too, so
    // a bad file is not tried again. The entry's info must be filled in first, because weight and
    // italic are copied from it.
    LoadedFace* open(Entry& entry) {
        if (entry.loaded) return entry.loaded.get();
        if (entry.failed) return nullptr;
        FT_Face ft = nullptr;
        hb_blob_t* blob = nullptr;
        if (entry.data) {
            if (FT_New_Memory_Face(library, entry.data->data(), FT_Long(entry.data->size()),
                                   entry.index, &ft) != 0)
                ft = nullptr;
            if (ft)
                blob = hb_blob_create(reinterpret_cast<const char*>(entry.data->data()),
                                      unsigned(entry.data->size()), HB_MEMORY_MODE_READONLY,
                                      nullptr, nullptr);
        } else {
            if (FT_New_Face(library, entry.path.c_str(), entry.index, &ft) != 0) ft = nullptr;
            if (ft) blob = hb_blob_create_from_file(entry.path.c_str());
        }
        if (!ft) {
            entry.failed = true;
            return nullptr;
        }
        auto face = std::make_unique<LoadedFace>();
        face->ft = ft;
        hb_face_t* hb_face = hb_face_create(blob, unsigned(entry.index));
        // The HarfBuzz face holds its own reference to the blob, and the font holds one to the
        // face, so dropping ours here leaves ~Impl only the font to destroy.
        hb_blob_destroy(blob);
        face->hb = hb_font_create(hb_face);
        hb_face_destroy(hb_face);
        face->units_per_em = float(ft->units_per_EM ? ft->units_per_EM : hb_face_get_upem(hb_face));
        if (face->units_per_em <= 0) face->units_per_em = 1000;
        // With the scale equal to the units per em, HarfBuzz reports in font units, and dividing
        // by units_per_em gives per-em values. With 1000 units, an ascender of 900 and a descender
        // of -200 become 0.9 and 0.2.
        hb_font_set_scale(face->hb, int(face->units_per_em), int(face->units_per_em));
        hb_font_extents_t extents{};
        if (hb_font_get_h_extents(face->hb, &extents) && extents.ascender > 0) {
            face->ascender = float(extents.ascender) / face->units_per_em;
            face->descender = float(-extents.descender) / face->units_per_em;
        } else if (ft->units_per_EM) {
            face->ascender = float(ft->ascender) / face->units_per_em;
            face->descender = float(-ft->descender) / face->units_per_em;
        }
        face->color = FT_HAS_COLOR(ft);
        face->weight = entry.info.weight;
        face->italic = entry.info.italic;
        entry.loaded = std::move(face);
        return entry.loaded.get();
    }

    // Faces go before the library, since FT_Done_FreeType also frees the faces left in it. The
    // font bytes belong to members and are released after this body, once nothing reads them.
    ~Impl() {
        for (auto& entry : entries) {
            if (entry.loaded) {
                hb_font_destroy(entry.loaded->hb);
                FT_Done_Face(entry.loaded->ft);
            }
            if (entry.charset) FcCharSetDestroy(entry.charset);
        }
        if (library) FT_Done_FreeType(library);
    }
};

FontDatabase::FontDatabase() : impl_(std::make_unique<Impl>()) {
    if (FT_Init_FreeType(&impl_->library) != 0) impl_->library = nullptr;
}

FontDatabase::~FontDatabase() = default;

std::size_t FontDatabase::load_font_data(std::vector<unsigned char> bytes) {
    if (!impl_->library || bytes.empty()) return 0;
    auto data = std::make_shared<std::vector<unsigned char>>(std::move(bytes));
    FT_Face probe = nullptr;
    if (FT_New_Memory_Face(impl_->library, data->data(), FT_Long(data->size()), -1, &probe) != 0)
        return 0;
    FT_Long faces = probe->num_faces;
    FT_Done_Face(probe);
    std::size_t added = 0;
    for (FT_Long index = 0; index < faces; ++index) {
        Entry entry;
        entry.data = data;
        entry.index = int(index);
        FT_Face ft = nullptr;
        if (FT_New_Memory_Face(impl_->library, data->data(), FT_Long(data->size()), index, &ft) !=
            0)
            continue;
        entry.info.families = sfnt_families(ft);
        entry.info.weight = os2_weight(ft);
        entry.info.italic = (ft->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
        entry.info.monospace = FT_IS_FIXED_WIDTH(ft);
        FT_Done_Face(ft);
        impl_->entries.push_back(std::move(entry));
        // Must follow the push, since opening stores its result in the entry, and the local one
        // has been moved from.
        impl_->open(impl_->entries.back());
        ++added;
    }
    impl_->changed();
    return added;
}

// Lists fonts through a configuration of its own that is freed at the end, so names and paths are
// copied and charsets referenced before then. FreeType opens no file here.
std::size_t FontDatabase::load_system_fonts() {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return 0;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT,
                                            FC_SPACING, FC_CHARSET, FC_OUTLINE, FC_COLOR, nullptr);
    FcFontSet* set = FcFontList(config, pattern, objects);
    std::size_t added = 0;
    for (int i = 0; set && i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        FcChar8* file = nullptr;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
        int index = 0;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        // The upper 16 bits number the named instance: 0x10000 is skipped, while 2, the third face
        // of a collection, is kept.
        if (index < 0 || (index >> 16) != 0) continue;  // named instances of variable fonts
        Entry entry;
        entry.path = reinterpret_cast<const char*>(file);
        entry.index = index;
        FcChar8* family = nullptr;
        for (int f = 0; FcPatternGetString(font, FC_FAMILY, f, &family) == FcResultMatch; ++f)
            entry.info.families.emplace_back(reinterpret_cast<const char*>(family));
        // The default stays when the pattern lacks a weight. The value is on fontconfig's own
        // scale, where regular is 80, and is converted to 400.
        int weight = FC_WEIGHT_REGULAR;
        FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
        entry.info.weight = std::uint16_t(std::clamp(FcWeightToOpenType(weight), 1, 1000));
        int slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(font, FC_SLANT, 0, &slant);
        entry.info.italic = slant != FC_SLANT_ROMAN;
        int spacing = FC_PROPORTIONAL;
        FcPatternGetInteger(font, FC_SPACING, 0, &spacing);
        entry.info.monospace = spacing == FC_MONO;
        FcCharSet* charset = nullptr;
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) == FcResultMatch && charset)
            entry.charset = FcCharSetCopy(charset);
        impl_->entries.push_back(std::move(entry));
        ++added;
    }
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    impl_->changed();
    return added;
}

void FontDatabase::set_family_name(FamilyKind generic, std::string name) {
    impl_->generic[int(generic)] = std::move(name);
    impl_->changed();
}

const std::string& FontDatabase::family_name(FamilyKind generic) const {
    return impl_->generic[int(generic)];
}

std::size_t FontDatabase::face_count() const {
    return impl_->entries.size();
}

const FaceInfo& FontDatabase::info(FaceId face) const {
    return impl_->entries.at(face).info;
}

bool FontDatabase::has_family(std::string_view name) const {
    for (auto& entry : impl_->entries)
        for (auto& family : entry.info.families)
            if (family == name) return true;
    return false;
}

std::optional<FaceId> FontDatabase::query(const Family& family, std::uint16_t weight, bool italic) {
    const std::string& name =
        family.kind == FamilyKind::Name ? family.name : family_name(family.kind);
    std::string key = name;
    // Without the separator, "A1" at weight 400 and "A" at weight 1400 would share the key
    // "A1400".
    key += '\0';
    key += std::to_string(weight);
    key += italic ? 'i' : 'n';
    if (auto it = impl_->query_cache.find(key); it != impl_->query_cache.end()) return it->second;

    auto pick = [&](auto&& member) -> std::optional<FaceId> {
        std::optional<FaceId> best;
        long best_rank = 0;
        for (FaceId id = 0; id < impl_->entries.size(); ++id) {
            const Entry& entry = impl_->entries[id];
            if (!member(entry) || entry.failed) continue;
            // A style mismatch outweighs any weight difference: for 700 italic, an italic 400
            // ranks 1300 and an upright 700 ranks 100000. Equal ranks go to the face added first.
            long rank =
                (entry.info.italic != italic ? 100000 : 0) + weight_rank(weight, entry.info.weight);
            if (!best || rank < best_rank) best = id, best_rank = rank;
        }
        return best;
    };
    auto named = [&](const std::string& wanted) {
        return [&wanted](const Entry& entry) {
            return std::find(entry.info.families.begin(), entry.info.families.end(), wanted) !=
                   entry.info.families.end();
        };
    };
    std::optional<FaceId> found = pick(named(name));
    if (!found) found = pick(named(family_name(FamilyKind::SansSerif)));
    if (!found) found = pick([](const Entry&) { return true; });
    impl_->query_cache.emplace(std::move(key), found);
    return found;
}

std::optional<FaceId> FontDatabase::face_for_char(char32_t c, FaceId preferred) {
    // Mixing in the preferred face spreads one character over several slots: 'A' (0x41) lands in
    // slot 65 for face 0 and 118 for face 1. Different pairs can still share a slot and overwrite
    // each other, hence the full comparison that follows.
    Impl::RecentChar& recent =
        impl_->recent_chars[(std::uint32_t(c) ^ (preferred * 0x9E37u)) % Impl::kRecentChars];
    if (recent.valid && recent.c == c && recent.preferred == preferred) return recent.face;
    auto remember = [&](std::optional<FaceId> face) {
        recent = {c, preferred, face, true};
        return face;
    };
    // A hit on the preferred face is not put in char_cache, which is keyed by character alone and
    // would then serve it to callers preferring other faces.
    if (preferred < impl_->entries.size())
        if (LoadedFace* face = impl_->open(impl_->entries[preferred]); face && face->has_char(c))
            return remember(preferred);
    if (auto it = impl_->char_cache.find(c); it != impl_->char_cache.end())
        return remember(it->second);
    std::optional<FaceId> found;
    for (FaceId id = 0; id < impl_->entries.size() && !found; ++id) {
        Entry& entry = impl_->entries[id];
        // The charset lets a system face be ruled out without opening its file. Memory faces have
        // none and go straight to the glyph check, which has the last word for both.
        if (entry.charset && !FcCharSetHasChar(entry.charset, c)) continue;
        if (LoadedFace* face = impl_->open(entry); face && face->has_char(c)) found = id;
    }
    impl_->char_cache.emplace(c, found);
    return remember(found);
}

LoadedFace* FontDatabase::face(FaceId face) {
    if (face >= impl_->entries.size()) return nullptr;
    return impl_->open(impl_->entries[face]);
}

}  // namespace vorla::text
