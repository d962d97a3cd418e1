/*
 * Turns draw commands into batches, uploads their records to one target's buffers and replays the
 * batches inside a render pass. All building and uploading happens in prepare, so a target has to
 * be prepared before it is drawn. The atlas, image store, icon cache, pipelines and scratch frame
 * are shared by all targets, while data buffers, batches and mesh layers belong to one. Preparing
 * one target can replace an atlas page another still refers to, so each target keeps the page
 * generations it was prepared with and drawing compares them with the current ones.
 */
#include "vorla-render/renderer.hpp"

#include <algorithm>
#include <bit>

#include "vorla-render/frame_damage.hpp"
#include "vorla-render/glyph_rasterizer.hpp"
#include "vorla-render/gpu_device.hpp"
#include "vorla-render/gpu_records.hpp"
#include "vorla-render/render_pass.hpp"
#include "vorla-ui/base/invariant.hpp"

namespace vorla {

namespace {

constexpr std::string_view stale_target = "a target of this renderer";

std::unique_ptr<GlyphRasterizer> or_text_rasterizer(std::unique_ptr<GlyphRasterizer> rasterizer) {
    if (rasterizer) return rasterizer;
    return std::make_unique<TextGlyphRasterizer>();
}

}  // namespace

// Rounds up to a power of two so that an array growing a little each frame seldom needs a new
// buffer: 5000 bytes ask for 8192, or for the minimum if that is larger. Capacity never shrinks.
std::size_t grown_capacity(std::size_t capacity, std::size_t size) {
    if (size <= capacity) return capacity;
    return std::max(data_buffer_minimum, std::bit_ceil(size));
}

// The texture device is built from the device and queue, and the atlas and image store from the
// texture device. Members are initialised in the order the class declares them, so that order has
// to follow these dependencies.
Renderer::Renderer(std::shared_ptr<GpuDevice> device, std::shared_ptr<GpuQueue> queue,
                   const TargetFormat& format, std::unique_ptr<GlyphRasterizer> rasterizer)
    : device_(std::move(device)),
      queue_(std::move(queue)),
      texture_device_(device_, queue_),
      atlas_(texture_device_, atlas_side, or_text_rasterizer(std::move(rasterizer))),
      atlas_sampler_(create_atlas_sampler()),
      shaders_(Shaders::create()),
      images_(texture_device_) {
    refresh_page_bind_groups();
    main_target_ = targets_.insert(make_target(format));
}

Renderer::~Renderer() = default;

Target Renderer::make_target(const TargetFormat& format) {
    // Made now because draw is const and only looks the set up.
    pipelines_.get(shaders_, format);
    Target target;
    target.format = format;
    target.screen_buffer = device_->create_buffer("screen projection", sizeof(Screen));
    for (DataBuffer* buffer : {&target.quads, &target.images, &target.vertices, &target.indices}) {
        buffer->buffer = device_->create_buffer(buffer->label, data_buffer_minimum);
        buffer->capacity = data_buffer_minimum;
    }
    return target;
}

Target& Renderer::target_of(TargetId id) {
    Target* target = targets_.find(id);
    // An id that no longer names a target counts as a broken invariant, not as an error the caller
    // can handle.
    if (!target) broken_invariant(stale_target);
    return *target;
}

const Target& Renderer::target(TargetId id) const {
    return const_cast<Renderer*>(this)->target_of(id);
}

TargetId Renderer::add_target(const TargetFormat& format) {
    return targets_.insert(make_target(format));
}

// The main target is not removed but replaced by an empty one of the same format, so its id stays
// valid. An unknown id changes nothing. The shared caches are emptied only when no target holds
// batches any more, since remaining batches refer to atlas pages and tiles.
void Renderer::remove_target(TargetId id) {
    if (id == main_target_) {
        Target& main = target_of(id);
        main = make_target(main.format);
    } else if (!targets_.remove(id)) {
        return;
    }
    bool holds_batches = false;
    targets_.for_each(
        [&](TargetId, const Target& target) { holds_batches |= !target.batches.empty(); });
    if (holds_batches) return;
    atlas_.reset();
    icon_cache_.clear();
    // Comes after the reset, so that the bind groups name the atlas's present pages.
    refresh_page_bind_groups();
    images_.clear_tiles();
}

// Buffers and batches are kept. The screen uniform is derived from the format in prepare, so the
// target has to be prepared again before it is drawn in the new one.
void Renderer::set_target_format(TargetId id, const TargetFormat& format) {
    Target& target = target_of(id);
    pipelines_.get(shaders_, format);
    target.format = format;
}

// With 0 or 1 samples, meshes are drawn straight into the target; from 2 up each gets a layer of
// its own. Layers made at the old count are dropped, so a layered mesh does not show until the
// next prepare.
void Renderer::set_mesh_samples(TargetId id, std::uint32_t samples) {
    Target& target = target_of(id);
    target.mesh_samples = std::max(samples, 1u);
    target.layers.clear();
}

const BuiltFrame& Renderer::build_batches(std::span<const DrawCommand> commands,
                                          const FontSystemGuard& fonts, float width, float height) {
    builder_.build(commands, {atlas_, images_, icon_cache_, fonts}, width, height, frame_);
    return frame_;
}

// A missing colour page counts as generation 0.
TextureRevision Renderer::texture_revision() const {
    const AtlasPage* color = atlas_.color();
    return {atlas_.coverage().generation, color ? color->generation : 0, images_.revision()};
}

// Remakes a bind group only when its page's generation has changed. The colour page may not exist,
// and then its group is dropped so that no target copies an outdated one.
void Renderer::refresh_page_bind_groups() {
    const AtlasPage& coverage = atlas_.coverage();
    if (atlas_bind_group_.generation != coverage.generation)
        atlas_bind_group_ = {{coverage.texture.name(), atlas_sampler_.name()}, coverage.generation};
    const AtlasPage* color = atlas_.color();
    if (!color)
        color_glyph_bind_group_.reset();
    else if (!color_glyph_bind_group_ || color_glyph_bind_group_->generation != color->generation)
        color_glyph_bind_group_ = {{color->texture.name(), atlas_sampler_.name()},
                                   color->generation};
}

template <class T>
void Renderer::upload(DataBuffer& buffer, const std::vector<T>& items) {
    const std::span<const std::byte> bytes = std::as_bytes(std::span(items));
    if (bytes.empty()) return;
    if (bytes.size() > buffer.capacity) {
        buffer.capacity = grown_capacity(buffer.capacity, bytes.size());
        // The old contents are not copied over, because the whole array is written from offset 0
        // just below.
        buffer.buffer = device_->create_buffer(buffer.label, buffer.capacity);
        ++last_upload_.buffers_grown;
    }
    queue_->write_buffer(buffer.buffer, 0, bytes);
    ++last_upload_.array_writes;
    last_upload_.array_bytes += bytes.size();
}

// The order matters: batches are built until the atlas settles, tiles are evicted, bind groups are
// refreshed, records are uploaded, and mesh layers are drawn last from the uploaded buffers.
void Renderer::prepare(TargetId id, std::span<const DrawCommand> commands,
                       const FontSystemGuard& fonts, std::uint32_t width, std::uint32_t height) {
    const TargetFormat format = target_of(id).format;
    images_.advance_frame();
    RebuiltPages rebuilt = atlas_.begin_frame();
    // A size of zero is raised to 1, so the projection is never made for an empty area.
    const auto w = static_cast<float>(std::max(width, 1u));
    const auto h = static_cast<float>(std::max(height, 1u));

    build_batches(commands, fonts, w, h);
    // Growing a page outdates the atlas positions in the records just built, so the whole list is
    // built again. That build can fill a page too, hence the loop.
    while (atlas_.grow_full_pages(rebuilt))
        build_batches(commands, fonts, w, h);
    // Icon masks were on the old coverage page; they are made again from their documents.
    icon_cache_.follow_coverage_page(atlas_.coverage().generation);

    // Over budget, tiles named by any target's batches are spared. This target's previous batches
    // are left out of the count because the new ones in frame_ are about to replace them.
    if (images_.resident_tile_bytes() > ImageStore::tile_budget) {
        tiles_in_use_.clear();
        collect_tiles(frame_.batches, tiles_in_use_);
        targets_.for_each([&](TargetId other, const Target& target) {
            if (other != id) collect_tiles(target.batches, tiles_in_use_);
        });
        images_.evict_tiles(tiles_in_use_);
    }

    // Has to follow the build loop, which may have replaced pages. The target takes copies, so a
    // later refresh for another target leaves its recorded generations as they were.
    refresh_page_bind_groups();
    Target& target = target_of(id);
    target.atlas = atlas_bind_group_;
    target.color_glyphs = color_glyph_bind_group_;

    // Counts start afresh for each prepare and include the layers drawn at its end.
    last_upload_ = {};
    const Screen screen = Screen::for_target(w, h, format);
    queue_->write_buffer(target.screen_buffer, 0, std::as_bytes(std::span(&screen, 1)));
    last_upload_.uniform_writes = 1;
    last_upload_.uniform_bytes = sizeof(Screen);
    upload(target.quads, frame_.quads);
    upload(target.images, frame_.images);
    upload(target.vertices, frame_.vertices);
    upload(target.indices, frame_.indices);

    // The old list becomes the next build's scratch, so steady frames keep their room.
    std::swap(target.batches, frame_.batches);
    // Kept index for index with the batches, which draw relies on. Only the batch lists were
    // swapped, so frame_ still holds the records that batch_reach reads.
    target.reaches.clear();
    for (const Batch& batch : target.batches)
        target.reaches.push_back(batch_reach(batch, frame_));
    draw_layers(target);
}

// Gives the n-th mesh batch the n-th layer: for quads, mesh, image, mesh the two meshes use layers
// 0 and 1. A layer that already holds the same mesh is kept as it is, so an unchanged mesh costs
// no drawing.
void Renderer::draw_layers(Target& target) {
    if (target.mesh_samples < 2) return;
    // Layers have no depth-stencil attachment and use the mesh sample count, so they need the
    // pipeline set of this format, not the target's.
    const TargetFormat layer_format{target.format.color, std::nullopt, target.mesh_samples};
    const Pipeline* pipeline = nullptr;
    std::size_t used = 0;
    for (const Batch& batch : target.batches) {
        const auto* mesh = std::get_if<Batch::Mesh>(&batch.value);
        if (!mesh) continue;
        if (used == target.layers.size()) target.layers.emplace_back();
        MeshLayer& layer = target.layers[used++];
        if (layer.holds(*mesh, frame_.vertices, frame_.indices)) {
            ++last_upload_.layers_kept;
            continue;
        }
        // Looked up at most once, and only when some layer has to be drawn.
        if (!pipeline) pipeline = &pipelines_.get(shaders_, layer_format).mesh;
        if (layer.draw(device_, *queue_, *pipeline, *mesh, frame_.vertices, frame_.indices,
                       target.vertices.buffer, target.indices.buffer))
            ++last_upload_.layers_made;
        ++last_upload_.layers_drawn;
    }
    // Drops the layers left over from a frame with more meshes.
    target.layers.resize(used);
}

void Renderer::draw(TargetId id, const RenderPass& pass) const {
    const Target& target = this->target(id);
    const Pipelines* pipelines = pipelines_.find(target.format);
    ensure(pipelines != nullptr, "a target's format has its pipelines");
    // A page bind group from before the atlas replaced that page names a texture that is
    // gone; only a target drawn without its prepare could hold one.
    const bool atlas_current =
        target.atlas && target.atlas->generation == atlas_.coverage().generation;
    const AtlasPage* color = atlas_.color();
    const bool color_current =
        target.color_glyphs && color && target.color_glyphs->generation == color->generation;

    // Batches replay in list order, so later ones cover earlier ones. Kinds and textures can
    // alternate, so program, uniform, textures and scissor are set again for each batch.
    const auto instanced = [&](const Pipeline& pipeline, const DataBuffer& buffer,
                               const BindGroup& group, const Scissor& scissor, std::uint32_t first,
                               std::uint32_t end) {
        pipeline.bind();
        bind_screen(target.screen_buffer);
        group.bind();
        pass.set_scissor(scissor);
        pipeline.draw_instances(buffer.buffer, first, end);
    };
    std::size_t meshes = 0;
    for (std::size_t k = 0; k < target.batches.size(); ++k) {
        const Batch& batch = target.batches[k];
        // Taken before the count moves, and the count moves before the skip below, so a mesh
        // outside the damage still uses up its number. If only the second of two meshes is in
        // reach, it still finds layer 1.
        const std::size_t layer_index = meshes;
        if (target.mesh_samples >= 2 && std::holds_alternative<Batch::Mesh>(batch.value)) ++meshes;
        // Outside the pass a batch would only have its vertices shaded.
        if (k < target.reaches.size() && !pass.reaches(target.reaches[k])) continue;
        if (const auto* quads = std::get_if<Batch::Quads>(&batch.value)) {
            // Batches made against a replaced page are left out, since their coordinates belong to
            // the old one.
            if (atlas_current)
                instanced(pipelines->quad, target.quads, target.atlas->group, quads->scissor,
                          quads->first, quads->end);
        } else if (const auto* glyphs = std::get_if<Batch::ColorGlyphs>(&batch.value)) {
            if (color_current)
                instanced(pipelines->image, target.images, target.color_glyphs->group,
                          glyphs->scissor, glyphs->first, glyphs->end);
        } else if (const auto* image = std::get_if<Batch::Image>(&batch.value)) {
            // An image the store no longer has is skipped.
            if (const ImageEntry* entry = images_.find(image->image))
                instanced(
                    pipelines->image, target.images,
                    entry->bind_group(image->nearest ? ImageFilter::Nearest : ImageFilter::Linear),
                    image->scissor, image->instance, image->instance + 1);
        } else if (const auto* tile = std::get_if<Batch::Tile>(&batch.value)) {
            // The batch carries its own bind group, so the store is asked only whether the image
            // still exists.
            if (images_.find(tile->tile.image))
                instanced(pipelines->image, target.images, tile->tile.bind_group, tile->scissor,
                          tile->instance, tile->instance + 1);
        } else if (const auto* mesh = std::get_if<Batch::Mesh>(&batch.value);
                   mesh && target.mesh_samples >= 2) {
            // Texture 0 stands for no layer, and the mesh is then skipped. Otherwise the layer is
            // laid down as a single image instance, found at mesh->layer in the image buffer.
            const unsigned layer =
                layer_index < target.layers.size() ? target.layers[layer_index].texture() : 0;
            if (layer != 0)
                instanced(pipelines->layer, target.images, BindGroup{layer, atlas_sampler_.name()},
                          mesh->scissor, mesh->layer, mesh->layer + 1);
        } else if (mesh) {
            // Without layers the triangles go straight into the pass, and the mesh pipeline needs
            // no texture group.
            pipelines->mesh.bind();
            bind_screen(target.screen_buffer);
            pass.set_scissor(mesh->scissor);
            pipelines->mesh.draw_indexed(target.vertices.buffer, target.indices.buffer, mesh->first,
                                         mesh->end);
        }
    }
}

std::expected<ImageId, ImageError> Renderer::register_image(std::span<const std::uint8_t> pixels,
                                                            std::uint32_t width,
                                                            std::uint32_t height) {
    return images_.register_image(pixels, width, height);
}

std::expected<bool, ImageError> Renderer::update_image(ImageId id,
                                                       std::span<const std::uint8_t> pixels,
                                                       std::uint32_t width, std::uint32_t height) {
    // Checked before any batch is touched, so a refused update leaves what the targets draw
    // unchanged.
    if (auto checked = images_.check(width, height, pixels.size()); !checked)
        return std::unexpected(checked.error());
    // Tile batches carry bind groups for textures made from the old pixels, so the batches of all
    // targets drop them before the store takes the new pixels.
    if (const ImageEntry* entry = images_.find(id); entry && entry->tiles)
        targets_.for_each(
            [id](TargetId, Target& target) { forget_image_tiles(target.batches, id); });
    return images_.update(id, pixels, width, height);
}

}  // namespace vorla
