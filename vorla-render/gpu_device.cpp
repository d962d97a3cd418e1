/*
 * Brings up an OpenGL context for a surface, checks it against fixed minimums, then makes and
 * fills GL buffers and textures through it. Gpu::create runs the chain: the context is queried
 * into an AdapterReport, check_device turns the report into DeviceLimits or a refusal, and
 * adapter, device and queue are built in that order, each later one sharing ownership of the one
 * before. The create and write methods act on the context current on the calling thread. Those
 * that bind GL_COPY_WRITE_BUFFER or GL_TEXTURE_2D reset it to 0, so a caller's own binding there
 * does not survive.
 */
#include "vorla-render/gpu_device.hpp"

#include <epoxy/gl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdio>

#include "vorla-render/surface.hpp"
#include "vorla-ui/base/invariant.hpp"

namespace vorla {

namespace {

// Ties a report field to the least value accepted for it. The pointer to member lets check_device
// read the field from any report, so a new requirement is one more row, provided query_adapter
// fills the field: left at 0, it fails a positive minimum.
struct LimitCheck {
    int AdapterReport::*value;
    std::string_view name;
    int minimum;
};

// The preset's limits that GL 3.3 can report, each as the GL limit that bounds it.
constexpr LimitCheck limit_checks[] = {
    {&AdapterReport::max_array_texture_layers, "GL_MAX_ARRAY_TEXTURE_LAYERS", 256},
    {&AdapterReport::max_texture_image_units, "GL_MAX_TEXTURE_IMAGE_UNITS", 16},
    {&AdapterReport::max_vertex_texture_image_units, "GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS", 16},
    {&AdapterReport::max_vertex_uniform_blocks, "GL_MAX_VERTEX_UNIFORM_BLOCKS", 11},
    {&AdapterReport::max_fragment_uniform_blocks, "GL_MAX_FRAGMENT_UNIFORM_BLOCKS", 11},
    {&AdapterReport::max_uniform_block_size, "GL_MAX_UNIFORM_BLOCK_SIZE", 16384},
    {&AdapterReport::max_vertex_attribs, "GL_MAX_VERTEX_ATTRIBS", 16},
    // 15 inter-stage variables of four components each.
    {&AdapterReport::max_vertex_output_components, "GL_MAX_VERTEX_OUTPUT_COMPONENTS", 60},
    {&AdapterReport::max_fragment_input_components, "GL_MAX_FRAGMENT_INPUT_COMPONENTS", 60},
    {&AdapterReport::max_color_attachments, "GL_MAX_COLOR_ATTACHMENTS", 4},
    {&AdapterReport::max_draw_buffers, "GL_MAX_DRAW_BUFFERS", 4},
};

// A query that GL rejects writes nothing, so the result stays 0 and a required limit then fails
// its check instead of holding garbage.
int gl_integer(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

std::string gl_string(GLenum name) {
    const GLubyte* text = glGetString(name);
    // glGetString returns null on error, and a std::string must not be built from null.
    return text ? reinterpret_cast<const char*>(text) : "";
}

AdapterReport query_adapter() {
    AdapterReport r;
    r.vendor = gl_string(GL_VENDOR);
    r.renderer = gl_string(GL_RENDERER);
    r.version = gl_string(GL_VERSION);
    r.major = gl_integer(GL_MAJOR_VERSION);
    r.minor = gl_integer(GL_MINOR_VERSION);
    r.core_profile = (gl_integer(GL_CONTEXT_PROFILE_MASK) & GL_CONTEXT_CORE_PROFILE_BIT) != 0;
    r.context_flags = gl_integer(GL_CONTEXT_FLAGS);
    r.max_texture_size = gl_integer(GL_MAX_TEXTURE_SIZE);
    r.max_3d_texture_size = gl_integer(GL_MAX_3D_TEXTURE_SIZE);
    r.uniform_buffer_offset_alignment = gl_integer(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT);
    r.max_array_texture_layers = gl_integer(GL_MAX_ARRAY_TEXTURE_LAYERS);
    r.max_texture_image_units = gl_integer(GL_MAX_TEXTURE_IMAGE_UNITS);
    r.max_vertex_texture_image_units = gl_integer(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS);
    r.max_vertex_uniform_blocks = gl_integer(GL_MAX_VERTEX_UNIFORM_BLOCKS);
    r.max_fragment_uniform_blocks = gl_integer(GL_MAX_FRAGMENT_UNIFORM_BLOCKS);
    r.max_uniform_block_size = gl_integer(GL_MAX_UNIFORM_BLOCK_SIZE);
    r.max_vertex_attribs = gl_integer(GL_MAX_VERTEX_ATTRIBS);
    r.max_vertex_output_components = gl_integer(GL_MAX_VERTEX_OUTPUT_COMPONENTS);
    r.max_fragment_input_components = gl_integer(GL_MAX_FRAGMENT_INPUT_COMPONENTS);
    r.max_color_attachments = gl_integer(GL_MAX_COLOR_ATTACHMENTS);
    r.max_draw_buffers = gl_integer(GL_MAX_DRAW_BUFFERS);
    r.max_samples = gl_integer(GL_MAX_SAMPLES);
    return r;
}

void GLAPIENTRY log_gl_message(GLenum, GLenum, GLuint, GLenum, GLsizei length,
                               const GLchar* message, const void*) {
    // A negative length means the text has to be measured up to its terminator, since the
    // precision of %.*s needs a real count.
    if (length < 0) length = static_cast<GLsizei>(std::char_traits<char>::length(message));
    std::fprintf(stderr, "vorla: GL: %.*s\n", static_cast<int>(length), message);
}

// Only a debug context reports through KHR_debug; messages arrive on the calling thread,
// in order, so each log line follows the call that caused it.
bool start_debug_output(const AdapterReport& report) {
    if ((report.context_flags & GL_CONTEXT_FLAG_DEBUG_BIT) == 0 || !gl_has_debug()) return false;
    glDebugMessageCallback(log_gl_message, nullptr);
    // Without this, low-severity messages stay off, which is their initial state in KHR_debug.
    glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_TRUE);
    glEnable(GL_DEBUG_OUTPUT);
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    return true;
}

// Stops a negative report from wrapping in the cast: -1 would become 4294967295, a limit nothing
// could exceed, but here it becomes 0.
std::uint32_t positive(int value) {
    return value > 0 ? static_cast<std::uint32_t>(value) : 0;
}

// Must agree with pixel_format and bytes_per_texel: a format added to the enum needs its channel
// count right in all three. Rgba8Srgb differs from Rgba8 only here, since both upload the same
// four bytes per texel.
GLenum internal_format(TextureFormat format) {
    switch (format) {
        case TextureFormat::R8:
            return GL_R8;
        case TextureFormat::Rgba8:
            return GL_RGBA8;
        case TextureFormat::Rgba8Srgb:
            return GL_SRGB8_ALPHA8;
    }
    return GL_RGBA8;
}

GLenum pixel_format(TextureFormat format) {
    return format == TextureFormat::R8 ? GL_RED : GL_RGBA;
}

}  // namespace

std::expected<DeviceLimits, std::string> check_device(const AdapterReport& report) {
    // Compares major first, so 4.0 passes although its minor is below 3, while 3.2 and 2.1 are
    // refused.
    if (report.major < 3 || (report.major == 3 && report.minor < 3))
        return std::unexpected(
            fmt::format("OpenGL {}.{} is below 3.3 core", report.major, report.minor));
    if (!report.core_profile)
        return std::unexpected(
            fmt::format("OpenGL {}.{} is not a core profile context", report.major, report.minor));
    // Stops at the first row that falls short, so the error names one limit even when several
    // fail.
    for (const LimitCheck& check : limit_checks) {
        const int value = report.*check.value;
        if (value < check.minimum)
            return std::unexpected(
                fmt::format("{} is {}, below {}", check.name, value, check.minimum));
    }

    // Starts from the preset defaults and replaces four of them. GL reports one size for 1D and 2D
    // textures, so both take it. Limits that were only checked keep the preset: a context with
    // 2048 array layers still yields 256.
    DeviceLimits limits;
    limits.max_texture_dimension_1d = positive(report.max_texture_size);
    limits.max_texture_dimension_2d = positive(report.max_texture_size);
    limits.max_texture_dimension_3d = positive(report.max_3d_texture_size);
    limits.min_uniform_buffer_offset_alignment = positive(report.uniform_buffer_offset_alignment);
    return limits;
}

GpuAdapter::GpuAdapter(GpuInstance instance, std::unique_ptr<GlContext> context,
                       AdapterReport report)
    : instance_(std::move(instance)), context_(std::move(context)), report_(std::move(report)) {}

// Defined here because unique_ptr can delete a GlContext only where that type is complete, and the
// header merely declares it. Members are destroyed in reverse order, so the context goes before
// the adapter's hold on the instance.
GpuAdapter::~GpuAdapter() = default;

std::uint32_t bytes_per_texel(TextureFormat format) {
    return format == TextureFormat::R8 ? 1 : 4;
}

std::size_t TextureRegion::source_bytes(TextureFormat format) const {
    // Returned early because height - 1 would wrap for a height of 0.
    if (width == 0 || height == 0) return 0;
    const std::size_t row = row_length != 0 ? row_length : width;
    // The last row counts only its width, as no row follows it. With width 3, height 2, row_length
    // 5 and Rgba8 this is (5 * 1 + 3) * 4 = 32 bytes, not 40.
    return (row * (height - 1) + width) * bytes_per_texel(format);
}

GpuDevice::GpuDevice(std::shared_ptr<GpuAdapter> adapter, DeviceLimits limits, bool debug_output)
    : adapter_(std::move(adapter)), limits_(limits), debug_output_(debug_output) {}

// Generating only reserves a name; the first bind makes it a buffer object, so sizing and
// labelling come after it. The null data pointer allocates storage without filling it.
GlBuffer GpuDevice::create_buffer(std::string_view label, std::size_t size) const {
    ++buffers_made_;
    GLuint name = 0;
    glGenBuffers(1, &name);
    // The copy-write binding touches no vertex array's state.
    glBindBuffer(GL_COPY_WRITE_BUFFER, name);
    glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(size), nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    gl_label(GlKind::Buffer, name, label);
    return GlBuffer(name);
}

GlTexture GpuDevice::create_texture(std::string_view label, TextureFormat format,
                                    std::uint32_t width, std::uint32_t height,
                                    std::uint32_t mip_levels) const {
    // With 0 levels, mip_levels - 1 below would wrap around.
    ensure(mip_levels >= 1, "GpuDevice::create_texture: at least one mip level");
    ++textures_made_;
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Exactly the levels made, as the samplers' mipmap filters expect: the texture is
    // complete with them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // The last index, not the count: 3 levels give 2. GL's default of 1000 would make a shorter
    // chain incomplete under a mipmap filter.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(mip_levels - 1));
    // Each level halves, rounding down and stopping at 1: 5x2 with 3 levels allocates 5x2, 2x1 and
    // 1x1.
    for (std::uint32_t level = 0; level < mip_levels; ++level)
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level),
                     static_cast<GLint>(internal_format(format)),
                     static_cast<GLsizei>(std::max(1u, width >> level)),
                     static_cast<GLsizei>(std::max(1u, height >> level)), 0, pixel_format(format),
                     GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    gl_label(GlKind::Texture, name, label);
    return GlTexture(name);
}

