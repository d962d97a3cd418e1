#pragma once
// The GPU as the renderer holds it: instance, adapter, device and queue, in the WebGPU sense,
// over one OpenGL 3.3 core context. The adapter is the context made for the first surface
// with what it reports; the device is that context once checked against the required limits;
// the queue writes buffers and textures and submits. GL runs synchronously, so acquisition
// simply returns.
//
// Everything made through the device must go before the device does, on the thread whose
// context is current: holders keep a shared reference to the device.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "vorla-render/gl_objects.hpp"
#include "vorla-render/gpu_error.hpp"
#include "vorla-render/gpu_instance.hpp"

namespace vorla {

class GlContext;
class Surface;

// What a context reports of itself, read once when it is made.
struct AdapterReport {
    std::string vendor;
    std::string renderer;
    std::string version;
    int major = 0;
    int minor = 0;
    bool core_profile = false;
    int context_flags = 0;

    int max_texture_size = 0;
    int max_3d_texture_size = 0;
    int uniform_buffer_offset_alignment = 0;
    int max_array_texture_layers = 0;
    int max_texture_image_units = 0;
    int max_vertex_texture_image_units = 0;
    int max_vertex_uniform_blocks = 0;
    int max_fragment_uniform_blocks = 0;
    int max_uniform_block_size = 0;
    int max_vertex_attribs = 0;
    int max_vertex_output_components = 0;
    int max_fragment_input_components = 0;
    int max_color_attachments = 0;
    int max_draw_buffers = 0;
    int max_samples = 0;
};

// The device's limits: the WebGL2-level preset with the adapter's own texture dimensions
// and offset alignments put in. GL 3.3 has no storage buffers, so their alignment keeps the
// preset's value.
struct DeviceLimits {
    std::uint32_t max_texture_dimension_1d = 2048;
    std::uint32_t max_texture_dimension_2d = 2048;
    std::uint32_t max_texture_dimension_3d = 256;
    std::uint32_t min_uniform_buffer_offset_alignment = 256;
    std::uint32_t min_storage_buffer_offset_alignment = 256;
    std::uint32_t max_texture_array_layers = 256;
    std::uint32_t max_bind_groups = 4;
    std::uint32_t max_bind_groups_plus_vertex_buffers = 24;
    std::uint32_t max_bindings_per_bind_group = 1000;
    std::uint32_t max_dynamic_uniform_buffers_per_pipeline_layout = 8;
    std::uint32_t max_dynamic_storage_buffers_per_pipeline_layout = 0;
    std::uint32_t max_sampled_textures_per_shader_stage = 16;
    std::uint32_t max_samplers_per_shader_stage = 16;
    std::uint32_t max_storage_buffers_per_shader_stage = 0;
    std::uint32_t max_storage_textures_per_shader_stage = 0;
    std::uint32_t max_uniform_buffers_per_shader_stage = 11;
    std::uint32_t max_uniform_buffer_binding_size = 16384;
    std::uint32_t max_storage_buffer_binding_size = 0;
    std::uint32_t max_vertex_buffers = 8;
    std::uint64_t max_buffer_size = 268435456;
    std::uint32_t max_vertex_attributes = 16;
    std::uint32_t max_vertex_buffer_array_stride = 255;
    std::uint32_t max_inter_stage_shader_variables = 15;
    std::uint32_t max_color_attachments = 4;
    std::uint32_t max_color_attachment_bytes_per_sample = 32;
    std::uint32_t max_compute_workgroup_storage_size = 0;
    std::uint32_t max_compute_invocations_per_workgroup = 0;
    std::uint32_t max_compute_workgroup_size_x = 0;
    std::uint32_t max_compute_workgroup_size_y = 0;
    std::uint32_t max_compute_workgroup_size_z = 0;
    std::uint32_t max_compute_workgroups_per_dimension = 0;
    std::uint32_t max_non_sampler_bindings = 1000000;
};

// The device request: the limits of a context that is OpenGL 3.3 core or newer and meets
// the preset everywhere GL can tell, or the reason it is refused.
std::expected<DeviceLimits, std::string> check_device(const AdapterReport& report);

class GpuAdapter {
  public:
    GpuAdapter(GpuInstance instance, std::unique_ptr<GlContext> context, AdapterReport report);
    ~GpuAdapter();
    GpuAdapter(const GpuAdapter&) = delete;
    GpuAdapter& operator=(const GpuAdapter&) = delete;

