/*
 * Turns a paint list into GPU arrays and ordered draw steps. The build visits the commands with
 * one run object, whose overloads append instances, vertices and indices. Quads only pile up at
 * first: they become a batch when flushed, which has to happen before the scissor changes or a
 * step of another pipeline is appended, or the painter's order and the clipping would break. A
 * command that would pass the array limit ends the build, and what was built before it stays
 * drawable.
 */
#include "vorla-render/batch_builder.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>

#include "vorla-render/bits.hpp"
#include "vorla-render/glyph_atlas.hpp"
#include "vorla-render/image_store.hpp"
#include "vorla-render/parsed_icon_cache.hpp"

namespace vorla {

namespace {

Float4 float4(const Rgba& c) {
    return {c.r, c.g, c.b, c.a};
}

Float4 float4(const CornerRadii& r) {
    return {r[0], r[1], r[2], r[3]};
}

float flag(bool set) {
    return set ? 1.0f : 0.0f;
}

// Halves away from zero, then saturated.
std::uint32_t whole_pixels(float size) {
    // So 15.5 gives 16, and 0.4 gives 0, which the Svg command takes as nothing to draw.
    return saturating_u32(std::round(size));
}

}  // namespace

// One build: the output, the sources and the scissor state.
struct BatchRun {
    BatchBuilder& builder;
    const BatchSources& sources;
    BuiltFrame& out;
    float width;
    float height;
    // Meaningful only while scissor_empty is false; an empty clip leaves the former value here.
    Scissor scissor{};
    bool scissor_empty = false;
    // Index of the first quad that no flush has dealt with yet; the quads from here on share the
    // current scissor.
    std::uint32_t pending = 0;

    std::uint32_t quad_count() const { return static_cast<std::uint32_t>(out.quads.size()); }

    // A new instance with the neutral fields, built in place: copying a 120-byte record
    // that was just written field by field stalls on store forwarding.
    static Instance& add(std::vector<Instance>& array, Float2 solid) {
        // The reference lasts only until the next append to the same array, so callers fill one
        // instance before adding another.
        Instance& instance = array.emplace_back();
        // Both corners lie on one point, so a shape that sets no texture coordinates of its own
        // stays on the atlas's solid spot.
        instance.uv_min = instance.uv_max = solid;
        return instance;
    }
    Instance& add_quad() { return add(out.quads, sources.atlas.solid_uv()); }
    Instance& add_image() { return add(out.images, sources.atlas.solid_uv()); }

    // Room for this many more of each array within the limit.
    bool room(std::size_t quads, std::size_t images, std::size_t vertices,
              std::size_t indices) const {
        const std::size_t limit = builder.array_limit_;
        const auto fits = [limit](std::size_t have, std::size_t more, std::size_t size) {
            // Dividing the limit avoids overflow in a product, and the first test keeps the
            // subtraction from wrapping. With a limit of 1200 bytes and records of 120, 8 present
            // and 2 more fit, while 3 more do not (8 > 7).
            return more <= limit / size && have <= limit / size - more;
        };
        return fits(out.quads.size(), quads, sizeof(Instance)) &&
               fits(out.images.size(), images, sizeof(Instance)) &&
               fits(out.vertices.size(), vertices, sizeof(Vertex)) &&
               fits(out.indices.size(), indices, sizeof(std::uint32_t));
    }

    // With pending 3 and 7 quads in the array this appends the batch 3..7. Under an empty scissor
    // the quads stay in the array, but no batch draws them; moving pending past them keeps a later
    // flush from picking them up.
    void flush() {
        if (pending < quad_count() && !scissor_empty)
            out.batches.push_back(Batch::Quads{pending, quad_count(), scissor});
        pending = quad_count();
    }

    // Intersects the whole clip stack anew each time, because after a pop the wider area cannot be
    // recovered from the narrower one.
    void recompute_scissor() {
        float lo_x = 0.0f;
        float lo_y = 0.0f;
        float hi_x = width;
        float hi_y = height;
        for (const Rect& r : builder.clips_) {
            lo_x = std::max(lo_x, r.x);
            lo_y = std::max(lo_y, r.y);
            hi_x = std::min(hi_x, r.x + r.width);
            hi_y = std::min(hi_y, r.y + r.height);
        }
        // Rounds outward, so partly covered pixels stay inside: a clip from 10.4 to 20.2 becomes
        // 10..21, a width of 11.
        const float x0 = std::floor(std::max(lo_x, 0.0f));
        const float y0 = std::floor(std::max(lo_y, 0.0f));
        const float x1 = std::ceil(std::min(hi_x, width));
        const float y1 = std::ceil(std::min(hi_y, height));
        // Written so that a NaN edge also empties the clip.
        if (!(x0 < x1) || !(y0 < y1)) {
            scissor_empty = true;
            return;
        }
        scissor = {saturating_u32(x0), saturating_u32(y0), saturating_u32(x1 - x0),
                   saturating_u32(y1 - y0)};
        scissor_empty = false;
    }

