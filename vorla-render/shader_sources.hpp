#pragma once
// The GLSL 330 text of the four built-in programs. Every program binds the uniform block
// "Screen" to binding 0; the quad, image and layer fragment stages sample unit 0 ("atlas",
// "image" and "layer"). The layer program is the image program's vertex stage with a
// fragment stage of its own.

#include <string_view>

namespace vorla::shader_sources {

extern const std::string_view quad_vertex;
extern const std::string_view quad_fragment;
extern const std::string_view image_vertex;
extern const std::string_view image_fragment;
extern const std::string_view mesh_vertex;
extern const std::string_view mesh_fragment;
extern const std::string_view layer_fragment;

}  // namespace vorla::shader_sources
