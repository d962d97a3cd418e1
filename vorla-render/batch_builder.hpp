#pragma once
// Turns a frame's paint list into the arrays and ordered batches of a BuiltFrame. Commands
// that the quad pipeline draws (rectangles, boxes, coverage glyphs, icons, lines, polylines,
// shadows) under one scissor share one batch; images, tiles, meshes, colour glyphs and clip
// changes end the run. Clips intersect and widen to whole pixels; under an empty clip quads
// are appended but no batch covers them, and everything else is skipped.
//
// Nothing here fails: glyphs and icons the atlas cannot give, malformed meshes, stale image
// ids, tiles that do not become resident, extra PopClips and zero-sized icons are skipped.
// No array grows past `array_limit` bytes: the command that would pass it and every later
// one are skipped that frame, and the first time this happens it is logged.
//
// The builder keeps its working buffers between frames; glyph and icon lookups may add to
// the atlas and tiles may become resident (counted in the image store).

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "vorla-render/batch.hpp"
#include "vorla-render/glyph_atlas.hpp"
#include "vorla-render/tile_set.hpp"
#include "vorla-ui/base/rect.hpp"
#include "vorla-ui/ui/draw_command.hpp"

namespace vorla {

class FontSystemGuard;
class ImageStore;
class ParsedIconCache;

// What a build reads and fills besides the paint list.
struct BatchSources {
    GlyphAtlas& atlas;
    ImageStore& images;
    ParsedIconCache& icons;
    const FontSystemGuard& fonts;
};

// The largest array a frame sends: the device's largest buffer.
inline constexpr std::size_t frame_array_limit = 268435456;

class BatchBuilder {
  public:
    explicit BatchBuilder(std::size_t array_limit = frame_array_limit)
        : array_limit_(array_limit) {}

    // Fills `out`, emptied first, for a target of width x height pixels (each at least 1).
    void build(std::span<const DrawCommand> commands, const BatchSources& sources, float width,
               float height, BuiltFrame& out);

    // Whether the last build skipped commands at the array limit.
    bool overflowed() const { return overflowed_; }

  private:
    friend struct BatchRun;

    // The atlas's answers for glyphs already looked up in this build, direct-mapped by the
    // key's hash. Within one frame the atlas answers a key the same way every time (a hit
    // only stamps the frame), so a second lookup can skip its hash table.
    struct GlyphMemo {
        text::GlyphKey key;
        std::uint64_t build = 0;
        AtlasEntry entry;
    };
    static constexpr std::size_t glyph_memo_size = 1024;
    const AtlasEntry& glyph(const BatchSources& sources, const text::GlyphKey& key);

    std::size_t array_limit_;
    bool overflowed_ = false;
    bool logged_overflow_ = false;
    std::uint64_t builds_ = 0;
    std::vector<Rect> clips_;
    std::vector<TilePlacement> placements_;
    std::vector<GlyphMemo> glyph_memo_;
};

}  // namespace vorla
