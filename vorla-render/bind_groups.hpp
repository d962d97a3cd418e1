#pragma once
// Bind groups as GL has them. Group 0 is a target's Screen block on uniform binding 0;
// group 1 of the quad and image pipelines is one texture on unit 0 with its sampler object.
// The binding numbers are fixed by the programs, so there are no layout objects.

#include "vorla-render/gl_objects.hpp"

namespace vorla {

// Binds a buffer holding one Screen block as group 0.
void bind_screen(const GlBuffer& screen_buffer);

struct BindGroup {
    unsigned texture = 0;
    unsigned sampler = 0;

    void bind() const;
};

// "atlas sampler": clamp to edge in u, v and w; linear magnification and minification;
// nearest mipmap filter; level of detail 0 to 32; no comparison; no anisotropy.
GlSampler create_atlas_sampler();

}  // namespace vorla
