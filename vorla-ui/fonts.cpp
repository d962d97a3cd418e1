/*
 * Shares one font system behind a mutex, numbers the font families that callers refer to, and
 * sends emoji in a text to an emoji font. Access to the shared content goes through a guard that
 * holds the lock. The helpers that work on the content take it as an argument and do not lock, so
 * they can run while a guard is held. Text passes from a family number to attributes, which are
 * then split at emoji runs when an emoji family has been found.
 */
#include "vorla-ui/fonts.hpp"

#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/font_content.hpp"
#include "vorla-ui/fonts/builtin_fonts.hpp"
#include "vorla-ui/text/attrs.hpp"
#include "vorla-ui/text/text_buffer.hpp"
#include "vorla-ui/text/text_preparation.hpp"

namespace vorla {

struct Fonts::Shared {
    std::mutex mutex;
    FontContent content;
};

namespace {
// Set while this thread holds a font lock, whichever Fonts it belongs to.
thread_local bool thread_holds_fonts = false;

// Tried in this order; the first family that the font database has is used.
constexpr std::string_view kEmojiCandidates[] = {"Noto Color Emoji",    "Apple Color Emoji",
                                                 "Segoe UI Emoji",      "Twemoji",
                                                 "Twitter Color Emoji", "JoyPixels"};
}  // namespace

std::string FamilyId::debug_text() const {
    return "FamilyId(" + std::to_string(value) + ")";
}

Fonts::Fonts() : shared_(std::make_shared<Shared>()) {}

Fonts Fonts::with_builtin_fonts() {
    Fonts fonts;
    // The guard outlives the return expression. That is fine because it points into the shared
    // state, which does not move with the Fonts object.
    auto guard = fonts.lock();
    load_builtin_fonts(guard.content().font_system);
    return fonts;
}

FontSystemGuard Fonts::lock() const {
    // Locking a std::mutex twice on one thread is undefined, so this is caught before the mutex is
    // touched. As the flag is per thread and not per Fonts, holding guards of two different Fonts
    // on one thread is refused too.
    if (thread_holds_fonts)
        broken_invariant(
            "the fonts were locked twice on one thread; drop a font system guard first");
    thread_holds_fonts = true;
    return FontSystemGuard(std::unique_lock(shared_->mutex), &shared_->content);
}

void Fonts::load_system_fonts() const {
    auto guard = lock();
    guard.content().font_system.db().load_system_fonts();
    pick_emoji_family(guard.content());
}

// Takes the lock itself, so it must not be called while this thread holds a guard.
std::uint64_t Fonts::revision() const {
    auto guard = lock();
    return guard.content().revision;
}

void Fonts::load_builtin_fonts(text::FontSystem& font_system) {
    auto& db = font_system.db();
    // The database is given its own copy of the bytes.
    for (const BuiltinFont& font : builtin_fonts())
        db.load_font_data(std::vector<unsigned char>(font.data.begin(), font.data.end()));
    db.set_family_name(text::FamilyKind::SansSerif, "DejaVu Sans");
    db.set_family_name(text::FamilyKind::Monospace, "DejaVu Sans Mono");
}

void Fonts::pick_emoji_family(FontContent& content) {
    // Counted before the early return, so each loading of system fonts raises the revision even
    // when an emoji family is already set.
    content.revision += 1;
    if (content.emoji_family) return;
    for (std::string_view name : kEmojiCandidates)
        if (auto id = find_family(content, name)) {
            content.emoji_family = id;
            return;
        }
}

// A family that is found gets registered as a side effect; an absent one adds no entry.
std::optional<FamilyId> Fonts::find_family(FontContent& content, std::string_view name) {
    if (!content.font_system.db().has_family(name)) return std::nullopt;
    return family_id(content, name);
}

// Ids 0 to 2 are the generic families, so the first registered name gets 3. After the append the
// size is already 1, hence the 2 added below. Entries must never be removed or reordered, since
// that would change what issued ids mean.
FamilyId Fonts::family_id(FontContent& content, std::string_view name) {
    for (std::size_t i = 0; i < content.registered.size(); ++i)
        if (content.registered[i] == name) return FamilyId{std::uint16_t(i + 3)};
    content.registered.emplace_back(name);
    return FamilyId{std::uint16_t(content.registered.size() + 2)};
}

text::Attrs Fonts::resolve_family(FontRef font, const FontContent& content) {
    text::Attrs attrs;
    switch (font.family.value) {
        case 0:
            attrs.family = {text::FamilyKind::SansSerif, {}};
            break;
        case 1:
            attrs.family = {text::FamilyKind::Monospace, {}};
            break;
        case 2:
            attrs.family = {text::FamilyKind::Serif, {}};
            break;
        default: {
            // The reverse of family_id: id 5 is the name at index 2. An index past the end means
            // that this content never issued the id.
            std::size_t index = font.family.value - 3u;
            if (index >= content.registered.size())
                broken_invariant(
                    font.family.debug_text() +
                    " was issued by a different `Fonts` than the one shaping this text");
            attrs.family = text::Family::named(content.registered[index]);
        }
    }
    attrs.weight = font.weight;
    attrs.italic = font.italic;
    return attrs;
}

namespace {
// Needs an emoji family to be set, which both callers check first. Only the family is replaced;
// weight, slant and other attributes stay those of the text.
text::Attrs emoji_attrs(const text::Attrs& attrs, const FontContent& content) {
    text::Attrs emoji = attrs;
    emoji.family =
        Fonts::resolve_family({*content.emoji_family, attrs.weight, attrs.italic}, content).family;
    return emoji;
}
}  // namespace

text::AttrsList Fonts::text_attrs(std::string_view text, const text::Attrs& attrs,
                                  const FontContent& content) {
    text::AttrsList list(attrs);
    if (!content.emoji_family) return list;
    auto runs = emoji_runs(text);
    if (runs.empty()) return list;
    text::Attrs emoji = emoji_attrs(attrs, content);
    for (const EmojiRun& run : runs)
        list.add_span(run.start, run.end, emoji);
    return list;
}

std::vector<text::AttrsPiece> Fonts::apply_emoji_fallback(std::string_view text,
                                                          const text::Attrs& attrs,
                                                          const FontContent& content) {
    std::vector<text::AttrsPiece> pieces;
    std::vector<EmojiRun> runs;
    if (content.emoji_family) runs = emoji_runs(text);
    if (runs.empty()) {
        pieces.push_back({text, attrs});
        return pieces;
    }
    text::Attrs emoji = emoji_attrs(attrs, content);
    // Marks the end of what has been emitted. For two letters, a four-byte emoji run and one more
    // letter, the run is 2 to 6 and the pieces cover 0 to 2, 2 to 6 and 6 to 7. The checks against
    // it avoid empty pieces between adjacent runs and at the end.
    std::size_t at = 0;
    for (const EmojiRun& run : runs) {
        if (run.start > at) pieces.push_back({text.substr(at, run.start - at), attrs});
        pieces.push_back({text.substr(run.start, run.end - run.start), emoji});
        at = run.end;
    }
    if (at < text.size()) pieces.push_back({text.substr(at), attrs});
    return pieces;
}

void set_buffer_text(text::TextBuffer& buffer, std::string_view text, const text::Attrs& attrs,
                     const FontContent& content) {
    CowText neutral = neutralize_line_separators(text);
    buffer.set_text(neutral.view(), attrs);
    // Wiped only after set_text has read it. Without a copy the view is the caller's own text,
    // which is left alone.
    if (std::string* copy = neutral.owned()) wipe_text(*copy);
    if (!content.emoji_family) return;
    // Emoji runs are searched again in each line, because the spans need offsets within that line
    // and not within the whole text.
    for (auto& line : buffer.lines())
        if (!emoji_runs(line.text()).empty())
            line.set_attrs(Fonts::text_attrs(line.text(), attrs, content));
}

void mark_buffer_directions(std::vector<text::BufferLine>& lines) {
    for (auto& line : lines) {
        CowText marked = mark_paragraph_direction(line.text());
        // Only a line that got new text is set again; its ending and attributes are handed back
        // with it.
        if (std::string* text = marked.owned())
            line.set_text(std::move(*text), line.ending(), line.attrs());
    }
}

FontSystemGuard::FontSystemGuard(std::unique_lock<std::mutex> lock, FontContent* content)
    : lock_(std::move(lock)), content_(content) {}

// The moved-from lock owns nothing, so the other guard's destructor returns early and does not
// clear the flag while the lock is still held here.
FontSystemGuard::FontSystemGuard(FontSystemGuard&& other) noexcept
    : lock_(std::move(other.lock_)), content_(other.content_) {
    other.content_ = nullptr;
}

FontSystemGuard::~FontSystemGuard() {
    release();
}

// May be called more than once; the destructor then does nothing further. It must run on the
// thread that took the lock, since both the flag and the mutex belong to that thread.
void FontSystemGuard::release() {
    if (!lock_.owns_lock()) return;
    thread_holds_fonts = false;
    lock_.unlock();
    content_ = nullptr;
}

}  // namespace vorla