    // Coverage glyphs, colour glyphs and icons: the atlas entry's bitmap at a drawing
    // position.
    static void place(Instance& instance, const AtlasEntry& entry, float x, float y,
                      const Float4& color) {
        // The vertical offset counts upward from the drawing position: y 100 with offset 12 puts
        // the bitmap's top at 88.
        instance.pos = {x + static_cast<float>(entry.offset.x),
                        y - static_cast<float>(entry.offset.y)};
        instance.size = entry.size;
        instance.uv_min = entry.uv_min;
        instance.uv_max = entry.uv_max;
        instance.color = color;
    }

    // The quad is the segment's bounding box, padded by half the line width and one pixel more. A
    // line of width 2 from (10, 10) to (30, 10) has pad 2, so it gets position (8, 8) and size
    // (24, 4). The exact ends travel in shape and the half width in border.
    Instance& line_segment(Point a, Point b, float line_width, const Rgba& color) {
        const float half = line_width * 0.5f;
        const float pad = half + 1.0f;
        Instance& instance = add_quad();
        instance.pos = {std::min(a.x, b.x) - pad, std::min(a.y, b.y) - pad};
        instance.size = {std::max(a.x, b.x) + pad - instance.pos.x,
                         std::max(a.y, b.y) + pad - instance.pos.y};
        instance.color = float4(color);
        instance.border = half;
        instance.shape = {a.x, a.y, b.x, b.y};
        instance.mode = instance_line_segment;
        return instance;
    }

    // In these overloads false means only that the arrays have no room and ends the build; a
    // command that draws nothing returns true. Quad commands need not look at the scissor, since
    // flush drops quads under an empty one.
    bool operator()(const DrawCommand::FilledRect& c) {
        if (!room(1, 0, 0, 0)) return false;
        Instance& instance = add_quad();
        instance.pos = {c.rect.x, c.rect.y};
        instance.size = {c.rect.width, c.rect.height};
        instance.color = float4(c.color);
        return true;
    }

    bool operator()(const DrawCommand::Box& c) {
        if (!room(1, 0, 0, 0)) return false;
        Instance& instance = add_quad();
        instance.pos = {c.rect.x, c.rect.y};
        instance.size = {c.rect.width, c.rect.height};
        instance.color = float4(c.fill);
        instance.border_color = float4(c.border_color);
        instance.radius = float4(c.radii);
        // The order is top, right, bottom, left, each 1 for a drawn side and 0 otherwise.
        instance.sides = {flag(c.sides.top), flag(c.sides.right), flag(c.sides.bottom),
                          flag(c.sides.left)};
        instance.border = c.border_width;
        return true;
    }

    bool operator()(const DrawCommand::Glyphs& c) {
        const std::size_t n = c.glyphs.size();
        // Which page a glyph is on is known only after its lookup, so room is asked for the worst
        // case in both arrays.
        if (!room(n, n, 0, 0)) return false;
        const Float4 color = float4(c.color);
        for (const Glyph& glyph : c.glyphs) {
            // Refers into the memo, where a later lookup may overwrite the slot, so it is used up
            // within this iteration.
            const AtlasEntry& entry = builder.glyph(sources, glyph.key);
            if (entry.page == AtlasPageKind::Coverage)
                place(add_quad(), entry, glyph.x, glyph.y, color);
            else if (entry.page == AtlasPageKind::Color)
                color_glyph(entry, glyph, c.color.a);
        }
        return true;
    }

