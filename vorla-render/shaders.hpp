#pragma once
// The four built-in programs of the renderer, linked once per device: "quad shader",
// "image shader", "mesh shader" and "layer shader" (which lays a multisampled mesh layer
// over the frame). Each binds the Screen block to uniform binding 0; the quad, image and
// layer programs sample texture unit 0. A built-in program that fails to compile
// or link stops the program with the GL info log: it is a fault of this build, not of input.

#include <string_view>

#include "vorla-render/gl_objects.hpp"

namespace vorla {

struct Shaders {
    GlProgram quad;
    GlProgram image;
    GlProgram mesh;
    GlProgram layer;

    // Needs the device's context current.
    static Shaders create();
};

// Compiles and links one program, binds its Screen block to binding 0 and, when
// `texture_uniform` is not empty, points that sampler at unit 0; labels it.
GlProgram build_program(std::string_view label, std::string_view vertex_source,
                        std::string_view fragment_source, std::string_view texture_uniform);

}  // namespace vorla
