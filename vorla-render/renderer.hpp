#pragma once
// The Renderer owns every GPU resource the interface draws with: the programs and the
// pipelines of each target format, the glyph atlas with its sampler and page bind groups,
// the parsed icons, the registered images with their tiles, and one Target per place it
// draws to. A frame of a target is prepare (paint list to batches, everything uploaded) and
// then draw inside that frame's render pass.
//
// Targets are addressed by generation-checked TargetIds; a stale id given to prepare, draw
// or a format change stops the program. The main target, made with the renderer, is never
// removed: removing it leaves a fresh empty one of the same format. When a removal leaves no
// target holding batches, the atlas, the parsed icons and every tile are freed.
//
// Everything runs on the thread whose GL context is current; the renderer and its targets
// are never shared.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "vorla-render/batch.hpp"
#include "vorla-render/batch_builder.hpp"
#include "vorla-render/bind_groups.hpp"
#include "vorla-render/frame_damage.hpp"
#include "vorla-render/gl_objects.hpp"
#include "vorla-render/gl_texture_device.hpp"
#include "vorla-render/glyph_atlas.hpp"
#include "vorla-render/glyph_rasterizer.hpp"
#include "vorla-render/image_error.hpp"
#include "vorla-render/image_store.hpp"
#include "vorla-render/mesh_layer.hpp"
#include "vorla-render/parsed_icon_cache.hpp"
#include "vorla-render/pipelines.hpp"
#include "vorla-render/shaders.hpp"
#include "vorla-render/slot_table.hpp"
#include "vorla-render/target_format.hpp"
#include "vorla-ui/image_id.hpp"
#include "vorla-ui/ui/draw_command.hpp"

namespace vorla {

class FontSystemGuard;
class GpuDevice;
class GpuQueue;
class RenderPass;

struct TargetId {
    std::uint32_t index = 0;
    std::uint32_t version = 0;

    bool operator==(const TargetId&) const = default;
};

// A buffer of vertex data that only grows, to powers of two of at least 4096 bytes.
struct DataBuffer {
    std::string_view label;
    GlBuffer buffer{};
    std::size_t capacity = 0;
};

inline constexpr std::size_t data_buffer_minimum = 4096;

// The capacity a buffer of `capacity` bytes has after holding `size` bytes: unchanged when
// they fit, else the smallest power of two at least `size`, and at least 4096.
std::size_t grown_capacity(std::size_t capacity, std::size_t size);

// A bind group of an atlas page with the generation of the page it was made for.
struct PageBindGroup {
    BindGroup group{};
    std::uint64_t generation = 0;

    bool operator==(const PageBindGroup&) const = default;
};

struct Target {
    TargetFormat format;
    // Above 1: each mesh is drawn with this many samples in a layer of its own (the pass
    // itself keeps `format`'s count); the layers follow the frame's meshes in order.
    std::uint32_t mesh_samples = 1;
    std::vector<MeshLayer> layers;
    // Of the last prepare, replayed by draw; and the pixels each batch can touch (see
    // batch_reach), so that a pass over other pixels skips it.
    std::vector<Batch> batches;
    std::vector<Scissor> reaches;
    // "screen projection": the Screen block.
    GlBuffer screen_buffer;
    DataBuffer quads{.label = "quad instances"};
    DataBuffer images{.label = "image instances"};
    DataBuffer vertices{.label = "mesh vertices"};
    DataBuffer indices{.label = "mesh indices"};
    // The renderer's page bind groups as they were when the batches were built.
    std::optional<PageBindGroup> atlas;
    std::optional<PageBindGroup> color_glyphs;
};

// What the last prepare sent to the GPU.
struct UploadStats {
    std::uint32_t uniform_writes = 0;
    std::size_t uniform_bytes = 0;
    std::uint32_t array_writes = 0;
    std::size_t array_bytes = 0;
    std::uint32_t buffers_grown = 0;
    // Mesh layers drawn again, and those kept as the last frame left them; of those drawn,
    // the ones whose frames were made for it.
    std::uint32_t layers_drawn = 0;
    std::uint32_t layers_kept = 0;
    std::uint32_t layers_made = 0;
};

class Renderer {
  public:
    static constexpr std::uint32_t atlas_side = 1024;