void GpuQueue::write_buffer(const GlBuffer& buffer, std::size_t offset,
                            std::span<const std::byte> bytes) const {
    if (bytes.empty()) return;
    glBindBuffer(GL_COPY_WRITE_BUFFER, buffer.name());
    // The range must lie within the size given to create_buffer. GL rejects a write past the end
    // as a whole and never grows the buffer.
    glBufferSubData(GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(offset),
                    static_cast<GLsizeiptr>(bytes.size()), bytes.data());
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
}

void GpuQueue::write_texture(const GlTexture& texture, TextureFormat format, std::uint32_t x,
                             std::uint32_t y, std::uint32_t width, std::uint32_t height,
                             std::span<const std::byte> texels) const {
    // mip_level and row_length keep their default of 0, so this form writes the base level from
    // tightly packed rows.
    write_texture(texture.name(), format, {.x = x, .y = y, .width = width, .height = height},
                  texels);
}

void GpuQueue::write_texture(unsigned texture, TextureFormat format, const TextureRegion& region,
                             std::span<const std::byte> texels) const {
    // Checked before the empty-region return, which is harmless because such a region needs 0
    // bytes. Extra texels are allowed and ignored.
    ensure(texels.size() >= region.source_bytes(format),
           "GpuQueue::write_texture: the texels cover the region");
    if (region.width == 0 || region.height == 0) return;
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows of any width, single-byte texels included, start where the previous one ends.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(region.row_length));
    glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(region.mip_level),
                    static_cast<GLint>(region.x), static_cast<GLint>(region.y),
                    static_cast<GLsizei>(region.width), static_cast<GLsizei>(region.height),
                    pixel_format(format), GL_UNSIGNED_BYTE, texels.data());
    // The row length is context state, so left in place it would skew the next upload that expects
    // packed rows.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void GpuQueue::submit() const {
    // Returns without waiting for the GPU to finish the commands.
    glFlush();
}

std::expected<Gpu, GpuError> Gpu::create(GpuInstance instance, Surface& surface) {
    auto context = surface.create_context(instance);
    if (!context) return std::unexpected(GpuError{GpuError::Kind::NoAdapter, context.error()});

    // The queries read the current context, so create_context must have left the new one current
    // on this thread.
    AdapterReport report = query_adapter();
    auto limits = check_device(report);
    // Returning here destroys the local context first and the instance parameter after it.
    if (!limits) return std::unexpected(GpuError{GpuError::Kind::NoDevice, limits.error()});

    const bool debug = instance.validation() && start_debug_output(report);
    // The instance is copied because the result still needs it; both copies share one state. The
    // report is moved only now, after check_device and start_debug_output have read it.
    auto adapter = std::make_shared<GpuAdapter>(instance, std::move(*context), std::move(report));
    auto device = std::make_shared<GpuDevice>(adapter, *limits, debug);
    auto queue = std::make_shared<GpuQueue>(device);
    return Gpu{.instance = std::move(instance),
               .adapter = std::move(adapter),
               .device = std::move(device),
               .queue = std::move(queue)};
}

}  // namespace vorla