    void color_glyph(const AtlasEntry& entry, const Glyph& glyph, float alpha) {
        // Puts the quads before this glyph into an earlier batch, so that it is drawn over them.
        // Between neighbouring colour glyphs there are none, no batch is added, and the last one
        // can grow.
        flush();
        if (!scissor_empty) {
            const auto index = static_cast<std::uint32_t>(out.images.size());
            // White with the text's alpha: the text colour itself is not applied to a colour
            // glyph.
            place(add_image(), entry, glyph.x, glyph.y, {1.0f, 1.0f, 1.0f, alpha});
            auto* last = out.batches.empty()
                             ? nullptr
                             : std::get_if<Batch::ColorGlyphs>(&out.batches.back().value);
            // Joins only when the scissor is the same and no other image instance lies between:
            // glyphs at 5, 6 and 7 become one batch 5..8.
            if (last && last->scissor == scissor && last->end == index)
                ++last->end;
            else
                out.batches.push_back(Batch::ColorGlyphs{index, index + 1, scissor});
        }
        pending = quad_count();
    }

    void add_image(const Rect& rect, float u, float v, float du, float dv, const Rgba& tint) {
        Instance& instance = add_image();
        instance.pos = {rect.x, rect.y};
        instance.size = {rect.width, rect.height};
        instance.uv_min = {u, v};
        instance.uv_max = {u + du, v + dv};
        instance.color = float4(tint);
    }

    bool operator()(const DrawCommand::Image& c) {
        flush();
        if (scissor_empty) return true;
        const bool nearest = c.sampling != 0;
        const ImageEntry* entry = sources.images.find(c.image);
        // An unknown id, an image without tiles and a plan other than Tiles all fall through to
        // the single instance below.
        if (entry && entry->tiles) {
            // The scissor rather than the clip rectangle, so that the plan works with the same
            // whole pixels the batches are cut to.
            const Rect clip{static_cast<float>(scissor.x), static_cast<float>(scissor.y),
                            static_cast<float>(scissor.width), static_cast<float>(scissor.height)};
            const UvRect source{c.source.x, c.source.y, c.source.width, c.source.height};
            // The builder's shared scratch list; its pieces hold only until the next tiled image
            // is planned.
            std::vector<TilePlacement>& pieces = builder.placements_;
            if (entry->tiles->plan(c.rect, source, clip, pieces) == TilePlan::Tiles)
                return tiles(c, pieces, nearest);
        }
        if (!room(0, 1, 0, 0)) return false;
        const auto index = static_cast<std::uint32_t>(out.images.size());
        add_image(c.rect, c.source.x, c.source.y, c.source.width, c.source.height, c.tint);
        out.batches.push_back(Batch::Image{nearest, scissor, index, c.image});
        return true;
    }

    bool tiles(const DrawCommand::Image& c, const std::vector<TilePlacement>& pieces,
               bool nearest) {
        if (!room(0, pieces.size(), 0, 0)) return false;
        const ImageFilter filter = nearest ? ImageFilter::Nearest : ImageFilter::Linear;
        // Each tile gets a batch of its own because each brings its own bind group.
        for (const TilePlacement& piece : pieces) {
            const TileKey key{piece.level, piece.column, piece.row};
            const Tile* tile = sources.images.make_tile_resident(c.image, key);
            // A tile that cannot be made resident is left out, and the other pieces are still
            // drawn.
            if (!tile) continue;
            const auto index = static_cast<std::uint32_t>(out.images.size());
            add_image(piece.destination, piece.texture.u, piece.texture.v, piece.texture.u_extent,
                      piece.texture.v_extent, c.tint);
            out.batches.push_back(
                Batch::Tile{TileBatch{c.image, key, tile->bind_group(filter)}, index, scissor});
        }
        return true;
    }

    bool operator()(const DrawCommand::Svg& c) {
        const std::uint32_t w = whole_pixels(c.width);
        const std::uint32_t h = whole_pixels(c.height);
        if (w == 0 || h == 0) return true;
        if (!room(1, 0, 0, 0)) return false;
        const std::string_view svg = c.svg();
        const IconSvg source{{reinterpret_cast<const std::uint8_t*>(svg.data()), svg.size()},
                             sources.icons};
        // Looked up by the rounded size, and drawn at the size of the returned entry, not at the
        // command's fractional width and height.
        const AtlasEntry entry = sources.atlas.icon(c.key, w, h, source);
        if (entry.page == AtlasPageKind::None) return true;
        place(add_quad(), entry, c.position.x, c.position.y, float4(c.color));
        return true;
    }

    bool operator()(const DrawCommand::Line& c) {
        if (!room(1, 0, 0, 0)) return false;
        line_segment(c.start, c.end, c.width, c.color);
        return true;
    }