    // The main target is made for `format`. Glyphs rasterise through the text engine unless
    // another rasteriser is given.
    Renderer(std::shared_ptr<GpuDevice> device, std::shared_ptr<GpuQueue> queue,
             const TargetFormat& format, std::unique_ptr<GlyphRasterizer> rasterizer = nullptr);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    TargetId main_target() const { return main_target_; }
    TargetId add_target(const TargetFormat& format);
    // Nothing for an id that is not live; see the header comment for the main target.
    void remove_target(TargetId id);
    const Target& target(TargetId id) const;
    bool has_target(TargetId id) const { return targets_.find(id) != nullptr; }
    // Gives the target another format, making its pipelines first when they are new.
    void set_target_format(TargetId id, const TargetFormat& format);
    // Draws the target's meshes in multisampled layers of `samples` (see mesh_layer.hpp);
    // 1 draws them straight into the pass. The old layers are let go.
    void set_mesh_samples(TargetId id, std::uint32_t samples);

    // Builds the target's batches for a frame of width x height pixels (0 counts as 1),
    // uploads the Screen block and the four arrays, and draws the mesh layers whose mesh
    // changed. `fonts` is held for the whole call, and no render pass is open.
    void prepare(TargetId id, std::span<const DrawCommand> commands, const FontSystemGuard& fonts,
                 std::uint32_t width, std::uint32_t height);
    // Replays the target's batches inside `pass`, right after the target's prepare.
    void draw(TargetId id, const RenderPass& pass) const;

    // The arrays of the last prepare (its batches are in its target's), until the next build.
    const BuiltFrame& last_arrays() const { return frame_; }
    // Changes whenever a texture that frames draw from changes its content: an atlas page
    // made anew or an image given new pixels.
    TextureRevision texture_revision() const;

    // The arrays and batches of a paint list, into the renderer's frame scratch (valid until
    // the next build). Adds glyphs and icons to the atlas and makes tiles resident.
    const BuiltFrame& build_batches(std::span<const DrawCommand> commands,
                                    const FontSystemGuard& fonts, float width, float height);

    std::expected<ImageId, ImageError> register_image(std::span<const std::uint8_t> pixels,
                                                      std::uint32_t width, std::uint32_t height);
    // False for a stale id. An image with tiles first leaves every target's batches.
    std::expected<bool, ImageError> update_image(ImageId id, std::span<const std::uint8_t> pixels,
                                                 std::uint32_t width, std::uint32_t height);

    GlyphAtlas& atlas() { return atlas_; }
    ImageStore& images() { return images_; }
    const ImageStore& images() const { return images_; }
    const ParsedIconCache& icon_cache() const { return icon_cache_; }
    const PipelineCache& pipelines() const { return pipelines_; }
    const PageBindGroup& atlas_bind_group() const { return atlas_bind_group_; }
    const std::optional<PageBindGroup>& color_glyph_bind_group() const {
        return color_glyph_bind_group_;
    }
    const UploadStats& last_upload() const { return last_upload_; }

  private:
    Target make_target(const TargetFormat& format);
    Target& target_of(TargetId id);
    void refresh_page_bind_groups();
    template <class T>
    void upload(DataBuffer& buffer, const std::vector<T>& items);
    void draw_layers(Target& target);

    std::shared_ptr<GpuDevice> device_;
    std::shared_ptr<GpuQueue> queue_;
    GlTextureDevice texture_device_;
    GlyphAtlas atlas_;
    // "atlas sampler", for both atlas pages.
    GlSampler atlas_sampler_;
    // "atlas bind group" over the coverage page, "color glyph bind group" over the colour page.
    PageBindGroup atlas_bind_group_;
    std::optional<PageBindGroup> color_glyph_bind_group_;
    Shaders shaders_;
    PipelineCache pipelines_;
    ImageStore images_;
    ParsedIconCache icon_cache_;
    SlotTable<Target, TargetId> targets_;
    TargetId main_target_;

    BatchBuilder builder_;
    BuiltFrame frame_;
    ImageTileSet tiles_in_use_;
    UploadStats last_upload_;
};

}  // namespace vorla
