#pragma once
// The cube view's frame mesh as the paint list's mesh command: the form in which the view
// hands its one mesh to the frame's painter, and in which a renderer draws it.

#include "vorla-ui/ui/draw_command.hpp"

namespace tarvolen {

struct CubeMesh;

// The same vertices and indices, in the same order; the kept mesh stays as it is.
vorla::DrawCommand::Mesh mesh_command(const CubeMesh& mesh);

}  // namespace tarvolen
