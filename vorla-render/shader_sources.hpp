#pragma once
// The GLSL 330 text of the three built-in programs. Every program binds the uniform block
// "Screen" to binding 0; the quad and image fragment stages sample unit 0 ("atlas" and
// "image").

#include <string_view>

namespace vorla::shader_sources {

extern const std::string_view quad_vertex;
extern const std::string_view quad_fragment;
extern const std::string_view image_vertex;
extern const std::string_view image_fragment;
extern const std::string_view mesh_vertex;
extern const std::string_view mesh_fragment;

}  // namespace vorla::shader_sources