    bool operator()(const DrawCommand::Polyline& c) {
        const std::size_t n = c.points.size();
        // Fewer than two points make no segment, and n - 1 below would wrap for an empty list.
        if (n <= 1) return true;
        if (!room(n - 1, 0, 0, 0)) return false;
        for (std::size_t i = 0; i + 1 < n; ++i) {
            Instance& instance = line_segment(c.points[i], c.points[i + 1], c.width, c.color);
            // Each segment also carries its neighbours' far points, so a joint can be worked out
            // from one instance. Of 4 points, the segment from 1 to 2 gets points 0 and 3 in sides
            // and both flags set in radius; the first segment has no point before it, so its first
            // flag is 0 and a default point fills the place.
            const bool previous = i > 0;
            const bool next = i + 2 < n;
            instance.radius = {flag(previous), flag(next), 0.0f, 0.0f};
            const Point before = previous ? c.points[i - 1] : Point{};
            const Point after = next ? c.points[i + 2] : Point{};
            instance.sides = {before.x, before.y, after.x, after.y};
        }
        return true;
    }

    bool operator()(const DrawCommand::Mesh& c) {
        // Runs even if the mesh is then rejected, which only splits the quads into two batches.
        flush();
        const std::size_t v = c.vertices.size();
        const std::size_t n = c.indices.size();
        // The checks come before anything is appended, so a malformed mesh is skipped whole: an
        // incomplete triangle or an index past its vertices would otherwise reach the GPU or read
        // another mesh's vertices.
        if (n % 3 != 0 || scissor_empty) return true;
        if (std::any_of(c.indices.begin(), c.indices.end(),
                        [v](std::uint32_t index) { return index >= v; }))
            return true;
        if (n == 0) return true;
        const std::size_t base = out.vertices.size();
        // Rebased indices have to fit 32 bits, so the vertices present and the new ones together
        // must stay below 2^32.
        if (v >= (std::size_t{1} << 32) - base) return true;
        if (!room(0, 1, v, n)) return false;
        const auto first = static_cast<std::uint32_t>(out.indices.size());
        const auto offset = static_cast<std::uint32_t>(base);
        // The offsets and the layer index are the array sizes before this mesh is added, so this
        // has to precede the appends below.
        Batch::Mesh mesh{.first = first,
                         .end = first + static_cast<std::uint32_t>(n),
                         .scissor = scissor,
                         .vertex_first = offset,
                         .vertex_end = offset + static_cast<std::uint32_t>(v),
                         .bounds = mesh_bounds(c.vertices),
                         .layer = static_cast<std::uint32_t>(out.images.size())};
        // The layer's texture holds the bounds from its bottom-left corner, rows bottom-up as
        // GL draws them; its coordinates are texels, as the texture may be larger.
        Instance& layer = add_image();
        const auto w = static_cast<float>(mesh.bounds.width);
        const auto h = static_cast<float>(mesh.bounds.height);
        layer.pos = {static_cast<float>(mesh.bounds.x), static_cast<float>(mesh.bounds.y)};
        layer.size = {w, h};
        layer.uv_min = {0.0f, h};
        layer.uv_max = {w, 0.0f};
        layer.color = {1.0f, 1.0f, 1.0f, 1.0f};
        out.batches.push_back(mesh);
        for (const MeshVertex& vertex : c.vertices)
            out.vertices.push_back({{vertex.x, vertex.y}, float4(vertex.color)});
        // Drawing uses base vertex 0, so indices are made absolute here: with 100 vertices already
        // present, index 2 becomes 102.
        for (const std::uint32_t index : c.indices)
            out.indices.push_back(index + offset);
        return true;
    }

    // The whole pixels that vertices touch, inside the scissor; a NaN position counts for
    // nothing.
    Scissor mesh_bounds(const std::vector<MeshVertex>& vertices) const {
        // Starting inside out lets the first real vertex set both ends; if no position is a
        // number, the bounds stay inverted and come out empty.
        float lo_x = INFINITY;
        float lo_y = INFINITY;
        float hi_x = -INFINITY;
        float hi_y = -INFINITY;
        for (const MeshVertex& vertex : vertices) {
            if (vertex.x < lo_x) lo_x = vertex.x;
            if (vertex.x > hi_x) hi_x = vertex.x;
            if (vertex.y < lo_y) lo_y = vertex.y;
            if (vertex.y > hi_y) hi_y = vertex.y;
        }
        // Rounds outward before cutting to the scissor: vertices from 3.2 to 7.5 touch pixels
        // 3..8.
        const float x0 = std::max(std::floor(lo_x), static_cast<float>(scissor.x));
        const float y0 = std::max(std::floor(lo_y), static_cast<float>(scissor.y));
        const float x1 = std::min(std::ceil(hi_x), static_cast<float>(scissor.x + scissor.width));
        const float y1 = std::min(std::ceil(hi_y), static_cast<float>(scissor.y + scissor.height));
        if (!(x0 < x1) || !(y0 < y1)) return {};
        return {saturating_u32(x0), saturating_u32(y0), saturating_u32(x1 - x0),
                saturating_u32(y1 - y0)};
    }

