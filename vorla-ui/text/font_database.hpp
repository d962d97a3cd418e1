#pragma once
// The font database: faces loaded from memory or found on the system through fontconfig,
// their family names, weights and styles, the generic family names and face matching.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorla-ui/text/attrs.hpp"

namespace vorla::text {

using FaceId = std::uint32_t;

// What the database knows of a face without opening it.
struct FaceInfo {
    // Every family name the face carries: its typographic family first, then the others.
    std::vector<std::string> families;
    std::uint16_t weight = 400;
    bool italic = false;
    bool monospace = false;
};

struct LoadedFace;  // the opened FreeType and HarfBuzz objects (text/face.hpp)

class FontDatabase {
  public:
    FontDatabase();
    ~FontDatabase();
    FontDatabase(const FontDatabase&) = delete;
    FontDatabase& operator=(const FontDatabase&) = delete;

    // Adds every face of a font file held in memory; answers how many were added (0 for data
    // that is no font).
    std::size_t load_font_data(std::vector<unsigned char> data);
    // Adds the faces the operating system's fontconfig set lists (FONTCONFIG_FILE is read
    // each time); files are opened on first use.
    std::size_t load_system_fonts();

    void set_family_name(FamilyKind generic, std::string name);
    const std::string& family_name(FamilyKind generic) const;

    std::size_t face_count() const;
    const FaceInfo& info(FaceId face) const;
    bool has_family(std::string_view name) const;

    // The best face of a family for a weight and style (CSS font matching), falling back to
    // the sans-serif family and then to any face; none for an empty database.
    std::optional<FaceId> query(const Family& family, std::uint16_t weight, bool italic);

    // A face that has a glyph for the character, preferring `preferred`; none when no face
    // has one.
    std::optional<FaceId> face_for_char(char32_t c, FaceId preferred);

    // Opens the face on first use; null when its file cannot be read.
    LoadedFace* face(FaceId face);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vorla::text