    const GpuInstance& instance() const { return instance_; }
    const AdapterReport& report() const { return report_; }
    GlContext& context() const { return *context_; }

  private:
    GpuInstance instance_;
    std::unique_ptr<GlContext> context_;
    AdapterReport report_;
};

// Texel formats of sampled textures: coverage, plain colour, and sRGB colour that sampling
// decodes to linear.
enum class TextureFormat : std::uint8_t { R8, Rgba8, Rgba8Srgb };

std::uint32_t bytes_per_texel(TextureFormat format);

// A rectangle of one mip level that a texture write fills. Source rows start `row_length`
// texels apart (0: rows are `width` texels, tightly packed), top row first.
struct TextureRegion {
    std::uint32_t mip_level = 0;
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t row_length = 0;

    // Bytes a write of this region reads from its source: every row but the last in full.
    std::size_t source_bytes(TextureFormat format) const;
};

class GpuDevice {
  public:
    GpuDevice(std::shared_ptr<GpuAdapter> adapter, DeviceLimits limits, bool debug_output);

    static constexpr std::string_view label = "vorla device";

    const DeviceLimits& limits() const { return limits_; }
    const GpuAdapter& adapter() const { return *adapter_; }
    // KHR_debug messages of this context are logged as "vorla: GL: " and the message.
    bool debug_output() const { return debug_output_; }

    // A buffer of `size` bytes, contents undefined until written. GL buffers are untyped:
    // the same buffer can serve as uniform, vertex or index data.
    GlBuffer create_buffer(std::string_view label, std::size_t size) const;
    // A 2D texture with `mip_levels` levels (level i is max(1, side >> i)), contents
    // undefined until written. Levels are written, never generated.
    GlTexture create_texture(std::string_view label, TextureFormat format, std::uint32_t width,
                             std::uint32_t height, std::uint32_t mip_levels = 1) const;

    // How many buffers and textures the device has made, so that a steady frame can be seen
    // to make none.
    std::uint64_t buffers_made() const { return buffers_made_; }
    std::uint64_t textures_made() const { return textures_made_; }

  private:
    std::shared_ptr<GpuAdapter> adapter_;
    DeviceLimits limits_;
    bool debug_output_ = false;
    mutable std::uint64_t buffers_made_ = 0;
    mutable std::uint64_t textures_made_ = 0;
};

class GpuQueue {
  public:
    explicit GpuQueue(std::shared_ptr<GpuDevice> device) : device_(std::move(device)) {}

    void write_buffer(const GlBuffer& buffer, std::size_t offset,
                      std::span<const std::byte> bytes) const;
    // Rows of `width` texels, tightly packed, top row first.
    void write_texture(const GlTexture& texture, TextureFormat format, std::uint32_t x,
                       std::uint32_t y, std::uint32_t width, std::uint32_t height,
                       std::span<const std::byte> texels) const;
    void write_texture(unsigned texture, TextureFormat format, const TextureRegion& region,
                       std::span<const std::byte> texels) const;
    // Hands the commands issued so far to the GPU.
    void submit() const;

  private:
    std::shared_ptr<GpuDevice> device_;
};

struct Gpu {
    GpuInstance instance;
    std::shared_ptr<GpuAdapter> adapter;
    std::shared_ptr<GpuDevice> device;
    std::shared_ptr<GpuQueue> queue;

    // Makes the context for `surface` (NoAdapter when there is none) and checks it
    // (NoDevice). The instance moves into the result and is released on failure.
    static std::expected<Gpu, GpuError> create(GpuInstance instance, Surface& surface);
};

}  // namespace vorla
