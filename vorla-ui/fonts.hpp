#pragma once
// The font system of one window, shared by reference count between its Ui objects and
// guarded by one lock. All access to its content goes through a FontSystemGuard.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorla {

namespace text {
struct Attrs;
struct AttrsPiece;
class AttrsList;
class BufferLine;
class FontSystem;
class TextBuffer;
}  // namespace text

// A font family: 0 the generic sans-serif, 1 the generic monospace and 2 the generic serif
// family; 3 and above the families registered with one particular `Fonts`.
struct FamilyId {
    std::uint16_t value = 0;

    static constexpr FamilyId sans_serif() { return {0}; }
    static constexpr FamilyId monospace() { return {1}; }
    static constexpr FamilyId serif() { return {2}; }

    // "FamilyId(7)".
    std::string debug_text() const;
    bool operator==(const FamilyId&) const = default;
};

// The font a style asks for.
struct FontRef {
    FamilyId family;
    std::uint16_t weight = 400;  // CSS-style, 100 to 900
    bool italic = false;
    bool operator==(const FontRef&) const = default;
};

// The font database, registered families, emoji family and revision
// (vorla-ui/font_content.hpp).
struct FontContent;

class FontSystemGuard;

// A cheap, copyable shared handle; the last copy frees the font system.
class Fonts {
  public:
    // A font system for the locale "en-US" with no fonts loaded, revision 0.
    Fonts();
    // A font system holding the five built-in fonts; revision 0.
    static Fonts with_builtin_fonts();

    // Takes the font lock for the calling thread. A second lock on a thread that already
    // holds one stops the program.
    FontSystemGuard lock() const;

    // Loads the operating system's fonts and picks the emoji family, under the font lock.
    void load_system_fonts() const;
    // The counter of font changes, read under the font lock.
    std::uint64_t revision() const;

    bool same_as(const Fonts& other) const { return shared_ == other.shared_; }

    // Operations on locked content.

    // Loads the built-in fonts from memory and names DejaVu Sans and DejaVu Sans Mono the
    // generic sans-serif and monospace families.
    static void load_builtin_fonts(text::FontSystem& font_system);
    // Adds 1 to the revision, then picks the first installed emoji family candidate when
    // none is picked yet.
    static void pick_emoji_family(FontContent& content);
    // The id of a family that a face of the database carries, registering it; none when
    // no face does.
    static std::optional<FamilyId> find_family(FontContent& content, std::string_view name);
    // The id of a registered name, registering it when new.
    static FamilyId family_id(FontContent& content, std::string_view name);
    // Shaping attributes for a font reference. An id this `Fonts` never issued stops.
    static text::Attrs resolve_family(FontRef font, const FontContent& content);
    // `attrs` as defaults, with emoji-family spans over the text's emoji runs.
    static text::AttrsList text_attrs(std::string_view text, const text::Attrs& attrs,
                                      const FontContent& content);
    // The text in pieces: emoji runs with the emoji family, the rest with `attrs`.
    static std::vector<text::AttrsPiece> apply_emoji_fallback(std::string_view text,
                                                              const text::Attrs& attrs,
                                                              const FontContent& content);

  private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

// Exclusive access to one Fonts' content for the thread that took it.
class FontSystemGuard {
  public:
    FontSystemGuard(FontSystemGuard&& other) noexcept;
    FontSystemGuard& operator=(FontSystemGuard&&) = delete;
    FontSystemGuard(const FontSystemGuard&) = delete;
    ~FontSystemGuard();

    FontContent& content() const { return *content_; }

    // Clears the thread's font flag and unlocks; the guard is empty afterwards.
    void release();

  private:
    friend class Fonts;
    FontSystemGuard(std::unique_lock<std::mutex> lock, FontContent* content);

    std::unique_lock<std::mutex> lock_;
    FontContent* content_;
};

// Puts a text into a shaping buffer: line separators neutralised, one buffer line per
// paragraph with `attrs`, and emoji-family spans on the lines that hold emoji.
void set_buffer_text(text::TextBuffer& buffer, std::string_view text, const text::Attrs& attrs,
                     const FontContent& content);
// Gives every buffer line that needs one a direction mark at its end.
void mark_buffer_directions(std::vector<text::BufferLine>& lines);

}  // namespace vorla
