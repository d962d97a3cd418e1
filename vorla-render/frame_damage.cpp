/*
 * Compares a frame's draw items with those of the frame before and reduces the differences to a
 * few pixel rectangles. In next(), read() flattens the batches into next_, same() matches its
 * items against last_, add() collects the pixels of unmatched items, and a swap makes the new
 * frame the old one. Frames must therefore arrive in the order they are drawn. draw_passes and
 * batch_reach keep no state: one groups the rectangles into passes, the other tells which pixels a
 * batch can touch.
 */
#include "vorla-render/frame_damage.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "vorla-render/bits.hpp"

namespace vorla {

namespace {

bool empty(const Scissor& r) {
    return r.width == 0 || r.height == 0;
}

// The far edges are summed in 64 bits, because an origin plus a saturated width can pass the
// 32-bit range and wrap. Rectangles that are apart or merely share an edge give the zero
// rectangle.
Scissor intersect(const Scissor& a, const Scissor& b) {
    const std::uint64_t x0 = std::max(a.x, b.x);
    const std::uint64_t y0 = std::max(a.y, b.y);
    const std::uint64_t x1 = std::min(std::uint64_t{a.x} + a.width, std::uint64_t{b.x} + b.width);
    const std::uint64_t y1 = std::min(std::uint64_t{a.y} + a.height, std::uint64_t{b.y} + b.height);
    if (x1 <= x0 || y1 <= y0) return {};
    return {static_cast<std::uint32_t>(x0), static_cast<std::uint32_t>(y0),
            static_cast<std::uint32_t>(x1 - x0), static_cast<std::uint32_t>(y1 - y0)};
}

// How far ahead the walk looks for an item found again.
constexpr std::size_t resync_reach = 64;

std::uint64_t area(const Scissor& r) {
    return std::uint64_t{r.width} * r.height;
}

// An empty rectangle is ignored rather than merged; otherwise a zero one at the origin would
// stretch the union to the top-left corner.
Scissor unite(const Scissor& a, const Scissor& b) {
    if (empty(a)) return b;
    if (empty(b)) return a;
    const std::uint64_t x0 = std::min(a.x, b.x);
    const std::uint64_t y0 = std::min(a.y, b.y);
    const std::uint64_t x1 = std::max(std::uint64_t{a.x} + a.width, std::uint64_t{b.x} + b.width);
    const std::uint64_t y1 = std::max(std::uint64_t{a.y} + a.height, std::uint64_t{b.y} + b.height);
    return {static_cast<std::uint32_t>(x0), static_cast<std::uint32_t>(y0),
            static_cast<std::uint32_t>(x1 - x0), static_cast<std::uint32_t>(y1 - y0)};
}

// The whole pixels an instance's rectangle covers (quads, glyphs and images are drawn inside
// theirs); false when an edge is not a number.
bool covered_pixels(const Instance& instance, Scissor& out) {
    // Origins round down and far edges round up, so partly covered pixels count: x 10.4 with width
    // 5.2 ends at 15.6 and covers pixels 10 to 15, a width of 6.
    const float x0 = std::floor(instance.pos.x);
    const float y0 = std::floor(instance.pos.y);
    const float x1 = std::ceil(instance.pos.x + instance.size.x);
    const float y1 = std::ceil(instance.pos.y + instance.size.y);
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return false;
    // The origin is clamped before the width is taken, so the part left of the target is cut off:
    // from -3 to 5 gives x 0 and width 5, not 8.
    const float left = std::max(x0, 0.0f);
    const float top = std::max(y0, 0.0f);
    out = {saturating_u32(left), saturating_u32(top), saturating_u32(std::max(x1 - left, 0.0f)),
           saturating_u32(std::max(y1 - top, 0.0f))};
    return true;
}

// Adds `r` to the damage; past damage_rects rectangles, the two whose union adds the least
// area become their union, unless it adds more than `dear` pixels and there are no more
// than most_damage_rects. Another pass costs about as much as that many pixels.
void add(std::vector<Scissor>& rects, const Scissor& r, std::uint64_t dear) {
    if (empty(r)) return;
    // A union equal to the held rectangle means that it already contains the new one.
    for (const Scissor& held : rects)
        if (unite(held, r) == held) return;
    rects.push_back(r);
    // Each round tries every pair and merges one, so the list shrinks until it is short enough or
    // the cheapest merge costs too much.
    while (rects.size() > damage_rects) {
        std::size_t a = 0;
        std::size_t b = 1;
        std::uint64_t least = UINT64_MAX;
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                // Overlapping rectangles add nothing.
                const std::uint64_t both = area(rects[i]) + area(rects[j]);
                const std::uint64_t united = area(unite(rects[i], rects[j]));
                // Overlap can make the union smaller than the two areas together; the unsigned
                // difference would then wrap to a huge cost instead of 0.
                const std::uint64_t added = united > both ? united - both : 0;
                if (added < least) least = added, a = i, b = j;
            }
        // Between the two limits a costly merge is put off; above the upper limit the cheapest one
        // is made whatever it adds.
        if (least > dear && rects.size() <= most_damage_rects) return;
        // b is always greater than a, so erasing b leaves the merged rectangle at its index.
        rects[a] = unite(rects[a], rects[b]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(b));
    }
}

}  // namespace