    bool operator()(const DrawCommand::Shadow& c) {
        if (!room(1, 0, 0, 0)) return false;
        Instance& instance = add_quad();
        // The quad grows by the blur on each side, while shape keeps the rectangle itself: x 10
        // and width 100 with blur 8 give a quad at 2, 116 wide.
        instance.pos = {c.rect.x - c.blur, c.rect.y - c.blur};
        instance.size = {c.rect.width + 2.0f * c.blur, c.rect.height + 2.0f * c.blur};
        instance.color = float4(c.color);
        instance.radius = float4(c.radii);
        instance.border = c.blur;
        instance.shape = {c.rect.x, c.rect.y, c.rect.width, c.rect.height};
        instance.mode = instance_shadow;
        return true;
    }

    bool operator()(const DrawCommand::PushClip& c) {
        // Must come before the clip changes, or the quads already waiting would be cut by the new
        // scissor.
        flush();
        builder.clips_.push_back(c.rect);
        recompute_scissor();
        return true;
    }

    bool operator()(const DrawCommand::PopClip&) {
        flush();
        // A pop without a matching push is ignored.
        if (!builder.clips_.empty()) builder.clips_.pop_back();
        recompute_scissor();
        return true;
    }
};

// A memo with one slot per hash value stands in front of the atlas; two keys that share a slot
// simply replace each other. The returned reference holds until a later call refills that slot.
const AtlasEntry& BatchBuilder::glyph(const BatchSources& sources, const text::GlyphKey& key) {
    // The hash's low bits are weak for keys that differ only in the glyph id; its
    // Fibonacci product's top bits spread them.
    const std::uint64_t spread = std::uint64_t{text::GlyphKeyHash{}(key)} * 0x9E3779B97F4A7C15ull;
    // Takes the top bits as the index, which needs a power-of-two size: 1024 slots would shift by
    // 54 and give 0..1023.
    GlyphMemo& memo = glyph_memo_[spread >> (64 - std::countr_zero(glyph_memo_size))];
    // An entry from an earlier build does not count, so a glyph is asked of the atlas again in
    // each build that uses it.
    if (memo.build != builds_ || memo.key != key) {
        memo.entry = sources.atlas.glyph(sources.fonts, key);
        memo.key = key;
        memo.build = builds_;
    }
    return memo.entry;
}

void BatchBuilder::build(std::span<const DrawCommand> commands, const BatchSources& sources,
                         float width, float height, BuiltFrame& out) {
    out.clear();
    // Outdates the whole glyph memo at once, without clearing it.
    ++builds_;
    if (glyph_memo_.empty()) glyph_memo_.resize(glyph_memo_size);
    // Clips left open by the previous list must not cut this one.
    clips_.clear();
    overflowed_ = false;
    BatchRun run{
        .builder = *this, .sources = sources, .out = out, .width = width, .height = height};
    // A fractional frame size keeps its last partial pixel: 100.5 gives a scissor 101 wide.
    const float w = std::ceil(width);
    const float h = std::ceil(height);
    run.scissor = {0, 0, saturating_u32(w), saturating_u32(h)};
    // Negated comparisons, so that a NaN size also counts as empty.
    run.scissor_empty = !(w > 0.0f) || !(h > 0.0f);

    for (const DrawCommand& command : commands) {
        // The visitor is passed by reference, so the scissor and pending carry over from one
        // command to the next.
        if (!std::visit(run, command.value)) {
            overflowed_ = true;
            break;
        }
    }
    // Quads after the last flush have no later command to put them into a batch; this also keeps
    // those added before an overflow.
    run.flush();

    // The overflow flag starts afresh with each build, but the message is written only once per
    // builder.
    if (overflowed_ && !logged_overflow_) {
        logged_overflow_ = true;
        std::fputs("vorla: a frame's draw data passed 256 MiB; the rest was not drawn\n", stderr);
    }
}

}  // namespace vorla
