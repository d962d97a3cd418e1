#pragma once
// Owning handles of GL object names. Each deletes its object when it goes, so it must go
// while the context that made it is current, before the last reference to the device (which
// keeps the context). GL types are plain unsigned integers here so that this header stays
// free of the GL headers.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace vorla {

enum class GlKind : std::uint8_t {
    Buffer,
    Texture,
    Sampler,
    Program,
    Shader,
    VertexArray,
    Framebuffer,
    Renderbuffer,
};

void gl_delete(GlKind kind, unsigned name);

template <GlKind K>
class GlHandle {
  public:
    GlHandle() = default;
    explicit GlHandle(unsigned name) : name_(name) {}
    GlHandle(GlHandle&& other) noexcept : name_(std::exchange(other.name_, 0u)) {}
    GlHandle& operator=(GlHandle&& other) noexcept {
        if (this != &other) {
            reset();
            name_ = std::exchange(other.name_, 0u);
        }
        return *this;
    }
    GlHandle(const GlHandle&) = delete;
    GlHandle& operator=(const GlHandle&) = delete;
    ~GlHandle() { reset(); }

    unsigned name() const { return name_; }
    explicit operator bool() const { return name_ != 0; }

    void reset() {
        if (name_ != 0) gl_delete(K, std::exchange(name_, 0u));
    }

    // Gives the object up without deleting it; the caller deletes it with gl_delete.
    unsigned release() { return std::exchange(name_, 0u); }

  private:
    unsigned name_ = 0;
};

using GlBuffer = GlHandle<GlKind::Buffer>;
using GlTexture = GlHandle<GlKind::Texture>;
using GlSampler = GlHandle<GlKind::Sampler>;
using GlProgram = GlHandle<GlKind::Program>;
using GlShader = GlHandle<GlKind::Shader>;
using GlVertexArray = GlHandle<GlKind::VertexArray>;
using GlFramebuffer = GlHandle<GlKind::Framebuffer>;
using GlRenderbuffer = GlHandle<GlKind::Renderbuffer>;

// Whether the current context has KHR_debug (object labels and debug messages).
bool gl_has_debug();

// Labels an existing object through KHR_debug; nothing without it. A vertex array,
// buffer, texture or framebuffer exists once it has been bound.
void gl_label(GlKind kind, unsigned name, std::string_view label);

// The object's KHR_debug label, empty without one or without KHR_debug.
std::string gl_label_of(GlKind kind, unsigned name);

}  // namespace vorla
