#pragma once
// Bind groups as GL has them. Group 0 is a target's Screen block on uniform binding 0;
// group 1 of the quad and image pipelines is one texture on unit 0 with its sampler object.
// The binding numbers are fixed by the programs, so there are no layout objects.

#include <cstdint>

#include "vorla-render/gl_objects.hpp"

namespace vorla {

// Binds a buffer holding one Screen block as group 0.
void bind_screen(const GlBuffer& screen_buffer);

struct BindGroup {
    unsigned texture = 0;
    unsigned sampler = 0;

    void bind() const;
    bool operator==(const BindGroup&) const = default;
};

// "atlas sampler": clamp to edge in u, v and w; linear magnification and minification;
// nearest mipmap filter; level of detail 0 to 32; no comparison; no anisotropy.
GlSampler create_atlas_sampler();

enum class ImageFilter : std::uint8_t;

// "image sampler" (linear magnification) or "nearest image sampler": clamp to edge in u, v
// and w; linear minification with linear mipmapping; level of detail 0 to 32; no
// comparison; no anisotropy.
GlSampler create_image_sampler(ImageFilter magnification);

}  // namespace vorla