std::vector<Scissor> draw_passes(std::span<const Scissor> rects) {
    std::vector<Scissor> passes(rects.begin(), rects.end());
    // After a merge the search starts again, since indices have shifted and the larger rectangle
    // may now pair with one passed over before. Each merge removes a rectangle, so this ends.
    bool merged = true;
    while (merged) {
        merged = false;
        for (std::size_t i = 0; i < passes.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < passes.size() && !merged; ++j) {
                const Scissor both = unite(passes[i], passes[j]);
                // The limit of a quarter in whole numbers. Two 10 x 10 squares with a gap of 4
                // have a union of 240, and 960 is not above 1000, so they merge; with a gap of 6
                // it is 260, and 1040 keeps them apart.
                if (4 * area(both) > 5 * (area(passes[i]) + area(passes[j]))) continue;
                passes[i] = both;
                passes.erase(passes.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
            }
    }
    return passes;
}

Scissor batch_reach(const Batch& batch, const BuiltFrame& arrays) {
    const auto over = [](std::span<const Instance> instances, std::uint32_t first,
                         std::uint32_t end, const Scissor& scissor) {
        Scissor reach{};
        for (std::uint32_t i = first; i < end; ++i) {
            Scissor pixels;
            // With one unreadable edge the item could lie anywhere in the scissor, so the whole
            // scissor is the answer.
            if (!covered_pixels(instances[i], pixels)) return scissor;
            reach = unite(reach, intersect(pixels, scissor));
        }
        return reach;
    };
    if (const auto* quads = std::get_if<Batch::Quads>(&batch.value))
        return over(arrays.quads, quads->first, quads->end, quads->scissor);
    if (const auto* glyphs = std::get_if<Batch::ColorGlyphs>(&batch.value))
        return over(arrays.images, glyphs->first, glyphs->end, glyphs->scissor);
    if (const auto* image = std::get_if<Batch::Image>(&batch.value))
        return over(arrays.images, image->instance, image->instance + 1, image->scissor);
    if (const auto* tile = std::get_if<Batch::Tile>(&batch.value))
        return over(arrays.images, tile->instance, tile->instance + 1, tile->scissor);
    if (const auto* mesh = std::get_if<Batch::Mesh>(&batch.value)) return mesh->bounds;
    return {};
}

// Splits runs of quads and colour glyphs into one item per instance, so a single changed glyph
// does not damage its whole batch. Items follow batch order, which is the painter's order the
// matching relies on.
bool DamageTracker::read(std::span<const Batch> batches, const BuiltFrame& arrays,
                         std::uint32_t width, std::uint32_t height) {
    const Scissor target{0, 0, width, height};
    std::vector<Item>& items = next_.items;
    items.clear();
    bool numbers = true;
    const auto instance = [&](ItemKind kind, const Instance& record, std::uint32_t index,
                              const Scissor& scissor) -> Item& {
        Scissor pixels;
        // Reading goes on after a bad item, but the false result makes the caller treat the frame
        // as wholly damaged.
        if (!covered_pixels(record, pixels)) numbers = false;
        return items.emplace_back(Item{.kind = kind,
                                       .scissor = scissor,
                                       .touched = intersect(intersect(pixels, scissor), target),
                                       .first = index});
    };
    for (const Batch& batch : batches) {
        if (const auto* quads = std::get_if<Batch::Quads>(&batch.value)) {
            for (std::uint32_t i = quads->first; i < quads->end; ++i)
                instance(ItemKind::Quad, arrays.quads[i], i, quads->scissor);
        } else if (const auto* glyphs = std::get_if<Batch::ColorGlyphs>(&batch.value)) {
            for (std::uint32_t i = glyphs->first; i < glyphs->end; ++i)
                instance(ItemKind::ColorGlyph, arrays.images[i], i, glyphs->scissor);
        } else if (const auto* image = std::get_if<Batch::Image>(&batch.value)) {
            // The reference holds only until the next item is appended, so the extra fields are
            // set at once.
            Item& item = instance(ItemKind::Image, arrays.images[image->instance], image->instance,
                                  image->scissor);
            item.image = image->image;
            item.nearest = image->nearest;
        } else if (const auto* tile = std::get_if<Batch::Tile>(&batch.value)) {
            Item& item = instance(ItemKind::Tile, arrays.images[tile->instance], tile->instance,
                                  tile->scissor);
            item.image = tile->tile.image;
            item.tile = tile->tile.key;
        } else if (const auto* mesh = std::get_if<Batch::Mesh>(&batch.value)) {
            items.push_back({.kind = ItemKind::Mesh,
                             .scissor = mesh->scissor,
                             .touched = intersect(mesh->bounds, target),
                             .first = mesh->first,
                             .count = mesh->end - mesh->first,
                             .vertex_first = mesh->vertex_first,
                             .vertex_count = mesh->vertex_end - mesh->vertex_first});
        }
    }
    // The arrays are copied because they are compared again on the next call, when the caller may
    // have refilled its own.
    next_.quads.assign(arrays.quads.begin(), arrays.quads.end());
    next_.images.assign(arrays.images.begin(), arrays.images.end());
    next_.vertices.assign(arrays.vertices.begin(), arrays.vertices.end());
    next_.indices.assign(arrays.indices.begin(), arrays.indices.end());
    return numbers;
}

// Positions in the arrays are left out of the comparison: an item that moved because others were
// added before it still counts as the same. Comparing bytes can call equal numbers different, such
// as 0.0 and -0.0, which merely adds damage.
bool DamageTracker::same(const Item& a, const Frame& in_a, const Item& b, const Frame& in_b) {
    if (a.kind != b.kind || a.scissor != b.scissor || a.image != b.image || a.tile != b.tile ||
        a.nearest != b.nearest || a.count != b.count || a.vertex_count != b.vertex_count)
        return false;
    switch (a.kind) {
        case ItemKind::Quad:
            return std::memcmp(&in_a.quads[a.first], &in_b.quads[b.first], sizeof(Instance)) == 0;
        case ItemKind::ColorGlyph:
        case ItemKind::Image:
        case ItemKind::Tile:
            return std::memcmp(&in_a.images[a.first], &in_b.images[b.first], sizeof(Instance)) == 0;
        case ItemKind::Mesh:
            break;
    }
    // Instances need no such check, as equal bytes, scissor and target size give equal pixels. A
    // mesh's bounds come from its batch, so they are compared here.
    if (a.touched != b.touched) return false;
    if (std::memcmp(&in_a.vertices[a.vertex_first], &in_b.vertices[b.vertex_first],
                    std::size_t{a.vertex_count} * sizeof(Vertex)) != 0)
        return false;
    // Indices are compared relative to the mesh's first vertex: 12 in a mesh starting at 10
    // matches 32 in one starting at 30, as both mean its third vertex.
    for (std::uint32_t i = 0; i < a.count; ++i)
        if (in_a.indices[a.first + i] - a.vertex_first !=
            in_b.indices[b.first + i] - b.vertex_first)
            return false;
    return true;
}

FrameDamage DamageTracker::next(std::span<const Batch> batches, const BuiltFrame& arrays,
                                const TextureRevision& textures, std::uint32_t width,
                                std::uint32_t height) {
    const bool readable = read(batches, arrays, width, height);
    FrameDamage damage;
    // If any of these fails, the damage keeps its initial state, which is the whole target.
    if (known_ && readable && textures == textures_ && width == width_ && height == height_) {
        const std::vector<Item>& old_items = last_.items;
        const std::vector<Item>& new_items = next_.items;
        const std::size_t shorter = std::min(old_items.size(), new_items.size());
        std::size_t start = 0;
        while (start < shorter && same(old_items[start], last_, new_items[start], next_))
            ++start;
        std::size_t end = 0;
        // The bound keeps the shared end from overlapping the shared start. With old items A A A
        // and new items A A, the start takes two, the end none, and the third old A remains as
        // damage.
        while (end < shorter - start && same(old_items[old_items.size() - 1 - end], last_,
                                             new_items[new_items.size() - 1 - end], next_))
            ++end;
        damage.whole = false;
        // For a target of 1920 x 1080 this is 64800 pixels.
        const std::uint64_t dear = std::uint64_t{width} * height / 32;
        // Between the shared ends, items that both frames still draw in the same order are
        // matched as the walk finds them again; the rest are damage.
        std::size_t i = start;
        std::size_t j = start;
        const std::size_t old_end = old_items.size() - end;
        const std::size_t new_end = new_items.size() - end;
        // Gives the index of the match, or `until` when none lies within reach. The reach keeps
        // the cost of long, wholly different lists from growing with the square of their length.
        const auto found = [&](const Item& wanted, const Frame& in, const std::vector<Item>& items,
                               std::size_t from, std::size_t until, const Frame& other) {
            const std::size_t last = std::min(until, from + resync_reach);
            for (std::size_t at = from; at < last; ++at)
                if (same(items[at], other, wanted, in)) return at;
            return until;
        };
        while (i < old_end && j < new_end) {
            if (same(old_items[i], last_, new_items[j], next_)) {
                ++i, ++j;
                continue;
            }
            // The nearer of the old item found again among the new ones and the new found
            // among the old; neither: both are damage.
            const std::size_t in_new = found(old_items[i], last_, new_items, j + 1, new_end, next_);
            const std::size_t in_old = found(new_items[j], next_, old_items, i + 1, old_end, last_);
            // Skips the shorter stretch, and on a tie the new items. If the old list goes on with
            // B and the new one with X B, B is found one step ahead, X alone becomes damage, and
            // the next round matches B.
            if (in_new < new_end && (in_old == old_end || in_new - j <= in_old - i)) {
                for (; j < in_new; ++j)
                    add(damage.rects, new_items[j].touched, dear);
            } else if (in_old < old_end) {
                for (; i < in_old; ++i)
                    add(damage.rects, old_items[i].touched, dear);
            } else {
                // A replaced item damages both places: the old pixels must be drawn without it and
                // the new ones with it.
                add(damage.rects, old_items[i++].touched, dear);
                add(damage.rects, new_items[j++].touched, dear);
            }
        }
        // One list has run out, so what is left of the other has no counterpart: removed items
        // here, added ones below.
        for (; i < old_end; ++i)
            add(damage.rects, old_items[i].touched, dear);
        for (; j < new_end; ++j)
            add(damage.rects, new_items[j].touched, dear);
    }
    // This runs for whole damage too, so that the next call has a frame to compare with. The older
    // frame's vectors go to next_ and their memory is used again.
    std::swap(last_, next_);
    textures_ = textures;
    width_ = width;
    height_ = height;
    // After an unreadable frame the next one is damaged whole as well, since its changes cannot be
    // measured against it.
    known_ = readable;
    return damage;
}

}  // namespace vorla
